/*
 * Drives the game scene's webview popup against a fake web view and checks which addresses load,
 * in what order, and what closes the popup. SetUp leaves a running scene and a three-page list in
 * the shared GameCommonInfo singleton. A test then scripts the fake's replies if it needs special
 * ones, opens the popup at an index, moves time forward, and reads the result from the scene and
 * from the fake's load log. The scene's popup pointer doubles as the open or closed state: null
 * means nothing is shown.
 */
#include <gtest/gtest.h>

#include "FrontendFixture.h"

#include "core/GameCommonInfo.h"
#include "core/GameProgress.h"
#include "eng/Application.h"
#include "eng/net/WebView.h"
#include "eng/ui/UI.h"
#include "frontend/PopupWebviewNode.h"
#include "plat/PluginLog.h"
#include "plat/SystemBrowser.h"
#include "play/GamePlayScene.h"
#include "support/EngineHarness.h"
#include "support/GameDataScope.h"

namespace {

class WebviewPopupTest : public ::testing::Test {
  protected:
    void SetUp() override {
        frontendtest::prepareTitleLoading();
        // The fake is driven through static calls, so pages and loads from an earlier test would
        // otherwise show up in this one.
        eng::WebViewFake::reset();
        eng::Scene* s = GamePlayScene::createScene();
        h.runScene(s);
        h.step(101);
        scene = s->getChildByTag<GamePlayScene>(GamePlayScene::kSceneTag);
        // Three shapes of address: plain, with a query already, and with a fragment. Added
        // parameters must start with "?", continue with "&", or go in before the "#".
        GameCommonInfo::getInstance()->bannerPageIds = {"https://e.x/a", "https://e.x/b?x=1",
                                                        "https://e.x/c#top"};
    }
    // Taps through the harness instead of calling a handler, so the button's lock is exercised
    // too. A failed ASSERT here leaves only this helper, not the calling test.
    void tapClose(PopupWebviewNode* popup) {
        eng::Node* b = eng::findPath(popup->getBaseNode(), "webview_panel/button_close");
        ASSERT_NE(b, nullptr);
        const eng::Size size = b->getContentSize();
        // Half the content size is the button's centre in its own space: a 100 by 40 button is hit
        // at (50, 20), then converted to world space.
        h.tap(b->convertToWorldSpace(eng::Vec2(size.width * 0.5f, size.height * 0.5f)));
    }

    testsupport::GameDataScope data;
    EngineHarness h;
    GamePlayScene* scene = nullptr;
};

TEST_F(WebviewPopupTest, ThreePagesClosedInTurnWithTheirQueries) {
    scene->showWebviewPopup(0);
    const char* pages[3] = {"https://e.x/a?pl=an&cc=en", "https://e.x/b?x=1&pl=an&cc=en",
                            "https://e.x/c?pl=an&cc=en#top"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        PopupWebviewNode* popup = scene->getWebviewPopup();
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->getPageIndex(), i);
        EXPECT_EQ(popup->getPageAddress(), pages[i]);
        EXPECT_TRUE(eng::findPath(popup->getBaseNode(), "webview_panel")->isVisible());
        EXPECT_FALSE(eng::findPath(popup->getBaseNode(), "webview_ios_panel")->isVisible());
        EXPECT_EQ(popup->getWebView()->getContentSize().width,
                  eng::findPath(popup->getBaseNode(), "webview_panel")->getContentSize().width);
        h.step(2);
        EXPECT_FALSE(popup->isLoading());  // the page finished
        // This tap comes too early and must change nothing. After another half second the same tap
        // is accepted, and the next pass expects index i + 1.
        tapClose(popup);
        EXPECT_EQ(scene->getWebviewPopup(), popup);  // the lock holds the button
        h.advance(0.5f);
        tapClose(popup);
    }
    EXPECT_EQ(scene->getWebviewPopup(), nullptr);
    // Each address appears once and in order, so the early taps caused no extra load.
    EXPECT_EQ(eng::WebViewFake::loadedUrls(), (std::vector<std::string>(pages, pages + 3)));
}

