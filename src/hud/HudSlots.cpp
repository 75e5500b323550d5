// The seven slot buttons of the HUD: four skill slots that start the
// leader's skills and three item slots for potions, scrolls and taming
// items. Every node a slot touches is kept in its record when the slot is
// built, so neither the per-frame sweeps nor a press look a node up by name.

#include <cstdio>

#include "core/CommonUtil.h"
#include "core/GameCommonInfo.h"
#include "core/GameFileDataInfo.h"
#include "core/GameProgress.h"
#include "core/HeroBandInfo.h"
#include "core/HeroInfo.h"
#include "core/ItemInven.h"
#include "core/TableCells.h"
#include "core/UnitVocab.h"
#include "eng/ClippingNode.h"
#include "eng/ProgressTimer.h"
#include "eng/Sprite.h"
#include "eng/ui/UI.h"
#include "hud/GamePlayHUDLayer.h"
#include "hud/HudSlotDrawing.h"
#include "hud/HudSprite.h"
#include "hud/ShortMessage.h"
#include "hud/VirtualPadLayer.h"
#include "play/GamePlayScene.h"
#include "play/TileMapCombineNode.h"
#include "units/CombatSkillInfo.h"
#include "units/GameAINode.h"
#include "units/GameSkillNode.h"
#include "units/GameUnitB2DBodyNode.h"

namespace {

// One picture serves as the icon's clipping stencil, the empty cover and the cool-down sweep, so
// the three share the outline of the slot.
constexpr const char* kSlotImage = "res/slot/ingame_skill_slot1.png";
constexpr int kOtherInven = 1;  // the inventory of non-equipment items
constexpr int kItemGroupPotion = 1;
constexpr int kItemGroupScroll = 2;
constexpr int kItemGroupCard = 5;
constexpr int kItemGroupTaming = 8;
constexpr int kPotionMasteryBonus = 15;  // the sixteenth mastery bonus: potion effect

struct ScrollSummon {
    const char* scrollId;
    const char* unitId;
};
// Pairs a scroll's item id with the unit it brings. useScrollItem walks the table and stops at the
// first match, so a scroll id should stand here once.
constexpr ScrollSummon kScrollSummons[] = {
    {"itscr_slime", "chhero_slime"},     {"itscr_skw", "chhero_skelw"},
    {"itscr_ska", "chhero_skela"},       {"itscr_gcrawler", "chhero_cncrawle"},
    {"itscr_glarva", "chhero_slavae"},   {"itscr_gslime", "chhero_slime_l"},
    {"itscr_golem", "chhero_goleme"},    {"itscr_skking", "chhero_skelw_b"},
    {"itscr_slime_y", "chhero_slime_y"}, {"itscr_slime_w", "chhero_slime_w"},
};

GameUnitB2DBodyNode* sceneLeader(GamePlayScene* scene) {
    return scene ? scene->getLeaderUnit() : nullptr;
}

// The gate in front of the heroInfo reads in this file: callers dereference heroInfo without
// another test once this has returned true.
bool isLeaderWithHero(const GameUnitB2DBodyNode* unit) {
    return unit && unit->unitType == UNIT_TYPE_LEADER && unit->heroInfo;
}

// Raises the empty cover at a count of zero or less but never lowers it; lowering is left to
// drawHudItemSlot. The buffer holds any 32-bit int, as the longest, -2147483648, takes 11
// characters and the terminator.
void showCount(HUD_POTION_BOX_INFO& s, int count) {
    if (s.label) {
        char text[16];
        std::snprintf(text, sizeof text, "%d", count);
        s.label->setString(text);
        s.label->setVisible(true);
    }
    if (s.emptyCover && count <= 0) s.emptyCover->setVisible(true);
}

}  // namespace

eng::ClippingNode* createSlotIconHolder(const eng::Node* iconSkill) {
    eng::ClippingNode* holder = eng::ClippingNode::create(hudSprite(kSlotImage));
    holder->setInverted(false);
    holder->setAlphaThreshold(0.f);
    holder->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    // Without an "icon_skill" child the holder keeps its default scale and position, so the layout
    // decides where the icon sits.
    if (iconSkill) {
        holder->setScale(iconSkill->getScale());
        holder->setPosition(iconSkill->getPosition());
    }
    return holder;
}

