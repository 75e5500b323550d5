/*
 * Lets a developer set the map's scale and a group of debug switches from a popup. Presses change
 * only the popup's own copies, the scale in tenths and one value per switch; apply writes them to
 * the map and the shared GameCommonInfo, while cancel closes the cheat container without writing.
 * changeMapInfoValue loads those copies from the live state, so it has to run before the first
 * apply, or the defaults set in init are written instead.
 */
#include "devtools/CheatMapInfoPopup.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/GameCommonInfo.h"
#include "devtools/CheatPopupSupport.h"
#include "eng/Director.h"
#include "eng/ui/Button.h"
#include "eng/ui/LayoutLoader.h"
#include "eng/ui/Text.h"
#include "hud/GamePlayHUDLayer.h"
#include "play/TileMapCombineNode.h"
#include "play/TileMapNode.h"
#include "units/GameAINode.h"
#include "units/GameUnitB2DBodyNode.h"

CheatMapInfoPopup* CheatMapInfoPopup::create() {
    return eng::createWithInit(new CheatMapInfoPopup());
}

CheatMapInfoPopup::~CheatMapInfoPopup() = default;

bool CheatMapInfoPopup::init() {
    onOffValue_.fill(0);
    // A slot stays null when the layout has no button for that switch; its image is then skipped,
    // but its value is still loaded and applied.
    onOffButton_.fill(nullptr);
    // Shows as "1.2" until changeMapInfoValue reads the map's scale.
    scaleTenths_ = 12;
    if (!Layer::init()) return false;

    addCheatDimBackground(this);
    eng::Node* layout = eng::ui::createNode("res/popup_cheat_map_info.csb");
    if (!layout) return false;
    addChild(layout);
    eng::Node* box = eng::findPath(layout, "base/bg_map_info");
    if (!box) return false;

    bindTouchEnded(eng::findPath<eng::ui::Button>(box, "scale_add_btn"), [this] { scale_add_btn_run(); });
    bindTouchEnded(eng::findPath<eng::ui::Button>(box, "scale_del_btn"), [this] { scale_del_btn_run(); });
    scaleText_ = eng::findPath<eng::ui::TextBMFont>(box, "scale_num");
    for (int index : kSwitchIndexes) {
        char name[16];
        std::snprintf(name, sizeof(name), "btn_%d", index);
        eng::ui::Button* button = eng::findPath<eng::ui::Button>(box, name);
        if (!button) continue;
        button->setTag(index);
        onOffButton_[index] = button;
        bindTouchEnded(button, [this, index] { pressOnOffButton(index); });
    }
    bindTouchEnded(eng::findPath<eng::ui::Button>(box, "apply_btn"), [this] { apply_btn_run(); });
    bindTouchEnded(eng::findPath<eng::ui::Button>(box, "cancel_btn"), [this] { cancel_btn_run(); });
    showScale();
    return true;
}

GamePlayHUDLayer* CheatMapInfoPopup::hud() const {
    return cheatHudOf(this);
}

TileMapCombineNode* CheatMapInfoPopup::mapNode() const {
    GamePlayHUDLayer* layer = hud();
    return layer ? layer->getMapNode() : nullptr;
}

void CheatMapInfoPopup::showScale() {
    if (!scaleText_) return;
    char text[32];
    std::snprintf(text, sizeof(text), "%.1f", scaleTenths_ / 10.0);
    scaleText_->setString(text);
}

// Drops presses not yet applied. Without a map the scale keeps its last value, while the switches
// still load.
void CheatMapInfoPopup::changeMapInfoValue() {
    const GameCommonInfo* common = GameCommonInfo::getInstance();
    for (int index : kSwitchIndexes) {
        onOffValue_[index] = common->debugSwitch[index];
        chagneOnOffBtnImg(index);
    }
    if (TileMapCombineNode* map = mapNode()) {
        // Rounds to the nearest tenth: 1.26 becomes 13 and shows "1.3", and an apply then sets the
        // map to 1.3. The upper cap is taken while the value is still a long, so the cast to int
        // cannot overflow.
        const long tenths = std::lround(static_cast<double>(map->getScale()) * 10.0);
        scaleTenths_ =
            tenths < kMinScaleTenths ? kMinScaleTenths : static_cast<int>(std::min(tenths, 100000L));
    }
    showScale();
    applyDisplaySwitches();
}

void CheatMapInfoPopup::pressOnOffButton(int index) {
    if (index < 0 || index >= kSwitchCount) return;
    // Anything but 1 counts as off, so the first press on such a value gives 1.
    onOffValue_[index] = onOffValue_[index] == 1 ? 0 : 1;
    chagneOnOffBtnImg(index);
}

void CheatMapInfoPopup::chagneOnOffBtnImg(int index) {
    if (index < 0 || index >= kSwitchCount || !onOffButton_[index]) return;
    onOffButton_[index]->loadTextureNormal(onOffValue_[index] == 1 ? "res/button/on.png"
                                                                   : "res/button/off.png");
}

void CheatMapInfoPopup::scale_add_btn_run() {
    ++scaleTenths_;
    showScale();
}

void CheatMapInfoPopup::scale_del_btn_run() {
    if (scaleTenths_ > kMinScaleTenths) --scaleTenths_;
    showScale();
}

// Reads the stored switches, not the popup's copies, so apply has to store them first. The
// statistics display is set even without a map.
void CheatMapInfoPopup::applyDisplaySwitches() {
    const GameCommonInfo* common = GameCommonInfo::getInstance();
    if (TileMapCombineNode* map = mapNode()) {
        map->setShowB2DebugDrawLayer(common->debugSwitch[DEBUG_SWITCH_PHYSICS_LAYER] == 1);
        for (TileMapNode* subMap : map->subMapList) {
            if (subMap) subMap->setShwoAStarBlock(common->debugSwitch[DEBUG_SWITCH_ASTAR_BLOCK] == 1);
        }
    }
    eng::Director::getInstance()->setDisplayStats(common->debugSwitch[DEBUG_SWITCH_STAT_LABEL] == 1);
}

// Leaves the popup open, so values can be tried in turn.
void CheatMapInfoPopup::apply_btn_run() {
    TileMapCombineNode* map = mapNode();
    if (map) map->setScale(scaleTenths_ / 10.0f);
    GameCommonInfo* common = GameCommonInfo::getInstance();
    for (int index : kSwitchIndexes) common->debugSwitch[index] = onOffValue_[index];
    applyDisplaySwitches();
    // The one-HP switch acts at once on the monsters listed now; units added later are not touched
    // here.
    if (!map || common->debugSwitch[DEBUG_SWITCH_ONE_HP] != 1) return;
    for (GameUnitB2DBodyNode* unit : map->monsterList) {
        if (!unit || !unit->aiNode) continue;
        const int state = unit->aiNode->aiState;
        // Setting 1 on a dead or removed unit would give it hit points again.
        if (state == AI_STATE_DEAD || state == AI_STATE_REMOVED || state == AI_STATE_HERO_REMOVED) continue;
        if (unit->aiType == AI_TYPE_OBJECT || unit->aiType == AI_TYPE_NPC) continue;
        unit->setUnitHP(1);
        unit->changeHpBarGauge();
    }
}

void CheatMapInfoPopup::cancel_btn_run() {
    closeCheatContainer(this);
}
