/*
 * Builds a list of the player's equipment inside a shop root, tracks which rows the player marks,
 * and turns marked pieces into gold or one selected piece into a material. buildPart makes the
 * rows for both modes; a row tap then passes through rowTapped to a mode-specific marking step,
 * and the sell or dismantle button acts on the marks and lays the list out again. Both modes share
 * rows_, guardTaps_ and the scroll view, and the part has to be built before a press has anything
 * to work on. Rows that are sold or broken up are hidden, not erased, so tags and row pointers
 * stay valid until the part is removed.
 */
#include "shop/ShopEquipItemPart.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "core/CommonUtil.h"
#include "core/GameFileDataInfo.h"
#include "core/GameStatistic.h"
#include "core/ItemDrop.h"
#include "core/ItemGenerate.h"
#include "core/ItemInven.h"
#include "core/ItemRecord.h"
#include "core/TableCells.h"
#include "eng/Action.h"
#include "eng/ui/Layout.h"
#include "eng/ui/LayoutLoader.h"
#include "heromenu/HeroMenuUi.h"
#include "heromenu/ItemInfoPanels.h"
#include "hud/EmptyNode.h"
#include "hud/ScreenHelpers.h"
#include "shop/PopupShopRunHost.h"
#include "shop/SelectionPass.h"

namespace {

// The order matters: index 0 gives the origin, 1 the step between rows and 2 the step between
// columns.
constexpr const char* kTemplates[3] = {"box_item_0", "box_item_1", "box_item_2"};

// The result is in the parent's space. A node at x 100, 80 wide with anchor 0.5, has its left edge
// at 100 - 80 x 0.5 = 60.
eng::Vec2 leftBottom(const eng::Node* node) {
    const eng::Size size = node->getContentSize();
    const eng::Vec2 anchor = node->getAnchorPoint();
    return eng::Vec2(node->getPositionX() - size.width * anchor.x,
                     node->getPositionY() - size.height * anchor.y);
}

// The width to the right of the anchor is added: x 100, width 80 and anchor 0.25 give 100 + 80 x
// 0.75 = 160.
float rightEdge(const eng::Node* node) {
    return node->getPositionX() + node->getContentSize().width * (1.f - node->getAnchorPoint().x);
}

float bottomEdge(const eng::Node* node) {
    return node->getPositionY() - node->getContentSize().height * node->getAnchorPoint().y;
}

}  // namespace

// The templates are hidden even when the first is missing and the grid stays zero. A missing
// second or third template leaves its pitch at 0, so rows would overlap in that direction. dy is
// negative when the second template lies below the first.
ROW_GRID rowGridFromTemplates(eng::ui::ScrollView* scroll) {
    ROW_GRID grid;
    if (!scroll) return grid;
    eng::Node* t[3];
    for (int i = 0; i < 3; ++i) {
        t[i] = scroll->getChildByName(kTemplates[i]);
        if (t[i]) t[i]->setVisible(false);
    }
    if (!t[0]) return grid;
    grid.origin = leftBottom(t[0]);
    if (t[1]) grid.dy = t[1]->getPositionY() - t[0]->getPositionY();
    if (t[2]) grid.dx = t[2]->getPositionX() - t[0]->getPositionX();
    return grid;
}

// Fills a column from the first template onwards before starting the next, so the list grows
// sideways and only the width of the inner container can change.
void placeRowsThreeToAColumn(eng::ui::ScrollView* scroll, const ROW_GRID& grid, const eng::Size& baseSize,
                             const std::vector<eng::Node*>& rows) {
    if (!scroll) return;
    // Going back to the base size first lets a list that has lost rows become narrower again.
    scroll->setInnerContainerSize(baseSize);
    int n = 0;
    const eng::Node* last = nullptr;
    for (eng::Node* row : rows) {
        if (!row) continue;
        // n counts placed rows only, so a skipped null leaves no gap. Row 4 lands in column 4 / 3
        // = 1 at position 4 % 3 = 1.
        row->setPosition(eng::Vec2(grid.origin.x + grid.dx * static_cast<float>(n / 3),
                                   grid.origin.y + grid.dy * static_cast<float>(n % 3)));
        last = row;
        ++n;
    }
    if (!last) return;
    // The origin's x serves as the right margin too. With origin x 10, dx 200 and left-anchored
    // rows 190 wide, seven rows end in column 2: the edge is 10 + 400 + 190 = 600 and the width
    // 610.
    const float width = rightEdge(last) + grid.origin.x;
    if (width > baseSize.width) scroll->setInnerContainerSize(eng::Size(width, baseSize.height));
}

