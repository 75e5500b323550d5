// The workshop (popup shop type 7): crafting by learned recipes (tab 0),
// dismantling (tab 1, the sell and dismantle part), and recipe training
// (tab 2). Crafting and training are paid actions: gold, or a video when
// advertisements are on; both runs are whole (shop/PopupShopRuns.h), and the
// crafting effect and its end only redraw.

#include <cstdio>

#include "core/CommonUtil.h"
#include "core/GameCommonInfo.h"
#include "core/GameFileDataInfo.h"
#include "core/ItemInven.h"
#include "core/TableCells.h"
#include "eng/Sprite.h"
#include "eng/ui/Button.h"
#include "eng/ui/ImageView.h"
#include "eng/ui/Layout.h"
#include "eng/ui/LayoutLoader.h"
#include "eng/ui/Text.h"
#include "heromenu/GainedItemPopup.h"
#include "heromenu/HeroMenuUi.h"
#include "heromenu/ItemInfoPanels.h"
#include "hud/ScreenHelpers.h"
#include "shop/GamePopupShopNode.h"
#include "shop/PopupShopRuns.h"
#include "shop/SelectionPass.h"
#include "shop/SocketShopRuns.h"
#include "shop/TrainRowList.h"
#include "shop/WorkshopRecipes.h"
#include "units/GameUnitB2DBodyNode.h"

namespace {

// These numbers do three jobs: they are the tab held in workshopTab_, the tag of each tab button
// and the index into kTabs. A change of order has to be made in all of them together.
constexpr int kCraftTab = 0;
constexpr int kDismantleTab = 1;
constexpr int kTrainTab = 2;
// The craft panel has this many material slots, named mat_panel_0 to mat_panel_3, each with a
// matching mat_bg node.
constexpr int kMaterialPanels = 4;
constexpr const char* kTabImage = "res/button/basic_btn_2.png";
constexpr const char* kOtherTabImage = "res/button/basic_btn_1.png";
constexpr const char* kMaterialIconLayout = "res/part_item_icon.csb";
constexpr const char* kTrainIconLayout = "res/part_item_icon_equip.csb";
constexpr const char* kAnvilEffect = "socketing_anvil";
constexpr const char* kGlowEffect = "socketing_effect_glow";
const eng::Color3B kShortColour(255, 0, 0);

// name finds the button in the layout. label is used twice, as the name of the text node inside
// the button and as the key of its translated text.
struct TabButton {
    const char* name;
    const char* label;
};
constexpr TabButton kTabs[] = {
    {"btn_craft", "Craft"}, {"btn_dismantle", "Dismantle"}, {"btn_crafttrain", "trainingcraft"}};

void setImage(eng::Node* button, const char* image) {
    if (auto* b = dynamic_cast<eng::ui::Button*>(button)) b->loadTextureNormal(image);
}

// The setting is tested first, so isScrAdShowOk is asked only when advertisements are on. A true
// result lets the craft and training panels show an unaffordable price as payable.
bool adVideoOffered(int screen) {
    return GameCommonInfo::getInstance()->getOptionData().s_add == 1 &&
           isScrAdShowOk(screen, nullptr, nullptr);
}

// Without a leader unit the training list is built as for level 1.
int leaderLevel(GameUnitB2DBodyNode* leader) {
    return leader ? leader->unitLevel : 1;
}

}  // namespace

// ---------------------------------------------------------------- building

