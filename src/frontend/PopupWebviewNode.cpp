/*
 * Shows one banner page in a web view and decides when to leave it. showWebViewUrl builds the
 * address, the layout and the view, then starts an input lock and a load countdown, which
 * checkShowMinTime advances. A close press or a failed load goes through checkShowNextUrl, which
 * asks the play scene for the following page; a countdown that runs out asks the scene to remove
 * the popup instead. The scene may destroy this node in either case, so those calls come last in
 * their methods.
 */
#include "frontend/PopupWebviewNode.h"

#include "core/GameCommonInfo.h"
#include "eng/Application.h"
#include "eng/net/WebView.h"
#include "eng/ui/Button.h"
#include "eng/ui/LayoutLoader.h"
#include "frontend/EventMessage.h"
#include "plat/SystemBrowser.h"
#include "play/GamePlayScene.h"

PopupWebviewNode* PopupWebviewNode::create() {
    return eng::createWithInit(new PopupWebviewNode());
}

bool PopupWebviewNode::init() {
    pageIndex_ = 0;
    inputLock_ = ScreenInputLock{};
    loadTime_ = 0.f;
    loading_ = false;
    pageAddress_.clear();
    return eng::Node::init();
}

bool PopupWebviewNode::showWebViewUrl(int index) {
    // Stored before the range check, so the index is kept even for a refused page. With two pages,
    // 0 and 1 pass while 2 and -1 return false.
    pageIndex_ = index;
    const auto& banners = GameCommonInfo::getInstance()->bannerPageIds;
    if (index < 0 || index >= static_cast<int>(banners.size())) return false;
    pageAddress_ =
        makeBannerPageUrl(banners[index], kPlatformCode, GameCommonInfo::getInstance()->getLanguageType());
    // An empty address means that none could be built. Stopping here comes before any node is
    // created.
    if (pageAddress_.empty()) return false;

    eng::Node* root = eng::ui::createNode(kLayoutFile);
    if (!root) return false;
    addChild(root);
    baseNode_ = root->getChildByName("base");
    if (!baseNode_) return false;
    // Both close buttons share one handler, and a layout without one of them is accepted.
    auto bind = [this](eng::ui::Button* button) {
        if (!button) return;
        button->addTouchEventListener([this](eng::Ref* sender, eng::ui::Widget::TouchEventType type) {
            pressPopUpCloseButton(sender, type);
        });
    };
    eng::Node* panel = baseNode_->getChildByName("webview_panel");
    eng::Node* iosPanel = baseNode_->getChildByName("webview_ios_panel");
    auto* close = panel ? panel->getChildByName<eng::ui::Button>("button_close") : nullptr;
    auto* iosClose = iosPanel ? iosPanel->getChildByName<eng::ui::Button>("button_ios_close") : nullptr;
    // The second panel belongs to another platform's layout and stays hidden.
    for (eng::Node* n : {panel, static_cast<eng::Node*>(close), iosPanel, static_cast<eng::Node*>(iosClose)})
        if (n) n->setVisible(false);
    bind(close);
    bind(iosClose);
    // The main panel is required because it gives the web view its size and its parent.
    if (!panel) return false;
    panel->setVisible(true);
    if (close) close->setVisible(true);

    webView_ = eng::WebView::create();
    if (!webView_) return false;
    webView_->loadURL(pageAddress_);
    webView_->setAnchorPoint(eng::Vec2(0.f, 0.f));
    webView_->setContentSize(panel->getContentSize());
    webView_->setPosition(eng::Vec2(0.f, 0.f));
    webView_->setScalesPageToFit(true);
    panel->addChild(webView_);
    webView_->setOnShouldStartLoading(
        [this](eng::WebView* v, const std::string& a) { return onWebViewShouldStartLoading(v, a); });
    webView_->setOnDidFinishLoading(
        [this](eng::WebView* v, const std::string& a) { onWebViewDidFinishLoading(v, a); });
    webView_->setOnDidFailLoading(
        [this](eng::WebView* v, const std::string& a) { onWebViewDidFailLoading(v, a); });

    // Presses are ignored until this lock is ready, so the touch that opened or changed the page
    // cannot close it straight away.
    inputLock_.start();
    loadTime_ = kLoadSeconds;
    loading_ = true;
    return true;
}

void PopupWebviewNode::checkShowMinTime(float dt) {
    // The lock advances on every call, also after the page has loaded and the countdown no longer
    // matters.
    inputLock_.tick(dt);
    if (!loading_ || loadTime_ <= 0.f) return;
    // The time left starts at 10 s; with steps of 0.5 s the twentieth call brings it to 0 and
    // gives up.
    loadTime_ -= dt;
    if (loadTime_ > 0.f) return;
    // Zero makes the guard above return from now on, so the give-up happens once.
    loadTime_ = 0.f;
    // A page that takes this long ends the whole sequence.
    if (GamePlayScene* scene = GamePlayScene::getRunningPlayScene()) scene->removeWebviewPopupNode();
}

void PopupWebviewNode::pressPopUpCloseButton(eng::Ref* /*sender*/, eng::ui::Widget::TouchEventType type) {
    if (type != eng::ui::Widget::TouchEventType::ENDED || !inputLock_.ready) return;
    inputLock_.start();
    checkShowNextUrl();
}

void PopupWebviewNode::checkShowNextUrl() {
    // On page 0 this asks for page 1. The last page asks for an index past the list, which
    // showWebViewUrl refuses.
    const int next = pageIndex_ + 1;
    pageIndex_ = next;
    // The scene removes this popup: nothing of it may be touched afterwards.
    if (GamePlayScene* scene = GamePlayScene::getRunningPlayScene()) scene->showWebviewPopup(next);
}

bool PopupWebviewNode::checkOnKeyReleased(eng::KeyCode /*code*/, eng::Event* /*event*/) {
    return false;
}

bool PopupWebviewNode::onWebViewShouldStartLoading(eng::WebView* /*view*/, const std::string& address) {
    // The addresses are compared as exact text. While no page address is set, every load is let
    // through.
    if (pageAddress_.empty() || address == pageAddress_) return true;
    // The page's own load goes on untouched; the link goes to the browser.
    if (eng::Application* app = eng::Application::getInstance())
        app->openURL(address);
    else
        plat::SystemBrowser::openURL(address);
    return false;
}

void PopupWebviewNode::onWebViewDidFinishLoading(eng::WebView* /*view*/, const std::string& /*address*/) {
    // Clearing both values ends the countdown, so a page that has loaded may stay open for any
    // length of time.
    loadTime_ = 0.f;
    loading_ = false;
}

void PopupWebviewNode::onWebViewDidFailLoading(eng::WebView* /*view*/, const std::string& /*address*/) {
    // A failed page is skipped without regard to the input lock, as no press is involved.
    checkShowNextUrl();
}
