#pragma once
// The application shell the platform drives.
//
// The game derives its application object from Application and overrides
// the callbacks. Exactly one Application exists at a time; it registers
// itself on construction (getInstance()) and unregisters on destruction.
// The start hook that creates it is game code; AppDriver calls each
// callback the way the platform does, for hosts and tests.
//
// Device services with test seams: the device language (platform code:
// 0 English, 8 Korean, 9 Japanese, ...), URLs opened in the system browser
// (recorded), and the log (one sink for every line, with its tag).

#include <functional>
#include <string>
#include <vector>

namespace eng {

enum class LanguageType : int {
    ENGLISH = 0,
    CHINESE,
    FRENCH,
    ITALIAN,
    GERMAN,
    SPANISH,
    DUTCH,
    RUSSIAN,
    KOREAN,
    JAPANESE,
    HUNGARIAN,
    PORTUGUESE,
    ARABIC,
    NORWEGIAN,
    POLISH,
    TURKISH,
    UKRAINIAN,
    ROMANIAN,
    BULGARIAN,
};

class Application {
  public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    /// The live application object, or nullptr.
    static Application* getInstance();

    /// Asked before the GL view exists; record the wanted attributes with
    /// GLView::setGLContextAttrs.
    virtual void initGLContextAttrs() {}
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;

    /// The device language as a platform code (see LanguageType).
    int getCurrentLanguage() const;
    /// "en", "ko" or "ja"; every other code gives "en".
    std::string getCurrentLanguageCode() const;
    /// Test seam: the device language code (default 0, English).
    static void setDeviceLanguage(int code);

    /// Opens `url` in the system browser (plat::SystemBrowser: http and
    /// https only; headless it is recorded). False when refused.
    bool openURL(const std::string& url);
    static std::vector<std::string> openedURLs();
    static void clearOpenedURLs();
};

/// Calls the application's callbacks the way the platform does.
struct AppDriver {
    /// initGLContextAttrs, then applicationDidFinishLaunching.
    static bool launch();
    static void enterBackground();
    static void enterForeground();
    /// Deletes the application object (its destructor runs).
    static void destroy();
};

/// One log line with its tag. Goes to stderr unless a sink is installed.
void logLine(const std::string& tag, const std::string& message);
/// Installs (or with an empty function removes) the log sink.
void setLogSink(std::function<void(const std::string& tag, const std::string& message)> sink);

}  // namespace eng
