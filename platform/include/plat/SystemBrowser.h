#pragma once
// The phone's web browser, outside the game. Only http and https addresses
// are handed to it; anything else is refused (and logged in debug builds).
// On this machine it records the addresses it was given (`SystemBrowserFake`).

#include <string>
#include <vector>

namespace plat {

/// True for an "http://" or "https://" address (any letter case) with
/// something after the scheme.
bool isWebAddress(const std::string& url);

class SystemBrowser {
  public:
    /// Opens `url` in the browser; false when it was refused.
    static bool openURL(const std::string& url);
};

class SystemBrowserFake {
  public:
    static void reset();
    /// Addresses opened, in order.
    static std::vector<std::string> openedUrls();
    /// Addresses refused, in order.
    static std::vector<std::string> refusedUrls();
};

}  // namespace plat
