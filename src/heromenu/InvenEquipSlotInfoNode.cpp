/*
 * Lists the leader's spare equipment for one slot, shows the selected item's detail, and equips,
 * unequips or removes it. showEquipSlotInfo is the entry: it stores the slot, rebuilds the rows
 * from the inventory and selects row 0, after which presses act on selected_, which points into
 * rows_. A change is written to the hero record or the inventory first, and the rows, buttons,
 * slot icon and counters are then redrawn from it. While the slot mastery can still rise, a last
 * row offers another inventory slot for gold or a video. Handlers refuse input until lock_ is
 * ready, and most restart it when they finish.
 */
#include "heromenu/InvenEquipSlotInfoNode.h"

#include <cstdio>
#include <iterator>

#include "core/CommonUtil.h"
#include "core/GameCommonInfo.h"
#include "core/GameFileDataInfo.h"
#include "core/HeroInfo.h"
#include "core/HeroSkillRules.h"
#include "core/ItemGenerate.h"
#include "core/ItemInven.h"
#include "core/TableCells.h"
#include "eng/ui/Button.h"
#include "eng/ui/ImageView.h"
#include "eng/ui/Layout.h"
#include "eng/ui/LayoutLoader.h"
#include "frontend/AdServices.h"
#include "heromenu/HeroMenuHost.h"
#include "heromenu/HeroMenuUi.h"
#include "heromenu/HudHeroBaseLayer.h"
#include "heromenu/HudPartInventoryLayer.h"
#include "heromenu/ItemInfoPanels.h"
#include "hud/EmptyNode.h"
#include "hud/ScreenHelpers.h"
#include "plat/Ads.h"
#include "units/GameUnitB2DBodyNode.h"

namespace {

constexpr const char* kInvenMastery = "mastery_inven";
// Index into the hero's masteryBonus array that addEquipInvenSlotRun writes when this mastery
// gains a level.
constexpr int kInvenMasteryBonus = 12;
constexpr const char* kRowBasic = "res/slot/list_basic.png";
constexpr const char* kRowDim = "res/slot/list_dis.png";

// These items can be worn but not removed: the button state and the press handler both ask here. A
// null item counts as no match.
bool isFuryHammer(const ST_ITEM* item) {
    return item && (item->itemId == "fit_fury_ham_0" || item->itemId == "fit_fury_ham_1" ||
                    item->itemId == "fit_fury_ham_2");
}

// Turns a layout panel into a touchable row. The tag is what pressItemSelectButton later reads to
// know which row was hit. Touches are not swallowed, so a drag that starts on a row can still
// reach the scroll view. A panel that is not a widget is left alone.
void makeRowPanel(eng::Node* panel, int tag,
                  std::function<void(eng::ui::Widget*, heromenu::TouchType)> handler) {
    auto* widget = dynamic_cast<eng::ui::Widget*>(panel);
    if (!widget) return;
    widget->setTag(tag);
    widget->addChild(EmptyNode::create());
    widget->setSwallowTouches(false);
    heromenu::bindTouch(widget, std::move(handler));
}

}  // namespace

InvenEquipSlotInfoNode* InvenEquipSlotInfoNode::create() {
    return eng::createWithInit(new InvenEquipSlotInfoNode());
}

