// Timed effects on a unit: the skill node's buffs and debuffs with their
// auras and the leader's HUD icons, and the AI's damage over time.
//
// Choices: an aura or a dot's effect is a child of the unit and goes with
// its entry (removed from the unit), so no hidden node stays behind; a HUD
// icon goes with its entry too (on expiry, on the all-at-once end and when
// the lists are emptied). Only the leader's entries get an icon: the HUD has
// one row, the leader's.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "core/GameRandom.h"
#include "core/TableCells.h"
#include "core/UnitVocab.h"
#include "eng/Action.h"
#include "eng/Label.h"
#include "eng/spine/SkeletonNodes.h"
#include "play/MapSceneServices.h"
#include "play/TileMapCombineNode.h"
#include "units/AttackBullet.h"
#include "units/CombatSkillInfo.h"
#include "units/GameAINode.h"
#include "units/GameSkillNode.h"
#include "units/GameUnitB2DBodyNode.h"

namespace {

// The one attribute whose entry stacks: its value is baseValue times count, so a refresh must not
// simply overwrite it as it does for the others.
constexpr int kDmgAmplify = 33;
constexpr int kDotFirst = 48;  // dot_water
constexpr int kDotLast = 52;   // dot_poison
// Element 1 to 5 is added to these bases: dot 48 is element 1 and reads defence 11 and resist 17,
// dot 52 is element 5 and reads 15 and 21.
constexpr int kDefenceBase = 10;
constexpr int kResistBase = 16;
// The frame that ticks only reloads the timer and subtracts nothing, so the real gap is a little
// longer: with frames of 0.1 s a tick comes on each third frame.
constexpr float kDotTick = 0.2f;
constexpr int kDotFlashTag = 7001;  // the hide of a dot's flashed effect

MapSceneServices* sceneOf(const GameUnitB2DBodyNode* unit) {
    TileMapCombineNode* map = unit ? unit->getMapNode() : nullptr;
    return map ? map->getGamePlayScene() : nullptr;
}

// Takes the entry's pointer by reference and nulls it, so dropping the same field twice does
// nothing the second time.
void dropNode(eng::Node*& node) {
    if (!node) return;
    node->removeFromParent();
    node = nullptr;
}

// The random spread of a dot number: (r mod `mod`) + `add`, negative on a
// second roll below 50.
float signedRoll(int mod, float add = 0.0f) {
    // With mod 50 and add 10, a first roll of 73 gives 23 + 10 = 33, and the second roll decides
    // between 33 and -33; the size thus stays between 10 and 59.
    float v = static_cast<float>(uniformRand(0, 100000) % mod) + add;
    if (uniformRand(0, 100000) % 100 < 50) v = -v;
    return v;
}

}  // namespace

// The pointer leads into the list and holds until that entry is erased. addBuffOrDeBuffSkill keeps
// one entry per attribute in a list, so the first match is the only one.
BUFF_DEBUFF_INFO* getOneBuffDebuffInfo(int attribute, std::list<BUFF_DEBUFF_INFO>& list) {
    for (BUFF_DEBUFF_INFO& e : list) {
        if (e.attribute == attribute) return &e;
    }
    return nullptr;
}

// ---------------------------------------------------------------- buffs and debuffs

