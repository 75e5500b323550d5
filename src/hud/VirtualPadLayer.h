#pragma once
// The virtual joystick: the fields and the two touch steps the map tick
// drives, and the movement keys. The pad's layout and its own touch
// handling come with the HUD.

#include <vector>

#include "eng/Node.h"

class virtualPadLayer : public eng::Node {
  public:
    static virtualPadLayer* create();
    bool init() override;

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
    unsigned char touching = 0;
    unsigned char moving = 0;
};

/// 0 left (arrow or A), 1 right (arrow or D), 2 up (arrow or W), 3 down
/// (arrow or S), -1 any other key code.
int keyMoveDirection(int code);
/// Whether any held key is a movement key.
bool isKeyMove(const std::vector<int>& keys);
