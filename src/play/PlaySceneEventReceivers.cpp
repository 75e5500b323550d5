/*
 * Carries out what map events ask of the play scene, its map, its units and its HUD. The event
 * engine gets its entry points from receivers(), which offers this one object behind several
 * interfaces, and its calls then arrive here and are passed on. The map and the HUD are fetched
 * from the scene in each call that needs them instead of being stored, so a change of map needs no
 * update here. Without the needed map or HUD a call does nothing, or answers with false, zero or
 * an empty optional. Units are placed in two steps: the map creates them, then applySpawn adjusts
 * the result.
 */
#include "play/PlaySceneEventReceivers.h"

#include <algorithm>

#include "eng/Sprite.h"
#include "events/DialogLayer.h"
#include "events/EventRecords.h"
#include "hud/GamePlayHUDLayer.h"
#include "play/GamePlayScene.h"
#include "play/TileMapCombineNode.h"
#include "play/TileMapNode.h"
#include "units/DropItemNode.h"
#include "units/GameAINode.h"
#include "units/GameUnitB2DBodyNode.h"

namespace {

// A unit without an AI node reads as idle, so the monster counts below include it instead of
// dereferencing null.
int aiStateOf(const GameUnitB2DBodyNode* unit) {
    return unit->aiNode ? unit->aiNode->aiState : AI_STATE_IDLE;
}

}  // namespace

// Hands out plain pointers to this object and to the scene, so both have to outlive the engine's
// use of them. The scene itself serves as the camera.
GameMsgEventReceivers PlaySceneEventReceivers::receivers() {
    GameMsgEventReceivers r;
    r.scene = this;
    r.units = this;
    r.camera = scene_;
    // The HUD is looked up at the moment of this call. Receivers built before the HUD exists keep
    // a null hud, and have to be built again once it does.
    r.hud = scene_->getHudLayer() ? this : nullptr;
    r.drops = this;
    r.dialog = this;
    return r;
}

// The member hides the free function of the same name, so the leading :: is needed to reach the
// one that takes the map as an argument.
void PlaySceneEventReceivers::makeEvtDropItems(const std::string& dropId, int level,
                                               const eng::Vec2& position) {
    if (TileMapCombineNode* map = scene_->getMapNode())
        ::makeEvtDropItems(dropId.c_str(), level, map, position);
}

// As with the drops, :: selects the free function, which gets the scene to open the dialogue over.
void PlaySceneEventReceivers::runDialog(const std::string& dialogId) {
    ::runDialog(scene_, dialogId);
}

void PlaySceneEventReceivers::showShortMessage(int kind, const std::string& text, int colour, float seconds,
                                               const std::string& icon, bool iconFromAtlas) {
    scene_->showShortMessage(kind, text, colour, seconds, icon, iconFromAtlas);
}

bool PlaySceneEventReceivers::isTitleLayerShown() const {
    return scene_->isTitleLayerShown();
}

void PlaySceneEventReceivers::showQuestInfoMessage(const QUEST_INFO& quest) {
    scene_->showQuestInfoMessage(quest);
}

EVENT_FLAGE_DATA* PlaySceneEventReceivers::isGetEventFlageArrayOneData(const std::string& name) {
    return scene_->getOneEventFlageData(name);
}

// The lookup comes first because its result is the answer: false means that no flag has this name,
// and nothing is written. True says that the flag exists, not that its value changed.
bool PlaySceneEventReceivers::setEventFlageArrayOneData(const std::string& name, int value) {
    if (!scene_->getOneEventFlageData(name)) return false;
    scene_->setEventFlageArrayOneData(name, value);
    return true;
}

// Follows the same rule as setting a flag: an unknown name gives false and creates nothing.
bool PlaySceneEventReceivers::addEventFlageArrayOneData(const std::string& name, int amount) {
    if (!scene_->getOneEventFlageData(name)) return false;
    scene_->addEventFlageArrayOneData(name, amount);
    return true;
}

void PlaySceneEventReceivers::resetPlayEventFlageArrayData() {
    scene_->resetPlayEventFlageArrayData();
}

void PlaySceneEventReceivers::setEventSequenceArrayOneData(const std::string& name, int value) {
    scene_->setEventSequenceArrayOneData(name, value);
}

void PlaySceneEventReceivers::moveArea(const std::string& mapId) {
    scene_->moveArea(mapId);
}

void PlaySceneEventReceivers::addNextEventDataNode(const std::string& id, float seconds) {
    scene_->addNextEventDataNode(id, seconds);
}

// The scene is put in wave mode before initWaveInfo runs, so that call already sees waveMode as 1.
void PlaySceneEventReceivers::startWavePlay(const ST_EVENT_ACTION& action) {
    scene_->waveMode = 1;
    scene_->initWaveInfo(action);
}

