#pragma once
// The play HUD as far as the play scene drives it today: its layout, the
// menu's visibility with the HUD's own input lock, and the calls the scene
// and the loading layer make into it. The gauges, buttons, menus and the
// pause layer grow inside it; until they exist the calls that would open
// them are counted in `requests`, so the scene's road can be followed.

#include <optional>
#include <string>
#include <vector>

#include "core/ScreenInputLock.h"
#include "eng/Event.h"
#include "eng/Scene.h"

#include "play/MapRecords.h"

class TileMapCombineNode;
class virtualPadLayer;

class GamePlayHUDLayer : public eng::Layer {
  public:
    static constexpr const char* kLayoutFile = "res/ui_hud.csb";

    /// What was asked of the HUD that it does not show yet.
    struct Requests {
        int pauseLayer = 0;
        int areaName = 0;
        std::string areaNameMapId;
        int heroInfo = 0;
        int actionButtonShow = 0;
        int actionButtonHide = 0;
        // The leader's panel, the pet box, the unlock notice and the summon
        // icons, as the units ask for them.
        int leaderLevel = 0;
        int leaderGauge[3] = {};  // hit points, mana, experience
        int petRedBox = -1;       // the last on (1) or off (0) asked; -1 never
        int skillUnlockPopup = 0;
        int summonIcons = 0;
    };

    static GamePlayHUDLayer* create();
    /// Loads the HUD layout; false when it cannot be loaded.
    bool init() override;

    /// Show or hide the whole HUD; both start the HUD's input lock.
    void showHudMenu();
    void hideHudMenu();
    bool isHudMenuShown() const { return isVisible(); }

    /// Counts the HUD's input lock down (the screens the HUD opens tick
    /// their own locks here once they exist).
    void checkShowMinTime(float dt);
    bool isInputReady() const { return inputLock_.ready; }
    float getInputLockTime() const { return inputLock_.time; }

    /// The HUD's work while the scene plays (none yet).
    void frameTickUpdate(float dt);
    /// The back key for the HUD's own screens: none is open yet, so never.
    bool checkOnKeyReleased(eng::KeyCode code, eng::Event* event);

    /// Counted; the pause layer arrives with the pause menu.
    void showPauseLayer();
    /// Whether the pause layer is open (never yet).
    bool hasPauseLayer() const { return false; }
    /// Counted with the area id.
    void startAreaNameAni(const std::string& mapId);
    /// Counted.
    void setPlayHUDHeroInfo(TileMapCombineNode* mapNode);
    /// Counted for the leader (kind 2) only; gauge kinds 0 to 2.
    void setHUDLeaderLevel(const GameUnitB2DBodyNode* unit);
    void setHUDLeaderGaugeBar(const GameUnitB2DBodyNode* unit, int kind);
    /// The pet box's warning frame on (1) or off (0); the last one is kept.
    void showHudPetRedBoxAction(int on);
    void showSkillMasterUnlockPopup();
    void showHudSummonUnitIcon();

    /// The action button: false hides it; true shows it for the nearest
    /// target of the list (the first of equal ones); an empty list shows
    /// nothing new. Until the button exists the target is only kept.
    void setActionButtonShow(bool show, const std::vector<ACTION_BUTTON_SHOW_UNIT_INFO>* list);
    /// The target the action button shows, if any.
    const std::optional<ACTION_BUTTON_SHOW_UNIT_INFO>& getActionButtonTarget() const { return actionTarget_; }
    /// An object or unit left the map: the button lets go of it.
    void forgetActionTarget(const MAP_OBJ_NODE* object, const GameUnitB2DBodyNode* unit);

    /// The virtual pad (z-order 1 in the HUD).
    virtualPadLayer* getVirtualPad() const { return pad_; }

    /// The loaded layout's root panel ("base"), or null.
    eng::Node* getHudBase() const { return base_; }
    /// "top_panel/button_map" of the layout, or null.
    eng::Node* getMapButton() const;

    const Requests& requests() const { return requests_; }

  protected:
    GamePlayHUDLayer() = default;

  private:
    eng::Node* base_ = nullptr;
    virtualPadLayer* pad_ = nullptr;
    std::optional<ACTION_BUTTON_SHOW_UNIT_INFO> actionTarget_;
    ScreenInputLock inputLock_;
    Requests requests_;
};
