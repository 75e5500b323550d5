// The pet hatchery (popup shop type 8): growth raises a pet below the
// leader's level by one or more levels, eggs hatch into new pets. The rules
// and the runs are in PetHatchRuns; this file is the screen: the pet grid,
// the egg list, the two panels, the level buttons with their held repeat,
// the questions, the hatching animation and the pet card. Nothing here
// saves.

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/GameCommonInfo.h"
#include "core/GameFileDataInfo.h"
#include "core/HeroBandInfo.h"
#include "core/ItemInven.h"
#include "core/TableCells.h"
#include "eng/Sprite.h"
#include "eng/ui/Button.h"
#include "eng/ui/ImageView.h"
#include "eng/ui/Layout.h"
#include "eng/ui/LayoutDocument.h"
#include "eng/ui/LayoutLoader.h"
#include "frontend/AdServices.h"
#include "heromenu/HeroMenuUi.h"
#include "heromenu/ItemInfoPanels.h"
#include "hud/EmptyNode.h"
#include "hud/GamePlayHUDLayer.h"
#include "hud/ScreenHelpers.h"
#include "shop/GamePopupShopNode.h"
#include "shop/PetHatchRuns.h"
#include "shop/SelectionPass.h"
#include "shop/ShopPetCard.h"
#include "shop/TrainRowList.h"
#include "shop/WorkshopRecipes.h"

namespace {

// Turns the pets that can still grow and the eggs in the inventory into rows of trainRows_, one
// tab at a time, and carries a tap on a row through to a grown or hatched pet. A tap sets
// selectedTrainRow_ and copies that row into workingRow_, which the panels and action buttons
// read. The action buttons hand over to pressPaidAction; petGrowRun and petEggOpenRun then test
// tab and selection again before they act. A hatched egg starts showPetEggAni, and
// petEggRemoveAniEnd shows the new pet and closes the gap in the list. showPetShopInfo has to
// clear the rows before either list is built, because both builders append.
constexpr const char* kPetIconLayout = "res/part_pet_icon.csb";
constexpr const char* kRuneIconLayout = "res/part_item_icon.csb";
constexpr const char* kTamingHeadAtlas = "res/illust/taming/taming_head.plist";
constexpr const char* kEggEffect = "egg";
constexpr const char* kGlowEffect = "socketing_effect_glow";
constexpr const char* kSpecialPet = "chhero_cashu";
/// The tab buttons in tag order, each with its label child.
constexpr const char* kPetTabs[2][2] = {{"btn_pet", "petgrow"}, {"btn_egg", "egghatch"}};

const eng::Color3B kRed(255, 0, 0);

int gold() {
    return ItemInven::getInstance()->getGold();
}

bool adOfferOn() {
    return GameCommonInfo::getInstance()->getOptionData().s_add == 1;
}

/// Gold covers the shown cost, or a video may pay for it.
bool costCovered(int shown, int adScreen) {
    // The video is asked about only when gold falls short and the offer is on. A cost of 0 counts
    // as covered for a player with no gold, so callers also test that the shown cost is above 0
    // before they light a button.
    return gold() >= shown || (adOfferOn() && isScrAdShowOk(adScreen, nullptr, nullptr));
}

void loadFrame(eng::Node* parent, const char* path, const std::string& frame) {
    if (auto* image = eng::findPath<eng::ui::ImageView>(parent, path)) {
        image->loadTexture(frame, eng::ui::TextureResType::PLIST);
        image->setVisible(true);
    }
}

}  // namespace

// ---------------------------------------------------------------- the pet's card