// Works in place on the scene's own wave record, the same one currentWaveIndex reads, so the index
// seen by events follows at once.
void PlaySceneEventReceivers::initWavePlayInfo() {
    ::initWavePlayInfo(&scene_->getWaveInfo());
}

int PlaySceneEventReceivers::currentWaveIndex() const {
    return scene_->getWaveInfo().currentWave;
}

bool PlaySceneEventReceivers::isMapSameObjectExist(const std::string& id, const eng::Vec2& position,
                                                   bool atPosition) {
    // The map answers with a number and any value above zero counts as existing. A missing map
    // gives false, the same answer as a map without the object.
    TileMapCombineNode* map = scene_->getMapNode();
    return map && map->isMapSameObjectExist(id, position, atPosition) > 0;
}

void PlaySceneEventReceivers::addEvtOneObject(const EventObjectPlacement& o) {
    TileMapCombineNode* map = scene_->getMapNode();
    if (!map) return;
    map->addEvtOneObject(o.id, o.eventId, o.image, o.anchor, o.position, o.scale, o.topLayer != 0, o.skeleton,
                         o.animation, o.lifetime, o.body, o.kind);
    // The light is a second, separate addition at the object's position. It does not depend on how
    // the object's own placement went.
    if (o.light) map->addLightAni(o.position);
}

// This and the following object calls return nothing, so a caller cannot tell a missing map from a
// finished change.
void PlaySceneEventReceivers::delMapObject(const std::string& id, bool effect) {
    if (TileMapCombineNode* map = scene_->getMapNode()) map->delMapObject(id, effect);
}

void PlaySceneEventReceivers::changeObjectAlpha(const std::string& id, float alpha) {
    if (TileMapCombineNode* map = scene_->getMapNode()) map->changeObjectAlpha(id, alpha);
}

void PlaySceneEventReceivers::changeObjectRotation(const std::string& id, float degrees) {
    if (TileMapCombineNode* map = scene_->getMapNode()) map->changeObjectRotation(id, degrees);
}

void PlaySceneEventReceivers::changeObjectFlipXY(const std::string& id, int flipX, int flipY) {
    if (TileMapCombineNode* map = scene_->getMapNode()) map->changeObjectFlipXY(id, flipX, flipY);
}

void PlaySceneEventReceivers::changeObjectAnimation(const std::string& id, const std::string& animation) {
    if (TileMapCombineNode* map = scene_->getMapNode()) map->changeObjectAnimation(id, animation);
}

void PlaySceneEventReceivers::deleteObjectEvent(const std::string& eventId) {
    if (TileMapCombineNode* map = scene_->getMapNode()) map->deleteObjectEvent(eventId);
}

void PlaySceneEventReceivers::setElementGateAtkAvailable(const std::string& state,
                                                         const std::string& target) {
    if (TileMapCombineNode* map = scene_->getMapNode()) map->setElementGateAtkAvailable(state, target);
}

void PlaySceneEventReceivers::setKeyGateEnable(const std::string& state, const std::string& target) {
    if (TileMapCombineNode* map = scene_->getMapNode()) map->setKeyGateEnable(state, target);
}

void PlaySceneEventReceivers::setKeyPortalEnable(const std::string& state, const std::string& target) {
    if (TileMapCombineNode* map = scene_->getMapNode()) map->setKeyPortalEnable(state, target);
}

// The map writes the point through its second argument and reports success separately. The point
// is passed on only after success, so a caller never mistakes an unfilled vector for a real
// position.
std::optional<eng::Vec2> PlaySceneEventReceivers::isGetObjectPoint(const std::string& id) {
    TileMapCombineNode* map = scene_->getMapNode();
    eng::Vec2 p;
    if (!map || !map->isGetObjectPoint(id, p)) return std::nullopt;
    return p;
}

bool PlaySceneEventReceivers::addNpcObjectQuest(const std::string& objectId, const std::string& questId,
                                                const std::string& /*icon*/) {
    // The quest symbol's sprite comes with the quest symbols.
    TileMapCombineNode* map = scene_->getMapNode();
    // Both a missing map and an unknown object id end up as a null object, so one check below
    // covers the two cases.
    MAP_OBJ_NODE* object = map ? map->getNpcObjectNode(objectId) : nullptr;
    if (!object) return false;
    // The quest id is added only once, so an event that runs again leaves a single entry. A quest
    // already present still returns true, because the result tells whether the object was found.
    if (std::find(object->objQuestIds.begin(), object->objQuestIds.end(), questId) ==
        object->objQuestIds.end())
        object->objQuestIds.push_back(questId);
    return true;
}

