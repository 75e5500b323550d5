// Pet ability rolls, pet elements, the summoned pet's bonus and scroll summons.
#include "BandFixture.h"
#include "core/PetSummonInfo.h"
#include "core/UnitVocab.h"
#include "plat/RandomDevice.h"
#include "support/RollSeeds.h"

namespace {

using Pets = BandTest;

int skillCount(const ST_PET_UNIT_INFO& pet) {
    int n = 0;
    for (const auto& a : pet.abilities) n += IS_SKILL(a.key.c_str()) ? 1 : 0;
    return n;
}

ST_PET_UNIT_INFO rolled(const char* charId, int count, uint64_t seed) {
    plat::ScopedRandomDevice device(std::make_shared<plat::SeededRandomDevice>(seed));
    ST_PET_UNIT_INFO pet;
    initPetUnitInfo(&pet);
    setPetAbilityInfo1(charId, &pet, count);
    return pet;
}

}  // namespace

TEST_F(Pets, RecordsStartAtTheirInitialValues) {
    ST_PET_UNIT_INFO pet;
    pet.level = 9;
    pet.abilities.push_back({"hitpoint", 1, 0, 0});
    initPetUnitInfo(&pet);
    EXPECT_EQ(pet.level, 1);
    EXPECT_EQ(pet.aliveState, 1);
    EXPECT_FLOAT_EQ(pet.hp, 1.0f);
    EXPECT_FLOAT_EQ(pet.maxExp, 1.0f);
    EXPECT_EQ(pet.attackKey, "-1");
    EXPECT_TRUE(pet.abilities.empty());
    ST_SUMMON_UNIT_INFO s;
    s.state = 3;
    initSummonUnitInfo(&s);
    EXPECT_EQ(s.state, 0);
    EXPECT_EQ(s.heroKey, -1);
    EXPECT_FLOAT_EQ(s.hp, 1.0f);
}

TEST_F(Pets, AbilityRollCountsAndRows) {
    for (uint64_t seed = 1; seed <= 60; ++seed) {
        // Five candidates after the "-1" cell: at most three picks.
        ST_PET_UNIT_INFO wolf = rolled("chmon_wolf_b", 5, seed);
        EXPECT_LE(wolf.abilities.size(), 3u);
        EXPECT_EQ(wolf.abilities.size(), 3u);  // every candidate there gives an ability
        // A row of one candidate gives one pick whatever the count.
        EXPECT_EQ(rolled("chmon_bat_s", 2, seed).abilities.size(), 1u);
        // No stat-type row: the "default" row.
        EXPECT_FALSE(rolled("chmon_ghost_w", 1, seed).abilities.empty());
        // Unknown character: nothing, cool time unchanged.
        ST_PET_UNIT_INFO none = rolled("chmon_missing", 3, seed);
        EXPECT_TRUE(none.abilities.empty());
        EXPECT_FLOAT_EQ(none.skillCoolTime, 0.0f);
        EXPECT_TRUE(rolled("chmon_wolf_b", 0, seed).abilities.empty());
    }
}

// The "default" row lists hitpoint, hp_regen, ref_pet_skill, defence_normal
// and manapoint; its fourth entry is the special candidate. With every roll
// the same, the shuffle keeps the order, so the first pick is hitpoint unless
// the roll is below 10.
TEST_F(Pets, SpecialCandidateTakesRollsBelowTen) {
    const std::pair<int, const char*> cases[] = {
        {0, "defence_normal"}, {9, "defence_normal"}, {10, "hitpoint"}, {11, "hitpoint"}, {99, "hitpoint"}};
    for (auto [roll, name] : cases) {
        plat::ScopedRandomDevice device(testsupport::constantRolls(roll));
        ST_PET_UNIT_INFO pet;
        initPetUnitInfo(&pet);
        setPetAbilityInfo1("chmon_ghost_w", &pet, 1);
        ASSERT_EQ(pet.abilities.size(), 1u) << roll;
        EXPECT_EQ(pet.abilities.front().key, name) << roll;
    }
}

