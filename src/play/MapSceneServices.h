#pragma once
// What the map node asks of the play scene. The play scene implements it;
// tests hand in a fake. The map finds it as its parent's parent.

#include <string>
#include <vector>

#include "play/MapRecords.h"

namespace eng {
class Node;
}

class GameUnitB2DBodyNode;
class virtualPadLayer;
class WaveEventServices;
struct WAVE_PLAY_INFO;

class MapSceneServices {
  public:
    virtual ~MapSceneServices() = default;

    /// The leader the player steers, or none.
    virtual GameUnitB2DBodyNode* getLeaderUnit() const = 0;
    /// The map made the leader's unit (the scene keeps a pointer to it).
    virtual void setLeaderUnit(GameUnitB2DBodyNode* /*unit*/) {}
    /// The map summoned the pet's unit, or none.
    virtual void setPetUnit(GameUnitB2DBodyNode* /*unit*/) {}
    /// The key codes held down, in the order they went down.
    virtual const std::vector<int>& getHeldKeys() const = 0;
    /// Whether the HUD layer exists.
    virtual bool hasHudLayer() const = 0;
    /// The HUD's virtual pad, or none.
    virtual virtualPadLayer* getVirtualPad() const = 0;
    /// Hands the interaction targets near the leader to the HUD's action
    /// button (`show` false hides it; `list` may be null then).
    virtual void setActionButtonShow(bool show, std::vector<ACTION_BUTTON_SHOW_UNIT_INFO>* list) = 0;
    /// An object or unit leaves the map: the action button lets go of it
    /// when it is the button's target.
    virtual void forgetActionTarget(const MAP_OBJ_NODE* /*object*/, const GameUnitB2DBodyNode* /*unit*/) {}
    /// The background colour name and image file of the area ("-1": none).
    virtual void setGamePlaySceneBgColorBgImg(const std::string& colour, const std::string& image) = 0;

    // ---- what the unit AI asks of the scene (defaults: nothing open, no HUD) ----
    /// A dialogue or a quest reward popup is open.
    virtual bool isDialogShown() const { return false; }
    /// A zoom or a colour flash of the screen is running.
    virtual bool isScreenEffectRunning() const { return false; }
    /// 1 while a map event runs wave play.
    virtual int getWaveMode() const { return 0; }
    /// Wave play was won: the scene's banner.
    virtual void showWaveClearWinPopup() {}
    /// A hit of the taming skill on the marked monster rolls the taming.
    virtual void checkPetTamingByb2dBodyId(GameUnitB2DBodyNode* /*unit*/) {}
    /// The node the camera follows instead of the leader, or none.
    virtual eng::Node* getCamMoveNode() const { return nullptr; }
    virtual void setCamMoveNode(eng::Node* /*node*/) {}
    virtual void screenEffect_Shake_b() {}
    /// The camera node slides to its unit over `seconds` and holds `hold` s.
    virtual void screenEffect_SoldierSkillRunCamAni(float /*seconds*/, float /*hold*/) {}
    // ---- what skeleton events ask of the scene (defaults: nothing) ----
    /// A shake as the text says ("amplitude,count,seconds per move").
    virtual void screenEffect_Shake(const char* /*text*/) {}
    virtual void screenEffect_Shake_m() {}
    virtual void screenEffect_Shake_s() {}
    virtual void screenEffect_Shake_t() {}
    /// A colour flash ("colour name,alpha,seconds").
    virtual void screenEffect_Color(const char* /*text*/) {}
    virtual void screenEffect_Color_white_out() {}
    /// A zoom ("seconds,scale,return flag").
    virtual void screenEffect_Scale(const char* /*text*/) {}
    /// The HUD's focus-line effect of that skeleton name.
    virtual void screenEffect_Focusline(const std::string& /*name*/) {}
    /// The wave-play record, or none.
    virtual WAVE_PLAY_INFO* getWavePlayInfo() { return nullptr; }
    /// The event engine as wave play reaches it.
    virtual WaveEventServices& getWaveEventServices();
    /// The HUD removes its wave announcement.
    virtual void removeWaveInfoPopUpNode() {}
    /// The HUD starts the cool-down display of a skill button.
    virtual void checkShowSkillButtonCoolTime(const std::string& /*skillId*/) {}
    /// The HUD refreshes one of the leader's gauges (0 hp, 1 mp).
    virtual void setHUDLeaderGaugeBar(GameUnitB2DBodyNode* /*unit*/, int /*kind*/) {}
    /// The HUD enables the skill buttons the leader can afford.
    virtual void allSkillBtnTouch() {}
    /// Seconds left of the HUD's skill-press lock.
    virtual float getSkillPressLockTime() const { return 0.0f; }
    /// Whether the HUD reports its attack button as held.
    virtual bool isAttackButtonHeld() const { return false; }

    // ---- what hits, deaths and levels ask of the scene (defaults: playing, no popup, no HUD) ----
    /// The play state: 0 loading or title, 1 playing, 2 the leader is down.
    virtual int getPlayState() const { return 1; }
    virtual void setPlayState(int /*state*/) {}
    /// How many popups hold the map.
    virtual int getSubPopupCount() const { return 0; }
    /// The leader fell: seconds until the play gives up on it.
    virtual void setDeathCountdown(float /*seconds*/) {}
    /// The boss gauge follows the boss's hit points; the boss HUD goes with the boss.
    virtual void setBossMonHpGauge() {}
    virtual void removeBossInfo() {}
    virtual void showRevivePopUp() {}
    /// The pet the band has on the map, or none.
    virtual GameUnitB2DBodyNode* getPetUnit() const { return nullptr; }
    /// The HUD: a buff icon on the leader's row (none without a HUD), the
    /// row rebuilt from the unit's entries, the attacked monster's panel,
    /// the pet icon, the leader's level.
    virtual eng::Node* addLeaderBuffDeBuff(const std::string& /*image*/) { return nullptr; }
    virtual void setHUDLeaderBuffDeBuff(GameUnitB2DBodyNode* /*unit*/) {}
    virtual void showAttackedMonsterInfo(GameUnitB2DBodyNode* /*unit*/) {}
    virtual void showHudPetUnitIcon() {}
    virtual void setHUDLeaderLevel(GameUnitB2DBodyNode* /*unit*/) {}
    /// The first level-up's tutorial message (the HUD shows itself when hidden).
    virtual void showLevelUpTutorial() {}
    /// Wave play's check after the dead-unit pass left no monster.
    virtual void checkWavePlay(float /*dt*/) {}
};
