/*
 * Draws the mastery tree, the detail of the chosen mastery and a popup that turns monster cards
 * into upgrade materials. showMasteryTree fills icons_ from the tree's child nodes; a tapped slot
 * is looked up there by tag, and selected_ then points at its entry. An upgrade raises the
 * mastery's level, uses up materials from inventory box 1 and redraws the detail. Dismantling a
 * card queues the won material in gained_, which a second popup announces. Since selected_ and
 * selectedCard_ point into icons_ and cards_, those lists must not be rebuilt while a choice
 * stands.
 */
#include "heromenu/HudPartMasterLayer.h"

#include <cstdint>
#include <cstdio>
#include <map>

#include "core/GameFileDataInfo.h"
#include "core/GameRandom.h"
#include "core/GameStatistic.h"
#include "core/HeroInfo.h"
#include "core/HeroSkillRules.h"
#include "core/ItemGenerate.h"
#include "core/ItemInven.h"
#include "core/ItemRecord.h"
#include "core/TableCells.h"
#include "eng/Sprite.h"
#include "eng/ui/ImageView.h"
#include "eng/ui/Layout.h"
#include "eng/ui/LayoutLoader.h"
#include "heromenu/GainedItemPopup.h"
#include "heromenu/HeroMenuHost.h"
#include "heromenu/HeroMenuUi.h"
#include "heromenu/HudHeroBaseLayer.h"
#include "hud/EmptyNode.h"
#include "hud/ScreenHelpers.h"
#include "units/GameUnitB2DBodyNode.h"

namespace {

using TouchType = eng::ui::Widget::TouchEventType;

constexpr const char* kSumMastery = "mastery_sum_max";
// Added to the slots' summed width before the tree is widened to it.
constexpr float kTreeTailWidth = 130.f;

std::string formatInt(const char* format, int value) {
    char buf[64];
    std::snprintf(buf, sizeof buf, format, value);
    return buf;
}

bool isEmptyId(const std::string& id) {
    return id.empty() || id == "-1";
}

// The rectangle of a scroll view in world space, from the positions of the
// panels it sits in (their own parents stand at the screen's origin).
eng::Rect listRect(std::initializer_list<eng::Node*> chain, eng::Node* scroll) {
    eng::Vec2 origin;
    // Missing nodes add nothing. Panels at (0, 100) and (20, 30) with a scroll view at (5, 5) give
    // a rectangle that starts at (25, 135).
    for (eng::Node* n : chain)
        if (n) origin = origin + n->getPosition();
    return eng::Rect(origin, scroll ? scroll->getContentSize() : eng::Size());
}

}  // namespace

// Cells from 1 on are pairs of item id and amount: a, 2, -1, 0, b, 1 gives two of a and one of b.
// A last id without an amount is ignored, and an id listed twice stays as two entries, which
// masteryMaterialsHeld adds up.
std::vector<ST_KEY_INT_VALUE_INFO> heromenu::masteryCraftMaterials(const std::string& masteryId) {
    std::vector<ST_KEY_INT_VALUE_INFO> out;
    const auto* row = tableRow("mastery_craft_data", masteryId);
    if (!row) return out;
    for (std::size_t i = 1; i + 1 < row->size(); i += 2) {
        const std::string& id = (*row)[i];
        if (isEmptyId(id)) continue;
        out.push_back({id, rowCellInt(row, static_cast<int>(i + 1), 0)});
    }
    return out;
}

// Sums every stack of the item in box 1. The sum runs in 64 bits and is capped at INT32_MAX, so
// large stacks cannot wrap to a negative count.
int heromenu::heldMaterialCount(const std::string& itemId) {
    ITEM_INVEN_INFO* box = ItemInven::getInstance()->getItemInvenP(1);
    int64_t count = 0;
    if (box)
        for (const ST_ITEM& item : box->items)
            if (item.itemId == itemId) count += item.count;
    return count > INT32_MAX ? INT32_MAX : static_cast<int>(count);
}