bool GamePopupShopNode::showMakerShopPopup(int /*type*/) {
    if (!buildShopFrame(POPUP_SHOP_MAKER)) return false;
    eng::Node* panel = root_->getChildByName("shop_panel");
    auto* scroll = panel ? panel->getChildByName<eng::ui::ScrollView>("box_scroll") : nullptr;
    if (!scroll) return false;
    if (eng::Node* info = root_->getChildByName("btn_info")) {
        bindHandler(info, &GamePopupShopNode::pressShopItemDetailButton);
        heromenu::setLabel(info, "Detail", getLocalString("Detail"));
        info->setVisible(false);
    }
    if (eng::Node* tabs = root_->getChildByName("btn_panel")) {
        for (int i = 0; i < 3; ++i) {
            eng::Node* b = tabs->getChildByName(kTabs[i].name);
            if (!b) continue;
            // The tag is what the press handler hands on as the tab number.
            b->setTag(i);
            bindHandler(b, &GamePopupShopNode::pressMakerShopLeftSideButton);
            heromenu::setLabel(b, kTabs[i].label, getLocalString(kTabs[i].label));
        }
    }
    // The inner size is saved while it is still the layout's own. Both row lists and each tab
    // change start from this value, so it has to be read before the first tab is shown at the end.
    listSizes_[1] = scroll->getInnerContainerSize();
    // The two template rows are hidden but stay in the layout, because the row placement looks
    // them up by name again later.
    setPathShown(scroll, "box_item_0", false);
    setPathShown(scroll, "box_item_1", false);
    if (eng::Node* make = panel->getChildByName("make_panel")) {
        heromenu::setLabel(make, "Craft", getLocalString("Craft"));
        heromenu::setLabel(make, "btn_panel/gold_box/num", "0");
        eng::Node* buy = eng::findPath(make, "btn_panel/btn_buy");
        bindHandler(buy, &GamePopupShopNode::pressMakerCreateButton);
        heromenu::setLabel(buy, "Create", getLocalString("make_Create"));
    }
    if (eng::Node* train = panel->getChildByName("train_panel")) {
        heromenu::setLabel(train, "traincraft", getLocalString("make_trainrune"));
        heromenu::setLabel(train, "btn_panel/gold_box/num", "0");
        eng::Node* buy = eng::findPath(train, "btn_panel/btn_buy");
        bindHandler(buy, &GamePopupShopNode::pressMakerTrainButton);
        heromenu::setLabel(buy, "text", getLocalString("make_Train"));
    }
    // Both paid actions are registered as runs that get the source of the payment. Inside these
    // lambdas the plain names mean the member functions, which in turn call the free functions of
    // the same name.
    setRewardRun(POPUP_SHOP_MAKER_CREATE_RUN, [this](int source) { makerCreateRun(source); });
    setRewardRun(POPUP_SHOP_MAKE_TRAIN_RUN, [this](int source) { makeTrainRun(source); });
    showMakerShopInfo(kCraftTab);
    return true;
}

void GamePopupShopNode::pressMakerShopLeftSideButton(eng::ui::Widget* widget, TouchType type) {
    if (type != TouchType::ENDED || !lock_.ready || !widget) return;
    // Pressing the open tab does nothing, so its list is not rebuilt and the selected row is kept.
    if (widget->getTag() == workshopTab_) return;
    showMakerShopInfo(widget->getTag());
    setShowMinTime();
}

// Each tab change first clears what the last tab showed and then builds the new one, so no tab has
// to know which came before it. A number outside 0 to 2 is refused before anything is cleared.
void GamePopupShopNode::showMakerShopInfo(int tab) {
    if (!root_ || tab < kCraftTab || tab > kTrainTab) return;
    clearChoice();
    initRuneUpgradeTrainInfo(&workingRow_);
    if (eng::Node* tabs = root_->getChildByName("btn_panel"))
        for (int i = 0; i < 3; ++i)
            setImage(tabs->getChildByName(kTabs[i].name), i == tab ? kTabImage : kOtherTabImage);
    eng::Node* panel = root_->getChildByName("shop_panel");
    setPathShown(panel, "make_panel", false);
    setPathShown(panel, "train_panel", false);
    // The text is set on each change but left hidden. Only the craft list shows it, when there is
    // no recipe to list.
    heromenu::setLabel(panel, "need_train_txt", getLocalString("msg_need_train"));
    setPathShown(panel, "need_train_txt", false);
    if (auto* scroll = panel ? panel->getChildByName<eng::ui::ScrollView>("box_scroll") : nullptr) {
        // A long list may have stretched the scroll area, so the saved size is put back. The
        // dismantle tab hides the scroll view because it brings a node of its own.
        scroll->setInnerContainerSize(listSizes_[1]);
        scroll->setVisible(tab != kDismantleTab);
    }
    if (listHolder_) listHolder_->removeFromParent();
    listHolder_ = nullptr;
    // The records hold pointers to nodes inside the holder that was just removed, so rows and
    // holder have to go together.
    trainRows_.clear();
    setPathShown(root_, "btn_info", false);
    removeEquipItemSellNode();
    // The row handler, which craft and training share, and both paid runs read this to tell which
    // tab they serve.
    workshopTab_ = tab;
    if (tab == kCraftTab) {
        setPathShown(panel, "make_panel", true);
        showRecipeMakeItemList();
    } else if (tab == kDismantleTab) {
        showMakerShopEquipItemDismantleNode();
    } else {
        setPathShown(panel, "train_panel", true);
        showMakerTrainList();
    }
}

