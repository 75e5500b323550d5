/*
 * Draws the hero menu's pet tab in two views: the owned pets with a detail of the selected one,
 * and the collection of tameable monsters. Switching views goes through buildView, which throws
 * away the old nodes and every pointer into them before the list is filled again. Pet records
 * belong to HeroBandInfo; the cells only point at them, and selected_ points at a cell. Care,
 * summon and farewell handlers change the record first, then the summoned unit and HUD through the
 * frame's host, and redraw the detail last. Popups hang on the frame rather than on this layer, so
 * detachFromFrame must take them down.
 */
#include "heromenu/HudPartPetLayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "core/CommonUtil.h"
#include "core/ExpTables.h"
#include "core/GameCommonInfo.h"
#include "core/GameFileDataInfo.h"
#include "core/GameRandom.h"
#include "core/GameStatistic.h"
#include "core/HeroBandInfo.h"
#include "core/HeroInfo.h"
#include "core/HeroSkillRules.h"
#include "core/ItemGenerate.h"
#include "core/ItemInven.h"
#include "core/PetStatCalc.h"
#include "core/PetSummonInfo.h"
#include "core/TableCells.h"
#include "core/UnitVocab.h"
#include "eng/Action.h"
#include "eng/Label.h"
#include "eng/Sprite.h"
#include "eng/ui/Button.h"
#include "eng/ui/ImageView.h"
#include "eng/ui/Layout.h"
#include "eng/ui/LayoutLoader.h"
#include "eng/ui/Text.h"
#include "frontend/AdServices.h"
#include "heromenu/GainedItemPopup.h"
#include "heromenu/HeroMenuHost.h"
#include "heromenu/HeroMenuUi.h"
#include "heromenu/HudHeroBaseLayer.h"
#include "heromenu/ItemInfoPanels.h"
#include "hud/EmptyNode.h"
#include "hud/ScreenHelpers.h"
#include "plat/Ads.h"
#include "units/GameUnitB2DBodyNode.h"

namespace {

using TouchType = eng::ui::Widget::TouchEventType;

const eng::Color3B kGrey(50, 50, 50);
const eng::Color3B kRed(255, 0, 0);
constexpr int kFellowPerRow = 4;
constexpr int kCollectPerRow = 6;

/// The monster's portrait frame (tame_mon_data cell 1), "" without a row.
std::string portraitFrame(const std::string& monsterId) {
    // A cell of "-1" stands for no value in these tables, so it is turned into an empty name,
    // which loadFrame then refuses to load.
    const std::string* cell = tableCell("tame_mon_data", monsterId, 1);
    return cell && *cell != "-1" ? *cell : std::string();
}

// Returns true only when a texture was really set, so a caller can leave the image hidden
// otherwise. PLIST makes the name a sprite frame name, looked up in the atlases already loaded,
// not a file path.
bool loadFrame(eng::Node* image, const std::string& frame) {
    auto* view = dynamic_cast<eng::ui::ImageView*>(image);
    if (!view || frame.empty()) return false;
    view->loadTexture(frame, eng::ui::TextureResType::PLIST);
    return true;
}

// Accepts a null parent and a missing child, so callers can switch optional layout parts without
// testing for them.
void showChild(eng::Node* parent, const char* name, bool shown) {
    if (eng::Node* n = parent ? parent->getChildByName(name) : nullptr) n->setVisible(shown);
}

/// Stars "star_0".."star_3" of a star panel: grade 0 shows one, grade 3 four.
void showStars(eng::Node* starPanel, int grade) {
    if (!starPanel) return;
    for (int i = 0; i <= 3; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "star_%d", i);
        showChild(starPanel, name, i <= grade);
    }
}

/// A grey, untouchable button (the care panel's and "Company"'s "not now").
void greyOut(eng::Node* button) {
    // Turning touch off is not undone by a later colour change. A button that may come back has to
    // be enabled explicitly, as the detail does for "btn_fellow", or be created anew.
    if (!button) return;
    button->setColor(kGrey);
    if (auto* w = dynamic_cast<eng::ui::Widget*>(button)) w->setTouchEnabled(false);
}

// The handler receives each touch phase, not just the end, because a list tap is judged from both
// its start and its release. The cell does not swallow its touches, which leaves them available to
// the scroll view underneath for dragging.
void makeTapCell(eng::ui::Widget* widget, std::function<void(eng::ui::Widget*, TouchType)> handler) {
    widget->addChild(EmptyNode::create());
    widget->setSwallowTouches(false);
    heromenu::bindTouch(widget, std::move(handler));
}

}  // namespace

// Over rolls 0 to 99 the indices 1, 2, 3 and 4 get 30, 15, 10 and 5 rolls, and index 0 gets the
// remaining 40. An index past the end falls back to 0: with three candidates a roll of 50 picks 3,
// which is out of range, so the first candidate gets 55 rolls in total.
int heromenu::petFarewellPick(int roll, int candidates) {
    int index = 0;
    if (roll < 30)
        index = 1;
    else if (roll < 45)
        index = 2;
    else if (roll < 55)
        index = 3;
    else if (roll < 60)
        index = 4;
    return index < candidates ? index : 0;
}

float heromenu::gaugePercent(float value, float maximum) {
    // Written as a negated comparison so that a NaN maximum is refused along with zero and
    // negative ones. The result is not capped: 150 of 100 gives 150.
    if (!(maximum > 0.f)) return 0.f;
    return value / maximum * 100.f;
}

HudPartPetLayer* HudPartPetLayer::create() {
    return eng::createWithInit(new HudPartPetLayer());
}

bool HudPartPetLayer::init() {
    if (!eng::Layer::init()) return false;
    frame_ = nullptr;
    base_ = nullptr;
    viewMode_ = 0;
    askPopup_ = nullptr;
    holder_ = nullptr;
    cells_.clear();
    selected_ = nullptr;
    slotMastery_ = nullptr;
    // Item counts a revive or a feeding asks for. They decide both the red tint of the care
    // buttons and whether the handlers act, so the two stay in step.
    reviveItemsNeeded_ = 1;
    expItemsNeeded_ = 1;
    gained_.clear();
    gainedPopup_ = nullptr;
    petInfo_ = nullptr;
    // The portraits are loaded by frame name later on, so their atlas has to be in the frame cache
    // before the first list is built.
    eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kPortraitAtlas);
    return true;
}

// Both popups are children of the frame, and their buttons call back into this layer. They are
// removed while frame_ is still set; afterwards the popup methods find no frame and open nothing.
void HudPartPetLayer::detachFromFrame() {
    removeAskPopupNode();
    removeAddMatItemPopupNode();
    frame_ = nullptr;
}

eng::ui::ScrollView* HudPartPetLayer::scroll() const {
    return base_ ? eng::findPath<eng::ui::ScrollView>(base_, "tree_panel/scroll") : nullptr;
}

// A summoned key of -1 means that no pet is out, so it is ruled out before the keys are compared.
// A null pet counts as not summoned.
bool HudPartPetLayer::isSummoned(const ST_PET_UNIT_INFO* pet) const {
    const int64_t key = HeroBandInfo::getInstance()->summonedPetKey;
    return pet && key != -1 && pet->petKey == key;
}

// ---------------------------------------------------------------- views

