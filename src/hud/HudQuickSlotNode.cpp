/*
 * Lets the player fill the leader's three skill and three item quickslots from a panel that slides
 * up over the play scene. Pressing a filled box empties its slot; pressing an empty one lists
 * candidates, and a tapped candidate is written straight into the hero's slot keys, so there is
 * nothing to confirm or cancel. showQuickSlotInfo has to run once the node is a child of the play
 * scene and before any choice, because it remembers the keys and cool-downs found at that moment.
 * Closing, by button or back key, refreshes the HUD's slots first and then sets their cool-downs
 * by comparing the new keys with the remembered ones.
 */
#include "hud/HudQuickSlotNode.h"

#include <cstdio>
#include <list>

#include "core/CommonUtil.h"
#include "core/GameFileDataInfo.h"
#include "core/HeroInfo.h"
#include "core/HeroSkillRules.h"
#include "core/ItemInven.h"
#include "core/ItemRecord.h"
#include "core/TableCells.h"
#include "core/UnitVocab.h"
#include "eng/Action.h"
#include "eng/ClippingNode.h"
#include "eng/ui/LayoutLoader.h"
#include "eng/ui/UI.h"
#include "hud/EmptyNode.h"
#include "hud/GamePlayHUDLayer.h"
#include "hud/HudSlotDrawing.h"
#include "hud/HudSprite.h"
#include "hud/ScreenHelpers.h"
#include "play/GamePlayScene.h"
#include "units/CombatSkillInfo.h"
#include "units/GameUnitB2DBodyNode.h"

namespace {

using TouchType = eng::ui::Widget::TouchEventType;

constexpr const char* kMarkImage = "res/button/check.png";
constexpr int kOtherInven = 1;
// Serves as the full cool-down of a newly chosen skill whose own is not longer, and as the
// cool-down set on a changed item slot.
constexpr float kShortCoolDown = 0.5f;

// The hero data is part of the test because the methods that get their unit from leader() use
// heroInfo without checking it again.
bool isLeaderWithHero(const GameUnitB2DBodyNode* unit) {
    return unit && unit->unitType == UNIT_TYPE_LEADER && unit->heroInfo;
}

// The rectangle of `node` on the screen (its content from its own origin).
eng::Rect screenRect(eng::Node* node) {
    if (!node) return {};
    return eng::Rect(node->convertToWorldSpace(eng::Vec2()), node->getContentSize());
}

// Whether an item of the other inventory may sit in an item slot.
bool isQuickSlotItem(const ST_ITEM& item) {
    // Potions and scrolls are allowed with one exception each, and taming items without exception;
    // every other group is refused.
    if (item.groupType == ITY_POTION) return item.itemId != "itboost_pet";
    if (item.groupType == ITY_SCROLL) return item.itemId != "itscr_res";
    return item.groupType == ITY_TAME;
}

// Adds a picture without removing the previous one, so callers empty the holder first; otherwise
// icons would pile up.
void fillIconHolder(eng::ClippingNode* holder, const std::string& file, float scale) {
    if (!holder) return;
    eng::Sprite* sprite = hudSprite(file);
    sprite->setScale(scale);
    holder->addChild(sprite);
}

}  // namespace

HudQuickSlotNode* HudQuickSlotNode::create() {
    return eng::createWithInit(new HudQuickSlotNode());
}

HudQuickSlotNode::~HudQuickSlotNode() = default;

// Found through the direct parent, so it is null until the node has been added to the play scene,
// and during init.
GamePlayScene* HudQuickSlotNode::playScene() const {
    return dynamic_cast<GamePlayScene*>(getParent());
}

GameUnitB2DBodyNode* HudQuickSlotNode::leader() const {
    GamePlayScene* scene = playScene();
    GameUnitB2DBodyNode* unit = scene ? scene->getLeaderUnit() : nullptr;
    return isLeaderWithHero(unit) ? unit : nullptr;
}