bool InvenEquipSlotInfoNode::init() {
    if (!eng::Node::init()) return false;
    lock_.time = 0.f;
    lock_.ready = false;
    // The layout and its "box_scroll" are required, since later methods use base_ and scroll_
    // without testing them. The button panel is optional.
    base_ = heromenu::addLayoutBase(this, kLayoutFile);
    if (!base_) return false;
    scroll_ = base_->getChildByName<eng::ui::ScrollView>("box_scroll");
    if (!scroll_) return false;
    eng::Node* buttons = base_->getChildByName("btn_panel");
    if (buttons) {
        heromenu::bindTouchEnded(buttons->getChildByName("btn_equip"), [this] { pressItemEquipButton(); });
        heromenu::setLabel(buttons, "btn_equip/text", getLocalString("equip"));
        heromenu::bindTouchEnded(buttons->getChildByName("btn_sell"), [this] { pressItemSellButton(); });
        heromenu::setLabel(buttons, "btn_sell/text", getLocalString("Remove"));
        heromenu::bindTouchEnded(buttons->getChildByName("btn_unequip"),
                                 [this] { pressItemUnEquipButton(); });
        heromenu::setLabel(buttons, "btn_unequip/text", getLocalString("unequip"));
    }
    if (eng::Node* info = base_->getChildByName("equip_info_panel")) info->setVisible(false);
    // Taken before any row is added: this is the smallest inner size, to which each layout pass
    // returns before growing.
    listSize_ = scroll_->getInnerContainerSize();
    scroll_->setScrollBarAutoHideTime(100000.f);
    scroll_->setScrollBarOpacity(255);
    scroll_->setScrollBarColor(eng::Color3B(80, 80, 80));
    // Nothing is selected yet, so this dims all three buttons.
    checkAllButtonTouchEnable();
    setShowMinTime();
    return true;
}

// Null until a frame is set; callers then skip whatever belongs to the tab.
HudPartInventoryLayer* InvenEquipSlotInfoNode::inventory() const {
    return frame_ ? frame_->getInventoryLayer() : nullptr;
}

GameUnitB2DBodyNode* InvenEquipSlotInfoNode::leader() const {
    return frame_ && frame_->host() ? frame_->host()->getLeaderUnit() : nullptr;
}

// The list's visible window, summed up through the parent panels' positions. It uses the content
// size, not the inner container size, so rows scrolled out of view lie outside it in the tap test.
eng::Rect InvenEquipSlotInfoNode::listRect() const {
    eng::Vec2 origin = scroll_->getPosition();
    if (frame_ && frame_->getMiddlePanel()) origin = origin + frame_->getMiddlePanel()->getPosition();
    if (HudPartInventoryLayer* tab = inventory()) {
        if (eng::Node* info = tab->getBase()->getChildByName("info_panel"))
            origin = origin + info->getPosition();
    }
    return eng::Rect(origin, scroll_->getContentSize());
}

// The mastery and slot must be set before the list is built: the slot filters the items and the
// mastery decides whether the add row appears. With no matching item, nothing ends up selected.
void InvenEquipSlotInfoNode::showEquipSlotInfo(int slot) {
    GameUnitB2DBodyNode* unit = leader();
    if (unit && unit->heroInfo) mastery_ = getHeroMasteryDataWithId(unit->heroInfo, kInvenMastery);
    slot_ = slot;
    showInvenItemList();
    showSelectedItemInfo(0);
    invenCountInfo();
}

// Extends the spacing of the two template rows to row n. With templates at y 250 and 150 the step
// is -100, so row 3 sits at 250 - 300 = -50. Without a second template the step is 0 and the rows
// share one place.
eng::Vec2 InvenEquipSlotInfoNode::rowPosition(int n) const {
    eng::Node* first = scroll_->getChildByName("box_item_0");
    eng::Node* second = scroll_->getChildByName("box_item_1");
    if (!first) return eng::Vec2();
    const float step = second ? second->getPositionY() - first->getPositionY() : 0.f;
    return eng::Vec2(first->getPositionX(), first->getPositionY() + step * static_cast<float>(n));
}

// The list's bottom below the container's origin, from the last row placed;
// an empty list has none.
float InvenEquipSlotInfoNode::listBottom() const {
    if (rows_.empty()) return 0.f;
    const eng::Node* last = rows_.back().rowNode;
    if (!last) return 0.f;
    // Positive when the last row reaches below the origin. A row at y -50, 100 high with anchor
    // 0.5 and scale 1, gives -(-50 - 50) = 100.
    return -(last->getPositionY() -
             last->getContentSize().height * last->getScaleY() * last->getAnchorPoint().y);
}