// Amounts are added per id before the comparison. With 4 held and the same id asked for as 2 and
// 3, each entry alone would pass, but the total of 5 does not. An empty list counts as held.
bool heromenu::masteryMaterialsHeld(const std::vector<ST_KEY_INT_VALUE_INFO>& materials) {
    std::map<std::string, int64_t> needed;
    for (const auto& m : materials) needed[m.key] += m.value;
    for (const auto& [id, count] : needed)
        if (heldMaterialCount(id) < count) return false;
    return true;
}

// Gives the bonus of the next level, hence level + 1, cut to a whole number: 1.5 per level at
// level 2 makes 4.5 and shows 4, or 5 for mastery_sum_max. The bonus that pressMasterLvUpButton
// stores is neither cut nor raised.
int heromenu::masteryBonusNumber(const std::string& masteryId, float perLevel, int level) {
    const int number = static_cast<int>(perLevel * static_cast<float>(level + 1));
    return masteryId == kSumMastery ? number + 1 : number;
}

// Reads the grid from three template cards: card_1 gives the step to the next column and card_2
// the step to the next row, negative when it lies lower. With a centred anchor topMargin is the
// space above the first card: area height 400, card at 330, card height 100 and anchor 0.5 leave
// 20. Without card_0 the grid keeps its defaults.
heromenu::MonCardGrid heromenu::MonCardGrid::fromTemplates(eng::Node* scroll, float areaHeight) {
    MonCardGrid grid;
    eng::Node* first = scroll ? scroll->getChildByName("card_0") : nullptr;
    eng::Node* second = scroll ? scroll->getChildByName("card_1") : nullptr;
    eng::Node* below = scroll ? scroll->getChildByName("card_2") : nullptr;
    if (!first) return grid;
    grid.origin = first->getPosition();
    if (second) grid.columnStep = second->getPositionX() - grid.origin.x;
    if (below) grid.rowStep = below->getPositionY() - grid.origin.y;
    grid.cellHeight = first->getContentSize().height;
    grid.topMargin = areaHeight - (grid.origin.y + grid.cellHeight * first->getAnchorPoint().y);
    return grid;
}

// Cards fill a row before the next begins: index kColumns is back in the first column, one rowStep
// on.
eng::Vec2 heromenu::MonCardGrid::place(int index) const {
    return eng::Vec2(origin.x + columnStep * static_cast<float>(index % kColumns),
                     origin.y + rowStep * static_cast<float>(index / kColumns));
}

HudPartMasterLayer* HudPartMasterLayer::create() {
    return eng::createWithInit(new HudPartMasterLayer());
}

bool HudPartMasterLayer::init() {
    if (!eng::Layer::init()) return false;
    frame_ = nullptr;
    base_ = nullptr;
    lock_.time = 0.f;
    lock_.ready = false;
    treeMarker_ = nullptr;
    cardPopup_ = nullptr;
    cardPopupBase_ = nullptr;
    icons_.clear();
    selected_ = nullptr;
    detailBase_ = nullptr;
    cardAreaSize_ = eng::Size();
    cardHolder_ = nullptr;
    cards_.clear();
    selectedCard_ = nullptr;
    gained_.clear();
    materialPopup_ = nullptr;
    // Card and material icons are later loaded as frames by name, so their frame list has to be in
    // the cache first.
    eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(heromenu::kTamingFrameList);
    base_ = heromenu::addLayoutBase(this, kLayoutFile);
    if (!base_) return false;
    setShowMinTime();
    return true;
}

// Popups are placed at minus this position. This layer hangs in the middle panel, so a panel at
// (0, 120) and a popup at (0, -120) cancel out and the popup lines up with the origin of the
// panel's parent. Zero without a frame.
eng::Vec2 HudPartMasterLayer::middlePanelPosition() const {
    eng::Node* middle = frame_ ? frame_->getMiddlePanel() : nullptr;
    return middle ? middle->getPosition() : eng::Vec2();
}