void GamePopupShopNode::showSelectedGrowthPetCard(eng::Node* picture, const ST_PET_UNIT_INFO& pet) {
    // The card becomes a child of the picture node, so emptying that node is enough to take the
    // old card away before the next one is shown.
    eng::Node* card = picture ? eng::ui::createNode(kPetSmallInfoLayout) : nullptr;
    if (!card) return;
    picture->addChild(card);
    fillPetSmallInfo(card, pet);
    // As the pet card, but the frame tells the summoned pet, a dead pet shows
    // its grey portrait, and the special pet shows no abilities.
    eng::Node* icons = eng::findPath(card, "base/info_panel/icon_panel");
    const bool summoned = pet.petKey == HeroBandInfo::getInstance()->summonedPetKey;
    setPathShown(icons, "bg_active", summoned);
    setPathShown(icons, "bg_default", !summoned);
    // The living portrait is hidden before the table is asked, so a dead pet without a table entry
    // does not fall back to looking alive.
    if (pet.aliveState == 0) {
        setPathShown(icons, "icon", false);
        if (const std::string* frame = tableCell("tame_mon_data", pet.unitId, 1))
            loadFrame(icons, "icon_dead", *frame);
    }
    if (pet.unitId == kSpecialPet)
        for (const char* option : {"option_panel_0", "option_panel_1", "option_panel_2"})
            setPathShown(eng::findPath(card, "base/info_panel"), option, false);
}

// The closing callback passes a null widget and a made-up ENDED, so the card closes along the same
// path as the No button of a question.
eng::Node* GamePopupShopNode::createHatchedPetCard(const ST_PET_UNIT_INFO& pet) {
    return createPetCardPopup(&pet, 0,
                              [this](int) { pressCommonMsgPopUpNoButton(nullptr, TouchType::ENDED); });
}

// ---------------------------------------------------------------- building and tabs

bool GamePopupShopNode::showPetHatchShopPopup(int type) {
    if (!buildShopFrame(type)) return false;
    eng::Node* shop = root_->getChildByName("shop_panel");
    auto* eggScroll = shop ? shop->getChildByName<eng::ui::ScrollView>("item_scroll") : nullptr;
    auto* petScroll = shop ? shop->getChildByName<eng::ui::ScrollView>("scroll") : nullptr;
    eng::Node* growth = shop ? shop->getChildByName("petpanel") : nullptr;
    eng::Node* eggs = shop ? shop->getChildByName("egg_panel") : nullptr;
    // The two scrolls and two panels are all required before a button is bound or a size is read;
    // if one is missing, the caller gets false.
    if (!eggScroll || !petScroll || !growth || !eggs) return false;
    eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kTamingHeadAtlas);
    bindTabButtons(kPetTabs, 2, &GamePopupShopNode::pressPetHatchShopLeftSideButton);
    // The designed inner sizes are taken now, before a long list stretches them, and every later
    // rebuild starts from them. The order is the reverse of the tab numbers: index 0 is the egg
    // list (tab 1) and index 1 the pet list (tab 0).
    listSizes_[0] = eggScroll->getInnerContainerSize();
    listSizes_[1] = petScroll->getInnerContainerSize();
    eggScroll->setVisible(false);
    petScroll->setVisible(false);
    // The sample cells are hidden but not removed, because the list code reads their positions for
    // its origin, column step and row step.
    for (const char* t : {"box_item_0", "box_item_1"}) setPathShown(eggScroll, t, false);
    for (const char* t : {"pet_0", "pet_1", "pet_2"}) setPathShown(petScroll, t, false);

    heromenu::setLabel(growth, "petgrow", getLocalString("petgrow"));
    heromenu::setLabel(growth, "btn_panel/gold_box/num", "0");
    eng::Node* grow = eng::findPath(growth, "btn_panel/btn_buy");
    bindHandler(grow, &GamePopupShopNode::pressPetGrowButton);
    heromenu::setLabel(grow, "text", getLocalString("btn_pet_grow"));
    bindHandler(eng::findPath(growth, "pet_level/minus"), &GamePopupShopNode::pressGrowLevelMinusButton);
    bindHandler(eng::findPath(growth, "pet_level/plus"), &GamePopupShopNode::pressGrowLevelPlusButton);
    // Slot 0 holds the level number and slot 1 the price. petGrowFrameTick also takes an empty
    // slot 0 as a sign that the growth panel is not there to update.
    petLabels_[0] = eng::findPath(growth, "pet_level/num");
    petLabels_[1] = eng::findPath(growth, "btn_panel/gold_box/num");

    heromenu::setLabel(eggs, "egghatch", getLocalString("egghatch"));
    heromenu::setLabel(eggs, "btn_panel/gold_box/num", "0");
    eng::Node* hatch = eng::findPath(eggs, "btn_panel/btn_buy");
    bindHandler(hatch, &GamePopupShopNode::pressEggButton);
    heromenu::setLabel(hatch, "Hatch", getLocalString("hatch"));
    installSocketPetRewardRuns();
    // The common frame step has raised the sub-popup count once already.
    showPetShopInfo(0);
    setShowMinTime();
    return true;
}