// Makes room for rows below the origin by enlarging the inner size and lifting the container by
// the same amount. With a list height of 300 and a bottom of 100, the inner height becomes 400 and
// the container moves up 100, so row 0 keeps its distance from the top. If the rows fit, only the
// container position is reset, so callers must restore listSize_ first.
void InvenEquipSlotInfoNode::growContainerFor(float bottom, bool keepScroll) {
    const float total = bottom + listSize_.height;
    if (listSize_.height < total) {
        container_->setPosition(eng::Vec2(0.f, total - listSize_.height));
        scroll_->setInnerContainerSize(eng::Size(listSize_.width, total));
        if (keepScroll && scrollPos_.x >= 0.f) {
            eng::Node* first = scroll_->getChildByName("box_item_0");
            eng::Node* second = scroll_->getChildByName("box_item_1");
            const float step = first && second ? second->getPositionY() - first->getPositionY() : 0.f;
            // One row has gone, so the inner container is a row shorter. The step is negative:
            // with -100, a stored y of -200 becomes -100, which keeps the same distance from the
            // top. The size must be set before the position.
            scrollPos_.y -= step;
            scroll_->setInnerContainerPosition(scrollPos_);
        }
    } else {
        container_->setPosition(eng::Vec2());
    }
}

// Rebuilds the list from nothing. selected_ is cleared along with rows_ because it points at one
// of their elements, and the old container takes its row nodes with it.
void InvenEquipSlotInfoNode::showInvenItemList() {
    rows_.clear();
    selected_ = nullptr;
    scroll_->setInnerContainerSize(listSize_);
    for (const char* name : {"box_item_0", "box_item_1"})
        if (eng::Node* t = scroll_->getChildByName(name)) t->setVisible(false);
    if (container_) container_->removeFromParent();
    container_ = eng::Node::create();
    container_->setAnchorPoint(eng::Vec2());
    container_->setIgnoreAnchorPointForPosition(false);
    container_->setContentSize(eng::Size(listSize_.width, 1.f));

    GameUnitB2DBodyNode* unit = leader();
    // -1 stands for nothing worn, also when there is no leader or the slot is outside 0 to 5.
    equippedKey_ = unit && unit->heroInfo && slot_ >= 0 && slot_ < 6 ? unit->heroInfo->equipSlots[slot_] : -1;
    int n = 0;
    if (ITEM_INVEN_INFO* inven = ItemInven::getInstance()->getItemInvenP(0)) {
        for (ST_ITEM& item : inven->items) {
            if (item.groupType != ITY_EQUIP || getEquipSlot(item.equipType) != slot_) continue;
            eng::Node* root = eng::ui::createNode(kRowLayout);
            eng::Node* base = root ? root->getChildByName("base") : nullptr;
            // A row whose layout fails is skipped before n advances, so tags and positions stay
            // consecutive.
            if (!base) continue;
            container_->addChild(root);
            // The base, the touch panel and the selection mark share tag n. It identifies the row
            // and is not renumbered after a removal, when only positions change.
            base->setTag(n);
            if (item.pk == equippedKey_) heromenu::loadImage(base, "box_bg", kRowBasic);
            eng::Node* panel = base->getChildByName("equip_panel");
            if (panel) {
                panel->setVisible(true);
                makeRowPanel(panel, n, [this](eng::ui::Widget* w, heromenu::TouchType t) {
                    pressItemSelectButton(w, t);
                });
            }
            if (eng::Node* etc = base->getChildByName("etc_panel")) etc->setVisible(false);
            ITEM_INVEN_POPUP_INFO row;
            initItemInvenPopupInfo(&row);
            row.selectMark = base->getChildByName<eng::ui::Widget>("box_select");
            if (row.selectMark) row.selectMark->setTag(n);
            // Points at the inventory's own record, not a copy, so the row must not use it once
            // that entry is deleted.
            row.item = &item;
            row.price = getShopItemPrice(&item);
            row.rowNode = base;
            row.iconFile = iteminfo::itemIconName(item.itemId);
            // Stored before the row is drawn, so the draw call gets the address of the lasting
            // element and not of the local. rows_ must keep element addresses stable when others
            // are added or erased, since selected_ relies on it.
            rows_.push_back(row);
            setInvenEquipItemSimpleInfo(&rows_.back(), panel);
            base->setPosition(rowPosition(n));
            ++n;
        }
    }
    // A locked mastery (level -1) sells no slot.
    if (mastery_ && mastery_->level >= 0 && mastery_->level < mastery_->maxLevel) {
        eng::Node* root = eng::ui::createNode(kAddRowLayout);
        if (eng::Node* base = root ? root->getChildByName("base") : nullptr) {
            container_->addChild(root);
            makeRowPanel(base, kAddRowTag,
                         [this](eng::ui::Widget* w, heromenu::TouchType t) { pressItemSelectButton(w, t); });
            heromenu::setLabel(base, "name", getLocalString("add_equip_inven_slot"));
            base->setPosition(rowPosition(n));
            // The add row gets no item and no selection mark. showSelectedItemInfo passes over
            // rows without a mark, so this one is not selectable, and its tag is how
            // addEquipInvenSlotRun finds it.
            ITEM_INVEN_POPUP_INFO row;
            initItemInvenPopupInfo(&row);
            row.iconFile = "-1";
            row.price = 0;
            row.rowNode = base;
            rows_.push_back(row);
        }
    }
    growContainerFor(listBottom(), false);
    scroll_->addChild(container_);
    refreshArrows();
}

