#pragma once
// The rate-the-app plug-in: the game hands it its texts and a listener and
// starts it; the plug-in decides itself when to ask the player. On this
// machine a stand-in that records every call (plat/PluginLog.h) and whose
// player answers a test or the host fires (`ReviewFake`), on the calling
// thread.
//
// A listener that is destroyed while registered unregisters itself, so an
// answer after its owner has gone reaches nobody.

#include <string>

namespace plat {

class ReviewListener {
  public:
    virtual ~ReviewListener();
    virtual void onDisplayAlert() {}
    virtual void onDeclineToRate() {}
    virtual void onRate() {}
    virtual void onRemindLater() {}
};

class Review {
  public:
    static void setTitle(const std::string& text);
    static void setMessage(const std::string& text);
    static void setCancelButtonTitle(const std::string& text);
    static void setRateButtonTitle(const std::string& text);
    static void setRateLaterButtonTitle(const std::string& text);
    static void setListener(ReviewListener* listener);
    static ReviewListener* getListener();
    /// Starts the plug-in, which shows the prompt when its own rules say so.
    static void start();
};

class ReviewFake {
  public:
    struct Texts {
        std::string title, message, cancel, rate, later;
    };
    static void reset();
    static Texts texts();
    static int timesStarted();

    /// The prompt appears (onDisplayAlert), then the player answers.
    static void fireDisplayAlert();
    static void fireRate();
    static void fireDeclineToRate();
    static void fireRemindLater();
};

}  // namespace plat
