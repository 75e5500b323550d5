/*
 * Lets the player spend free stat points on the leader as a preview, then keep or drop the result.
 * The working copy is points_ and freePoints_, loaded from the hero record by showPointStatInfo;
 * runStatUp changes only this copy and has the leader compute its values from it. Apply writes the
 * copy into the record, while Cancel and cleanup recompute from the unchanged record. Since the
 * labels read the leader's computed values, each recompute has to come before the labels are
 * refreshed.
 */
#include "heromenu/InvenStatDetailInfoNode.h"

#include <cstdio>

#include "core/GameFileDataInfo.h"
#include "core/HeroInfo.h"
#include "eng/ui/Layout.h"
#include "eng/ui/LayoutLoader.h"
#include "heromenu/HeroMenuHost.h"
#include "heromenu/HeroMenuUi.h"
#include "heromenu/HudHeroBaseLayer.h"
#include "heromenu/HudPartInventoryLayer.h"
#include "units/GameUnitB2DBodyNode.h"

namespace {

// The hold is counted in the 0.1 s ticks' gathered time; a tolerance far
// below one frame keeps float sums (ten ticks of about 0.1) from deciding
// whether the tenth tick ends the first second.
constexpr float kHoldEpsilon = 1e-3f;

// The value gets two decimals, so 12.5 is shown as 12.50. Text beyond the buffer is cut off by
// snprintf.
std::string attrLine(const std::string& key, float value) {
    char buf[160];
    std::snprintf(buf, sizeof buf, "%s  %.2f", getLocalString(key).c_str(), value);
    return buf;
}

}  // namespace

InvenStatDetailInfoNode* InvenStatDetailInfoNode::create() {
    return eng::createWithInit(new InvenStatDetailInfoNode());
}

bool InvenStatDetailInfoNode::init() {
    if (!eng::Node::init()) return false;
    attrTexts_.clear();
    holdTime_ = 0.f;
    held_ = -1;
    eng::Node* root = eng::ui::createNode(kLayoutFile);
    if (!root) return false;
    addChild(root);
    base_ = root->getChildByName("base");
    if (!base_) return false;
    statPanel_ = base_->getChildByName("stat_panel");
    if (!statPanel_) return false;
    // A row is found by its stat's name and gets the stat's index as its tag; pressStatUpLayout
    // later takes held_ from that tag. Stats without a row in the layout are skipped.
    for (int i = 0; i < STAT_COUNT; ++i) {
        std::string name;
        getStatName(i, &name);
        eng::Node* row = statPanel_->getChildByName(name);
        if (!row) continue;
        row->setTag(i);
        heromenu::setLabel(row, "num", "0");
        if (auto* up = row->getChildByName<eng::ui::Widget>("btn_up")) {
            up->setTag(i);
            // The button takes the stat's name, and checkShowButtonUp looks it up by that name
            // inside the row. Its own touch is switched off because the whole row is the touch
            // target.
            up->setName(name);
            up->setTouchEnabled(false);
        }
        // INT and CHA cannot be raised here.
        if (i != STAT_INT && i != STAT_CHA)
            heromenu::bindTouch(
                row, [this](eng::ui::Widget* w, heromenu::TouchType t) { pressStatUpLayout(w, t); });
    }
    heromenu::setLabel(statPanel_, "stat_point_panel/num", "0");
    heromenu::setLabel(statPanel_, "stat_point_panel/text", getLocalString("Stat Point"));
    heromenu::bindTouchEnded(eng::findPath(base_, "btn_panel/btn_apply"), [this] { pressApplyButton(); });
    heromenu::setLabel(base_, "btn_panel/btn_apply/text", getLocalString("Apply"));
    heromenu::bindTouchEnded(eng::findPath(base_, "btn_panel/btn_cancel"), [this] { pressCancelButton(); });
    heromenu::setLabel(base_, "btn_panel/btn_cancel/text", getLocalString("Cancel"));
    // Both buttons start disabled, as there is no change to apply or cancel yet.
    checkShowApplyCancelButton(false);
    heromenu::bindTouchEnded(base_->getChildByName("btn_close"), [this] { pressCloseButton(); });
    heromenu::bindTouchEnded(root->getChildByName("bg_panel"), [this] { pressCloseButton(); });
    setShowMinTime();
    // One timer serves two purposes: its ticks measure how long a row is held, and afterwards each
    // tick raises the stat once more.
    schedule([this](float dt) { upBtnTickUpdate(dt); }, kRepeatSeconds, "stat_up_hold");
    return true;
}

// A panel that goes while the frame and its inventory tab still exist drops
// the preview: the leader recomputes from the hero record.
void InvenStatDetailInfoNode::cleanup() {
    if (frame_ && inventory()) {
        if (GameUnitB2DBodyNode* unit = leader()) unit->changeUnitStat();
        refreshSummary();
    }
    // Cleared only after the recompute, because leader() and inventory() both go through frame_.
    frame_ = nullptr;
    eng::Node::cleanup();
}

