#pragma once
// An embedded web page, shown as a node over the game (the caller fits it to
// a panel with its position, anchor and content size).
//
// Headless, the page is a stand-in whose loading a test or the host scripts
// per address (`WebViewFake`). The load runs on the view's per-frame update,
// so every callback comes on the main thread inside a frame, never inside
// `loadURL()`, and only while the view is in the running scene and the
// director is not paused:
//   - the first update after `loadURL(url)` asks `shouldStartLoading(view, url)`
//     (answering false cancels the load);
//   - then, after the scripted number of frames, `didFinishLoading` or
//     `didFailLoading` with the address; a "never" page stays loading;
//   - a "link" page finishes, and in the next frame the page follows its link:
//     `shouldStartLoading(view, link)` is asked, and when it answers true and
//     the load was not stopped meanwhile, the view goes to the link (whose
//     own script then applies).
// A callback may stop the view, load another address, or remove the view
// (and its parents) from the tree; nothing more of the old load happens.
// Only http and https addresses are loaded: anything else is refused, logged
// in debug builds, and reported through `didFailLoading`.

#include <functional>
#include <string>
#include <vector>

#include "eng/Node.h"

namespace eng {

/// Script of the stand-in pages (tests and the host). Pages are found by
/// their exact address, then by the address without its query, then the
/// default (finish at once).
class WebViewFake {
  public:
    enum class Kind { Finish, Fail, Never, Link };
    struct Page {
        Kind kind = Kind::Finish;
        /// Frames after the start question before finish or fail.
        int frames = 0;
        /// For Kind::Link: the address the page leads to.
        std::string link;
    };
    static Page finish(int frames = 0) { return {Kind::Finish, frames, {}}; }
    static Page fail(int frames = 0) { return {Kind::Fail, frames, {}}; }
    static Page never() { return {Kind::Never, 0, {}}; }
    static Page link(std::string to, int frames = 0) { return {Kind::Link, frames, std::move(to)}; }

    static void reset();
    static void setPage(const std::string& url, Page page);
    static void setDefaultPage(Page page);
    static Page pageFor(const std::string& url);
    /// Every address given to loadURL on any view, in order.
    static std::vector<std::string> loadedUrls();
};

class WebView : public Node {
  public:
    using ShouldStartLoadingCallback = std::function<bool(WebView*, const std::string&)>;
    using LoadCallback = std::function<void(WebView*, const std::string&)>;

    static WebView* create();
    bool init() override;

    void loadURL(const std::string& url);
    /// Cancels the load in progress (no finish or fail callback follows).
    void stopLoading();
    bool canGoBack() const { return historyIndex_ > 0; }
    /// Returns to the previous page of the history, when there is one.
    void goBack();
    void setScalesPageToFit(bool fit) { scalesPageToFit_ = fit; }
    bool getScalesPageToFit() const { return scalesPageToFit_; }

    void setOnShouldStartLoading(ShouldStartLoadingCallback cb) { shouldStart_ = std::move(cb); }
    void setOnDidFinishLoading(LoadCallback cb) { didFinish_ = std::move(cb); }
    void setOnDidFailLoading(LoadCallback cb) { didFail_ = std::move(cb); }

    /// The page shown (or being loaded); "" before the first load.
    std::string getCurrentURL() const;
    bool isLoading() const { return phase_ == Phase::Asking || phase_ == Phase::Loading; }
    /// The pages visited, oldest first.
    const std::vector<std::string>& getHistory() const { return history_; }

    void update(float dt) override;

  private:
    enum class Phase { Idle, Asking, Loading, FollowLink };

    WebView() = default;
    void begin(const std::string& url);
    /// Whether the load that had `generation` is still the view's current
    /// one (a callback may have stopped it or started another).
    bool stillCurrent(unsigned generation) const;

    ShouldStartLoadingCallback shouldStart_;
    LoadCallback didFinish_;
    LoadCallback didFail_;
    bool scalesPageToFit_ = false;
    std::vector<std::string> history_;
    int historyIndex_ = -1;
    Phase phase_ = Phase::Idle;
    std::string url_;       // address being loaded
    bool refused_ = false;  // not a web address: fails at once
    int framesLeft_ = 0;
    std::string link_;  // for a page that follows a link
    WebViewFake::Kind kind_{};
    unsigned generation_ = 0;  // changes with every load, stop and back step
};

}  // namespace eng