bool HudPartPetLayer::buildView(const char* layout) {
    // Removing the children destroys the nodes that base_, holder_, petInfo_ and the cells point
    // at, so all of these are cleared before anything can fail. selected_ goes too, since it
    // points into cells_. After a false return the layer is empty but consistent.
    removeAllChildren();
    base_ = nullptr;
    holder_ = nullptr;
    cells_.clear();
    selected_ = nullptr;
    slotMastery_ = nullptr;
    petInfo_ = nullptr;
    base_ = heromenu::addLayoutBase(this, layout);
    if (!base_) return false;
    if (eng::Node* buttons = base_->getChildByName("btn_panel")) {
        // The two bottom buttons are part of the layout and are bound again for each view. Both
        // are bound in both views; the press handlers compare viewMode_ and ignore the button of
        // the view already shown.
        heromenu::bindTouchEnded(buttons->getChildByName("btn_pet"), [this] {
            if (lock_.ready) pressBottomFellowButton();
        });
        heromenu::setLabel(buttons, "btn_pet/text", getLocalString("fellow"));
        heromenu::bindTouchEnded(buttons->getChildByName("btn_collect"), [this] {
            if (lock_.ready) pressBottomCollectButton();
        });
        heromenu::setLabel(buttons, "btn_collect/text", getLocalString("collection"));
    }
    return true;
}

void HudPartPetLayer::showPetFellow() {
    // The slot mastery is looked up on the leader's record first but stored only after buildView,
    // because buildView resets slotMastery_. Without a leader it stays null and the list offers no
    // cell for buying a slot.
    GameUnitB2DBodyNode* unit = heroMenuLeader(frame_);
    HERO_MASTERY_INFO* mastery =
        unit && unit->heroInfo ? getHeroMasteryDataWithId(unit->heroInfo, kSlotMastery) : nullptr;
    if (buildView(kFellowLayout)) {
        slotMastery_ = mastery;
        // The detail starts hidden; showPetFellowListOnePetInfo, called at the end of the list
        // build, shows it again if a pet is selected.
        setPathShown(base_, "info_panel", false);
        showPetFellowList();
    }
    viewMode_ = 0;
    setShowMinTime();
}

void HudPartPetLayer::showPetCollection() {
    if (buildView(kCollectLayout)) showPetCollectionList();
    viewMode_ = 1;
    setShowMinTime();
}

void HudPartPetLayer::pressBottomCollectButton() {
    if (viewMode_ != 0) return;
    // The view goes with every child, this button among them: nothing of it
    // is touched afterwards.
    showPetCollection();
    setShowMinTime();
}

void HudPartPetLayer::pressBottomFellowButton() {
    if (viewMode_ != 1) return;
    showPetFellow();
    setShowMinTime();
}

// Measures the grid from the three hidden templates: "pet_1" gives the column step and "pet_2" the
// row step, both relative to "pet_0". With four cells a row, index 5 lands in column 5 % 4 = 1 and
// row 5 / 4 = 1. A missing second or third template makes its step 0.
void HudPartPetLayer::placeCell(eng::Node* cell, int index, int perRow) const {
    eng::ui::ScrollView* view = scroll();
    eng::Node* t0 = view ? view->getChildByName("pet_0") : nullptr;
    eng::Node* t1 = view ? view->getChildByName("pet_1") : nullptr;
    eng::Node* t2 = view ? view->getChildByName("pet_2") : nullptr;
    if (!cell || !t0) return;
    const eng::Vec2 p0 = t0->getPosition();
    const float dx = t1 ? t1->getPositionX() - p0.x : 0.f;
    const float dy = t2 ? t2->getPositionY() - p0.y : 0.f;
    cell->setPosition(eng::Vec2(p0.x + dx * static_cast<float>(index % perRow),
                                p0.y + dy * static_cast<float>(index / perRow)));
}

// The grid grows by the rule the layouts are drawn for: the top margin above
// "pet_0", the row pitch and the lowest placed cell give the height needed.
// The layouts keep "pet_0" anchored at its lower left corner and flush with
// the container's top, where that height reaches exactly to the lowest
// cell's bottom edge.
void HudPartPetLayer::growGrid(int /*perRow*/) {
    // Worked example: inner height 400, "pet_0" 100 high at y 300, pitch -110. The fourth row sits
    // at y -30, so depth is 400 + 30 - 110 = 320, top is 100 and needed is 320 + 100 + 10 = 430.
    // The holder moves up by 30, which puts that row's bottom edge at 0.
    eng::ui::ScrollView* view = scroll();
    eng::Node* t0 = view ? view->getChildByName("pet_0") : nullptr;
    eng::Node* t2 = view ? view->getChildByName("pet_2") : nullptr;
    if (!view || !holder_ || !t0) return;
    const float inner = innerSize_.height;
    const float h0 = t0->getContentSize().height;
    const float top = inner - (t0->getPositionY() + h0 * t0->getAnchorPoint().y);
    const float pitch = t2 ? t2->getPositionY() - t0->getPositionY() : 0.f;
    float depth = 0.f;
    // Rows go downwards in index order, so the last visible cell below 0 is also the lowest and
    // its value is the one that remains. Hidden cells are passed over, which lets the area shrink
    // after a farewell.
    for (const PET_SCROLL_LIST_INFO& c : cells_) {
        if (c.cell && c.cell->isVisible() && c.cell->getPositionY() < 0.f)
            depth = inner - c.cell->getPositionY() + pitch;
    }
    const float needed = depth + top - (pitch + h0);
    // Measured against innerSize_, the size before any growth, not against the view's current
    // size. Raising the holder by the extra height keeps the first row at the top of the taller
    // container.
    if (needed > inner) {
        holder_->setPosition(eng::Vec2(0.f, needed - inner));
        view->setInnerContainerSize(eng::Size(innerSize_.width, needed));
    } else {
        // A list that fits again must drop the offset left by an earlier, longer one.
        holder_->setPosition(eng::Vec2());
    }
}

void HudPartPetLayer::showPortrait(eng::Node* iconPanel, const ST_PET_UNIT_INFO* pet) const {
    if (!iconPanel || !pet) return;
    // The living and the dead portrait are separate child images, and only the fitting one is
    // filled and shown. The other is not hidden here: list and detail hide both beforehand, and
    // the revive handler hides "icon_dead" itself.
    eng::Node* image = iconPanel->getChildByName(pet->aliveState == 1 ? "icon" : "icon_dead");
    if (loadFrame(image, portraitFrame(pet->unitId))) image->setVisible(true);
}

// Prepares a grid without attaching it: the caller fills holder_, lets growGrid place it and only
// then adds it to the returned view. The inner size has to be read here, before growGrid enlarges
// it, as later layouts start from that value. The templates are hidden but kept, since placeCell
// goes on measuring them.
eng::ui::ScrollView* HudPartPetLayer::beginGrid() {
    eng::ui::ScrollView* view = scroll();
    if (!view) return nullptr;
    innerSize_ = view->getInnerContainerSize();
    for (const char* t : {"pet_0", "pet_1", "pet_2"}) showChild(view, t, false);
    holder_ = eng::Node::create();
    holder_->setAnchorPoint(eng::Vec2());
    holder_->setContentSize(eng::Size(innerSize_.width, 1.f));
    return view;
}

