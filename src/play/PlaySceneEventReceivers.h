/*
 * Declares the one object through which map events act on the play scene. It implements five
 * service interfaces at once, so the engine can hold a separate pointer for each concern while all
 * of them lead to the same scene. The scene pointer is its only state: answers are read from the
 * scene at the time of the call, and nothing is cached between calls.
 */
#pragma once
// The play scene, its map's objects and units and its HUD as the map events
// reach them. What the unit creators, the quest symbols and the HUD screens
// do not offer yet does nothing here; the dialogue layer opens over the
// scene; the camera and popups are handed to the engine as absent.

#include "events/EventDialogServices.h"
#include "events/EventDropServices.h"
#include "events/EventHudServices.h"
#include "events/EventSceneServices.h"
#include "events/EventServices.h"
#include "events/EventUnitServices.h"

// A forward declaration is enough here, since the header only stores and passes a pointer. The
// full type is needed where the methods are defined.
class GamePlayScene;

// Holds no game data of its own, so two objects made for the same scene behave alike. The calls
// are meant to arrive through the base interfaces.
class PlaySceneEventReceivers : public EventSceneServices,
                                public EventUnitServices,
                                public EventHudServices,
                                public EventDropServices,
                                public EventDialogServices {
  public:
    // The scene has to be non-null, because the methods dereference it without a check. The
    // constructor only stores the pointer, so it can run before the scene has a map or a HUD.
    explicit PlaySceneEventReceivers(GamePlayScene* scene) : scene_(scene) {}

    /// The receivers to hand to the event engine.
    GameMsgEventReceivers receivers();

    // ---- GamePlaySceneServices ----
    void showShortMessage(int kind, const std::string& text, int colour, float seconds,
                          const std::string& icon, bool iconFromAtlas) override;
    bool isTitleLayerShown() const override;
    void showQuestInfoMessage(const QUEST_INFO& quest) override;

    // ---- scene and objects ----
    EVENT_FLAGE_DATA* isGetEventFlageArrayOneData(const std::string& name) override;
    // Returns false for a flag name the scene does not know, and the flags stay as they are.
    bool setEventFlageArrayOneData(const std::string& name, int value) override;
    // Adds to the present value where the setter replaces it. An unknown name is reported in the
    // same way.
    bool addEventFlageArrayOneData(const std::string& name, int amount) override;
    void resetPlayEventFlageArrayData() override;
    void setEventSequenceArrayOneData(const std::string& name, int value) override;
    void moveArea(const std::string& mapId) override;
    void addNextEventDataNode(const std::string& id, float seconds) override;
    void startWavePlay(const ST_EVENT_ACTION& action) override;
    void initWavePlayInfo() override;
    // The value comes straight from the scene's wave record and is not checked against a running
    // wave.
    int currentWaveIndex() const override;
    bool isMapSameObjectExist(const std::string& id, const eng::Vec2& position, bool atPosition) override;
    void addEvtOneObject(const EventObjectPlacement& object) override;
    void delMapObject(const std::string& id, bool effect) override;
    void changeObjectAlpha(const std::string& id, float alpha) override;
    void changeObjectRotation(const std::string& id, float degrees) override;
    void changeObjectFlipXY(const std::string& id, int flipX, int flipY) override;
    void changeObjectAnimation(const std::string& id, const std::string& animation) override;
    void deleteObjectEvent(const std::string& eventId) override;
    void setElementGateAtkAvailable(const std::string& state, const std::string& target) override;
    void setKeyGateEnable(const std::string& state, const std::string& target) override;
    void setKeyPortalEnable(const std::string& state, const std::string& target) override;
    // Empty when there is no map or the map cannot give a point for the id.
    std::optional<eng::Vec2> isGetObjectPoint(const std::string& id) override;
    // Returns true if the object was found, even when it already had the quest. The icon argument
    // is not used.
    bool addNpcObjectQuest(const std::string& objectId, const std::string& questId,
                           const std::string& icon) override;
    // Empty when no sprite can be made from the file. Works without a map.
    std::optional<eng::Size> measureImage(const std::string& file) override;

    // ---- drops ----
    /// The drops of a map object at a point of the map.
    void makeEvtDropItems(const std::string& dropId, int level, const eng::Vec2& position) override;

    // ---- units ----
    bool getLeaderInfo(EventLeaderInfo& out) const override;
    // Leaves the argument untouched when it returns false, as getLeaderInfo does.
    bool getLeaderPosition(eng::Vec2& out) const override;
    bool hasPartyHero(const std::string& charId) const override;
    // Matches by check id only, and leaves out monsters whose AI has reached the removed state.
    int isGetMonsterRemainNumberOneData(const std::string& checkId) const override;
    // Accepts a character id or a check id, and returns how many monsters match.
    int isMapSameMonsterExist(const std::string& id) const override;
    void addEvtOneMonster(const EventUnitSpawn& spawn) override;
    void addEvtOneHero(const EventUnitSpawn& spawn) override;
    void delMapMonster(const std::string&, bool) override {}
    void getChangeHitStatusMonster(const std::string&, int) override {}
    void eventChangeMonsterAni(const std::string&, const std::string&) override {}
    void eventChangeMonsterDirection(const std::string&, const std::string&) override {}
    void runRecoverHpMp(int) override {}
    void allMonsterSettingMoveToPoint(const std::string& subMap, const std::string& point) override;
    void runDialogAllCharacterChangeIdleState() override;
    void changeHeroAnimation(const std::string&) override {}
    void resetHeroAnimation() override {}
    bool addNpcUnitQuest(const std::string& charId, const std::string& questId,
                         const std::string& icon) override;

    // ---- HUD ----
    void showMessage(int layout, const std::string& text, int colour, float seconds, const std::string& icon,
                     bool cardPortrait) override;
    void startAreaNameAni(const std::string& nameKey) override;
    void showEventCommonMsgPopup(const std::string& layout, const std::string& titleKey,
                                 const std::string& textKey) override;
    bool isVisible() const override;
    // Shows or hides the HUD menu, and the HUD node itself stays. With no HUD the request is
    // dropped and not remembered for later.
    void setVisible(bool visible) override;
    void setActionButtonShow(bool show) override;
    void showWayPointListPopup(const std::string& mapId) override;
    void showWaveInfoPopUp() override;
    void showPopupShopNode(int type) override;
    void showCutsceneCover(bool on) override;
    void showEvtCoverNode(int kind) override;
    void showEvtHelpPopup(const std::string& name, int value) override;
    void showTargetInfo(const std::vector<std::string>& names, const std::string& text) override;

    // ---- dialogue ----
    void runDialog(const std::string& dialogId) override;

  private:
    // Not owned: no destructor releases it, so the scene has to live longer than this object.
    GamePlayScene* scene_;
};