void GameSkillNode::addBuffOrDeBuffSkill(const COMBAT_SKILL_INFO* skill, int entry, int attribute,
                                         float value, int kind) {
    // Kind 1 goes to the buff list and kind 2 to the debuff list; another kind, or an entry
    // outside the damage rows, adds nothing.
    if (!skill || (kind != 1 && kind != 2) || entry < 0 ||
        static_cast<size_t>(entry) >= skill->damages.size())
        return;
    const COMBAT_SKILL_DAMAGE_INFO& row = skill->damages[static_cast<size_t>(entry)];
    // Base seconds plus seconds per level: 5 and 0.5 at level 3 give 6.5 s.
    const float duration = row.damageReal1 + static_cast<float>(skill->skillLevel) * row.damageReal2;
    std::list<BUFF_DEBUFF_INFO>& list = kind == 1 ? buffList : debuffList;
    GameUnitB2DBodyNode* unit = ownerUnit();
    MapSceneServices* scene = sceneOf(unit);

    // An attribute already in the list is refreshed in place and keeps its serial, aura and icon.
    // Only a duration longer than the time left changes it; otherwise the new value is dropped
    // too, even a stronger one.
    if (BUFF_DEBUFF_INFO* old = getOneBuffDebuffInfo(attribute, list)) {
        if (old->remainingTime < duration) {
            old->skillId = skill->skillId;
            old->remainingTime = duration;
            if (attribute != kDmgAmplify) {
                old->value = value;
            } else if (value > old->baseValue) {
                // The stack count survives a stronger cast: with count 3, a base going from 10 to
                // 15 makes the value 45. A cast that is not stronger only extends the remaining
                // time.
                old->value = value * static_cast<float>(old->count);
                old->duration = duration;
                old->baseValue = value;
            }
        }
        return;
    }

    BUFF_DEBUFF_INFO info;
    // Serials let checkShowAruaAni name one entry; it takes a negative number as "no particular
    // entry".
    info.serial = buffSerial++;
    info.skillId = skill->skillId;
    info.remainingTime = duration;
    info.value = value;
    info.attribute = attribute;
    // Base value, full duration and count are kept apart from the running numbers, because a later
    // hit on a dmg_amplify debuff restarts the time and recomputes the value from them.
    info.baseValue = value;
    info.duration = duration;
    info.count = 1;
    const bool leader = unit && unit->unitType == UNIT_TYPE_LEADER;
    if (leader && scene && row.damageText != "-1" && !row.damageText.empty())
        info.hudIcon = scene->addLeaderBuffDeBuff("res/icon/skillicon/" + row.damageText);
    const char* name = attrNameOf(attribute);
    if (name) {
        // The kind doubles as the table column: 1 for a buff's aura, 2 for a debuff's. Damage over
        // time reads column 3 of the same table.
        if (const std::string* file = tableCell("skill_buff_aura_data", name, kind))
            addBuffDebuffAuraAni(&info.aura, *file);
    }
    // The entry joins the list before the HUD and the aura choice run, since checkShowAruaAni
    // finds it by walking the lists.
    list.push_back(info);
    if (leader && scene) scene->setHUDLeaderBuffDeBuff(unit);
    if (list.back().aura) checkShowAruaAni(list.back().serial);
}

void GameSkillNode::skillBuffDebuffUpdate(float dt) {
    bool changed = false;
    for (std::list<BUFF_DEBUFF_INFO>* list : {&buffList, &debuffList}) {
        for (auto it = list->begin(); it != list->end();) {
            it->remainingTime -= dt;
            // Exactly 0 counts as expired; allSkillBuffDebuffApplyTimeinit depends on this when it
            // passes a dt of 0.
            if (it->remainingTime > 0.0f) {
                ++it;
                continue;
            }
            const bool hadAura = it->aura != nullptr;
            dropNode(it->aura);
            dropNode(it->hudIcon);
            it = list->erase(it);
            changed = true;
            // Asked only after the erase, so the expired entry cannot be chosen again. If the
            // chosen one expires later in the same pass, its own erase asks once more.
            if (hadAura) checkShowAruaAni(-1);
        }
    }
    GameUnitB2DBodyNode* unit = ownerUnit();
    // The HUD is told once per pass, however many entries ended in it.
    if (changed && unit && unit->unitType == UNIT_TYPE_LEADER) {
        if (MapSceneServices* scene = sceneOf(unit)) scene->setHUDLeaderBuffDeBuff(unit);
    }
}

// Ends everything through the normal expiry path, so auras, icons and the leader's HUD are handled
// there and not a second time here.
void GameSkillNode::allSkillBuffDebuffApplyTimeinit() {
    for (BUFF_DEBUFF_INFO& e : buffList) e.remainingTime = 0.0f;
    for (BUFF_DEBUFF_INFO& e : debuffList) e.remainingTime = 0.0f;
    skillBuffDebuffUpdate(0.0f);
}

// The list holds plain pointers, so the nodes must leave the scene before clear() forgets them.
void GameSkillNode::removeBuffInfo() {
    for (BUFF_DEBUFF_INFO& e : buffList) {
        dropNode(e.aura);
        dropNode(e.hudIcon);
    }
    buffList.clear();
}

void GameSkillNode::removeDeBuffInfo() {
    for (BUFF_DEBUFF_INFO& e : debuffList) {
        dropNode(e.aura);
        dropNode(e.hudIcon);
    }
    debuffList.clear();
}