// Fails when the layout, its base or the slot panel is missing, which is why later methods use
// baseNode_ and slotPanel_ unchecked. The list panel and the single boxes are optional and are
// tested before use.
bool HudQuickSlotNode::init() {
    rememberedSkills_ = {};
    rememberedItems_ = {-1, -1, -1};
    listMode_ = LIST_NONE;
    if (!eng::Node::init()) return false;
    eng::Node* root = eng::ui::createNode(kLayoutFile);
    if (!root) return false;
    addChild(root);
    baseNode_ = root->getChildByName("base");
    if (!baseNode_) return false;

    setPathText(baseNode_, "text_contents", getLocalString("msg_quickslot_title"));
    setPathShown(baseNode_, "text_contents", false);
    listPanel_ = baseNode_->getChildByName("list_panel");
    if (listPanel_) {
        listPanel_->setVisible(false);
        setPathShown(listPanel_, "name", false);
        listView_ = listPanel_->getChildByName<eng::ui::ScrollView>("scrollview");
        // The laid-out size is kept because addListRow may widen the container; beginList starts
        // each new list from this size again.
        if (listView_) listSize_ = listView_->getInnerContainerSize();
    }

    slotPanel_ = baseNode_->getChildByName("slot_panel");
    if (!slotPanel_) return false;
    slotPanel_->setVisible(false);
    nodeMoveToBottomPos(slotPanel_, false);
    // Taken after the panel has been moved to the bottom, since this is the resting place that the
    // opening slide ends at.
    slotPanelHome_ = slotPanel_->getPosition();
    if (auto* close = slotPanel_->getChildByName<eng::ui::Widget>("btn_close")) {
        close->addTouchEventListener([this](eng::Ref*, TouchType type) {
            if (type == TouchType::ENDED) pressCloseButton();
        });
    }
    setPathText(slotPanel_, "box_quickslot/text_title", getLocalString("Quickslots"));
    setPathText(slotPanel_, "box_quickslot/text_item", getLocalString("Item"));
    setPathText(slotPanel_, "box_quickslot/text_skill", getLocalString("Skills"));

    eng::Node* panel = slotPanel_->getChildByName("panel_quickslot");
    // The layout numbers its boxes 1 to 6, while the tag is the index into the hero's slot array.
    // Skill boxes 1 to 3 have tags 1 to 3, and item boxes 4 to 6 have tags 0 to 2, so tag 2 exists
    // in both groups. A box missing from the layout stays null and is skipped when drawing.
    auto setUpBox = [this, panel](SLOT_BOX& slot, int boxNumber, int tag, bool skill) {
        char name[16];
        std::snprintf(name, sizeof name, "box_skill_%d", boxNumber);
        slot.box = panel ? panel->getChildByName<eng::ui::Widget>(name) : nullptr;
        if (!slot.box) return;
        slot.box->setTag(tag);
        slot.box->setOpacity(100);
        slot.box->addTouchEventListener([this, tag, skill](eng::Ref*, TouchType type) {
            if (type != TouchType::ENDED) return;
            if (skill)
                pressQuickSlotSkillButton(tag);
            else
                pressQuickSlotPotionButton(tag);
        });
        eng::Node* icon = slot.box->getChildByName("icon_skill");
        if (icon) icon->setVisible(false);
        if (auto* mark = slot.box->getChildByName<eng::ui::ImageView>("cancel")) {
            mark->loadTexture(kMarkImage);
            mark->setVisible(false);
        }
        slot.iconHolder = createSlotIconHolder(icon);
        slot.box->addChild(slot.iconHolder);
    };
    for (int i = 1; i <= 3; ++i) setUpBox(skillBoxes_[i], i, i, true);
    for (int j = 0; j < 3; ++j) setUpBox(itemBoxes_[j], j + 4, j, false);
    setShowMinTime();
    return true;
}

