#pragma once
// The event message's banner pages, one popup per page, shown over the
// title in an embedded web view. Closing a page, a page that fails to load
// and the back key move on to the next page (the play scene builds a new
// popup for it); a page still loading after 10 s ends the sequence. A link
// inside a page to another address opens in the system browser and the
// popup stays on its page.

#include <string>

#include "core/ScreenInputLock.h"
#include "eng/Event.h"
#include "eng/Node.h"
#include "eng/ui/Widget.h"

namespace eng {
class WebView;
}

class PopupWebviewNode : public eng::Node {
  public:
    static constexpr const char* kLayoutFile = "res/popup_webview.csb";
    /// The platform code added to every page address.
    static constexpr const char* kPlatformCode = "an";
    static constexpr float kLoadSeconds = 10.f;

    static PopupWebviewNode* create();
    bool init() override;

    /// Builds the popup and starts loading banner page `index`; false (and
    /// nothing loads) when the list has no such page or its address cannot
    /// be built within its limit.
    bool showWebViewUrl(int index);
    /// Per frame from the play scene: the input lock and the load give-up.
    void checkShowMinTime(float dt);
    void pressPopUpCloseButton(eng::Ref* sender, eng::ui::Widget::TouchEventType type);
    /// The next page (the play scene replaces this popup).
    void checkShowNextUrl();
    /// The popup consumes no key; the play scene turns the back key into
    /// the next page itself.
    bool checkOnKeyReleased(eng::KeyCode code, eng::Event* event);

    /// True for the page's own address; any other address opens in the
    /// system browser and the view does not follow it (false).
    bool onWebViewShouldStartLoading(eng::WebView* view, const std::string& address);
    void onWebViewDidFinishLoading(eng::WebView* view, const std::string& address);
    void onWebViewDidFailLoading(eng::WebView* view, const std::string& address);

    int getPageIndex() const { return pageIndex_; }
    const std::string& getPageAddress() const { return pageAddress_; }
    bool isLoading() const { return loading_; }
    float getLoadTime() const { return loadTime_; }
    bool isInputReady() const { return inputLock_.ready; }
    eng::Node* getBaseNode() const { return baseNode_; }
    eng::WebView* getWebView() const { return webView_; }

  protected:
    PopupWebviewNode() = default;

  private:
    int pageIndex_ = 0;
    ScreenInputLock inputLock_;
    float loadTime_ = 0.f;
    bool loading_ = false;
    std::string pageAddress_;
    eng::Node* baseNode_ = nullptr;
    eng::WebView* webView_ = nullptr;
};