// Each child of the scroll view is taken as a slot named after its mastery id, apart from
// "select", the marker of the chosen slot. The tag given here is what
// showMasteryTreeOneMasteryInfo looks up later. icons_ is appended to without being cleared, so a
// second call would enter the slots again.
void HudPartMasterLayer::showMasteryTree() {
    auto* scroll = eng::findPath<eng::ui::ScrollView>(base_, "tree_panel/tree_scroll");
    if (scroll) {
        const eng::Size inner = scroll->getInnerContainerSize();
        float width = 0.f;
        int index = 0;
        // A copy: the walk must not depend on what filling a slot adds.
        const std::vector<eng::Node*> children = scroll->getChildren();
        for (eng::Node* child : children) {
            if (child->getName() == "select") {
                child->setVisible(false);
                treeMarker_ = child;
                continue;
            }
            child->setTag(index);
            setMasteryTreeOneMasteryIcon(child, child->getName(), index);
            // Hidden slots count towards the width too. Ten slots of 150 plus the tail of 130 make
            // 1630, so an inner width of 1200 is widened to that; a larger one is kept.
            width += child->getContentSize().width;
            ++index;
        }
        width += kTreeTailWidth;
        if (width > inner.width) scroll->setInnerContainerSize(eng::Size(width, inner.height));
    }
    if (!icons_.empty() && icons_.front().slot) showMasteryTreeOneMasteryInfo(icons_.front().slot->getTag());
}

// A slot whose mastery is not found for the leader's hero is hidden and left out of icons_. One
// without a mastery_data row is hidden as well but still gets an entry.
void HudPartMasterLayer::setMasteryTreeOneMasteryIcon(eng::Node* node, const std::string& id, int) {
    auto* slot = dynamic_cast<eng::ui::Widget*>(node);
    if (!slot) return;
    HERO_MASTERY_INFO* mastery = getHeroMasteryDataWithId(heroMenuLeaderHero(frame_), id.c_str());
    if (!mastery) {
        slot->setVisible(false);
        return;
    }
    if (const auto* row = tableRow("mastery_data", id)) {
        heromenu::bindTouch(slot,
                            [this](eng::ui::Widget* w, TouchType type) { pressTreeMasteryButton(w, type); });
        slot->addChild(EmptyNode::create());
        // Unswallowed touches still reach the scroll view, so a drag that begins on a slot can
        // move the tree.
        slot->setSwallowTouches(false);
        eng::Node* icon = slot->getChildByName("icon");
        heromenu::loadImage(icon, "", std::string(kMasteryIconDir) + rowCellText(row, 2));
        // A level below 0 means locked: the icon is painted black and open_level shows the number
        // from cell 4.
        if (mastery->level < 0) {
            if (icon) icon->setColor(eng::Color3B(0, 0, 0));
            if (eng::Node* open = slot->getChildByName("open_level")) {
                heromenu::setLabel(open, "", formatInt("%d", rowCellInt(row, 4, 0)));
                open->setVisible(true);
            }
        } else if (icon) {
            icon->setColor(eng::Color3B::white());
        }
    } else {
        slot->setVisible(false);
    }
    icons_.push_back({slot, mastery, heromenu::masteryCraftMaterials(id)});
}

// The touch start is handed to listRowTouchBegan; at the end isListRowTapped decides, given the
// list's rectangle, whether this slot was tapped. The lock restarts even when it was not.
void HudPartMasterLayer::pressTreeMasteryButton(eng::ui::Widget* widget, TouchType type) {
    if (type == TouchType::BEGAN) {
        listRowTouchBegan(widget);
        return;
    }
    if (type != TouchType::ENDED || !lock_.ready || !widget) return;
    eng::Node* panel = base_->getChildByName("tree_panel");
    eng::Node* scroll = panel ? panel->getChildByName("tree_scroll") : nullptr;
    eng::Node* middle = frame_ ? frame_->getMiddlePanel() : nullptr;
    const eng::Rect rect = listRect({middle, panel, scroll}, scroll);
    if (isListRowTapped(widget, heromenu::touchEndOf(widget), rect, true))
        showMasteryTreeOneMasteryInfo(widget->getTag());
    setShowMinTime();
}

