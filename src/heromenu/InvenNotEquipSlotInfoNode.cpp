/*
 * Fills the inventory tab with a four-column grid of one kind of item and shows the details of the
 * selected cell. A call to showNotEquipSlotInfo loads the layout and finds the scroll view, then
 * buildGrid creates the cells, selects the first and refreshes the information area. From then on
 * the touch handlers pass through tapCell, which moves the selection and refreshes that area
 * again. Each cell carries its item's key in its tag and its item id in its name, and the detail
 * code reads both back.
 */
#include "heromenu/InvenNotEquipSlotInfoNode.h"

#include "core/GameFileDataInfo.h"
#include "core/ItemInven.h"
#include "core/TableCells.h"
#include "eng/ui/Layout.h"
#include "eng/ui/LayoutLoader.h"
#include "heromenu/HeroMenuUi.h"
#include "heromenu/HudHeroBaseLayer.h"
#include "heromenu/HudPartInventoryLayer.h"
#include "heromenu/ItemInfoPanels.h"
#include "hud/EmptyNode.h"
#include "hud/ScreenHelpers.h"

InvenNotEquipSlotInfoNode* InvenNotEquipSlotInfoNode::create() {
    return eng::createWithInit(new InvenNotEquipSlotInfoNode());
}

// The input lock starts with the node, so a cell tap is judged against lock_.ready from the first
// moment. The lock advances through checkShowMinTime, which has to be called from outside, as no
// tick is scheduled here.
bool InvenNotEquipSlotInfoNode::init() {
    if (!eng::Node::init()) return false;
    setShowMinTime();
    return true;
}

// Kind 0 is potions, scrolls, taming items and eggs, 1 is runes and 2 is materials; 0 and 2 share
// one layout. Another value, or a layout without the scroll view, returns before kind_ is set.
// This has to run before the three list methods, since buildGrid uses scroll_ without a check.
void InvenNotEquipSlotInfoNode::showNotEquipSlotInfo(int kind) {
    if (kind < 0 || kind > 2) return;
    eng::Node* root = eng::ui::createNode(kind == 1 ? kRuneLayout : kPotionLayout);
    if (!root) return;
    addChild(root);
    base_ = root->getChildByName("base");
    scroll_ = base_ ? base_->getChildByName<eng::ui::ScrollView>("stuff_scroll") : nullptr;
    if (!scroll_) return;
    kind_ = kind;
    if (kind == 0) showInvenPotionScrollList();
    if (kind == 1) showInvenRuneList();
    if (kind == 2) showInvenMaterialList();
}

void InvenNotEquipSlotInfoNode::showInvenPotionScrollList() {
    buildGrid({ITY_POTION, ITY_SCROLL, ITY_TAME, ITY_EGG}, false);
}

void InvenNotEquipSlotInfoNode::showInvenRuneList() {
    buildGrid({ITY_RUNE}, true);
}

void InvenNotEquipSlotInfoNode::showInvenMaterialList() {
    buildGrid({ITY_MATERIAL}, false);
}

// The origin is a plain sum of positions, so scaling or anchors of the parents are not taken into
// account. The size is that of the visible view, not of the inner container, which buildGrid may
// have made taller.
eng::Rect InvenNotEquipSlotInfoNode::listRect() const {
    if (!scroll_) return eng::Rect();
    eng::Vec2 origin = scroll_->getPosition();
    if (frame_ && frame_->getMiddlePanel()) origin = origin + frame_->getMiddlePanel()->getPosition();
    if (HudPartInventoryLayer* tab = frame_ ? frame_->getInventoryLayer() : nullptr) {
        if (eng::Node* info = tab->getBase()->getChildByName("info_panel"))
            origin = origin + info->getPosition();
    }
    return eng::Rect(origin, scroll_->getContentSize());
}

