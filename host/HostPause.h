#pragma once
// What the host shows of the pause menu and the screens over play: the
// menu opening and closing (with the director), its popup, the title's
// popup, the control popup and the layout editor (over either), the language switch, and the quick-slot
// popup with the leader's slots as it leaves them.

#include <string>

class PauseReporter {
  public:
    /// After frame `frame`: prints what changed.
    void afterFrame(int frame);

  private:
    const void* pause_ = nullptr;
    std::string popup_ = "none";
    const void* title_ = nullptr;
    std::string titlePopup_ = "none";
    bool controlPopup_ = false;
    bool editor_ = false;
    std::string language_;
    bool quickSlot_ = false;
    std::string slots_;
};
