#include "play/PlaySceneEventReceivers.h"

#include "eng/Sprite.h"
#include "events/EventRecords.h"
#include "hud/GamePlayHUDLayer.h"
#include "play/GamePlayScene.h"
#include "play/TileMapCombineNode.h"
#include "units/GameAINode.h"
#include "units/GameUnitB2DBodyNode.h"

namespace {

int aiStateOf(const GameUnitB2DBodyNode* unit) {
    return unit->aiNode ? unit->aiNode->aiState : AI_STATE_IDLE;
}

}  // namespace

GameMsgEventReceivers PlaySceneEventReceivers::receivers() {
    GameMsgEventReceivers r;
    r.scene = this;
    r.units = this;
    r.hud = scene_->getHudLayer() ? this : nullptr;
    return r;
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

bool PlaySceneEventReceivers::setEventFlageArrayOneData(const std::string& name, int value) {
    if (!scene_->getOneEventFlageData(name)) return false;
    scene_->setEventFlageArrayOneData(name, value);
    return true;
}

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

void PlaySceneEventReceivers::startWavePlay(const ST_EVENT_ACTION& action) {
    scene_->waveMode = 1;
    std::vector<WAVE_ONE_INFO> waves;
    for (const ST_WAVE_INFO& w : action.waves) waves.push_back({w.name, w.entries});
    scene_->initWaveInfo(waves);
}

void PlaySceneEventReceivers::initWavePlayInfo() {
    ::initWavePlayInfo(&scene_->getWaveInfo());
}

int PlaySceneEventReceivers::currentWaveIndex() const {
    return scene_->getWaveInfo().currentWave;
}

bool PlaySceneEventReceivers::isMapSameObjectExist(const std::string& id, const eng::Vec2& position,
                                                   bool atPosition) {
    TileMapCombineNode* map = scene_->getMapNode();
    if (!map) return false;
    for (const MAP_OBJ_NODE& o : map->objectList) {
        if (o.objId != id) continue;
        if (!atPosition) return true;
        const eng::Node* node = o.objNode ? o.objNode : o.objSprite;
        if (node && node->getPosition() == position) return true;
    }
    return false;
}

std::optional<eng::Vec2> PlaySceneEventReceivers::isGetObjectPoint(const std::string& id) {
    TileMapCombineNode* map = scene_->getMapNode();
    if (!map) return std::nullopt;
    for (const MAP_OBJ_NODE& o : map->objectList) {
        const eng::Node* node = o.objNode ? o.objNode : o.objSprite;
        if (o.objId == id && node) return node->getPosition();
    }
    return std::nullopt;
}

std::optional<eng::Size> PlaySceneEventReceivers::measureImage(const std::string& file) {
    eng::Sprite* sprite = eng::Sprite::create(file);
    if (!sprite) return std::nullopt;
    const eng::Size size = sprite->getContentSize();
    return size;
}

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

bool PlaySceneEventReceivers::hasPartyHero(const std::string& charId) const {
    TileMapCombineNode* map = scene_->getMapNode();
    if (!map) return false;
    for (const GameUnitB2DBodyNode* unit : map->heroList)
        if (unit->charId == charId) return true;
    return false;
}

int PlaySceneEventReceivers::isGetMonsterRemainNumberOneData(const std::string& checkId) const {
    TileMapCombineNode* map = scene_->getMapNode();
    if (!map) return 0;
    int n = 0;
    for (const GameUnitB2DBodyNode* unit : map->monsterList)
        n += unit->checkId == checkId && aiStateOf(unit) != AI_STATE_REMOVED;
    return n;
}

int PlaySceneEventReceivers::isMapSameMonsterExist(const std::string& id) const {
    TileMapCombineNode* map = scene_->getMapNode();
    if (!map) return 0;
    int n = 0;
    for (const GameUnitB2DBodyNode* unit : map->monsterList)
        n += (unit->charId == id || unit->checkId == id) && aiStateOf(unit) != AI_STATE_REMOVED;
    return n;
}

void PlaySceneEventReceivers::showMessage(int layout, const std::string& text, int colour, float seconds,
                                          const std::string& icon, bool cardPortrait) {
    // Card portraits show once the short message knows them; the icon comes
    // from the item icons until then.
    (void)cardPortrait;
    scene_->showShortMessage(layout, text, colour, seconds, icon, false);
}

void PlaySceneEventReceivers::startAreaNameAni(const std::string& nameKey) {
    if (GamePlayHUDLayer* hud = scene_->getHudLayer()) hud->startAreaNameAni(nameKey);
}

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
