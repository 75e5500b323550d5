// Combat values from char_data and the skill records: the loaders, the six
// skill tables, skill lists of monsters, pets and heroes, unlocks, passive
// links and the cost of a cast.
#include "UnitsFixture.h"
#include "core/PetSummonInfo.h"

namespace {

// Column names of the char_data rows used below. Counted from 0, the two skill cells are columns
// 15 and 16, followed by the hp bar offset in 17, the elite flag in 18 and the grade in 19.
const char* const kCharHeader =
    "char_id,name,stat,atk,ai,ms,sight,slow,species,size,interval,smin,smax,schar,adist,s1,s2,hpbar,elite,"
    "grade\n";

class UnitSkills : public UnitsTest {};

// Builds one learned-skill entry of a hero record. A learned value of -1 means locked, 0 means
// unlocked but not raised yet, and a positive value is the learned level. The key is what the
// hero's skill slots refer to.
ST_HERO_SKILL entry(const char* id, int64_t key, int learned) {
    ST_HERO_SKILL s;
    s.skillId = id;
    s.skillKey = key;
    s.baseLevel = learned;
    return s;
}

}  // namespace

TEST_F(UnitSkills, CharDataFillsTheCombatValues) {
    // The rows are put in place before load(), an order kept by the tests here that replace a
    // table. chmon_a fills nearly all its cells, while chmon_b leaves spawn character and second
    // skill at "-1" to show how empty cells are read.
    putTable("char_data",
             std::string(kCharHeader) +
                 "chmon_a,name_a,mon_beast,attack_type_range_basic,ai_type_monster_shaman,4,333,1,Beast,"
                 "40,1.5,2,4,chmon_b,150,-1,skd_fireball,77,1,2\n"
                 "chmon_b,name_b,mon_beast,attack_type_melee_basic,ai_type_npc,4,300,0,Beast,40,1,0,0,"
                 "-1,50,skd_mon_bite,-1,50,0,9\n");
    load();
    RecordingUnit a;
    a.unitSide = UNIT_SIDE_MONSTER;
    a.getMonsterCombatValue("chmon_a", 45, nullptr);
    EXPECT_EQ(a.attackType, ATTACK_TYPE_RANGE);
    // Names in the attack and ai cells become numbers in the unit: ai_type_monster_shaman is 3
    // here, just as attack_type_range_basic becomes ATTACK_TYPE_RANGE.
    EXPECT_EQ(a.aiType, 3);
    EXPECT_FLOAT_EQ(a.sightDistance, 333.0f);
    EXPECT_EQ(a.slowMove, 1);
    EXPECT_FLOAT_EQ(a.attackInterval, 1.5f);
    EXPECT_EQ(a.spawnCountMin, 2);
    EXPECT_EQ(a.spawnCountMax, 4);
    EXPECT_EQ(a.spawnCharId, "chmon_b");
    EXPECT_FLOAT_EQ(a.hpBarOffset, 77.0f);
    EXPECT_EQ(a.eliteFlag, 1);
    EXPECT_EQ(a.unitGrade, 2);
    EXPECT_EQ(a.statType, "mon_beast");
    // Column 15 "-1": the second skill is the only record, of kind 1.
    ASSERT_EQ(a.skillList.size(), 1u);
    EXPECT_EQ(a.skillList.front().skillId, "skd_fireball");
    EXPECT_EQ(a.skillList.front().skillKind, SKILL_KIND_SKILL);
    // Just the lower bound is held here. The exact step from unit level to skill level is checked
    // in MonsterSkillLevelsFollowTheUnitLevel.
    EXPECT_GE(a.skillList.front().skillLevel, 1);
    // The attack distance follows the longest skill (skill_data 18: 400).
    EXPECT_FLOAT_EQ(a.attackDistance, 400.0f);
    // Grade 2 has a monster_immune_data row.
    EXPECT_EQ(a.knockBackClass, 1);
    EXPECT_EQ(a.hitReaction, 1);
    EXPECT_EQ(a.fallDownAllowed, 0);
    // An NPC stands fixed; grade 9 has no immune row: 1, 1, 0 stay.
    RecordingUnit b;
    // Both fields are raised by hand before the load. Finding 1 afterwards shows that a grade
    // without an immune row leaves them as they were, rather than writing a default over them.
    b.knockBackClass = b.hitReaction = 1;
    b.getMonsterCombatValue("chmon_b", 1, nullptr);
    EXPECT_EQ(b.immovable, 1);
    // The spawn cell of chmon_b is "-1". It arrives as an empty string, so code that spawns can
    // test for empty and need not know the table's mark.
    EXPECT_EQ(b.spawnCharId, "");
    EXPECT_EQ(b.knockBackClass, 1);
    EXPECT_EQ(b.fallDownAllowed, 0);
    // No row: start values, no skills, still a unit.
    RecordingUnit none;
    // An id missing from char_data must not stop the load. The unit keeps ai type 0, can still be
    // moved and has an empty skill list, so callers have to cope with a unit that has no skill at
    // all.
    none.getMonsterCombatValue("chmon_none", 3, nullptr);
    EXPECT_TRUE(none.skillList.empty());
    EXPECT_EQ(none.aiType, 0);
    EXPECT_EQ(none.immovable, 0);
}

