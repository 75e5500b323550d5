/*
 * Fetches web addresses on one worker thread with a libcurl multi handle and answers on the main
 * thread. send puts a request in a locked queue and wakes the worker, which moves it into a
 * transfer and passes the result to deliver. A single reference taken in send travels along this
 * path and is released with the answer or at shutdown. The mutex guards the queue, limits, stop
 * flag, in-flight count and fake, while a shared alive flag lets queued answers outlast the
 * client. With a fake attached, requests go to it and the worker is not involved.
 */
#include "eng/net/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <map>
#include <vector>

#include "eng/MainThread.h"
#include "eng/net/HttpFake.h"
#include "plat/SystemBrowser.h"

namespace eng {
namespace {

std::mutex& instanceMutex() {
    static std::mutex m;
    return m;
}

// Returned by reference so that the singleton can be both created and emptied through it; callers
// hold instanceMutex while they do.
HttpClient*& instanceSlot() {
    static HttpClient* client = nullptr;
    return client;
}

void globalCurlInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

/// "http" or "https" for a web address (the same test the browser and the
/// web view apply), else "".
std::string schemeOf(const std::string& url) {
    if (!plat::isWebAddress(url)) return {};
    // Once the address has passed the test, index 4 tells the two apart: ':' in "http:" but 's' in
    // "https:".
    return url[4] == ':' ? "http" : "https";
}

// One transfer in the set: the request, its easy handle and what it has received.
struct Transfer {
    HttpRequest* request = nullptr;
    CURL* easy = nullptr;
    std::vector<char> body;
    std::size_t maxBytes = 0;
    bool tooLarge = false;
    char error[CURL_ERROR_SIZE] = {};
};

// Called by libcurl on the worker during curl_multi_perform. The size is checked before appending,
// so the body never exceeds the limit: with a limit of 1000 and 900 held, a block of 200 is
// refused whole.
size_t writeBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t n = size * count;
    if (t->body.size() + n > t->maxBytes) {
        t->tooLarge = true;
        return 0;  // aborts the transfer (CURLE_WRITE_ERROR)
    }
    t->body.insert(t->body.end(), data, data + n);
    return n;
}

// The response takes its own reference to the request, so the one from send still has to be handed
// on or released.
HttpResponse* failure(HttpRequest* request, std::string why) {
    auto* response = new HttpResponse(request);
    response->setSucceed(false);
    response->setErrorBuffer(std::move(why));
    return response;
}

}  // namespace

HttpClient* HttpClient::getInstance() {
    std::lock_guard<std::mutex> lock(instanceMutex());
    HttpClient*& slot = instanceSlot();
    if (!slot) slot = new HttpClient();
    return slot;
}

// The slot is emptied under the lock but the client is deleted outside it, because the destructor
// waits for the worker and would block getInstance meanwhile. A getInstance call in that time
// creates a new client.
void HttpClient::destroyInstance() {
    HttpClient* client;
    {
        std::lock_guard<std::mutex> lock(instanceMutex());
        client = instanceSlot();
        instanceSlot() = nullptr;
    }
    delete client;
}

HttpClient::HttpClient() : alive_(std::make_shared<std::atomic<bool>>(true)) {
    globalCurlInit();
    multi_ = curl_multi_init();
}

HttpClient::~HttpClient() {
    // Cleared first, so that answers already queued for the main thread are dropped and do not
    // call back with a dead client.
    alive_->store(false, std::memory_order_release);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        if (fake_) fake_->client_ = nullptr;  // a fake that outlives its client lets go of it
    }
    // Ends the worker's poll early. The join must come before the queue and multi handle are
    // released, as the worker uses both.
    if (multi_) curl_multi_wakeup(static_cast<CURLM*>(multi_));
    if (worker_.joinable()) worker_.join();
    for (HttpRequest* r : queue_) r->release();
    queue_.clear();
    if (multi_) curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

