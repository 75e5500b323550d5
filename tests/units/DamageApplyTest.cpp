// A hit applied to a unit, step by step with its rolls fixed: the time
// window, unbeatable time, the taming roll, amplification, species,
// steals, reflection, death and the transformation's 0.001, fall-down,
// knock-back, dots and the heal patterns.
#include "core/GameCommonInfo.h"
#include "units/CombatFixture.h"

namespace {

using combattest::entry;

// Hits are applied directly, without flight or frames, so no dot ticks and no timer runs between
// two hits. A chance succeeds when the roll is below it, so the fixed roll of 99 passes only
// chances of 100; tests that need another roll put a second scope on top.
class DamageApply : public combattest::CombatFixture {
  protected:
    void SetUp() override {
        CombatFixture::SetUp();
        hero = fighter(UNIT_TYPE_LEADER, UNIT_SIDE_HERO, {100, 100});
        mon = fighter(UNIT_TYPE_MONSTER, UNIT_SIDE_MONSTER, {200, 100});
        set(hero, "attack_normal", 20.0f);
    }
    // The bullet sits at x = 150, between the leader at 100 and the monster at 200, so it pushes
    // the monster east. Its attack type comes from bulletOf and can be neither blocked nor dodged.
    AttackBullet* basic(int base = 30) {
        return bulletOf(
            hero,
            skillOf(SKILL_PATTERN_BULLET, {entry("combat_attack", "attack_normal", base)}, SKILL_KIND_BASIC),
            {150, 100});
    }
    // Novas and combo bombs show up as new bullets on the map's list. Nothing ticks the map here,
    // so they stay there to be counted.
    int bulletsOf(const char* skillId) const {
        int n = 0;
        for (const AttackBullet* b : map->bulletList) n += b->skill.skillId == skillId;
        return n;
    }
    plat::ScopedRandomDevice device{testsupport::constantRolls(99)};
    GameUnitB2DBodyNode* hero = nullptr;
    GameUnitB2DBodyNode* mon = nullptr;
};

TEST_F(DamageApply, AnAttackEntryTakesItsDamageShowsNumbersAndFeedsBack) {
    bool flag = false;
    std::vector<int> seen;
    int code = -1;
    // The lambda refers to the test's local variables, so no hit may be applied once the test body
    // has ended.
    map->combatObserver.hit = [&](const GameUnitB2DBodyNode*, const GameUnitB2DBodyNode*, int c,
                                  const std::vector<int>& amounts, float) {
        code = c;
        seen = amounts;
    };
    hit(basic(), mon, &flag);
    // A flat entry deals its value (plus buffs), minus nothing here.
    EXPECT_FLOAT_EQ(mon->unitHp, 70.0f);
    EXPECT_EQ(code, DAMAGE_RESULT_NORMAL);
    EXPECT_EQ(seen[0], 30);
    EXPECT_TRUE(flag);
    EXPECT_EQ(combat->shakesS, 1);  // the leader's hit
    EXPECT_EQ(combat->monsterPanels, 1);
}

TEST_F(DamageApply, TheWindowAndUnbeatableTimeStopDamageButNotBuffsOrDots) {
    COMBAT_SKILL_INFO s = skillOf(SKILL_PATTERN_AREA_SPLASH, {entry("combat_attack", "attack_normal", 30),
                                                              entry("magic_debuff", "move_speed", 5, 0, 3.0f),
                                                              entry("dot_attack", "dot_fire", 4, 0, 2.0f)});
    // Counts from the bullet's start: lifeTotal - lifeLeft is 1.0 - 0.4 = 0.6 for the late bullet,
    // past the limit of 0.5, and 1.0 - 0.6 = 0.4 for the early one, inside it. The limit belongs
    // to the damage entry alone, so the slow and the dot still land.
    s.damages[0].damageTimeLimit = 0.5f;
    AttackBullet* late = bulletOf(hero, s);
    late->lifeTotal = 1.0f;
    late->lifeLeft = 0.4f;  // 0.6 s into its life
    hit(late, mon);
    EXPECT_FLOAT_EQ(mon->unitHp, 100.0f);
    EXPECT_NE(getOneBuffDebuffInfo(ATTR_MOVE_SPEED, mon->skillNode->debuffList), nullptr);
    ASSERT_EQ(mon->aiNode->dotList.size(), 1u);
    EXPECT_FLOAT_EQ(mon->aiNode->dotList.front().remainingTime, 2.3f);  // a whole second count gets 0.3 s

    AttackBullet* early = bulletOf(hero, s);
    early->lifeTotal = 1.0f;
    early->lifeLeft = 0.6f;
    GameUnitB2DBodyNode* other = fighter(UNIT_TYPE_MONSTER, UNIT_SIDE_MONSTER, {300, 100});
    // Unbeatable time reports a block and stops the damage, while the dot is still added.
    other->aiNode->unbeatableTime = 1.0f;
    int code = -1;
    map->combatObserver.hit = [&](const GameUnitB2DBodyNode*, const GameUnitB2DBodyNode*, int c,
                                  const std::vector<int>&, float) { code = c; };
    hit(early, other);
    EXPECT_FLOAT_EQ(other->unitHp, 100.0f);
    EXPECT_EQ(code, DAMAGE_RESULT_BLOCK);
    EXPECT_EQ(other->aiNode->dotList.size(), 1u);
    // The same bullet does hurt a normal monster, which proves that its window was open and that
    // only the unbeatable time held the damage back above.
    hit(early, mon);
    EXPECT_FLOAT_EQ(mon->unitHp, 70.0f);
}

TEST_F(DamageApply, ABlockedBasicAttackStillSteals) {
    set(hero, "hp_suck", 7.0f);
    set(mon, "block_ratio", 100.0f);
    hero->unitHp = 50.0f;
    AttackBullet* b = basic();
    // The default type of bulletOf would get past the block, so it is changed to melee here. The
    // block chance of 100 beats the roll of 99.
    b->attackType = ATTACK_TYPE_MELEE;
    hit(b, mon);
    EXPECT_FLOAT_EQ(mon->unitHp, 100.0f);
    // The steal is a flat 7 on top of 50 and does not depend on damage done. Starting at 50 leaves
    // room below the maximum of 100.
    EXPECT_FLOAT_EQ(hero->unitHp, 57.0f);
}

TEST_F(DamageApply, AmplificationStacksAndSpeciesAddTheirShare) {
    // A dmg_amplify debuff of 0.5 makes 30 into 45 and stacks to two.
    COMBAT_SKILL_INFO debuff =
        skillOf(SKILL_PATTERN_DEBUFF, {entry("magic_debuff", "dmg_amplify", 1, 0, 5.0f)});
    mon->skillNode->addBuffOrDeBuffSkill(&debuff, 0, getAttributeIndex("dmg_amplify"), 0.5f, 2);
    hit(basic(), mon);
    // This hit counts one layer: 30 x 1.5 = 45, so 55 are left. The second layer comes with the
    // hit and raises the value to 2 x 0.5 = 1.0 for later hits.
    EXPECT_FLOAT_EQ(mon->unitHp, 55.0f);
    const BUFF_DEBUFF_INFO* d =
        getOneBuffDebuffInfo(getAttributeIndex("dmg_amplify"), mon->skillNode->debuffList);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->count, 2);
    EXPECT_FLOAT_EQ(d->value, 1.0f);