// Clearing info_panel takes the old detail with it, so detailBase_ is dropped right after. A tag
// that matches no entry, such as -1, leaves the panel empty and nothing selected.
void HudPartMasterLayer::showMasteryTreeOneMasteryInfo(int tag) {
    eng::Node* info = base_->getChildByName("info_panel");
    if (info) info->removeAllChildren();
    selected_ = nullptr;
    detailBase_ = nullptr;
    for (auto& entry : icons_)
        if (entry.slot && entry.slot->getTag() == tag) {
            selected_ = &entry;
            break;
        }
    if (!selected_) return;
    if (treeMarker_) {
        treeMarker_->setPosition(selected_->slot->getPosition());
        treeMarker_->setVisible(true);
    }
    detailBase_ = heromenu::addLayoutBase(info, kDetailFile);
    if (detailBase_) drawDetail(*selected_);
}

void HudPartMasterLayer::drawDetail(const MASTERY_TREE_SKILL_INFO& entry) {
    const HERO_MASTERY_INFO& mastery = *entry.mastery;
    const std::string& id = mastery.masteryId;
    eng::Node* info = detailBase_->getChildByName("skill_info_panel");
    eng::Node* upgrade = detailBase_->getChildByName("skill_upgrade_panel");
    if (const auto* row = tableRow("mastery_data", id)) {
        heromenu::setLabel(info, "skill_name", getLocalString(rowCellText(row, 0)));
        heromenu::setLabel(info, "skill_desc", getLocalString(rowCellText(row, 1)));
        heromenu::loadImage(info, "skill_icon_box/icon_skill",
                            std::string(kMasteryIconDir) + rowCellText(row, 2));
    }
    if (eng::Node* level = info ? info->getChildByName("skill_level") : nullptr) {
        if (mastery.level < 0)
            level->setVisible(false);
        else
            heromenu::setLabel(level, "lv_num",
                               std::to_string(mastery.level) + "/" + std::to_string(mastery.maxLevel));
    }
    eng::Node* button = upgrade ? upgrade->getChildByName("btn_upgrade") : nullptr;
    // The whole upgrade panel opens the card popup when tapped; the button inside it has its own
    // handler for the level-up.
    heromenu::bindTouch(upgrade,
                        [this](eng::ui::Widget* w, TouchType type) { pressUpgradeMaterialCard(w, type); });
    if (button) {
        heromenu::bindTouch(button,
                            [this](eng::ui::Widget* w, TouchType type) { pressMasterLvUpButton(w, type); });
        button->setVisible(mastery.level >= 0 && mastery.level < mastery.maxLevel);
        heromenu::setLabel(button, "text", getLocalString("btn_master_upgrade"));
    }
    // Cells start hidden and drawMaterial shows those in use. Their touch is off so that a tap on
    // one goes to the upgrade panel.
    for (int k = 0; k < kShownMaterials && upgrade; ++k)
        if (auto* holder = upgrade->getChildByName<eng::ui::Widget>("itcard_" + std::to_string(k))) {
            holder->setVisible(false);
            holder->setTouchEnabled(false);
        }
    if (upgrade) setPathShown(upgrade, "select", false);
    eng::Node* option = info ? eng::findPath(info, "panel_0/text_option") : nullptr;
    if (option) option->setVisible(false);
    if (mastery.level >= 0) {
        if (const auto* row = tableRow("mastery_level_data", id); row && option) {
            char buf[256];
            std::snprintf(buf, sizeof buf, "%s %d", getLocalString(rowCellText(row, 5)).c_str(),
                          heromenu::masteryBonusNumber(id, rowCellFloat(row, 2, 0.f), mastery.level));
            heromenu::setLabel(option, "", buf);
            option->setVisible(true);
        }
        // The first six materials are shown; every one is consumed.
        int k = 0;
        for (const auto& material : entry.materials) {
            if (k >= kShownMaterials) break;
            if (eng::Node* holder =
                    upgrade ? upgrade->getChildByName("itcard_" + std::to_string(k)) : nullptr)
                drawMaterial(holder, material);
            ++k;
        }
    }
    if (mastery.level >= mastery.maxLevel) {
        if (upgrade) upgrade->setVisible(false);
        if (button) button->setVisible(false);
    }
}

