#include "hud/GamePlayHUDLayer.h"

#include "units/GameUnitB2DBodyNode.h"

#include "eng/ui/LayoutLoader.h"
#include "hud/VirtualPadLayer.h"
#include "units/GameUnitB2DBodyNode.h"

namespace {

constexpr int kPadZ = 1;

}  // namespace

GamePlayHUDLayer* GamePlayHUDLayer::create() {
    return eng::createWithInit(new GamePlayHUDLayer());
}

bool GamePlayHUDLayer::init() {
    if (!eng::Layer::init()) return false;
    eng::Node* root = eng::ui::createNode(kLayoutFile);
    if (!root) return false;
    base_ = root->getChildByName("base");
    addChild(root);
    pad_ = virtualPadLayer::create();
    if (pad_) addChild(pad_, kPadZ);
    return true;
}

void GamePlayHUDLayer::showHudMenu() {
    setVisible(true);
    inputLock_.start();
}

void GamePlayHUDLayer::hideHudMenu() {
    setVisible(false);
    inputLock_.start();
}

void GamePlayHUDLayer::checkShowMinTime(float dt) {
    inputLock_.tick(dt);
}

void GamePlayHUDLayer::frameTickUpdate(float /*dt*/) {}

bool GamePlayHUDLayer::checkOnKeyReleased(eng::KeyCode /*code*/, eng::Event* /*event*/) {
    return false;
}

void GamePlayHUDLayer::showPauseLayer() {
    ++requests_.pauseLayer;
}

void GamePlayHUDLayer::startAreaNameAni(const std::string& mapId) {
    ++requests_.areaName;
    requests_.areaNameMapId = mapId;
}

void GamePlayHUDLayer::setPlayHUDHeroInfo(TileMapCombineNode* /*mapNode*/) {
    ++requests_.heroInfo;
}

void GamePlayHUDLayer::setHUDLeaderLevel(const GameUnitB2DBodyNode* unit) {
    if (unit && unit->unitType == UNIT_TYPE_LEADER) ++requests_.leaderLevel;
}

void GamePlayHUDLayer::setHUDLeaderGaugeBar(const GameUnitB2DBodyNode* unit, int kind) {
    if (unit && unit->unitType == UNIT_TYPE_LEADER && kind >= 0 && kind <= 2) ++requests_.leaderGauge[kind];
}

void GamePlayHUDLayer::showHudPetRedBoxAction(int on) {
    requests_.petRedBox = on ? 1 : 0;
}

void GamePlayHUDLayer::showSkillMasterUnlockPopup() {
    ++requests_.skillUnlockPopup;
}

void GamePlayHUDLayer::showHudSummonUnitIcon() {
    ++requests_.summonIcons;
}

eng::Node* GamePlayHUDLayer::getMapButton() const {
    return base_ ? eng::findPath(base_, "top_panel/button_map") : nullptr;
}

void GamePlayHUDLayer::setActionButtonShow(bool show, const std::vector<ACTION_BUTTON_SHOW_UNIT_INFO>* list) {
    if (!show) {
        ++requests_.actionButtonHide;
        actionTarget_.reset();
        return;
    }
    if (!list || list->empty()) return;
    const ACTION_BUTTON_SHOW_UNIT_INFO* nearest = &list->front();
    for (const ACTION_BUTTON_SHOW_UNIT_INFO& entry : *list)
        if (entry.distance < nearest->distance) nearest = &entry;
    ++requests_.actionButtonShow;
    actionTarget_ = *nearest;
}

void GamePlayHUDLayer::forgetActionTarget(const MAP_OBJ_NODE* object, const GameUnitB2DBodyNode* unit) {
    if (!actionTarget_) return;
    if ((object && actionTarget_->object == object) || (unit && actionTarget_->unit == unit))
        actionTarget_.reset();
}