// An option ability's value (hitpoint: 40) is tripled when its roll is at
// most 4, both for a named option and for one drawn from a "ref_" row.
TEST_F(Pets, OptionValuesAreTripledForRollsUpToFour) {
    const std::pair<int, float> cases[] = {{0, 120.0f}, {4, 120.0f}, {5, 40.0f}, {10, 40.0f}, {99, 40.0f}};
    for (auto [roll, value] : cases) {
        plat::ScopedRandomDevice device(testsupport::constantRolls(roll));
        ST_PET_UNIT_INFO pet;
        initPetUnitInfo(&pet);
        setPetAbilityInfo2(&pet, "hitpoint");
        ASSERT_EQ(pet.abilities.size(), 1u) << roll;
        EXPECT_FLOAT_EQ(pet.abilities.front().value, value) << roll;
    }
    // mon_beast lists attack_normal, then ref_pet_option (hitpoint first).
    // Draws: 200 for the shuffle of the list, the rolls of picks 0 and 1
    // (10: no special pick), 200 for the shuffle of the option row, then the
    // tripling roll.
    const std::uint32_t ten = testsupport::seedForRoll(10);
    for (auto [roll, value] : cases) {
        std::vector<std::uint32_t> seeds(402, ten);
        seeds.push_back(testsupport::seedForRoll(roll));
        plat::ScopedRandomDevice device(std::make_shared<plat::SequenceRandomDevice>(seeds));
        ST_PET_UNIT_INFO pet;
        initPetUnitInfo(&pet);
        setPetAbilityInfo1("chmon_wolf_b", &pet, 2);
        ASSERT_EQ(pet.abilities.size(), 2u) << roll;
        EXPECT_EQ(pet.abilities.front().key, "attack_normal");
        EXPECT_EQ(pet.abilities.back().key, "hitpoint");
        EXPECT_FLOAT_EQ(pet.abilities.back().value, value) << roll;
    }
}

TEST_F(Pets, ThreeCandidatesHaveNoSpecialPick) {
    // mon_blob lists hitpoint, hp_regen and a skill row: with three picks of
    // three candidates, each appears exactly once, whatever the 10 % roll says.
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        ST_PET_UNIT_INFO pet = rolled("chmon_slime_g", 3, seed);
        ASSERT_EQ(pet.abilities.size(), 3u);
        std::set<std::string> keys;
        for (const auto& a : pet.abilities) keys.insert(a.key);
        EXPECT_TRUE(keys.count("hitpoint"));
        EXPECT_TRUE(keys.count("hp_regen"));
        EXPECT_EQ(keys.size(), 3u);
        EXPECT_EQ(skillCount(pet), 1);
        // Directly named options carry no value; one skill doubles its cool time.
        for (const auto& a : pet.abilities) EXPECT_FLOAT_EQ(a.value, 0.0f);
        EXPECT_GE(pet.skillCoolTime, 20.0f);
        EXPECT_LE(pet.skillCoolTime, 28.0f);
    }
}

TEST_F(Pets, SkillCoolTimes) {
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        // A skill named directly gets the same cool time as one from a row.
        ST_PET_UNIT_INFO direct = rolled("chmon_imp_c", 1, seed);
        ASSERT_EQ(direct.abilities.size(), 1u);
        EXPECT_EQ(direct.abilities.front().key, "skd_pet_heal");
        EXPECT_GE(direct.skillCoolTime, 20.0f);
        EXPECT_LE(direct.skillCoolTime, 28.0f);

        // A row whose skills the pet already owns adds nothing; two skills do
        // not double the cool time.
        plat::ScopedRandomDevice device(std::make_shared<plat::SeededRandomDevice>(seed));
        ST_PET_UNIT_INFO pet;
        initPetUnitInfo(&pet);
        setPetAbilityInfo1("chmon_imp_r", &pet, 1);
        ASSERT_EQ(pet.abilities.size(), 1u);
        float single = pet.skillCoolTime;
        EXPECT_GE(single, 20.0f);
        EXPECT_LE(single, 28.0f);
        setPetAbilityInfo1("chmon_imp_r", &pet, 1);
        ASSERT_EQ(pet.abilities.size(), 2u);
        EXPECT_NE(pet.abilities.front().key, pet.abilities.back().key);
        EXPECT_GE(pet.skillCoolTime, 10.0f);
        EXPECT_LE(pet.skillCoolTime, 14.0f);
        setPetAbilityInfo1("chmon_imp_r", &pet, 1);
        ASSERT_EQ(pet.abilities.size(), 3u);
        setPetAbilityInfo1("chmon_imp_r", &pet, 1);
        EXPECT_EQ(pet.abilities.size(), 3u);
    }
}

