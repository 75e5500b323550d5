#pragma once
// The 0.5 s input lock of a screen: opening the screen or acting on one of
// its buttons starts it, the screen's per-frame timer counts it down, and
// the screen's touch handlers act only while it is off.

struct ScreenInputLock {
    static constexpr float kSeconds = 0.5f;

    float time = 0.f;
    bool ready = true;

    void start() {
        time = kSeconds;
        ready = false;
    }
    /// A frame of `dt`: the lock ends on the frame that takes it to 0.
    void tick(float dt) {
        if (time <= 0.f) return;
        if (time - dt <= 0.f) {
            time = 0.f;
            ready = true;
        } else {
            time -= dt;
        }
    }
};