// Creates a sprite only to read its content size; it is not added to any node. An image that gives
// no sprite yields an empty optional, which keeps it distinct from an image of size zero.
std::optional<eng::Size> PlaySceneEventReceivers::measureImage(const std::string& file) {
    eng::Sprite* sprite = eng::Sprite::create(file);
    if (!sprite) return std::nullopt;
    const eng::Size size = sprite->getContentSize();
    return size;
}

// The output is filled only after a leader has been found. On false it keeps what the caller put
// there, so the result has to be checked first.
bool PlaySceneEventReceivers::getLeaderInfo(EventLeaderInfo& out) const {
    TileMapCombineNode* map = scene_->getMapNode();
    GameUnitB2DBodyNode* leader = map ? map->getHeroLeaderB2DBodyNode() : nullptr;
    if (!leader) return false;
    out.charId = leader->charId;
    out.level = leader->unitLevel;
    out.position = leader->getPosition();
    out.lastPosition = leader->lastPosition;
    return true;
}

bool PlaySceneEventReceivers::getLeaderPosition(eng::Vec2& out) const {
    TileMapCombineNode* map = scene_->getMapNode();
    GameUnitB2DBodyNode* leader = map ? map->getHeroLeaderB2DBodyNode() : nullptr;
    if (!leader) return false;
    out = leader->getPosition();
    return true;
}

namespace {

// What the action does to a unit it placed at once. The fall-in drop and the
// spawn light come with the unit AI and effects.
void applySpawn(GameUnitB2DBodyNode* unit, const EventUnitSpawn& s) {
    // The map may return no unit, and both callers pass its result on unchecked, so the null test
    // belongs here.
    if (!unit) return;
    // An empty event id means that the spawn names none, and the unit keeps the one it already
    // has.
    if (!s.eventId.empty()) unit->eventId = s.eventId;
    // Zero counts as a hidden start and only a negative value turns it off: 2 hides the unit and
    // sets idleStayTime to 2, while -1 leaves it visible. A unit without an AI node is not hidden,
    // since there would be nowhere to keep the hidden flag and the stay time.
    if (s.hiddenStay >= 0 && unit->aiNode) {
        unit->setVisible(false);
        unit->aiNode->hidden = true;
        unit->aiNode->idleStayTime = s.hiddenStay;
    }
    // A type of zero keeps the unit's own type and health. Any other type replaces it and sets
    // current and maximum health to 1 together, so the unit starts full.
    if (s.unitType) {
        unit->unitType = s.unitType;
        unit->unitHp = 1.0f;
        unit->maxHp = 1.0f;
    }
}

}  // namespace

// The sub map named in the spawn has to exist. Otherwise nothing is placed, and the event is not
// told.
void PlaySceneEventReceivers::addEvtOneMonster(const EventUnitSpawn& s) {
    TileMapCombineNode* map = scene_->getMapNode();
    TileMapNode* subMap = map ? map->getOneTileMapNode(s.subMap) : nullptr;
    if (!subMap) return;
    applySpawn(map->addEvtOneMonster(s.charId, s.checkId, s.level, s.hitStatus, s.position, subMap, nullptr),
               s);
}

// Runs the same two steps as for a monster, so the event id, hidden start and unit type rules of
// applySpawn hold for heroes too.
void PlaySceneEventReceivers::addEvtOneHero(const EventUnitSpawn& s) {
    TileMapCombineNode* map = scene_->getMapNode();
    TileMapNode* subMap = map ? map->getOneTileMapNode(s.subMap) : nullptr;
    if (!subMap) return;
    applySpawn(
        map->addEvtOneHero(s.charId, s.checkId, s.level, s.hitStatus, s.position, subMap, nullptr, nullptr),
        s);
}

bool PlaySceneEventReceivers::hasPartyHero(const std::string& charId) const {
    TileMapCombineNode* map = scene_->getMapNode();
    if (!map) return false;
    // Only the character id is compared. The AI state is not looked at, so a hero counts for as
    // long as it stays in the list.
    for (const GameUnitB2DBodyNode* unit : map->heroList)
        if (unit->charId == charId) return true;
    return false;
}

int PlaySceneEventReceivers::isGetMonsterRemainNumberOneData(const std::string& checkId) const {
    TileMapCombineNode* map = scene_->getMapNode();
    if (!map) return 0;
    int n = 0;
    // Each comparison adds 0 or 1. A removed monster can still be in the list, so its state is
    // tested as well: three monsters with the check id, one of them in AI_STATE_REMOVED, give 2.
    // One in AI_STATE_DEAD still counts.
    for (const GameUnitB2DBodyNode* unit : map->monsterList)
        n += unit->checkId == checkId && aiStateOf(unit) != AI_STATE_REMOVED;
    return n;
}