TEST_F(Pets, NamedOptionAbility) {
    plat::ScopedRandomDevice device(std::make_shared<plat::SeededRandomDevice>(7));
    ST_PET_UNIT_INFO pet;
    initPetUnitInfo(&pet);
    setPetAbilityInfo2(&pet, "resist_fire");  // value 0: never added
    setPetAbilityInfo2(&pet, "no_such_option");
    EXPECT_TRUE(pet.abilities.empty());
    setPetAbilityInfo2(&pet, "hitpoint");
    ASSERT_EQ(pet.abilities.size(), 1u);
    const auto& hp = pet.abilities.front();
    EXPECT_TRUE(hp.value == 40.0f || hp.value == 120.0f);
    EXPECT_FLOAT_EQ(hp.base, 10.0f);
    EXPECT_FLOAT_EQ(hp.perLevel, 2.0f);
    setPetAbilityInfo2(&pet, "hp_regen");
    setPetAbilityInfo2(&pet, "manapoint");
    setPetAbilityInfo2(&pet, "mp_regen");
    EXPECT_EQ(pet.abilities.size(), 3u);
}

TEST_F(Pets, ElementOfANewPet) {
    for (uint64_t seed = 1; seed <= 30; ++seed) {
        plat::ScopedRandomDevice device(std::make_shared<plat::SeededRandomDevice>(seed));
        float attr[ATTR_COUNT] = {};
        attr[ATTR_ATTACK_NORMAL] = 40;
        attr[6] = 40;  // attack_fire ties: the first one wins
        attr[ATTR_DEFENCE_NORMAL] = 12;
        ST_PET_UNIT_INFO pet;
        initPetUnitInfo(&pet);
        pet.petGrade = 2;
        setPetRandomAttrAttackBaseAttkValInfo(attr, &pet);
        EXPECT_FLOAT_EQ(pet.baseAttackValue, 80.0f);
        EXPECT_FLOAT_EQ(pet.attackValue, 120.0f);
        int e = getAttributeIndex(pet.attackKey.c_str());
        ASSERT_GE(e, ATTR_ATTACK_NORMAL);
        ASSERT_LE(e, ATTR_ATTACK_POISON);
        EXPECT_EQ(pet.baseAttackKey, pet.attackKey);
        EXPECT_FLOAT_EQ(attr[e], 120.0f);
        if (e != ATTR_ATTACK_NORMAL) {
            EXPECT_FLOAT_EQ(attr[ATTR_ATTACK_NORMAL], 0.0f);
        }
        if (e != 6) {
            EXPECT_FLOAT_EQ(attr[6], 40.0f);
        }
        EXPECT_EQ(pet.defenceKey, "defence_normal");
        EXPECT_FLOAT_EQ(pet.defenceValue, 12.0f);
    }
    // No positive attack: keys stay "-1".
    float none[ATTR_COUNT] = {};
    ST_PET_UNIT_INFO pet;
    initPetUnitInfo(&pet);
    pet.petGrade = 3;
    setPetRandomAttrAttackBaseAttkValInfo(none, &pet);
    EXPECT_EQ(pet.attackKey, "-1");
    EXPECT_EQ(pet.baseAttackKey, "-1");
    EXPECT_EQ(pet.defenceKey, "-1");
}

TEST_F(Pets, ElementReapplied) {
    ST_PET_UNIT_INFO pet;
    initPetUnitInfo(&pet);
    pet.baseAttackKey = "attack_fire";
    pet.baseAttackValue = 30;
    float attr[ATTR_COUNT] = {};
    attr[ATTR_ATTACK_NORMAL] = 50;
    attr[6] = 5;
    attr[ATTR_DEFENCE_NORMAL] = 9;
    changePetAttackDefValInfo(attr, &pet);
    EXPECT_FLOAT_EQ(attr[ATTR_ATTACK_NORMAL], 0.0f);
    EXPECT_FLOAT_EQ(attr[6], 85.0f);
    EXPECT_EQ(pet.attackKey, "attack_fire");
    EXPECT_FLOAT_EQ(pet.attackValue, 85.0f);
    EXPECT_FLOAT_EQ(pet.defenceValue, 9.0f);
    EXPECT_EQ(pet.defenceKey, "-1");  // the defence key is not changed here

    pet.baseAttackKey = "attack_normal";
    float normal[ATTR_COUNT] = {};
    normal[ATTR_ATTACK_NORMAL] = 50;
    changePetAttackDefValInfo(normal, &pet);
    EXPECT_FLOAT_EQ(normal[ATTR_ATTACK_NORMAL], 80.0f);

    pet.baseAttackKey = "-1";
    pet.attackValue = 1;
    float other[ATTR_COUNT] = {};
    other[ATTR_ATTACK_NORMAL] = 50;
    other[ATTR_DEFENCE_NORMAL] = 4;
    changePetAttackDefValInfo(other, &pet);
    EXPECT_FLOAT_EQ(other[ATTR_ATTACK_NORMAL], 50.0f);
    EXPECT_FLOAT_EQ(pet.attackValue, 1.0f);
    EXPECT_FLOAT_EQ(pet.defenceValue, 4.0f);
}

