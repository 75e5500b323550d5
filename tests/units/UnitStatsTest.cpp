// Stats and attributes of map units: the level and multiplier formulas, the
// weapon element, the difficulty scaling, the leader's extras, pets, the
// element gate and the stat panel's preview.
#include "UnitsFixture.h"
#include "core/ItemRecord.h"
#include "core/PetStatCalc.h"
#include "core/PetSummonInfo.h"

namespace {

// Stat types with round numbers, so that results can be worked out by hand. After the multiplier
// table come pairs of base and per-level values, then the two experience values. t_hero is zero
// throughout, which leaves a hero's stats to the hero record and the items.
const char* const kStatTypes =
    "stat_type,table,sb,sl,db,dl,ib,il,vb,vl,wb,wl,cb,cl,exp_base,exp_lv\n"
    "t_plain,water_trans_table.csv,5,2,0,0,0,0,0,0,0,0,0,0,7,3\n"
    "t_short,.csv,5,2,0,0,0,0,0,0,0,0,0,0,0,0\n"
    "t_hero,water_trans_table.csv,0,0,0,0,0,0,0,0,0,0,0,0,0,0\n";
// One point of STR gives 10 hit points and the other stats give none, so a change in hit points
// can be traced back to STR.
const char* const kMultipliers =
    "attribute,s,d,i,v,w,c\n"
    "hitpoint,10,0,0,0,0,0\n";
// Start values of the attributes, with separate columns for heroes and for other units: 100 or 20
// hit points, 50 or 0.4 mana.
const char* const kAttributes =
    "attribute,short,c2,hero_base,other_base\n"
    "hitpoint,hp,0,100,20\n"
    "manapoint,mp,0,50,0.4\n"
    "attack_normal,atk,0,0,0\n";
const char* const kChars =
    "char_id,name,stat,atk,ai,ms,sight,slow,species,size,interval,smin,smax,schar,adist,s1,s2,hpbar,elite,"
    "grade\n"
    "chmon_t1,n,t_plain,attack_type_melee_basic,ai_type_monster_standard,4.7,300,0,Beast,40,1,0,0,-1,50,-1,-"
    "1,50,0,1\n"
    "chmon_t2,n,t_short,attack_type_melee_basic,ai_type_monster_standard,4,300,0,Beast,40,1,0,0,-1,50,-1,-1,"
    "50,0,1\n"
    "chmon_npc,n,t_plain,attack_type_melee_basic,ai_type_npc,0,300,0,Human,40,1,0,0,-1,50,-1,-1,50,0,1\n"
    "chhero_t,n,t_hero,attack_type_melee_basic,ai_type_hero_party,4,300,0,Human,40,1,0,0,-1,50,-1,-1,50,0,"
    "0\n";
// Pairs of attribute and value, with "-1" for unused ones. The same attribute is repeated on
// purpose, because the difficulty treats pairs by their position and the sum shows what happened
// to each of them.
const char* const kSpecAttrs =
    "char_id,a1,v1,a2,v2,a3,v3,a4,v4,a5,v5\n"
    "chmon_t1,attack_normal,200,attack_normal,10,attack_normal,1,-1,-1,-1,-1\n"
    "chhero_t,attack_normal,200,attack_normal,10,-1,-1,-1,-1,-1,-1\n";

class UnitStats : public UnitsTest {
  protected:
    // Puts the five small tables in place and loads them afterwards. Tests that need the bundled
    // tables call load() directly instead.
    void loadFixtures() {
        putTable("monster_stat_type_data", kStatTypes);
        putTable("water_trans_table", kMultipliers);
        putTable("attribute_data", kAttributes);
        putTable("char_data", kChars);
        putTable("char_spec_attr_data", kSpecAttrs);
        load();
    }
    /// A weapon in the equipment inventory; answers its key.
    int64_t addWeapon(const std::list<ST_KEY_VALUE_INFO>& options, const std::list<SOCKET_RUN_INFO>& runes) {
        ST_ITEM item;
        item.itemId = "fit_test_weapon";
        item.groupType = ITY_EQUIP;
        item.count = 1;
        item.options = options;
        item.runes = runes;
        int64_t key = -1;
        // This is an EXPECT because the ASSERT macros cannot be used in a function that returns a
        // value. If the item is not taken, the test goes on with whatever key holds, -1 unless the
        // call changed it.
        EXPECT_TRUE(ItemInven::getInstance()->addaddItemToEquipItemInven(&item, true, &key));
        return key;
    }
    // A hero of the zero stat type. Tests add stats, points and equipment to the returned record
    // before they load a unit from it.
    ST_HERO_INFO hero(int level) {
        ST_HERO_INFO h;
        initHeroInfo(&h);
        h.heroId = "chhero_t";
        h.level = level;
        return h;
    }
};

}  // namespace