// The badge carries the amount one upgrade takes, "num" the amount held. The holder becomes
// visible only at the end, so a cell that fails to build stays hidden.
void HudPartMasterLayer::drawMaterial(eng::Node* holder, const ST_KEY_INT_VALUE_INFO& material) {
    eng::Node* part = eng::ui::createNode(kMaterialCellFile);
    if (!part) return;
    holder->addChild(part);
    eng::Node* panel = eng::findPath(part, "base/icon_panel");
    if (auto* w = dynamic_cast<eng::ui::Widget*>(panel)) w->setTouchEnabled(false);
    if (!panel) return;
    eng::Node* name = panel->getChildByName("name");
    if (const auto* row = tableRow("item_data", material.key)) {
        heromenu::setLabel(name, "", getLocalString(rowCellText(row, 1)));
        if (auto* icon = panel->getChildByName<eng::ui::ImageView>("icon")) {
            const std::string frame = heromenu::cellFrameName(material.key);
            if (!frame.empty()) icon->loadTexture(frame, eng::ui::TextureResType::PLIST);
            icon->setVisible(!frame.empty());
        }
    }
    if (eng::Node* badge = panel->getChildByName("badge_num")) {
        heromenu::setLabel(badge, "", formatInt("%d", material.value));
        badge->setVisible(true);
    }
    const int held = heromenu::heldMaterialCount(material.key);
    heromenu::setLabel(panel, "num", formatInt("%d", held));
    if (held <= 0 && name) name->setVisible(true);
    holder->setVisible(true);
}

// The refusals come before the first change, since nothing is rolled back later. The level goes up
// first because the bonus is computed from the new value, and the unit's stats are recomputed
// after bonus, materials and unlocks are settled.
void HudPartMasterLayer::pressMasterLvUpButton(eng::ui::Widget*, TouchType type) {
    if (type != TouchType::ENDED || !lock_.ready || !selected_ || !selected_->mastery) return;
    HERO_MASTERY_INFO& mastery = *selected_->mastery;
    // A locked mastery is refused here too, not only by its hidden button.
    if (mastery.level < 0 || mastery.level >= mastery.maxLevel) return;
    if (!heromenu::masteryMaterialsHeld(selected_->materials)) return;
    const auto* row = tableRow("mastery_level_data", mastery.masteryId);
    if (!row) return;
    ST_HERO_INFO* h = heroMenuLeaderHero(frame_);
    mastery.level += 1;
    // The bonus is set, not added to: 1.5 per level at new level 3 stores 4.5 whatever was there.
    // A mastery without a valid index gets no bonus but still levels up.
    const int index = getMasteryUpgradeInfoIndex(mastery.masteryId.c_str());
    if (h && index >= 0 && index < HERO_MASTERY_BONUS_COUNT)
        h->masteryBonus[index] = rowCellFloat(row, 2, 0.f) * static_cast<float>(mastery.level);
    for (const auto& material : selected_->materials)
        ItemInven::getInstance()->delInvenItemWithID(1, material.key, material.value);
    if (h) checkMasteryUnlock(h, frame_ && frame_->host() ? frame_->host()->getSceneServices() : nullptr);
    if (GameUnitB2DBodyNode* unit = heroMenuLeader(frame_)) unit->changeUnitStat();
    // The detail is drawn anew: it replaces the button whose touch runs this
    // handler, so nothing of it is touched from here on.
    showMasteryTreeOneMasteryInfo(selected_->slot ? selected_->slot->getTag() : -1);
}

void HudPartMasterLayer::pressUpgradeMaterialCard(eng::ui::Widget*, TouchType type) {
    if (type == TouchType::ENDED && lock_.ready) showMonCardPopupNode();
}

// Closes one popup per press, the topmost first: the gained material, then the cards. Leaving the
// card popup redraws the detail, because dismantling may have changed the amounts held. With
// neither open the key is not used up.
bool HudPartMasterLayer::checkOnKeyReleased(eng::KeyCode code, eng::Event*) {
    if (code != eng::KeyCode::KEY_BACK) return false;
    if (materialPopup_) {
        removeAddMatItemPopupNode();
        return true;
    }
    if (cardPopup_) {
        if (selected_ && selected_->slot) showMasteryTreeOneMasteryInfo(selected_->slot->getTag());
        removeMonCardPopupNode();
        return true;
    }
    return false;
}