// Moves only the pointer into trainRows_. The panels and the buttons work from workingRow_, so a
// caller has to copy the chosen row there itself and then redraw.
void GamePopupShopNode::showSokcetSelectedTrainItem(int tag) {
    selectedTrainRow_ = selectVisibleTrainRow(trainRows_, tag);
}

// ---------------------------------------------------------------- crafting

void GamePopupShopNode::showRecipeMakeItemList() {
    eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("res/illust/taming/taming_head.plist");
    loadRecipeMakeItemInfo(&trainRows_);
    selectedTrainRow_ = nullptr;
    initRuneUpgradeTrainInfo(&workingRow_);
    auto* scroll = eng::findPath<eng::ui::ScrollView>(root_, "shop_panel/box_scroll");
    listHolder_ = showTrainRowList(
        scroll, listSizes_[1], trainRows_,
        [](RUNE_UPGRADE_TRAIN_INFO& row, eng::Node* panel) { setRecipeMakeItemSimpleInfo(&row, panel); },
        [this](eng::ui::Widget* w, TouchType t) { pressRecipeMakeItemSelectButton(w, t); });
    // The material check runs before the first row is copied, so whatever it sets on the rows is
    // in workingRow_ too.
    reCheckAlllMakeMaterial(trainRows_, MAKE_MODE_RECIPE);
    setPathShown(root_, "shop_panel/need_train_txt", trainRows_.empty());
    if (!trainRows_.empty()) {
        // The selection may come back null. workingRow_ then stays empty and the call below draws
        // a cleared panel, as it does for an empty list.
        showSokcetSelectedTrainItem(0);
        if (selectedTrainRow_) workingRow_ = *selectedTrainRow_;
    }
    showSelectedMakeItemRecipe();
}

// Serves the rows of both the craft and the training tab. The start of a touch is noted even while
// the popup is locked; the lock counts only when the touch ends.
void GamePopupShopNode::pressRecipeMakeItemSelectButton(eng::ui::Widget* widget, TouchType type) {
    if (!widget) return;
    if (type == TouchType::BEGAN) {
        listRowTouchBegan(widget);
        return;
    }
    if (type != TouchType::ENDED) return;
    auto* scroll = eng::findPath<eng::ui::ScrollView>(root_, "shop_panel/box_scroll");
    eng::Node* panel = root_ ? root_->getChildByName("shop_panel") : nullptr;
    if (!scroll || !panel) return;
    const eng::Rect rect(panel->convertToWorldSpace(scroll->getPosition()), scroll->getContentSize());
    if (!isListRowTapped(widget, heromenu::touchEndOf(widget), rect, lock_.ready)) return;
    showSokcetSelectedTrainItem(widget->getTag());
    if (!selectedTrainRow_) return;
    workingRow_ = *selectedTrainRow_;
    // The rows behave alike on both tabs, and only the panel to redraw differs.
    if (workshopTab_ == kTrainTab)
        showSelectedTrainMakeRecipe();
    else
        showSelectedMakeItemRecipe();
    setShowMinTime();
}