// Writes `out` only on success, so the caller's pointer must start as null. The node stays hidden:
// buffs show it through checkShowAruaAni, dots through hideAuraAniNodeAction.
void GameSkillNode::addBuffDebuffAuraAni(eng::Node** out, const std::string& file) {
    if (!out) return;
    GameUnitB2DBodyNode* unit = ownerUnit();
    if (!unit || file.empty() || file == "-1") return;
    std::string stem = file;
    // Whatever extension the table gives is swapped for the skeleton's: "fire.png" and "fire" both
    // become "fire.json".
    const size_t dot = stem.rfind('.');
    if (dot != std::string::npos) stem.erase(dot);
    eng::spine::SkeletonAnimation* aura = makeSkillEffectAnimation(unit->getMapNode(), stem + ".json");
    if (!aura) return;
    if (eng::spine::SkeletonAnimation* present = unit->getPresentSkeleton()) {
        // Copied once, at creation; a later change of the unit skeleton's own scale does not reach
        // the aura.
        aura->setScaleX(present->getScaleX());
        aura->setScaleY(present->getScaleY());
    }
    aura->setAnimation(0, "stand", true);
    const eng::Size size = unit->getContentSize();
    aura->setPosition(eng::Vec2(size.width * 0.5f, size.height * 0.5f));
    aura->setVisible(false);
    unit->addChild(aura, -1);
    *out = aura;
}

// At most one buff or debuff aura is meant to show at a time. A serial of 0 or more shows that
// entry's aura and hides the rest in both lists; a negative one fills the gap after an expiry.
void GameSkillNode::checkShowAruaAni(int serial) {
    if (serial >= 0) {
        for (std::list<BUFF_DEBUFF_INFO>* list : {&buffList, &debuffList}) {
            for (BUFF_DEBUFF_INFO& e : *list) {
                if (e.aura) e.aura->setVisible(e.serial == serial);
            }
        }
        return;
    }
    BUFF_DEBUFF_INFO* longest = nullptr;
    for (std::list<BUFF_DEBUFF_INFO>* list : {&buffList, &debuffList}) {
        for (BUFF_DEBUFF_INFO& e : *list) {
            if (!e.aura) continue;
            // An aura still on show keeps its place, even if another entry would last longer.
            if (e.aura->isVisible()) return;
            // Strictly longer: buffs win a tie, as they come first.
            if (!longest || e.remainingTime > longest->remainingTime) longest = &e;
        }
    }
    if (longest) longest->aura->setVisible(true);
}

// ---------------------------------------------------------------- damage over time

DOT_ATK_INFO* GameAINode::getOneDotInfo(int attacker, int attribute) {
    // The pair of attacker and attribute is the key: the same attacker renews its dot, while dots
    // of different attackers run side by side.
    for (DOT_ATK_INFO& e : dotList) {
        if (e.attacker == attacker && e.attribute == attribute) return &e;
    }
    return nullptr;
}

void GameAINode::clearDotList() {
    for (DOT_ATK_INFO& e : dotList) dropNode(e.effect);
    dotList.clear();
}

void GameAINode::checkDotAttacked(float dt) {
    // The dead and the fallen take no ticks (a tick never kills, so one at 0
    // hit points would raise the unit to 1).
    if (!unit || aiState == AI_STATE_DEAD || aiState == AI_STATE_REMOVED ||
        aiState == AI_STATE_HERO_REMOVED || unit->unitHp <= 0.0f)
        return;
    // Several dots may tick in one frame, but only the last one that did damage shows its effect.
    eng::Node* flash = nullptr;
    for (auto it = dotList.begin(); it != dotList.end();) {
        // Time is taken off before the tick is tested, so an entry does no damage in the frame it
        // runs out.
        it->remainingTime -= dt;
        if (it->remainingTime <= 0.0f) {
            // The pointer must not outlive the node that dropNode removes on the next line.
            if (flash == it->effect) flash = nullptr;
            dropNode(it->effect);
            it = dotList.erase(it);
            continue;
        }
        // A new or renewed entry has a timer of 0 and so ticks at the first update that reaches
        // it.
        if (it->tickTimer <= 0.0f) {
            if (calcDotAttackkDamage(*it) && it->effect) flash = it->effect;
            it->tickTimer = kDotTick;
        } else {
            it->tickTimer -= dt;
        }
        ++it;
    }
    if (flash) hideAuraAniNodeAction(flash);
}