void HudPartPetLayer::showPetFellowList() {
    eng::ui::ScrollView* view = beginGrid();
    if (!view) return;

    HeroBandInfo* band = HeroBandInfo::getInstance();
    // Every cell is built from one reading of its layout.
    const std::shared_ptr<const eng::ui::LayoutDocument> petCell =
        eng::ui::loadLayoutDocument(kPetCellLayout);
    int i = 0;
    for (ST_PET_UNIT_INFO& pet : band->pets) {
        eng::Node* root = petCell ? eng::ui::createNodeFromDocument(*petCell) : nullptr;
        auto* base = root ? root->getChildByName<eng::ui::Widget>("base") : nullptr;
        auto* panel = base ? base->getChildByName<eng::ui::Widget>("icon_panel") : nullptr;
        // A cell whose layout lacks the expected nodes is left out before the index moves on, so
        // the grid shows no gap for it.
        if (!panel) continue;
        holder_->addChild(root);
        panel->setTag(static_cast<int>(pet.petKey));
        for (const char* n : {"bg_active", "bg_default", "icon_dead", "icon", "select"})
            showChild(panel, n, false);
        showStars(panel->getChildByName("star_panel"), pet.petGrade);
        makeTapCell(panel, [this](eng::ui::Widget* w, TouchType t) { pressPetFellowListButton(w, t); });
        showPortrait(panel, &pet);
        showChild(panel, isSummoned(&pet) ? "bg_active" : "bg_default", true);
        heromenu::setLabel(panel, "level", std::to_string(pet.level));
        placeCell(base, i++, kFellowPerRow);
        // The cell keeps the address of the band's own record, so care handlers change the real
        // pet. The pointer has to be cleared when the record is deleted, as pressPetDeleteButton
        // does.
        cells_.push_back(PET_SCROLL_LIST_INFO{base, panel, panel->getChildByName("select"), &pet});
    }
    // A locked mastery (level -1) sells no slot, like the equipment slots.
    if (slotMastery_ && slotMastery_->level >= 0 && slotMastery_->level < slotMastery_->maxLevel) {
        eng::Node* root = eng::ui::createNode(kAddCellLayout);
        if (auto* base = root ? root->getChildByName<eng::ui::Widget>("base") : nullptr) {
            holder_->addChild(root);
            base->setTag(kAddCellTag);
            heromenu::setLabel(base, "name", getLocalString("add_pet_inven_slot"));
            makeTapCell(base, [this](eng::ui::Widget* w, TouchType t) { pressPetFellowListButton(w, t); });
            placeCell(base, i, kFellowPerRow);
            // The null iconPanel and null pet mark this as the cell for buying a slot. The loops
            // that choose, tint or look up pets skip it because of them.
            cells_.push_back(PET_SCROLL_LIST_INFO{base, nullptr, nullptr, nullptr});
        }
    }
    growGrid(kFellowPerRow);
    view->addChild(holder_);

    // The summoned pet is selected if it has a cell, otherwise the first pet in the list. The
    // cell's address is taken only now, after the last cell was added.
    if (!band->pets.empty()) {
        PET_SCROLL_LIST_INFO* pick = nullptr;
        for (PET_SCROLL_LIST_INFO& c : cells_)
            if (c.pet && isSummoned(c.pet)) pick = &c;
        if (!pick)
            for (PET_SCROLL_LIST_INFO& c : cells_)
                if (c.pet && !pick) pick = &c;
        if (pick) {
            selected_ = pick;
            if (pick->selectMark) pick->selectMark->setVisible(true);
        }
    }
    // Called even without a selection, because that is what hides the detail panel when the band
    // has no pets.
    showPetFellowListOnePetInfo();
    showPetInvenCountInfo();
}

// Closes the gap left by a hidden cell: only visible cells use up an index, so with cell 2 of six
// hidden, cell 3 moves to position 2. The container goes back to its first size before growGrid
// decides again whether it must grow.
void HudPartPetLayer::petFellowListPetIconBtnRePotion() {
    eng::ui::ScrollView* view = scroll();
    if (!view) return;
    view->setInnerContainerSize(innerSize_);
    int i = 0;
    for (PET_SCROLL_LIST_INFO& c : cells_)
        if (c.cell && c.cell->isVisible()) placeCell(c.cell, i++, kFellowPerRow);
    growGrid(kFellowPerRow);
}

void HudPartPetLayer::showPetInvenCountInfo() {
    if (!base_) return;
    const HeroBandInfo* band = HeroBandInfo::getInstance();
    char buf[64];
    std::snprintf(buf, sizeof buf, "%d/%d", static_cast<int>(band->pets.size()), band->petCapacity);
    setPathText(base_, "tree_panel/inven_num", buf);
}

void HudPartPetLayer::showPetCollectionList() {
    eng::ui::ScrollView* view = beginGrid();
    if (!view) return;
    const std::list<std::string>& found = HeroBandInfo::getInstance()->petCollection;
    const std::shared_ptr<const eng::ui::LayoutDocument> layout =
        eng::ui::loadLayoutDocument(kCollectCellLayout);
    if (!layout) return;
    int i = 0;
    // The collection follows the table rather than the band, so monsters not yet found get a cell
    // too. Cell 0 of a row is the monster id that is looked up in petCollection, and cell 1 its
    // portrait frame.
    for (const std::vector<std::string>& row : tableRows("tame_mon_data")) {
        if (row.empty()) continue;
        eng::Node* root = eng::ui::createNodeFromDocument(*layout);
        auto* base = root ? root->getChildByName<eng::ui::Widget>("base") : nullptr;
        auto* panel = base ? base->getChildByName<eng::ui::Widget>("icon_panel") : nullptr;
        if (!panel) continue;
        holder_->addChild(root);
        makeTapCell(panel, [this](eng::ui::Widget* w, TouchType t) { pressPetCollectionListButton(w, t); });
        for (const char* n : {"bg_not", "bg_found", "icon_dead"}) showChild(panel, n, false);
        loadFrame(panel->getChildByName("icon"), row.size() > 1 && row[1] != "-1" ? row[1] : std::string());
        const bool owned = std::find(found.begin(), found.end(), row[0]) != found.end();
        showChild(panel, owned ? "bg_found" : "bg_not", true);
        showChild(panel, owned ? "icon" : "icon_dead", true);
        // The portrait is loaded for each monster, found or not, so for one that is not found it
        // has to be hidden here, leaving just "icon_dead" visible.
        if (!owned) showChild(panel, "icon", false);
        placeCell(base, i++, kCollectPerRow);
        // No pet record is attached: these cells stand for kinds of monster, not for owned pets,
        // so cellOf never returns one.
        cells_.push_back(PET_SCROLL_LIST_INFO{base, panel, panel->getChildByName("select"), nullptr});
    }
    growGrid(kCollectPerRow);
    view->addChild(holder_);
}

void HudPartPetLayer::pressPetCollectionListButton(eng::ui::Widget*, TouchType) {}