// The reach of a melee skill depends on the unit that asks, not on the skill row alone. From the
// table's 70, grades 0 and 1 add 10, grade 2 adds 40, and grades 3 and 5 add 70. Grade 6 adds
// nothing. At grade 2, sides 2 and 0 both get 110 while side 1 stays at 70.
TEST_F(UnitSkills, MeleeDistanceFollowsTheGradeOfMonsters) {
    load();
    struct Case {
        int side, grade, distance;
    };
    // skd_mon_slash is a sword_effect skill with distance 70 in skill_data.
    const Case cases[] = {{2, 0, 80},  {2, 1, 80}, {2, 2, 110}, {2, 3, 140},
                          {2, 5, 140}, {2, 6, 70}, {1, 2, 70},  {0, 2, 110}};
    for (const Case& c : cases) {
        RecordingUnit unit;
        // Side and grade have to be set before getOneCombatSkillInfo, because it works the
        // distance out from them while it fills the record.
        unit.unitSide = c.side;
        unit.unitGrade = c.grade;
        COMBAT_SKILL_INFO r = makeCombatSkillRecord("skd_mon_slash", 1, 0);
        unit.getOneCombatSkillInfo(&r);
        EXPECT_EQ(r.skillDistance, c.distance) << c.side << " " << c.grade;
    }
}