// Redraws the whole craft panel from workingRow_ and the current inventory, so it can be called
// after a selection as well as after a craft.
void GamePopupShopNode::showSelectedMakeItemRecipe() {
    eng::Node* make = root_ ? eng::findPath(root_, "shop_panel/make_panel") : nullptr;
    if (!make) return;
    char name[32];
    // All four slots are emptied first. Going from a recipe with four materials to one with two
    // would otherwise leave the old icons in slots 2 and 3.
    for (int k = 0; k < kMaterialPanels; ++k) {
        std::snprintf(name, sizeof name, "mat_panel_%d", k);
        if (eng::Node* p = make->getChildByName(name)) {
            p->removeAllChildren();
            p->setVisible(false);
        }
        std::snprintf(name, sizeof name, "mat_bg_%d", k);
        setPathShown(make, name, false);
    }
    eng::Node* num = eng::findPath(make, "btn_panel/gold_box/num");
    eng::Node* buy = eng::findPath(make, "btn_panel/btn_buy");
    heromenu::setLabel(num, "", "0");
    heromenu::setTextColour(num, eng::Color3B::white());
    heromenu::tintButton(buy, false);
    // With no recipe chosen the panel stays as just reset: empty slots, a price of 0 and Create
    // shown as off.
    if (workingRow_.id.empty()) return;
    // Held counts are those of the other-items inventory: the one crafting
    // takes from.
    bool missing = false;
    int k = 0;
    for (const ST_KEY_INT_VALUE_INFO& m : workingRow_.materials) {
        if (k >= kMaterialPanels) break;
        std::snprintf(name, sizeof name, "mat_panel_%d", k);
        eng::Node* slot = make->getChildByName(name);
        std::snprintf(name, sizeof name, "mat_bg_%d", k);
        setPathShown(make, name, true);
        // The counter moves on before the tests that can skip a slot, so a missing panel or icon
        // does not shift the materials after it.
        ++k;
        if (!slot) continue;
        slot->setVisible(true);
        eng::Node* icon = eng::ui::createNode(kMaterialIconLayout);
        if (!icon) continue;
        slot->addChild(icon);
        eng::Node* iconPanel = eng::findPath(icon, "base/icon_panel");
        setPathShown(iconPanel, "rune_bg", false);
        setPathShown(iconPanel, "runegrade", false);
        if (auto* image = iconPanel ? iconPanel->getChildByName<eng::ui::ImageView>("icon") : nullptr) {
            // The image takes the size of the picture it loads instead of the size set in the
            // layout.
            image->ignoreContentAdaptWithSize(true);
            heromenu::loadItemPicture(image, m.key);
        }
        const int held = countOtherItems(m.key);
        char count[48];
        // The text reads held over needed. With 3 held and 5 needed it is "3/5" in red, and that
        // one shortage is enough to keep Create off.
        std::snprintf(count, sizeof count, "%d/%d", held, m.value);
        eng::Node* label = iconPanel ? iconPanel->getChildByName("num") : nullptr;
        heromenu::setLabel(label, "", count);
        heromenu::setTextColour(label, held < m.value ? kShortColour : eng::Color3B::white());
        missing = missing || held < m.value;
    }
    const int cost = workingRow_.goldCost;
    heromenu::setLabel(num, "", std::to_string(cost < 0 ? 0 : cost));
    bool usable = true;
    // Too little gold blocks the button only when no video can pay instead. At a cost of 200 with
    // 150 gold, the number is red and Create off without a video; with one the number stays white
    // and the materials decide.
    if (ItemInven::getInstance()->getGold() < cost && !adVideoOffered(10)) {
        heromenu::setTextColour(num, kShortColour);
        usable = false;
    }
    // Create lights up only for a cost of at least 1, a recipe that lists materials and no
    // shortage among them.
    heromenu::tintButton(buy, usable && cost >= 1 && !workingRow_.materials.empty() && !missing);
}

void GamePopupShopNode::pressMakerCreateButton(eng::ui::Widget* /*widget*/, TouchType type) {
    // Any touch type acts, but one touch acts once: a finger held past the
    // lock would otherwise craft again on its next move.
    if (type == TouchType::ENDED || type == TouchType::CANCELLED) {
        // The flag is read and cleared in one go, since the touch is over either way. After a
        // craft on BEGAN, the moves stop at the test below and the final ENDED stops here, so the
        // craft happens once.
        const bool used = makerCreateTouchUsed_;
        makerCreateTouchUsed_ = false;
        if (used) return;
    } else if (type == TouchType::BEGAN) {
        makerCreateTouchUsed_ = false;
    }
    if (!lock_.ready || makerCreateTouchUsed_) return;
    // The materials are tested before any way of paying, so the advertisement popup does not
    // appear for a recipe that cannot be made.
    if (!hasRowMaterials(workingRow_)) return;
    // An action on ENDED or CANCELLED leaves the flag clear, because no further event of that
    // touch will follow to reset it.
    makerCreateTouchUsed_ = type != TouchType::ENDED && type != TouchType::CANCELLED;
    // With advertisements on, the press opens the popup even when the gold would cover the cost.
    // The direct payment below is for the other setting.
    if (GameCommonInfo::getInstance()->getOptionData().s_add == 1) {
        showMakerCreateAdPopup();
        setShowMinTime();
    } else if (workingRow_.goldCost >= 1 && ItemInven::getInstance()->getGold() >= workingRow_.goldCost) {
        makerCreateRun(REWARD_SOURCE_GOLD);
        setShowMinTime();
    } else {
        // Nothing was started, so the touch is not used up and a later event of it may try again.
        makerCreateTouchUsed_ = false;
    }
}