// The result points into cells_ and holds only until that cell is erased or the view is rebuilt. A
// cell whose pet was sent away has a null pet and can't match, as a null argument returns early.
PET_SCROLL_LIST_INFO* HudPartPetLayer::cellOf(const ST_PET_UNIT_INFO* pet) {
    if (!pet) return nullptr;
    for (PET_SCROLL_LIST_INFO& c : cells_)
        if (c.pet == pet) return &c;
    return nullptr;
}

// Passing null clears every selection mark and leaves nothing selected; the detail then hides on
// its next redraw.
void HudPartPetLayer::selectCell(PET_SCROLL_LIST_INFO* cell) {
    for (PET_SCROLL_LIST_INFO& c : cells_)
        if (c.selectMark) c.selectMark->setVisible(&c == cell);
    selected_ = cell;
}

void HudPartPetLayer::pressPetFellowListButton(eng::ui::Widget* widget, TouchType type) {
    if (!widget) return;
    // The start of the touch is recorded so that the release can be judged against it. Returning
    // here keeps a mere press from selecting anything.
    if (type == TouchType::BEGAN) {
        listRowTouchBegan(widget);
        return;
    }
    if (type != TouchType::ENDED) return;
    eng::ui::ScrollView* view = scroll();
    eng::Node* middle = frame_ ? frame_->getMiddlePanel() : nullptr;
    if (!view || !middle) return;
    // The visible list area goes into the tap test together with the release point and the lock
    // state, so the decision whether this was a tap on a row is made in one place, before any cell
    // is searched.
    const eng::Rect list(middle->getPosition() + view->getPosition(), view->getContentSize());
    if (!isListRowTapped(widget, heromenu::touchEndOf(widget), list, lock_.ready)) return;
    for (PET_SCROLL_LIST_INFO& c : cells_) {
        if (c.iconPanel == widget) {
            selectCell(&c);
            showPetFellowListOnePetInfo();
            break;
        }
        if (!c.iconPanel && c.cell == widget && widget->getTag() == kAddCellTag) {
            // The saved option decides which question opens: with s_add at 1 it also offers a
            // video as payment, otherwise gold alone.
            if (GameCommonInfo::getInstance()->getOptionData().s_add == 1)
                showAddPetInvenSlotAdPopup();
            else
                showAddPetInvenSlotPopup();
            break;
        }
    }
    setShowMinTime();
}

// ---------------------------------------------------------------- detail

void HudPartPetLayer::showPetFellowListOnePetInfo() {
    // Rebuilds the whole detail instead of updating it, so buttons, gauges and labels from before
    // are gone after this call. Handlers started from one of those buttons may touch only the new
    // petInfo_ afterwards. With nothing selected the panel is emptied and hidden.
    eng::Node* area = base_ ? base_->getChildByName("info_panel") : nullptr;
    if (!area) return;
    area->removeAllChildren();
    petInfo_ = nullptr;
    ST_PET_UNIT_INFO* pet = selected_ ? selected_->pet : nullptr;
    if (!pet) {
        area->setVisible(false);
        return;
    }
    area->setVisible(true);
    eng::Node* root = eng::ui::createNode(kInfoLayout);
    eng::Node* info = root ? eng::findPath(root, "base/info_panel") : nullptr;
    if (!info) return;
    area->addChild(root);
    petInfo_ = info;
    // The special pet has its own display: no attack and defence panel, one fixed icon for its
    // abilities and no farewell button.
    const bool special = pet->unitId == kSpecialPet;

    if (eng::Node* icons = info->getChildByName("icon_panel")) {
        for (const char* n : {"bg_default", "bg_active", "icon", "icon_dead"}) showChild(icons, n, false);
        if (isSummoned(pet)) showChild(icons, "bg_active", true);
        showPortrait(icons, pet);
        showStars(icons->getChildByName("star_panel"), pet->petGrade);
    }
    if (const std::string* nameKey = tableCell("char_data", pet->unitId, 1))
        heromenu::setLabel(info, "name", getLocalString(*nameKey));

    if (eng::Node* exp = info->getChildByName("gauge_exp_back")) {
        // The bar takes a percentage while the label shows the raw value without its fraction:
        // 250.7 of 1000 fills about 25 percent and reads "250".
        if (auto* bar = exp->getChildByName<eng::ui::LoadingBar>("gauge"))
            bar->setPercent(heromenu::gaugePercent(pet->exp, pet->maxExp));
        heromenu::setLabel(exp, "number_level", std::to_string(pet->level));
        heromenu::setLabel(exp, "num", std::to_string(static_cast<int>(pet->exp)));
    }
    if (eng::Node* hp = info->getChildByName("gauge_hp_back")) {
        if (auto* bar = hp->getChildByName<eng::ui::LoadingBar>("gauge"))
            bar->setPercent(heromenu::gaugePercent(pet->hp, pet->maxHp));
        heromenu::setLabel(hp, "num", std::to_string(static_cast<int>(pet->hp)));
    }

    if (eng::Node* stats = info->getChildByName("stat_panel")) {
        stats->setVisible(!special);
        eng::Color3B colour = eng::Color3B::white();
        const int attack = getAttributeIndex(pet->attackKey.c_str());
        // Attack keys with an index from 5 to 9 bring their own icon and text colour. For other
        // keys the layout's icon stays and the number is white.
        if (attack >= 5 && attack <= 9) {
            heromenu::loadImage(stats, "dmg_icon", getAttributeicon(pet->attackKey.c_str()));
            colour = getAttriColor(pet->attackKey);
        }
        heromenu::setLabel(stats, "dmg_num", std::to_string(static_cast<int>(pet->attackValue)));
        heromenu::setTextColour(stats->getChildByName("dmg_num"), colour);
        heromenu::setLabel(stats, "def_num", std::to_string(static_cast<int>(pet->defenceValue)));
    }

    // All three option panels are hidden first because a pet may have fewer abilities; the loop
    // below shows just those it fills. Abilities beyond the third are passed over.
    for (int k = 0; k < 3; ++k) {
        eng::Node* panel = info->getChildByName("option_panel_" + std::to_string(k));
        if (!panel) continue;
        panel->setVisible(false);
        showChild(panel, "icon", false);
    }
    int k = 0;
    for (const ST_PET_ABILITY_INFO& a : pet->abilities) {
        eng::Node* panel = k < 3 ? info->getChildByName("option_panel_" + std::to_string(k)) : nullptr;
        ++k;
        if (!panel) continue;
        char buf[256];
        std::string iconFile;
        const std::string name = getLocalString(a.key);
        const int attr = getAttributeIndex(a.key.c_str());
        // The kind of key decides the text, and an attribute wins over a skill of the same name. A
        // value of 12.5 is written as "12.50" for an attribute, a skill or "subskill" shows its
        // name alone, and any other key shows the value cut to an integer, so 7.9 reads 7.
        if (attr >= 0 && attr < ATTR_COUNT) {
            std::snprintf(buf, sizeof buf, "%s  %.2f ", name.c_str(), a.value);
        } else if (tableRow("skill_data", a.key)) {
            std::snprintf(buf, sizeof buf, "%s", name.c_str());
            iconFile = rowCellText(tableRow("skill_data", a.key), 3);
        } else if (a.key == "subskill") {
            std::snprintf(buf, sizeof buf, "%s", name.c_str());
        } else {
            std::snprintf(buf, sizeof buf, "%s  %d ", name.c_str(), static_cast<int>(a.value));
        }
        // Comes after the branches on purpose, since it replaces whatever icon they chose.
        if (special) iconFile = "hp.png";
        heromenu::setLabel(panel, "text_option", buf);
        if (!iconFile.empty()) {
            heromenu::loadImage(panel, "icon", "res/icon/attributeicon/" + iconFile);
            showChild(panel, "icon", true);
        }
        panel->setVisible(true);
    }

    eng::Node* rest = info->getChildByName("btn_rest");
    eng::Node* fellow = info->getChildByName("btn_fellow");
    eng::Node* sell = info->getChildByName("btn_sell");
    heromenu::setLabel(rest, "text", getLocalString("Deactive"));
    heromenu::bindTouchEnded(rest, [this] {
        if (lock_.ready) pressPetRestButton();
    });
    heromenu::setLabel(fellow, "text", getLocalString("Company"));
    heromenu::bindTouchEnded(fellow, [this] {
        if (lock_.ready) pressPetFellowButton();
    });
    // Exactly one of the two buttons is visible, depending on whether this pet is the summoned
    // one. A dead pet that is not summoned still shows "Company", but grey and without touch.
    if (rest) rest->setVisible(isSummoned(pet));
    if (fellow) {
        fellow->setVisible(!isSummoned(pet));
        if (pet->aliveState == 1) {
            fellow->setColor(eng::Color3B::white());
            if (auto* w = dynamic_cast<eng::ui::Widget*>(fellow)) w->setTouchEnabled(true);
        } else {
            greyOut(fellow);
        }
    }
    heromenu::setLabel(sell, "text", getLocalString("farewell"));
    heromenu::bindTouchEnded(sell, [this] {
        if (lock_.ready) pressPetDeleteButton();
    });
    if (sell) sell->setVisible(!special);

    eng::Node* care = info->getChildByName("care_panel");
    // The order has to match kCareButtons, whose names and item ids are read with the same index.
    // checkPetHealingItemUse relies on it as well: 0 revives, odd entries give experience or a
    // level, even ones from 2 on restore health.
    static void (HudPartPetLayer::*const kHandlers[7])() = {
        &HudPartPetLayer::pressPetHealingButton, &HudPartPetLayer::pressPetExpButton,
        &HudPartPetLayer::pressPetToyButton,     &HudPartPetLayer::pressPetExpButton1,
        &HudPartPetLayer::pressPetToyButton1,    &HudPartPetLayer::pressPetExpButton2,
        &HudPartPetLayer::pressPetToyButton2,
    };
    for (int kind = 0; care && kind < 7; ++kind) {
        eng::Node* button = care->getChildByName(kCareButtons[kind].name);
        if (!button) continue;
        heromenu::setLabel(button, "text", getLocalString("Heal"));
        const std::string icon = iteminfo::itemIconName(kCareButtons[kind].itemId);
        if (!icon.empty()) heromenu::loadImage(button, "icon", "res/icon/itemicon/" + icon);
        auto handler = kHandlers[kind];
        heromenu::bindTouchEnded(button, [this, handler] {
            if (lock_.ready) (this->*handler)();
        });
        checkPetHealingItemUse(button, kind);
    }
}