// ---- the monster card popup ----

eng::ui::ScrollView* HudPartMasterLayer::cardScroll() const {
    return cardPopupBase_ ? eng::findPath<eng::ui::ScrollView>(cardPopupBase_, "panel_stuff/panel_scroll")
                          : nullptr;
}

// The layout joins the layer only once its base is found, so a file without one leaves no popup
// behind.
void HudPartMasterLayer::showMonCardPopupNode() {
    removeMonCardPopupNode();
    eng::Node* root = eng::ui::createNode(kCardPopupFile);
    eng::Node* base = root ? root->getChildByName("base") : nullptr;
    if (!base) return;
    root->setPosition(-middlePanelPosition());
    addChild(root);
    cardPopup_ = root;
    cardPopupBase_ = base;
    heromenu::bindTouch(base->getChildByName("button_close"), [this](eng::ui::Widget* w, TouchType type) {
        pressMonCardPopupCloseButton(w, type);
    });
    if (eng::Node* button = eng::findPath(base, "info_panel/btn_upgrade")) {
        heromenu::bindTouch(
            button, [this](eng::ui::Widget* w, TouchType type) { pressMonCardDismantleButton(w, type); });
        heromenu::setLabel(button, "text", getLocalString("Destroy"));
    }
    showMonsterCardList();
}

// The card entries point at nodes of the popup, so the list, the holder and the choice are cleared
// along with it.
void HudPartMasterLayer::removeMonCardPopupNode() {
    if (cardPopup_) cardPopup_->removeFromParent();
    cardPopup_ = nullptr;
    cardPopupBase_ = nullptr;
    cardHolder_ = nullptr;
    selectedCard_ = nullptr;
    cards_.clear();
}

void HudPartMasterLayer::showMonsterCardList() {
    eng::ui::ScrollView* scroll = cardScroll();
    if (!scroll) return;
    // The layout's own inner size is kept, because layoutCards goes back to it each time;
    // otherwise the list could not shrink after cards have gone.
    cardAreaSize_ = scroll->getInnerContainerSize();
    // The templates are hidden, not removed: MonCardGrid::fromTemplates still reads their
    // positions.
    for (const char* name : {"card_0", "card_1", "card_2"})
        if (eng::Node* t = scroll->getChildByName(name)) t->setVisible(false);
    eng::Node* holder = eng::Node::create();
    holder->setIgnoreAnchorPointForPosition(false);
    holder->setAnchorPoint(eng::Vec2(0.f, 0.f));
    holder->setContentSize(eng::Size(cardAreaSize_.width, 1.f));
    cardHolder_ = holder;
    ITEM_INVEN_INFO* box = ItemInven::getInstance()->getItemInvenP(1);
    if (box)
        for (ST_ITEM& item : box->items) {
            if (item.groupType != ITY_CARD) continue;
            eng::Node* part = eng::ui::createNode(kMaterialCellFile);
            auto* cell = part ? part->getChildByName<eng::ui::Widget>("base") : nullptr;
            auto* panel = cell ? cell->getChildByName<eng::ui::Widget>("icon_panel") : nullptr;
            if (!panel) continue;
            holder->addChild(part);
            panel->setTag(static_cast<int>(item.pk));
            panel->addChild(EmptyNode::create());
            panel->setSwallowTouches(false);
            heromenu::bindTouch(
                panel, [this](eng::ui::Widget* w, TouchType type) { pressMonsterCardListButton(w, type); });
            if (auto* icon = panel->getChildByName<eng::ui::ImageView>("icon")) {
                const std::string frame = heromenu::cellFrameName(item.itemId);
                if (!frame.empty()) icon->loadTexture(frame, eng::ui::TextureResType::PLIST);
                icon->setVisible(!frame.empty());
            }
            heromenu::setLabel(panel, "num", formatInt("%d", item.count));
            cards_.push_back({cell, panel, panel->getChildByName("select"), &item});
        }
    scroll->addChild(holder);
    layoutCards();
    // The first card is chosen once cards_ has stopped growing, as selectedCard_ points into it.
    selectCard(cards_.empty() ? nullptr : &cards_.front());
}

