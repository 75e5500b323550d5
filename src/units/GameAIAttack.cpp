// Attack choice: the rotation of AI skills by shortest reach, the other
// skills of mixed monsters, elites, shamans, pets with an added skill and
// the final boss's phase script.
#include <vector>

#include "core/GameRandom.h"
#include "core/PetSummonInfo.h"
#include "core/UnitVocab.h"
#include "units/GameAINode.h"
#include "units/GameSkillNode.h"
#include "units/GameUnitB2DBodyNode.h"

namespace {

// Skills of this slot type form the rotation; setMonsterNotAiAttackRunSkill draws from the others.
constexpr int kSlotCombatAi = 1;

// Callers cut the draw down with %, so they must rule out an empty list first.
int roll() {
    return uniformRand(0, 100000);
}

// Queues the skill and starts the queue at once; without a skill node the attack is dropped
// silently.
void queueAndRun(GameUnitB2DBodyNode* unit, COMBAT_SKILL_INFO* skill) {
    if (!unit->skillNode) return;
    unit->skillNode->addRunSkill(skill);
    unit->skillNode->runSkillAction();
}

bool isShaman(int ai) {
    return ai == AI_TYPE_SHAMAN || ai == AI_TYPE_SHAMAN_B;
}

bool isElite(int ai) {
    return ai == AI_TYPE_ELITE_A || ai == AI_TYPE_ELITE_B;
}

/// The boss script's table: the skill index for k in phases 0, 3 and 6
/// (-1: none), rows k = 20 down to 1.
constexpr int kBossScript[20][3] = {
    {-1, -1, 2}, {-1, -1, 3}, {-1, 3, 1}, {-1, 3, 0}, {-1, 0, 2}, {0, 2, 3}, {0, 0, 1},
    {1, 3, 3},   {1, 3, 1},   {2, 0, 0},  {1, 2, 0},  {0, 0, 2},  {1, 3, 0}, {0, 0, 0},
    {2, 3, 1},   {0, 2, 2},   {0, 3, 2},  {0, 3, 1},  {1, 3, 0},  {2, 0, 1},
};

}  // namespace

// Draws one skill outside the rotation without looking at its cost. If the drawn one cannot be
// paid, the unit goes idle instead of trying another, so an expensive skill can use up the turn.
void GameAINode::setMonsterNotAiAttackRunSkill(const ATK_TARGET_INFO& /*info*/) {
    std::vector<COMBAT_SKILL_INFO*> others;
    for (COMBAT_SKILL_INFO& s : unit->skillList) {
        if (s.skillKind == SKILL_KIND_SKILL && s.slotType != kSlotCombatAi) others.push_back(&s);
    }
    if (others.empty()) {
        if (aiState != AI_STATE_IDLE) changeAiStat(AI_STATE_IDLE);
        return;
    }
    COMBAT_SKILL_INFO* drawn = others[roll() % others.size()];
    if (!unit->isSkillRunEnoughValue(drawn)) {
        if (aiState != AI_STATE_IDLE) changeAiStat(AI_STATE_IDLE);
        return;
    }
    queueAndRun(unit, drawn);
}

// Unlike the draw for monsters, this one filters by cost first, so whatever is drawn can be run.
void GameAINode::setPetAddSkillAttackRunSkill(const ATK_TARGET_INFO& /*info*/) {
    std::vector<COMBAT_SKILL_INFO*> added;
    for (COMBAT_SKILL_INFO& s : unit->skillList) {
        if (s.skillKind == SKILL_KIND_PET_ABILITY && unit->isSkillRunEnoughValue(&s)) added.push_back(&s);
    }
    if (added.empty()) {
        if (aiState != AI_STATE_IDLE) changeAiStat(AI_STATE_IDLE);
        return;
    }
    queueAndRun(unit, added[roll() % added.size()]);
}