// One skill id gets a row in each of six tables, so a single getOneCombatSkillInfo call has to
// gather them all into one record. Shorter and missing rows follow, to show which start values
// remain.
TEST_F(UnitSkills, SkillTablesFillTheRecord) {
    // After the key comes one mode cell, then groups of seven cells, each group a damage entry.
    // sk_two has 1 + 7 + 7 = 15 cells and gives two entries. sk_cut has 1 + 7 + 4 = 12, so its
    // last four cells do not make an entry.
    putTable(
        "skill_damage_data",
        "id,mode,t,a,x,b,p,r1,r2\n"
        "sk_two,1,combat_attack,attack_normal,-1,100,10,0.5,1,magic_debuff,defence_normal,txt,-5,-1,3,0\n"
        "sk_cut,2,combat_attack,attack_fire,-1,40,12,0,0,dot_attack,attack_fire,txt,5\n");
    // Four numbers come first, then effects in groups of three cells. The middle group starts with
    // "-1" and takes no place in the list, which is why "stun" is found at index 1 and not at 2.
    putTable("skill_effect_data", "id,c,v2,v3,v4,e,e1,e2\nsk_two,5,1.5,2,3,burn,3,1,-1,0,0,stun,2,0\n");
    // After the kind come three steps of four cells, then two time scales. The second step names
    // no effect but still counts as a step, unlike an empty group in the effect table, so the
    // position of a step is kept.
    putTable("skill_casting_data",
             "id,kind,a,b,c,d,a,b,c,d,a,b,c,d,sa,sb\n"
             "sk_two,casting,-1,fx_a,-1,casting,-1,-1,-1,casting,fx_b,-1,-1,attack,1.5,2\n");
    putTable("skill_hit_data", "id,kb,e1,e2,snd\nsk_two,30,hit_a,hit_b,sdfx_hit\n");
    // sk_two fills columns 0 to 18, the last being the distance. sk_short stops after column 5,
    // the base cost, so everything from the cost per level onwards must come from the record's
    // start values.
    putTable("skill_data",
             "id,n,d,i,c,b,p,cool,pat,ctl,slot,c11,c12,c13,c14,c15,c16,c17,c18\n"
             "sk_two,sk_name,desc,two.png,manapoint,8,1.5,3,pattern_summon,drag_disk_type,slot_combat_ui,-1,"
             "2.5,-1,"
             "txt14,-1,-1,-1,400\n"
             "sk_short,sk_short,desc,short.png,hitpoint,4\n");
    putTable("skill_summon_data", "id,v1,per,max,char,delay\nsk_two,7,2,3,chmon_spore,8\n");
    load();
    RecordingUnit unit;
    COMBAT_SKILL_INFO r = makeCombatSkillRecord("sk_two", 1, 1);
    unit.getOneCombatSkillInfo(&r);
    EXPECT_EQ(r.skillNameKey, "sk_name");
    EXPECT_EQ(r.iconFile, "two.png");
    EXPECT_EQ(r.consumeType, SKILL_CONSUME_MANA);
    EXPECT_FLOAT_EQ(r.costBase, 8.0f);
    EXPECT_FLOAT_EQ(r.costPerLevel, 1.5f);
    EXPECT_FLOAT_EQ(r.coolTime, 3.0f);
    EXPECT_EQ(r.patternType, SKILL_PATTERN_SUMMON);
    // The control and slot cells hold names that turn into numbers: drag_disk_type gives 0 and
    // slot_combat_ui gives 2.
    EXPECT_EQ(r.controlType, 0);
    EXPECT_EQ(r.slotType, 2);
    EXPECT_FLOAT_EQ(r.skillValue12, 2.5f);
    EXPECT_EQ(r.skillText14, "txt14");
    EXPECT_EQ(r.skillDistance, 400);
    // Fifteen cells after the key: two damage rows.
    ASSERT_EQ(r.damages.size(), 2u);
    // The mode cell belongs to the row as a whole, so it is kept once in the record and not in the
    // damage entries.
    EXPECT_EQ(r.damageKind, 1);
    EXPECT_EQ(r.damages[1].damageType, "magic_debuff");
    // A negative base is kept with its sign; it is not cut to zero.
    EXPECT_EQ(r.damages[1].damageBase, -5);
    EXPECT_FLOAT_EQ(r.damages[0].damageReal1, 0.5f);
    EXPECT_EQ(r.bulletCount, 5);
    EXPECT_FLOAT_EQ(r.effectValue3, 2.0f);
    ASSERT_EQ(r.effects.size(), 2u);  // the "-1" triple is an empty cell
    EXPECT_EQ(r.effects[1].effectName, "stun");
    EXPECT_EQ(r.casting.castKind, "casting");
    ASSERT_EQ(r.casting.castSteps.size(), 3u);
    EXPECT_EQ(r.casting.castSteps[0].stepEffect2, "fx_a");
    EXPECT_EQ(r.casting.castSteps[2].stepAnimation, "attack");
    EXPECT_FLOAT_EQ(r.casting.castTimeScaleB, 2.0f);
    EXPECT_FLOAT_EQ(r.knockBack, 30.0f);
    EXPECT_EQ(r.hitEffect2, "hit_b");
    EXPECT_EQ(r.hitSound, "sdfx_hit");
    EXPECT_EQ(r.summonValue1, 7);
    EXPECT_EQ(r.summonPerCast, 2);
    EXPECT_EQ(r.summonMax, 3);
    EXPECT_EQ(r.summonCharId, "chmon_spore");
    EXPECT_FLOAT_EQ(r.summonDelay, 8.0f);
    // The summon row has no cell for this value. It is 1 after the fill, next to the five values
    // that do come from the row.
    EXPECT_EQ(r.summonAvailable, 1);
    // A row cut short within its second group; ids in no table.
    COMBAT_SKILL_INFO cut = makeCombatSkillRecord("sk_cut", 1, 1);
    unit.getOneCombatSkillInfo(&cut);
    EXPECT_EQ(cut.damages.size(), 1u);
    COMBAT_SKILL_INFO shortRow = makeCombatSkillRecord("sk_short", 1, 1);
    unit.getOneCombatSkillInfo(&shortRow);
    // Column 12 lies beyond the end of the short row, so the start value 1 stays. The consume type
    // sits in column 4 and is still read, which shows that a short row is used as far as it goes.
    EXPECT_FLOAT_EQ(shortRow.skillValue12, 1.0f);
    EXPECT_EQ(shortRow.consumeType, SKILL_CONSUME_HP);
    // -1 stands for a skill without a row in skill_summon_data, which differs from a summon count
    // of 0.
    EXPECT_EQ(shortRow.summonPerCast, -1);
    COMBAT_SKILL_INFO unknown = makeCombatSkillRecord("sk_unknown", 1, 1);
    unit.getOneCombatSkillInfo(&unknown);
    EXPECT_FLOAT_EQ(unknown.costBase, 0.0f);
    EXPECT_TRUE(unknown.damages.empty());
    // The start value of the hit effect is the text "-1", the same mark the tables use for an
    // empty cell. Code that tests this field therefore has to compare with "-1" and not with an
    // empty string.
    EXPECT_EQ(unknown.hitEffect, "-1");
    EXPECT_FLOAT_EQ(unknown.knockBack, 0.0f);
}

