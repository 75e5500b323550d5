#pragma once
// The play HUD: one layer over the map that shows the leader's gauges,
// party, pet and pick-ups, holds the seven skill and item slots, the
// interaction button and the virtual pad, and opens every screen of play.
// The play scene creates it in its second load step, keeps it for its whole
// life, ticks it and offers it the back key.
//
// The layer's work is split over several sources: the frame, screens and
// back key here (GamePlayHUDLayer.cpp), the slots (HudSlots.cpp), the
// leader, party and target panels (HudPanels.cpp) and the interaction
// button (HudInteraction.cpp).

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/ScreenInputLock.h"
#include "eng/Event.h"
#include "eng/Scene.h"
#include "eng/ui/Widget.h"
#include "events/EventHudServices.h"
#include "events/QuestFunctions.h"
#include "heromenu/HeroMenuHost.h"
#include "hud/HudSlotInfo.h"
#include "play/MapRecords.h"

namespace eng {
class Touch;
namespace ui {
class Button;
class LoadingBar;
class Text;
class Widget;
}  // namespace ui
}  // namespace eng
class GamePlayScene;
class GameMsgEvent;
class GameUnitB2DBodyNode;
class HudActBtnOpenAniLayer;
class HudHeroBaseLayer;
class HudPauseLayer;
class GamePopupShopNode;
class HudScreenStandIn;
class HudShopNode;
class TileMapCombineNode;
class virtualPadLayer;
struct ST_ITEM;

class GamePlayHUDLayer : public eng::Layer, public EventHudServices, public HeroMenuHost {
  public:
    static constexpr const char* kLayoutFile = "res/ui_hud.csb";
    static constexpr int kSkillSlots = 4;
    static constexpr int kItemSlots = 3;
    /// Seconds every skill button refuses after an accepted press.
    static constexpr float kSkillLockSeconds = 0.35f;
    /// Interaction button tags besides the event trigger codes.
    static constexpr int kTagQuest = 111111;
    static constexpr int kTagUnitQuestList = 222222;
    static constexpr int kTagObjectQuestList = 333333;

    /// What the HUD did last, for the host's output and the tests.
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
    ~GamePlayHUDLayer() override;
    /// Builds the layer from its layout; false when the layout cannot be loaded.
    bool init() override;

    // ---- frame ----
    void showHudMenu();
    void hideHudMenu();
    bool isHudMenuShown() const { return isVisible(); }
    /// Starts the HUD's 0.5 s input lock.
    void setShowMinTime();
    /// Every frame whatever is open: the open screens' locks, then the HUD's.
    void checkShowMinTime(float dt);
    bool isInputReady() const { return inputLock_.ready; }
    float getInputLockTime() const { return inputLock_.time; }
    /// The per-frame work while the scene plays with no sub-popup open.
    void frameTickUpdate(float dt);
    /// The back key for the HUD's own screens (see the source for the order).
    bool checkOnKeyReleased(eng::KeyCode code, eng::Event* event);
    /// The movable controls at their homes plus the saved offsets.
    void checkCustomizeControlPos();
    /// The controls' homes (laid out, after the tall-screen shift): the
    /// interaction button, the quick-slot button and slot `index` (0..6).
    eng::Vec2 getActButtonHome() const { return actButtonHome_; }
    eng::Vec2 getQuickSlotHome() const { return quickSlotHome_; }
    eng::Vec2 getSlotHome(int index) const { return slotHomes_[index]; }

    // ---- area banner ----
    void startAreaNameAni(const std::string& mapId) override;
    void hideAreaNamePanel();

    // ---- screens ----
    void showPauseLayer();
    void removePauseLayer();
    bool hasPauseLayer() const { return pauseLayer_ != nullptr; }
    /// The hero menu at a tab (0 inventory, 4 pets).
    void showHudHeroBaseLayer(int tab = 0);
    void removeHeroBaseLayer() override;
    void showHudShopNode(int mode, int tab) override;
    void removeHudShopNode();
    void checkShowShopNewItemAlert();
    /// Opens the map shop of `type` (0..8) in place of an open one. Types
    /// with a builder get the popup shop itself; the others a plain stand-in
    /// until their screens exist (`GamePopupShopNode::hasTypeBuilder`).
    void showPopupShopNode(int type) override;
    void removePopupShopNode();
    /// The developer popups in a fresh container at z 3: 0 the cheat main
    /// popup, 1 the map switches, 2 the item adder. Default builds make the
    /// container only.
    void showCheatNode(int kind);
    void removeCheatNode();
    /// "cheat_btn": touch ended with the HUD ready opens the main popup.
    /// Bound in developer builds only.
    void pressCheatButton(eng::Ref* widget, eng::ui::Widget::TouchEventType type);
    void removePopupNode();
    void removeAskPopUpNode();
    void showWaveInfoPopUp() override;
    void removeWaveInfoPopUpNode();
    void showSkillMasterUnlockPopup();
    void removeSkillUnlockPopupNode();
    void showHelpHud(int mode);
    void showEvtHelpPopup(const std::string& layout, int mode) override;
    void showEventCommonMsgPopup(const std::string& layout, const std::string& titleKey,
                                 const std::string& textKey) override;
    void addCutsceneCoverNode();
    void showCutsceneCover(bool show) override;
    void showEvtCoverNode(int mode) override;
    void removeEvtCoverNode();