eng::ui::ScrollView* GamePopupShopNode::petShopScroll(bool eggs) const {
    eng::Node* shop = root_ ? root_->getChildByName("shop_panel") : nullptr;
    return shop ? shop->getChildByName<eng::ui::ScrollView>(eggs ? "item_scroll" : "scroll") : nullptr;
}

// Switches to a tab by wiping everything the former list left and building the new one. A tab
// number other than 0 or 1, or a missing root, leaves the screen as it was.
void GamePopupShopNode::showPetShopInfo(int tab) {
    if (!root_ || tab < 0 || tab > 1) return;
    // Rows, choice and working copy are dropped together: selectedTrainRow_ points into
    // trainRows_, and workingRow_ is a copy of one of its rows, so neither may outlive the list it
    // came from.
    trainRows_.clear();
    clearChoice();
    initRuneUpgradeTrainInfo(&workingRow_);
    scrollPosition_ = eng::Vec2(-10.f, -10.f);
    showTabButtonImages(kPetTabs, 2, tab);
    eng::Node* shop = root_->getChildByName("shop_panel");
    setPathShown(shop, "petpanel", false);
    setPathShown(shop, "egg_panel", false);
    for (bool eggs : {true, false})
        if (eng::ui::ScrollView* scroll = petShopScroll(eggs)) {
            scroll->setVisible(false);
            scroll->setInnerContainerSize(listSizes_[eggs ? 0 : 1]);
        }
    if (listHolder_) listHolder_->removeFromParent();
    // The pointer is cleared along with the removal, since both list builders would otherwise try
    // to remove the same holder a second time.
    listHolder_ = nullptr;
    removeEquipItemSellNode();
    petTab_ = tab;
    if (tab == 0) {
        setPathShown(shop, "petpanel", true);
        showGrowthPetList();
    } else {
        // showGrowthPetList makes its own scroll visible, but showPetEggList does not, so the egg
        // scroll is switched on here.
        setPathShown(shop, "item_scroll", true);
        setPathShown(shop, "egg_panel", true);
        showPetEggList();
    }
}

void GamePopupShopNode::pressPetHatchShopLeftSideButton(eng::ui::Widget* widget, TouchType type) {
    // A tab change is refused while an effect layer is up, because petEggRemoveAniEnd still works
    // on the egg rows that the change would clear.
    if (type != TouchType::ENDED || !lock_.ready || !widget || aniLayer_) return;
    // Tapping the open tab keeps the list, the choice and the scroll position instead of
    // rebuilding them.
    if (widget->getTag() == petTab_) return;
    showPetShopInfo(widget->getTag());
    setShowMinTime();
}

// ---------------------------------------------------------------- lists

void GamePopupShopNode::fitPetShopHolder(eng::ui::ScrollView* scroll, const eng::Size& stored,
                                         float lowestY) {
    // Rows are laid downwards from the top, so a long list runs below y 0. With a stored height of
    // 400 and the lowest row at -120, 520 is needed: the inner size grows to 520 and the holder
    // moves up by 120, which puts that row at 0. With the lowest row at 60, only 340 is needed and
    // the designed size stays.
    if (!scroll || !listHolder_) return;
    const float needed = stored.height - lowestY;
    listHolder_->setPosition(eng::Vec2());
    if (needed > stored.height) {
        scroll->setInnerContainerSize(eng::Size(stored.width, needed));
        listHolder_->setPositionY(needed - stored.height);
    }
}