// ---------------------------------------------------------------- rules

int ShopEquipItemPart::itemSaleValue(int price, float bonusPercent) {
    const double p = static_cast<double>(price);
    // The two parts must be truncated separately. Price 50 with a 15 percent bonus gives int(2.5)
    // + int(7.5) = 2 + 7 = 9, while truncating the sum would give 10.
    return static_cast<int>(p * 0.05) + static_cast<int>(p * static_cast<double>(bonusPercent) / 100.0);
}

// The three named grades win over the table; item_data is read only for the other grades.
std::string ShopEquipItemPart::dismantleMaterialKey(const ST_ITEM& item) {
    if (item.groupType != ITY_EQUIP) return {};
    switch (item.grade) {
        case G_R:
            return "item_rare";
        case G_E:
            return "item_epic";
        case G_L:
            return "item_legend";
        default:
            break;
    }
    const std::string* cell = tableCell("item_data", item.itemId, 8);
    if (!cell || cell->empty() || *cell == "-1") return {};
    return *cell;
}

// ---------------------------------------------------------------- building

bool ShopEquipItemPart::showEquipItemSellNode(eng::Node* root) {
    return buildPart(root, PART_SELL);
}

bool ShopEquipItemPart::showMakerShopEquipItemDismantleNode(eng::Node* root) {
    return buildPart(root, PART_DISMANTLE);
}

// The scroll view, holder and buttons belong to the removed tree and selected_ points into rows_,
// so these pointers have to be cleared together. It can be called when nothing is built.
void ShopEquipItemPart::removeEquipItemSellNode() {
    if (partNode_) partNode_->removeFromParent();
    partNode_ = nullptr;
    partRoot_ = nullptr;
    scroll_ = nullptr;
    holder_ = nullptr;
    sellButton_ = nullptr;
    dismantleButton_ = nullptr;
    rows_.clear();
    selected_ = nullptr;
    listSize_ = eng::Size();
    mode_ = PART_NONE;
}