void InvenNotEquipSlotInfoNode::buildGrid(const std::vector<int>& groups, bool runes) {
    // cells_ and selected_ point at widgets inside the old container, so both are emptied before
    // that container is removed.
    cells_.clear();
    selected_ = nullptr;
    listSize_ = scroll_->getInnerContainerSize();
    eng::Node* t0 = scroll_->getChildByName("item_0");
    eng::Node* t1 = scroll_->getChildByName("item_1");
    eng::Node* t2 = scroll_->getChildByName("item_2");
    for (eng::Node* t : {t0, t1, t2})
        if (t) t->setVisible(false);
    if (container_) container_->removeFromParent();
    container_ = eng::Node::create();
    container_->setAnchorPoint(eng::Vec2());
    container_->setIgnoreAnchorPointForPosition(false);
    container_->setContentSize(eng::Size(listSize_.width, 1.f));
    // The three hidden template items give the geometry: item_0 is the first cell, item_1 sets the
    // column distance and item_2 the row distance. A missing template leaves its distance at 0.
    const eng::Vec2 p0 = t0 ? t0->getPosition() : eng::Vec2();
    const float column = t0 && t1 ? t1->getPositionX() - t0->getPositionX() : 0.f;
    const float rowStep = t0 && t2 ? t2->getPositionY() - t0->getPositionY() : 0.f;
    const float topMargin = t0 ? listSize_.height - (t0->getPositionY() + t0->getContentSize().height) : 0.f;
    float extra = 0.f;
    if (ITEM_INVEN_INFO* inven = ItemInven::getInstance()->getItemInvenP(1)) {
        // Cells follow the order of the inventory; the order of the groups has no effect.
        for (const ST_ITEM& item : inven->items) {
            bool listed = false;
            for (int g : groups) listed = listed || item.groupType == g;
            if (!listed) continue;
            // The index counts cells already placed, not items visited, so items that are filtered
            // out or whose cell fails to load leave no gap.
            const int n = static_cast<int>(cells_.size());
            eng::Node* root = eng::ui::createNode(kCellLayout);
            eng::Node* base = root ? root->getChildByName("base") : nullptr;
            auto* panel = base ? base->getChildByName<eng::ui::Widget>("icon_panel") : nullptr;
            if (!panel) continue;
            container_->addChild(root);
            // The tag is the key for getInvenItemWithPK and the name is the key for the item_data
            // row. Changing either one breaks the detail view of this cell.
            panel->setTag(static_cast<int>(item.pk));
            panel->setName(item.itemId);
            panel->addChild(EmptyNode::create());
            // Touches are not swallowed, so others can react to the same touch; tapCell therefore
            // has to tell a real tap from the rest.
            panel->setSwallowTouches(false);
            heromenu::bindTouch(panel, [this, runes](eng::ui::Widget* w, heromenu::TouchType type) {
                if (runes)
                    pressRuneListItemIconButton(w, type);
                else
                    pressPotionScrollListItemIconButton(w, type);
            });
            if (eng::Node* icon = panel->getChildByName("icon")) {
                const std::string file = iteminfo::itemIconFile(item.itemId);
                if (file.empty())
                    icon->setVisible(false);
                else
                    heromenu::loadImage(icon, "", file);
            }
            heromenu::setLabel(panel, "num", std::to_string(item.count));
            if (runes) {
                if (eng::Node* bg = panel->getChildByName("rune_bg")) bg->setVisible(true);
                if (eng::Node* grade = panel->getChildByName("runegrade")) {
                    heromenu::setLabel(grade, "", std::to_string(item.runeGrade));
                    grade->setVisible(true);
                }
            }
            // Four cells to a row: n = 5 gives column 1 and row 1, the second cell of the second
            // row.
            base->setPosition(eng::Vec2(p0.x + column * static_cast<float>(n % 4),
                                        p0.y + rowStep * static_cast<float>(n / 4)));
            // Later rows lie lower, so the last write comes from the lowest row. With a height of
            // 300, a first cell at y 210 and 80 tall, and a row step of -100, the fourth row is at
            // -90 and extra becomes 390.
            if (base->getPositionY() < 0.f) extra = listSize_.height - base->getPositionY();
            cells_.push_back(panel);
        }
    }
    const float total = extra + topMargin;
    if (listSize_.height < total) {
        // Moving the container up by the added height keeps the first row at its distance from the
        // top. In the same example the top margin is 10 and total 400, so the shift is 100: the
        // first row ends 10 below the top and the last starts 10 above the bottom.
        container_->setPosition(eng::Vec2(0.f, total - listSize_.height));
        scroll_->setInnerContainerSize(eng::Size(listSize_.width, total));
    } else {
        container_->setPosition(eng::Vec2());
    }
    scroll_->addChild(container_);
    // With no cells selected_ stays null, and the refresh below then just hides the details.
    if (!cells_.empty()) selected_ = cells_.front();
    if (runes)
        showSelectedRunetemInfo();
    else
        showSelectedPotionScrolltemInfo();
}