// True means damage was dealt, and only then does the caller flash the effect.
bool GameAINode::calcDotAttackkDamage(DOT_ATK_INFO& e) {
    if (!unit || e.attribute < kDotFirst || e.attribute > kDotLast) return false;
    if (unit->unitType == UNIT_TYPE_JAR || unit->unitType == UNIT_TYPE_JAR_CHILD) return false;
    const int element = e.attribute - 47;
    const int resistAttr = kResistBase + element;
    const int defenceAttr = kDefenceBase + element;
    const float resistRaw = unit->unitAttr[resistAttr];
    // Immunity looks at the unit's own resistance before buffs and debuffs, so a debuff on it
    // cannot open an immune unit.
    if (resistRaw >= 100.0f) return false;
    const float resist = resistRaw + calcBuffDebuffApplyValue(resistAttr, unit);
    const float defence = unit->unitAttr[defenceAttr] + calcBuffDebuffApplyValue(defenceAttr, unit);
    // Resistance is a percentage and defence a flat amount after it: 50 damage against resist 20
    // and defence 5 leaves 50 - 10 - 5 = 35.
    const float damage = e.damage - e.damage * resist / 100.0f - defence;
    if (damage <= 0.0f) return false;
    // Damage over time never kills; the record mirror keeps the save current.
    unit->setUnitHP(std::max(1.0f, unit->unitHp - damage));
    const bool heroSide = unit->unitSide == UNIT_SIDE_HERO;
    if (heroSide) {
        unit->hitWhiteFlashActionRun();
    } else {
        unit->hitTintActionRun();
    }
    unit->changeHpBarGauge();
    if (unit->unitType == UNIT_TYPE_LEADER) unit->onLeaderGaugeChanged(0);

    // Without a parent there is nowhere to put the number, but the damage has been dealt, hence
    // true.
    eng::Node* parent = unit->getParent();
    if (!parent) return true;
    const float o = signedRoll(20);
    // Index 0 serves the hero side whatever the element; the others are indexed by element, so
    // attribute 49 takes entry 2.
    static const eng::Color3B kColours[6] = {eng::Color3B(255, 0, 0), eng::Color3B(0, 120, 255),
                                             eng::Color3B(255, 0, 0), eng::Color3B(255, 255, 0),
                                             eng::Color3B(0, 255, 0), eng::Color3B(0, 255, 0)};
    char text[32];
    // The fraction is cut off: 35.9 shows as 35.
    std::snprintf(text, sizeof text, "%d", static_cast<int>(damage));
    // The holder hangs on the unit's parent, so the number drifts on its own and does not follow
    // the unit.
    eng::Node* holder = eng::Node::create();
    holder->setPosition(unit->getPosition() + eng::Vec2(o, 100.0f + o));
    if (eng::Label* label = eng::Label::createWithBMFont("res/font/font_number_dot.fnt", text)) {
        label->setAnchorPoint(eng::Vec2(0.5f, 0.0f));
        label->setColor(heroSide ? kColours[0] : kColours[element]);
        holder->addChild(label);
    }
    parent->addChild(holder, unit->getLocalZOrder() + 2);
    // Drifts 10 to 59 sideways, either way, and 21 to 39 upwards.
    const float mx = signedRoll(50, 10.0f);
    const float my = signedRoll(10) + 30.0f;
    holder->setScale(0.2f);
    // Growing and moving run side by side; the holder removes itself after 0.3 + 0.1 s, so nobody
    // has to keep its pointer.
    holder->runAction(eng::ScaleTo::create(0.2f, 0.7f));
    holder->runAction(eng::Sequence::create(eng::MoveBy::create(0.3f, eng::Vec2(mx, my)),
                                            eng::DelayTime::create(0.1f), eng::RemoveSelf::create()));
    return true;
}

void GameAINode::hideAuraAniNodeAction(eng::Node* node) {
    if (!node) return;
    node->setVisible(true);
    // The pending hide of the previous tick is cancelled, or it would cut this one short. As ticks
    // come faster than the 0.5 s delay, the effect stays visible while the dot keeps hurting.
    node->stopActionByTag(kDotFlashTag);
    eng::Action* hide = eng::Sequence::create(eng::DelayTime::create(0.5f), eng::Hide::create());
    hide->setTag(kDotFlashTag);
    node->runAction(hide);
}