// Null when the frame, its host or the leader is absent, so callers check the result before use.
GameUnitB2DBodyNode* InvenStatDetailInfoNode::leader() const {
    return frame_ && frame_->host() ? frame_->host()->getLeaderUnit() : nullptr;
}

HudPartInventoryLayer* InvenStatDetailInfoNode::inventory() const {
    return frame_ ? frame_->getInventoryLayer() : nullptr;
}

void InvenStatDetailInfoNode::refreshSummary() {
    if (HudPartInventoryLayer* tab = inventory()) tab->showStatPanelDetailInfo();
}

// Reloads the working copy, discarding points not yet applied. Without a leader or hero record the
// copy stays as it was. The copy comes first because both refreshes below read freePoints_.
void InvenStatDetailInfoNode::showPointStatInfo() {
    GameUnitB2DBodyNode* unit = leader();
    if (unit && unit->heroInfo) {
        for (int i = 0; i < STAT_COUNT; ++i) points_[i] = unit->heroInfo->spentStatPoints[i];
        freePoints_ = unit->heroInfo->freeStatPoints;
    }
    checkShowButtonUp();
    changePointStataInfo();
}

void InvenStatDetailInfoNode::changePointStataInfo() {
    GameUnitB2DBodyNode* unit = leader();
    for (int i = 0; i < STAT_COUNT; ++i) {
        std::string name;
        getStatName(i, &name);
        // Shows the leader's computed stat, not the points spent on it, with the fraction cut off:
        // 17.9 appears as 17.
        const int value = unit ? static_cast<int>(unit->unitStat[i]) : 0;
        heromenu::setLabel(statPanel_, name + "/num", std::to_string(value));
    }
    heromenu::setLabel(statPanel_, "stat_point_panel/num", std::to_string(freePoints_));
}

void InvenStatDetailInfoNode::checkShowButtonUp() {
    for (int i = 0; i < STAT_COUNT; ++i) {
        std::string name;
        getStatName(i, &name);
        eng::Node* row = statPanel_->getChildByName(name);
        // The marks appear or vanish together, depending only on whether a free point is left.
        if (eng::Node* mark = row ? row->getChildByName(name) : nullptr) mark->setVisible(freePoints_ > 0);
    }
}

void InvenStatDetailInfoNode::checkShowApplyCancelButton(bool on) {
    for (const char* path : {"btn_panel/btn_apply", "btn_panel/btn_cancel"}) {
        auto* button = eng::findPath<eng::ui::Widget>(base_, path);
        if (!button) continue;
        button->setTouchEnabled(on);
        heromenu::tintButton(button, on);
    }
}

// Builds the lines once; later changes go through changeAttributeListText, which rewrites the
// texts kept in attrTexts_ instead of adding another container.
void InvenStatDetailInfoNode::showAttributeList() {
    auto* scroll = base_->getChildByName<eng::ui::ScrollView>("attr_scroll");
    if (!scroll) return;
    eng::Node* t0 = scroll->getChildByName("text_attr_0");
    eng::Node* t1 = scroll->getChildByName("text_attr_1");
    for (eng::Node* t : {t0, t1})
        if (t) t->setVisible(false);
    const eng::Vec2 l0 = t0 ? t0->getPosition() : eng::Vec2();
    const float step = t0 && t1 ? t1->getPositionY() - t0->getPositionY() : 0.f;
    const eng::Size inner = scroll->getInnerContainerSize();
    // Distance from the top of the inner area to the first line's position; it is used again as
    // the margin below the last line.
    const float top = inner.height - l0.y;
    eng::Node* container = eng::Node::create();
    container->setAnchorPoint(eng::Vec2());
    container->setIgnoreAnchorPointForPosition(false);
    container->setContentSize(eng::Size(inner.width, 1.f));
    attrTexts_.clear();
    GameUnitB2DBodyNode* unit = leader();
    eng::Node* lastBase = nullptr;
    for (int p = 0; p < static_cast<int>(kAttributes.size()); ++p) {
        eng::Node* root = eng::ui::createNode(kLineLayout);
        eng::Node* base = root ? root->getChildByName("base") : nullptr;
        eng::Node* text = base ? base->getChildByName("text_attr") : nullptr;
        if (!text) continue;
        container->addChild(root);
        const int index = getAttributeIndex(kAttributes[p]);
        heromenu::setLabel(text, "",
                           attrLine(kAttributes[p], unit && index >= 0 ? unit->unitAttr[index] : 0.f));
        // The index and key are stored on the text node so that changeAttributeListText can
        // rebuild the line without the list. A negative index shows 0.
        text->setTag(index);
        text->setName(kAttributes[p]);
        attrTexts_.push_back(text);
        // Lines run downward from the container's origin, so their y values are negative. The
        // offset uses p, so a line that fails to load leaves its place empty.
        base->setPosition(eng::Vec2(l0.x, step * static_cast<float>(p) - top));
        lastBase = base;
    }
    float total = top;
    if (lastBase)
        total = top -
                (lastBase->getPositionY() - lastBase->getContentSize().height * lastBase->getAnchorPoint().y);
    container->setPosition(eng::Vec2(0.f, total));
    scroll->setInnerContainerSize(eng::Size(inner.width, total));
    scroll->addChild(container);
}