TEST_F(UnitStats, LevelStatsFeedTheMultipliers) {
    loadFixtures();
    RecordingUnit unit;
    unit.unitType = UNIT_TYPE_MONSTER;
    unit.getMonsterCombatValue("chmon_t1", 10, nullptr);
    // The level counts in full: 5 + 2 x 10 = 25.
    EXPECT_FLOAT_EQ(unit.unitStat[STAT_STR], 25.0f);
    // 250 from STR, 20 from attribute_data, no basic pair names hitpoint.
    EXPECT_FLOAT_EQ(unit.unitAttr[ATTR_HITPOINT], 270.0f);
    EXPECT_FLOAT_EQ(unit.maxHp, 270.0f);
    EXPECT_FLOAT_EQ(unit.unitHp, 270.0f);
    // Repeated basic pairs add up; the move speed cell is truncated.
    EXPECT_FLOAT_EQ(unit.unitAttr[ATTR_ATTACK_NORMAL], 211.0f);
    EXPECT_FLOAT_EQ(unit.unitAttr[ATTR_MOVE_SPEED], 4.0f);
    EXPECT_FLOAT_EQ(unit.expBase, 7.0f);
    EXPECT_FLOAT_EQ(unit.expPerLevel, 3.0f);
    // Mana sums to 0.4 and is raised to 1.
    EXPECT_FLOAT_EQ(unit.unitAttr[ATTR_MANAPOINT], 1.0f);
    // A multiplier cell no longer than its extension gives no multipliers.
    RecordingUnit shortCell;
    shortCell.getMonsterCombatValue("chmon_t2", 10, nullptr);
    // The level stats do not depend on the multiplier table, so STR is still 25. It just feeds
    // nothing, and hit points stay at the 20 from attribute_data.
    EXPECT_FLOAT_EQ(shortCell.unitStat[STAT_STR], 25.0f);
    EXPECT_FLOAT_EQ(shortCell.unitAttr[ATTR_HITPOINT], 20.0f);
}

TEST_F(UnitStats, DifficultyScalesTheFirstTwoPairsOfMonstersOnly) {
    loadFixtures();
    struct Case {
        int difficulty;
        const char* charId;
        float attack;  // the three pairs summed
    };
    // The first pair grows by a percentage and the second by a fixed amount. On difficulty 1 that
    // is 200 x 1.15 = 230 and 10 + 40 = 50, on difficulty 2 it is 260 and 90.
    const Case cases[] = {
        {0, "chmon_t1", 211.0f},           // 200 + 10 + 1
        {1, "chmon_t1", 230 + 50 + 1.0f},  // +15 %, +40, third pair kept
        {2, "chmon_t1", 260 + 90 + 1.0f},  // +30 %, +80
        {2, "chhero_t", 210.0f},           // hero ids are not scaled
    };
    for (const Case& c : cases) {
        GameProgress::getInstance()->difficulty = c.difficulty;
        RecordingUnit unit;
        unit.charId = c.charId;
        // The basic pairs are read on their own here, without a full load, so the character id has
        // to be set by hand first.
        unit.setMonsterBasicAttrData();
        EXPECT_FLOAT_EQ(UnitCombatInfo::getKeyValListAttrValue(unit.basicAttrList, "attack_normal"), c.attack)
            << c.difficulty << " " << c.charId;
    }
}

TEST_F(UnitStats, WeaponElementTakesTheWholeNormalAttack) {
    loadFixtures();
    struct Case {
        std::list<ST_KEY_VALUE_INFO> options;
        std::list<SOCKET_RUN_INFO> runes;
        int element;  // attribute index that ends with the attack, or -1
    };
    // The element can come from the weapon's options or from its first rune. In the third case the
    // poison rune is second, behind hp_regen, and the normal attack stays as it is.
    const Case cases[] = {
        {{{"attack_fire", 20}, {"attack_normal", 100}}, {}, 6},
        {{{"attack_normal", 100}}, {{"itrune", "attack_poison", 20}}, 9},
        {{{"attack_normal", 100}}, {{"itrune", "hp_regen", 1}, {"itrune", "attack_poison", 20}}, -1},
        {{{"attack_normal", 100}}, {}, -1},
    };
    for (const Case& c : cases) {
        // A fresh inventory for each case, so that no weapon of the case before is left in it.
        ItemInven::destroyInstance();
        ST_HERO_INFO h = hero(1);
        h.equipSlots[0] = addWeapon(c.options, c.runes);
        RecordingUnit unit;
        unit.unitType = UNIT_TYPE_HERO;
        unit.getHeroCombatValue(&h);
        // attack_normal is the weapon's 100; the element takes it all.
        const float normal = 100.0f;
        if (c.element < 0) {
            EXPECT_FLOAT_EQ(unit.unitAttr[ATTR_ATTACK_NORMAL], normal);
        } else {
            EXPECT_FLOAT_EQ(unit.unitAttr[ATTR_ATTACK_NORMAL], 0.0f);
            // The element keeps its own 20 and gains the full 100, so 120 in all, and nothing
            // remains as normal attack.
            EXPECT_FLOAT_EQ(unit.unitAttr[c.element], normal + 20.0f);
        }
    }
}

