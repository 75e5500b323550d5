#pragma once
// The HTTP client: one GET per request, carried out on the client's own
// worker thread, the answer handed to the main thread through the post queue
// (eng/MainThread.h) and given to the request's callback there.
//
// Rules the callers rely on:
// - `send()` may be called from any thread. It never calls the callback
//   itself; even a request refused at once is answered through the queue.
// - The client retains a request from `send()` until its answer has been
//   delivered (or dropped), so the caller may release its own reference at
//   any time. A caller that goes away first clears the callback, then
//   releases: the late answer then finds no callback and is dropped.
// - Limits: a connect timeout and a total timeout, an answer size cap
//   (a larger answer is a failure, its bytes are dropped), only http and
//   https, redirects followed only within the request's own scheme. Any
//   error, any status outside 200..299 and any limit hit is reported as a
//   failure (`isSucceed() == false`).

#include <atomic>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "eng/net/HttpRequest.h"

namespace eng {

class HttpFake;

class HttpClient {
  public:
    static constexpr int kDefaultConnectTimeoutSeconds = 5;
    static constexpr int kDefaultTotalTimeoutSeconds = 15;
    static constexpr std::size_t kDefaultMaxResponseBytes = 1024 * 1024;
    static constexpr long kMaxRedirects = 3;

    /// The process-wide client; created on first use from any thread.
    static HttpClient* getInstance();
    /// Ends the process-wide client: a transfer in progress is aborted and
    /// answers not yet delivered are dropped. Main thread.
    static void destroyInstance();

    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    void send(HttpRequest* request);

    void setTimeoutForConnect(int seconds);
    int getTimeoutForConnect() const;
    /// Total time allowed for one exchange, connect included.
    void setTimeoutForRead(int seconds);
    int getTimeoutForRead() const;
    void setMaxResponseSize(std::size_t bytes);
    std::size_t getMaxResponseSize() const;

    /// Requests sent and not yet handed to the main thread.
    std::size_t requestsInFlight() const;

  private:
    friend class HttpFake;
    struct Limits {
        int connectSeconds = kDefaultConnectTimeoutSeconds;
        int totalSeconds = kDefaultTotalTimeoutSeconds;
        std::size_t maxBytes = kDefaultMaxResponseBytes;
    };

    void attachFake(HttpFake* fake);
    void detachFake(HttpFake* fake);
    void workerLoop();
    void deliver(HttpRequest* request, HttpResponse* response);

    mutable std::mutex mutex_;
    std::deque<HttpRequest*> queue_;
    std::thread worker_;
    bool stopping_ = false;
    std::size_t inFlight_ = 0;
    Limits limits_;
    HttpFake* fake_ = nullptr;
    void* multi_ = nullptr;  // the transfer set, a CURLM handle
    // Lets an answer already queued for the main thread see that its client
    // has gone (it is then dropped).
    std::shared_ptr<std::atomic<bool>> alive_;
};

}  // namespace eng