// Creates the nodes that the drawing and cool-down functions use later. It has to run once per
// box: the children are added without looking for earlier ones, so a second call would stack a
// second set on the button. The order inside matters too, since the empty cover copies its
// placement from the lock cover and the sweep then copies its scale from the empty cover.
void decorateHudSlot(HUD_POTION_BOX_INFO& s, bool skill) {
    if (!s.box) return;
    s.box->setOpacity(100);
    eng::Node* iconSkill = s.box->getChildByName("icon_skill");
    if (iconSkill) iconSkill->setVisible(false);
    // Stays null when the layout has no such child, which is why the lock functions test it before
    // use.
    s.lockCover = s.box->getChildByName("box_skill_status");
    if (s.lockCover) s.lockCover->setVisible(false);
    if (eng::Node* cancel = s.box->getChildByName("cancel")) cancel->setVisible(false);

    const eng::Size boxSize = s.box->getContentSize();
    const eng::Vec2 centre(boxSize.width / 2.f, boxSize.height / 2.f);
    s.iconHolder = createSlotIconHolder(iconSkill);
    // Added at the default depth, below the cover, sweep and label, which go in at depth 1 and
    // therefore draw over the icon.
    s.box->addChild(s.iconHolder);

    s.emptyCover = eng::ui::ImageView::create(kSlotImage);
    if (s.lockCover) {
        s.emptyCover->setAnchorPoint(s.lockCover->getAnchorPoint());
        s.emptyCover->setScaleX(s.lockCover->getScaleX());
        s.emptyCover->setScaleY(s.lockCover->getScaleY());
        s.emptyCover->setPosition(s.lockCover->getPosition());
    }
    s.emptyCover->setOpacity(150);
    s.emptyCover->setVisible(false);
    s.box->addChild(s.emptyCover, 1);

    s.sweep = eng::ProgressTimer::create(hudSprite(kSlotImage));
    s.sweep->setType(eng::ProgressTimer::Type::RADIAL);
    s.sweep->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    s.sweep->setPosition(centre);
    s.sweep->setMidpoint(eng::Vec2(0.5f, 0.5f));
    s.sweep->setPercentage(100.f);
    // The sign flips the picture left to right and with it the direction of the radial sweep; a
    // cover scaled 1.2 by 1.2 gives a sweep scaled -1.2 by 1.2.
    s.sweep->setScaleX(-s.emptyCover->getScaleX());  // the sweep runs mirrored
    s.sweep->setScaleY(s.emptyCover->getScaleY());
    s.sweep->setOpacity(200);
    s.sweep->setVisible(false);
    s.box->addChild(s.sweep, 1);

    s.label = eng::ui::Text::create("0", "Arial", skill ? 35.f : 40.f);
    s.label->setTextColor(eng::Color4B(0, 0, 0, 255));
    if (skill) {
        s.label->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
        s.label->setPosition(centre);
    } else {
        // Anchored by its bottom edge to the bottom of the box, so an item count stands below the
        // middle of the icon instead of across it.
        s.label->setAnchorPoint(eng::Vec2(0.5f, 0.f));
        s.label->setPosition(eng::Vec2(boxSize.width / 2.f, 0.f));
    }
    s.label->setVisible(false);
    s.box->addChild(s.label, 1);
    s.coolLeft = 0.f;
    s.coolFull = 1.f;
}

// Takes the box's current placement as the normal one, so it must run before
// changeHeroLeaderSkillPotionSlotPos has moved the box; afterwards it could record the direct
// place as the normal one.
void readHudSlotPlaces(HUD_POTION_BOX_INFO& s, eng::Node* directPanel) {
    if (!s.box) return;
    s.normalPos = s.box->getPosition();
    s.normalScaleX = s.box->getScaleX();
    s.normalScaleY = s.box->getScaleY();
    // The direct placement starts as a copy of the normal one, so a box without a twin simply
    // stays put when the layout switches.
    s.directPos = s.normalPos;
    s.directScaleX = s.normalScaleX;
    s.directScaleY = s.normalScaleY;
    eng::Node* twin = directPanel ? directPanel->getChildByName(s.box->getName()) : nullptr;
    if (!twin) return;
    s.directPos = twin->getPosition();
    s.directScaleX = twin->getScaleX();
    s.directScaleY = twin->getScaleY();
}