void HudQuickSlotNode::showQuickSlotInfo() {
    setQuickSlotSkillButton();
    setQuickSlotPotionButton();
    GamePlayScene* scene = playScene();
    GamePlayHUDLayer* hud = scene ? scene->getHudLayer() : nullptr;
    if (GameUnitB2DBodyNode* unit = leader()) {
        // Slot 0 is remembered too, although it has no box here, because setHudCoolDowns looks up
        // each HUD skill slot by the same index. These values must be read before the player
        // changes anything, or a changed slot would look untouched.
        for (int i = 0; i < 4; ++i) {
            rememberedSkills_[i].key = unit->heroInfo->skillSlots[i];
            // the cool-down exactly as it runs: a slot left alone keeps it
            rememberedSkills_[i].left = hud ? hud->slot(i).coolLeft : 0.f;
            rememberedSkills_[i].full = hud ? hud->slot(i).coolFull : 0.f;
        }
        for (int j = 0; j < 3; ++j) rememberedItems_[j] = unit->heroInfo->potionSlots[j];
    }
    setPathShown(baseNode_, "text_contents", true);
    const float height = slotPanel_->getContentSize().height;
    // Starts one panel height below its home and moves up to it, the reverse of the slide in
    // pressCloseButton.
    slotPanel_->setPosition(slotPanelHome_ - eng::Vec2(0.f, height));
    slotPanel_->setVisible(true);
    slotPanel_->runAction(eng::MoveTo::create(kSlideSeconds, slotPanelHome_));
    setShowMinTime();
}

void HudQuickSlotNode::setQuickSlotSkillButton() {
    GameUnitB2DBodyNode* unit = leader();
    for (int i = 1; i <= 3; ++i) {
        SLOT_BOX& slot = skillBoxes_[i];
        if (!slot.box) continue;
        // The box is cleared before any lookup, so each early continue below leaves it blank: no
        // leader, a negative key, an unknown or unlearned skill, or one without combat data.
        slot.iconHolder->removeAllChildren();
        slot.skill = nullptr;
        const int64_t key = unit ? unit->heroInfo->skillSlots[i] : -1;
        if (key < 0) continue;
        ST_HERO_SKILL* record = getHeroSkillDataWithPk(unit->heroInfo, key);
        if (!record || record->baseLevel <= 0) continue;
        COMBAT_SKILL_INFO* combat = unit->getSelectedSkillInfo(record->skillId);
        if (!combat) continue;
        fillIconHolder(slot.iconHolder, "res/icon/skillicon/" + combat->iconFile, 1.f);
        slot.skill = combat;
    }
}

void HudQuickSlotNode::setQuickSlotPotionButton() {
    GameUnitB2DBodyNode* unit = leader();
    for (int j = 0; j < 3; ++j) {
        SLOT_BOX& slot = itemBoxes_[j];
        if (!slot.box) continue;
        slot.iconHolder->removeAllChildren();
        slot.item = nullptr;
        const int64_t key = unit ? unit->heroInfo->potionSlots[j] : -1;
        // The slot stores the item's key, not the item, so it is looked up at every redraw; a key
        // that the inventory no longer knows leaves the box blank.
        ST_ITEM* item = key >= 0 ? ItemInven::getInstance()->getInvenItemWithPK(kOtherInven, key) : nullptr;
        if (!item) continue;
        const bool big =
            item->groupType == ITY_POTION || item->groupType == ITY_SCROLL || item->groupType == ITY_TAME;
        fillIconHolder(slot.iconHolder,
                       "res/icon/itemicon/" + rowCellText(tableRow("item_data", item->itemId), 4),
                       big ? 2.f : 1.f);
        slot.item = item;
    }
}

// ---- the boxes ----

void HudQuickSlotNode::markSelectedBox(eng::ui::Widget* box) {
    // Both groups are walked so that exactly the pressed box carries the mark, even when the
    // previous choice was in the other group.
    for (int i = 1; i <= 3; ++i)
        if (skillBoxes_[i].box) setPathShown(skillBoxes_[i].box, "cancel", skillBoxes_[i].box == box);
    for (SLOT_BOX& slot : itemBoxes_)
        if (slot.box) setPathShown(slot.box, "cancel", slot.box == box);
    selectedBox_ = box;
}

