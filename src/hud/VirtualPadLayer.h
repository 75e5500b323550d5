#pragma once
// The virtual joystick in the lower left of the HUD. The pad only records
// the touch: where it began, where the finger is now (`knobTargetPos`, in
// the pad circle's space) and whether it moved far enough to be a drag
// (`moving`). The map tick reads it every frame and moves the leader; held
// movement keys are turned into a drag of the same pad, so the map sees a
// single kind of input.

#include <vector>

#include "eng/Node.h"

class virtualPadLayer : public eng::Node {
  public:
    static constexpr const char* kLayoutFile = "res/ui_virtual_pad.csb";
    /// Points a touch must move from its begin point to count as a drag.
    static constexpr double kDragDistance = 20.0;

    static virtualPadLayer* create();
    /// Loads the pad layout when it can (a pad without it keeps only its
    /// fields, for the map tests).
    bool init() override;

    /// Circle position := its home + the saved offset ("vpd_x", "vpd_y").
    void checkVpdCustomizeControlPos();
    /// The circle's touch: began starts a touch when none is active, moved
    /// follows it and sets the drag flag at 20 points (kept until the end),
    /// ended or cancelled ends it.
    void padTouch(int touchEvent, const eng::Vec2& point);

    /// Sets the touching flag and the knob target (converted into the pad
    /// circle's space when `convert` is set and there is one), hides the
    /// base and shows the knob.
    void virtualPadTouchBegan(const eng::Vec2& point, bool convert);
    /// Clears both flags and the stored points, puts the knob back on the
    /// base, shows the base and hides the knob.
    void virtualPadTouchEnd();

    /// The movable ball, or none.
    eng::Node* knobNode = nullptr;
    /// The pad's ring, or none.
    eng::Node* baseNode = nullptr;
    /// The node whose space a converted touch is taken in ("virtual_pad_circle").
    eng::Node* padCircleNode = nullptr;
    eng::Vec2 knobTargetPos;
    /// Where the touch began, in the circle's space.
    eng::Vec2 beginPos;
    /// The laid-out position of the circle after the tall-screen shift.
    eng::Vec2 circleHome;
    /// "base" of the pad layout, or none.
    eng::Node* base = nullptr;
    unsigned char touching = 0;
    unsigned char moving = 0;
};

/// 0 left (arrow or A), 1 right (arrow or D), 2 up (arrow or W), 3 down
/// (arrow or S), -1 any other key code.
int keyMoveDirection(int code);
/// Whether any held key is a movement key.
bool isKeyMove(const std::vector<int>& keys);