void InvenEquipSlotInfoNode::refreshArrows() {
    HudPartInventoryLayer* tab = inventory();
    setEquipItemListFirstOptValArrow(tab ? &tab->getCompareInfo() : nullptr, rows_);
}

// Selects by tag, not by position. The removal taps restart at 0, so taps counted for one item do
// not carry over to another. This has to happen before the buttons are refreshed, as the sell
// state reads both. An unknown tag leaves no selection, and the detail panel is then not redrawn.
void InvenEquipSlotInfoNode::showSelectedItemInfo(int tag) {
    removeTaps_ = 0;
    selected_ = nullptr;
    for (ITEM_INVEN_POPUP_INFO& row : rows_) {
        if (!row.selectMark) continue;
        const bool on = row.selectMark->getTag() == tag;
        row.selectMark->setVisible(on);
        if (on) selected_ = &row;
    }
    checkAllButtonTouchEnable();
    reshowSelectedItem();
}

void InvenEquipSlotInfoNode::reshowSelectedItem() {
    if (!selected_) return;
    eng::Node* info = base_->getChildByName("equip_info_panel");
    if (!info) return;
    info->setVisible(true);
    // The previous detail goes first, otherwise each selection would stack another one on top.
    info->removeAllChildren();
    eng::Node* detail = eng::ui::createNode(kDetailLayout);
    if (!detail) return;
    info->addChild(detail);
    HudPartInventoryLayer* tab = inventory();
    showScrollItemDetailInfo(eng::findPath<eng::ui::ScrollView>(detail, "base/info_scroll"), selected_,
                             tab ? &tab->getCompareInfo() : nullptr, leader());
}

void InvenEquipSlotInfoNode::pressItemSelectButton(eng::ui::Widget* row,
                                                   eng::ui::Widget::TouchEventType type) {
    // Noted on every touch event, so the offset is recent when a removal later has to restore the
    // scroll position.
    scrollPos_ = scroll_->getInnerContainerPosition();
    if (type == heromenu::TouchType::BEGAN) {
        listRowTouchBegan(row);
        return;
    }
    if (type != heromenu::TouchType::ENDED) return;
    // A release counts only if it passes the tap test, which is given the end point, the visible
    // list area and the input lock.
    if (!isListRowTapped(row, row->getTouchEndPosition(), listRect(), lock_.ready)) return;
    if (row->getTag() == kAddRowTag) {
        if (GameCommonInfo::getInstance()->getOptionData().s_add == 1)
            showAddEquipInvenSlotAdPopup();
        else
            showAddEquipInvenSlotPopup();
    } else {
        showSelectedItemInfo(row->getTag());
    }
    setShowMinTime();
}