void HudQuickSlotNode::pressQuickSlotSkillButton(int tag) {
    // Hands over a pointer into the hero's own slot array, so that pressSlotBox can empty the slot
    // in place. Without a leader the pointer is null and the press is treated like one on an empty
    // slot.
    GameUnitB2DBodyNode* unit = leader();
    if (tag >= 1 && tag <= 3)
        pressSlotBox(skillBoxes_[tag], unit ? &unit->heroInfo->skillSlots[tag] : nullptr, LIST_SKILLS);
}

void HudQuickSlotNode::pressQuickSlotPotionButton(int tag) {
    GameUnitB2DBodyNode* unit = leader();
    if (tag >= 0 && tag <= 2)
        pressSlotBox(itemBoxes_[tag], unit ? &unit->heroInfo->potionSlots[tag] : nullptr, LIST_ITEMS);
}

// A filled slot is emptied; an empty one lists its candidates (unless they
// are listed already).
void HudQuickSlotNode::pressSlotBox(SLOT_BOX& slot, int64_t* key, int mode) {
    if (!inputLock_.ready || !slot.box) return;
    // Must come before a list is opened, because beginList refuses to build one while no box is
    // selected.
    markSelectedBox(slot.box);
    const bool skills = mode == LIST_SKILLS;
    // Emptying a slot does not open or change the list; a further press on the now empty box does,
    // unless candidates of that kind are already showing. In that case the list is kept with its
    // scroll position, and only the target box changes.
    if (key && *key != -1) {
        *key = -1;
        if (skills)
            setQuickSlotSkillButton();
        else
            setQuickSlotPotionButton();
    } else if (listMode_ != mode) {
        if (skills)
            showEquipPossibleSkillList();
        else
            showEquipPotionScrollItemList();
        listMode_ = mode;
    }
    setShowMinTime();
}

// ---- the candidate list ----

bool HudQuickSlotNode::beginList() {
    // The entries hold pointers to row widgets that go away with the old holder below, so they are
    // dropped first. Each list gets a new holder, which lets all its rows be removed in one step.
    listRows_.clear();
    if (!listPanel_ || !listView_) return false;
    listPanel_->setVisible(true);
    setPathShown(listPanel_, "name", false);
    listView_->setInnerContainerSize(listSize_);
    setPathShown(listView_, "item_0", false);
    setPathShown(listView_, "item_1", false);
    if (listHolder_) listHolder_->removeFromParent();
    listHolder_ = nullptr;
    if (!selectedBox_) return false;
    listHolder_ = eng::Node::create();
    listHolder_->setPosition(eng::Vec2());
    listHolder_->setContentSize(eng::Size(1.f, listSize_.height));
    listView_->addChild(listHolder_);
    return true;
}