TEST_F(WebviewPopupTest, KoreanPagesAskInKorean) {
    GameCommonInfo::getInstance()->setLanguageType(8);
    scene->showWebviewPopup(1);
    ASSERT_NE(scene->getWebviewPopup(), nullptr);
    EXPECT_EQ(scene->getWebviewPopup()->getPageAddress(), "https://e.x/b?x=1&pl=an&cc=ko");
}

TEST_F(WebviewPopupTest, AFailedPageMovesOnAndAStalledOneEndsAllAtTenSeconds) {
    // The reply is keyed by the full address, parameters included. Only the first page fails; the
    // others fall to the default, which never finishes.
    eng::WebViewFake::setPage("https://e.x/a?pl=an&cc=en", eng::WebViewFake::fail(1));
    eng::WebViewFake::setDefaultPage(eng::WebViewFake::never());
    scene->showWebviewPopup(0);
    h.step(3);
    ASSERT_NE(scene->getWebviewPopup(), nullptr);
    EXPECT_EQ(scene->getWebviewPopup()->getPageIndex(), 1);
    // The two advances add up to 10.1 seconds and straddle the limit: still open after 9.9, gone
    // after 0.2 more.
    h.advance(9.9f);
    ASSERT_NE(scene->getWebviewPopup(), nullptr);
    h.advance(0.2f);
    EXPECT_EQ(scene->getWebviewPopup(), nullptr);  // the third page is never shown
    EXPECT_EQ(eng::WebViewFake::loadedUrls().size(), 2u);
}

TEST_F(WebviewPopupTest, ALinkGoesToTheBrowserAndThePopupStaysOnItsPage) {
    eng::Application::clearOpenedURLs();
    eng::WebViewFake::setPage("https://e.x/a?pl=an&cc=en",
                              eng::WebViewFake::link("https://shop.example/deal"));
    scene->showWebviewPopup(0);
    h.step(4);
    PopupWebviewNode* popup = scene->getWebviewPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getPageIndex(), 0);
    // Address and history are unchanged, so the link was handed to the browser without the web
    // view following it.
    EXPECT_EQ(popup->getWebView()->getCurrentURL(), "https://e.x/a?pl=an&cc=en");
    EXPECT_EQ(popup->getWebView()->getHistory().size(), 1u);
    EXPECT_EQ(plat::SystemBrowserFake::openedUrls(), (std::vector<std::string>{"https://shop.example/deal"}));
    // The popup's own page must still be let through, or the filter that turns links away would
    // block it as well.
    EXPECT_TRUE(popup->onWebViewShouldStartLoading(popup->getWebView(), popup->getPageAddress()));
    EXPECT_FALSE(popup->checkOnKeyReleased(eng::KeyCode::KEY_BACK, nullptr));
}

TEST_F(WebviewPopupTest, NoPagesOrAPageOutOfRangeShowNothing) {
    // Valid indexes are 0 to 2, so this tries one below, one just past the end and one far past
    // it.
    for (int page : {-1, 3, 7}) {
        scene->showWebviewPopup(page);
        EXPECT_EQ(scene->getWebviewPopup(), nullptr) << page;
    }
    GameCommonInfo::getInstance()->bannerPageIds.clear();
    scene->showWebviewPopup(0);
    EXPECT_EQ(scene->getWebviewPopup(), nullptr);
    // The back key's path: the next page, here past the end.
    GameCommonInfo::getInstance()->bannerPageIds = {"https://e.x/a"};
    scene->showWebviewPopup(0);
    ASSERT_NE(scene->getWebviewPopup(), nullptr);
    // With a single page the next index is 1, which equals the list size, so the popup closes
    // instead of loading.
    scene->getWebviewPopup()->checkShowNextUrl();
    EXPECT_EQ(scene->getWebviewPopup(), nullptr);
}

}  // namespace