// Dims all three buttons, then lights those that apply. A worn item can only be unequipped. Any
// other can be equipped if the leader meets its level and requirement. The press handlers repeat
// these tests, so a rule changed here must change there too.
void InvenEquipSlotInfoNode::checkAllButtonTouchEnable() {
    eng::Node* buttons = base_->getChildByName("btn_panel");
    if (!buttons) return;
    eng::Node* equip = buttons->getChildByName("btn_equip");
    eng::Node* sell = buttons->getChildByName("btn_sell");
    eng::Node* unequip = buttons->getChildByName("btn_unequip");
    heromenu::tintButton(equip, false);
    heromenu::tintButton(sell, false);
    heromenu::tintButton(unequip, false);
    if (!selected_ || !selected_->item || slot_ < 0 || slot_ > 5) return;
    const ST_ITEM* item = selected_->item;
    GameUnitB2DBodyNode* unit = leader();
    if (unit && unit->heroInfo && unit->heroInfo->equipSlots[slot_] == item->pk) {
        heromenu::tintButton(unequip, true);
        return;
    }
    heromenu::tintButton(equip, leaderMeetsLevel(unit, item) && leaderMeetsRequirement(unit, item));
    if (isFuryHammer(item))
        heromenu::tintButton(sell, false);
    else
        heromenu::tintButton(sell,
                             item->shopMark == 0 || (item->shopMark == 1 && removeTaps_ >= kShopMarkTaps));
}

// Redraws the row backgrounds from equippedKey_, so that key must be updated before the call. The
// add row has no item and keeps its own image.
void InvenEquipSlotInfoNode::checkSlotItemListBgImg() {
    for (ITEM_INVEN_POPUP_INFO& row : rows_) {
        if (!row.item || !row.rowNode) continue;
        heromenu::loadImage(row.rowNode, "box_bg", row.item->pk == equippedKey_ ? kRowBasic : kRowDim);
    }
}

void InvenEquipSlotInfoNode::pressItemEquipButton() {
    if (!lock_.ready || !selected_ || !selected_->item) return;
    GameUnitB2DBodyNode* unit = leader();
    ST_HERO_INFO* hero = unit ? unit->heroInfo : nullptr;
    if (!hero) {
        setShowMinTime();
        return;
    }
    const ST_ITEM* item = selected_->item;
    if (!leaderMeetsLevel(unit, item) || !leaderMeetsRequirement(unit, item)) return;
    // An item already worn changes nothing; the press only restarts the input lock.
    if (slot_ >= 0 && slot_ <= 5 && hero->equipSlots[slot_] != item->pk) {
        GameCommonInfo* common = GameCommonInfo::getInstance();
        // Cleared for every weapon change and set again below only if the new weapon is a whip.
        if (slot_ == EQUIP_SLOT_WEAPON) common->whipFlag = 0;
        // The slot and the key are written before the refresh calls, which read them to pick the
        // worn row and the active button.
        hero->equipSlots[slot_] = item->pk;
        equippedKey_ = item->pk;
        unit->changeEquipItem();
        unit->changeEquipCostumeItemShowCharAni();
        checkSlotItemListBgImg();
        if (HudPartInventoryLayer* tab = inventory()) tab->showEquipSlotItemIcon(slot_, selected_, 1);
        checkAllButtonTouchEnable();
        if (slot_ == EQUIP_SLOT_WEAPON) {
            const ST_ITEM* worn = ItemInven::getInstance()->getInvenItemWithPK(0, hero->equipSlots[slot_]);
            // Sickle, flail and whip each bring their own base skill. For any other weapon type
            // this stays null and the hero's current base skill is kept.
            const char* skill = nullptr;
            if (worn && worn->equipType == EQT_SICKLE) skill = "skd_melee_sickle";
            if (worn && worn->equipType == EQT_FLAIL) skill = "skd_melee_flail";
            if (worn && worn->equipType == EQT_WHIP) {
                skill = "skd_melee_whip";
                common->whipFlag = 1;
            }
            if (skill) {
                changeOneHeroEquipBaseSkill(hero, skill);
                if (frame_ && frame_->host()) frame_->host()->refreshLeaderSkillButtons();
            }
        }
    }
    setShowMinTime();
}