// The detail's buttons and background after a summon or a rest: "Deactive"
// and the active background for the summoned pet, "Company" otherwise.
void HudPartPetLayer::showDetailSummoned(bool summoned) {
    // Changes the existing nodes instead of rebuilding the detail, so the button being pressed
    // survives its own handler.
    if (!petInfo_) return;
    showChild(petInfo_, "btn_fellow", !summoned);
    showChild(petInfo_, "btn_rest", summoned);
    eng::Node* icons = petInfo_->getChildByName("icon_panel");
    showChild(icons, "bg_active", summoned);
    showChild(icons, "bg_default", !summoned);
}

void HudPartPetLayer::pressPetFellowButton() {
    ST_PET_UNIT_INFO* pet = selected_ ? selected_->pet : nullptr;
    // The button is grey for a dead pet, and the handler tests the state once more before it
    // changes any mark.
    if (!pet || pet->aliveState != 1) return;
    // All pet cells are rewritten, not just the selected one, so the pet that was out before loses
    // its active background in the same pass.
    for (PET_SCROLL_LIST_INFO& c : cells_) {
        if (!c.iconPanel) continue;
        showChild(c.iconPanel, "bg_active", &c == selected_);
        showChild(c.iconPanel, "bg_default", &c != selected_);
    }
    if (HeroMenuHost* host = frame_ ? frame_->host() : nullptr) {
        host->runPetUnitSummon(pet);
        host->showHudPetUnitIcon();
    }
    showDetailSummoned(true);
    setShowMinTime();
}

void HudPartPetLayer::pressPetRestButton() {
    if (!selected_ || !selected_->pet) return;
    showChild(selected_->iconPanel, "bg_active", false);
    showChild(selected_->iconPanel, "bg_default", true);
    HeroMenuHost* host = frame_ ? frame_->host() : nullptr;
    // The unit is removed while summonedPetKey still names it, then the key is cleared, and only
    // after that is the HUD icon drawn, so the icon is built from a state without a summoned pet.
    if (host) host->removeSummonPetUnit();
    HeroBandInfo::getInstance()->summonedPetKey = -1;
    if (host) host->showHudPetUnitIcon();
    showDetailSummoned(false);
    setShowMinTime();
}

// ---------------------------------------------------------------- care

void HudPartPetLayer::checkPetHealingItemUse(eng::Node* button, int kind) {
    const ST_PET_UNIT_INFO* pet = selected_ ? selected_->pet : nullptr;
    if (!button || !pet || kind < 0 || kind > 6) return;
    const int64_t count = ItemInven::getInstance()->getItemTotalCountWithID(kCareButtons[kind].itemId);
    heromenu::setLabel(button, "num", std::to_string(count));
    const bool alive = pet->aliveState == 1;
    auto tint = [button](bool red) {
        button->setColor(red ? kRed : eng::Color3B::white());
        button->setVisible(true);
    };
    // Reviving is the one kind that needs a dead pet; the others are grey for a dead one.
    if (kind == 0) {
        if (alive)
            greyOut(button);
        else
            tint(count < reviveItemsNeeded_);
    } else if (kind % 2 == 1) {
        if (pet->level > kPetLevelCap - 1 || !alive)
            greyOut(button);
        else
            tint(count < expItemsNeeded_);
    } else {
        if (!alive || pet->hp >= pet->maxHp)
            greyOut(button);
        else
            tint(count <= 0);
    }
}

ST_PET_UNIT_INFO* HudPartPetLayer::carePet() const {
    return selected_ ? selected_->pet : nullptr;
}

// A level change redraws the detail but not the list, so the label in the pet's cell has to be
// written separately.
void HudPartPetLayer::writeCellLevel(const ST_PET_UNIT_INFO* pet) {
    if (PET_SCROLL_LIST_INFO* c = cellOf(pet))
        heromenu::setLabel(c->iconPanel, "level", std::to_string(pet->level));
}