// Needs a slot that went through decorateHudSlot: a set box is taken as proof that the icon
// holder, sweep, label and cover exist, and they are used unchecked. The slot is emptied first and
// filled last, so each early return below leaves it blank.
void drawHudSkillSlot(HUD_POTION_BOX_INFO& s, GameUnitB2DBodyNode* unit, int slot) {
    if (!s.box || !isLeaderWithHero(unit) || slot < 0 || slot >= GamePlayHUDLayer::kSkillSlots) return;
    s.iconHolder->removeAllChildren();
    // Cleared before the lookups, so a slot whose skill cannot be resolved also refuses presses,
    // as checkHeroLeaderSkillButtonRun turns down a slot without a skill.
    s.skill = nullptr;
    // A refill hides the sweep but keeps the cool-down; the run rule
    // also refuses while cool-down is left.
    s.sweep->setVisible(false);
    s.label->setVisible(false);
    s.emptyCover->setVisible(false);
    const int64_t key = unit->heroInfo->skillSlots[slot];
    if (key < 0) return;
    // The slot holds the key of a hero skill record, not a skill id. The record yields the id, and
    // the unit then yields the combat skill for it; a failure at either stage leaves the slot
    // empty.
    ST_HERO_SKILL* record = getHeroSkillDataWithPk(unit->heroInfo, key);
    if (!record || record->baseLevel <= 0) return;
    COMBAT_SKILL_INFO* combat = unit->getSelectedSkillInfo(record->skillId);
    if (!combat) return;
    s.iconHolder->addChild(hudSprite("res/icon/skillicon/" + combat->iconFile));
    // Stored as a pointer to the unit's own combat skill, not a copy, so the slot has to be
    // redrawn when the leader or its skill set changes.
    s.skill = combat;
}

// Like drawHudSkillSlot, this needs a decorated slot and clears it before the lookups. It can also
// write to the hero record, so drawing is not free of side effects.
void drawHudItemSlot(HUD_POTION_BOX_INFO& s, GameUnitB2DBodyNode* unit, int slot) {
    if (!s.box || !isLeaderWithHero(unit) || slot < 0 || slot >= GamePlayHUDLayer::kItemSlots) return;
    s.iconHolder->removeAllChildren();
    s.sweep->setVisible(false);
    s.label->setVisible(false);
    s.emptyCover->setVisible(false);
    const int64_t key = unit->heroInfo->potionSlots[slot];
    if (key < 0) return;
    ST_ITEM* item = ItemInven::getInstance()->getInvenItemWithPK(kOtherInven, key);
    if (!item) {
        // The key no longer finds an item, so the slot is emptied in the record as well; later
        // draws and presses then stop at the negative key.
        unit->heroInfo->potionSlots[slot] = -1;
        return;
    }
    // The icon file comes from column 4 of the item's table row. An item with an empty cell there
    // is drawn without icon or count, though it keeps its slot.
    const std::string icon = rowCellText(tableRow("item_data", item->itemId), 4);
    if (icon.empty()) return;
    if (item->groupType == kItemGroupPotion || item->groupType == kItemGroupScroll ||
        item->groupType == kItemGroupTaming) {
        eng::Sprite* sprite = hudSprite("res/icon/itemicon/" + icon);
        sprite->setScale(2.0f);
        s.iconHolder->addChild(sprite);
    } else if (item->groupType == kItemGroupCard && icon.size() > 4) {
        // a cell of four characters or fewer names no frame
        s.iconHolder->addChild(hudFrameSprite(icon.substr(0, icon.size() - 4)));
    }
    showCount(s, item->count);
    s.emptyCover->setVisible(false);
}

// Two numberings meet here. `index` counts through the whole slots_ array, while `boxIndex` counts
// within one panel and also forms the button name. The second item slot, for example, has index 5
// and boxIndex 1 and looks for "box_skill_1" in the potion panel. The touch handlers receive
// boxIndex.
void GamePlayHUDLayer::initSlot(int index, eng::Node* panel, eng::Node* directPanel, int boxIndex) {
    HUD_POTION_BOX_INFO& s = slots_[index];
    char name[16];
    std::snprintf(name, sizeof name, "box_skill_%d", boxIndex);
    s.box = panel ? panel->getChildByName<eng::ui::Button>(name) : nullptr;
    // A missing button leaves the box null, and the drawing and placement functions skip such a
    // slot, so a layout may leave buttons out.
    if (!s.box) return;
    const bool skill = index < kSkillSlots;
    s.box->setTag(boxIndex);
    // Skill slots pass on every touch phase because they fire on press and can be held; item slots
    // act on a release inside the button, so a cancelled touch uses nothing.
    if (skill) {
        s.box->addTouchEventListener([this, boxIndex](eng::Ref*, eng::ui::Widget::TouchEventType type) {
            skillButtonTouch(boxIndex, static_cast<int>(type));
        });
    } else {
        s.box->addTouchEventListener([this, boxIndex](eng::Ref*, eng::ui::Widget::TouchEventType type) {
            if (type == eng::ui::Widget::TouchEventType::ENDED) pressItemSlot(boxIndex);
        });
    }
    slotHomes_[index] = s.box->getPosition();
    readHudSlotPlaces(s, directPanel);
    decorateHudSlot(s, skill);
}