    HudPauseLayer* getPauseLayer() const { return pauseLayer_; }
    HudHeroBaseLayer* getHeroMenu() const { return heroMenu_; }
    HudShopNode* getHudShop() const { return hudShop_; }
    /// The open map shop, the popup shop or a stand-in, or null.
    eng::Node* getPopupShop() const;
    /// The open popup shop, or null (also while a stand-in is open).
    GamePopupShopNode* getPopupShopNode() const { return popupShop_; }
    eng::Node* getPopupNode() const { return popupNode_; }
    eng::Node* getAskPopup() const { return askPopup_; }
    eng::Node* getWavePopup() const { return wavePopup_; }
    eng::Node* getSkillUnlockPopup() const { return skillUnlockPopup_; }
    eng::Node* getCheatNode() const { return cheatNode_; }
    eng::Node* getCutsceneCover() const { return cutsceneCover_; }
    eng::Node* getEvtCover() const { return evtCover_; }
    /// The key-lock popup, made hidden with the HUD.
    HudActBtnOpenAniLayer* getHoldLayer() const { return holdLayer_; }

    // ---- what the hero menu reaches through the HUD ----
    GameUnitB2DBodyNode* getLeaderUnit() const override;
    GameUnitB2DBodyNode* getPetUnit() const override;
    TileMapCombineNode* getMapNode() const override;
    GamePlaySceneServices* getSceneServices() const override;
    void refreshLeaderSkillButtons() override;
    void runPetUnitSummon(ST_PET_UNIT_INFO* pet) override;
    void removeSummonPetUnit() override;

    // ---- slots (HudSlots.cpp) ----
    void init_skill_slot();
    void init_potion_slot();
    void changeHeroLeaderSkillPotionSlotPos();
    void setHUDLeaderSkillButton(GameUnitB2DBodyNode* unit);
    void setHUDLeaderPotionButton(GameUnitB2DBodyNode* unit) override;
    void allSkillBtnNotTouch();
    void allSkillBtnTouch() override;
    /// The press of skill slot `slot`: true when the skill was queued.
    bool checkHeroLeaderSkillButtonRun(int slot);
    void checkHeroLeaderSkillBtnStatus(float dt);
    void setHUDSkillButtonCoolTime(int slot, float left, float full);
    void setHUDPotionButtonCoolTime(int slot, float seconds);
    void checkSkillBtnChangeCoolTime(float dt);
    void checkPotionBtnChangeCoolTime(float dt);
    void checkShowSkillButtonCoolTime(const std::string& skillId);
    void checkPotionScrollSlotNum(const std::string& itemId);
    /// The press of item slot `slot` (touch ended); true when an item was used.
    bool pressItemSlot(int slot);
    bool usePotionItem(int slot, ST_ITEM* item);
    bool useScrollItem(int slot, ST_ITEM* item);
    /// Skill button touch (slot 0 is the basic attack and is held).
    void skillButtonTouch(int slot, int touchEvent);

    HUD_POTION_BOX_INFO& slot(int index) { return slots_[index]; }
    float getSkillLock() const { return skillLock_; }
    int getHeldSkillSlot() const { return heldSkillSlot_; }