TEST_F(UnitSkills, EliteCounterAndBoss) {
    load();
    for (int roll = 0; roll < 3; ++roll) {
        // The random device is replaced for one pass of the loop, with a seed chosen for the
        // wanted roll out of three. The load has to happen while this object lives. Rolls 0, 1 and
        // 2 then give counters 5, 6 and 7.
        plat::ScopedRandomDevice device(
            std::make_shared<plat::SequenceRandomDevice>(std::vector<std::uint32_t>{seedForRoll(roll, 3)}));
        RecordingUnit elite;
        elite.getMonsterCombatValue("chmon_wolf_e", 5, nullptr);
        EXPECT_EQ(elite.eliteCounter, 5 + roll);
    }
    RecordingUnit boss, other;
    // Both units start with the same type, so the change to UNIT_TYPE_BOSS can come from nothing
    // but the character id.
    boss.unitType = other.unitType = UNIT_TYPE_MONSTER;
    boss.getMonsterCombatValue(kFinalBossCharId, 30, nullptr);
    other.getMonsterCombatValue("chmon_wolf_b", 30, nullptr);
    EXPECT_EQ(boss.unitType, UNIT_TYPE_BOSS);
    EXPECT_EQ(boss.idleDraws, 1);
    EXPECT_EQ(other.unitType, UNIT_TYPE_MONSTER);
    EXPECT_EQ(other.eliteCounter, -1);
    EXPECT_EQ(other.idleDraws, 0);
}