// Looks up every node it cannot do without before adding anything to the root, so a failed build
// leaves the root without a part. The earlier part is gone by then, whatever the outcome.
bool ShopEquipItemPart::buildPart(eng::Node* root, Mode mode) {
    removeEquipItemSellNode();
    guardTaps_ = 0;
    eng::Node* shopPanel = root ? root->getChildByName("shop_panel") : nullptr;
    if (!shopPanel) return false;
    eng::Node* node = eng::ui::createNode(mode == PART_SELL ? kSellLayout : kDismantleLayout);
    eng::Node* base = node ? node->getChildByName("base") : nullptr;
    eng::Node* panel = base ? base->getChildByName("shop_panel") : nullptr;
    auto* scroll = panel ? panel->getChildByName<eng::ui::ScrollView>("box_scroll") : nullptr;
    if (!scroll) return false;
    // The part becomes a sibling of the root's shop_panel, not its child, so it has to copy the
    // panel's position.
    node->setPosition(shopPanel->getPosition());
    root->addChild(node);
    partNode_ = node;
    partRoot_ = base;
    shopRoot_ = root;
    scroll_ = scroll;
    mode_ = mode;

    // The buttons are optional: without them the list still builds, and later code checks both
    // pointers for null.
    if (eng::Node* buttons = panel->getChildByName("btn_panel")) {
        sellButton_ = buttons->getChildByName("btn_sell");
        dismantleButton_ = buttons->getChildByName("btn_dismantle");
    }
    if (mode == PART_SELL) {
        if (sellButton_) {
            sellButton_->setVisible(true);
            // The handler holds a bare this, as the row handlers do, so the part object must
            // outlive the nodes it binds.
            heromenu::bindTouch(sellButton_,
                                [this](eng::ui::Widget* w, TouchType t) { pressItemSellButton(w, t); });
            heromenu::setLabel(sellButton_, "text", getLocalString("Sell"));
            heromenu::setLabel(sellButton_, "num", "0");
        }
        if (dismantleButton_) dismantleButton_->setVisible(false);
    } else {
        if (sellButton_) sellButton_->setVisible(false);
        if (dismantleButton_) {
            dismantleButton_->setVisible(true);
            heromenu::bindTouch(dismantleButton_, [this](eng::ui::Widget* w, TouchType t) {
                pressMakerShopItemDismantleButton(w, t);
            });
            heromenu::setLabel(dismantleButton_, "text", getLocalString("Dismantle"));
        }
    }

    // Taken before any row is placed. Both layouts start from this size each time, so growth from
    // an earlier layout does not add up.
    listSize_ = scroll_->getInnerContainerSize();
    grid_ = rowGridFromTemplates(scroll_);
    holder_ = eng::Node::create();

    // Inventory 0 is also the one that selling and dismantling take pieces from, so the index must
    // stay the same in all three places.
    ITEM_INVEN_INFO* inven = ItemInven::getInstance()->getItemInvenP(0);
    // Each row is built with its item icon in one pass; the fill then only
    // sets what differs from row to row.
    const eng::ui::LayoutDocument* rowLayout = rowWithIconLayout();
    const ItemIconSource builtInIcon{nullptr, true};
    // Counts built rows only and becomes the tag of both the touch panel and the select mark. A
    // tap reports the panel's tag, and the row is found by the mark that carries the same one.
    int i = 0;
    if (inven && rowLayout) {
        for (ST_ITEM& item : inven->items) {
            if (item.groupType != ITY_EQUIP) continue;
            eng::Node* rowRoot = eng::ui::createNodeFromDocument(*rowLayout);
            eng::Node* rowBase = rowRoot ? rowRoot->getChildByName("base") : nullptr;
            if (!rowBase) continue;
            holder_->addChild(rowRoot);
            ITEM_INVEN_POPUP_INFO row;
            initItemInvenPopupInfo(&row);
            // Points at the inventory's own entry, not at a copy. The sell and dismantle handlers
            // look it up again before taking the piece and clear it afterwards.
            row.item = &item;
            row.iconFile = iteminfo::itemIconName(item.itemId);
            row.price = getShopItemPrice(&item);
            // This is the inner "base" node; its row root stays where it is in the holder. Layout
            // and hiding act on this inner node.
            row.rowNode = rowBase;
            auto* equipPanel = rowBase->getChildByName<eng::ui::Widget>("equip_panel");
            if (equipPanel) {
                equipPanel->setVisible(true);
                equipPanel->setTouchEnabled(true);
                equipPanel->setTag(i);
                equipPanel->addChild(EmptyNode::create());
                // A touch that starts on a row must not be kept from the scroll view, or the list
                // could not be dragged by its rows.
                equipPanel->setSwallowTouches(false);
                if (mode == PART_SELL)
                    heromenu::bindTouch(equipPanel, [this](eng::ui::Widget* w, TouchType t) {
                        pressSellItemSelectButton(w, t);
                    });
                else
                    heromenu::bindTouch(equipPanel, [this](eng::ui::Widget* w, TouchType t) {
                        pressMaketShopDismantleItemSelectButton(w, t);
                    });
            }
            if (eng::Node* etc = rowBase->getChildByName("etc_panel")) etc->setVisible(false);
            row.selectMark = rowBase->getChildByName<eng::ui::Widget>("box_select");
            if (row.selectMark) {
                row.selectMark->setVisible(false);
                row.selectMark->setTag(i);
            }
            // The row is stored before the fill so that the fill works on its final address. A
            // std::list keeps that address as more rows are added, which selected_ relies on as
            // well.
            rows_.push_back(std::move(row));
            setInvenEquipItemSimpleInfo(&rows_.back(), equipPanel, builtInIcon);
            // Pieces any hero wears stay in the list, greyed and without an
            // item, so they can be neither marked nor sold nor dismantled.
            if (isHerorEquipItem(&item)) {
                heromenu::loadImage(rowBase, "box_bg", kWornRowImage);
                // Cleared only after the fill, which is handed the row with its item still set.
                rows_.back().item = nullptr;
            }
            ++i;
        }
    }
    scroll_->addChild(holder_);
    if (mode == PART_SELL)
        repotionSellItemListItem();
    else
        placeDismantleRows(false);
    if (mode == PART_DISMANTLE) tintDismantleButton();
    return true;
}

