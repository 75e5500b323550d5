#include "hud/GamePlayHUDLayer.h"

#include "eng/ui/LayoutLoader.h"

GamePlayHUDLayer* GamePlayHUDLayer::create() {
    return eng::createWithInit(new GamePlayHUDLayer());
}

bool GamePlayHUDLayer::init() {
    if (!eng::Layer::init()) return false;
    eng::Node* root = eng::ui::createNode(kLayoutFile);
    if (!root) return false;
    base_ = root->getChildByName("base");
    addChild(root);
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

eng::Node* GamePlayHUDLayer::getMapButton() const {
    return base_ ? eng::findPath(base_, "top_panel/button_map") : nullptr;
}