TEST_F(UnitSkills, MonsterSkillLevelsFollowTheUnitLevel) {
    putTable("monster_skill_data", "id,s1,s2,s3\nchmon_wolf_b,skd_fireball,-1,skd_iron_skin\n");
    load();
    struct Case {
        int level, skillLevel;
    };
    // The cases fit unit level / 10 + 1 in whole numbers, held to at most 10. Level 45 gives 4 + 1
    // = 5, level 9 gives 0 + 1 = 1, level 10 gives 2, and level 150 would give 16 but stops at 10.
    for (const Case& c : {Case{45, 5}, Case{150, 10}, Case{0, 1}, Case{9, 1}, Case{10, 2}}) {
        RecordingUnit unit;
        unit.getMonsterCombatValue("chmon_wolf_b", c.level, nullptr);
        ASSERT_EQ(unit.skillList.size(), 3u);  // the basic skill, then the two table skills
        EXPECT_EQ(unit.skillList.front().skillKind, SKILL_KIND_BASIC);
        // The walk starts at the second record, because the first is the basic skill and is not
        // part of this rule. The "-1" between the two table skills leaves no gap in the list.
        for (auto it = std::next(unit.skillList.begin()); it != unit.skillList.end(); ++it) {
            EXPECT_EQ(it->skillLevel, c.skillLevel) << c.level;
            EXPECT_EQ(it->skillKind, SKILL_KIND_SKILL);
        }
    }
    // A pet's skill abilities join at level 1 as kind 2; options do not.
    ST_PET_UNIT_INFO pet;
    initPetUnitInfo(&pet);
    pet.abilities.push_back({"skd_pet_heal", 0, 0, 0});
    pet.abilities.push_back({"hitpoint", 10, 0, 0});
    RecordingUnit petUnit;
    // The size class is set before the load. Without a pet record the load would overwrite it from
    // char_data, as chmon_a shows with "mon_beast"; passing the pet makes it keep the value.
    petUnit.statType = "pet_default_m";
    petUnit.getMonsterCombatValue("chmon_wolf_b", 20, &pet);
    EXPECT_EQ(petUnit.statType, "pet_default_m");  // a pet keeps its size class
    const COMBAT_SKILL_INFO* heal = petUnit.getSelectedSkillInfo("skd_pet_heal");
    ASSERT_NE(heal, nullptr);
    EXPECT_EQ(heal->skillKind, SKILL_KIND_PET_ABILITY);
    // Unit level 20 would mean skill level 3 by the steps above, so the 1 here shows that a pet
    // ability does not follow the unit level.
    EXPECT_EQ(heal->skillLevel, 1);
    EXPECT_EQ(petUnit.getSelectedSkillInfo("hitpoint"), nullptr);
    // Without the "subskill" ability the pet runner drops kind-1 records.
    petUnit.removeSubSkill();
    EXPECT_EQ(petUnit.getSelectedSkillInfo("skd_fireball"), nullptr);
    EXPECT_NE(petUnit.getSelectedSkillInfo("skd_pet_heal"), nullptr);
    EXPECT_NE(petUnit.getSelectedSkillInfo("skd_mon_bite"), nullptr);
}