// controlPanel_ must be loaded first, as it is dereferenced here. A missing child panel is
// tolerated: initSlot leaves the slots without a box, or without a separate direct placement.
void GamePlayHUDLayer::init_skill_slot() {
    eng::Node* panel = controlPanel_->getChildByName("skill_panel");
    eng::Node* direct = controlPanel_->getChildByName("skill_panel_direct");
    for (int i = 0; i < kSkillSlots; ++i) initSlot(i, panel, direct, i);
}

void GamePlayHUDLayer::init_potion_slot() {
    eng::Node* panel = controlPanel_->getChildByName("potion_panel");
    eng::Node* direct = controlPanel_->getChildByName("potion_panel_direct");
    // Item slots lie behind the four skill slots in slots_, so items 0 to 2 land in entries 4 to
    // 6.
    for (int i = 0; i < kItemSlots; ++i) initSlot(kSkillSlots + i, panel, direct, i);
}

// The normal placement while the pad shows or a tutorial runs; the direct
// placement otherwise.
void GamePlayHUDLayer::changeHeroLeaderSkillPotionSlotPos() {
    const bool normal = (pad_ && pad_->isVisible()) || GameProgress::getInstance()->tutorialFlag > 0;
    for (HUD_POTION_BOX_INFO& s : slots_) {
        if (!s.box) continue;
        s.box->setPosition(normal ? s.normalPos : s.directPos);
        s.box->setScaleX(normal ? s.normalScaleX : s.directScaleX);
        s.box->setScaleY(normal ? s.normalScaleY : s.directScaleY);
    }
}

// Calls for a unit other than the leader change nothing. Redrawing keeps coolLeft and coolFull, so
// a caller that swaps skills has to set the cool-downs itself.
void GamePlayHUDLayer::setHUDLeaderSkillButton(GameUnitB2DBodyNode* unit) {
    if (!isLeaderWithHero(unit)) return;
    for (int i = 0; i < kSkillSlots; ++i) drawHudSkillSlot(slots_[i], unit, i);
}

void GamePlayHUDLayer::setHUDLeaderPotionButton(GameUnitB2DBodyNode* unit) {
    if (!isLeaderWithHero(unit)) return;
    for (int i = 0; i < kItemSlots; ++i) drawHudItemSlot(slots_[kSkillSlots + i], unit, i);
}

// The covers are more than a picture: checkHeroLeaderSkillButtonRun refuses a slot while its cover
// is visible.
void GamePlayHUDLayer::allSkillBtnNotTouch() {
    for (int i = 0; i < kSkillSlots; ++i)
        if (slots_[i].lockCover) slots_[i].lockCover->setVisible(true);
}

// Lifts covers but never puts one up. A slot that has no skill, or whose skill the leader cannot
// pay for at the moment, keeps its cover until a later call finds it affordable.
void GamePlayHUDLayer::allSkillBtnTouch() {
    // Keeps a mana potion drunk during the lock from lifting the covers early; the end of the lock
    // calls this function again.
    if (skillLock_ > 0.f) return;
    GameUnitB2DBodyNode* leader = sceneLeader(playScene());
    for (int i = 0; i < kSkillSlots; ++i) {
        HUD_POTION_BOX_INFO& s = slots_[i];
        if (!s.lockCover || !s.skill) continue;
        if (leader && leader->isSkillRunEnoughValue(s.skill)) s.lockCover->setVisible(false);
    }
}

