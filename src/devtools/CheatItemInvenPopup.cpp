/*
 * Builds a scrolling grid from the item table, lets one cell be chosen and makes an item from the
 * chosen row. init() fills rows_ first and then selects row 0; from there a cell's tag carries its
 * table index to showSelectedItem(), which moves the mark, points selected_ into rows_ and
 * rebuilds the detail panel. The add button works from selected_ and itemKind_: it generates an
 * item, puts it into the inventory and saves. Because selected_ points into rows_, the vector must
 * not be refilled while that pointer is kept.
 */
#include "devtools/CheatItemInvenPopup.h"

#include <algorithm>
#include <cstdio>

#include "core/CommonUtil.h"
#include "core/GameFileDataInfo.h"
#include "core/GameProgress.h"
#include "core/ItemGenerate.h"
#include "core/ItemInven.h"
#include "core/PlaySceneServices.h"
#include "core/TableCells.h"
#include "devtools/CheatNumbers.h"
#include "devtools/CheatPopupSupport.h"
#include "eng/Sprite.h"
#include "eng/ui/Button.h"
#include "eng/ui/Layout.h"
#include "eng/ui/LayoutLoader.h"
#include "eng/ui/Text.h"
#include "play/GamePlayScene.h"

namespace {

using TouchType = CheatItemInvenPopup::TouchType;

constexpr const char* kTamingAtlas = "res/illust/taming/taming_head.plist";
constexpr const char* kCardGroup = "ity_card";
constexpr const char* kEquipGroup = "ity_equip";
constexpr float kSavedSeconds = 3.f;

// A node that is missing or is no text field reads as an empty string, so callers can pass box()
// results without a check.
std::string fieldText(eng::Node* field) {
    auto* text = dynamic_cast<eng::ui::TextField*>(field);
    return text ? text->getString() : std::string();
}

void hideChild(eng::Node* parent, const char* name) {
    if (eng::Node* node = parent ? parent->getChildByName(name) : nullptr) node->setVisible(false);
}

void clearBackground(eng::Node* node) {
    if (auto* layout = dynamic_cast<eng::ui::Layout*>(node)) layout->setBackGroundColorOpacity(0);
}

}  // namespace

void initCheatItemInfo(CHEAT_ITEM_INFO* info) {
    if (!info) return;
    *info = CHEAT_ITEM_INFO();
}

CheatItemInvenPopup* CheatItemInvenPopup::create() {
    return eng::createWithInit(new CheatItemInvenPopup());
}

CheatItemInvenPopup::~CheatItemInvenPopup() = default;

bool CheatItemInvenPopup::init() {
    base_ = nullptr;
    itemKind_ = kFixedItem;
    rows_.clear();
    addButton_ = nullptr;
    selected_ = nullptr;
    if (!Layer::init()) return false;
    // Card icons are loaded by frame name from this atlas, so it must be in the frame cache before
    // showItemList() runs.
    eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kTamingAtlas);
    addCheatDimBackground(this);
    eng::Node* layout = eng::ui::createNode(kLayout);
    if (!layout) return false;
    addChild(layout);
    base_ = layout->getChildByName("base");
    eng::Node* bg = box("");
    if (!bg) return false;
    if (auto* back = bg->getChildByName<eng::ui::Button>("button_back"))
        back->addTouchEventListener([this](eng::Ref* w, TouchType type) { cancel_btn_run(w, type); });
    addButton_ = eng::findPath<eng::ui::Button>(bg, "box_inventory/info_bg/button_add");
    if (addButton_)
        addButton_->addTouchEventListener(
            [this](eng::Ref* w, TouchType type) { pressItemAddButton(w, type); });
    for (const char* name : {"CheckBox_0", "CheckBox_1"}) {
        if (auto* check = bg->getChildByName<eng::ui::CheckBox>(name)) {
            // The tenth character of the name is its digit, so "CheckBox_0" gets the fixed kind as
            // its tag and "CheckBox_1" the random kind; pressItemTypeCheckBox() reads the kind
            // back from the tag.
            check->setTag(name[9] == '0' ? kFixedItem : kRandomItem);
            check->addEventListener(
                [this](eng::Ref* b, eng::ui::CheckBox::EventType e) { pressItemTypeCheckBox(b, e); });
        }
    }
    showCheckBox();
    showItemList();
    // The rows must exist by now, since the selection looks them up; with an empty table this
    // leaves selected_ null and both detail panels hidden.
    showSelectedItem(0);
    return true;
}

// "base/bg_inventory" and the paths below it.
eng::Node* CheatItemInvenPopup::box(const char* path) const {
    eng::Node* bg = base_ ? base_->getChildByName("bg_inventory") : nullptr;
    // An empty path gives the background node itself; without a base or background the result is
    // null whatever the path.
    return bg && path[0] ? eng::findPath(bg, path) : bg;
}

void CheatItemInvenPopup::setRunMessage(const char* text) {
    if (auto* label = dynamic_cast<eng::ui::Text*>(box("run_msg"))) label->setString(text);
}

