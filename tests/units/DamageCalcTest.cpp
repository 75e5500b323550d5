// The damage of one attack entry: elements, defences, the element advantage,
// piercing, criticals, block and dodge, with every roll scripted.
#include <gtest/gtest.h>

#include <map>

#include "core/ItemInven.h"
#include "core/PetSummonInfo.h"
#include "core/UnitVocab.h"
#include "plat/RandomDevice.h"
#include "support/EngineHarness.h"
#include "support/GameDataScope.h"
#include "support/RollSeeds.h"
#include "units/CombatUtils.h"
#include "units/DamageCalc.h"
#include "units/GameSkillNode.h"
#include "units/GameUnitB2DBodyNode.h"

namespace {

using Attrs = std::map<std::string, float>;

// A device whose draws give the percent rolls in order (then 99 for ever:
// with chances below 100 nothing happens).
std::shared_ptr<plat::SequenceRandomDevice> rolls(const std::vector<int>& values) {
    // Each wanted percent roll is turned into a seed that produces it, so a test scripts outcomes
    // and not raw random numbers. The list must follow the order in which the code under test
    // draws: one draw too many or too few shifts every later roll. The closing 99 still succeeds
    // against a chance of 100, so such chances need care.
    std::vector<uint32_t> seeds;
    for (int v : values) seeds.push_back(testsupport::seedForRoll(v));
    seeds.push_back(testsupport::seedForRoll(99));
    return std::make_shared<plat::SequenceRandomDevice>(seeds);
}

// One row of the table below, filled by position, so the order of the fields matters and a new
// field shifts every row.
struct Case {
    const char* name;
    // In mode 0 the amount is base + perLevel x level and the unit's own attack is left out. In
    // mode 1 that sum is a percentage applied to every attack attribute of the attacker, whichever
    // one entryAttr names.
    int mode;  // 1 scales the attack attributes
    const char* entryAttr;
    int base, perLevel, level;
    int attackType;  // 0 melee (block), 1 range (dodge), 2 neither
    // Attribute names with their values; whatever is not listed keeps the value a new unit has.
    Attrs attacker, target;
    std::vector<int> rolls;  // before the trailing 99s
    // The first six slots in element order: 0 normal, 1 water, 2 fire, 3 earth, 5 poison. Slot 4
    // stays 0 in every row.
    std::vector<int> amounts;
    // Not always the sum of the amounts: an attack of 0.5 gives the amount 0 but the total 1.
    float total;
    // The result code: 0 plain, 1 blocked, 2 dodged, 3 critical, 4 resisted, 6 pierced. One hit
    // returns one code even when several of these happened, so some rows test which one wins.
    int code;
};

// Builds units from attribute lists and runs single damage entries on them. The results land in
// the members amounts and total, which each run resets, so a test must check them before it calls
// run again.
class DamageCalc : public ::testing::Test {
  protected:
    // The unit is retained here and released in TearDown, so tests may hold the plain pointer
    // until they end. Names must be ones getAttributeIndex knows, because its result indexes
    // unitAttr directly.
    GameUnitB2DBodyNode* unit(const Attrs& attrs, int type = UNIT_TYPE_MONSTER) {
        GameUnitB2DBodyNode* u = GameUnitB2DBodyNode::create();
        u->retain();
        u->unitType = type;
        for (const auto& [name, value] : attrs) u->unitAttr[getAttributeIndex(name.c_str())] = value;
        made.push_back(u);
        return u;
    }
    // Runs before the members are destroyed, so the units are released while the harness and the
    // game data still exist.
    void TearDown() override {
        for (auto* u : made) u->release();
    }
    // Runs one entry; the amounts and the total start at -7 so a skipped
    // write shows.
    int run(const GameUnitB2DBodyNode* attacker, const GameUnitB2DBodyNode* target, int mode,
            const char* attr, int base, int perLevel, int level, int attackType = 2, bool popup = false) {
        COMBAT_SKILL_INFO skill;
        skill.damageKind = mode;
        skill.skillLevel = level;
        COMBAT_SKILL_DAMAGE_INFO entry;
        entry.damageType = "combat_attack";
        entry.damageAttr = attr;
        entry.damageBase = base;
        entry.damagePerLevel = perLevel;
        // Nine slots, though an attack entry fills only the first six; the other three show
        // whether it writes too far.
        amounts.assign(9, -7);
        total = -7.0f;
        DAMAGE_HIT hit{attacker, attackType, popup};
        // The skill, the entry and the hit are locals, so nothing of one run carries over to the
        // next except the units themselves.
        return calcAttackkDamage(hit, &skill, target, &amounts, &total, &entry);
    }