void InvenEquipSlotInfoNode::pressItemUnEquipButton() {
    if (!lock_.ready || !selected_ || !selected_->item) return;
    GameUnitB2DBodyNode* unit = leader();
    ST_HERO_INFO* hero = unit ? unit->heroInfo : nullptr;
    if (!hero || slot_ < 0 || slot_ > 5) return;
    // Only the worn item can be taken off. The second test stops a negative key from matching an
    // empty slot, which holds -1.
    if (hero->equipSlots[slot_] != selected_->item->pk || hero->equipSlots[slot_] < 0) return;
    if (slot_ == EQUIP_SLOT_WEAPON) GameCommonInfo::getInstance()->whipFlag = 0;
    hero->equipSlots[slot_] = -1;
    equippedKey_ = -1;
    unit->changeEquipItem();
    unit->changeEquipCostumeItemShowCharAni();
    checkSlotItemListBgImg();
    if (HudPartInventoryLayer* tab = inventory()) tab->showEquipSlotItemIcon(slot_, selected_, 0);
    checkAllButtonTouchEnable();
    if (slot_ == EQUIP_SLOT_WEAPON) {
        // With no weapon the base skill becomes the sickle one, whichever weapon was taken off.
        changeOneHeroEquipBaseSkill(hero, "skd_melee_sickle");
        if (frame_ && frame_->host()) frame_->host()->refreshLeaderSkillButtons();
    }
    setShowMinTime();
}

void InvenEquipSlotInfoNode::pressItemSellButton() {
    if (!lock_.ready || !selected_ || !selected_->item) return;
    const ST_ITEM* item = selected_->item;
    if (isFuryHammer(item)) return;
    // Items with mark 1 need repeated presses. If kShopMarkTaps were 3, presses 1 and 2 would only
    // count, press 3 would light the button and return, and press 4 would remove the item.
    // Selecting any row starts the count again.
    if (item->shopMark == 1) {
        if (removeTaps_ <= kShopMarkTaps - 1) {
            ++removeTaps_;
            if (removeTaps_ == kShopMarkTaps) {
                checkAllButtonTouchEnable();
                return;
            }
        }
    }
    GameUnitB2DBodyNode* unit = leader();
    ST_HERO_INFO* hero = unit ? unit->heroInfo : nullptr;
    const bool marked = item->shopMark == 0 || (item->shopMark == 1 && removeTaps_ > kShopMarkTaps - 1);
    // A worn item is not removed; it has to be unequipped first.
    if (hero && slot_ >= 0 && slot_ <= 5 && hero->equipSlots[slot_] != item->pk && marked) {
        removeItemSellAskPopupNode();
        // A removal that leaves nothing selected replaces this panel: it
        // touches nothing of its own afterwards.
        if (selectedItemSellRun()) return;
    }
    setShowMinTime();
}