TEST_F(UnitStats, EquipmentOptionsSortIntoStatsAttributesAndSkills) {
    loadFixtures();
    ST_HERO_INFO h = hero(2);
    // The stat is given as a base of 3 and a gain of 1 per level, which makes 3 + 2 x 1 = 5 at
    // level 2.
    h.stats[STAT_STR] = {3.0f, 1.0f};
    h.spentStatPoints[STAT_STR] = 4;
    h.moveSpeed = 4.9f;
    h.equipSlots[2] = addWeapon({{"STR", 2}, {"hitpoint", 5}, {"skd_fireball", 1.8f}, {"no_such_name", 9}},
                                {{"itrune", "skd_fireball", 1.5f}});
    RecordingUnit unit;
    unit.unitType = UNIT_TYPE_HERO;
    unit.getHeroCombatValue(&h);
    // The names decide where an option goes: STR to the stats, hitpoint to the attributes, and the
    // skill to the skill list, once from the option and once from the rune. "no_such_name" fits
    // none of them and is dropped without an error.
    EXPECT_EQ(unit.equipStatList.size(), 1u);
    EXPECT_EQ(unit.equipAttrList.size(), 1u);
    EXPECT_EQ(unit.equipSkillList.size(), 2u);
    // 2 x 1 + 3 + 2 from the item + 4 spent.
    EXPECT_FLOAT_EQ(unit.unitStat[STAT_STR], 11.0f);
    // Heroes take attribute_data's hero column: 100 + 5 + 11 x 10.
    EXPECT_FLOAT_EQ(unit.unitAttr[ATTR_HITPOINT], 215.0f);
    EXPECT_FLOAT_EQ(unit.unitAttr[ATTR_MOVE_SPEED], 4.0f);
    // Skill bonuses are truncated one by one: 1 + 1.
    EXPECT_EQ(unit.getFinalMonSkillLevel("skd_fireball"), 2);
}

TEST_F(UnitStats, LeaderAddsMasteryAndPetBonuses) {
    loadFixtures();
    ST_HERO_INFO h = hero(1);
    // Each bonus gets a different value, so that one landing on the wrong attribute would show.
    for (int i = 0; i < 7; ++i) h.masteryBonus[i] = static_cast<float>(i + 1);
    HeroBandInfo* band = HeroBandInfo::getInstance();
    ST_PET_UNIT_INFO pet;
    initPetUnitInfo(&pet);
    pet.petKey = 77;
    pet.abilities.push_back({"hitpoint", 40, 0, 0});
    band->pets.push_back(pet);
    // The pet's bonus is found through this key, which has to match the petKey of a pet in the
    // band.
    band->summonedPetKey = 77;
    RecordingUnit party, leader;
    party.unitType = UNIT_TYPE_HERO;
    leader.unitType = UNIT_TYPE_LEADER;
    // Each unit gets a record of its own, because units write their values back to the record they
    // were loaded with. Apart from the unit type the two loads are the same, so the differences
    // below are the leader's extras.
    ST_HERO_INFO h2 = h;
    party.getHeroCombatValue(&h);
    leader.getHeroCombatValue(&h2);
    EXPECT_FLOAT_EQ(leader.unitAttr[ATTR_HITPOINT] - party.unitAttr[ATTR_HITPOINT], 1.0f + 40.0f);
    EXPECT_FLOAT_EQ(leader.unitAttr[ATTR_MANAPOINT] - party.unitAttr[ATTR_MANAPOINT], 2.0f);
    for (int i = 2; i < 7; ++i) {
        // The first two places are fillers. Hit points and mana are checked above, and the loop
        // starts at index 2.
        const int attr[] = {0,
                            0,
                            ATTR_DEFENCE_NORMAL,
                            ATTR_BLOCK_RATIO,
                            ATTR_DODGE_RATIO,
                            ATTR_CRITICALCHANCE_RATIO,
                            ATTR_CRITICALDAMAGE_RATIO};
        EXPECT_FLOAT_EQ(leader.unitAttr[attr[i]] - party.unitAttr[attr[i]], static_cast<float>(i + 1)) << i;
    }
    // A stat change refreshes the leader's HUD, not a party hero's.
    leader.changeUnitStat();
    party.changeUnitStat();
    EXPECT_EQ(leader.leaderRefreshes, 1);
    EXPECT_EQ(party.leaderRefreshes, 0);
}