    EngineHarness harness;
    testsupport::GameDataScope data;
    std::vector<GameUnitB2DBodyNode*> made;
    std::vector<int> amounts;
    float total = 0.0f;
};

}  // namespace

TEST_F(DamageCalc, ElementsDefencesAndAdvantage) {
    // The order of the steps shows in the numbers. Water 60 against defence 25 leaves 35, and only
    // then does beating fire multiply by 1.5: 52.5, cut to 52. The advantage over normal attacks
    // needs a magic defence: defence_magic 2 turns 100 into 150, while resist_magic 5 leaves it at
    // 100. A full resist gives a total of 0, so the minimum of 1 does not lift it.
    const Case cases[] = {
        {"flat water",
         0,
         "attack_water",
         50,
         5,
         2,
         2,
         {{"attack_water", 100}},
         {},
         {},
         {0, 60, 0, 0, 0, 0},
         60,
         0},
        {"flat adds only the buff sum",
         0,
         "attack_fire",
         10,
         0,
         1,
         2,
         {},
         {},
         {},
         {0, 0, 10, 0, 0, 0},
         10,
         0},
        {"scaled fire resisted",
         1,
         "attack_fire",
         100,
         0,
         1,
         2,
         {{"attack_fire", 100}},
         {{"resist_fire", 60}},
         {},
         {0, 0, 40, 0, 0, 0},
         40,
         4},
        {"resist 100 leaves nothing",
         1,
         "attack_normal",
         100,
         0,
         1,
         2,
         {{"attack_normal", 10}},
         {{"resist_normal", 100}},
         {},
         {0, 0, 0, 0, 0, 0},
         0,
         4},
        {"minimum damage 1",
         1,
         "attack_normal",
         100,
         0,
         1,
         2,
         {{"attack_normal", 0.5f}},
         {},
         {},
         {0, 0, 0, 0, 0, 0},
         1,
         0},
        {"poison beats all",
         1,
         "attack_poison",
         100,
         0,
         1,
         2,
         {{"attack_poison", 10}},
         {},
         {},
         {0, 0, 0, 0, 0, 15},
         15,
         0},
        {"normal ignores magic resist",
         1,
         "attack_normal",
         100,
         0,
         1,
         2,
         {{"attack_normal", 100}},
         {{"resist_magic", 5}},
         {},
         {100, 0, 0, 0, 0, 0},
         100,
         0},
        {"normal beats magic defence",
         1,
         "attack_normal",
         100,
         0,
         1,
         2,
         {{"attack_normal", 100}},
         {{"defence_magic", 2}},
         {},
         {150, 0, 0, 0, 0, 0},
         150,
         0},
        {"normal defence is divided",
         1,
         "attack_normal",
         100,
         0,
         1,
         2,
         {{"attack_normal", 100}},
         {{"defence_normal", 250}},
         {},
         {97, 0, 0, 0, 0, 0},
         97,
         0},
        {"water defence is whole, fire beaten",
         0,
         "attack_water",
         60,
         0,
         1,
         2,
         {{"attack_water", 1}},
         {{"defence_water", 25}, {"defence_fire", 1}},
         {},
         {0, 52, 0, 0, 0, 0},
         52,
         0},
        {"mode 1 scales by level",
         1,
         "attack_earth",
         50,
         10,
         5,
         2,
         {{"attack_earth", 40}},
         {},
         {},
         {0, 0, 0, 40, 0, 0},
         40,
         0},
        // Rolls: per element a piercing roll, then (mode 1) a critical roll.
        {"pierce then resist: the later code holds",
         1,
         "attack_normal",
         100,
         0,
         1,
         2,
         {{"attack_water", 20}, {"attack_fire", 20}, {"armor_penetrate", 50}},
         {{"resist_fire", 60}},
         {99, 99, 0, 99},
         {0, 20, 8, 0, 0, 0},
         28,
         4},
        {"resist then pierce: piercing holds",
         1,
         "attack_normal",
         100,
         0,
         1,
         2,
         {{"attack_fire", 20}, {"attack_poison", 20}, {"armor_penetrate", 50}},
         {{"resist_fire", 60}},
         {99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 0, 99},
         {0, 0, 8, 0, 0, 20},
         28,
         6},
        {"critical follows piercing",
         1,
         "attack_normal",
         200,
         0,
         1,
         2,
         {{"attack_normal", 100},
          {"armor_penetrate", 50},
          {"criticalchance_ratio", 50},
          {"criticaldamage_ratio", 100}},
         {},
         {0, 0},
         {200, 0, 0, 0, 0, 0},
         200,
         3},
        {"flat skills never crit",
         0,
         "attack_normal",
         30,
         0,
         1,
         2,
         {{"criticalchance_ratio", 100}, {"criticaldamage_ratio", 100}},
         {},
         {0, 0, 0, 0, 0, 0},
         {30, 0, 0, 0, 0, 0},
         30,
         0},
        {"block at the chance edge",
         1,
         "attack_normal",
         100,
         0,
         1,
         0,
         {{"attack_normal", 50}},
         {{"block_ratio", 30}},
         {30},
         {50, 0, 0, 0, 0, 0},
         50,
         0},
        {"dodge at the chance edge",
         1,
         "attack_normal",
         100,
         0,
         1,
         1,
         {{"attack_normal", 50}},
         {{"dodge_ratio", 30}},
         {30},
         {50, 0, 0, 0, 0, 0},
         50,
         0},
        {"splash is never blocked",
         1,
         "attack_normal",
         100,
         0,
         1,
         2,
         {{"attack_normal", 50}},
         {{"block_ratio", 100}, {"dodge_ratio", 100}},
         {0},
         {50, 0, 0, 0, 0, 0},
         50,
         0},
    };
    // Elements with no attack still use up their rolls. In "resist then pierce" ten 99s pass over
    // normal, water, fire, earth and slot 4 before the 0 pierces with poison. That poison stays
    // 20, without the x1.5 that "poison beats all" expects. In "critical follows piercing" the two
    // zeros are both spent on normal, and code 3 replaces 6.
    for (const Case& c : cases) {
        GameUnitB2DBodyNode* a = unit(c.attacker);
        GameUnitB2DBodyNode* t = unit(c.target);
        // A fresh device for each row starts its script at the first roll, whatever the row before
        // it used up.
        plat::ScopedRandomDevice device(rolls(c.rolls));
        EXPECT_EQ(run(a, t, c.mode, c.entryAttr, c.base, c.perLevel, c.level, c.attackType), c.code)
            << c.name;
        EXPECT_EQ(std::vector<int>(amounts.begin(), amounts.begin() + 6), c.amounts) << c.name;
        // Slots 6 to 8 must keep their -7: an attack entry has no business there.
        EXPECT_EQ(std::vector<int>(amounts.begin() + 6, amounts.end()), std::vector<int>(3, -7)) << c.name;
        EXPECT_EQ(total, c.total) << c.name;
    }
}

