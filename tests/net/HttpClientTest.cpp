#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "eng/MainThread.h"
#include "eng/net/HttpClient.h"
#include "support/LoopbackHttpServer.h"

using testnet::drainUntil;
using testnet::LoopbackHttpServer;
using testnet::Reply;

namespace {

// What a callback saw: stored on the heap so a test can free it to catch
// a late answer that still reaches it (ASan).
struct Seen {
    int calls = 0;
    bool ok = false;
    long code = 0;
    std::string body;
    std::string error;
    std::thread::id thread;
};

eng::HttpRequest* makeGet(const std::string& url, std::shared_ptr<Seen> seen) {
    auto* request = new eng::HttpRequest();
    request->setRequestType(eng::HttpRequest::Type::Get);
    request->setUrl(url);
    request->setResponseCallback([seen](eng::HttpClient*, eng::HttpResponse* response) {
        ++seen->calls;
        seen->thread = std::this_thread::get_id();
        if (!response) return;
        seen->ok = response->isSucceed();
        seen->code = response->getResponseCode();
        seen->body = response->getResponseDataString();
        seen->error = response->getErrorBuffer();
    });
    return request;
}

Reply answer(int status, std::string body = {}, std::vector<std::string> headers = {}) {
    Reply r;
    r.status = status;
    r.body = std::move(body);
    r.headers = std::move(headers);
    return r;
}

Reply routes(const std::string& target) {
    Reply r;
    if (target.rfind("/msg", 0) == 0) return answer(200, "{\"events\":[]}");
    if (target == "/missing") return answer(404, "nope");
    if (target == "/error") return answer(500, "broken");
    if (target == "/hop") return answer(302, "", {"Location: /msg?hop=1"});
    if (target == "/loop") return answer(302, "", {"Location: /loop"});
    if (target == "/to-https") return answer(302, "", {"Location: https://127.0.0.1:1/"});
    if (target == "/to-ftp") return answer(302, "", {"Location: ftp://127.0.0.1/file"});
    if (target == "/to-file") return answer(302, "", {"Location: file:///etc/passwd"});
    if (target == "/drop") {
        r.closeWithoutAnswer = true;
    } else if (target == "/big" || target == "/big-chunked") {
        r.fillBytes = 2 * 1024 * 1024;
        r.chunked = target == "/big-chunked";
    } else if (target == "/exact") {
        r.fillBytes = 1024 * 1024;
    } else if (target == "/stall") {
        r.body = "late";
        r.stall = true;
    } else {
        r.status = 404;
    }
    return r;
}

class HttpClientTest : public ::testing::Test {
  protected:
    void SetUp() override {
        eng::clearMainThreadQueue();
        liveBefore_ = eng::HttpRef::liveObjectCount();
        client_ = std::make_unique<eng::HttpClient>();
    }
    void TearDown() override {
        client_.reset();
        eng::drainMainThreadQueue();
        EXPECT_EQ(eng::HttpRef::liveObjectCount(), liveBefore_) << "request or response leaked";
    }

    std::shared_ptr<Seen> fetch(const std::string& url) {
        auto seen = std::make_shared<Seen>();
        eng::HttpRequest* request = makeGet(url, seen);
        client_->send(request);
        request->release();
        EXPECT_TRUE(drainUntil([&] { return seen->calls > 0; })) << url;
        return seen;
    }