    GameUnitB2DBodyNode* orc = fighter(UNIT_TYPE_MONSTER, UNIT_SIDE_MONSTER, {250, 100});
    // The key is written with a capital while the attribute name is in lower case; the two still
    // have to match. The bonus is 50 % of 30, so 30 + 15 = 45.
    orc->speciesKey = "Orc";
    set(hero, "ext_dmg_orc", 50.0f);
    std::vector<int> seen;
    map->combatObserver.hit = [&](const GameUnitB2DBodyNode*, const GameUnitB2DBodyNode*, int,
                                  const std::vector<int>& amounts, float) { seen = amounts; };
    hit(basic(), orc);
    EXPECT_FLOAT_EQ(orc->unitHp, 55.0f);
    EXPECT_EQ(seen[0], 45);
}

TEST_F(DamageApply, ReflectionHurtsTheAttackerButNeverKills) {
    set(mon, "reflect_dmg_r", 100.0f);
    // Less than the 30 thrown back, so the floor is reached: the attacker keeps 0.001, because 0
    // would count as dead. The monster loses nothing, as the whole hit is reflected.
    hero->unitHp = 20.0f;
    plat::ScopedRandomDevice scope(testsupport::constantRolls(4));  // inside the 5 % of reflection
    hit(basic(), mon);
    EXPECT_FLOAT_EQ(mon->unitHp, 100.0f);
    EXPECT_FLOAT_EQ(hero->unitHp, 0.001f);
    EXPECT_NE(hero->aiNode->aiState, AI_STATE_DEAD);
}