void HttpClient::send(HttpRequest* request) {
    if (!request) return;
    // The client's own reference, so the caller may release the request right after send. Each way
    // out of this method passes it on or releases it.
    request->retain();
    std::unique_lock<std::mutex> lock(mutex_);
    if (fake_) {
        HttpFake* fake = fake_;
        // The lock is dropped before the fake is called, so its code does not run while holding
        // the client's mutex.
        lock.unlock();
        fake->accept(this, request);
        return;
    }
    if (stopping_) {
        lock.unlock();
        request->release();
        return;
    }
    // An address the client never fetches fails without the worker, so its
    // answer comes with the next drain of the main-thread queue whatever the
    // worker thread is doing.
    const bool fetchable =
        request->getRequestType() == HttpRequest::Type::Get && !schemeOf(request->getUrl()).empty();
    if (!fetchable) {
        lock.unlock();
        deliver(request, failure(request, "only http and https GET requests are fetched"));
        return;
    }
    queue_.push_back(request);
    // Raised under the same lock as the push, so the worker cannot finish the request before it is
    // counted. Faked and unfetchable requests are not counted.
    ++inFlight_;
    if (!worker_.joinable()) worker_ = std::thread([this] { workerLoop(); });
    lock.unlock();
    if (multi_) curl_multi_wakeup(static_cast<CURLM*>(multi_));
}

// Values below 1 become 1, since libcurl takes 0 as its own default instead of a short limit. The
// worker copies the limits on each pass, so a change reaches transfers set up later.
void HttpClient::setTimeoutForConnect(int seconds) {
    std::lock_guard<std::mutex> lock(mutex_);
    limits_.connectSeconds = std::max(1, seconds);
}

int HttpClient::getTimeoutForConnect() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return limits_.connectSeconds;
}

// Limits the whole transfer, not a single read: the value goes to CURLOPT_TIMEOUT, where 0 would
// mean no limit.
void HttpClient::setTimeoutForRead(int seconds) {
    std::lock_guard<std::mutex> lock(mutex_);
    limits_.totalSeconds = std::max(1, seconds);
}

int HttpClient::getTimeoutForRead() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return limits_.totalSeconds;
}

void HttpClient::setMaxResponseSize(std::size_t bytes) {
    std::lock_guard<std::mutex> lock(mutex_);
    limits_.maxBytes = bytes;
}

std::size_t HttpClient::getMaxResponseSize() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return limits_.maxBytes;
}

std::size_t HttpClient::requestsInFlight() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return inFlight_;
}

void HttpClient::attachFake(HttpFake* fake) {
    std::lock_guard<std::mutex> lock(mutex_);
    fake_ = fake;
}

void HttpClient::detachFake(HttpFake* fake) {
    std::lock_guard<std::mutex> lock(mutex_);
    // A fake that has since been replaced must not detach its successor.
    if (fake_ == fake) fake_ = nullptr;
}

// Takes over one reference to the request and one to the response. The shared pointer is needed
// because the queued function may be copied while Delivery, which releases both, must not be.
void HttpClient::deliver(HttpRequest* request, HttpResponse* response) {
    // The answer holds the only references the client still has; whoever runs
    // or drops the queued function lets them go.
    struct Delivery {
        HttpClient* client;
        std::shared_ptr<std::atomic<bool>> alive;
        HttpRequest* request;
        HttpResponse* response;
        Delivery(HttpClient* c, std::shared_ptr<std::atomic<bool>> a, HttpRequest* q, HttpResponse* r)
            : client(c), alive(std::move(a)), request(q), response(r) {}
        Delivery(const Delivery&) = delete;
        Delivery& operator=(const Delivery&) = delete;
        ~Delivery() {
            response->release();
            request->release();
        }
    };
    auto d = std::make_shared<Delivery>(this, alive_, request, response);
    performFunctionInMainThread([d] {
        if (!d->alive->load(std::memory_order_acquire)) return;  // client ended: dropped
        // Read at delivery, so a callback set after send is the one that runs.
        HttpRequest::Callback callback = d->request->getCallback();
        if (callback) callback(d->client, d->response);
    });
}