// The refusals, in order: no leader, no skill, lock cover, cooling down
// (sweep shown or cool-down left), too little MP or HP, a summon skill
// without room to summon, a sword-wave skill inside its guard time, the
// skill lock, two queued runs.
bool GamePlayHUDLayer::checkHeroLeaderSkillButtonRun(int index) {
    if (index < 0 || index >= kSkillSlots) return false;
    GameUnitB2DBodyNode* leader = sceneLeader(playScene());
    HUD_POTION_BOX_INFO& s = slots_[index];
    if (!leader || !s.skill) return false;
    if (s.lockCover && s.lockCover->isVisible()) return false;
    if ((s.sweep && s.sweep->isVisible()) || s.coolLeft > 0.f) return false;
    if (!leader->isSkillRunEnoughValue(s.skill)) return false;
    if (s.skill->patternType == SKILL_PATTERN_SUMMON && !GameSkillNode::isAvailableMonSpawn(s.skill))
        return false;
    GameAINode* ai = leader->aiNode;
    if (s.skill->patternType == SKILL_PATTERN_SWORD_C_EFFECT && ai && ai->skillLockTime > 0.f) return false;
    if (skillLock_ > 0.f) return false;
    GameSkillNode* skills = leader->skillNode;
    if (!skills || skills->runQueue.size() >= 2) return false;
    // A moving leader is put to idle before the skill is queued, so that the idle test below can
    // start the skill now instead of leaving it waiting in the queue.
    if (ai && (ai->aiState == AI_STATE_MOVE || ai->aiState == AI_STATE_MOVE_TARGET))
        ai->changeAiStat(AI_STATE_IDLE);
    skills->addRunSkill(s.skill);
    // an idle leader starts the first queued skill at once
    if (ai && ai->aiState == AI_STATE_IDLE) skills->runSkillAction();
    // The lock covers every skill slot, not just the pressed one, and is counted down by
    // checkHeroLeaderSkillBtnStatus.
    skillLock_ = kSkillLockSeconds;
    allSkillBtnNotTouch();
    return true;
}

// The skill fires when the finger goes down, not when it lifts. The held slot is noted even if the
// run is refused, so holding slot 0 lets the per-frame check try again later. Slot 0 is also drawn
// at scale 1.5 while pressed and set to 1.3 on release.
void GamePlayHUDLayer::skillButtonTouch(int index, int touchEvent) {
    using T = eng::ui::Widget::TouchEventType;
    const T type = static_cast<T>(touchEvent);
    if (type == T::BEGAN) {
        heldSkillSlot_ = index;
        checkHeroLeaderSkillButtonRun(index);
        if (index == 0 && slots_[0].box) slots_[0].box->setScale(1.5f);
    } else if (type == T::ENDED || type == T::CANCELLED) {
        if (index == 0 && slots_[0].box) slots_[0].box->setScale(1.3f);
        heldSkillSlot_ = -1;
    }
}

// Runs per frame and does one of two jobs: it counts the skill lock down, or, with no lock
// running, repeats the skill of a held slot 0.
void GamePlayHUDLayer::checkHeroLeaderSkillBtnStatus(float dt) {
    if (skillLock_ > 0.f) {
        skillLock_ -= dt;
        // With 0.01 s left and a frame of 0.016 s the lock falls to -0.006 and is set to exactly 0
        // before allSkillBtnTouch, which would return at once if the lock were still above zero.
        if (skillLock_ <= 0.f) {
            skillLock_ = 0.f;
            allSkillBtnTouch();
        }
        // Also taken in the frame that ends the lock, so a held button fires one frame later, when
        // the covers are already off.
        return;
    }
    const OPTION_DATA& options = GameCommonInfo::getInstance()->getOptionData();
    GameUnitB2DBodyNode* leader = sceneLeader(playScene());
    // Repeating is limited to slot 0, with both the pad option and the attack control option set
    // to 1, the pad on screen and a living leader.
    if (heldSkillSlot_ != 0 || options.vc_pad != 1 || !pad_ || !pad_->isVisible() || !leader ||
        leader->unitHp <= 0.f)
        return;
    if (options.b_atk_ctr_type != 1) return;
    // While the knob is being dragged the leader is turned along the line from pad centre to knob
    // first, so the repeated skill goes where the player points.
    if (pad_->touching && pad_->moving && pad_->knobNode && pad_->baseNode) {
        float angle = 0.f;
        getAngleTwoPoint(pad_->baseNode->getPosition(), pad_->knobNode->getPosition(), angle);
        leader->facingAngle = angle;
        const int direction = getHeroMoveDirection(angle);
        // Changed only on a new direction, so holding a steady course does not set the same
        // animation again every frame.
        if (direction != leader->unitDirection) leader->changeMoveDirectionAnimation(direction);
    }
    // Called every frame while held; the lock, cool-down and cost checks inside set the actual
    // pace of the repeat.
    checkHeroLeaderSkillButtonRun(0);
}