// The returned pointer is owned by rowWithIconLayout_ and holds only until a later call rebuilds
// the joined layout.
const eng::ui::LayoutDocument* ShopEquipItemPart::rowWithIconLayout() {
    auto row = eng::ui::cachedLayoutDocument(kRowLayout);
    auto icon = eng::ui::cachedLayoutDocument(iteminfo::kIconLayout);
    if (!row) return nullptr;
    // The sources are compared by pointer, not by content. Holding shared pointers to them keeps
    // the old documents alive, so a new document cannot turn up at an old address and pass for the
    // same one.
    if (row != rowLayoutSource_ || icon != iconLayoutSource_ || !rowWithIconLayout_) {
        rowWithIconLayout_ = icon ? layoutWithItemIcon(*row, kRowIconImage, *icon) : nullptr;
        if (!rowWithIconLayout_) rowWithIconLayout_ = row;
        rowLayoutSource_ = std::move(row);
        iconLayoutSource_ = std::move(icon);
    }
    return rowWithIconLayout_.get();
}

// leftBottom works in the space of the scroll view's parent, so the parent does the conversion to
// world space. Without a scroll view or parent the rectangle is empty.
eng::Rect ShopEquipItemPart::listRect() const {
    if (!scroll_ || !scroll_->getParent()) return eng::Rect();
    const eng::Vec2 origin = scroll_->getParent()->convertToWorldSpace(leftBottom(scroll_));
    return eng::Rect(origin, scroll_->getContentSize());
}

// A row without a select mark cannot be found here, so tapping one changes nothing in the sell
// list.
ITEM_INVEN_POPUP_INFO* ShopEquipItemPart::rowWithTag(int tag) {
    for (ITEM_INVEN_POPUP_INFO& row : rows_)
        if (row.selectMark && row.selectMark->getTag() == tag) return &row;
    return nullptr;
}

// Visibility is the record of whether a row is still in the list: selling and dismantling hide the
// row node.
bool ShopEquipItemPart::rowShown(const ITEM_INVEN_POPUP_INFO& row) const {
    return row.rowNode && row.rowNode->isVisible();
}

// The start of a touch has to be passed on as well, because the tap is judged at its end with the
// help of listRowTouchBegan. Other touch events are never a tap.
bool ShopEquipItemPart::rowTapped(eng::ui::Widget* widget, TouchType type) {
    if (!widget) return false;
    if (type == TouchType::BEGAN) {
        listRowTouchBegan(widget);
        return false;
    }
    if (type != TouchType::ENDED) return false;
    return isListRowTapped(widget, heromenu::touchEndOf(widget), listRect(), host_->isPartInputReady());
}

// From 0, the first six calls return false and leave the count at 1 to 6. The seventh returns true
// at 7, and later calls return true without counting further.
bool ShopEquipItemPart::guardTap() {
    if (guardTaps_ >= kGuardTaps) return true;
    ++guardTaps_;
    return guardTaps_ == kGuardTaps;
}

// ---------------------------------------------------------------- selling

void ShopEquipItemPart::pressSellItemSelectButton(eng::ui::Widget* widget, TouchType type) {
    if (!rowTapped(widget, type)) return;
    showSelectedSellItemTotalPrice(widget->getTag());
    host_->startPartInputLock();
}

void ShopEquipItemPart::showSelectedSellItemTotalPrice(int tag) {
    ITEM_INVEN_POPUP_INFO* row = rowWithTag(tag);
    if (!row) return;
    // A worn or already sold row cannot be marked, but tapping it still breaks a run of guarded
    // taps.
    if (!row->item) {
        guardTaps_ = 0;
        return;
    }
    // For a gem-bought piece with the count at 0, taps 1 to 6 leave the mark alone and tap 7 shows
    // it. Tap 8 finds the count full, so it takes the other branch, which hides the mark and
    // resets the count. Other pieces toggle on each tap.
    if (row->item->shopMark == 1 && guardTaps_ < kGuardTaps) {
        // Counting towards the seventh tap; the seventh marks the row.
        if (guardTap()) row->selectMark->setVisible(true);
    } else {
        row->selectMark->setVisible(!row->selectMark->isVisible());
        guardTaps_ = 0;
    }
    // The total is summed again from the marks instead of being adjusted, so the label cannot
    // drift from what is marked.
    if (sellButton_) heromenu::setLabel(sellButton_, "num", std::to_string(selectedSellTotal()));
}

int ShopEquipItemPart::selectedSellTotal() const {
    const float bonus = host_->partSellBonusPercent();
    int total = 0;
    for (const ITEM_INVEN_POPUP_INFO& row : rows_)
        if (row.item && row.selectMark && row.selectMark->isVisible())
            total += itemSaleValue(row.price, bonus);
    return total;
}