// Ends that happen before any damage is written. Code 0 is also what a plain hit returns, so for
// the first two rows only the untouched -7 values prove that the run stopped early.
TEST_F(DamageCalc, EarlyEndsWriteNothing) {
    GameUnitB2DBodyNode* a = unit({{"attack_normal", 50}});
    GameUnitB2DBodyNode* t = unit({{"block_ratio", 30}, {"dodge_ratio", 30}});
    const std::vector<int> untouched(9, -7);
    struct End {
        const char* name;
        const GameUnitB2DBodyNode* attacker;
        int attackType;
        bool popup;
        int roll;
        int code;
    };
    // A roll of 29 is below the chance of 30 and succeeds. The table above uses 30 against 30,
    // which fails, so together they fix the edge: the roll must be less than the chance.
    const End ends[] = {{"no owner", nullptr, 2, false, 0, 0},
                        {"popup open", a, 2, true, 0, 0},
                        {"blocked", a, 0, false, 29, 1},
                        {"dodged", a, 1, false, 29, 2}};
    for (const End& e : ends) {
        plat::ScopedRandomDevice device(rolls({e.roll}));
        EXPECT_EQ(run(e.attacker, t, 1, "attack_normal", 100, 0, 1, e.attackType, e.popup), e.code) << e.name;
        EXPECT_EQ(amounts, untouched) << e.name;
        EXPECT_EQ(total, -7.0f) << e.name;
    }
}