// Adds one candidate at the end of the list and returns null if the row layout cannot be used.
// Callers raise the number only on success, which keeps it equal to the row's index in listRows_,
// as tappedRow requires.
eng::ui::Widget* HudQuickSlotNode::addListRow(int number, const std::string& id, int64_t itemKey,
                                              const std::string& icon, int count,
                                              void (HudQuickSlotNode::*handler)(eng::ui::Widget*,
                                                                                TouchType)) {
    eng::Node* part = eng::ui::createNode(kRowFile);
    auto* row = part ? eng::findPath<eng::ui::Widget>(part, "base/icon_panel") : nullptr;
    if (!row) return nullptr;
    eng::Node* first = listView_->getChildByName("item_0");
    eng::Node* second = listView_->getChildByName("item_1");
    const eng::Vec2 origin = first ? first->getPosition() : eng::Vec2();
    // The hidden samples item_0 and item_1 give the start and the spacing. With them at x 10 and
    // 90, row 3 stands at 10 + 80 * 3 = 250.
    const float dx = first && second ? second->getPosition().x - origin.x : 0.f;
    part->setPosition(eng::Vec2(origin.x + dx * static_cast<float>(number), origin.y));
    listHolder_->addChild(part);

    row->setTag(number);
    row->setName(id);
    // The tag is needed here: tappedRow ignores a release on a row without this child.
    row->addChild(EmptyNode::create(), 0, EmptyNode::kTag);
    row->setTouchEnabled(true);
    row->setSwallowTouches(false);
    row->addTouchEventListener(
        [this, row, handler](eng::Ref*, TouchType type) { (this->*handler)(row, type); });
    if (auto* image = row->getChildByName<eng::ui::ImageView>("icon")) {
        image->setVisible(!icon.empty());
        if (!icon.empty()) image->loadTexture(icon);
    }
    if (auto* num = row->getChildByName<eng::ui::Text>("num")) {
        // A negative count hides the number; the skill list passes -1, as skills have no amount.
        num->setVisible(count >= 0);
        num->setString(std::to_string(count));
    }
    setPathShown(row, "select", false);
    listRows_.push_back({row, id, itemKey});

    // rows that reach past the laid-out width widen the list
    const float right =
        part->getPositionX() + (first ? first->getContentSize().width : row->getContentSize().width);
    const eng::Size inner = listView_->getInnerContainerSize();
    // Only the width grows, and only when needed. With a container 400 wide, a row at 410 and a
    // sample width of 70, the right edge is 480, so the container becomes 480 wide.
    if (right > inner.width) listView_->setInnerContainerSize(eng::Size(right, inner.height));
    return row;
}

void HudQuickSlotNode::showEquipPossibleSkillList() {
    if (!beginList()) return;
    GameUnitB2DBodyNode* unit = leader();
    if (!unit) return;
    std::list<ST_HERO_SKILL*> skills;
    getHeroUnLockedSkillList(unit->heroInfo, &skills);
    int number = 0;
    for (ST_HERO_SKILL* skill : skills) {
        COMBAT_SKILL_INFO* combat = skill ? unit->getSelectedSkillInfo(skill->skillId) : nullptr;
        // Passive-linked skills and those of another kind are left out, as are skills for which
        // the unit has no combat data.
        if (!combat || combat->skillKind != SKILL_KIND_SKILL || combat->passiveLinked) continue;
        if (addListRow(number, skill->skillId, -1, "res/icon/skillicon/" + combat->iconFile, -1,
                       &HudQuickSlotNode::pressSkillListSkIconButton))
            ++number;
    }
}

void HudQuickSlotNode::showEquipPotionScrollItemList() {
    if (!beginList()) return;
    ITEM_INVEN_INFO* inven = ItemInven::getInstance()->getItemInvenP(kOtherInven);
    if (!inven) return;
    int number = 0;
    for (const ST_ITEM& item : inven->items) {
        if (!isQuickSlotItem(item)) continue;
        const std::string icon = rowCellText(tableRow("item_data", item.itemId), 4);
        // The row keeps the item's key rather than its address, and the item is looked up again at
        // the tap, so one that has left the inventory meanwhile is not put into a slot.
        if (addListRow(number, item.itemId, item.pk, icon.empty() ? "" : "res/icon/itemicon/" + icon,
                       item.count, &HudQuickSlotNode::pressPotionListItemIconButton))
            ++number;
    }
}

// Turns a row's touch events into a chosen entry: null for everything but an accepted tap. The
// pointer refers into listRows_, so it must not be kept beyond the next beginList or addListRow.
const HudQuickSlotNode::LIST_ROW* HudQuickSlotNode::tappedRow(eng::ui::Widget* row, TouchType type) {
    if (!row) return nullptr;
    if (type == TouchType::BEGAN) {
        listRowTouchBegan(row);
        return nullptr;
    }
    if (type != TouchType::ENDED || !selectedBox_ || !row->getChildByTag(EmptyNode::kTag)) return nullptr;
    if (!isListRowTapped(row, row->getTouchEndPosition(), screenRect(listView_), inputLock_.ready))
        return nullptr;
    const int number = row->getTag();
    // The tag must still lead to this very widget, so an event from a row that is no longer in the
    // current list is dropped.
    if (number < 0 || number >= static_cast<int>(listRows_.size()) || listRows_[number].widget != row)
        return nullptr;
    return &listRows_[number];
}