void ShopEquipItemPart::pressItemSellButton(eng::ui::Widget* /*widget*/, TouchType type) {
    if (type != TouchType::ENDED || !host_->isPartInputReady() || mode_ != PART_SELL) return;
    // Read once, so all pieces of one sale are paid at the same rate.
    const float bonus = host_->partSellBonusPercent();
    ItemInven* inven = ItemInven::getInstance();
    int total = 0;
    int sold = 0;
    for (ITEM_INVEN_POPUP_INFO& row : rows_) {
        if (!rowShown(row) || !row.item || !row.selectMark || !row.selectMark->isVisible()) continue;
        // Only what the inventory actually gave up is paid for; a row whose
        // piece left the inventory meanwhile sells nothing.
        const ST_ITEM* piece = inventoryEntryAt(0, row.item);
        const int taken = piece ? inven->delInvenItemWithPK(0, piece->pk, 1) : 0;
        // The entry may no longer exist after the removal, so the pointer must not be used again.
        // A row whose piece was not taken stays in the list, but can no longer be marked.
        row.item = nullptr;
        row.selectMark->setVisible(false);
        if (taken <= 0) continue;
        row.rowNode->setVisible(false);
        total += itemSaleValue(row.price, bonus);
        ++sold;
    }
    // When nothing was taken there is no payment, message or input lock.
    if (sold == 0) return;
    // A sale can be worth nothing: a price of 19 without a bonus gives int(0.95) = 0. The piece is
    // still gone and the message shows 0.
    if (total > 0) inven->addGold(total);
    if (sellButton_) heromenu::setLabel(sellButton_, "num", "0");
    host_->refreshPartGold();
    repotionSellItemListItem();
    std::string message = getLocalString("msg_item_sell_success");
    message.append("\n(+")
        .append(std::to_string(total))
        .append(" ")
        .append(getLocalString("Gold"))
        .append(")");
    host_->showPartMessage(message, getCommonColor("color_gold"), 3.0f);
    host_->startPartInputLock();
}

// Hidden rows take no place, so the rest close up: when the second of five rows is sold, the third
// moves into its position.
void ShopEquipItemPart::repotionSellItemListItem() {
    if (!scroll_) return;
    std::vector<eng::Node*> shown;
    shown.reserve(rows_.size());
    for (const ITEM_INVEN_POPUP_INFO& row : rows_)
        if (rowShown(row)) shown.push_back(row.rowNode);
    placeRowsThreeToAColumn(scroll_, grid_, listSize_, shown);
}

// ---------------------------------------------------------------- dismantling

void ShopEquipItemPart::pressMaketShopDismantleItemSelectButton(eng::ui::Widget* widget, TouchType type) {
    // Recorded on every touch event of a row, not just on taps, so that placeDismantleRows knows
    // where the list stood before a piece was broken up.
    if (scroll_) scrollPos_ = scroll_->getInnerContainerPosition();
    if (!rowTapped(widget, type)) return;
    showMaketShopDismantleSelectedItem(widget->getTag());
    host_->startPartInputLock();
}

// Only one row can be selected here, so the walk clears the marks of the other shown rows while it
// handles the tapped one.
void ShopEquipItemPart::showMaketShopDismantleSelectedItem(int tag) {
    for (ITEM_INVEN_POPUP_INFO& row : rows_) {
        if (!rowShown(row) || !row.selectMark) continue;
        if (row.selectMark->getTag() != tag) {
            row.selectMark->setVisible(false);
            continue;
        }
        bool select = true;
        // A worn row has no item but still gets the mark and becomes selected_. The button stays
        // grey and its press does nothing, because both check the item as well.
        if (!row.item || row.item->shopMark != 1) {
            guardTaps_ = 0;
        } else if (guardTaps_ < kGuardTaps) {
            // While the guard counts nothing is selected, so the button
            // cannot break up an earlier choice that is no longer marked.
            select = guardTap();
            if (!select) {
                row.selectMark->setVisible(false);
                selected_ = nullptr;
            }
        }
        // With a gem-bought piece, taps 1 to 6 end with no selection and the seventh arrives here.
        // A count that is already full skips both branches above and selects at once.
        if (select) {
            selected_ = &row;
            row.selectMark->setVisible(true);
        }
    }
    tintDismantleButton();
}

