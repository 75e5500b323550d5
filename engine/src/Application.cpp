/*
 * Keeps the process-wide application pointer, language code and log sink, and passes launch,
 * background, foreground and shutdown events to the Application constructed last. An application
 * object has to exist before AppDriver::launch, which otherwise returns false. Log lines go to the
 * installed sink, or to stderr when there is none.
 */
#include "eng/Application.h"

#include <atomic>
#include <cstdio>
#include <mutex>

#include "plat/SystemBrowser.h"

namespace eng {

namespace {
Application* g_app = nullptr;
std::atomic<int> g_language{0};
std::mutex g_logMutex;
std::function<void(const std::string&, const std::string&)> g_sink;
}  // namespace

Application::Application() {
    g_app = this;
}

Application::~Application() {
    // An older application destroyed after a newer one was built leaves the newer one registered.
    if (g_app == this) g_app = nullptr;
}

Application* Application::getInstance() {
    return g_app;
}

int Application::getCurrentLanguage() const {
    return g_language.load();
}

std::string Application::getCurrentLanguageCode() const {
    switch (static_cast<LanguageType>(getCurrentLanguage())) {
        case LanguageType::KOREAN:
            return "ko";
        case LanguageType::JAPANESE:
            return "ja";
        default:
            return "en";
    }
}

void Application::setDeviceLanguage(int code) {
    g_language.store(code);
}

bool Application::openURL(const std::string& url) {
    return plat::SystemBrowser::openURL(url);
}

std::vector<std::string> Application::openedURLs() {
    return plat::SystemBrowserFake::openedUrls();
}

void Application::clearOpenedURLs() {
    plat::SystemBrowserFake::reset();
}

bool AppDriver::launch() {
    Application* app = Application::getInstance();
    if (!app) return false;
    // Runs first so that the context attributes are set by the time applicationDidFinishLaunching
    // runs.
    app->initGLContextAttrs();
    return app->applicationDidFinishLaunching();
}

void AppDriver::enterBackground() {
    if (Application* app = Application::getInstance()) app->applicationDidEnterBackground();
}

void AppDriver::enterForeground() {
    if (Application* app = Application::getInstance()) app->applicationWillEnterForeground();
}

void AppDriver::destroy() {
    // The application must have been made with new. Its destructor clears g_app, so a second call
    // deletes null, which does nothing.
    delete Application::getInstance();
}

void logLine(const std::string& tag, const std::string& message) {
    // The lock is held while the sink runs, which keeps lines whole across threads. A sink must
    // therefore not call logLine or setLogSink itself.
    std::lock_guard<std::mutex> lock(g_logMutex);
    if (g_sink)
        g_sink(tag, message);
    else
        std::fprintf(stderr, "[%s] %s\n", tag.c_str(), message.c_str());
}

void setLogSink(std::function<void(const std::string&, const std::string&)> sink) {
    std::lock_guard<std::mutex> lock(g_logMutex);
    g_sink = std::move(sink);
}

}  // namespace eng
