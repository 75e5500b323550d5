/*
 * Filters addresses by scheme and keeps two lists, the accepted and the refused. openURL()
 * launches nothing: it returns the verdict of isWebAddress() and files the address in the matching
 * list, which SystemBrowserFake copies out or clears under the same mutex.
 */
#include "plat/SystemBrowser.h"

#include <cctype>
#include <cstdio>
#include <mutex>

namespace plat {
namespace {

struct BrowserState {
    std::mutex mutex;
    std::vector<std::string> opened;
    std::vector<std::string> refused;
};

BrowserState& state() {
    static BrowserState s;
    return s;
}

// Only `s` is lowered, so `prefix` must be given in lower case.
bool startsWithNoCase(const std::string& s, const char* prefix) {
    std::size_t i = 0;
    for (; prefix[i]; ++i) {
        if (i >= s.size()) return false;
        // The cast matters because tolower is undefined for negative char values other than EOF.
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    }
    return true;
}

}  // namespace

bool isWebAddress(const std::string& url) {
    if (startsWithNoCase(url, "http://")) return url.size() > 7;
    if (startsWithNoCase(url, "https://")) return url.size() > 8;
    return false;
}

bool SystemBrowser::openURL(const std::string& url) {
    std::lock_guard<std::mutex> lock(state().mutex);
    if (!isWebAddress(url)) {
#ifndef NDEBUG
        std::fprintf(stderr, "browser: refused \"%s\" (only http and https)\n", url.c_str());
#endif
        state().refused.push_back(url);
        return false;
    }
    state().opened.push_back(url);
    return true;
}

void SystemBrowserFake::reset() {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().opened.clear();
    state().refused.clear();
}

std::vector<std::string> SystemBrowserFake::openedUrls() {
    std::lock_guard<std::mutex> lock(state().mutex);
    return state().opened;
}

std::vector<std::string> SystemBrowserFake::refusedUrls() {
    std::lock_guard<std::mutex> lock(state().mutex);
    return state().refused;
}

}  // namespace plat