    LoopbackHttpServer server_{routes};
    std::unique_ptr<eng::HttpClient> client_;
    long liveBefore_ = 0;
};

TEST_F(HttpClientTest, AnswerArrivesOnMainThreadThroughTheQueueOnly) {
    auto seen = std::make_shared<Seen>();
    eng::HttpRequest* request = makeGet(server_.url("/msg?pl=and&cc=ko&v=5"), seen);
    client_->send(request);
    EXPECT_EQ(seen->calls, 0) << "send() must never answer itself";
    // Without draining, the answer may arrive but is never delivered.
    for (int i = 0; i < 200 && client_->requestsInFlight() > 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(seen->calls, 0);
    ASSERT_TRUE(drainUntil([&] { return seen->calls > 0; }));
    request->release();

    EXPECT_EQ(seen->calls, 1);
    EXPECT_EQ(seen->thread, std::this_thread::get_id());
    EXPECT_TRUE(seen->ok);
    EXPECT_EQ(seen->code, 200);
    EXPECT_EQ(seen->body, "{\"events\":[]}");
    EXPECT_EQ(server_.targets(), std::vector<std::string>{"/msg?pl=and&cc=ko&v=5"});
}

TEST_F(HttpClientTest, SendFromWorkerThreadAnswersOnMainThread) {
    auto seen = std::make_shared<Seen>();
    std::thread worker([&] {
        eng::HttpRequest* request = makeGet(server_.url("/msg"), seen);
        client_->send(request);
        request->release();  // the client keeps it alive while in flight
    });
    worker.join();
    ASSERT_TRUE(drainUntil([&] { return seen->calls > 0; }));
    EXPECT_TRUE(seen->ok);
    EXPECT_EQ(seen->thread, std::this_thread::get_id());
}

TEST_F(HttpClientTest, FailuresAreReportedAsFailures) {
    struct Case {
        std::string url;
        long code;
    };
    const std::string closedPort = "http://127.0.0.1:1/";
    const std::vector<Case> cases = {
        {server_.url("/missing"), 404},      // error status
        {server_.url("/error"), 500},        // error status
        {server_.url("/drop"), -1},          // connection closed without an answer
        {server_.url("/big"), 200},          // larger than the cap, length announced
        {server_.url("/big-chunked"), 200},  // larger than the cap, no length
        {server_.url("/loop"), 302},         // endless redirects
        {server_.url("/to-https"), 302},     // redirect to another scheme
        {server_.url("/to-ftp"), 302},
        {server_.url("/to-file"), 302},
        {closedPort, -1},            // nobody listening
        {"file:///etc/passwd", -1},  // not an http address: never fetched
        {"ftp://127.0.0.1/x", -1},
        {"http://", -1},
        {"", -1},
    };
    for (const auto& c : cases) {
        auto seen = fetch(c.url);
        EXPECT_EQ(seen->calls, 1) << c.url;
        EXPECT_FALSE(seen->ok) << c.url;
        EXPECT_TRUE(seen->body.empty()) << c.url;
        EXPECT_FALSE(seen->error.empty()) << c.url;
        if (c.code != 200) {
            EXPECT_EQ(seen->code, c.code) << c.url;
        }
    }
}

TEST_F(HttpClientTest, SizeCapAndSameSchemeRedirect) {
    auto exact = fetch(server_.url("/exact"));  // exactly 1 MiB is accepted
    EXPECT_TRUE(exact->ok);
    EXPECT_EQ(exact->body.size(), 1024u * 1024u);

    client_->setMaxResponseSize(10);
    auto small = fetch(server_.url("/msg"));
    EXPECT_FALSE(small->ok);

    client_->setMaxResponseSize(eng::HttpClient::kDefaultMaxResponseBytes);
    auto hop = fetch(server_.url("/hop"));
    EXPECT_TRUE(hop->ok);
    EXPECT_EQ(hop->body, "{\"events\":[]}");
    EXPECT_EQ(server_.targets().back(), "/msg?hop=1");

    auto upper = fetch("HTTP" + server_.url("/msg").substr(4));  // the scheme in any letter case
    EXPECT_TRUE(upper->ok);
}

TEST_F(HttpClientTest, OnlyGetIsCarriedOut) {
    auto seen = std::make_shared<Seen>();
    eng::HttpRequest* request = makeGet(server_.url("/msg"), seen);
    request->setRequestType(eng::HttpRequest::Type::Unknown);
    client_->send(request);
    request->release();
    ASSERT_TRUE(drainUntil([&] { return seen->calls > 0; }));
    EXPECT_FALSE(seen->ok);
    EXPECT_TRUE(server_.targets().empty());
}

TEST_F(HttpClientTest, StalledServerEndsInTotalTimeout) {
    client_->setTimeoutForRead(1);
    auto start = std::chrono::steady_clock::now();
    auto seen = fetch(server_.url("/stall"));
    EXPECT_FALSE(seen->ok);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(8));
    server_.releaseStalled();
}

TEST_F(HttpClientTest, DetachedCallerNeverSeesTheLateAnswer) {
    // The caller gives up (as the title does after 7 s): detach, release, and
    // its state goes away. The answer then arrives and must be dropped.
    auto* seen = new Seen();
    auto* request = new eng::HttpRequest();
    request->setRequestType(eng::HttpRequest::Type::Get);
    request->setUrl(server_.url("/stall"));
    request->setResponseCallback([seen](eng::HttpClient*, eng::HttpResponse*) { ++seen->calls; });
    client_->send(request);
    ASSERT_TRUE(drainUntil([&] { return server_.stalledCount() == 1; }));

    request->setResponseCallback(nullptr);
    request->release();
    delete seen;  // a late call would now be a use after free

    server_.releaseStalled();
    ASSERT_TRUE(drainUntil([&] { return client_->requestsInFlight() == 0; }));
    eng::drainMainThreadQueue();  // the answer is delivered to nobody
    EXPECT_EQ(eng::pendingMainThreadFunctions(), 0u);
}

// The title's road: a worker builds and sends the request and hands it over
// through an atomic state; the main thread gives up at once, racing the
// answer. Whichever comes first, the freed caller is never reached.
TEST_F(HttpClientTest, GiveUpRacesTheAnswer) {
    int answeredInTime = 0;
    for (int round = 0; round < 20; ++round) {
        struct Title {
            std::atomic<int> state{0};  // 0 idle, 1 waiting
            eng::HttpRequest* request = nullptr;
            int answers = 0;
        };
        auto* title = new Title();
        std::thread worker([&, title] {
            auto* r = new eng::HttpRequest();
            r->setRequestType(eng::HttpRequest::Type::Get);
            r->setUrl(server_.url("/msg"));
            r->setResponseCallback([title](eng::HttpClient*, eng::HttpResponse*) { ++title->answers; });
            title->request = r;
            title->state.store(1, std::memory_order_release);
            client_->send(r);
        });
        while (title->state.load(std::memory_order_acquire) != 1) std::this_thread::yield();
        if (round % 2) eng::drainMainThreadQueue();  // sometimes the answer is already there
        answeredInTime += title->answers;
        title->request->setResponseCallback(nullptr);  // the give-up, racing send() and the answer
        worker.join();  // the request must not be freed before the worker's send() has retained it
        title->request->release();
        delete title;
        ASSERT_TRUE(drainUntil([&] { return client_->requestsInFlight() == 0; }));
        eng::drainMainThreadQueue();
    }
    EXPECT_LE(answeredInTime, 20);
}

TEST_F(HttpClientTest, ClientEndingMidTransferDropsTheAnswer) {
    auto seen = std::make_shared<Seen>();
    eng::HttpRequest* request = makeGet(server_.url("/stall"), seen);
    client_->send(request);
    request->release();
    ASSERT_TRUE(drainUntil([&] { return server_.stalledCount() == 1; }));
    auto start = std::chrono::steady_clock::now();
    client_.reset();  // aborts the transfer at once
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
    eng::drainMainThreadQueue();
    EXPECT_EQ(seen->calls, 0);
    server_.releaseStalled();
}

TEST_F(HttpClientTest, AnswerQueuedBeforeTheClientEndsIsDropped) {
    auto seen = std::make_shared<Seen>();
    eng::HttpRequest* request = makeGet(server_.url("/msg"), seen);
    client_->send(request);
    request->release();
    // Wait until the answer is in the queue, without draining it.
    for (int i = 0; i < 2000 && eng::pendingMainThreadFunctions() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(eng::pendingMainThreadFunctions(), 1u);
    client_.reset();
    eng::drainMainThreadQueue();
    EXPECT_EQ(seen->calls, 0);
}

TEST(HttpClientSingleton, CreatedOnceFromAnyThread) {
    eng::HttpClient* fromWorker = nullptr;
    std::thread t([&] { fromWorker = eng::HttpClient::getInstance(); });
    eng::HttpClient* fromMain = eng::HttpClient::getInstance();
    t.join();
    EXPECT_EQ(fromWorker, fromMain);
    EXPECT_EQ(fromMain->getTimeoutForConnect(), eng::HttpClient::kDefaultConnectTimeoutSeconds);
    EXPECT_EQ(fromMain->getMaxResponseSize(), 1024u * 1024u);
    eng::HttpClient::destroyInstance();
}

}  // namespace