TEST_F(UnitStats, StatPreviewUsesThePanelPoints) {
    loadFixtures();
    ST_HERO_INFO h = hero(1);
    h.spentStatPoints[STAT_STR] = 3;
    RecordingUnit unit;
    unit.unitType = UNIT_TYPE_LEADER;
    unit.getHeroCombatValue(&h);
    // This maximum already includes the 3 points in the record, which is why the preview adds just
    // the 2 new ones.
    const float before = unit.maxHp;
    const int points[STAT_COUNT] = {5, 0, 0, 0, 0, 0};
    unit.changeUnitStatChangeAttrShow(points);
    // The panel's points take the place of the spent ones and are not added to them; otherwise STR
    // would be 8.
    EXPECT_FLOAT_EQ(unit.unitStat[STAT_STR], 5.0f);
    EXPECT_FLOAT_EQ(unit.maxHp, before + 20.0f);  // two more STR, 10 each
    EXPECT_EQ(h.spentStatPoints[STAT_STR], 3);    // the record is the panel's to change
    EXPECT_EQ(unit.leaderRefreshes, 1);
}

TEST_F(UnitStats, PetsOnAndOffTheMapShareTheFormulas) {
    load();  // the bundled tables
    for (const char* id : {"chhero_cashu", "chmon_wolf_b", "chmon_ghost_w"}) {
        for (int level : {1, 17}) {
            ST_PET_UNIT_INFO pet;
            initPetUnitInfo(&pet);
            pet.stats[STAT_STR].base = 3.0f;
            pet.stats[STAT_VIT].base = 2.0f;
            PET_COMBAT_VALUES offMap;
            // The values of a pet that is not on the map are worked out without a unit. Comparing
            // all stats and attributes with a loaded unit makes a change to just one of the two
            // calculations show up here.
            calcPetCombatValues(id, level, pet.stats, &offMap);
            RecordingUnit unit;
            unit.unitType = UNIT_TYPE_PET;
            // Loading twice, as a level change does, keeps the bonus once.
            for (int i = 0; i < 2; ++i) {
                // The load has to come first and the pet's own stats second. The load sets the
                // base values anew, so a second round does not add the bonus of 3 STR and 2 VIT
                // again.
                unit.getPetCombatValue(id, level);
                unit.calcPetUnitStatAndAttribute(&pet);
            }
            for (int s = 0; s < STAT_COUNT; ++s) EXPECT_FLOAT_EQ(unit.statBase[s], offMap.statBase[s]) << id;
            for (int a = 0; a < ATTR_COUNT; ++a)
                EXPECT_FLOAT_EQ(unit.unitAttr[a], offMap.unitAttr[a]) << id << a;
        }
    }
}

TEST_F(UnitStats, PetAttackElementCarriesTheNormalAttack) {
    RecordingUnit unit;
    unit.unitAttr[ATTR_ATTACK_NORMAL] = 50.0f;
    unit.unitAttr[ATTR_ATTACK_NORMAL + 2] = 5.0f;
    ST_PET_UNIT_INFO pet;
    pet.attackKey = "attack_fire";
    pet.attackValue = 12.0f;
    unit.applyPetAttackElement(&pet);
    EXPECT_FLOAT_EQ(unit.unitAttr[ATTR_ATTACK_NORMAL], 0.0f);
    // The normal attack of 50, the 5 already there and the pet's 12 come together as 67.
    EXPECT_FLOAT_EQ(unit.unitAttr[ATTR_ATTACK_NORMAL + 2], 67.0f);
    pet.attackKey = "attack_normal";
    // The first call left the normal attack at 0, so it is set again. With attack_normal as the
    // pet's key nothing moves, and 12 is simply added to 50.
    unit.unitAttr[ATTR_ATTACK_NORMAL] = 50.0f;
    unit.applyPetAttackElement(&pet);
    EXPECT_FLOAT_EQ(unit.unitAttr[ATTR_ATTACK_NORMAL], 62.0f);
}