// `left` is the time that blocks the slot and `full` the length the sweep is measured against.
// They differ when a reduction applies or when a cool-down already partly spent is restored.
void GamePlayHUDLayer::setHUDSkillButtonCoolTime(int index, float left, float full) {
    if (index < 0 || index >= kSkillSlots || !slots_[index].sweep) return;
    HUD_POTION_BOX_INFO& s = slots_[index];
    s.coolFull = full;
    s.coolLeft = left < 0.f ? 0.f : left;
    s.sweep->setVisible(true);
    s.sweep->setPercentage(100.f);
}

void GamePlayHUDLayer::setHUDPotionButtonCoolTime(int index, float seconds) {
    if (index < 0 || index >= kItemSlots || !slots_[kSkillSlots + index].sweep) return;
    HUD_POTION_BOX_INFO& s = slots_[kSkillSlots + index];
    // The floor of 0.5 s guarantees stepCoolDown some time to run down, which is what hides the
    // sweep again; a request for 0 becomes 0.5, and 2.0 stays 2.0.
    s.coolFull = s.coolLeft = seconds < 0.5f ? 0.5f : seconds;
    s.sweep->setVisible(true);
    s.sweep->setPercentage(100.f);
}

namespace {

// Takes the frame time off the cool-down and redraws the sweep as the share still left: 3 s left
// of 10 and a step of 0.5 s give 2.5 s and 25 percent. It never shows a sweep, so one hidden by a
// redraw stays hidden while its time goes on running.
void stepCoolDown(HUD_POTION_BOX_INFO& s, float dt) {
    if (s.coolLeft <= 0.f || !s.sweep) return;
    s.coolLeft -= dt;
    if (s.coolLeft <= 0.f) {
        s.coolLeft = 0.f;
        s.sweep->setVisible(false);
    }
    // A length of zero would divide by zero, so the sweep is set to 0 percent instead.
    s.sweep->setPercentage(s.coolFull > 0.f ? s.coolLeft / s.coolFull * 100.f : 0.f);
}

}  // namespace

void GamePlayHUDLayer::checkSkillBtnChangeCoolTime(float dt) {
    for (int i = 0; i < kSkillSlots; ++i) stepCoolDown(slots_[i], dt);
}

void GamePlayHUDLayer::checkPotionBtnChangeCoolTime(float dt) {
    for (int i = 0; i < kItemSlots; ++i) stepCoolDown(slots_[kSkillSlots + i], dt);
}

// Starts the cool-down of the first slot showing this skill and stops there. A skill without a
// cool-down leaves its slot ready.
void GamePlayHUDLayer::checkShowSkillButtonCoolTime(const std::string& skillId) {
    for (int i = 0; i < kSkillSlots; ++i) {
        COMBAT_SKILL_INFO* skill = slots_[i].skill;
        if (!skill || skill->skillId != skillId) continue;
        const float c = skill->coolTime;
        if (c <= 0.f) return;
        GameUnitB2DBodyNode* leader = sceneLeader(playScene());
        const float r = leader ? leader->unitAttr[ATTR_COOLTIME_REDUCE] : 0.f;
        // The reduction is a percentage: a 10 s skill with 20 percent gives 10 - 2 = 8 s left
        // against a full length of 10 s. A reduction of zero or less is ignored, so it cannot
        // lengthen the wait.
        setHUDSkillButtonCoolTime(i, c - (r > 0.f ? c * r / 100.f : 0.f), c);
        return;
    }
}

// Rereads the count for an item id. Slots hold inventory keys, so each key is resolved to its item
// before the ids are compared, and the first match ends the search.
void GamePlayHUDLayer::checkPotionScrollSlotNum(const std::string& itemId) {
    GameUnitB2DBodyNode* leader = sceneLeader(playScene());
    if (!isLeaderWithHero(leader)) return;
    for (int i = 0; i < kItemSlots; ++i) {
        const int64_t key = leader->heroInfo->potionSlots[i];
        ST_ITEM* item = key >= 0 ? ItemInven::getInstance()->getInvenItemWithPK(kOtherInven, key) : nullptr;
        if (!item || item->itemId != itemId) continue;
        showCount(slots_[kSkillSlots + i], item->count);
        return;
    }
}