void HudQuickSlotNode::changeListItemPanelSelectedImg(eng::ui::Widget* row) {
    for (const LIST_ROW& r : listRows_) setPathShown(r.widget, "select", r.widget == row);
}

void HudQuickSlotNode::pressSkillListSkIconButton(eng::ui::Widget* row, TouchType type) {
    // Called before the leader is tested, because it also has to see the start of the touch, which
    // listRowTouchBegan records.
    const LIST_ROW* tapped = tappedRow(row, type);
    GameUnitB2DBodyNode* unit = leader();
    if (!tapped || !unit) return;
    const int slot = selectedBox_->getTag();
    ST_HERO_SKILL* skill = getHeroSkillDataWithId(unit->heroInfo, tapped->id.c_str());
    // The tag alone is not enough, since item boxes use 1 and 2 as well. If the skill list is open
    // and a filled item box is pressed, that box becomes the selected one while the list stays;
    // comparing the box itself keeps a skill out of it.
    if (!skill || slot < 1 || slot > 3 || selectedBox_ != skillBoxes_[slot].box) return;
    changeListItemPanelSelectedImg(row);
    // A skill is moved, not copied, between slots 1 to 3. With key 7 in slot 1 and slot 3
    // selected, slot 1 becomes -1 and slot 3 becomes 7.
    for (int i = 1; i <= 3; ++i)
        if (unit->heroInfo->skillSlots[i] == skill->skillKey) unit->heroInfo->skillSlots[i] = -1;
    unit->heroInfo->skillSlots[slot] = skill->skillKey;
    setQuickSlotSkillButton();
    setPathText(listPanel_, "name", getLocalString(tapped->id));
    setPathShown(listPanel_, "name", true);
    setShowMinTime();
}

void HudQuickSlotNode::pressPotionListItemIconButton(eng::ui::Widget* row, TouchType type) {
    const LIST_ROW* tapped = tappedRow(row, type);
    GameUnitB2DBodyNode* unit = leader();
    if (!tapped || !unit) return;
    const int slot = selectedBox_->getTag();
    ST_ITEM* item = ItemInven::getInstance()->getInvenItemWithPK(kOtherInven, tapped->itemKey);
    // The counterpart of the check in the skill handler: a tap on an item does nothing while a
    // skill box is selected.
    if (!item || slot < 0 || slot > 2 || selectedBox_ != itemBoxes_[slot].box) return;
    changeListItemPanelSelectedImg(row);
    // The same item key never stays in two of the three slots: its old place is emptied before the
    // selected slot takes it.
    for (int j = 0; j < 3; ++j)
        if (unit->heroInfo->potionSlots[j] == item->pk) unit->heroInfo->potionSlots[j] = -1;
    unit->heroInfo->potionSlots[slot] = item->pk;
    setQuickSlotPotionButton();
    setPathText(listPanel_, "name", getLocalString(tapped->id));
    setPathShown(listPanel_, "name", true);
    setShowMinTime();
}

// ---- closing ----

void HudQuickSlotNode::pressCloseButton() {
    // closing_ stays set once the slide has begun, so further presses cannot start a second slide
    // and a second removal.
    if (!inputLock_.ready || closing_) return;
    closing_ = true;
    refreshHudSlots();
    if (listPanel_) listPanel_->setVisible(false);
    const float height = slotPanel_->getContentSize().height;
    // The HUD already shows the new slots while the panel slides away; the cool-downs and the
    // removal of this node wait for the end of the sequence.
    slotPanel_->runAction(eng::Sequence::create(
        eng::MoveBy::create(kSlideSeconds, eng::Vec2(0.f, -height)), eng::DelayTime::create(kHideWaitSeconds),
        eng::CallFunc::create([this] { slotPanelHideMoveAniEnd(); })));
    setShowMinTime();
}

