#pragma once
// The developer popup of the map switches: on/off buttons for the debug
// displays and play cheats of GameCommonInfo::debugSwitch and the map's zoom.
// It lives in the HUD's cheat container; Apply writes the switches and the
// zoom, Cancel closes the container and leaves the last applied values.
//
// The zoom is held as whole tenths, never below one tenth: a zero scale
// would be singular for touches and the camera, and tenths neither drift over
// many presses nor round differently from the "%.1f" shown.

#include <array>

#include "eng/Scene.h"

namespace eng {
namespace ui {
class Button;
class TextBMFont;
}  // namespace ui
}  // namespace eng
class GamePlayHUDLayer;
class TileMapCombineNode;

class CheatMapInfoPopup : public eng::Layer {
  public:
    /// Switch indexes the popup has a button for (4 has none).
    static constexpr std::array<int, 7> kSwitchIndexes = {0, 1, 2, 3, 5, 6, 7};
    static constexpr int kSwitchCount = 10;
    /// The smallest zoom, in tenths.
    static constexpr int kMinScaleTenths = 1;

    static CheatMapInfoPopup* create();
    ~CheatMapInfoPopup() override;
    bool init() override;

    /// Copies the switches of the game-wide state and the map's zoom into
    /// the popup, then applies switches 0, 1 and 6 at once.
    void changeMapInfoValue();
    /// Flips switch `index` and its image.
    void pressOnOffButton(int index);
    void chagneOnOffBtnImg(int index);
    void scale_add_btn_run();
    void scale_del_btn_run();
    /// Zoom, switches, displays and, with switch 2, the living monsters at 1 hit point.
    void apply_btn_run();
    void cancel_btn_run();

    int switchValue(int index) const { return onOffValue_[index]; }
    /// The zoom shown, in tenths.
    int scaleTenths() const { return scaleTenths_; }

  private:
    CheatMapInfoPopup() = default;
    GamePlayHUDLayer* hud() const;
    TileMapCombineNode* mapNode() const;
    void showScale();
    void applyDisplaySwitches();

    eng::ui::TextBMFont* scaleText_ = nullptr;
    std::array<int, kSwitchCount> onOffValue_ = {};
    std::array<eng::ui::Button*, kSwitchCount> onOffButton_ = {};
    int scaleTenths_ = 12;
};