TEST_F(UnitSkills, HeroListsFollowTheRecordAndTheEquipment) {
    load();
    ST_HERO_INFO h;
    initHeroInfo(&h);
    h.heroId = "chhero_heyni";
    h.level = 12;
    h.hp = 35.0f;
    h.mp = 4.0f;
    h.basicAttacks = {entry("skd_melee_sword", 1, 1)};
    // The entries cover the states a record can hold: learned at 3, unlocked at 0, locked at -1,
    // and a bomb together with its follow-up, which goes to the combo list instead of the main
    // one.
    h.skills = {entry("skd_fireball", 2, 3), entry("skd_demonroar", 3, 0), entry("skd_iron_skin", 4, -1),
                entry("skd_spore_bomb", 5, 1), entry("skd_spore_bomb_bomb", 6, 2)};
    h.dashSkills = {entry("skd_dash", 7, 1)};
    h.dashSkills.front().dashValue = 2.0f;
    // Slots hold skill keys, not positions: 1 is the key given to skd_melee_sword and 4 the key of
    // skd_iron_skin.
    h.skillSlots[0] = 1;
    h.skillSlots[1] = 4;  // a locked skill in a slot stays out
    RecordingUnit unit;
    unit.unitType = UNIT_TYPE_LEADER;
    unit.equipSkillList.push_back({"skd_fireball", 2.0f});  // as the equipment would
    unit.heroInfo = &h;
    unit.getHeroCombatValue(&h);
    EXPECT_FLOAT_EQ(unit.unitHp, 35.0f);
    EXPECT_FLOAT_EQ(unit.unitMp, 4.0f);
    const COMBAT_SKILL_INFO* roar = unit.getSelectedSkillInfo("skd_demonroar");
    ASSERT_NE(roar, nullptr);  // learned 0 is in the list, raised to level 1
    EXPECT_EQ(roar->skillLevel, 1);
    // getHeroCombatValue starts the equipment lists afresh: no item, no bonus.
    EXPECT_EQ(unit.getSelectedSkillInfo("skd_fireball")->skillLevel, 3);
    // The bonus is added again after the load and then applied by hand.
    // checkHeroEquipItemSkillLevel writes the 2 to the hero record as bonusLevel and raises the
    // running record from 3 to 3 + 2 = 5, while the learned level stays 3.
    unit.equipSkillList.push_back({"skd_fireball", 2.0f});
    unit.checkHeroEquipItemSkillLevel();
    EXPECT_EQ(h.skills.front().bonusLevel, 2);
    EXPECT_EQ(unit.getSelectedSkillInfo("skd_fireball")->skillLevel, 5);
    // The cost counts the learned level 3 (max level 20): 3 x 1.5 + 8.
    EXPECT_FLOAT_EQ(unit.getSkillRunCost(*unit.getSelectedSkillInfo("skd_fireball")), 12.5f);
    EXPECT_EQ(unit.getSelectedSkillInfo("skd_iron_skin"), nullptr);
    const COMBAT_SKILL_INFO* dash = unit.getSelectedSkillInfo("skd_dash");
    ASSERT_NE(dash, nullptr);
    // The dash value of the hero's entry becomes the number of charges of the running record.
    EXPECT_FLOAT_EQ(dash->dashCharges, 2.0f);
    EXPECT_FLOAT_EQ(dash->dashRechargeDelay, 5.0f);
    EXPECT_EQ(unit.getSelectedSkillInfo("skd_melee_sword")->skillKind, SKILL_KIND_BASIC);
    // One follow-up bomb and the four novas.
    EXPECT_NE(unit.getComboBombSkillInfo("skd_spore_bomb_bomb"), nullptr);
    // Learning skd_fireball is not enough to get a follow-up. The hero record has no entry named
    // skd_fireball_bomb, so the look-up answers null.
    EXPECT_EQ(unit.getComboBombSkillInfo("skd_fireball_bomb"), nullptr);
    // The hero record names none of these four; loading a hero adds them to the combo list by
    // itself, at level 1.
    for (const char* n : {"sk_nova_water", "sk_nova_fire", "sk_nova_earth", "sk_nova_magic"}) {
        const COMBAT_SKILL_INFO* nova = unit.getComboBombSkillInfo(n);
        ASSERT_NE(nova, nullptr) << n;
        EXPECT_EQ(nova->skillLevel, 1);
        EXPECT_FALSE(nova->damages.empty()) << n;  // combo records read the tables too
    }
    EXPECT_GT(unit.maxExp, 0.0f);
    // A record never played enters at full values.
    ST_HERO_INFO fresh = h;
    // Zero hit points alone mark a record as never played. The copy still carries 4 mana, yet mana
    // is filled to its maximum as well. A hero saved with 0 hit points would therefore enter at
    // full values.
    fresh.hp = 0.0f;
    RecordingUnit second;
    second.getHeroCombatValue(&fresh);
    EXPECT_FLOAT_EQ(second.unitHp, second.maxHp);
    EXPECT_FLOAT_EQ(second.unitMp, second.maxMp);
}

