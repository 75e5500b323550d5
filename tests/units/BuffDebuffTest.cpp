// Buffs, debuffs and damage over time: the refresh rules, dmg_amplify, the
// single visible aura, the leader's icons, the buff sum, and the dot ticks
// the AI runs every 0.2 s.
#include "units/CombatFixture.h"

namespace {

using combattest::entry;

// A leader and a monster, both with rigs and serials. The random device is a member, so the rolls
// are already fixed at 99 while SetUp builds the fighters.
class Buffs : public combattest::CombatFixture {
  protected:
    void SetUp() override {
        CombatFixture::SetUp();
        hero = fighter(UNIT_TYPE_LEADER, UNIT_SIDE_HERO, {100, 100});
        mon = fighter(UNIT_TYPE_MONSTER, UNIT_SIDE_MONSTER, {200, 100});
    }
    /// Gives `u` the buff or debuff of a one-entry skill lasting `seconds`.
    static void give(GameUnitB2DBodyNode* u, const char* id, const char* attr, float value, float seconds,
                     int kind, const char* icon = "-1") {
        // The entry's base stays 0 because the strength goes in as a separate argument below; only
        // the duration and the icon come from the entry.
        COMBAT_SKILL_INFO s =
            skillOf(SKILL_PATTERN_BUFF, {entry("magic_buff", attr, 0, 0, seconds, 0.0f, icon)});
        s.skillId = id;
        // Index 0 is the skill's single entry. Kind 1 files the effect in buffList, kind 2 in
        // debuffList.
        u->skillNode->addBuffOrDeBuffSkill(&s, 0, getAttributeIndex(attr), value, kind);
    }
    plat::ScopedRandomDevice device{testsupport::constantRolls(99)};
    GameUnitB2DBodyNode* hero = nullptr;
    GameUnitB2DBodyNode* mon = nullptr;
};

TEST_F(Buffs, ARefreshNeedsALongerTimeAndAmplifyKeepsTheLargerValue) {
    give(mon, "sk_slow", "move_speed", 20.0f, 5.0f, 2);
    give(mon, "sk_slow2", "move_speed", 40.0f, 3.0f, 2);  // shorter than the 5 s left: nothing
    BUFF_DEBUFF_INFO* slow = getOneBuffDebuffInfo(ATTR_MOVE_SPEED, mon->skillNode->debuffList);
    ASSERT_NE(slow, nullptr);
    EXPECT_EQ(slow->skillId, "sk_slow");
    EXPECT_FLOAT_EQ(slow->value, 20.0f);
    // 8 s is longer than the 5 s left, so the existing entry is rewritten in place. That is why
    // `slow`, fetched before this call, shows the new id, time and value.
    give(mon, "sk_slow3", "move_speed", 30.0f, 8.0f, 2);
    EXPECT_EQ(slow->skillId, "sk_slow3");
    EXPECT_FLOAT_EQ(slow->remainingTime, 8.0f);
    EXPECT_FLOAT_EQ(slow->value, 30.0f);
    EXPECT_EQ(mon->skillNode->debuffList.size(), 1u);
    // The sum counts a debuff as negative, so a slow of 30 gives -30.
    EXPECT_FLOAT_EQ(calcBuffDebuffApplyValue(ATTR_MOVE_SPEED, mon), -30.0f);

    const int amp = getAttributeIndex("dmg_amplify");
    give(mon, "sk_amp", "dmg_amplify", 0.3f, 2.0f, 2);
    // 4 s beats 2 s, so the newer skill takes over the id and the time, but its 0.1 does not
    // replace the stronger 0.3.
    give(mon, "sk_amp2", "dmg_amplify", 0.1f, 4.0f, 2);
    BUFF_DEBUFF_INFO* a = getOneBuffDebuffInfo(amp, mon->skillNode->debuffList);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->skillId, "sk_amp2");
    EXPECT_FLOAT_EQ(a->remainingTime, 4.0f);
    EXPECT_FLOAT_EQ(a->value, 0.3f);
    EXPECT_FLOAT_EQ(a->baseValue, 0.3f);
}

TEST_F(Buffs, OneAuraShowsAtATimeAndTheLongestTakesOver) {
    give(mon, "sk_a", "attack_normal", 5.0f, 6.0f, 1);
    give(mon, "sk_b", "defence_normal", 5.0f, 2.0f, 1);
    // The newest buff shows its aura even though it is the shorter one, 2 s against 6 s.
    BUFF_DEBUFF_INFO& first = mon->skillNode->buffList.front();
    BUFF_DEBUFF_INFO& second = mon->skillNode->buffList.back();
    ASSERT_NE(first.aura, nullptr);
    ASSERT_NE(second.aura, nullptr);
    EXPECT_FALSE(first.aura->isVisible());
    EXPECT_TRUE(second.aura->isVisible());
    // Kept as a node pointer, because the entry that holds it is gone by the last check.
    eng::Node* firstAura = first.aura;
    // 2.5 s ends the 2 s buff and leaves 3.5 s of the other, whose hidden aura becomes visible
    // again.
    mon->skillNode->skillBuffDebuffUpdate(2.5f);
    EXPECT_EQ(mon->skillNode->buffList.size(), 1u);
    EXPECT_TRUE(firstAura->isVisible());
    mon->skillNode->allSkillBuffDebuffApplyTimeinit();
    EXPECT_TRUE(mon->skillNode->buffList.empty());
    EXPECT_EQ(firstAura->getParent(), nullptr);  // the aura went with its entry
}