void GamePopupShopNode::makerCreateRun(int source) {
    removePopupNode();
    // A reward may land on the tab with no recipe selected: the run then
    // finds nothing and takes nothing.
    std::list<ST_KEY_INT_VALUE_INFO>& gained = part_.gainedItems();
    const RUNE_UPGRADE_TRAIN_INFO* row =
        workshopTab_ == kCraftTab && selectedTrainRow_ && !workingRow_.id.empty() ? &workingRow_ : nullptr;
    // The free function does the work and fills the gained list, which belongs to part_ and is
    // read when the effect ends. If it returns false, no effect is shown.
    if (::makerCreateRun(row, source, this, &gained)) showRecipeMakeItemAni(1);
}

void GamePopupShopNode::showRecipeMakeItemAni(int stage) {
    eng::Node* make = root_ ? eng::findPath(root_, "shop_panel/make_panel") : nullptr;
    eng::Node* first = make ? make->getChildByName("mat_panel_0") : nullptr;
    eng::Vec2 at;
    // The slot's position is relative to its parents, so the positions of two parents are added to
    // it. A slot at (40, 60) in a panel at (300, 100) inside a parent at (20, 10) puts the effect
    // at (360, 170).
    if (first) at = first->getPosition() + make->getPosition() + make->getParent()->getPosition();
    if (stage == 1)
        showEffectAnimation(shopSkillEffect(kAnvilEffect, "", true, ANI_END_RECIPE_MAKE_ITEM, at));
    else
        showEffectAnimation(shopSkillEffect(kGlowEffect, "", false, ANI_END_RECIPE_MAKE_ITEM_END, at));
}

// Shows the gained items and then brings the panel up to date. The held counts are read afresh, so
// a material at "5/3" that gave up three now reads "2/3" in red and Create goes dark.
void GamePopupShopNode::recipeMakeItemAniEnd() {
    if (!part_.gainedItems().empty()) part_.showAddMatItemInfo();
    reCheckAlllMakeMaterial(trainRows_, MAKE_MODE_RECIPE);
    showSelectedMakeItemRecipe();
    removeAniPopupNode();
}

// ---------------------------------------------------------------- recipe training

void GamePopupShopNode::showMakerTrainList() {
    // The leader's level goes into the loading of the list, and the same level is used again when
    // rows are reopened after a training.
    loadMakerRecipeTrainInfo(&trainRows_, leaderLevel(runLeaderUnit()));
    selectedTrainRow_ = nullptr;
    initRuneUpgradeTrainInfo(&workingRow_);
    auto* scroll = eng::findPath<eng::ui::ScrollView>(root_, "shop_panel/box_scroll");
    listHolder_ = showTrainRowList(
        scroll, listSizes_[1], trainRows_,
        [this](RUNE_UPGRADE_TRAIN_INFO& row, eng::Node* panel) { setMakeTrainItemSimpleInfo(&row, panel); },
        [this](eng::ui::Widget* w, TouchType t) { pressMakeRecipeTrainSelectButton(w, t); });
    // As on the craft tab, the check comes before the first row is copied into workingRow_. The
    // training mode tells it which kind of rows it has.
    reCheckAlllMakeMaterial(trainRows_, MAKE_MODE_TRAINING);
    if (!trainRows_.empty()) {
        showSokcetSelectedTrainItem(0);
        if (selectedTrainRow_) workingRow_ = *selectedTrainRow_;
    }
    showSelectedTrainMakeRecipe();
}