// Builds the two-column grid of growable pets. Of the sample cells, pet_0 gives the origin, pet_1
// the column step and pet_2 the row step. It relies on trainRows_ being empty on entry, since the
// tags start at 0 and have to match the row indexes.
void GamePopupShopNode::showGrowthPetList() {
    eng::ui::ScrollView* scroll = petShopScroll(false);
    if (!scroll) return;
    scroll->setVisible(true);
    scroll->setInnerContainerSize(listSizes_[1]);
    if (listHolder_) listHolder_->removeFromParent();
    listHolder_ = eng::Node::create();
    listHolder_->setContentSize(eng::Size(1.f, listSizes_[1].height));
    eng::Node* t0 = scroll->getChildByName("pet_0");
    eng::Node* t1 = scroll->getChildByName("pet_1");
    eng::Node* t2 = scroll->getChildByName("pet_2");
    const eng::Vec2 origin = t0 ? t0->getPosition() : eng::Vec2();
    const float columnStep = t1 ? t1->getPositionX() - origin.x : 0.f;
    const float rowStep = t2 ? t2->getPositionY() - origin.y : 0.f;
    const int leaderLevel = petShopLeaderLevel(this);
    HeroBandInfo* band = HeroBandInfo::getInstance();
    float lowest = listSizes_[1].height;
    // The layout is loaded once and a fresh node tree is made from it for each pet, so a long list
    // does not load it again per cell.
    const std::shared_ptr<const eng::ui::LayoutDocument> doc = eng::ui::loadLayoutDocument(kPetIconLayout);
    int i = 0;
    for (ST_PET_UNIT_INFO& pet : band->pets) {
        if (!isPetGrowable(&pet, leaderLevel)) continue;
        eng::Node* tree = doc ? eng::ui::createNodeFromDocument(*doc) : nullptr;
        eng::Node* base = tree ? tree->getChildByName("base") : nullptr;
        // A skipped pet uses up no index: i moves on only after a row has been pushed, so the grid
        // has no holes and the tag of a cell stays the index of its row.
        if (!base) continue;
        listHolder_->addChild(tree);
        auto* iconPanel = base->getChildByName<eng::ui::Widget>("icon_panel");
        if (iconPanel) {
            iconPanel->setTag(i);
            iconPanel->setTouchEnabled(true);
            iconPanel->addChild(EmptyNode::create());
            // Touches are let through to the scroll view, so a drag that starts on a pet can still
            // move the list; petRowTapped then decides whether the touch was a tap.
            iconPanel->setSwallowTouches(false);
            bindHandler(iconPanel, &GamePopupShopNode::pressGrowthPetSelectButton);
        }
        // Every state picture is hidden first, and the lines below show just those that fit this
        // pet, so the look saved in the layout does not matter.
        for (const char* hidden : {"bg_active", "bg_default", "icon_dead", "icon", "select"})
            setPathShown(iconPanel, hidden, false);
        for (int k = 0; k < 4; ++k) {
            char path[32];
            std::snprintf(path, sizeof path, "star_panel/star_%d", k);
            // Grades count from 0: grade 0 shows one star, grade 2 shows three, and grade 3 or
            // more shows all four.
            setPathShown(iconPanel, path, k <= pet.petGrade);
        }
        if (const std::string* frame = tableCell("tame_mon_data", pet.unitId, 1))
            loadFrame(iconPanel, pet.aliveState == 0 ? "icon_dead" : "icon", *frame);
        setPathShown(iconPanel, pet.petKey == band->summonedPetKey ? "bg_active" : "bg_default", true);
        heromenu::setLabel(iconPanel, "level", std::to_string(pet.level));
        RUNE_UPGRADE_TRAIN_INFO row;
        initRuneUpgradeTrainInfo(&row);
        row.id = pet.unitId;
        // The row borrows the band's own record and does not copy it, so growth changes the real
        // pet. The pointer holds only as long as that element of band->pets stays where it is.
        row.pet = &pet;
        // The leading :: picks the free function with an explicit level count; the member of the
        // same name would use the picker's count. This is the price of one level, and
        // showPetGrowLabels replaces it in the working copy.
        row.goldCost = ::getPetGrowLevelCost(&pet, 1);
        if (const std::string* frame = tableCell("tame_mon_data", pet.unitId, 1)) row.icon = *frame;
        row.selectMark = iconPanel ? iconPanel->getChildByName<eng::ui::Widget>("select") : nullptr;
        if (row.selectMark) row.selectMark->setTag(i);
        row.rowNode = base;
        trainRows_.push_back(row);
        // Index 5 falls in row 2, column 1. With the origin at (100, 300), a column step of 150
        // and a row step of -120, it stands at (250, 60).
        const float y = origin.y + rowStep * static_cast<float>(i / 2);
        tree->setPosition(eng::Vec2(origin.x + columnStep * static_cast<float>(i % 2), y));
        lowest = std::min(lowest, y);
        ++i;
    }
    scroll->addChild(listHolder_);
    fitPetShopHolder(scroll, listSizes_[1], trainRows_.empty() ? listSizes_[1].height : lowest);
    selectFirstTrainRow();
    showSelectedGrowthPet();
}