void HudPartPetLayer::pressPetHealingButton() {
    ST_PET_UNIT_INFO* pet = carePet();
    ItemInven* inven = ItemInven::getInstance();
    // The state and the item count are tested before anything changes, so a refused press costs
    // nothing.
    if (!pet || pet->aliveState != 0 || inven->getItemTotalCountWithID("itrevive_pet") < reviveItemsNeeded_)
        return;
    pet->aliveState = 1;
    // The pet comes back with half its health and full mana: a maximum of 300 gives 150, and the
    // floating number then reads "+150".
    pet->hp = pet->maxHp * 0.5f;
    pet->mp = pet->maxMp;
    if (PET_SCROLL_LIST_INFO* c = cellOf(pet)) {
        showChild(c->iconPanel, "icon_dead", false);
        showPortrait(c->iconPanel, pet);
    }
    // If the dead pet is still the one marked as summoned, it is put back into play at once with
    // the restored values, and its revive time is cleared.
    if (isSummoned(pet)) {
        if (HeroMenuHost* host = frame_ ? frame_->host() : nullptr) {
            host->runPetUnitSummon(pet);
            host->showHudPetUnitIcon();
        }
        pet->reviveTime = 0.f;
    }
    inven->delInvenItemWithID(1, "itrevive_pet", reviveItemsNeeded_);
    // The detail is rebuilt, the pressed button with it: only new nodes are
    // touched from here on.
    showPetFellowListOnePetInfo();
    showPetAddHpExpNum(static_cast<int>(pet->hp), 1);
    setShowMinTime();
}

// The summoned pet's unit follows its record after a level change.
void HudPartPetLayer::refreshSummonedUnitAfterLevel(ST_PET_UNIT_INFO* pet) {
    HeroMenuHost* host = frame_ ? frame_->host() : nullptr;
    GameUnitB2DBodyNode* unit = host && isSummoned(pet) ? host->getPetUnit() : nullptr;
    if (!unit) return;
    unit->unitExp = pet->exp;
    unit->unitLevel = pet->level;
    unit->maxExp = pet->maxExp;
    unit->changeLevel(pet->level);
    unit->changeHpBarGauge();
    if (GameUnitB2DBodyNode* lead = host->getLeaderUnit()) lead->changeUnitStat();
    host->showHudPetUnitIcon();
}

void HudPartPetLayer::feedExperience(int amount) {
    ST_PET_UNIT_INFO* pet = carePet();
    // The amount also selects the item: 500 uses "itboost_pet", any other amount "itboost_pet_2".
    // A new amount would therefore need its own id here.
    const char* id = amount == 500 ? "itboost_pet" : "itboost_pet_2";
    ItemInven* inven = ItemInven::getInstance();
    if (!pet || pet->aliveState != 1 || pet->level >= kPetLevelCap ||
        inven->getItemTotalCountWithID(id) < expItemsNeeded_)
        return;
    inven->delInvenItemWithID(1, id, 1);
    pet->exp += static_cast<float>(amount);
    // The record is settled first, including any levels gained, so the unit below is given the
    // remaining experience and not the raw sum.
    const bool up = petLevelUpCheck(pet);
    HeroMenuHost* host = frame_ ? frame_->host() : nullptr;
    if (GameUnitB2DBodyNode* unit = host && isSummoned(pet) ? host->getPetUnit() : nullptr) {
        unit->unitExp = pet->exp;
        if (up) refreshSummonedUnitAfterLevel(pet);
    }
    // The floating numbers are attached to the current detail, so the redraw has to come before
    // them; in the other order they would vanish with the old nodes. A level-up shows its text in
    // addition to the experience number.
    showPetFellowListOnePetInfo();
    showPetAddHpExpNum(amount, 2);
    if (up) {
        showPetAddHpExpNum(0, 3);
        writeCellLevel(pet);
    }
}

void HudPartPetLayer::pressPetExpButton() {
    feedExperience(500);
}

void HudPartPetLayer::pressPetExpButton1() {
    feedExperience(1000);
}

void HudPartPetLayer::pressPetExpButton2() {
    ST_PET_UNIT_INFO* pet = carePet();
    ItemInven* inven = ItemInven::getInstance();
    if (!pet || pet->aliveState != 1 || pet->level > kPetLevelCap - 1 ||
        inven->getItemTotalCountWithID("itboost_pet_3") < expItemsNeeded_)
        return;
    inven->delInvenItemWithID(1, "itboost_pet_3", 1);
    // Adds a level directly and does not pass through petLevelUpCheck, so the combat values have
    // to be computed here. As with a normal level-up, health and mana are refilled.
    pet->level += 1;
    // The new level's values; experience and its maximum stay as they were.
    PET_COMBAT_VALUES values;
    calcPetCombatValues(pet->unitId.c_str(), pet->level, pet->stats, &values);
    pet->maxHp = pet->hp = values.maxHp;
    pet->maxMp = pet->mp = values.maxMp;
    changePetAttackDefValInfo(values.unitAttr, pet);
    refreshSummonedUnitAfterLevel(pet);
    showPetFellowListOnePetInfo();
    showPetAddHpExpNum(0, 3);
    writeCellLevel(pet);
}

// A negative amount means a full refill, otherwise health rises up to the maximum: 700 of 1000
// plus 500 ends at 1000, while the floating number still shows the potion's own 500. A dead pet or
// one at full health refuses the drink and keeps the item.
void HudPartPetLayer::drinkPotion(const char* itemId, float amount) {
    ST_PET_UNIT_INFO* pet = carePet();
    ItemInven* inven = ItemInven::getInstance();
    if (!pet || pet->aliveState != 1 || pet->hp >= pet->maxHp || inven->getItemTotalCountWithID(itemId) < 1)
        return;
    // Whether the HUD's item slots show this potion is asked before one is
    // taken: after the last one its slot's key finds nothing any more.
    HeroMenuHost* host = frame_ ? frame_->host() : nullptr;
    GameUnitB2DBodyNode* lead = heroMenuLeader(frame_);
    bool slotted = false;
    if (lead && lead->heroInfo) {
        for (int64_t key : lead->heroInfo->potionSlots) {
            // Slots hold inventory keys, not item ids, and a negative key is treated as empty.
            // Each key has to be resolved to its item before the ids can be compared.
            const ST_ITEM* item = key >= 0 ? inven->getInvenItemWithPK(1, key) : nullptr;
            slotted = slotted || (item && item->itemId == itemId);
        }
    }
    inven->delInvenItemWithID(1, itemId, 1);
    pet->hp = amount < 0.f ? pet->maxHp : std::min(pet->hp + amount, pet->maxHp);
    // Only a summoned pet has a unit to follow the record; for others the new health stays in the
    // record alone.
    if (GameUnitB2DBodyNode* unit = host && isSummoned(pet) ? host->getPetUnit() : nullptr) {
        unit->setUnitHP(pet->hp);
        unit->changeHpBarGauge();
        host->showHudPetUnitIcon();
    }
    // The leader's potion buttons are redrawn only when one of them shows the potion just used,
    // and after the item was taken, so they reflect the new count.
    if (host && slotted) host->setHUDLeaderPotionButton(lead);
    showPetFellowListOnePetInfo();
    showPetAddHpExpNum(amount < 0.f ? static_cast<int>(pet->maxHp) : static_cast<int>(amount), 1);
}

void HudPartPetLayer::pressPetToyButton() {
    drinkPotion("itpet_potion_s", 500.f);
}