void GamePopupShopNode::setMakeTrainItemSimpleInfo(RUNE_UPGRADE_TRAIN_INFO* row, eng::Node* panel) {
    if (!row || !panel) return;
    eng::Node* backbox = panel->getChildByName("backbox");
    // The box gives up its own touch, so it does not take the one meant for the row.
    if (auto* w = dynamic_cast<eng::ui::Widget*>(backbox)) w->setTouchEnabled(false);
    if (auto* image = backbox ? backbox->getChildByName<eng::ui::ImageView>("icon") : nullptr) {
        // Icons from an earlier drawing are removed first, so drawing the row twice does not stack
        // them.
        image->removeAllChildren();
        image->loadTexture(iteminfo::kIconPlaceholder);
        if (eng::Node* icon = eng::ui::createNode(kTrainIconLayout)) {
            image->addChild(icon);
            icon->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
            // With its anchor in the middle, the icon is centred at half the image's size: (40,
            // 40) in an image of 80 by 80.
            icon->setPosition(
                eng::Vec2(image->getContentSize().width / 2, image->getContentSize().height / 2));
            if (auto* base = icon->getChildByName<eng::ui::Layout>("base"))
                base->setBackGroundColorType(eng::ui::Layout::BackGroundColorType::NONE);
            if (auto* grade = eng::findPath<eng::ui::ImageView>(icon, "base/icon_panel/grade"))
                grade->loadTexture("res/slot/i_normal.png");
            if (auto* picture = eng::findPath<eng::ui::ImageView>(icon, "base/icon_panel/icon")) {
                picture->ignoreContentAdaptWithSize(true);
                picture->loadTexture("res/icon/mastery/" + row->icon);
            }
            for (const char* hidden : {"base/icon_panel/select", "base/icon_panel/socket0",
                                       "base/icon_panel/socket1", "base/icon_panel/socket2"})
                setPathShown(icon, hidden, false);
        }
    }
    // The table row holds text keys, not finished text. The cell at index 1 leads to the name, and
    // the one at index 2 to the description shown in the training panel.
    const std::string name = getLocalString(rowCellText(tableRow("common_train_data", row->id), 1));
    auto* label = panel->getChildByName<eng::ui::Text>("name");
    if (label) {
        // The width has to be read before setString, which changes the label's size to fit the new
        // text.
        const float width = label->getContentSize().width;
        label->setString(name);
        label->setVisible(!name.empty());
        // A name wider than the layout's label is squeezed to fit.
        const float wide = label->getContentSize().width;
        // A name 160 wide in a label of 120 is scaled to 0.75. Shorter names are not stretched,
        // and a label with no width is left alone, as it would be scaled to nothing.
        if (width > 0.f && wide > width) label->setScaleX(width / wide);
    }
    setPathShown(panel, "desc", false);
}

void GamePopupShopNode::pressMakeRecipeTrainSelectButton(eng::ui::Widget* widget, TouchType type) {
    pressRecipeMakeItemSelectButton(widget, type);
}

// Redraws the training panel from workingRow_. The price, its colour and the button are reset
// first, so the early return for a finished or empty row leaves a neutral panel.
void GamePopupShopNode::showSelectedTrainMakeRecipe() {
    eng::Node* train = root_ ? eng::findPath(root_, "shop_panel/train_panel") : nullptr;
    if (!train) return;
    setPathShown(train, "desc_text", false);
    eng::Node* num = eng::findPath(train, "btn_panel/gold_box/num");
    eng::Node* buy = eng::findPath(train, "btn_panel/btn_buy");
    heromenu::setLabel(num, "", "0");
    heromenu::setTextColour(num, eng::Color3B::white());
    heromenu::tintButton(buy, false);
    if (workingRow_.materials.empty() || workingRow_.state == TRAIN_ROW_DONE) return;
    setPathShown(train, "desc_text", true);
    heromenu::setLabel(train, "desc_text",
                       getLocalString(rowCellText(tableRow("common_train_data", workingRow_.id), 2)));
    const int cost = workingRow_.goldCost;
    heromenu::setLabel(num, "", std::to_string(cost < 0 ? 0 : cost));
    bool usable = ItemInven::getInstance()->getGold() >= cost || adVideoOffered(5);
    if (!usable) heromenu::setTextColour(num, kShortColour);
    // A row that is not open keeps its description and price in view, and only the button goes
    // dark. The colour of the price speaks for the gold alone.
    if (cost == 0 || workingRow_.state != TRAIN_ROW_OPEN) usable = false;
    heromenu::tintButton(buy, usable);
}

void GamePopupShopNode::pressMakerTrainButton(eng::ui::Widget* /*widget*/, TouchType type) {
    if (type != TouchType::ENDED || !lock_.ready) return;
    // Only an open row can be trained. Unlike crafting, this acts solely on the end of a touch, so
    // it needs no flag against a second run.
    if (workingRow_.id.empty() || workingRow_.state != TRAIN_ROW_OPEN) return;
    if (GameCommonInfo::getInstance()->getOptionData().s_add == 1) {
        showMakeTrainAdPopup();
        setShowMinTime();
    } else if (workingRow_.goldCost > 0 && ItemInven::getInstance()->getGold() >= workingRow_.goldCost) {
        makeTrainRun(REWARD_SOURCE_GOLD);
        setShowMinTime();
    }
}