void InvenStatDetailInfoNode::changeAttributeListText() {
    GameUnitB2DBodyNode* unit = leader();
    for (eng::Node* text : attrTexts_) {
        const int index = text->getTag();
        heromenu::setLabel(text, "",
                           attrLine(text->getName(), unit && index >= 0 ? unit->unitAttr[index] : 0.f));
    }
}

void InvenStatDetailInfoNode::pressStatUpLayout(eng::ui::Widget* row, eng::ui::Widget::TouchEventType type) {
    switch (type) {
        case heromenu::TouchType::BEGAN:
            if (!lock_.ready) return;
            holdTime_ = 0.f;
            held_ = row->getTag();
            break;
        case heromenu::TouchType::ENDED:
            if (!lock_.ready) return;
            // A release before the hold time counts as a single tap; after it, the raising is left
            // to the ticks. This has to run before held_ is reset, since runStatUp reads the stat
            // from it.
            if (holdTime_ < kHoldSeconds - kHoldEpsilon) runStatUp();
            held_ = -1;
            holdTime_ = 0.f;
            break;
        case heromenu::TouchType::CANCELLED:
            // A cancelled touch ends the hold without spending a point, whatever the state of the
            // lock.
            held_ = -1;
            holdTime_ = 0.f;
            break;
        default:
            break;
    }
}

// The tick that completes the hold time only adds to it, and the next one raises the stat first.
// With 0.1 s ticks and a hold of one second, that is the eleventh tick.
void InvenStatDetailInfoNode::upBtnTickUpdate(float dt) {
    if (held_ < 0) return;
    if (holdTime_ < kHoldSeconds - kHoldEpsilon) {
        holdTime_ += dt;
        return;
    }
    runStatUp();
}

void InvenStatDetailInfoNode::runStatUp() {
    if (freePoints_ > 0) {
        GameUnitB2DBodyNode* unit = leader();
        if (!unit) return;
        // A release whose start was refused by the lock arrives with held_ at -1; the range check
        // keeps it from indexing points_.
        if (held_ >= 0 && held_ < STAT_COUNT) {
            // Each point moves from the free count to the stat, so their sum stays constant: 5
            // spent and 3 free become 6 and 2.
            ++points_[held_];
            --freePoints_;
        }
        checkShowButtonUp();
        // The leader computes from the working copy here, leaving the hero record untouched. The
        // labels and the summary after it read the new values.
        unit->changeUnitStatChangeAttrShow(points_.data());
        changePointStataInfo();
        refreshSummary();
    }
    checkShowApplyCancelButton(true);
    changeAttributeListText();
}

void InvenStatDetailInfoNode::pressApplyButton() {
    if (!lock_.ready) return;
    GameUnitB2DBodyNode* unit = leader();
    if (!unit || !unit->heroInfo) return;
    // The record has to be written before changeUnitStat, which recomputes from it. The working
    // copy then equals the record, so further raises continue from there.
    for (int i = 0; i < STAT_COUNT; ++i) unit->heroInfo->spentStatPoints[i] = points_[i];
    unit->heroInfo->freeStatPoints = freePoints_;
    unit->changeUnitStat();
    refreshSummary();
    checkShowApplyCancelButton(false);
    changeAttributeListText();
    setShowMinTime();
}

void InvenStatDetailInfoNode::pressCancelButton() {
    if (!lock_.ready) return;
    GameUnitB2DBodyNode* unit = leader();
    if (!unit || !unit->heroInfo) return;
    // The record still holds the old points, so this recompute undoes the preview. It precedes
    // showPointStatInfo, whose labels read the leader's stats.
    unit->changeUnitStat();
    refreshSummary();
    showPointStatInfo();
    checkShowApplyCancelButton(false);
    changeAttributeListText();
    checkShowButtonUp();
    setShowMinTime();
}

// Does not wait for the input lock. An unapplied preview is not reverted here but in cleanup.
void InvenStatDetailInfoNode::pressCloseButton() {
    if (HudPartInventoryLayer* tab = inventory()) tab->removeStatDetailInfoNode();
}