// Returns true only when the tab was asked to rebuild the slot, after which the caller must not
// touch this object. A refused removal and a normal one both return false.
bool InvenEquipSlotInfoNode::selectedItemSellRun() {
    if (!selected_ || !selected_->item) return false;
    // Only an item the inventory gave up leaves the list (it refuses worn
    // items and unknown keys).
    if (ItemInven::getInstance()->delInvenItemWithPK(0, selected_->item->pk, 1) < 1) return false;
    // Finds the row by address and counts its index, which the choice of the next selection needs
    // while the row is still in the list.
    auto removed = rows_.begin();
    int index = 0;
    for (; removed != rows_.end() && &*removed != selected_; ++removed) ++index;
    if (removed == rows_.end()) return false;
    removed->item = nullptr;  // the entry is gone from the inventory
    // rowNode is the "base" child, so its parent, the layout's root, is removed to take the whole
    // row away.
    if (removed->rowNode && removed->rowNode->getParent()) removed->rowNode->getParent()->removeFromParent();
    const int count = static_cast<int>(rows_.size());
    ITEM_INVEN_POPUP_INFO* next = nullptr;
    auto at = [&](int i) { return &*std::next(rows_.begin(), i); };
    // Prefers the following row, else the one before. With three items and the add row, removing
    // index 0 selects 1, while removing index 2 finds the unmarked add row at 3 and falls back to
    // 1. Removing the only item leaves no next row.
    if (index == 0) {
        if (count > 1 && at(1)->selectMark) next = at(1);
    } else if (index == count - 1) {
        next = at(index - 1);
    } else if (at(index + 1)->selectMark) {
        next = at(index + 1);
    } else {
        next = at(index - 1);
    }
    rows_.erase(removed);
    selected_ = nullptr;
    refreshVcPanel();
    invenCountInfo();
    if (next && next->selectMark) {
        // The tag is used because tags keep their gaps: after removing 1 from 0, 1, 2, the row
        // tagged 2 is selected and then moves up to position 1.
        showSelectedItemInfo(next->selectMark->getTag());
        changeItemListButtonLocation();
        return false;
    }
    if (HudPartInventoryLayer* tab = inventory()) {
        tab->equipSlotButtonRun(slot_);
        return true;
    }
    return false;
}

void InvenEquipSlotInfoNode::refreshVcPanel() {
    if (frame_ && frame_->getVcPanel()) ShowVcPanelGoldNumGemNumInfo(frame_->getVcPanel());
}

// Closes the gap after a row has gone by placing the rest in list order, the add row included. The
// inner size returns to its minimum first because growContainerFor only enlarges it.
void InvenEquipSlotInfoNode::changeItemListButtonLocation() {
    scroll_->setInnerContainerSize(listSize_);
    int g = 0;
    for (ITEM_INVEN_POPUP_INFO& row : rows_)
        if (row.rowNode) row.rowNode->setPosition(rowPosition(g++));
    growContainerFor(listBottom(), true);
}

void InvenEquipSlotInfoNode::invenCountInfo() {
    ITEM_INVEN_INFO* inven = ItemInven::getInstance()->getItemInvenP(0);
    char buf[64];
    // Counts the whole inventory, not just the items listed for this slot; a missing inventory
    // shows 0/0.
    std::snprintf(buf, sizeof buf, "%d/%d", inven ? static_cast<int>(inven->items.size()) : 0,
                  inven ? inven->maxSize : 0);
    heromenu::setLabel(base_, "inven_num", buf);
}

// Price of the next level: cell 3 plus cell 4 times the current level. With 1000 and 500, level 0
// costs 1000 and level 2 costs 2000. It must be read before the level is raised. No mastery or no
// table row gives 0.
int InvenEquipSlotInfoNode::addSlotCost() const {
    if (!mastery_) return 0;
    const auto* row = tableRow("mastery_level_data", mastery_->masteryId);
    if (!row) return 0;
    return std::atoi(rowCellText(row, 3).c_str()) + std::atoi(rowCellText(row, 4).c_str()) * mastery_->level;
}

void InvenEquipSlotInfoNode::removeItemSellAskPopupNode() {
    if (!popup_) return;
    eng::Node* popup = popup_;
    // Forgotten before it is detached, so the member never points at a popup that has left the
    // scene. The frame is its parent; this node only borrows it.
    popup_ = nullptr;
    popup->removeFromParent();
}

// Any open question is closed first, so only one is tracked at a time. It is attached to the
// frame, so without one nothing is shown.
void InvenEquipSlotInfoNode::showAddEquipInvenSlotPopup() {
    removeItemSellAskPopupNode();
    if (!mastery_ || !frame_) return;
    eng::Node* popup = heromenu::createGoldSlotQuestion(
        "ask_add_equip_inven_slot", addSlotCost(), [this] { pressAddEquipInvenSlotAskPopupYesButton(); },
        [this] { pressItemSellAskPopupNoButton(); });
    if (!popup) return;
    frame_->addChild(popup);
    popup_ = popup;
}

