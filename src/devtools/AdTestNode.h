#pragma once
// The developer's ad test page: one button per ad network and placement
// kind asks whether a rewarded video is ready and shows it at once when one
// is. It sits inside the cheat main popup, which sits in the HUD's cheat
// container; its close button removes that container. A video started here
// ends through the usual reward dispatch; no screen waits for its reward.

#include <string>

#include "eng/Node.h"
#include "eng/ui/Widget.h"

namespace eng {
class Ref;
}

class AdTestNode : public eng::Node {
  public:
    using TouchType = eng::ui::Widget::TouchEventType;
    static constexpr const char* kLayout = "res/ui_ad_test.csb";

    /// One test button: its tag, the kind asked for, the network (0
    /// AdColony, 1 Appnext, -1 none) and placement kind, and the answer
    /// shown when no video is ready.
    struct TestButton {
        const char* name;
        int tag;
        const char* adType;
        int network;
        int kind;
        const char* failText;
    };
    static const TestButton kButtons[5];

    static AdTestNode* create();
    ~AdTestNode() override;
    bool init() override;

    /// On "ended", by the button's tag (other tags do nothing).
    void pressShowAdButton(eng::Ref* widget, TouchType type);
    void pressCloseButton(eng::Ref* widget, TouchType type);

    eng::Node* getBaseNode() const { return base_; }

  private:
    AdTestNode() = default;
    void setText(const char* name, const std::string& text);

    eng::Node* base_ = nullptr;
};
