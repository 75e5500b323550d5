/*
 * Checks the web view against scripted pages, and the system browser's filter for addresses. A
 * test scripts a page, calls loadURL and steps the harness; the view then reports start, finish or
 * fail through callbacks, which the recorder turns into a list of strings to compare in order. The
 * start callback also decides: its answer, or a stopLoading from inside it, ends the load. Scripts
 * and opened addresses are kept in the fakes, outside the view, so they need a reset around each
 * test.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "eng/net/WebView.h"
#include "plat/SystemBrowser.h"
#include "support/EngineHarness.h"

using ::testing::ElementsAre;

namespace {

const std::string kPage = "http://banner.test/page1?pl=an&cc=ko";

// A view with every callback recorded as "start <url>", "finish <url>", "fail <url>".
struct Recorder {
    std::vector<std::string> seen;
    // Without an override every load is allowed. The address is recorded before the override runs,
    // so a refused load still shows its start entry.
    std::function<bool(eng::WebView*, const std::string&)> onStart;  // optional override
    // The callbacks capture this recorder by pointer, so it must stay alive and in place for as
    // long as the view can report.
    void attach(eng::WebView* view) {
        view->setOnShouldStartLoading([this](eng::WebView* v, const std::string& url) {
            seen.push_back("start " + url);
            return onStart ? onStart(v, url) : true;
        });
        view->setOnDidFinishLoading(
            [this](eng::WebView*, const std::string& url) { seen.push_back("finish " + url); });
        view->setOnDidFailLoading(
            [this](eng::WebView*, const std::string& url) { seen.push_back("fail " + url); });
    }
};

class WebViewTest : public ::testing::Test {
  protected:
    void SetUp() override {
        eng::WebViewFake::reset();
        plat::SystemBrowserFake::reset();
        scene = h.runScene();
        view = eng::WebView::create();
        rec.attach(view);
        scene->addChild(view);
    }
    void TearDown() override {
        eng::WebViewFake::reset();
        plat::SystemBrowserFake::reset();
    }
    EngineHarness h;
    eng::Scene* scene = nullptr;
    eng::WebView* view = nullptr;
    Recorder rec;
};

TEST_F(WebViewTest, CallbacksComeInLaterFramesAsScripted) {
    using P = eng::WebViewFake;
    struct Case {
        P::Page page;
        int frames;
        std::vector<std::string> seen;
    };
    // The start question comes in the first step and the delay counts from there: finish(3) has
    // only started after 3 steps and finishes in step 4, and fail(2) fails in step 3. The 700
    // steps show that the view has no timeout of its own within that span.
    const std::vector<Case> cases = {
        {P::finish(), 1, {"start " + kPage, "finish " + kPage}},
        {P::finish(3), 3, {"start " + kPage}},
        {P::finish(3), 4, {"start " + kPage, "finish " + kPage}},
        {P::fail(), 1, {"start " + kPage, "fail " + kPage}},
        {P::fail(2), 3, {"start " + kPage, "fail " + kPage}},
        {P::never(), 700, {"start " + kPage}},
    };
    for (const auto& c : cases) {
        rec.seen.clear();
        eng::WebViewFake::setPage("http://banner.test/page1", c.page);  // found without the query
        view->loadURL(kPage);
        EXPECT_TRUE(rec.seen.empty()) << "loadURL must not call back itself";
        EXPECT_TRUE(view->isLoading());
        h.step(c.frames);
        EXPECT_EQ(rec.seen, c.seen) << c.frames;
        // This matters most for finish(3) after 3 steps: its finish was due in the very next step,
        // and stopping must cancel it.
        view->stopLoading();
        h.step(5);
        EXPECT_EQ(rec.seen, c.seen) << "nothing after stopLoading";
    }
    EXPECT_EQ(view->getCurrentURL(), kPage);
    EXPECT_EQ(eng::WebViewFake::loadedUrls().size(), cases.size());
}

TEST_F(WebViewTest, NothingHappensOutsideTheSceneOrWhilePaused) {
    h.director()->pause();
    view->loadURL(kPage);
    // A load made during the pause is kept, not dropped. These steps report nothing, and one step
    // after resume brings both start and finish.
    h.step(3);
    EXPECT_TRUE(rec.seen.empty());
    h.director()->resume();
    h.step();
    EXPECT_THAT(rec.seen, ElementsAre("start " + kPage, "finish " + kPage));

    Recorder other;
    eng::WebView* loose = eng::WebView::create();
    // No parent holds this view, so the test keeps its own reference across the steps and gives it
    // back at the end.
    loose->retain();
    other.attach(loose);
    loose->loadURL(kPage);
    h.step(3);
    EXPECT_TRUE(other.seen.empty());
    loose->release();
}

TEST_F(WebViewTest, StartAnswerFalseCancels) {
    rec.onStart = [](eng::WebView*, const std::string&) { return false; };
    view->loadURL(kPage);
    h.step(3);
    EXPECT_THAT(rec.seen, ElementsAre("start " + kPage));
    EXPECT_FALSE(view->isLoading());
    // A refused address never becomes the current one, so the view still has the empty address it
    // had before the load.
    EXPECT_EQ(view->getCurrentURL(), "");
}

TEST_F(WebViewTest, LinkToAnotherAddressOpensTheBrowserAndThePageStays) {
    const std::string outside = "https://shop.test/item?id=4";
    eng::WebViewFake::setPage(kPage, eng::WebViewFake::link(outside));
    // What the game's popup does with a link that leaves its page.
    rec.onStart = [&](eng::WebView* v, const std::string& url) {
        if (url != kPage) {
            v->stopLoading();
            v->goBack();
            plat::SystemBrowser::openURL(url);
        }
        return true;
    };
    view->loadURL(kPage);
    h.step();
    EXPECT_THAT(rec.seen, ElementsAre("start " + kPage, "finish " + kPage));
    // The link is followed in a later step than the finish, so the start question for it appears
    // only now.
    h.step(5);
    EXPECT_THAT(rec.seen, ElementsAre("start " + kPage, "finish " + kPage, "start " + outside));
    EXPECT_EQ(view->getCurrentURL(), kPage);
    EXPECT_FALSE(view->canGoBack());
    EXPECT_THAT(plat::SystemBrowserFake::openedUrls(), ElementsAre(outside));
    EXPECT_EQ(view->getParent(), scene);
}

TEST_F(WebViewTest, AcceptedLinkIsFollowedWithItsOwnScript) {
    const std::string next = "http://banner.test/page2";
    eng::WebViewFake::setPage(kPage, eng::WebViewFake::link(next));
    eng::WebViewFake::setPage(next, eng::WebViewFake::fail(1));
    view->loadURL(kPage);
    // Four steps cover the first page, the link and the one-step delay of the second page's
    // failure. The failed page still becomes current and enters the history.
    h.step(4);
    EXPECT_THAT(rec.seen, ElementsAre("start " + kPage, "finish " + kPage, "start " + next, "fail " + next));
    EXPECT_EQ(view->getCurrentURL(), next);
    ASSERT_TRUE(view->canGoBack());
    // Going back moves the current address at once, without a step, and keeps the later page in
    // the history.
    view->goBack();
    EXPECT_EQ(view->getCurrentURL(), kPage);
    EXPECT_THAT(view->getHistory(), ElementsAre(kPage, next));
}

TEST_F(WebViewTest, FailCallbackMayRemoveThePopupHoldingTheView) {
    // The popup is the view's parent and goes away from inside the callback,
    // as the event popup does when a page fails.
    view->removeFromParent();
    // The fixture's own view has to be gone before the baseline is counted; otherwise its later
    // release would hide a leaked object.
    h.step();
    long live = eng::Ref::liveObjectCount();
    auto* popup = eng::Node::create();
    scene->addChild(popup);
    view = eng::WebView::create();
    popup->addChild(view);
    int fails = 0;
    view->setOnDidFailLoading([&](eng::WebView*, const std::string&) {
        ++fails;
        // This runs while the view is still reporting its failure, so view and callback must last
        // until the call returns. The object count below shows that they are freed afterwards.
        popup->removeFromParent();
    });
    eng::WebViewFake::setDefaultPage(eng::WebViewFake::fail());
    view->loadURL(kPage);
    h.step(3);
    EXPECT_EQ(fails, 1);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    EXPECT_EQ(eng::Ref::liveObjectCount(), live) << "popup and view freed";
}

TEST_F(WebViewTest, OnlyWebAddressesAreLoaded) {
    // The list includes a web scheme with no host and an empty string. Each gives one fail entry
    // carrying the address as passed in, and it is read after a step.
    for (std::string bad : {"javascript:alert(1)", "file:///etc/passwd", "intent://x", "http://", ""}) {
        rec.seen.clear();
        view->loadURL(bad);
        h.step();
        EXPECT_THAT(rec.seen, ElementsAre("fail " + bad)) << "no start question for " << bad;
    }
    // A page leading to a non-web address does not follow it.
    rec.seen.clear();
    eng::WebViewFake::setPage(kPage, eng::WebViewFake::link("market://details?id=x"));
    view->loadURL("HTTP://banner.test/page1?pl=an&cc=ko");
    view->loadURL(kPage);  // the second load replaces the first
    // Three steps are enough for a link to be asked about, as the test with the accepted link
    // shows, so the missing third entry means this link was dropped without a question.
    h.step(3);
    EXPECT_THAT(rec.seen, ElementsAre("start " + kPage, "finish " + kPage));
}

TEST(SystemBrowser, OpensOnlyWebAddresses) {
    // There is no fixture here, so the test resets the fake itself at both ends. Accepted
    // addresses are recorded as written, with the scheme's capitals kept, and refused ones go to a
    // list of their own.
    plat::SystemBrowserFake::reset();
    EXPECT_TRUE(plat::SystemBrowser::openURL("https://www.example.com/game"));
    EXPECT_TRUE(plat::SystemBrowser::openURL("HTTP://example.com"));
    EXPECT_FALSE(plat::SystemBrowser::openURL("file:///data/app"));
    EXPECT_FALSE(plat::SystemBrowser::openURL("tel:123"));
    EXPECT_FALSE(plat::SystemBrowser::openURL("https://"));
    EXPECT_THAT(plat::SystemBrowserFake::openedUrls(),
                ElementsAre("https://www.example.com/game", "HTTP://example.com"));
    EXPECT_THAT(plat::SystemBrowserFake::refusedUrls(),
                ElementsAre("file:///data/app", "tel:123", "https://"));
    plat::SystemBrowserFake::reset();
}

}  // namespace