// Collects the eggs as rows and leaves the nodes to showTrainRowList. The item pointer is borrowed
// from the inventory, so it has to be cleared when the egg is used up, as petEggOpenRun does.
void GamePopupShopNode::showPetEggList() {
    eng::ui::ScrollView* scroll = petShopScroll(true);
    if (!scroll) return;
    if (listHolder_) listHolder_->removeFromParent();
    listHolder_ = nullptr;
    for (ST_ITEM& egg : ItemInven::getInstance()->getItemInvenP(1)->items) {
        if (egg.groupType != ITY_EGG) continue;
        RUNE_UPGRADE_TRAIN_INFO row;
        initRuneUpgradeTrainInfo(&row);
        row.id = egg.itemId;
        row.goldCost = petEggCost(egg.itemId);
        row.item = &egg;
        row.icon = iteminfo::itemIconName(egg.itemId);
        trainRows_.push_back(row);
    }
    listHolder_ = showTrainRowList(
        scroll, listSizes_[0], trainRows_,
        [](RUNE_UPGRADE_TRAIN_INFO& row, eng::Node* panel) { setPetEggSimpleInfo(&row, panel); },
        [this](eng::ui::Widget* w, TouchType t) { pressPetEggSelectButton(w, t); });
    selectFirstTrainRow();
    showSelectedPetEgg();
}

// Shared touch handling for both lists: true comes back only for a finished tap that chose a row,
// and that is when the caller redraws its panel. The scroll position is noted on every event,
// before any test can return.
bool GamePopupShopNode::petRowTapped(eng::ui::Widget* widget, TouchType type, bool eggs) {
    if (eng::ui::ScrollView* scroll = petShopScroll(eggs))
        scrollPosition_ = scroll->getInnerContainerPosition();
    if (!widget) return false;
    if (type == TouchType::BEGAN) {
        listRowTouchBegan(widget);
        return false;
    }
    if (type != TouchType::ENDED) return false;
    if (!isListRowTapped(widget, heromenu::touchEndOf(widget),
                         socketListRect(eggs ? "item_scroll" : "scroll"), lock_.ready))
        return false;
    showSokcetSelectedTrainItem(widget->getTag());
    if (!selectedTrainRow_) return false;
    // The working row is a copy, so a new price written to it does not reach the list. Changes
    // meant for the list have to go through selectedTrainRow_.
    workingRow_ = *selectedTrainRow_;
    return true;
}

void GamePopupShopNode::pressGrowthPetSelectButton(eng::ui::Widget* widget, TouchType type) {
    if (!petRowTapped(widget, type, false)) return;
    showSelectedGrowthPet();
    setShowMinTime();
}

void GamePopupShopNode::pressPetEggSelectButton(eng::ui::Widget* widget, TouchType type) {
    if (!petRowTapped(widget, type, true)) return;
    showSelectedPetEgg();
    setShowMinTime();
}

// ---------------------------------------------------------------- growth

int GamePopupShopNode::getPetGrowLevelCost(ST_PET_UNIT_INFO* pet) {
    // The :: is needed here: without it the member would call itself. The level count comes from
    // the picker, so the price follows the plus and minus buttons.
    return ::getPetGrowLevelCost(pet, petPicker_.levels);
}

// The panel is first put into its empty state, with no picture, price 0 and the button dimmed, and
// is filled only if there is a pet. An empty list therefore ends at level 1 and price 0.
void GamePopupShopNode::showSelectedGrowthPet() {
    eng::Node* panel = root_ ? eng::findPath(root_, "shop_panel/petpanel") : nullptr;
    if (!panel) return;
    eng::Node* picture = panel->getChildByName("item_panel");
    eng::Node* buy = eng::findPath(panel, "btn_panel/btn_buy");
    if (picture) picture->removeAllChildren();
    heromenu::setLabel(petLabels_[1], "", "0");
    heromenu::tintButton(buy, false);
    ST_PET_UNIT_INFO* pet = workingRow_.pet;
    heromenu::setLabel(petLabels_[0], "", pet ? std::to_string(pet->level) : "1");
    if (!pet) return;
    // The picker is reset before the labels are written, so the count chosen for the former pet,
    // or for the growth just done, is not carried over.
    petPicker_.reset();
    showSelectedGrowthPetCard(picture, *pet);
    showPetGrowLabels();
}