void HudPartMasterLayer::layoutCards() {
    eng::ui::ScrollView* scroll = cardScroll();
    if (!scroll || !cardHolder_) return;
    scroll->setInnerContainerSize(cardAreaSize_);
    const float height = cardAreaSize_.height;
    const heromenu::MonCardGrid grid = heromenu::MonCardGrid::fromTemplates(scroll, height);
    float depth = 0.f;
    int j = 0;
    for (auto& card : cards_) {
        // Hidden cells take no place, so the cards behind a used-up one move up by one.
        if (!card.cell || !card.cell->isVisible()) continue;
        const eng::Vec2 at = grid.place(j++);
        card.cell->setPosition(at);
        // Only cards below the bottom edge ask for more height. With height 400, a card at y -130
        // and a rowStep of -120, depth is 400 + 130 - 120 = 410. Later cards overwrite the value,
        // so with rows going down the lowest one counts.
        if (at.y < 0.f) depth = height - at.y + grid.rowStep;
    }
    const float needed = grid.neededHeight(depth);
    if (needed > height) {
        // Positions count from the bottom, so a taller inner area grows at its top. Moving the
        // holder up by the same amount keeps the first row where it was below the top edge: from
        // 400 to 500 it goes up by 100.
        cardHolder_->setPosition(eng::Vec2(0.f, needed - height));
        scroll->setInnerContainerSize(eng::Size(cardAreaSize_.width, needed));
    } else {
        cardHolder_->setPosition(eng::Vec2());
    }
}

void HudPartMasterLayer::selectCard(MON_CARD_SCROLL_LIST_INFO* card) {
    selectedCard_ = card;
    for (auto& c : cards_)
        if (c.select) c.select->setVisible(&c == card);
    showMonsterCardListOneCardInfo();
}

// Runs after the selected card was used up. The choice moves to the next card still shown or,
// failing that, the nearest one before it: with A, B, C, D and C gone it is D; with D gone as well
// it is B. With none left nothing is selected and the info panel hides.
void HudPartMasterLayer::changeMonsterCardLocation() {
    layoutCards();
    auto shown = [](const MON_CARD_SCROLL_LIST_INFO& c) { return c.cell && c.cell->isVisible() && c.item; };
    MON_CARD_SCROLL_LIST_INFO* next = nullptr;
    MON_CARD_SCROLL_LIST_INFO* before = nullptr;
    bool passed = false;
    for (auto& c : cards_) {
        if (&c == selectedCard_) {
            passed = true;
            continue;
        }
        if (!shown(c)) continue;
        if (passed) {
            next = &c;
            break;
        }
        before = &c;
    }
    selectCard(next ? next : before);
}

void HudPartMasterLayer::showMonsterCardListOneCardInfo() {
    eng::Node* info = cardPopupBase_ ? cardPopupBase_->getChildByName("info_panel") : nullptr;
    if (!info) return;
    if (!selectedCard_ || !selectedCard_->item) {
        info->setVisible(false);
        return;
    }
    info->setVisible(true);
    setPathShown(info, "name", false);
    heromenu::setLabel(info, "desc", selectedCard_->item->itemName);
}

void HudPartMasterLayer::pressMonsterCardListButton(eng::ui::Widget* widget, TouchType type) {
    if (type == TouchType::BEGAN) {
        listRowTouchBegan(widget);
        return;
    }
    if (type != TouchType::ENDED || !lock_.ready || !widget || !cardPopupBase_) return;
    eng::Node* stuff = cardPopupBase_->getChildByName("panel_stuff");
    eng::Node* scroll = stuff ? stuff->getChildByName("panel_scroll") : nullptr;
    // The middle panel is not in this chain: the popup's root stands at minus its position, which
    // cancels it.
    if (!isListRowTapped(widget, heromenu::touchEndOf(widget), listRect({stuff, scroll}, scroll), true))
        return;
    // Entries are matched by their panel pointer. A used-up card has no item and cannot be chosen.
    for (auto& c : cards_)
        if (c.iconPanel == widget && c.item) selectCard(&c);
    setShowMinTime();
}

