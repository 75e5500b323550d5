/*
 * Records what is asked of a review prompt and lets a caller play the user's answers to it. The
 * Review setters log each call and store its value in one mutex-guarded state, and start() only
 * logs and counts. The ReviewFake functions read or clear that state and pass chosen events to the
 * registered listener.
 */
#include "plat/Review.h"

#include <mutex>

#include "plat/PluginLog.h"

namespace plat {
namespace {

struct ReviewState {
    std::mutex mutex;
    ReviewListener* listener = nullptr;
    ReviewFake::Texts texts;
    int started = 0;
};

// The mutex inside is not recursive, so code that holds it must not call setText() or listener(),
// which lock it again.
ReviewState& state() {
    static ReviewState s;
    return s;
}

// The member pointer picks which text to store, so the five setters share one path; the call is
// logged before the lock is taken.
void setText(std::string ReviewFake::Texts::*field, const char* op, const std::string& text) {
    recordPluginCall("Review", op, {text});
    std::lock_guard<std::mutex> lock(state().mutex);
    state().texts.*field = text;
}

// Returns a copy of the pointer and drops the lock, so a listener's callback may itself call
// setListener() or start() without deadlock.
ReviewListener* listener() {
    std::lock_guard<std::mutex> lock(state().mutex);
    return state().listener;
}

}  // namespace

ReviewListener::~ReviewListener() {
    std::lock_guard<std::mutex> lock(state().mutex);
    // Only the registered listener clears the slot; destroying one that was replaced earlier
    // leaves its successor in place.
    if (state().listener == this) state().listener = nullptr;
}

void Review::setTitle(const std::string& text) {
    setText(&ReviewFake::Texts::title, "setTitle", text);
}
void Review::setMessage(const std::string& text) {
    setText(&ReviewFake::Texts::message, "setMessage", text);
}
void Review::setCancelButtonTitle(const std::string& text) {
    setText(&ReviewFake::Texts::cancel, "setCancelButtonTitle", text);
}
void Review::setRateButtonTitle(const std::string& text) {
    setText(&ReviewFake::Texts::rate, "setRateButtonTitle", text);
}
void Review::setRateLaterButtonTitle(const std::string& text) {
    setText(&ReviewFake::Texts::later, "setRateLaterButtonTitle", text);
}

void Review::setListener(ReviewListener* l) {
    recordPluginCall("Review", "setListener");
    std::lock_guard<std::mutex> lock(state().mutex);
    // The listener is not owned, and null unregisters the current one.
    state().listener = l;
}

ReviewListener* Review::getListener() {
    return listener();
}

void Review::start() {
    recordPluginCall("Review", "start");
    std::lock_guard<std::mutex> lock(state().mutex);
    ++state().started;
}

// Clears this state only; calls already passed to recordPluginCall are not touched.
void ReviewFake::reset() {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().listener = nullptr;
    state().texts = {};
    state().started = 0;
}

ReviewFake::Texts ReviewFake::texts() {
    std::lock_guard<std::mutex> lock(state().mutex);
    return state().texts;
}

int ReviewFake::timesStarted() {
    std::lock_guard<std::mutex> lock(state().mutex);
    return state().started;
}

void ReviewFake::fireDisplayAlert() {
    if (auto* l = listener()) l->onDisplayAlert();
}
void ReviewFake::fireRate() {
    if (auto* l = listener()) l->onRate();
}
void ReviewFake::fireDeclineToRate() {
    if (auto* l = listener()) l->onDeclineToRate();
}
void ReviewFake::fireRemindLater() {
    if (auto* l = listener()) l->onRemindLater();
}

}  // namespace plat