// Shows the level the pet would reach, not the one it has: level 12 with 3 levels picked reads 15.
// The price is worked out afresh and kept in workingRow_.
void GamePopupShopNode::showPetGrowLabels() {
    ST_PET_UNIT_INFO* pet = workingRow_.pet;
    if (!pet) return;
    eng::Node* buy = root_ ? eng::findPath(root_, "shop_panel/petpanel/btn_panel/btn_buy") : nullptr;
    const bool growable = isPetGrowable(pet, petShopLeaderLevel(this));
    heromenu::setLabel(petLabels_[0], "", std::to_string(pet->level + petPicker_.levels));
    workingRow_.goldCost = getPetGrowLevelCost(pet);
    const int shown = growable && workingRow_.goldCost > 0 ? workingRow_.goldCost : 0;
    heromenu::setLabel(petLabels_[1], "", std::to_string(shown));
    const bool covered = costCovered(shown, 11);
    heromenu::setTextColour(petLabels_[1], covered ? eng::Color3B::white() : kRed);
    // The price may be white while gold is short, if a video can cover it. The button asks for
    // more than the colour does: a price above 0 and a pet that may still grow.
    heromenu::tintButton(buy, covered && shown > 0 && growable);
}

void GamePopupShopNode::pressGrowLevelButton(int which, TouchType type) {
    // No input-lock test here: the buttons step while held.
    ST_PET_UNIT_INFO* pet = workingRow_.pet;
    // The room is measured at each touch, so the picker is held to the leader's present level and
    // not to the level at the time the list was built.
    const int room = petGrowLevelRoom(pet, petShopLeaderLevel(this));
    PetGrowLevelPicker::Touch touch = PetGrowLevelPicker::BEGAN;
    if (type == TouchType::ENDED)
        touch = PetGrowLevelPicker::ENDED;
    else if (type == TouchType::CANCELLED)
        touch = PetGrowLevelPicker::CANCELLED;
    else if (type != TouchType::BEGAN)
        return;
    if (!pet || room < 1) {
        // Letting go always stops the repeat, even with nothing to grow.
        if (touch != PetGrowLevelPicker::BEGAN) petPicker_.press(which, touch, 0);
        return;
    }
    // A release redraws the labels even if the picker reports no change, while a press or a cancel
    // redraws them only when it does.
    if (petPicker_.press(which, touch, room) || touch == PetGrowLevelPicker::ENDED) showPetGrowLabels();
}

void GamePopupShopNode::pressGrowLevelMinusButton(eng::ui::Widget* /*widget*/, TouchType type) {
    pressGrowLevelButton(PetGrowLevelPicker::MINUS, type);
}

void GamePopupShopNode::pressGrowLevelPlusButton(eng::ui::Widget* /*widget*/, TouchType type) {
    pressGrowLevelButton(PetGrowLevelPicker::PLUS, type);
}

// Drives the held repeat while the growth tab of this shop is open. The labels, and the price with
// them, are redrawn only on a tick that changes the count.
void GamePopupShopNode::petGrowFrameTick(float dt) {
    if (type_ != POPUP_SHOP_PET_HATCH || petTab_ != 0 || !petLabels_[0]) return;
    const int room = petGrowLevelRoom(workingRow_.pet, petShopLeaderLevel(this));
    if (petPicker_.tick(dt, room)) showPetGrowLabels();
}

void GamePopupShopNode::pressPetGrowButton(eng::ui::Widget* /*widget*/, TouchType type) {
    if (type != TouchType::ENDED || !lock_.ready || aniLayer_) return;
    ST_PET_UNIT_INFO* pet = workingRow_.pet;
    // A pet at kPetGrowMaxLevel - 1 passes this test and can gain its last level; one already at
    // kPetGrowMaxLevel is turned away before any price is worked out.
    if (!pet || pet->level > kPetGrowMaxLevel - 1 || !isPetGrowable(pet, petShopLeaderLevel(this))) return;
    const int cost = getPetGrowLevelCost(pet);
    // The cost is captured by value, so the video question names the price of this press even if
    // the picker moves later.
    pressPaidAction(POPUP_SHOP_PET_GROW_RUN, cost, [this, cost] { showPetGrowAdPopup(cost); });
}