// Buffs and debuffs come from the lists on the unit's skillNode and are added up at each run, so
// the steps below build on each other and their order matters.
TEST_F(DamageCalc, BuffSumsAndExpiredSummons) {
    GameUnitB2DBodyNode* a = unit({{"attack_water", 100}});
    BUFF_DEBUFF_INFO buff;
    buff.attribute = getAttributeIndex("attack_water");
    buff.value = 10;
    a->skillNode->buffList.push_back(buff);
    GameUnitB2DBodyNode* t = unit({});
    // With no scripted values every roll is 99, so one device serves all the runs of this test
    // however many draws they make.
    plat::ScopedRandomDevice device(rolls({}));
    run(a, t, 0, "attack_water", 50, 5, 2);  // flat: the buff sum, not the attack itself
    EXPECT_EQ(amounts[1], 70);
    run(a, t, 1, "attack_water", 50, 0, 1);  // scaled: (100 + 10) x 50 %
    EXPECT_EQ(amounts[1], 55);
    // Copied from the buff, so the attribute and the value both have to be replaced. A debuff is
    // subtracted: 0 - 5 gives defence -5, which is not raised to 0, and the 55 from before becomes
    // 60.
    BUFF_DEBUFF_INFO curse = buff;
    curse.attribute = getAttributeIndex("defence_water");
    curse.value = 5;
    t->skillNode->debuffList.push_back(curse);  // defence -5 adds 5
    run(a, t, 1, "attack_water", 50, 0, 1);
    EXPECT_EQ(amounts[1], 60);

    // A scroll summon past its time takes a tenth of the overdue seconds more normal damage.
    ST_SUMMON_UNIT_INFO record;
    // Negative means overdue. A tenth of 35 is 3.5, so normal 40 becomes 43 with the fraction
    // dropped, while fire stays at 40.
    record.secondsLeft = -35.0f;
    GameUnitB2DBodyNode* summon = unit({}, UNIT_TYPE_SUMMON);
    // Only a pointer is stored, so the record has to stay in scope for the run.
    summon->summonInfo = &record;
    GameUnitB2DBodyNode* b = unit({{"attack_normal", 40}, {"attack_fire", 40}});
    run(b, summon, 1, "attack_normal", 100, 0, 1);
    EXPECT_EQ(amounts[0], 43);
    EXPECT_EQ(amounts[2], 40);
    EXPECT_EQ(total, 83.0f);
}

