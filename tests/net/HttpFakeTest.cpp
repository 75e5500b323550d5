/*
 * Drives the scripted HTTP double through the ordinary client calls. The tests give a fake its
 * outcomes, send requests through the client singleton and then drain the main-thread queue, one
 * drain standing for one frame. Response callbacks write into a Title, which shows whether and
 * when an answer came. Requests are reference counted: the test releases its own reference, and
 * the live object count shows whether another one stayed behind. Queue and client are global, so
 * the fixture cleans up both.
 */
#include <gtest/gtest.h>

#include <thread>

#include "eng/MainThread.h"
#include "eng/net/HttpFake.h"

namespace {

struct Title {  // stands in for a caller that may go away
    int answers = 0;
    bool ok = false;
    std::string body;
};

// The caller owns the returned reference and must release it. The callback holds a bare Title
// pointer, so either the Title outlives the answer or the callback is removed first.
eng::HttpRequest* requestFor(Title* title, const std::string& url) {
    auto* r = new eng::HttpRequest();
    r->setRequestType(eng::HttpRequest::Type::Get);
    r->setUrl(url);
    r->setResponseCallback([title](eng::HttpClient*, eng::HttpResponse* response) {
        ++title->answers;
        title->ok = response && response->isSucceed();
        if (response) title->body = response->getResponseDataString();
    });
    return r;
}

class HttpFakeTest : public ::testing::Test {
  protected:
    void SetUp() override { eng::clearMainThreadQueue(); }
    void TearDown() override {
        eng::clearMainThreadQueue();
        eng::HttpClient::destroyInstance();
    }
};

TEST_F(HttpFakeTest, ScriptedAnswersArriveAtTheChosenFrame) {
    eng::HttpFake fake;
    fake.pushOutcome(eng::HttpFake::success("{\"banner\":[]}", 2));
    fake.pushOutcome(eng::HttpFake::failure());
    Title a, b;
    eng::HttpRequest* ra = requestFor(&a, "http://events.test/pelkar/msg/qzevent.php?pl=and&cc=en&v=5");
    std::thread worker([&] { eng::HttpClient::getInstance()->send(ra); });
    // Joining before the second send fixes the order: request a takes the first pushed outcome, b
    // the second.
    worker.join();
    eng::HttpRequest* rb = requestFor(&b, "http://events.test/other");
    eng::HttpClient::getInstance()->send(rb);
    EXPECT_EQ(a.answers + b.answers, 0);

    std::vector<int> answeredAt;
    for (int frame = 1; frame <= 4; ++frame) {
        eng::drainMainThreadQueue();
        // Tens count a's answers and units count b's, so 11 means one each. The delay of 2 puts
        // a's success in drain 3, while the failure, given no delay, arrives in drain 1.
        answeredAt.push_back(a.answers * 10 + b.answers);
    }
    EXPECT_EQ(answeredAt, (std::vector<int>{1, 1, 11, 11}));  // b in frame 1, a in frame 3
    EXPECT_TRUE(a.ok);
    EXPECT_EQ(a.body, "{\"banner\":[]}");
    EXPECT_FALSE(b.ok);
    EXPECT_EQ(fake.urls(),
              (std::vector<std::string>{"http://events.test/pelkar/msg/qzevent.php?pl=and&cc=en&v=5",
                                        "http://events.test/other"}));
    ra->release();
    rb->release();
}

TEST_F(HttpFakeTest, HeldRequestAnsweredAfterDetachIsDropped) {
    long live = eng::HttpRef::liveObjectCount();
    {
        eng::HttpFake fake;
        fake.setDefaultOutcome(eng::HttpFake::never());
        auto* title = new Title();
        eng::HttpRequest* r = requestFor(title, "http://events.test/x");
        eng::HttpClient::getInstance()->send(r);
        for (int i = 0; i < 30; ++i) eng::drainMainThreadQueue();  // nothing ever comes
        EXPECT_EQ(title->answers, 0);
        EXPECT_EQ(fake.heldCount(), 1u);

        // The callback must go before the Title is deleted, since it captured the raw pointer. The
        // request stays held, so the delivery below still returns true.
        r->setResponseCallback(nullptr);  // the give-up
        r->release();
        delete title;
        EXPECT_TRUE(fake.deliverHeld(eng::HttpFake::success("late")));
        eng::drainMainThreadQueue();
        EXPECT_FALSE(fake.deliverHeld(eng::HttpFake::success("none left")));
    }
    EXPECT_EQ(eng::HttpRef::liveObjectCount(), live);
}

TEST_F(HttpFakeTest, HeldRequestsAreReleasedWithTheFake) {
    long live = eng::HttpRef::liveObjectCount();
    Title title;
    {
        eng::HttpFake fake;
        fake.pushOutcome(eng::HttpFake::never());
        eng::HttpRequest* r = requestFor(&title, "http://events.test/x");
        eng::HttpClient::getInstance()->send(r);
        r->release();
    }
    // The fake has gone with its held request, so this drain has no answer to run.
    eng::drainMainThreadQueue();
    EXPECT_EQ(title.answers, 0);
    EXPECT_EQ(eng::HttpRef::liveObjectCount(), live);
}

TEST_F(HttpFakeTest, ClientEndingBeforeTheFakeIsSafe) {
    long live = eng::HttpRef::liveObjectCount();
    Title title;
    {
        eng::HttpFake fake;
        fake.setDefaultOutcome(eng::HttpFake::never());
        eng::HttpRequest* r = requestFor(&title, "http://events.test/x");
        eng::HttpClient::getInstance()->send(r);
        r->release();
        // The held request outlives the client: delivery still returns true, but the answer does
        // not reach the Title even though the callback is still set.
        eng::HttpClient::destroyInstance();
        EXPECT_TRUE(fake.deliverHeld(eng::HttpFake::success("late")));
        eng::drainMainThreadQueue();
    }
    EXPECT_EQ(title.answers, 0);
    EXPECT_EQ(eng::HttpRef::liveObjectCount(), live);
}

}  // namespace