TEST_F(DamageApply, DeathAndTheTransformationsLastThousandth) {
    mon->unitHp = 20.0f;
    hit(basic(), mon);
    EXPECT_EQ(mon->aiNode->aiState, AI_STATE_DEAD);
    // 20 - 30 is cut off at 0, so hit points never go negative here.
    EXPECT_FLOAT_EQ(mon->unitHp, 0.0f);

    GameUnitB2DBodyNode* shifter = fighter(UNIT_TYPE_MONSTER, UNIT_SIDE_MONSTER, {250, 100});
    shifter->aiType = AI_TYPE_TRANSFORM;
    // The same deadly hit on a transforming unit leaves 0.001 and starts the transformation. The
    // unit becomes invincible, so no further hit can end it during the cast.
    shifter->unitHp = 20.0f;
    hit(basic(), shifter);
    EXPECT_FLOAT_EQ(shifter->unitHp, 0.001f);
    EXPECT_EQ(shifter->hitStatus, HIT_STATUS_INVINCIBLE);
    EXPECT_EQ(shifter->aiNode->aiState, AI_STATE_TRANSFORM_CASTING);

    // The leader falls (not while it attacks) and the countdown starts.
    AttackBullet* bite =
        bulletOf(mon, skillOf(SKILL_PATTERN_BULLET, {entry("combat_attack", "attack_normal", 500)}));
    mon->aiNode->aiState = AI_STATE_IDLE;  // the bullet's owner may have died since
    hit(bite, hero);
    EXPECT_EQ(hero->aiNode->aiState, AI_STATE_DEAD);
    EXPECT_FLOAT_EQ(combat->deathCountdown, 30.0f);
}

TEST_F(DamageApply, ADormantMonsterWakesOnAHit) {
    // A hit has to turn the sleeper into a normal unit, and a woken unit needs a physics body.
    mon->hitStatus = HIT_STATUS_DORMANT;
    hit(basic(), mon);
    EXPECT_EQ(mon->hitStatus, HIT_STATUS_NORMAL);
    EXPECT_NE(mon->body, nullptr);
}

TEST_F(DamageApply, HealPatternsAndSelfHitsHealDrainsDrain) {
    const struct {
        int pattern;
        const char* kind;
        float expectMonHp, expectHeroHp;
    } cases[] = {
        {SKILL_PATTERN_BUFF, "self_skill", 50, 65},
        {SKILL_PATTERN_PARTY_BUFF, "magic_attack", 65, 50},  // a party buff heals its allies
        {SKILL_PATTERN_AREA_BUFF, "magic_attack", 65, 50},
        {SKILL_PATTERN_DEBUFF, "magic_attack", 35, 50},
    };
    // Both start at 50 so that neither a heal nor a drain meets a limit. The target is a foe each
    // time, so the pattern decides between heal and drain, not the side: 50 + 15 = 65 or 50 - 15 =
    // 35. With "self_skill" the caster is healed and the unit struck is left alone.
    for (const auto& c : cases) {
        mon->unitHp = hero->unitHp = 50.0f;
        AttackBullet* b = bulletOf(hero, skillOf(c.pattern, {entry(c.kind, "hitpoint", 15)}));
        hit(b, mon);
        EXPECT_FLOAT_EQ(mon->unitHp, c.expectMonHp) << c.pattern;
        EXPECT_FLOAT_EQ(hero->unitHp, c.expectHeroHp) << c.pattern;
    }
}

TEST_F(DamageApply, TheLeadersFirstHitMayMarkATamingTarget) {
    GameCommonInfo* info = GameCommonInfo::getInstance();
    // The mark needs a ready item, a tameable monster and a roll below 20.
    info->tamingItemReady = 1;
    mon->tameable = 1;
    {
        plat::ScopedRandomDevice scope(testsupport::constantRolls(20));  // one above the 20 %
        hit(basic(), mon);
        EXPECT_EQ(info->tamingBodyId, -1);
    }
    // A failed roll does not use up the chance: the next hit on the same monster rolls again, and
    // 19 succeeds. The mark stores the serial and starts a 6 s timer.
    plat::ScopedRandomDevice scope(testsupport::constantRolls(19));
    hit(basic(), mon);
    EXPECT_EQ(info->tamingBodyId, mon->unitSerial);
    EXPECT_FLOAT_EQ(info->tamingTimeLeft, 6.0f);
    EXPECT_NE(mon->tamingMark, nullptr);
}