// The question is taken down first, whatever follows. If the tab or the choice has changed since
// the press, the run is handed to finishPopupShopRun with its source and no pet grows.
void GamePopupShopNode::petGrowRun(int source) {
    removePopupNode();
    if (type_ != POPUP_SHOP_PET_HATCH || petTab_ != 0 || !selectedTrainRow_) {
        finishPopupShopRun(this, source);
        return;
    }
    // The levels are held to the leader and to 300 again inside the run.
    if (::petGrowRun(workingRow_.pet, petPicker_.levels, source, this) < 1) return;
    selectedTrainRow_->state = 1;
    // The level is rewritten in the cell and the grid is not rebuilt. A pet that has no more room
    // therefore keeps its cell until the list is built again, with price 0 and a dimmed button.
    if (selectedTrainRow_->rowNode && workingRow_.pet)
        heromenu::setLabel(selectedTrainRow_->rowNode, "icon_panel/level",
                           std::to_string(workingRow_.pet->level));
    showSelectedGrowthPet();
}

// ---------------------------------------------------------------- eggs

void GamePopupShopNode::showSelectedPetEgg() {
    const SHOP_TAB_PANEL tabPanel =
        clearTabPanel(root_ ? eng::findPath(root_, "shop_panel/egg_panel") : nullptr);
    if (!tabPanel.panel) return;
    eng::Node* picture = tabPanel.picture;
    eng::Node* num = tabPanel.price;
    eng::Node* buy = tabPanel.buy;
    if (!workingRow_.item) return;
    placePlainItemIcon(picture, workingRow_.icon);
    // A negative cost is shown as 0, and the test for a price above 0 then keeps the button
    // dimmed.
    const int shown = std::max(workingRow_.goldCost, 0);
    heromenu::setLabel(num, "", std::to_string(shown));
    const bool covered = costCovered(shown, 12);
    heromenu::setTextColour(num, covered ? eng::Color3B::white() : kRed);
    heromenu::tintButton(buy, covered && shown > 0);
}

// A full pet store and an egg with no possible pet are both caught before pressPaidAction, so
// neither case gets as far as a payment. The first gives a message, the second does nothing.
void GamePopupShopNode::pressEggButton(eng::ui::Widget* /*widget*/, TouchType type) {
    if (type != TouchType::ENDED || !lock_.ready || aniLayer_ || !workingRow_.item) return;
    if (!hasPetRoom()) {
        showPartMessage(getLocalString("msg_pet_inven_full"), 0x00FF00, 3.0f);
        return;
    }
    if (petEggCandidates(workingRow_.id).empty()) return;
    pressPaidAction(POPUP_SHOP_PET_EGG_OPEN_RUN, workingRow_.goldCost, [this] { showPetEggOpenAdPopup(); });
}

void GamePopupShopNode::petEggOpenRun(int source) {
    removePopupNode();
    // Besides tab and choice, a running effect also stops the run, so a second egg cannot be
    // opened while the first is still hatching.
    if (type_ != POPUP_SHOP_PET_HATCH || petTab_ != 1 || aniLayer_ || !selectedTrainRow_) {
        finishPopupShopRun(this, source);
        return;
    }
    // The egg goes inside the run, before the animation: a shop closed while
    // it plays keeps the pet and has used the egg.
    const PET_EGG_OPEN_RESULT result = ::petEggOpenRun(&workingRow_, source, this);
    if (!result.hatched) return;
    // When the egg is used up, its row loses the item pointer and is hidden but stays in
    // trainRows_; erasing it would shift the rows that tags and selectedTrainRow_ refer to. If the
    // egg is not gone, the row stays open for another hatch.
    if (result.eggGone) {
        selectedTrainRow_->item = nullptr;
        if (selectedTrainRow_->rowNode) selectedTrainRow_->rowNode->setVisible(false);
    }
    if (eng::Node* picture = root_ ? eng::findPath(root_, "shop_panel/egg_panel/item_panel") : nullptr)
        picture->removeAllChildren();
    // The pet's key is kept and not a pointer, and the pet is looked up again when the animation
    // has ended.
    hatchedPetKey_ = result.petKey;
    showPetEggAni(1);
}