TEST_F(UnitSkills, UnlocksFollowLevelAndPrerequisite) {
    // A row holds the hero level needed and the skill that has to be learned first, with "-1" for
    // no such skill. The three rows form a chain, fireball to bomb to passive, plus one skill that
    // the hero's level 10 is too low for.
    putTable("skill_unlock_data",
             "id,level,required\nskd_spore_bomb,8,skd_fireball\na_morespore,10,skd_spore_bomb\n"
             "skd_iron_skin,30,-1\n");
    load();
    ST_HERO_INFO h;
    initHeroInfo(&h);
    h.heroId = "chhero_heyni";
    h.level = 10;
    h.skills = {entry("skd_fireball", 1, 1), entry("skd_spore_bomb", 2, -1), entry("a_morespore", 3, -1),
                entry("skd_iron_skin", 4, -1)};
    RecordingUnit unit;
    unit.unitType = UNIT_TYPE_LEADER;
    unit.getHeroCombatValue(&h);
    // The prerequisite at level 1 keeps an active skill locked.
    EXPECT_EQ(unit.checkIsPossibleSkillUnlock("skd_spore_bomb"), 0);
    EXPECT_EQ(unit.checkIsPossibleSkillUnlock("skd_iron_skin"), 0);  // level 30 needed
    EXPECT_EQ(unit.checkIsPossibleSkillUnlock("skd_unknown"), 0);
    // With nothing ready to unlock, the call has to leave the record untouched and show no popup.
    unit.checkSkillUnlock();
    EXPECT_EQ(h.skills.begin()->baseLevel, 1);
    EXPECT_EQ(std::next(h.skills.begin())->baseLevel, -1);
    EXPECT_EQ(unit.unlockPopups, 0);
    // At level 2 it unlocks with learned level 1; the passive then needs only 1.
    h.skills.begin()->baseLevel = 2;
    // The level was changed in h directly and the unit sees it at once, because it works on the
    // record it was loaded with. That record has to live as long as the unit uses it.
    EXPECT_EQ(unit.checkIsPossibleSkillUnlock("skd_spore_bomb"), 1);
    unit.checkSkillUnlock();
    EXPECT_EQ(std::next(h.skills.begin())->baseLevel, 1);
    ASSERT_NE(unit.getSelectedSkillInfo("skd_spore_bomb"), nullptr);
    EXPECT_EQ(unit.getSelectedSkillInfo("skd_spore_bomb")->summonMax, 3);  // filled from the tables
    unit.checkSkillUnlock();
    const COMBAT_SKILL_INFO* passive = unit.getSelectedSkillInfo("a_morespore");
    ASSERT_NE(passive, nullptr);
    // A passive enters at learned level 0, whereas the active skill above started at 1. Its
    // running record is level 0 too and is not raised to 1 as an active skill's would be.
    EXPECT_EQ(std::next(h.skills.begin(), 2)->baseLevel, 0);
    EXPECT_EQ(passive->skillLevel, 0);
    EXPECT_EQ(passive->passiveLinked, 1);
    const COMBAT_SKILL_INFO* bomb = unit.getSelectedSkillInfo("skd_spore_bomb");
    ASSERT_EQ(bomb->passiveSkills.size(), 1u);
    // The link is the address of the passive's record in skillList. Records must therefore keep
    // their place in memory while others are added.
    EXPECT_EQ(bomb->passiveSkills.front(), passive);
    // The leader queues the notices and shows the popup.
    const auto& notices = GameCommonInfo::getInstance()->unlockNoticeList;
    // The notices are kept in the shared GameCommonInfo and not in the unit, so the exact count
    // depends on that list being empty when the test begins.
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[0].id, "skd_spore_bomb");
    EXPECT_EQ(notices[1].id, "a_morespore");
    EXPECT_EQ(unit.unlockPopups, 2);
    // An entry locked again and unlocked gets a second record; look-ups take the first.
    std::next(h.skills.begin())->baseLevel = -1;
    unit.checkSkillUnlock();
    int records = 0;
    for (const auto& r : unit.skillList) records += r.skillId == "skd_spore_bomb" ? 1 : 0;
    EXPECT_EQ(records, 2);
    // The pointer was taken before the second record was added. It still names the first one, so
    // the passive links made on it remain in use.
    EXPECT_EQ(unit.getSelectedSkillInfo("skd_spore_bomb"), bomb);
}