    // ---- panels (HudPanels.cpp) ----
    void setHUDLeaderInfo(GameUnitB2DBodyNode* unit);
    void setHUDLeaderUnitIcon(GameUnitB2DBodyNode* unit);
    void setHUDLeaderLevel(GameUnitB2DBodyNode* unit);
    void setHUDLeaderGaugeBar(GameUnitB2DBodyNode* unit, int which);
    void setHUDLeaderBuffDeBuff(GameUnitB2DBodyNode* unit);
    eng::Node* addLeaderBuffDeBuff(const std::string& image);
    void showAttackedMonsterInfo(GameUnitB2DBodyNode* unit);
    void checkAttackedMonsterInfo(float dt);
    void showFocuslineEffectNode(const std::string& name);
    void removeFocuslineEffectNode();
    void checkScreenEffAniNode();
    void showHudSummonUnitIcon();
    void showSummonUnitSlotNumInfo();
    void showHudPetUnitIcon() override;
    void showHudPetRedBoxAction(int on);
    void setPlayHUDHeroInfo(TileMapCombineNode* mapNode);
    void showGetDropGoldSymbol(int amount);
    void hideGetDropGoldSymbol();
    void showMapDropItemGetMessage(const std::string& name, int grade, int group, int gold);
    void hideMessagePanel();
    void showTargetInfo(const std::vector<std::string>& names, const std::string& titleKey) override;

    eng::ui::LoadingBar* getGauge(int which) const { return gauges_[which]; }
    eng::Node* getLowHpBox() const { return lowHpBox_; }
    eng::Node* getMonsterPanel() const { return monsterPanel_; }
    eng::ui::Text* getMessageLine(int i) const { return messageLines_[i]; }
    eng::Vec2 getMessageLineHome(int i) const { return messageLineHomes_[i]; }
    eng::Node* getSummonIcons() const { return summonIcons_; }

    // ---- interaction button (HudInteraction.cpp) ----
    void setActionButtonShow(bool show, const std::vector<ACTION_BUTTON_SHOW_UNIT_INFO>* list);
    int checkActButtonType(const ACTION_BUTTON_SHOW_UNIT_INFO& target) const;
    void setActionButtonQuestInfo(const ACTION_BUTTON_SHOW_UNIT_INFO& target);
    void setActionButtonEventInfo(const std::string& eventId);
    void actionButtonAnimation(eng::Node* button);
    /// Whether the event passes its conditions now and has an action that
    /// does something (a call of another event counts when that one does).
    bool checkEventRunPossible(const std::string& eventId);
    /// The interaction button's touch.
    void interactionButtonTouch(int touchEvent);
    /// The target the action button shows, if any.
    const std::optional<ACTION_BUTTON_SHOW_UNIT_INFO>& getActionButtonTarget() const { return actionTarget_; }
    /// An object or unit left the map: the button lets go of it.
    void forgetActionTarget(const MAP_OBJ_NODE* object, const GameUnitB2DBodyNode* unit);
    eng::ui::Button* getInteractionButton() const { return actButton_; }
    eng::ui::Text* getInteractionLabel() const { return actLabel_; }
    eng::ui::LoadingBar* getInteractionBar() const { return actBar_; }

    // ---- EventHudServices ----
    void showMessage(int layout, const std::string& text, int colour, float seconds, const std::string& icon,
                     bool cardPortrait) override;
    bool isVisible() const override { return eng::Layer::isVisible(); }
    void setVisible(bool visible) override { eng::Layer::setVisible(visible); }
    void setActionButtonShow(bool show) override { setActionButtonShow(show, nullptr); }
    void showWayPointListPopup(const std::string& mapId) override;

    // ---- quest and waypoint popups (HudQuestPopups.cpp) ----
    void showQuestAcceptPopup(QUEST_INFO* quest);
    void pressQuestAcceptPopupYesButton(const std::string& questId);
    /// The quests of a unit (kind 1) or a map object (kind 2) that can be
    /// taken or handed in.
    /// `owner` is the unit (kind 1) or the MAP_OBJ_NODE (kind 2), as the
    /// interaction button keeps it in its user data.
    void showQuestListpopup(int kind, void* owner);
    void pressQuestListCloseButton();
    /// A tap on quest row `row` of the list (touch began or ended).
    void pressPopupRunQuestListSelectButton(eng::Node* row, int touchEvent);
    void pressWayPointSelectButton(eng::Node* row, int touchEvent);
    void showWaypointMoveAskPopup(const std::string& mapId);
    void pressWaypointMoveAskPopupYesButton(const std::string& mapId);
    void pressCommonMsgPopUpNoButton();
    /// The level the accept popup shows for a quest: raised by 100 in
    /// nightmare and 200 in hell, except for the kept quests.
    static int questShownLevel(const std::string& questId, int level, int difficulty);
    eng::Node* getListView() const { return listView_; }
    const std::vector<QUEST_LIST_POPUP_INFO>& getQuestRows() const { return questRows_; }