namespace {

// Takes one item of the slot's key and shows the count left. The count is
// read again by key after the removal: the record is gone with the last piece.
void useOneItem(HUD_POTION_BOX_INFO& s, int64_t key) {
    ItemInven* inven = ItemInven::getInstance();
    inven->delInvenItemWithPK(kOtherInven, key, 1);
    ST_ITEM* left = inven->getInvenItemWithPK(kOtherInven, key);
    showCount(s, left ? left->count : 0);
}

}  // namespace

// The return value tells whether the item took effect, not whether the press had a result: a
// refused potion or scroll still starts its cool-down.
bool GamePlayHUDLayer::pressItemSlot(int index) {
    if (index < 0 || index >= kItemSlots) return false;
    GamePlayScene* scene = playScene();
    GameUnitB2DBodyNode* leader = sceneLeader(scene);
    HUD_POTION_BOX_INFO& s = slots_[kSkillSlots + index];
    if (!isLeaderWithHero(leader) || !s.box) return false;
    // The visible sweep is the cool-down test for items, and the cover stands for a used-up stack.
    if (s.emptyCover->isVisible() || s.sweep->isVisible()) return false;
    const int64_t key = leader->heroInfo->potionSlots[index];
    if (key < 0) return false;
    ST_ITEM* item = ItemInven::getInstance()->getInvenItemWithPK(kOtherInven, key);
    if (!item) return false;
    switch (item->groupType) {
        case kItemGroupPotion: {
            const bool used = usePotionItem(index, item);
            // The gauges are redrawn from the leader's values, so this has to follow
            // usePotionItem.
            setHUDLeaderGaugeBar(leader, 0);
            setHUDLeaderGaugeBar(leader, 1);
            leader->changeHpBarGauge();
            // an unused potion still starts its cool-down
            setHUDPotionButtonCoolTime(index, 2.0f);
            return used;
        }
        case kItemGroupScroll: {
            const bool used = useScrollItem(index, item);
            setHUDPotionButtonCoolTime(index, 1.0f);
            return used;
        }
        case kItemGroupTaming: {
            HeroBandInfo* band = HeroBandInfo::getInstance();
            // Tested ahead of the other taming conditions because this refusal alone tells the
            // player why; the ones after it are silent.
            if (static_cast<int>(band->pets.size()) >= band->petCapacity) {
                showMessage(0, getLocalString("msg_pet_inven_full"), 0x00FF00, 3.0f, "", false);
                return false;
            }
            GameCommonInfo* common = GameCommonInfo::getInstance();
            // Nothing has been taken or queued up to this point, so a refusal costs neither the
            // item nor a cool-down.
            if ((leader->aiNode && leader->aiNode->aiState == AI_STATE_ATTACK) || common->tamingBodyId < 0 ||
                common->whipFlag != 1 || common->tamingTimeLeft <= 0.f || item->count < 1)
                return false;
            COMBAT_SKILL_INFO* catchSkill = leader->getSelectedSkillInfo("skd_taming_catch");
            if (!catchSkill || !leader->skillNode) return false;
            // Waiting skills are dropped so the catch does not queue behind them. It goes straight
            // to the skill node, past the lock and queue limit of the skill buttons.
            leader->skillNode->clearRunSkillQueue();
            leader->skillNode->addRunSkill(catchSkill);
            // Must come before useOneItem, since `item` may no longer exist once its last piece is
            // taken.
            common->tamingItemId = item->itemId;
            useOneItem(s, key);
            setHUDPotionButtonCoolTime(index, 2.0f);
            return true;
        }
        default:
            return false;
    }
}