// Ends a training that was paid for with gold or a video. A row is handed on only while the
// training tab is open and the selected row is still the one copied into workingRow_.
void GamePopupShopNode::makeTrainRun(int source) {
    removePopupNode();
    // The run works on the selected row itself (the list's record), so the
    // row is marked done where the list keeps it.
    RUNE_UPGRADE_TRAIN_INFO* row =
        workshopTab_ == kTrainTab && selectedTrainRow_ && selectedTrainRow_->id == workingRow_.id
            ? selectedTrainRow_
            : nullptr;
    // The lines below use row without a test, so the run has to return false whenever it is given
    // null.
    if (!::makeTrainRun(row, source, this)) return;
    workingRow_.state = TRAIN_ROW_DONE;
    // Hiding the node is what takes the row out of the list: the new layout skips rows that are
    // not visible.
    if (row->rowNode) row->rowNode->setVisible(false);
    if (row->selectMark) row->selectMark->setVisible(false);
    initRuneUpgradeTrainInfo(&workingRow_);
    // selectedTrainRow_ must still point at the finished row here, because its place in the list
    // decides which row is selected next. The panel is drawn afterwards, from the new selection.
    changeMakerTrainListButtonLocation();
    showSelectedTrainMakeRecipe();
}

// Closes the gap a learned recipe leaves, brings the remaining rows up to date and passes the
// selection on. It redraws no panel; the caller does that.
void GamePopupShopNode::changeMakerTrainListButtonLocation() {
    auto* scroll = eng::findPath<eng::ui::ScrollView>(root_, "shop_panel/box_scroll");
    if (!scroll) return;
    // The rows still to learn, one under the other from the first template.
    std::vector<eng::Node*> shown;
    for (RUNE_UPGRADE_TRAIN_INFO& row : trainRows_) {
        if (!row.rowNode || !row.rowNode->isVisible() || row.state == TRAIN_ROW_DONE) continue;
        // The parent is collected because the whole row has to move, while rowNode is the part
        // inside it that is shown or hidden.
        shown.push_back(row.rowNode->getParent());
    }
    // Hidden rows stay in the holder (their records still point at them).
    scroll->setInnerContainerSize(listSizes_[1]);
    placeListRows(scroll, "box_item_0", "box_item_1", listHolder_, shown);
    // Rows are reopened and their materials checked before one is selected, so the copy made at
    // the end carries their present state.
    reopenMakeTrainRows(trainRows_, leaderLevel(runLeaderUnit()));
    reCheckAlllMakeMaterial(trainRows_, MAKE_MODE_TRAINING);
    // Only the next row takes the selection (the one before, after the
    // last), and only when it is still to learn.
    std::vector<RUNE_UPGRADE_TRAIN_INFO*> order;
    int selected = -1;
    for (RUNE_UPGRADE_TRAIN_INFO& row : trainRows_) {
        // The size before the push is the index this row is about to get. It stays -1 when the
        // selected row is not in the list.
        if (&row == selectedTrainRow_) selected = static_cast<int>(order.size());
        order.push_back(&row);
    }
    // With rows 0, 1 and 2, finishing row 1 tries row 2, and finishing row 2 tries row 1. If the
    // row tried is already done or hidden, the result is negative and nothing is selected.
    const int next = passSelection(order.size(), selected, SelectionPass::NextElsePrevious, [&](int i) {
        return order[static_cast<size_t>(i)]->rowNode &&
               order[static_cast<size_t>(i)]->rowNode->isVisible() &&
               order[static_cast<size_t>(i)]->state != TRAIN_ROW_DONE;
    });
    // The old selection is dropped only now, after its index has been used. If no row follows,
    // workingRow_ stays empty and the panel shows a price of 0.
    selectedTrainRow_ = nullptr;
    initRuneUpgradeTrainInfo(&workingRow_);
    // All marks are hidden before one is shown, so at most one row looks selected.
    for (RUNE_UPGRADE_TRAIN_INFO* row : order)
        if (row->selectMark) row->selectMark->setVisible(false);
    if (next >= 0) {
        selectedTrainRow_ = order[static_cast<size_t>(next)];
        if (selectedTrainRow_->selectMark) selectedTrainRow_->selectMark->setVisible(true);
        workingRow_ = *selectedTrainRow_;
    }
}
