#pragma once
// What the host shows of the developer tools in builds that have them: the
// developer popup in the HUD's cheat container (and the page it shows), the
// debug switches as they are applied, and the physics overlay's counts on
// every frame it draws something new. It installs a renderer that runs the
// overlay's drawing. In other builds it does nothing.

#include <memory>
#include <string>

class DevtoolsReporter {
  public:
    DevtoolsReporter();
    ~DevtoolsReporter();
    DevtoolsReporter(const DevtoolsReporter&) = delete;
    DevtoolsReporter& operator=(const DevtoolsReporter&) = delete;

    /// After frame `frame`: prints what changed.
    void afterFrame(int frame);

  private:
    struct State;
    std::unique_ptr<State> state_;
};