TEST_F(UnitStats, ElementGateStrengthensPlainMonsters) {
    loadFixtures();
    struct Case {
        int gateDifficulty, difficulty;
        const char* charId;
        float fireAttack, fireResist;
    };
    // chmon_t2 has no named pair; chmon_t1 has, chmon_npc is an NPC.
    const Case cases[] = {
        {1, 1, "chmon_t2", 0.3f, 40.0f}, {0, 0, "chmon_t2", 0.2f, 20.0f}, {2, 2, "chmon_t2", 0.4f, 50.0f},
        {-1, 0, "chmon_t2", 0.0f, 0.0f}, {2, 0, "chmon_t2", 0.0f, 0.0f},  {1, 1, "chmon_t1", 0.0f, 0.0f},
        {1, 1, "chmon_npc", 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        GameProgress::getInstance()->difficulty = c.difficulty;
        GameCommonInfo::getInstance()->gateDifficulty = c.gateDifficulty;
        GameCommonInfo::getInstance()->gateElement = 2;  // fire
        RecordingUnit unit;
        unit.charId = c.charId;
        // The ai type is set by hand because the character row is not loaded into the unit in this
        // test.
        unit.aiType = std::string(c.charId) == "chmon_npc" ? AI_TYPE_NPC : 1;
        unit.unitAttr[ATTR_ATTACK_NORMAL] = 100.0f;
        unit.setMonsterEvtAttrData();
        EXPECT_FLOAT_EQ(unit.unitAttr[ATTR_ATTACK_NORMAL + 2], 100.0f * c.fireAttack)
            << c.gateDifficulty << c.charId;
        EXPECT_FLOAT_EQ(unit.unitAttr[ATTR_RESIST_NORMAL + 2], c.fireResist) << c.gateDifficulty << c.charId;
        // The share is added as fire attack and not taken away from the normal attack, unlike a
        // weapon element, which takes it over.
        EXPECT_FLOAT_EQ(unit.unitAttr[ATTR_ATTACK_NORMAL], 100.0f);
    }
}

TEST_F(UnitStats, HitPointsAndManaStayInBoundsAndReachTheRecord) {
    load();
    ST_HERO_INFO h;
    ST_PET_UNIT_INFO pet;
    RecordingUnit unit;
    unit.maxHp = 100.0f;
    unit.maxMp = 50.0f;
    unit.heroInfo = &h;
    // Both setters hold the value between 0 and the maximum and copy the result to the record: 150
    // becomes 100 and -5 becomes 0.
    unit.setUnitHP(150.0f);
    unit.setUnitMP(-5.0f);
    EXPECT_FLOAT_EQ(h.hp, 100.0f);
    EXPECT_FLOAT_EQ(h.mp, 0.0f);
    unit.addUnitHP(-130.0f);
    EXPECT_FLOAT_EQ(unit.unitHp, 0.0f);
    unit.addUnitHP(40.0f);  // the dead are not healed
    EXPECT_FLOAT_EQ(unit.unitHp, 0.0f);
    // The tutorial keeps the leader at 10.
    GameProgress::getInstance()->tutorialFlag = 1;
    unit.unitType = UNIT_TYPE_LEADER;
    // Setting hit points works from 0, where adding them did not, so this brings the unit back to
    // 30 before the next blow.
    unit.setUnitHP(30.0f);
    unit.addUnitHP(-500.0f);
    EXPECT_FLOAT_EQ(h.hp, 10.0f);
    unit.aiState = 6;  // DEAD
    // A unit in the dead state gains no mana, even though its hit points are above 0 here.
    unit.addUnitMP(20.0f);
    EXPECT_FLOAT_EQ(unit.unitMp, 0.0f);
    // A pet mirrors into its own record and tells the HUD about its warning.
    RecordingUnit petUnit;
    petUnit.unitType = UNIT_TYPE_PET;
    petUnit.petInfo = &pet;
    petUnit.maxHp = 100.0f;
    petUnit.setUnitHP(50.0f);
    petUnit.addUnitHP(-45.0f);
    petUnit.addUnitHP(-10.0f);
    EXPECT_FLOAT_EQ(pet.hp, 0.0f);
    // Falling from 50 to 5 turns the warning on, and reaching 0 turns it off again. Setting the 50
    // at the start reports nothing, or the list would be longer.
    EXPECT_EQ(petUnit.petWarnings, (std::vector<bool>{true, false}));
}