// Changes the text colour only; the press handler does its own check for a selected item.
void ShopEquipItemPart::tintDismantleButton() {
    if (!dismantleButton_) return;
    heromenu::setTextColour(dismantleButton_->getChildByName("text"),
                            selected_ && selected_->item ? eng::Color3B::white() : eng::Color3B(80, 80, 80));
}

void ShopEquipItemPart::pressMakerShopItemDismantleButton(eng::ui::Widget* /*widget*/, TouchType type) {
    if (type != TouchType::ENDED || !host_->isPartInputReady() || mode_ != PART_DISMANTLE) return;
    if (!selected_ || !selected_->item) return;
    ITEM_INVEN_POPUP_INFO* row = selected_;
    // The piece is taken first: a piece the inventory does not give up (or
    // that left it meanwhile) yields no material.
    const ST_ITEM* entry = inventoryEntryAt(0, row->item);
    row->item = nullptr;
    ST_ITEM piece;
    // Copied before the removal, because the roll for the material still needs the piece's grade
    // and id when the inventory entry may be gone.
    if (entry) piece = *entry;
    const int taken = entry ? ItemInven::getInstance()->delInvenItemWithPK(0, piece.pk, 1) : 0;
    if (taken > 0) {
        // Counts pieces broken up, whether or not the roll that follows grants a material.
        GameStatistic::getInstance()->itemDismantleNum += 1;
        addMaterialByEquipItemDismantle(&piece);
        row->rowNode->setVisible(false);
        if (row->selectMark) row->selectMark->setVisible(false);
    }
    if (!gained_.empty()) showAddMatItemInfo();
    repotionMakerShopDismantleItemList();
    host_->startPartInputLock();
}

// Finds the dismantle_data row for the piece, picks one cell of it as an item id and builds a
// single item from that id. An earlier result is dropped first, so the list holds at most this one
// material afterwards.
bool ShopEquipItemPart::addMaterialByEquipItemDismantle(const ST_ITEM* item) {
    gained_.clear();
    if (!item || item->groupType != ITY_EQUIP) return false;
    const std::string key = dismantleMaterialKey(*item);
    if (key.empty()) return false;
    const std::string id = pickCellByShuffle(tableRow("dismantle_data", key));
    if (id.empty()) return false;
    ST_ITEM material;
    initItem(&material);
    if (!setFixedItem(&material, id.c_str())) return false;
    material.count = 1;
    // The material is noted for the popup only once the inventory has accepted it, so the popup
    // does not announce something the player did not get.
    if (!ItemInven::getInstance()->addaddItemToInven(&material, true)) return false;
    ST_KEY_INT_VALUE_INFO entry;
    entry.key = id;
    entry.value = 1;
    gained_.push_back(entry);
    return true;
}

// Lays the shown rows out two to a line, growing downwards, unlike the sell list with its columns
// of three. It uses the templates' positions directly, not the left-bottom origin in grid_.
void ShopEquipItemPart::placeDismantleRows(bool keepScroll) {
    if (!scroll_ || !holder_) return;
    scroll_->setInnerContainerSize(listSize_);
    eng::Node* first = scroll_->getChildByName(kTemplates[0]);
    eng::Node* second = scroll_->getChildByName(kTemplates[1]);
    eng::Node* third = scroll_->getChildByName(kTemplates[2]);
    const eng::Vec2 at = first ? first->getPosition() : eng::Vec2();
    const float dx = first && third ? third->getPositionX() - at.x : 0.f;
    const float dy = first && second ? second->getPositionY() - at.y : 0.f;
    int n = 0;
    const eng::Node* last = nullptr;
    for (const ITEM_INVEN_POPUP_INFO& row : rows_) {
        if (!rowShown(row)) continue;
        row.rowNode->setPosition(
            eng::Vec2(at.x + dx * static_cast<float>(n % 2), at.y + dy * static_cast<float>(n / 2)));
        last = row.rowNode;
        ++n;
    }
    // Positive only when the last row reaches below the container's bottom at y 0. A bottom edge
    // at -120 gives 120: the container becomes 120 taller and the holder moves up by 120, which
    // puts that edge at 0.
    const float below = last ? -bottomEdge(last) : 0.f;
    if (below > 0.f) {
        scroll_->setInnerContainerSize(eng::Size(listSize_.width, listSize_.height + below));
        holder_->setPosition(eng::Vec2(0.f, below));
        // scrollPos_ starts at x -10, which marks that no touch has been recorded yet; the view is
        // then not moved.
        if (keepScroll && scrollPos_.x >= 0.f)
            scroll_->setInnerContainerPosition(eng::Vec2(scrollPos_.x, scrollPos_.y - dy));
    } else {
        // A list that fits again must lose the offset it was given while it was longer.
        holder_->setPosition(eng::Vec2());
    }
}