void HudPartPetLayer::pressPetToyButton1() {
    drinkPotion("itpet_potion_m", 1000.f);
}

void HudPartPetLayer::pressPetToyButton2() {
    drinkPotion("itpet_potion_l", -1.f);
}

// A maximum of 0 or less (no experience row) counts as the missing row's
// value, so one item cannot carry a pet through every level at once.
bool HudPartPetLayer::petLevelUpCheck(ST_PET_UNIT_INFO* pet) {
    if (!pet) return false;
    const int grade = tableCellInt("char_data", pet->unitId, 19, 0);
    bool gained = false;
    // One feeding can give several levels. At level 3 with 2600 of 1000 the pet reaches level 4
    // with 1600 left; if the next maximum is 1200, it reaches level 5 with 400. The maximum is
    // read again for each level, and the loop ends at the cap even if experience is left over.
    while (pet->level < kPetLevelCap && pet->exp >= pet->maxExp) {
        pet->level = std::min(pet->level + 1, kPetLevelCap);
        pet->exp = std::max(pet->exp - pet->maxExp, 0.f);
        pet->maxExp = getPetMaxExp(pet->level, grade);
        if (!(pet->maxExp > 0.f)) pet->maxExp = kMissingMaxExp;
        gained = true;
    }
    if (!gained) return false;
    // The pet's values for its new level come from the pet stat rules, so
    // no unit is made for them. A level-up refills the pet.
    PET_COMBAT_VALUES values;
    // Computed once after the loop, for the final level only, because the values depend on the
    // level reached and not on the steps in between.
    calcPetCombatValues(pet->unitId.c_str(), pet->level, pet->stats, &values);
    pet->maxHp = pet->hp = values.maxHp;
    pet->maxMp = pet->mp = values.maxMp;
    changePetAttackDefValInfo(values.unitAttr, pet);
    return true;
}

// Kind 1 floats a number over the health value, kind 2 over the experience value, and kind 3 shows
// the level-up text at the experience gauge. Other kinds do nothing. The label belongs to the
// detail, so a rebuild removes it early.
void HudPartPetLayer::showPetAddHpExpNum(int amount, int kind) {
    if (!petInfo_) return;
    eng::Node* parent = nullptr;
    eng::Label* label = nullptr;
    eng::Vec2 at;
    if (kind == 1 || kind == 2) {
        eng::Node* gauge = petInfo_->getChildByName(kind == 1 ? "gauge_hp_back" : "gauge_exp_back");
        parent = gauge ? gauge->getChildByName("num") : nullptr;
        if (!parent) return;
        char buf[32];
        std::snprintf(buf, sizeof buf, "+%d", amount);
        label = eng::Label::createWithBMFont("res/font/font_number_dot.fnt", buf);
        if (!label) return;
        label->setScale(0.6f);
        at = eng::Vec2(parent->getContentSize().width, parent->getContentSize().height);
    } else if (kind == 3) {
        parent = petInfo_->getChildByName("gauge_exp_back");
        if (!parent) return;
        label = eng::Label::createWithBMFont("res/font/skill_2.fnt", "Level Up");
        if (!label) return;
        label->setScale(0.4f);
        at = eng::Vec2(0.f, parent->getContentSize().height);
    } else {
        return;
    }
    label->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    label->setPosition(at);
    parent->addChild(label, 1);
    // The label waits 0.2 seconds, rises by 60 in half a second and then removes itself, so no
    // pointer to it is kept.
    label->runAction(eng::Sequence::create(eng::DelayTime::create(0.2f),
                                           eng::MoveBy::create(0.5f, eng::Vec2(0.f, 60.f)),
                                           eng::RemoveSelf::create()));
}

// ---------------------------------------------------------------- farewell

void HudPartPetLayer::pressPetDeleteButton() {
    ST_PET_UNIT_INFO* pet = selected_ ? selected_->pet : nullptr;
    // The summoned pet and the special pet never leave (the special pet's
    // button is hidden, but the handler tests it again).
    if (!pet || isSummoned(pet) || pet->unitId == kSpecialPet) return;
    removeAskPopupNode();
    GameStatistic::getInstance()->petSellNum += 1;
    // Has to run before the pet is deleted from the band, because the reward is looked up by the
    // pet's unitId.
    addItemByPetDelete(pet);
    HeroBandInfo* band = HeroBandInfo::getInstance();
    PET_SCROLL_LIST_INFO* gone = selected_;
    int index = 0;
    band->delPetUnitList(pet, &index);
    gone->pet = nullptr;  // the record is gone from the band
    // The cell is hidden and stays in cells_ with a null pet; the repositioning that follows skips
    // hidden cells and closes the gap.
    if (gone->cell) gone->cell->setVisible(false);
    petFellowListPetIconBtnRePotion();
    // Cleared first, so that no selection remains on the departed pet's cell if there is no next
    // pet or it has no cell.
    selectCell(nullptr);
    if (!band->pets.empty()) {
        // Selects the pet now standing at the reported index. If that was the end of the list the
        // last one is taken: index 4 with four pets left becomes 3.
        if (index >= static_cast<int>(band->pets.size())) index = static_cast<int>(band->pets.size()) - 1;
        ST_PET_UNIT_INFO* next = &*std::next(band->pets.begin(), index);
        if (PET_SCROLL_LIST_INFO* c = cellOf(next)) selectCell(c);
    }
    // The detail goes with this button: nothing of it is touched afterwards.
    showPetFellowListOnePetInfo();
    if (!gained_.empty()) showAddMatItemInfo();
    showPetInvenCountInfo();
    setShowMinTime();
}

// A row with fewer than five candidates gives the first candidate whenever
// the roll lands past its end.
void HudPartPetLayer::addItemByPetDelete(ST_PET_UNIT_INFO* pet) {
    gained_.clear();
    if (!pet) return;
    const std::string* rowKey = tableCell("tame_mon_data", pet->unitId, 2);
    if (!rowKey || *rowKey == "-1") return;
    const std::vector<std::string>* row = tableRow("dismantle_data", *rowKey);
    if (!row) return;
    std::vector<std::string> candidates;
    // Cell 0 is the row's key, so candidates start at 1. Cells of "-1" are dropped before the
    // draw, which closes up the positions: for A, "-1", B a roll of 10 picks index 1 and gives B.
    for (std::size_t i = 1; i < row->size(); ++i)
        if ((*row)[i] != "-1") candidates.push_back((*row)[i]);
    if (candidates.empty()) return;
    const int pick = heromenu::petFarewellPick(getRandom(100), static_cast<int>(candidates.size()));
    std::string id = candidates[static_cast<std::size_t>(pick)];
    // "CARD" is a placeholder in the shared row; the real item id is the monster's own card in
    // tame_mon_data cell 3. Without one the id becomes empty and the method returns below.
    if (id == "CARD") {
        const std::string* card = tableCell("tame_mon_data", pet->unitId, 3);
        id = card && *card != "-1" ? *card : std::string();
    }
    if (id.empty() || id == "-1") return;
    ST_ITEM item;
    initItem(&item);
    if (!setFixedItem(&item, id.c_str())) return;
    ItemInven::getInstance()->addaddItemToInven(&item, true);
    // The item is already in the inventory at this point; gained_ just queues its announcement, so
    // closing or missing the popup loses nothing.
    gained_.push_back(ST_KEY_INT_VALUE_INFO{id, 1});
}