void InvenEquipSlotInfoNode::showAddEquipInvenSlotAdPopup() {
    removeItemSellAskPopupNode();
    if (!mastery_ || !frame_) return;
    eng::Node* popup = heromenu::createGoldOrVideoSlotQuestion(
        "ask_add_equip_inven_slot", addSlotCost(), 5, [this] { pressAddEquipInvenSlotAskPopupYesButton(); },
        [this] { pressAddEquipInvenSlotAskPopupAdButton(); }, [this] { pressItemSellAskPopupNoButton(); });
    if (!popup) return;
    frame_->addChild(popup);
    popup_ = popup;
}

void InvenEquipSlotInfoNode::pressAddEquipInvenSlotAskPopupYesButton() {
    if (!lock_.ready || !mastery_) return;
    // Source 0 means paid with gold; other sources skip both the purse test and the charge.
    addEquipInvenSlotRun(0);
    setShowMinTime();
}

void InvenEquipSlotInfoNode::pressAddEquipInvenSlotAskPopupAdButton() {
    if (!lock_.ready || !mastery_) return;
    // Only starts the video: no slot is added here and the question stays open.
    startEtcRewardVideo();
    setShowMinTime();
}

void InvenEquipSlotInfoNode::pressItemSellAskPopupNoButton() {
    if (!lock_.ready) return;
    setShowMinTime();
    removeItemSellAskPopupNode();
}

// Raises the slot mastery by one level. The question closes first, even when the purchase is then
// refused.
void InvenEquipSlotInfoNode::addEquipInvenSlotRun(int source) {
    removeItemSellAskPopupNode();
    GameUnitB2DBodyNode* unit = leader();
    ST_HERO_INFO* hero = unit ? unit->heroInfo : nullptr;
    if (!hero || !mastery_) return;
    // Every source tests the level again, and gold pays only when it covers
    // the price (the purse would otherwise clamp at 0 and buy cheaply).
    if (mastery_->level < 0 || mastery_->level >= mastery_->maxLevel) return;
    const auto* row = tableRow("mastery_level_data", mastery_->masteryId);
    // Taken while the level is still the old one; after the increase it would give the price of
    // the following level.
    const int cost = addSlotCost();
    if (source == 0 && ItemInven::getInstance()->getGold() < cost) return;
    if (row)
        hero->masteryBonus[kInvenMasteryBonus] =
            std::strtof(rowCellText(row, 2).c_str(), nullptr) * static_cast<float>(mastery_->level + 1);
    mastery_->level += 1;
    if (mastery_->level >= mastery_->maxLevel) {
        mastery_->level = mastery_->maxLevel;
        // At the top level there is nothing left to buy, so the add row goes. Its node is only
        // hidden and stays in the container until the next rebuild. The loop must stop after the
        // erase because the iterator is no longer valid.
        for (auto it = rows_.begin(); it != rows_.end(); ++it) {
            if (it->rowNode && it->rowNode->getTag() == kAddRowTag) {
                it->rowNode->setVisible(false);
                rows_.erase(it);
                break;
            }
        }
        changeItemListButtonLocation();
    }
    if (source == 0) ItemInven::getInstance()->addGold(-cost);
    checkMasteryUnlock(hero, frame_ && frame_->host() ? frame_->host()->getSceneServices() : nullptr);
    invenCountInfo();
    refreshVcPanel();
    cacheNextEtcVideoAfter(source);
}

// Takes the back key only while a question is open and closes it; otherwise returns false so that
// the key is left to others.
bool InvenEquipSlotInfoNode::checkOnKeyReleased(eng::KeyCode code, eng::Event* /*event*/) {
    if (code != eng::KeyCode::KEY_BACK || !popup_) return false;
    removeItemSellAskPopupNode();
    return true;
}

void InvenEquipSlotInfoNode::checkShowMinTime(float dt) {
    // Must be called regularly with the elapsed time, since the handlers ignore presses until the
    // lock reports ready.
    lock_.tick(dt);
}