void CheatItemInvenPopup::showCheckBox() {
    auto* fixed = dynamic_cast<eng::ui::CheckBox*>(box("CheckBox_0"));
    auto* random = dynamic_cast<eng::ui::CheckBox*>(box("CheckBox_1"));
    for (eng::ui::CheckBox* check : {fixed, random})
        if (check) check->setSelected(false);
    eng::ui::CheckBox* chosen = itemKind_ != kFixedItem ? random : fixed;
    if (chosen) chosen->setSelected(true);
}

// Cells stand five to a row: the first at "button_equip_box1", the next
// column "button_equip_box2" further, the next row as far down as
// "button_equip_box3" stands below the first. The inner container grows
// when the rows are taller than it, so the list starts at its top.
void CheatItemInvenPopup::showItemList() {
    rows_.clear();
    // Emptying rows_ would leave a kept pointer dangling, so the selection is dropped with it.
    selected_ = nullptr;
    auto* view = dynamic_cast<eng::ui::ScrollView*>(box("box_inventory/scroll_inventory"));
    if (!view) return;
    const char* templates[] = {"button_equip_box1", "button_equip_box2", "button_equip_box3",
                               "icon_equip1",       "icon_equip2",       "icon_equip3"};
    for (const char* name : templates) hideChild(view, name);
    eng::Node* first = view->getChildByName("button_equip_box1");
    eng::Node* column = view->getChildByName("button_equip_box2");
    eng::Node* row2 = view->getChildByName("button_equip_box3");
    const eng::Size inner = view->getInnerContainerSize();
    const eng::Vec2 origin = first ? first->getPosition() : eng::Vec2(0.f, inner.height);
    const float dx = first && column ? column->getPositionX() - origin.x : 0.f;
    const float dy = first && row2 ? row2->getPositionY() - origin.y : 0.f;  // negative
    // Rows are placed in the holder relative to the first row, whose y there is 0; topMargin is
    // the first cell's distance from the container's top. With an inner height of 400 and the
    // first cell at 350, it is 50.
    const float topMargin = inner.height - origin.y;

    eng::Node* holder = eng::Node::create();
    holder->setAnchorPoint(eng::Vec2(0.f, 0.f));
    holder->setContentSize(eng::Size(inner.width, 1.f));
    const auto& table = tableRows("item_data");
    rows_.reserve(table.size());
    float lowest = 0.f;
    for (size_t n = 0; n < table.size(); ++n) {
        const int i = static_cast<int>(n);
        CHEAT_ITEM_INFO info;
        initCheatItemInfo(&info);
        info.itemId = rowCellText(&table[n], 0);
        info.nameKey = rowCellText(&table[n], 1);
        info.groupWord = rowCellText(&table[n], 3);
        info.iconFile = rowCellText(&table[n], 4);
        eng::Node* tree = eng::ui::createNode(kCellLayout);
        eng::Node* cell = tree ? tree->getChildByName("base") : nullptr;
        // A cell layout that fails to load leaves its place in the grid empty, but the row is
        // still pushed below, so an index into rows_ stays the index into the table.
        if (cell) {
            holder->addChild(tree);
            if (auto* touch = cell->getChildByName<eng::ui::Widget>("box_item_0")) {
                // The cell and its mark both carry the row index: one for the press, one for the
                // comparison in showSelectedItem().
                touch->setTag(i);
                touch->addTouchEventListener(
                    [this](eng::Ref* w, TouchType type) { pressItemSelectButton(w, type); });
                hideChild(touch, "lock_back");
                hideChild(touch, "lock");
                if (eng::Node* select = touch->getChildByName("select")) {
                    select->setVisible(false);
                    select->setTag(i);
                    info.select = select;
                }
                if (auto* icon = touch->getChildByName<eng::ui::ImageView>("icon_item")) {
                    if (info.groupWord == kCardGroup) {
                        // A card shows its portrait frame: the icon name without ".png".
                        const std::string& f = info.iconFile;
                        // The length test keeps the unsigned subtraction from wrapping:
                        // "fox_1.png" becomes "fox_1", while a name of four characters or fewer
                        // becomes an empty frame name.
                        icon->loadTexture(f.size() > 4 ? f.substr(0, f.size() - 4) : std::string(),
                                          eng::ui::TextureResType::PLIST);
                    } else {
                        icon->loadTexture("res/icon/itemicon/" + info.iconFile);
                    }
                }
            }
            // Integer division picks the row and the remainder the column: item 12 lands in row 2,
            // column 2, both counted from 0.
            const float y = dy * static_cast<float>(i / kColumns);
            cell->setPosition(eng::Vec2(origin.x + dx * static_cast<float>(i % kColumns), y));
            const eng::Node* touch = cell->getChildByName("box_item_0");
            // The part of the cell under its anchor point, so that lowest is the bottom edge of
            // the cell and not its anchor.
            const float below = touch ? touch->getAnchorPoint().y * touch->getContentSize().height : 0.f;
            lowest = std::min(lowest, y - below);
        }
        rows_.push_back(info);
    }
    // With a margin of 50, a pitch of -100 and 22 items, the last row stands at -400; 50 below the
    // anchor makes lowest -450, so 500 is needed. An inner height of 400 grows to 500 and the
    // holder goes to 450, which puts the last bottom edge at 0.
    const float needed = topMargin - lowest;
    if (needed > inner.height) view->setInnerContainerSize(eng::Size(inner.width, needed));
    holder->setPosition(eng::Vec2(0.f, view->getInnerContainerSize().height - topMargin));
    view->addChild(holder);
    view->jumpToTop();
}