// Compares the id with each potion kind in turn and sets `used` where an effect was applied; the
// item is taken once, at the end, and only then. Until that point `id` refers into the item
// record.
bool GamePlayHUDLayer::usePotionItem(int index, ST_ITEM* item) {
    if (!item || item->count < 1) return false;
    GamePlayScene* scene = playScene();
    GameUnitB2DBodyNode* leader = sceneLeader(scene);
    if (!isLeaderWithHero(leader)) return false;
    // The bonus is in percent: 20 gives a factor of 1.2, so "itpthp_s" restores 360 HP instead of
    // 300. Pet potions below are not scaled.
    const float factor = 1.f + leader->heroInfo->masteryBonus[kPotionMasteryBonus] / 100.f;
    const std::string& id = item->itemId;
    struct Heal {
        const char* id;
        float hp, mp;
    };
    static constexpr Heal kHeals[] = {{"itpthp_s", 300, 0},    {"itpthp_m", 1800, 0}, {"itpthp_l", 4000, 0},
                                      {"itptmp_s", 0, 200},    {"itptmp_m", 0, 800},  {"itptmp_l", 0, 1600},
                                      {"itpthigh", 5000, 5000}};
    bool used = false;
    for (const Heal& h : kHeals) {
        if (id != h.id) continue;
        if (h.hp > 0) leader->addUnitHP(h.hp * factor);
        if (h.mp > 0) {
            leader->addUnitMP(h.mp * factor);
            // More MP may make skills affordable again, so their covers are checked at once.
            allSkillBtnTouch();
        }
        used = true;
    }
    GameUnitB2DBodyNode* pet = scene ? scene->getPetUnit() : nullptr;
    static constexpr std::pair<const char*, float> kPetHeals[] = {
        {"itpet_potion_s", 500.f}, {"itpet_potion_m", 1000.f}, {"itpet_potion_l", 2000.f}};
    for (const auto& [petId, amount] : kPetHeals) {
        // With no pet in play the potion has no effect and is kept.
        if (id != petId || !pet) continue;
        pet->addUnitHP(amount);
        pet->changeHpBarGauge();
        showHudPetUnitIcon();
        used = true;
    }
    if (id == "itrevive_pet") {
        HeroBandInfo* band = HeroBandInfo::getInstance();
        ST_PET_UNIT_INFO* record = band->getOnePetUnitByPetPk(band->summonedPetKey);
        TileMapCombineNode* map = scene ? scene->getMapNode() : nullptr;
        // Revival needs a summoned pet's record marked as not alive, and a map to place the unit
        // on; otherwise the item stays.
        if (record && record->aliveState == 0 && map) {
            record->aliveState = 1;
            map->runPetUnitSummon(record, true);
            // Asked for again because `pet` was read before the summon and may be null. The new
            // unit starts with half its HP and full MP, so a pet with 900 HP returns with 450.
            GameUnitB2DBodyNode* revived = scene->getPetUnit();
            if (revived) {
                revived->setUnitHP(revived->maxHp / 2.f);
                revived->setUnitMP(revived->maxMp);
                revived->changeHpBarGauge();
                showHudPetUnitIcon();
                used = true;
            } else {
                record->aliveState = 0;  // no pet came: the potion stays
            }
        }
    }
    // Last use of `item`: its key is passed by value, and nothing reads the record after the
    // removal.
    if (used) useOneItem(slots_[kSkillSlots + index], item->pk);
    return used;
}

bool GamePlayHUDLayer::useScrollItem(int index, ST_ITEM* item) {
    if (!item || item->count < 1) return false;
    GamePlayScene* scene = playScene();
    // Id and key are copied because useOneItem can remove the record `item` points to.
    const std::string id = item->itemId;
    const int64_t key = item->pk;
    HUD_POTION_BOX_INFO& s = slots_[kSkillSlots + index];
    if (id == "itscr_town") {
        // The scroll is paid for before the move is requested, so the inventory and the slot are
        // settled by the time moveArea runs.
        useOneItem(s, key);
        if (scene) scene->moveArea("village_wp");
        return true;
    }
    for (const ScrollSummon& summon : kScrollSummons) {
        if (id != summon.scrollId) continue;
        // the scroll is used only when its unit joined the band
        const int level = HeroBandInfo::getInstance()->getScrollSummonUnitLevel(summon.scrollId);
        TileMapCombineNode* map = scene ? scene->getMapNode() : nullptr;
        // A result of 1 from the map is taken as success; with no map or another result the scroll
        // is kept, while the summon icon is refreshed either way.
        const bool summoned = map && map->runScrollUnitSummon(summon.unitId, level) == 1;
        showHudSummonUnitIcon();
        if (summoned) useOneItem(s, key);
        return summoned;
    }
    useOneItem(s, key);
    return true;
}