namespace {

/// The information area's steps both kinds share; the item_data row of the
/// selected cell, or null when nothing more is to be shown.
const std::vector<std::string>* showInfoHeader(eng::Node* base, eng::ui::Widget* selected,
                                               const std::vector<eng::ui::Widget*>& cells) {
    eng::Node* info = base ? base->getChildByName("info_panel") : nullptr;
    if (!info) return nullptr;
    // Hiding comes before the early returns, so an empty grid or an item id without a table row
    // leaves no details of an earlier selection on screen.
    for (const char* name : {"icon_panel", "name", "desc"})
        if (eng::Node* n = info->getChildByName(name)) n->setVisible(false);
    if (!selected) return nullptr;
    // Marks are set on the whole grid, which also clears the one of the previously selected cell.
    for (eng::ui::Widget* cell : cells)
        if (eng::Node* mark = cell->getChildByName("select")) mark->setVisible(cell == selected);
    const auto* row = tableRow("item_data", selected->getName());
    if (!row) return nullptr;
    for (const char* name : {"icon_panel", "name", "desc"})
        if (eng::Node* n = info->getChildByName(name)) n->setVisible(true);
    // Cells 1 and 2 hold text keys that go through getLocalString; cell 4 holds the icon's file
    // name.
    heromenu::setLabel(info, "name", getLocalString(rowCellText(row, 1)));
    heromenu::setLabel(info, "desc", getLocalString(rowCellText(row, 2)));
    heromenu::loadImage(info, "icon_panel/icon", "res/icon/itemicon/" + rowCellText(row, 4));
    return row;
}

}  // namespace

// A non-null header result also means that base_ and selected_ are set, which the lines after it
// rely on. The count is read from the inventory at each call, and an item no longer found there
// shows 0.
void InvenNotEquipSlotInfoNode::showSelectedPotionScrolltemInfo() {
    if (!showInfoHeader(base_, selected_, cells_)) return;
    const ST_ITEM* item = ItemInven::getInstance()->getInvenItemWithPK(1, selected_->getTag());
    heromenu::setLabel(base_, "info_panel/icon_panel/num", item ? std::to_string(item->count) : "0");
}

void InvenNotEquipSlotInfoNode::showSelectedRunetemInfo() {
    if (!showInfoHeader(base_, selected_, cells_)) return;
    eng::Node* panel = eng::findPath(base_, "info_panel/icon_panel");
    eng::Node* num = panel ? panel->getChildByName("num") : nullptr;
    eng::Node* grade = panel ? panel->getChildByName("runegrade") : nullptr;
    // The count is hidden first and shown again only when the item is found, so a missing item
    // shows neither count nor grade.
    if (num) num->setVisible(false);
    const ST_ITEM* item = ItemInven::getInstance()->getInvenItemWithPK(1, selected_->getTag());
    if (item) {
        heromenu::setLabel(num, "", std::to_string(item->count));
        if (num) num->setVisible(true);
        heromenu::setLabel(grade, "", std::to_string(item->runeGrade));
        if (grade) grade->setVisible(true);
    } else {
        heromenu::setLabel(num, "", "0");
        if (grade) grade->setVisible(false);
    }
}

void InvenNotEquipSlotInfoNode::tapCell(eng::ui::Widget* cell, eng::ui::Widget::TouchEventType type,
                                        bool runes) {
    if (type == heromenu::TouchType::BEGAN) {
        listRowTouchBegan(cell);
        return;
    }
    if (type != heromenu::TouchType::ENDED) return;
    // The end position, the visible list area and the lock decide together whether this release
    // counts, using what was recorded when the touch began.
    if (!isListRowTapped(cell, cell->getTouchEndPosition(), listRect(), lock_.ready)) return;
    // Tapping the selected cell again changes nothing and does not restart the lock.
    if (cell == selected_) return;
    selected_ = cell;
    if (runes)
        showSelectedRunetemInfo();
    else
        showSelectedPotionScrolltemInfo();
    setShowMinTime();
}

void InvenNotEquipSlotInfoNode::pressPotionScrollListItemIconButton(eng::ui::Widget* cell,
                                                                    eng::ui::Widget::TouchEventType type) {
    tapCell(cell, type, false);
}

void InvenNotEquipSlotInfoNode::pressRuneListItemIconButton(eng::ui::Widget* cell,
                                                            eng::ui::Widget::TouchEventType type) {
    tapCell(cell, type, true);
}