TEST_F(DamageApply, FallDownComesAfterMoreThanFourHits) {
    mon->fallDownAllowed = 1;
    set(hero, "falldown_ratio", 50.0f);
    // Every roll 10: below the 50 %, not below the resist of 0.
    plat::ScopedRandomDevice scope(testsupport::constantRolls(10));
    // Set by hand before each hit, so the result does not depend on what earlier hits added. Two
    // hits of 30 leave the monster at 40, alive and able to fall.
    hero->fallDownHitCount = 4;
    hit(basic(), mon);
    EXPECT_NE(mon->aiNode->aiState, AI_STATE_FALLDOWN);  // 4 hits are not enough; nothing drawn
    hero->fallDownHitCount = 5;
    hit(basic(), mon);
    EXPECT_EQ(mon->aiNode->aiState, AI_STATE_FALLDOWN);
    // The count starts over after a fall, so the next fall needs a new series of hits.
    EXPECT_EQ(hero->fallDownHitCount, 0);
}

// Distances add up before the class halves them: in the fifth row the basic attack's 30 and the
// attacker's 25 make 55, and class 2 takes half, 27.5. The attacker's knockback counts only if its
// chance passes, here 100 against the roll of 99.
TEST_F(DamageApply, KnockBackDistances) {
    const struct {
        int cls;
        float skillKnock;
        int kind;
        float knockChance, knock;
        float expect;
    } cases[] = {
        {1, 40.0f, SKILL_KIND_SKILL, 0, 0, 40.0f},    // the skill's own distance
        {2, 40.0f, SKILL_KIND_SKILL, 0, 0, 20.0f},    // half for class 2
        {1, 0.0f, SKILL_KIND_BASIC, 0, 0, 30.0f},     // a leader's basic attack
        {1, 0.0f, SKILL_KIND_SKILL, 100, 25, 25.0f},  // the attacker's knockback
        {2, 0.0f, SKILL_KIND_BASIC, 100, 25, 27.5f},
        {0, 40.0f, SKILL_KIND_SKILL, 0, 0, 0.0f},  // class 0 is never pushed
    };
    for (const auto& c : cases) {
        mon->knockBackClass = c.cls;
        // Cleared for each row, so that the 0 expected for class 0 cannot be a distance left by
        // the row before.
        mon->knockBackDistance = 0.0f;
        mon->unitHp = 100.0f;
        set(hero, "knockback_r", c.knockChance);
        set(hero, "knockback", c.knock);
        COMBAT_SKILL_INFO s =
            skillOf(SKILL_PATTERN_BULLET, {entry("combat_attack", "attack_normal", 1)}, c.kind);
        s.knockBack = c.skillKnock;
        // The direction runs from the bullet to the target, so the bullet must be level with the
        // monster and west of it to give an angle of 0.
        hit(bulletOf(hero, s, {150, 100}), mon);
        EXPECT_FLOAT_EQ(mon->knockBackDistance, c.expect) << c.cls << " " << c.skillKnock;
        if (c.expect > 0.0f) EXPECT_FLOAT_EQ(mon->knockBackAngle, 0.0f);  // away from the bullet, east
    }
}

TEST_F(DamageApply, DotsRefreshPerSourceAndTheOwnersDotAttributesAdd) {
    set(hero, "dot_poison", 6.0f);
    COMBAT_SKILL_INFO s =
        skillOf(SKILL_PATTERN_BULLET, {entry("dot_attack", "dot_fire", 4, 1, 1.0f, 0.5f)}, 1, 2);
    AttackBullet* b = bulletOf(hero, s);
    hit(b, mon);
    // The skill has one dot entry; the second dot comes from the leader's own poison attribute,
    // with its own duration of 1.5 s.
    ASSERT_EQ(mon->aiNode->dotList.size(), 2u);
    const DOT_ATK_INFO* fire = mon->aiNode->getOneDotInfo(hero->unitSerial, getAttributeIndex("dot_fire"));
    const DOT_ATK_INFO* poison =
        mon->aiNode->getOneDotInfo(hero->unitSerial, getAttributeIndex("dot_poison"));
    ASSERT_NE(fire, nullptr);
    ASSERT_NE(poison, nullptr);
    EXPECT_FLOAT_EQ(fire->damage, 6.0f);         // 4 + 2 x 1
    EXPECT_FLOAT_EQ(fire->remainingTime, 2.3f);  // 1 + 2 x 0.5, whole: + 0.3
    EXPECT_FLOAT_EQ(poison->damage, 6.0f);       // the owner's raw value
    EXPECT_FLOAT_EQ(poison->remainingTime, 1.5f);
    EXPECT_NE(fire->effect, nullptr);  // the dot column of its aura row
    // Nearly run out, so the next hit has to bring back the full 2.3 s. A dot is found by attacker
    // serial and attribute together, which is why the same source refreshes its entry instead of
    // adding a third.
    mon->aiNode->dotList.front().remainingTime = 0.1f;
    hit(b, mon);
    EXPECT_EQ(mon->aiNode->dotList.size(), 2u);  // refreshed, not added
    EXPECT_FLOAT_EQ(mon->aiNode->dotList.front().remainingTime, 2.3f);
}