void HudPartMasterLayer::pressMonCardDismantleButton(eng::ui::Widget*, TouchType type) {
    if (type != TouchType::ENDED || !lock_.ready || !selectedCard_ || !selectedCard_->item) return;
    MON_CARD_SCROLL_LIST_INFO& card = *selectedCard_;
    // Count and key are read before the removal, after which card.item may no longer be valid. The
    // material is drawn before it too, as that needs the card's item id.
    const int before = card.item->count;
    const int64_t key = card.item->pk;
    GameStatistic::getInstance()->monCardDismantleNum += 1;
    addMaterialByMonCardDismantle(card.item);
    ItemInven* inven = ItemInven::getInstance();
    inven->delInvenItemWithPK(1, key, 1);
    // The entry is gone with its last copy: the cell keeps no pointer to it.
    ST_ITEM* still = inven->getInvenItemWithPK(1, key);
    if (before - 1 < 1 || !still) {
        // The cell is hidden before changeMonsterCardLocation runs, as both the layout and the
        // search for the next card go by visibility.
        card.cell->setVisible(false);
        card.item = nullptr;
        changeMonsterCardLocation();
    } else {
        heromenu::setLabel(card.iconPanel, "num", formatInt("%d", still->count));
    }
    if (!gained_.empty()) showAddMatItemInfo();
}

void HudPartMasterLayer::addMaterialByMonCardDismantle(ST_ITEM* card) {
    gained_.clear();
    if (!card) return;
    // Cell 8 of the card's item_data row names a row in dismantle_data, whose cells from 1 on are
    // the possible materials. One is drawn by shuffling indices and taking the first, so an id
    // listed twice has two places in the draw.
    const std::string* key = tableCell("item_data", card->itemId, 8);
    if (!key || isEmptyId(*key)) return;
    const auto* row = tableRow("dismantle_data", *key);
    if (!row) return;
    std::vector<std::string> candidates;
    for (std::size_t i = 1; i < row->size(); ++i)
        if ((*row)[i] != "-1") candidates.push_back((*row)[i]);
    if (candidates.empty()) return;
    std::vector<int> order(candidates.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
    shuffleRndLocationIndexArray(order);
    const std::string& pick = candidates[static_cast<std::size_t>(order.front())];
    ST_ITEM item;
    initItem(&item);
    if (!setFixedItem(&item, pick.c_str())) return;
    item.count = 1;
    // Materials go in past the capacity: a held one joins its stack.
    if (ItemInven::getInstance()->addaddItemToInven(&item, true)) gained_.push_back({pick, 1});
}

void HudPartMasterLayer::pressMonCardPopupCloseButton(eng::ui::Widget*, TouchType type) {
    if (type != TouchType::ENDED || !lock_.ready) return;
    if (selected_ && selected_->slot) showMasteryTreeOneMasteryInfo(selected_->slot->getTag());
    removeMonCardPopupNode();
}

// ---- the gained-material announcement ----

void HudPartMasterLayer::showAddMatItemInfo() {
    removeAddMatItemPopupNode();
    if (gained_.empty()) return;
    eng::Node* popup = heromenu::createGainedItemPopup(
        gained_.front().key,
        [this](eng::ui::Widget* w, TouchType type) { pressAddMatItemInfoPopUpCloseButton(w, type); });
    // The entry is removed only after the popup has been built from its key, and also when that
    // build failed.
    gained_.pop_front();
    if (!popup) return;
    popup->setPosition(-middlePanelPosition());
    addChild(popup);
    materialPopup_ = popup;
}

void HudPartMasterLayer::pressAddMatItemInfoPopUpCloseButton(eng::ui::Widget*, TouchType type) {
    if (type != TouchType::ENDED || !lock_.ready) return;
    removeAddMatItemPopupNode();
    if (!gained_.empty()) showAddMatItemInfo();
}

// gained_ is left alone: it is the close button's handler that goes on to a next entry.
void HudPartMasterLayer::removeAddMatItemPopupNode() {
    if (materialPopup_) materialPopup_->removeFromParent();
    materialPopup_ = nullptr;
}