void PlaySceneEventReceivers::allMonsterSettingMoveToPoint(const std::string& subMap,
                                                           const std::string& point) {
    if (TileMapCombineNode* map = scene_->getMapNode()) map->allMonsterSettingMoveToPoint(subMap, point);
}

void PlaySceneEventReceivers::runDialogAllCharacterChangeIdleState() {
    if (TileMapCombineNode* map = scene_->getMapNode()) map->runDialogAllCharacterChangeIdleState();
}

// Returns a count, not just yes or no. The id may match the character id or the check id, and a
// monster that matches both is counted once.
int PlaySceneEventReceivers::isMapSameMonsterExist(const std::string& id) const {
    TileMapCombineNode* map = scene_->getMapNode();
    if (!map) return 0;
    int n = 0;
    for (const GameUnitB2DBodyNode* unit : map->monsterList)
        n += (unit->charId == id || unit->checkId == id) && aiStateOf(unit) != AI_STATE_REMOVED;
    return n;
}

bool PlaySceneEventReceivers::addNpcUnitQuest(const std::string& charId, const std::string& questId,
                                              const std::string& /*icon*/) {
    TileMapCombineNode* map = scene_->getMapNode();
    GameUnitB2DBodyNode* unit = map ? map->getNpcUnitBodyNode(charId) : nullptr;
    if (!unit) return false;
    // Keeps the list free of duplicates, as for map objects. The result again tells whether the
    // unit was found, not whether the quest was new.
    if (std::find(unit->npcQuestIds.begin(), unit->npcQuestIds.end(), questId) == unit->npcQuestIds.end())
        unit->npcQuestIds.push_back(questId);
    return true;
}

void PlaySceneEventReceivers::showMessage(int layout, const std::string& text, int colour, float seconds,
                                          const std::string& icon, bool cardPortrait) {
    scene_->showShortMessage(layout, text, colour, seconds, icon, cardPortrait);
}

void PlaySceneEventReceivers::startAreaNameAni(const std::string& nameKey) {
    if (GamePlayHUDLayer* hud = scene_->getHudLayer()) hud->startAreaNameAni(nameKey);
}

// Reports whether the HUD menu is shown, not whether the HUD exists. A missing HUD reads as not
// visible.
bool PlaySceneEventReceivers::isVisible() const {
    GamePlayHUDLayer* hud = scene_->getHudLayer();
    return hud && hud->isHudMenuShown();
}

void PlaySceneEventReceivers::setVisible(bool visible) {
    GamePlayHUDLayer* hud = scene_->getHudLayer();
    if (!hud) return;
    if (visible)
        hud->showHudMenu();
    else
        hud->hideHudMenu();
}

// The HUD's screens and notices, when the HUD exists.

void PlaySceneEventReceivers::showEventCommonMsgPopup(const std::string& layout, const std::string& titleKey,
                                                      const std::string& textKey) {
    if (GamePlayHUDLayer* hud = scene_->getHudLayer())
        hud->showEventCommonMsgPopup(layout, titleKey, textKey);
}

void PlaySceneEventReceivers::setActionButtonShow(bool show) {
    if (GamePlayHUDLayer* hud = scene_->getHudLayer()) hud->setActionButtonShow(show, nullptr);
}

void PlaySceneEventReceivers::showWayPointListPopup(const std::string& mapId) {
    if (GamePlayHUDLayer* hud = scene_->getHudLayer()) hud->showWayPointListPopup(mapId);
}

void PlaySceneEventReceivers::showWaveInfoPopUp() {
    if (GamePlayHUDLayer* hud = scene_->getHudLayer()) hud->showWaveInfoPopUp();
}

void PlaySceneEventReceivers::showPopupShopNode(int type) {
    if (GamePlayHUDLayer* hud = scene_->getHudLayer()) hud->showPopupShopNode(type);
}

void PlaySceneEventReceivers::showCutsceneCover(bool on) {
    if (GamePlayHUDLayer* hud = scene_->getHudLayer()) hud->showCutsceneCover(on);
}

void PlaySceneEventReceivers::showEvtCoverNode(int kind) {
    if (GamePlayHUDLayer* hud = scene_->getHudLayer()) hud->showEvtCoverNode(kind);
}

void PlaySceneEventReceivers::showEvtHelpPopup(const std::string& name, int value) {
    if (GamePlayHUDLayer* hud = scene_->getHudLayer()) hud->showEvtHelpPopup(name, value);
}

void PlaySceneEventReceivers::showTargetInfo(const std::vector<std::string>& names, const std::string& text) {
    if (GamePlayHUDLayer* hud = scene_->getHudLayer()) hud->showTargetInfo(names, text);
}