// Damage is refused only when all of this holds: the attacker is a hero, the item in slot 0 is
// found and is not a fury hammer, and the target is one of the two necro units. The refusal
// returns 1, the same code as a block.
TEST_F(DamageCalc, NecroBossesTakeDamageOnlyFromTheFuryHammers) {
    // Puts an item into the shared inventory and returns its key. A hero's slot holds this key and
    // not the item, so the weapon is looked up through the inventory.
    auto weapon = [](const char* id) {
        ST_ITEM item;
        initItem(&item);
        item.itemId = id;
        item.groupType = ITY_EQUIP;
        int64_t key = -1;
        EXPECT_TRUE(ItemInven::getInstance()->addaddItemToEquipItemInven(&item, true, &key));
        return key;
    };
    ST_HERO_INFO hammer, sword, bare, lost;
    hammer.equipSlots[0] = weapon("fit_fury_ham_1");
    sword.equipSlots[0] = weapon("fit_loop_sword");
    lost.equipSlots[0] = 987654321;  // not in the inventory
    struct Case {
        const char* name;
        ST_HERO_INFO* hero;
        const char* target;
        int code;
    };
    // An empty slot or a key that leads nowhere lets the damage through, so a failed lookup counts
    // as no weapon and not as a wrong one.
    const Case cases[] = {{"fury hammer", &hammer, "chmon_necro_king", 0},
                          {"other weapon", &sword, "chmon_necro_king", 1},
                          {"other weapon at the gate", &sword, "chmon_necro_gate", 1},
                          {"empty slot", &bare, "chmon_necro_king", 0},
                          {"item not found", &lost, "chmon_necro_gate", 0},
                          {"a monster", nullptr, "chmon_necro_king", 0},
                          {"another boss", &sword, "chmon_dmlord", 0}};
    for (const Case& c : cases) {
        // The unit type has to agree with heroInfo: a row without a hero runs as a monster.
        GameUnitB2DBodyNode* a = unit({{"attack_normal", 50}}, c.hero ? UNIT_TYPE_HERO : UNIT_TYPE_MONSTER);
        a->heroInfo = c.hero;
        GameUnitB2DBodyNode* t = unit({});
        t->charId = c.target;
        plat::ScopedRandomDevice device(rolls({}));
        EXPECT_EQ(run(a, t, 1, "attack_normal", 100, 0, 1), c.code) << c.name;
        // A refused hit leaves the total at -7; the others deal 100 % of attack 50.
        EXPECT_EQ(total, c.code == 1 ? -7.0f : 50.0f) << c.name;
    }
}

TEST_F(DamageCalc, PercentRollsAndSpecies) {
    // The lowest roll, one in the middle and the highest.
    for (int roll : {0, 50, 99}) {
        plat::ScopedRandomDevice device(testsupport::constantRolls(roll));
        EXPECT_FALSE(isRunProtRatio(0.0f)) << roll;
        EXPECT_TRUE(isRunProtRatio(100.0f)) << roll;
        // A chance of 50 succeeds for the rolls 0 to 49, which is exactly 50 of 100.
        EXPECT_EQ(isRunProtRatio(50.0f), roll < 50) << roll;
        // The fraction is not cut off: roll 50 is below 50.5 and succeeds, though it fails against
        // 50.
        EXPECT_EQ(isRunProtRatio(50.5f), roll <= 50) << roll;
    }
    // The words are case sensitive, and an unknown or empty word gives -1, so callers must check
    // before they use the result as an index.
    const std::pair<const char*, int> species[] = {{"Human", 36}, {"Undead", 37}, {"Necking", 45},
                                                   {"human", -1}, {"Slime", -1},  {"", -1}};
    for (auto [word, index] : species) EXPECT_EQ(getSpeciesIndex(word), index) << word;
    // The species index is a position in the attribute table, so attrNameOf can turn it back into
    // the name of the bonus attribute.
    EXPECT_STREQ(attrNameOf(getSpeciesIndex("Object")), "ext_dmg_object");
}
