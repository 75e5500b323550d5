/*
 * Plays web page loads from a script held in one shared state. loadURL only records the request
 * and enters Asking; later update calls ask the callbacks, commit the page to the history, count
 * down its frames and report the end. A page of kind Link finishes and then goes on to its link in
 * a further update. Each load, stop and step back raises generation_, which lets update see after
 * a callback whether its request is still the current one.
 */
#include "eng/net/WebView.h"

#include <cstdio>
#include <map>

#include "plat/SystemBrowser.h"

namespace eng {
namespace {

struct FakeState {
    std::map<std::string, WebViewFake::Page> pages;
    WebViewFake::Page defaultPage;
    std::vector<std::string> loaded;
};

FakeState& fake() {
    static FakeState s;
    return s;
}

}  // namespace

// --- the script ----------------------------------------------------------

void WebViewFake::reset() {
    fake() = FakeState{};
}

void WebViewFake::setPage(const std::string& url, Page page) {
    fake().pages[url] = std::move(page);
}

void WebViewFake::setDefaultPage(Page page) {
    fake().defaultPage = std::move(page);
}

WebViewFake::Page WebViewFake::pageFor(const std::string& url) {
    auto& pages = fake().pages;
    auto it = pages.find(url);
    // The exact address wins, then the part before the query: "page?x=1" falls back to "page".
    // Without a '?' the second search repeats the first and misses again.
    if (it == pages.end()) it = pages.find(url.substr(0, url.find('?')));
    return it == pages.end() ? fake().defaultPage : it->second;
}

std::vector<std::string> WebViewFake::loadedUrls() {
    return fake().loaded;
}

// --- the view --------------------------------------------------------------

WebView* WebView::create() {
    return createWithInit(new WebView());
}

bool WebView::init() {
    if (!Node::init()) return false;
    scheduleUpdate();
    return true;
}

void WebView::loadURL(const std::string& url) {
    fake().loaded.push_back(url);
    // The refusal is only noted here; didFail_ runs from a later update, not from inside this
    // call. Refused addresses are still listed in loadedUrls.
    refused_ = !plat::isWebAddress(url);
#ifndef NDEBUG
    if (refused_) std::fprintf(stderr, "webview: refused \"%s\" (only http and https)\n", url.c_str());
#endif
    begin(url);
    phase_ = Phase::Asking;
}

void WebView::begin(const std::string& url) {
    ++generation_;
    url_ = url;
}

void WebView::stopLoading() {
    ++generation_;
    phase_ = Phase::Idle;
}

void WebView::goBack() {
    if (!canGoBack()) return;
    // Only the index moves. The entries ahead of it stay until the next commit cuts them off.
    ++generation_;
    phase_ = Phase::Idle;
    --historyIndex_;
}

std::string WebView::getCurrentURL() const {
    if (phase_ == Phase::Asking || phase_ == Phase::Loading) return url_;
    return historyIndex_ >= 0 ? history_[historyIndex_] : std::string();
}

bool WebView::stillCurrent(unsigned generation) const {
    return generation == generation_;
}

void WebView::update(float) {
    if (phase_ == Phase::Idle) return;
    RefPtr<WebView> keep(this);  // a callback may remove the view
    const unsigned gen = generation_;
    // Copied because a callback may call loadURL, which overwrites url_.
    const std::string url = url_;

    auto ask = [&](const std::string& address) {
        if (!shouldStart_) return true;
        ShouldStartLoadingCallback cb = shouldStart_;
        return cb(this, address);
    };
    auto fail = [&] {
        // Idle is set before the callback, so a loadURL made inside it keeps its Asking phase.
        phase_ = Phase::Idle;
        if (LoadCallback cb = didFail_) cb(this, url);
    };
    // The load is accepted: the page becomes the current entry and its
    // script decides what happens next.
    auto commit = [&](const std::string& address) {
        // Drops the entries ahead of the current one: with three entries and index 0, one is kept
        // and the new page becomes index 1.
        history_.resize(static_cast<std::size_t>(historyIndex_ + 1));
        history_.push_back(address);
        historyIndex_ = static_cast<int>(history_.size()) - 1;
        WebViewFake::Page page = WebViewFake::pageFor(address);
        phase_ = Phase::Loading;
        framesLeft_ = page.frames;
        link_ = page.link;
        kind_ = page.kind;
    };

    switch (phase_) {
        case Phase::Idle:
            return;
        case Phase::Asking:
            if (refused_) return fail();
            // If the callback loaded or stopped something itself, phase_ now belongs to that
            // request and must be left alone.
            if (!ask(url) || !stillCurrent(gen)) {
                if (stillCurrent(gen)) phase_ = Phase::Idle;  // cancelled by the answer
                return;
            }
            commit(url);
            if (framesLeft_ > 0) return;
            break;
        case Phase::Loading:
            if (kind_ == WebViewFake::Kind::Never) return;
            // A page with 2 frames ends on the second update after its commit; one with 0 ends in
            // the update that commits it.
            if (framesLeft_ > 0 && --framesLeft_ > 0) return;
            break;
        case Phase::FollowLink: {
            std::string link = link_;
            // A link that is declined or is no web address ends here quietly, with the finished
            // page still current.
            phase_ = Phase::Idle;
            if (!plat::isWebAddress(link)) return;
            if (!ask(link) || !stillCurrent(gen)) return;
            begin(link);
            refused_ = false;
            commit(link);
            return;  // the link's own script runs from the next frame
        }
    }

    // Loading has reached its scripted end.
    switch (kind_) {
        case WebViewFake::Kind::Finish:
            phase_ = Phase::Idle;
            if (LoadCallback cb = didFinish_) cb(this, url);
            break;
        case WebViewFake::Kind::Fail:
            fail();
            break;
        case WebViewFake::Kind::Link:
            // Set before didFinish_, so that a stopLoading or loadURL in the callback cancels the
            // link.
            phase_ = Phase::FollowLink;
            if (LoadCallback cb = didFinish_) cb(this, url);
            break;
        case WebViewFake::Kind::Never:
            break;
    }
}

}  // namespace eng