void ShopEquipItemPart::repotionMakerShopDismantleItemList() {
    placeDismantleRows(true);
    // The selection passes to the next shown row after the dismantled one,
    // else to the last shown row before it; its mark shows, but a row
    // without an item is not selected.
    std::vector<ITEM_INVEN_POPUP_INFO*> order;
    int was = -1;
    for (ITEM_INVEN_POPUP_INFO& row : rows_) {
        // Hidden rows are kept in the order too, because the row just dismantled is hidden and its
        // index is where the search starts. With five rows and index 2 gone, row 3 is next if
        // shown; if 3 and 4 are hidden, it is row 1.
        if (&row == selected_) was = static_cast<int>(order.size());
        order.push_back(&row);
    }
    if (selected_ && !rowShown(*selected_) && selected_->selectMark) selected_->selectMark->setVisible(false);
    selected_ = nullptr;
    if (was >= 0) {
        const int next = passSelection(order.size(), was, SelectionPass::AfterElseBefore,
                                       [&](int i) { return rowShown(*order[static_cast<size_t>(i)]); });
        if (next >= 0) {
            ITEM_INVEN_POPUP_INFO* row = order[static_cast<size_t>(next)];
            if (row->selectMark) row->selectMark->setVisible(true);
            if (row->item) selected_ = row;
        }
    }
    // Taps counted before the dismantling do not carry over to the next gem-bought row.
    guardTaps_ = 0;
    tintDismantleButton();
}

// ---------------------------------------------------------------- gained popup

void ShopEquipItemPart::removeAddMatItemPopupNode() {
    // The popup hangs on the host's node, not on the part, so it has to be removed separately.
    if (gainedPopup_) gainedPopup_->removeFromParent();
    gainedPopup_ = nullptr;
}

// Shows one gained item per popup and takes it off the front of gained_. If the parent or the
// layout is missing, it returns before that, and the entry stays queued.
void ShopEquipItemPart::showAddMatItemInfo() {
    removeAddMatItemPopupNode();
    if (gained_.empty()) return;
    eng::Node* parent = host_->partPopupParent();
    eng::Node* popup = parent ? eng::ui::createNode(kGainedLayout) : nullptr;
    if (!popup) return;
    parent->addChild(popup, 2);
    gainedPopup_ = popup;
    const std::string id = gained_.front().key;
    gained_.pop_front();
    eng::Node* box = eng::findPath(popup, "base/box_popup_message");
    if (!box) return;
    // Both buttons do the same: close this popup and go on to the next gained item.
    for (const char* button : {"button_close", "button_ok"})
        heromenu::bindTouch(box->getChildByName(button), [this](eng::ui::Widget* w, TouchType t) {
            pressAddMatItemInfoPopUpCloseButton(w, t);
        });
    setPathShown(box, "text_message", false);
    // item_data cells 1 and 2 are keys for localised text, while cell 4 is an image file name. A
    // missing cell gives an empty label or leaves the icon as the layout has it.
    const std::string* name = tableCell("item_data", id, 1);
    const std::string* text = tableCell("item_data", id, 2);
    const std::string* icon = tableCell("item_data", id, 4);
    heromenu::setLabel(box, "text_title", name ? getLocalString(*name) : std::string());
    heromenu::setLabel(box, "text_contents", text ? getLocalString(*text) : std::string());
    if (icon) heromenu::loadImage(box, "icon", "res/icon/itemicon/" + *icon);
    // The box starts at scale 0 so that the action can grow it to full size in 0.3 s.
    box->setScale(0.f);
    box->runAction(eng::ScaleTo::create(0.3f, 1.f));
}

void ShopEquipItemPart::pressAddMatItemInfoPopUpCloseButton(eng::ui::Widget* /*widget*/, TouchType type) {
    if (type != TouchType::ENDED) return;
    removeAddMatItemPopupNode();
    // With several entries in gained_, the popups follow one another until the list is empty.
    if (!gained_.empty()) showAddMatItemInfo();
}