// Each pass takes the queued requests, starts their transfers, lets libcurl work, answers what has
// finished and then sleeps in poll. The map of active transfers belongs to this thread and needs
// no lock.
void HttpClient::workerLoop() {
    auto* multi = static_cast<CURLM*>(multi_);
    std::map<CURL*, Transfer*> active;

    // The answer is queued before the request stops counting as in flight, so
    // whoever sees the count drop to zero finds the answer already posted.
    auto finish = [&](Transfer* t, HttpResponse* response) {
        deliver(t->request, response);  // hands the request's reference on
        delete t;
        std::lock_guard<std::mutex> lock(mutex_);
        --inFlight_;
    };

    for (;;) {
        std::deque<HttpRequest*> incoming;
        Limits limits;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (stopping_) break;
            // Swapping empties the queue in one step, so the lock is not held while transfers are
            // set up.
            incoming.swap(queue_);
            limits = limits_;
        }
        for (HttpRequest* request : incoming) {
            auto* t = new Transfer;
            t->request = request;
            t->maxBytes = limits.maxBytes;
            // Type and address are read again because the request's owner may have changed them
            // since send checked them.
            std::string url = request->getUrl();
            std::string scheme = schemeOf(url);
            if (request->getRequestType() != HttpRequest::Type::Get) {
                finish(t, failure(request, "unsupported request type"));
                continue;
            }
            if (scheme.empty()) {
                finish(t, failure(request, "only http and https addresses are fetched"));
                continue;
            }
            CURL* easy = curl_easy_init();
            if (!easy) {
                finish(t, failure(request, "out of transfer handles"));
                continue;
            }
            t->easy = easy;
            curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
            curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
            // Keeps libcurl from using signals for timeouts, which do not mix with threads.
            curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
            curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
            curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
            curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
            // Redirects must stay on the starting scheme: an https address is not sent on to http,
            // and an http one is not followed to https.
            curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, scheme.c_str());
            curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, static_cast<long>(limits.connectSeconds));
            curl_easy_setopt(easy, CURLOPT_TIMEOUT, static_cast<long>(limits.totalSeconds));
            // Stops early when the server announces a length over the limit; writeBody catches
            // answers whose length is not known beforehand.
            curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBytes));
            curl_easy_setopt(easy, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
            curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, writeBody);
            curl_easy_setopt(easy, CURLOPT_WRITEDATA, t);
            // libcurl writes into the Transfer through this and the write data, so the easy handle
            // has to be cleaned up before the Transfer is deleted.
            curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t->error);
            curl_easy_setopt(easy, CURLOPT_USERAGENT, "game-http/1");
            curl_easy_setopt(easy, CURLOPT_PRIVATE, t);
            if (curl_multi_add_handle(multi, easy) != CURLM_OK) {
                curl_easy_cleanup(easy);
                t->easy = nullptr;
                finish(t, failure(request, "could not start the transfer"));
                continue;
            }
            active[easy] = t;
        }

        int running = 0;
        curl_multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            // Handle and result are copied out first, since the message is no longer valid once
            // the handle is removed from the multi handle.
            CURL* easy = msg->easy_handle;
            CURLcode rc = msg->data.result;
            auto it = active.find(easy);
            if (it == active.end()) continue;
            Transfer* t = it->second;
            active.erase(it);
            long code = -1;
            curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code);
            curl_multi_remove_handle(multi, easy);
            curl_easy_cleanup(easy);
            t->easy = nullptr;

            auto* response = new HttpResponse(t->request);
            // libcurl reports 0 when no status arrived, for example after a failed connection;
            // that becomes -1.
            response->setResponseCode(code > 0 ? code : -1);
            // Tested before the general error, because a stop by writeBody arrives as a write
            // error whose text would hide the real cause.
            if (t->tooLarge || rc == CURLE_FILESIZE_EXCEEDED) {
                response->setErrorBuffer("answer larger than " + std::to_string(t->maxBytes) + " bytes");
            } else if (rc != CURLE_OK) {
                response->setErrorBuffer(t->error[0] ? t->error : curl_easy_strerror(rc));
            } else if (code < 200 || code > 299) {
                response->setErrorBuffer("HTTP status " + std::to_string(code));
            } else {
                response->setSucceed(true);
                response->setResponseData(std::move(t->body));
            }
            finish(t, response);
        }
        // Sleeps until a socket is ready, a second has passed, or send or the destructor wakes it.
        curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }

    // Shutting down: unfinished transfers end without an answer.
    for (auto& [easy, t] : active) {
        curl_multi_remove_handle(multi, easy);
        curl_easy_cleanup(easy);
        t->request->release();
        delete t;
    }
}

}  // namespace eng