TEST_F(DamageApply, TheDeveloperSwitchKeepsTheHeroSideUnhurt) {
    // Protects only the hero side; the leader's own hit further down still takes its 30.
    GameCommonInfo::getInstance()->debugSwitch[DEBUG_SWITCH_HERO_NO_DAMAGE] = 1;
    hit(bulletOf(mon, skillOf(SKILL_PATTERN_BULLET, {entry("combat_attack", "attack_normal", 30)})), hero);
    EXPECT_FLOAT_EQ(hero->unitHp, 100.0f);
    hit(basic(), mon);
    EXPECT_FLOAT_EQ(mon->unitHp, 70.0f);
}

TEST_F(DamageApply, TheComboCounterCountsHitsInsideItsWindow) {
    COMBAT_SKILL_INFO blast = skillOf(SKILL_PATTERN_BUFF, {entry("magic_buff", "combo_blast", 0, 0, 10.0f)});
    // The buff's value of 3 is the number the counter starts from. The skill id "sk_test" comes
    // from skillOf, and the bomb is looked up as that id with "_bomb" added.
    hero->skillNode->addBuffOrDeBuffSkill(&blast, 0, getAttributeIndex("combo_blast"), 3.0f, 1);
    hero->comboSkillList.push_back(makeCombatSkillRecord("sk_test_bomb", 1, SKILL_KIND_SKILL));
    // One point of damage per hit keeps the monster alive through all five.
    AttackBullet* b = basic(1);
    std::vector<int> counts, bombs;
    for (int i = 0; i < 5; ++i) {
        hit(b, mon);
        counts.push_back(hero->aiNode->hitCount);
        bombs.push_back(bulletsOf("sk_test_bomb"));
    }
    // 3 on the first hit, then down; the fourth hit fires the bomb named
    // after the buff and restarts at 3.
    EXPECT_EQ(counts, (std::vector<int>{3, 2, 1, 3, 2}));
    EXPECT_EQ(bombs, (std::vector<int>{0, 0, 0, 1, 1}));
    // No frames run between the hits, so the window never runs down and each hit finds it open.
    EXPECT_FLOAT_EQ(hero->aiNode->hitWindow, 1.0f);
}

TEST_F(DamageApply, NovasFireOncePerBulletAndFromALowReceiver) {
    set(hero, "acc_nova_count", 3.0f);
    set(hero, "acc_nova_fire", 10.0f);
    hero->comboSkillList.push_back(makeCombatSkillRecord("sk_nova_fire", 1, SKILL_KIND_SKILL));
    AttackBullet* b = basic(1);
    // One short of the 3 that acc_nova_count asks for, so nothing fires.
    hero->accNovaHitCount = 2;
    hit(b, mon);
    EXPECT_EQ(bulletsOf("sk_nova_fire"), 0);
    hero->accNovaHitCount = 3;
    hit(b, mon);
    EXPECT_EQ(bulletsOf("sk_nova_fire"), 1);
    EXPECT_EQ(hero->accNovaHitCount, 0);
    // The counter is full again, but this bullet has already released a nova. Without a limit per
    // bullet, one that hits many times would fire one after another.
    hero->accNovaHitCount = 3;
    hit(b, mon);
    EXPECT_EQ(bulletsOf("sk_nova_fire"), 1);  // this bullet fired its nova

    // The receiver's own nova: low on hit points and hit more than 5 times.
    set(mon, "hit_nova_rate", 100.0f);
    set(mon, "hit_nova_water", 5.0f);
    mon->comboSkillList.push_back(makeCombatSkillRecord("sk_nova_water", 1, SKILL_KIND_SKILL));
    // The hit's 1 point comes off first: 40 becomes 39, above the limit of 30, so the nova waits
    // and the counter goes from 6 to 7.
    mon->unitHp = 40.0f;
    mon->hitNovaHitCount = 6;
    hit(basic(1), mon);
    EXPECT_EQ(bulletsOf("sk_nova_water"), 0);  // 39 of 100 is above 30 %
    EXPECT_EQ(mon->hitNovaHitCount, 7);
    // Now 29 are left, below the limit. The chance of 100 beats the roll of 99, the nova fires and
    // the counter returns to 0.
    mon->unitHp = 30.0f;
    hit(basic(1), mon);
    EXPECT_EQ(bulletsOf("sk_nova_water"), 1);
    EXPECT_EQ(mon->hitNovaHitCount, 0);
}

}  // namespace