void GamePopupShopNode::showPetEggAni(int stage) {
    if (workingRow_.prerequisite.empty()) return;
    eng::Node* shop = root_ ? root_->getChildByName("shop_panel") : nullptr;
    eng::Node* panel = shop ? shop->getChildByName("egg_panel") : nullptr;
    eng::Node* picture = panel ? panel->getChildByName("item_panel") : nullptr;
    if (!picture) return;
    const eng::Size size = picture->getContentSize();
    // Adding up the nested positions and half the picture's size gives its centre. With the shop
    // at (100, 50), the panel at (400, 0), the picture at (30, 200) and a size of 120 by 120, the
    // effect stands at (590, 310).
    const eng::Vec2 at = shop->getPosition() + panel->getPosition() + picture->getPosition() +
                         eng::Vec2(size.width / 2.f, size.height / 2.f);
    showEffectAnimation(
        shopSkillEffect(stage == 1 ? kEggEffect : kGlowEffect, "", stage == 1, 1100 + stage, at));
}

// The working row is emptied before the list picks its next egg, so if no open row is left the
// panel finds no item and stays empty. The effect layer goes last, after list and panel agree
// again.
void GamePopupShopNode::petEggRemoveAniEnd() {
    showHatchPetInfoPopup();
    initRuneUpgradeTrainInfo(&workingRow_);
    changePetEggListButtonLocation();
    showSelectedPetEgg();
    removeAniPopupNode();
}

void GamePopupShopNode::showHatchPetInfoPopup() {
    removePopupNode();
    ST_PET_UNIT_INFO* pet =
        hatchedPetKey_ >= 0 ? HeroBandInfo::getInstance()->getOnePetUnitByPetPk(hatchedPetKey_) : nullptr;
    if (!pet) return;
    setPopupNode(createHatchedPetCard(*pet));
}

void GamePopupShopNode::changePetEggListButtonLocation() {
    eng::ui::ScrollView* scroll = petShopScroll(true);
    if (!scroll) return;
    // fitPetShopHolder only ever enlarges the inner size, so it is set back first; otherwise a
    // list that has become shorter would keep its old height.
    scroll->setInnerContainerSize(listSizes_[0]);
    eng::Node* t0 = scroll->getChildByName("box_item_0");
    eng::Node* t1 = scroll->getChildByName("box_item_1");
    const eng::Vec2 origin = t0 ? t0->getPosition() : eng::Vec2();
    const float rowStep = t0 && t1 ? t1->getPositionY() - origin.y : 0.f;
    std::vector<RUNE_UPGRADE_TRAIN_INFO*> rows;
    int selected = -1;
    const auto open = [](const RUNE_UPGRADE_TRAIN_INFO* r) {
        return r->rowNode && r->rowNode->isVisible() && r->state != 1 && r->item;
    };
    float lowest = listSizes_[0].height;
    int placed = 0;
    for (RUNE_UPGRADE_TRAIN_INFO& row : trainRows_) {
        // The index counts closed rows too, because every row is pushed into the vector. It stays
        // -1 if no row is selected.
        if (&row == selectedTrainRow_) selected = static_cast<int>(rows.size());
        rows.push_back(&row);
        if (!open(&row)) continue;
        // Only open rows advance the counter, so the list closes up: with the first of three eggs
        // gone, the second takes place 0 and the third place 1.
        const float y = origin.y + rowStep * static_cast<float>(placed++);
        // The row node sits inside its own layout tree, so it is the parent that has to move.
        row.rowNode->getParent()->setPosition(eng::Vec2(origin.x, y));
        lowest = std::min(lowest, y);
    }
    fitPetShopHolder(scroll, listSizes_[0], placed ? lowest : listSizes_[0].height);
    // The scroll position is dealt with after the new inner size is set, as the range it can take
    // depends on that size.
    keepListScrollPosition(scroll, listSizes_[0], rowStep);
    passTrainRowSelection(rows, selected, SelectionPass::AfterBeforeElseFirst, open);
}