void HudQuickSlotNode::slotPanelHideMoveAniEnd() {
    // Has to come before the removal, because the scene and the leader are reached through this
    // node's parent.
    setHudCoolDowns();
    if (GamePlayScene* scene = playScene()) scene->removeHudQuickSlotNode();
}

void HudQuickSlotNode::refreshHudSlots() {
    GamePlayScene* scene = playScene();
    GamePlayHUDLayer* hud = scene ? scene->getHudLayer() : nullptr;
    if (!hud) return;
    hud->setHUDLeaderSkillButton(scene->getLeaderUnit());
    hud->setHUDLeaderPotionButton(scene->getLeaderUnit());
    hud->allSkillBtnTouch();
}

// The HUD's cool-downs after the choices. A running cool-down is taken over
// as it stands: the HUD took the reduction off when it started.
void HudQuickSlotNode::setHudCoolDowns() {
    GamePlayScene* scene = playScene();
    GamePlayHUDLayer* hud = scene ? scene->getHudLayer() : nullptr;
    GameUnitB2DBodyNode* unit = leader();
    if (!hud || !unit) return;
    const float r = unit->unitAttr[ATTR_COOLTIME_REDUCE];
    for (int i = 0; i < GamePlayHUDLayer::kSkillSlots; ++i) {
        const COMBAT_SKILL_INFO* skill = hud->slot(i).skill;
        if (!skill) continue;
        const float c = skill->coolTime;
        // The reduction is a percentage: a cool-down of 8 with a reduction of 25 gives k = 2, so a
        // newly chosen skill starts with 6 left out of 8.
        const float k = r > 0.f ? c * r / 100.f : 0.f;
        const REMEMBERED_SKILL& was = rememberedSkills_[i];
        // Only the keys at opening and closing are compared. Emptying a slot and choosing the same
        // skill again therefore counts as unchanged and keeps the old remaining time, while a
        // skill moved to another slot starts a new cool-down there.
        if (unit->heroInfo->skillSlots[i] == was.key) {
            // The slot was ready when the panel opened, so there is no cool-down to put back.
            if (was.left <= 0.f) continue;
            hud->setHUDSkillButtonCoolTime(i, was.left, c > kShortCoolDown ? was.full : kShortCoolDown);
        } else if (c > kShortCoolDown) {
            hud->setHUDSkillButtonCoolTime(i, c - k, c);
        } else {
            hud->setHUDSkillButtonCoolTime(i, kShortCoolDown, kShortCoolDown);
        }
    }
    for (int j = 0; j < GamePlayHUDLayer::kItemSlots; ++j) {
        const int64_t key = unit->heroInfo->potionSlots[j];
        // An item slot gets the short cool-down only if its key is new and still found in the
        // inventory; unchanged and emptied slots are left alone.
        if (key >= 0 && key != rememberedItems_[j] &&
            ItemInven::getInstance()->getInvenItemWithPK(kOtherInven, key))
            hud->setHUDPotionButtonCoolTime(j, kShortCoolDown);
    }
}

bool HudQuickSlotNode::checkOnKeyReleased(eng::KeyCode code, eng::Event* /*event*/) {
    // Other keys are not handled here and change nothing.
    if (code != eng::KeyCode::KEY_BACK) return false;
    // The play scene removes the popup after this: the HUD gets the choices
    // and their cool-downs now, without the slide.
    if (!closing_) refreshHudSlots();
    // Set so that the close button can no longer start its slide. If that slide was already
    // running, the slots were refreshed at its start and only the cool-downs remain to be set
    // here.
    closing_ = true;
    setHudCoolDowns();
    return false;
}