TEST_F(UnitSkills, PassiveLinksAreMadeOnce) {
    load();
    RecordingUnit unit;
    unit.skillList.push_back(makeCombatSkillRecord("skd_spore_bomb", 1, 1));
    unit.skillList.push_back(makeCombatSkillRecord("a_morespore", 0, 1));
    unit.skillList.push_back(makeCombatSkillRecord("a_lifespore", 0, 1));
    unit.skillList.push_back(makeCombatSkillRecord("a_howling", 0, 1));  // its active skill is absent
    // The records are made from id, level and kind alone, without getOneCombatSkillInfo, so
    // linking needs none of the table values. The second call must add nothing: two passives leave
    // two links, not four.
    unit.setPassiveSkillInfo();
    unit.setPassiveSkillInfo();
    const COMBAT_SKILL_INFO* bomb = unit.getSelectedSkillInfo("skd_spore_bomb");
    ASSERT_EQ(bomb->passiveSkills.size(), 2u);
    EXPECT_EQ(bomb->passiveSkills.front()->skillId, "a_morespore");
    EXPECT_EQ(unit.getSelectedSkillInfo("a_howling")->passiveLinked, 0);
}

TEST_F(UnitSkills, CastCosts) {
    load();
    struct Case {
        int consume;
        float hp, mp;
        bool freeSwitch, payable;
    };
    // skd_demonroar: base 10, 2 per level, max level 10; the record is level 3.
    const Case cases[] = {
        {SKILL_CONSUME_MANA, 50, 16, false, true},
        {SKILL_CONSUME_MANA, 50, 15.9f, false, false},
        {SKILL_CONSUME_HP, 16, 0, false, true},
        {SKILL_CONSUME_HP, 15, 99, false, false},
        {SKILL_CONSUME_FREE, 0, 0, false, true},
        {SKILL_CONSUME_MANA, 50, 0, true, true},
        {7, 999, 999, false, false},
    };
    for (const Case& c : cases) {
        // The switch lives in a singleton and outlasts the unit, so it is written on each pass,
        // off as well as on. The last case leaves it off.
        GameCommonInfo::getInstance()->debugSwitch[DEBUG_SWITCH_FREE_SKILL] = c.freeSwitch ? 1 : 0;
        RecordingUnit unit;
        unit.unitType = UNIT_TYPE_LEADER;
        unit.maxHp = unit.maxMp = 100.0f;
        unit.unitHp = c.hp;
        unit.unitMp = c.mp;
        unit.skillList.push_back(makeCombatSkillRecord("skd_demonroar", 3, 1));
        COMBAT_SKILL_INFO* r = &unit.skillList.back();
        unit.getOneCombatSkillInfo(r);
        // The consume type is replaced after the fill, since getOneCombatSkillInfo would otherwise
        // write the table's own type over it.
        r->consumeType = c.consume;
        EXPECT_EQ(unit.isSkillRunEnoughValue(r), c.payable) << c.consume << " " << c.mp;
        unit.running = r;
        // The cost is taken from the skill in running, without asking first whether it can be
        // paid. The cases that cannot pay run through here too and show that the pool stops at 0:
        // with 15.9 mana, 15.9 is taken and not 16.
        unit.applySkillRunValue();
        const bool paid = !c.freeSwitch && (c.consume == SKILL_CONSUME_MANA || c.consume == SKILL_CONSUME_HP);
        EXPECT_FLOAT_EQ(c.consume == SKILL_CONSUME_HP ? c.hp - unit.unitHp : c.mp - unit.unitMp,
                        paid ? std::min(16.0f, c.consume == SKILL_CONSUME_HP ? c.hp : c.mp) : 0.0f);
        // One gauge is refreshed when something was paid, and none for a free cast or an unknown
        // type.
        EXPECT_EQ(unit.gaugeKinds.size(), paid ? 1u : 0u);
    }
    RecordingUnit none;
    EXPECT_FALSE(none.isSkillRunEnoughValue(nullptr));
    // Level 12 on a skill of maximum level 10 costs as level 10.
    COMBAT_SKILL_INFO high = makeCombatSkillRecord("skd_demonroar", 12, 1);
    none.getOneCombatSkillInfo(&high);
    // The level is held to the maximum before the cost is worked out: 10 + 10 x 2 = 30, where
    // level 12 would have given 34.
    EXPECT_FLOAT_EQ(none.getSkillRunCost(high), 30.0f);
}