    /// The virtual pad (z-order 1 in the HUD).
    virtualPadLayer* getVirtualPad() const { return pad_; }
    /// The loaded layout's root panel ("base"), or null.
    eng::Node* getHudBase() const { return base_; }
    eng::Node* getTopPanel() const { return topPanel_; }
    eng::Node* getControlPanel() const { return controlPanel_; }
    /// "top_panel/button_map" of the layout, or null.
    eng::Node* getMapButton() const;

    const Requests& requests() const { return requests_; }

  protected:
    GamePlayHUDLayer() = default;

  private:
    GamePlayScene* playScene() const;
    void raiseSubPopup(bool& raised);
    void lowerSubPopup(bool& raised);
    eng::Node* newPopupNode(const char* layout);
    /// The popup's "base" pops in from 0.3 to 1.0 in 0.3 s; the count goes
    /// up and the input lock starts.
    void popInPopup(eng::Node* base);
    void bindTouchEnded(eng::Node* node, void (GamePlayHUDLayer::*handler)());
    /// The summon portraits without counting the request.
    void drawSummonIcons();
    void initSlot(int index, eng::Node* panel, eng::Node* directPanel, int boxIndex);
    void fillLabelForQuest(int status);
    void hideActionButton();
    bool eventRunnable(GameMsgEvent* engine, size_t index, std::vector<uint8_t>& marks);

    eng::Node* base_ = nullptr;
    eng::Node* topPanel_ = nullptr;
    eng::Node* controlPanel_ = nullptr;
    eng::Node* partyPanel_ = nullptr;
    eng::Node* areaNamePanel_ = nullptr;
    virtualPadLayer* pad_ = nullptr;
    ScreenInputLock inputLock_;

    // screens; each `...Raised_` records that its opener raised the count
    HudPauseLayer* pauseLayer_ = nullptr;
    HudHeroBaseLayer* heroMenu_ = nullptr;
    HudShopNode* hudShop_ = nullptr;
    GamePopupShopNode* popupShop_ = nullptr;
    HudScreenStandIn* popupShopStandIn_ = nullptr;
    eng::Node* cheatNode_ = nullptr;
    eng::Node* popupNode_ = nullptr;
    eng::Node* askPopup_ = nullptr;
    eng::Node* wavePopup_ = nullptr;
    eng::Node* skillUnlockPopup_ = nullptr;
    eng::Node* cutsceneCover_ = nullptr;
    eng::Node* evtCover_ = nullptr;
    bool pauseRaised_ = false, heroRaised_ = false, hudShopRaised_ = false, popupShopRaised_ = false;
    bool cheatRaised_ = false, popupRaised_ = false, waveRaised_ = false;
    HudActBtnOpenAniLayer* holdLayer_ = nullptr;
    eng::Node* listView_ = nullptr;
    std::vector<QUEST_LIST_POPUP_INFO> questRows_;

    // slots
    std::array<HUD_POTION_BOX_INFO, kSkillSlots + kItemSlots> slots_{};
    std::array<eng::Vec2, kSkillSlots + kItemSlots> slotHomes_{};
    float skillLock_ = 0.f;
    int heldSkillSlot_ = -1;

    // panels
    std::array<eng::ui::LoadingBar*, 3> gauges_{};
    eng::Node* lowHpBox_ = nullptr;
    eng::Node* buffPanel_ = nullptr;
    eng::Node* monsterPanel_ = nullptr;
    float monsterPanelTime_ = 0.f;
    eng::Node* focusLine_ = nullptr;
    eng::Node* summonIcons_ = nullptr;
    eng::Node* messagePanel_ = nullptr;
    std::array<eng::ui::Text*, 3> messageLines_{};
    std::array<eng::Vec2, 3> messageLineHomes_{};
    int nextMessageLine_ = 0;

    // interaction button
    eng::ui::Button* actButton_ = nullptr;
    eng::ui::Text* actLabel_ = nullptr;
    eng::Node* actBarBg_ = nullptr;
    eng::ui::LoadingBar* actBar_ = nullptr;
    void* actUserData_ = nullptr;
    eng::Vec2 actButtonHome_;
    eng::Node* quickSlotButton_ = nullptr;
    eng::Vec2 quickSlotHome_;
    std::optional<ACTION_BUTTON_SHOW_UNIT_INFO> actionTarget_;
    std::vector<uint8_t> runMarks_;  // the runnable test's marks, kept for their room

    Requests requests_;
};