TEST_F(Buffs, OnlyTheLeaderGetsIconsAndAnIconGoesWithItsEntry) {
    give(mon, "sk_a", "attack_normal", 5.0f, 2.0f, 1, "icon_a.png");
    EXPECT_TRUE(combat->icons.empty());
    give(hero, "sk_a", "attack_normal", 5.0f, 2.0f, 1, "icon_a.png");
    ASSERT_EQ(combat->icons, std::vector<std::string>{"res/icon/skillicon/icon_a.png"});
    eng::Node* icon = hero->skillNode->buffList.front().hudIcon;
    ASSERT_NE(icon, nullptr);
    // Taken before the buff runs out, to show that its expiry makes the HUD lay out the leader's
    // row again.
    const int rows = combat->buffRows;
    hero->skillNode->skillBuffDebuffUpdate(3.0f);
    EXPECT_EQ(icon->getParent(), nullptr);
    EXPECT_GT(combat->buffRows, rows);
    // The first entry has expired, so the same skill makes a new entry with a new icon; this time
    // the reset has to remove it, not the clock.
    give(hero, "sk_a", "attack_normal", 5.0f, 2.0f, 1, "icon_a.png");
    icon = hero->skillNode->buffList.front().hudIcon;
    hero->skillNode->resetRunSkillInfo();
    EXPECT_EQ(icon->getParent(), nullptr);
}

TEST_F(Buffs, DotsTickEveryFifthOfASecondThroughResistAndDefence) {
    const struct {
        float hp, damage, resist, defence;
        float after;  // hit points after one second of frames
    } cases[] = {
        {100, 10, 50, 3, 90},    // 2 per tick, five ticks
        {5, 20, 0, 0, 1},        // never kills
        {100, 10, 100, 0, 100},  // full resist
        {100, 2, 0, 5, 100},     // defence above the damage
    };
    // Resist is a percentage and comes before the flat defence: 10 less 50 % is 5, less 3 is 2 per
    // tick, and five ticks take 100 to 90. The other order would give 3.5 per tick. A result below
    // zero counts as no damage, so 2 against a defence of 5 does not heal.
    for (const auto& c : cases) {
        GameUnitB2DBodyNode* u = fighter(UNIT_TYPE_MONSTER, UNIT_SIDE_MONSTER, {400, 400});
        u->unitHp = c.hp;
        set(u, "resist_poison", c.resist);
        set(u, "defence_poison", c.defence);
        DOT_ATK_INFO dot;
        dot.attacker = hero->unitSerial;
        // Longer than the one second of frames, so expiry cannot cut the number of ticks.
        dot.remainingTime = 5.0f;
        dot.damage = c.damage;
        dot.attribute = getAttributeIndex("dot_poison");
        u->aiNode->dotList.push_back(dot);
        frames(u, 60);
        EXPECT_FLOAT_EQ(u->unitHp, c.after) << c.hp << " " << c.damage;
    }
}

TEST_F(Buffs, TheDeadTakeNoTicksAndDeathClearsTheList) {
    DOT_ATK_INFO dot;
    dot.remainingTime = 5.0f;
    dot.damage = 10.0f;
    dot.attribute = getAttributeIndex("dot_fire");
    mon->aiNode->dotList.push_back(dot);
    // A tick leaves a living unit at least 1 hit point. The check for the dead has to come before
    // that floor, or a corpse would be lifted back to 1.
    mon->unitHp = 0.0f;
    mon->aiNode->checkDotAttacked(0.1f);
    EXPECT_FLOAT_EQ(mon->unitHp, 0.0f);  // a unit at 0 does not rise to 1
    // With hit points left, it is the change of state that empties the list, not a lack of health.
    mon->unitHp = 50.0f;
    mon->aiNode->changeAiStat(AI_STATE_DEAD);
    EXPECT_TRUE(mon->aiNode->dotList.empty());
}

TEST_F(Buffs, ADotEndsWithItsTimeAndTakesItsEffect) {
    COMBAT_SKILL_INFO s = skillOf(SKILL_PATTERN_BULLET, {entry("dot_attack", "dot_fire", 4, 0, 0.5f)});
    AttackBullet* b = bulletOf(hero, s);
    hit(b, mon);
    ASSERT_EQ(mon->aiNode->dotList.size(), 1u);
    // Saved now, since the entry that names the effect is removed when its time is up.
    eng::Node* effect = mon->aiNode->dotList.front().effect;
    ASSERT_NE(effect, nullptr);
    // The first tick does not wait 0.2 s: two frames are enough for one tick of 4, from 100 to 96.
    frames(mon, 2);
    EXPECT_TRUE(effect->isVisible());  // flashed by its tick
    EXPECT_FLOAT_EQ(mon->unitHp, 96.0f);
    // With the two frames before, this makes 42 frames or 0.7 s, past the 0.5 s of the dot.
    frames(mon, 40);
    EXPECT_TRUE(mon->aiNode->dotList.empty());
    EXPECT_EQ(effect->getParent(), nullptr);
}

}  // namespace