void CheatItemInvenPopup::showSelectedItem(int index) {
    if (addButton_) addButton_->setTag(index);
    selected_ = nullptr;
    for (const CHEAT_ITEM_INFO& row : rows_) {
        if (!row.select) continue;
        const bool chosen = row.select->getTag() == index;
        row.select->setVisible(chosen);
        if (chosen) selected_ = &row;
    }
    // A row whose cell or mark could not be built has no select node, so it is chosen here by its
    // index alone; an index outside the table leaves nothing selected.
    if (!selected_ && index >= 0 && index < static_cast<int>(rows_.size())) selected_ = &rows_[index];
    eng::Node* area = box("box_inventory/item_panel");
    if (!area) return;
    clearBackground(area);
    // The panel is built anew on a selection, so the old one must go first or they would pile up.
    area->removeAllChildren();
    eng::Node* tree = eng::ui::createNode(kPanelLayout);
    eng::Node* panel = tree ? tree->getChildByName("base") : nullptr;
    if (!panel) return;
    area->addChild(tree);
    clearBackground(panel);
    hideChild(panel, "equip_panel");
    hideChild(panel, "etc_panel");
    if (!selected_) return;
    if (selected_->groupWord == kEquipGroup)
        showEquipItemInfo(panel->getChildByName("equip_panel"));
    else
        showNotEquipItemInfo(panel->getChildByName("etc_panel"));
}

void CheatItemInvenPopup::showEquipItemInfo(eng::Node* panel) {
    if (!panel || !selected_) return;
    panel->setVisible(true);
    if (auto* icon = eng::findPath<eng::ui::ImageView>(panel, "backbox/icon"))
        icon->loadTexture("res/icon/itemicon/" + selected_->iconFile);
    if (auto* name = panel->getChildByName<eng::ui::Text>("name"))
        name->setString(getLocalString(selected_->nameKey));
}

void CheatItemInvenPopup::showNotEquipItemInfo(eng::Node* panel) {
    if (!panel || !selected_) return;
    // The icon and name are looked up under the same names in both panels, so the other method
    // fills the shared part and just the count is added here.
    showEquipItemInfo(panel);
    if (auto* num = panel->getChildByName<eng::ui::Text>("num")) {
        const long long count = ItemInven::getInstance()->getItemTotalCountWithID(selected_->itemId);
        num->setString(std::to_string(count));
    }
}

void CheatItemInvenPopup::pressItemSelectButton(eng::Ref* widget, TouchType type) {
    if (type != TouchType::ENDED) return;
    if (auto* node = dynamic_cast<eng::Node*>(widget)) showSelectedItem(node->getTag());
}

void CheatItemInvenPopup::pressItemTypeCheckBox(eng::Ref* box, eng::ui::CheckBox::EventType event) {
    auto* node = dynamic_cast<eng::Node*>(box);
    if (node && event == eng::ui::CheckBox::EventType::SELECTED) itemKind_ = node->getTag();
    showCheckBox();
}

// The generator clamps grade and level to what the tables allow and refuses
// grade 3; a refused item or a full inventory is a failed add and saves
// nothing. "Saved" shows only when the save landed.
void CheatItemInvenPopup::pressItemAddButton(eng::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    setRunMessage("Item Add Start");
    if (!selected_) return;
    ST_ITEM item;
    bool made = false;
    if (itemKind_ == kRandomItem) {
        // A level that is not positive becomes 1 and a negative grade becomes 0: -3 and -2 give
        // level 1 and grade 0.
        const int typedLevel = cheatTypedNumber(fieldText(box("rnd_item_level")));
        const int level = typedLevel > 0 ? typedLevel : 1;
        const int grade = std::max(0, cheatTypedNumber(fieldText(box("rnd_item_grade"))));
        made = setRandomItem(&item, selected_->itemId.c_str(), grade, level);
    } else {
        made = setFixedItem(&item, selected_->itemId.c_str());
    }
    if (!made || !ItemInven::getInstance()->addaddItemToInven(&item, false, nullptr)) {
        setRunMessage("Item Add Fail");
        return;
    }
    setRunMessage("Item Add Ok");
    // The item is already in the inventory in memory here, so a failed save leaves it there and
    // skips just the notice.
    if (!GameProgress::getInstance()->savePlayAllData()) return;
    if (GamePlayScene* scene = GamePlayScene::getRunningPlayScene())
        scene->showShortMessage(SHORT_MSG_STANDARD, getLocalString("msg_data_saved"),
                                getCommonColor("color_gold"), kSavedSeconds, "", false);
}

void CheatItemInvenPopup::cancel_btn_run(eng::Ref*, TouchType type) {
    if (type == TouchType::ENDED) closeCheatContainer(this);
}