// Picks the attack for a target already found to be in range. The final boss and a pet whose added
// skill is ready leave early; the others build a candidate list, then either rotate through it or
// draw another skill, depending on the AI type and the counters.
void GameAINode::setAiAttackRunSkill(const ATK_TARGET_INFO& info) {
    if (unit->unitType == UNIT_TYPE_BOSS && unit->charId == kFinalBossCharId) {
        setBossMonAiAttackRunSkill();
        return;
    }
    if (unit->unitType == UNIT_TYPE_PET && unit->petInfo && unit->petInfo->skillCoolTime > 0.0f &&
        petSkillCoolTime <= 0.0f) {
        setPetAddSkillAttackRunSkill(info);
        // The cool time restarts even when no added skill could be paid and the pet went idle.
        petSkillCoolTime = unit->petInfo->skillCoolTime;
        return;
    }
    // The shortest range that reaches the target among affordable AI skills.
    int reach = -1;
    for (COMBAT_SKILL_INFO& s : unit->skillList) {
        if (s.slotType != kSlotCombatAi || s.skillDistance <= 0) continue;
        if (static_cast<float>(s.skillDistance) < info.distance || !unit->isSkillRunEnoughValue(&s)) continue;
        if (reach < 0 || s.skillDistance < reach) reach = s.skillDistance;
    }
    std::vector<COMBAT_SKILL_INFO*> candidates;
    for (COMBAT_SKILL_INFO& s : unit->skillList) {
        if (s.slotType != kSlotCombatAi) continue;
        // A negative distance means no range limit here, so such a skill stays in beside those of
        // the chosen reach; distance 0 is left out. With ranges 80, 150 and 150 and a target at
        // 100, reach is 150 and the last two take turns.
        if (s.skillDistance >= 0 && (reach < 0 || s.skillDistance != reach)) continue;
        if (unit->isSkillRunEnoughValue(&s)) candidates.push_back(&s);
    }
    const int n = static_cast<int>(candidates.size());
    const int all = static_cast<int>(unit->skillList.size());
    const int ai = unit->aiType;
    bool rotate = n > 0;
    if (unit->unitSide == UNIT_SIDE_MONSTER && attackCounter == 0 && n > 0) {
        // When n equals the whole list the monster has no other skill to draw, so it goes on to
        // the rotation with the counter at 0.
        if (!(n == all || isShaman(ai) || isElite(ai))) {
            if (ai == AI_TYPE_HERO_PARTY) {
                if (aiState != AI_STATE_IDLE) changeAiStat(AI_STATE_IDLE);
            } else {
                setMonsterNotAiAttackRunSkill(info);
                // 5 to 7 rotation attacks follow before the next draw, as the counter falls by one
                // for each attack queued below.
                attackCounter = roll() % 3 + 5;
            }
            return;
        }
    }
    if (rotate) {
        if (isShaman(ai) && !shamanBuffBullet) {
            setMonsterNotAiAttackRunSkill(info);
        } else if (isElite(ai) && eliteCounter == 0) {
            setMonsterNotAiAttackRunSkill(info);
            eliteCounter = roll() % 3 + 5;
        } else {
            // The candidate list can be shorter than on the last call, so the kept index is
            // wrapped before it is used.
            comboIndex %= n;
            COMBAT_SKILL_INFO* skill = candidates[comboIndex];
            if (unit->isSkillRunEnoughValue(skill)) {
                queueAndRun(unit, skill);
                if (attackCounter > 0) --attackCounter;
            } else if (aiState != AI_STATE_IDLE) {
                changeAiStat(AI_STATE_IDLE);
            }
            comboIndex = (comboIndex + 1) % n;
        }
        return;
    }
    // No candidate.
    if (ai == AI_TYPE_HERO_PARTY) {
        if (aiState != AI_STATE_IDLE) changeAiStat(AI_STATE_IDLE);
    } else if (isShaman(ai)) {
        if (!shamanBuffBullet) setMonsterNotAiAttackRunSkill(info);
    } else if (isElite(ai)) {
        // Between draws an elite without a candidate does nothing here.
        if (eliteCounter == 0) {
            setMonsterNotAiAttackRunSkill(info);
            eliteCounter = roll() % 3 + 5;
        }
    } else {
        setMonsterNotAiAttackRunSkill(info);
    }
}

// ---------------------------------------------------------------- the final boss

int GameAINode::getBossMonAiAtkNum() const {
    // Length of one round, equal to the number of entries other than -1 in the phase's column:
    // phase 0 starts at k = 15, which is row 20 - 15 = 5. Phases 1 and 4 answer 0, so the counter
    // stays at zero and each call repeats their opening skill.
    switch (bossPhase) {
        case 0:
            return 15;
        case 3:
            return 18;
        case 6:
            return 20;
        case 1:
        case 4:
            return 0;
        default:
            return 1;
    }
}

// A counter of 0 opens a round with the phase's fixed skill and loads the round length; later
// calls walk down the table. In phase 3 the opener is followed by k = 18, row 2, column 1, which
// is skill 3.
void GameAINode::setBossMonAiAttackRunSkill() {
    std::string id;
    if (attackCounter == 0) {
        switch (bossPhase) {
            case 0:
            case 3:
                id = "skd_boss_ishugil_2";
                break;
            case 1:
                id = "skd_boss_ishugil_4";
                break;
            case 4:
                id = "skd_boss_ishugil_5";
                break;
            case 6:
                id = "skd_boss_ishugil_0";
                break;
            default:
                break;
        }
        attackCounter = getBossMonAiAtkNum();
    } else {
        const int k = attackCounter;
        if (bossPhase == 1) {
            id = "skd_boss_ishugil_4";
        } else if (bossPhase == 4) {
            id = "skd_boss_ishugil_5";
        } else if (k >= 1 && k <= 20 && (bossPhase == 0 || bossPhase == 3 || bossPhase == 6)) {
            const int column = bossPhase == 0 ? 0 : bossPhase == 3 ? 1 : 2;
            const int index = kBossScript[20 - k][column];
            if (index >= 0) id = "skd_boss_ishugil_" + std::to_string(index);
        }
        attackCounter = k - 1 > 0 ? k - 1 : 0;
    }
    if (!id.empty() && unit->skillNode) {
        if (COMBAT_SKILL_INFO* skill = unit->getSelectedSkillInfo(id)) unit->skillNode->addRunSkill(skill);
    }
    // Runs the queue even when no skill was added, as in phases 2 and 5.
    if (unit->skillNode) unit->skillNode->runSkillAction();
}

// Hit-point buffs count towards the maximum: 550 of 1000 is 0.55, but with a buff of 100 it is
// 0.5. A maximum of zero or less answers 0, which passes both phase limits.
float GameAINode::bossHpRatio() const {
    const float divisor = unit->maxHp + calcBuffDebuffApplyValue(ATTR_HITPOINT, unit);
    return divisor > 0.0f ? unit->unitHp / divisor : 0.0f;
}

void GameAINode::checkMonBossActionType() {
    if (!unit || unit->charId != kFinalBossCharId) return;
    const float ratio = bossHpRatio();
    int next = bossPhase;
    // Both tests read bossPhase, not `next`, so one call moves on by one phase at most, however
    // far the hit points fell. Phases 1 and 4 are not left here.
    if ((bossPhase == 0 || bossPhase == 2) && ratio <= 0.6f) next = bossPhase + 1;
    if ((bossPhase == 3 || bossPhase == 5) && ratio <= 0.3f) next = bossPhase + 1;
    if (next != bossPhase) {
        bossPhase = next;
        // The new phase has to begin with its opener, not in the middle of the old count.
        attackCounter = 0;
    }
}