TEST_F(Pets, SummonedPetBonus) {
    HeroBandInfo* band = HeroBandInfo::getInstance();
    ST_PET_UNIT_INFO pet;
    initPetUnitInfo(&pet);
    pet.petKey = 77;
    pet.abilities.push_back({"hitpoint", 40, 10, 2});
    pet.abilities.push_back({"hitpoint", 5, 0, 0});
    pet.abilities.push_back({"skd_pet_heal", 0, 0, 0});
    band->pets.push_back(pet);
    EXPECT_FLOAT_EQ(getSummonPetAttrVal(ATTR_HITPOINT, band), 0.0f);  // nothing summoned
    band->summonedPetKey = 77;
    EXPECT_FLOAT_EQ(getSummonPetAttrVal(ATTR_HITPOINT, band), 45.0f);
    EXPECT_FLOAT_EQ(getSummonPetAttrVal(ATTR_MANAPOINT, band), 0.0f);
    EXPECT_FLOAT_EQ(getSummonPetAttrVal(99, band), 0.0f);
    band->pets.back().aliveState = 0;
    EXPECT_FLOAT_EQ(getSummonPetAttrVal(ATTR_HITPOINT, band), 0.0f);
    band->summonedPetKey = 78;
    EXPECT_FLOAT_EQ(getSummonPetAttrVal(ATTR_HITPOINT, band), 0.0f);
}

TEST_F(Pets, ScrollSummonLevels) {
    HeroBandInfo* band = HeroBandInfo::getInstance();
    EXPECT_EQ(band->getScrollSummonUnitLevel("itscr_golem"), 3);  // empty band
    ASSERT_TRUE(band->addHeroToBand("chhero_heyni", 40));
    EXPECT_EQ(band->getScrollSummonUnitLevel("itscr_golem"), 80);
    EXPECT_EQ(band->getScrollSummonUnitLevel("itscr_slime_w"), 80);
    EXPECT_EQ(band->getScrollSummonUnitLevel("itscr_wolf"), 3);
    band->scrollUpgrades.push_back({"itscr_wolf", 150});
    band->scrollUpgrades.push_back({"itscr_bear", 4});
    EXPECT_EQ(band->getScrollSummonUnitLevel("itscr_wolf"), 303);
    EXPECT_EQ(band->scrollUpgrades.front().value, 100);
    EXPECT_EQ(band->getScrollSummonUnitLevel("itscr_bear"), 15);
}

TEST_F(Pets, ScrollSummonRemoval) {
    static int redraws = 0;
    static int removed = 0;
    redraws = removed = 0;
    BandHudHooks hooks;
    hooks.removeSummonIcon = [](GamePlayHUDLayer*, eng::Node*) { ++removed; };
    hooks.showHudSummonUnitIcon = [](GamePlayHUDLayer*) { ++redraws; };
    HeroBandInfo::setHudHooks(hooks);
    auto* hud = reinterpret_cast<GamePlayHUDLayer*>(0x1);  // never dereferenced by the band

    HeroBandInfo* band = HeroBandInfo::getInstance();
    ST_SUMMON_UNIT_INFO a, b;
    a.heroKey = 5;
    a.hudIcon = reinterpret_cast<eng::Node*>(0x2);
    b.heroKey = 6;
    band->summons = {a, b};
    EXPECT_EQ(band->getBandSummonUnitByHeroPk(6), &band->summons.back());
    band->delScrollSummonUnit(9, hud);
    EXPECT_EQ(band->summons.size(), 2u);
    EXPECT_EQ(redraws, 1);
    band->delScrollSummonUnit(5, hud);
    EXPECT_EQ(band->summons.size(), 1u);
    EXPECT_EQ(removed, 1);
    EXPECT_EQ(redraws, 2);
    EXPECT_EQ(band->getBandSummonUnitByHeroPk(5), nullptr);
    HeroBandInfo::setHudHooks(BandHudHooks{});
}