// Shows one gained item at a time. An entry leaves the queue only once its popup exists, and the
// close button calls this again while entries remain.
void HudPartPetLayer::showAddMatItemInfo() {
    removeAddMatItemPopupNode();
    if (gained_.empty() || !frame_) return;
    eng::Node* popup =
        heromenu::createGainedItemPopup(gained_.front().key, [this](eng::ui::Widget*, TouchType type) {
            if (type == TouchType::ENDED && lock_.ready) pressAddMatItemInfoPopUpCloseButton();
        });
    if (!popup) return;
    frame_->addChild(popup);
    gainedPopup_ = popup;
    gained_.pop_front();
}

void HudPartPetLayer::pressAddMatItemInfoPopUpCloseButton() {
    // The popup holding this button goes; the next one is a new node.
    removeAddMatItemPopupNode();
    if (!gained_.empty()) showAddMatItemInfo();
}

void HudPartPetLayer::removeAddMatItemPopupNode() {
    if (!gainedPopup_) return;
    eng::Node* popup = gainedPopup_;
    // The member is cleared before the node is removed, so a null pointer reliably means no popup
    // is open and a repeated call does nothing.
    gainedPopup_ = nullptr;
    popup->removeFromParent();
}

// ---------------------------------------------------------------- slots

int HudPartPetLayer::addPetSlotPrice() const {
    if (!slotMastery_) return 0;
    const std::vector<std::string>* row = tableRow("mastery_level_data", slotMastery_->masteryId);
    if (!row) return 0;
    // The price follows the level being bought, not the current one: with 100 in cell 3, 50 in
    // cell 4 and the mastery at level 2, the next slot costs 100 + 50 x 3 = 250.
    return rowCellInt(row, 3) + rowCellInt(row, 4) * (slotMastery_->level + 1);
}

void HudPartPetLayer::removeAskPopupNode() {
    if (!askPopup_) return;
    eng::Node* popup = askPopup_;
    askPopup_ = nullptr;
    popup->removeFromParent();
}

void HudPartPetLayer::pressAskPopupNoButton() {
    if (!lock_.ready) return;
    removeAskPopupNode();
}

void HudPartPetLayer::showAddPetInvenSlotPopup() {
    removeAskPopupNode();
    // Any earlier question has been removed by now, so at most one is open. The price shown is
    // worked out here, but the purchase computes it again when it runs.
    if (!slotMastery_ || !frame_) return;
    eng::Node* popup = heromenu::createGoldSlotQuestion(
        "ask_add_pet_inven_slot", addPetSlotPrice(), [this] { pressAddPetInvenSlotAskPopupYesButton(); },
        [this] { pressAskPopupNoButton(); });
    if (!popup) return;
    frame_->addChild(popup);
    askPopup_ = popup;
}

void HudPartPetLayer::showAddPetInvenSlotAdPopup() {
    removeAskPopupNode();
    if (!slotMastery_ || !frame_) return;
    eng::Node* popup = heromenu::createGoldOrVideoSlotQuestion(
        "ask_add_pet_inven_slot", addPetSlotPrice(), 6, [this] { pressAddPetInvenSlotAskPopupYesButton(); },
        [this] { pressAddPetInvenSlotAskPopupAdButton(); }, [this] { pressAskPopupNoButton(); });
    if (!popup) return;
    frame_->addChild(popup);
    askPopup_ = popup;
}

void HudPartPetLayer::pressAddPetInvenSlotAskPopupYesButton() {
    if (!lock_.ready) return;
    // The question (with this button) goes first: nothing of it is touched
    // afterwards.
    addPetInvenSlotRun(0);
    setShowMinTime();
}

// Grants nothing itself and leaves the question open; it just asks for a provider and starts the
// video if one is ready. The slot comes from addPetInvenSlotRun, which also takes the question
// down.
void HudPartPetLayer::pressAddPetInvenSlotAskPopupAdButton() {
    if (!lock_.ready) return;
    int provider = -1;
    if (isAdShowOk(&provider, 3)) adShowScreen(provider, 3);
}

void HudPartPetLayer::refreshVcPanel() {
    if (frame_ && frame_->getVcPanel()) ShowVcPanelGoldNumGemNumInfo(frame_->getVcPanel());
}

// Every source tests the mastery again: a locked one (-1) or one at its
// maximum buys nothing, and gold pays only when it covers the price (the
// purse would otherwise clamp at 0 and sell the slot cheaply).
void HudPartPetLayer::addPetInvenSlotRun(int source) {
    removeAskPopupNode();
    GameUnitB2DBodyNode* unit = heroMenuLeader(frame_);
    ST_HERO_INFO* hero = unit ? unit->heroInfo : nullptr;
    if (!hero || !slotMastery_) return;
    if (slotMastery_->level < 0 || slotMastery_->level >= slotMastery_->maxLevel) return;
    const std::vector<std::string>* row = tableRow("mastery_level_data", slotMastery_->masteryId);
    if (!row) return;
    // Read before the level goes up, because addPetSlotPrice uses the current level. With the
    // figures 100 and 50 at level 2 it charges 250; read afterwards it would charge 300. Any
    // source other than 0 pays no gold.
    const int price = addPetSlotPrice();
    if (source == 0 && ItemInven::getInstance()->getGold() < price) return;
    slotMastery_->level = std::min(slotMastery_->level + 1, slotMastery_->maxLevel);
    // The bonus is set from the new level, not added to, so it can't drift: 1 in cell 2 at level 3
    // gives 3, whatever was stored before.
    hero->masteryBonus[getMasteryUpgradeInfoIndex(kSlotMastery)] =
        rowCellFloat(row, 2) * static_cast<float>(slotMastery_->level);
    if (source == 0) ItemInven::getInstance()->addGold(-price);
    checkMasteryUnlock(hero, frame_ && frame_->host() ? frame_->host()->getSceneServices() : nullptr);
    if (slotMastery_->level >= slotMastery_->maxLevel) {
        for (auto it = cells_.begin(); it != cells_.end(); ++it) {
            // The cell for buying a slot goes once the last level is bought, and the grid is laid
            // out again without it. Erasing ends the use of the iterator, so the loop must break
            // right there.
            if (it->cell && !it->iconPanel && it->cell->getTag() == kAddCellTag) {
                it->cell->setVisible(false);
                cells_.erase(it);
                break;
            }
        }
        petFellowListPetIconBtnRePotion();
    }
    showPetInvenCountInfo();
    refreshVcPanel();
    if (source == 2) plat::Appnext::cacheVideo("ANT_Etc");
}

bool HudPartPetLayer::checkOnKeyReleased(eng::KeyCode code, eng::Event* /*event*/) {
    if (code != eng::KeyCode::KEY_BACK) return false;
    // Closes one popup per key press, the slot question before the announcement. True tells the
    // caller that the key was used up; false means this layer had nothing open to close.
    if (askPopup_) {
        removeAskPopupNode();
        return true;
    }
    if (gainedPopup_) {
        removeAddMatItemPopupNode();
        return true;
    }
    return false;
}
