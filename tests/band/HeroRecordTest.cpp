// Hero record, hero unit file, vocabularies, skill slots, point budgets,
// masteries, costume slots and the experience tables.
#include <cstring>
#include <map>
#include <set>

#include "BandFixture.h"
#include "core/ExpTables.h"
#include "core/HeroInfo.h"
#include "core/HeroSkillRules.h"
#include "core/PlaySceneServices.h"
#include "core/UnitVocab.h"

namespace {

using Hero = BandTest;

// The level is set before the unit file is read because reading it already opens masteries
// according to the level. The check is an EXPECT because an ASSERT cannot be used in a function
// that returns a value.
ST_HERO_INFO loadHeyni(int level = 1) {
    ST_HERO_INFO hero;
    initHeroInfo(&hero);
    hero.level = level;
    EXPECT_TRUE(setHeroBasicData(&hero, "chhero_heyni"));
    return hero;
}

// Returns the first slot that holds the key, or -1. Empty slots hold -1 themselves, so a key of -1
// would find the first empty slot.
int slotOf(const ST_HERO_INFO& hero, int64_t key) {
    for (int i = 0; i < HERO_SKILL_SLOT_COUNT; ++i) {
        if (hero.skillSlots[i] == key) return i;
    }
    return -1;
}

}  // namespace

TEST(UnitVocab, WordsAndIndexes) {
    EXPECT_EQ(getStatIndex("STR"), 0);
    EXPECT_EQ(getStatIndex("CHA"), 5);
    // Words are matched with their case: "str" is not "STR".
    EXPECT_EQ(getStatIndex("str"), -1);
    std::string name = "keep";
    getStatName(6, &name);
    // An index outside the six stats overwrites the name with "-1", unlike `getAttrName` below,
    // which leaves the caller's text alone.
    EXPECT_EQ(name, "-1");
    getStatName(3, &name);
    EXPECT_EQ(name, "VIT");

    EXPECT_EQ(getAttributeIndex("hitpoint"), 0);
    EXPECT_EQ(getAttributeIndex("attack_poison"), 9);
    EXPECT_EQ(getAttributeIndex("move_speed"), 30);
    EXPECT_EQ(getAttributeIndex("extra_gold"), 71);
    EXPECT_EQ(getAttributeIndex("nothing"), -1);
    name = "keep";
    getAttrName(72, &name);
    // Index 72 is one past "extra_gold" at 71. The old text survives, so a caller has to set the
    // name beforehand to notice a failed lookup.
    EXPECT_EQ(name, "keep");
    getAttrName(-1, &name);
    EXPECT_EQ(name, "keep");
    getAttrName(46, &name);
    EXPECT_EQ(name, "combo_blast");

    EXPECT_EQ(setIntAttackType("attack_type_range_forewarning"), 5);
    EXPECT_EQ(setIntAttackType("attack_type_other"), -1);
    EXPECT_EQ(setIntAiType("ai_type_elite_b"), 16);
    // Unknown words do not share one fallback: an AI type becomes 1, a consume type and a move
    // direction become 0, and the other lookups here give -1.
    EXPECT_EQ(setIntAiType("ai_type_unknown"), 1);
    EXPECT_EQ(getSkillConsumeType("manapoint"), 1);
    EXPECT_EQ(getSkillConsumeType("hitpoint"), 2);
    EXPECT_EQ(getSkillConsumeType("gold"), 0);
    EXPECT_EQ(getSkillPatternType("pattern_passive"), 22);
    EXPECT_EQ(getSkillPatternType("pattern_none"), -1);
    EXPECT_EQ(getSkillControlType("release_disk_type"), 3);
    EXPECT_EQ(getSkillControlType("tap"), -1);
    EXPECT_EQ(getSkillSlotType("slot_protection"), 4);
    EXPECT_EQ(getSkillSlotType("slot_x"), -1);
    EXPECT_EQ(getHeroMoveDirection("DIRECTION_SOUTH_EAST"), 7);
    EXPECT_EQ(getHeroMoveDirection("UP"), 0);
}

// The straight directions cover five degrees to either side, both ends included: 85 and 95 are
// north, 84 is north-east and 96 north-west. Angles that differ by a full turn need not agree: 357
// gives south-east but -3 gives east, so wrapping an angle before the call can change the result.
TEST(UnitVocab, FacingFromAngle) {
    struct Case {
        float degrees;
        int facing;
    };
    const Case cases[] = {
        {357, DIRECTION_SOUTH_EAST}, {352, DIRECTION_SOUTH_EAST}, {4, DIRECTION_EAST},
        {-3, DIRECTION_EAST},        {-45, DIRECTION_SOUTH},      {85, DIRECTION_NORTH},
        {84, DIRECTION_NORTH_EAST},  {95, DIRECTION_NORTH},       {96, DIRECTION_NORTH_WEST},
        {180, DIRECTION_WEST},       {200, DIRECTION_SOUTH_WEST}, {275, DIRECTION_SOUTH},
        {276, DIRECTION_SOUTH_EAST}, {365, DIRECTION_EAST},       {720.5f, DIRECTION_EAST},
    };
    for (const auto& c : cases) EXPECT_EQ(getHeroMoveDirection(c.degrees), c.facing) << c.degrees;
}

TEST_F(Hero, UnitFileFillsTheRecord) {
    ST_HERO_INFO hero = loadHeyni();
    EXPECT_EQ(hero.heroId, "chhero_heyni");
    EXPECT_EQ(hero.headImage, "heyni_head.png");
    EXPECT_FLOAT_EQ(hero.moveSpeed, 4.0f);
    EXPECT_FLOAT_EQ(hero.stats[STAT_STR].base, 8.0f);
    EXPECT_FLOAT_EQ(hero.stats[STAT_STR].perLevel, 1.5f);
    ASSERT_FALSE(hero.basicAttacks.empty());
    EXPECT_EQ(hero.basicAttacks.front().skillId, "skd_melee_sword");
    EXPECT_EQ(hero.basicAttacks.front().baseLevel, 1);
    EXPECT_EQ(hero.basicAttacks.front().unlocked, 1);
    ASSERT_EQ(hero.dashSkills.size(), 1u);
    EXPECT_EQ(hero.dashSkills.front().unlocked, 0);
    EXPECT_FLOAT_EQ(hero.dashSkills.front().dashValue, 1.0f);
    // Every skill has its own key; every mastery of the game is listed.
    std::set<int64_t> keys;
    for (auto* list : {&hero.basicAttacks, &hero.skills, &hero.dashSkills}) {
        for (const auto& s : *list) {
            // Negative keys are ruled out because -1 marks an empty skill slot.
            EXPECT_GE(s.skillKey, 0);
            keys.insert(s.skillKey);
        }
    }
    // The set drops duplicates, so the sizes match only if no key is shared, even between lists.
    // Slots store nothing but the key and could not tell two such skills apart.
    EXPECT_EQ(keys.size(), hero.basicAttacks.size() + hero.skills.size() + hero.dashSkills.size());
    EXPECT_EQ(hero.masteries.size(), 16u);
    EXPECT_EQ(getHeroMasteryDataWithId(&hero, "mastery_inven")->maxLevel, 9);
}

TEST_F(Hero, UnitFileRulesOnAFixture) {
    // Replaces the hero's unit file with rows that each break one rule: an unknown stat, a text
    // for a number, a row that is too short and an entry that is not a row.
    putResource("res/unitJson/HeroHeyni.json", R"({
        "stats": [["STR", 1, 2], ["LUCK", 9, 9], ["DEX", "x", 1], ["VIT", 3]],
        "Skills": [["skd_demonroar", 50, 1], ["skd_unknown_skill", 4, 1], ["skd_fireball"], 7],
        "Batk": ["skd_melee_sword", 3],
        "Dash": [["skd_dash"]]
    })");
    ST_HERO_INFO hero = loadHeyni();
    EXPECT_FLOAT_EQ(hero.stats[STAT_STR].perLevel, 2.0f);
    EXPECT_FLOAT_EQ(hero.stats[STAT_DEX].base, 0.0f);  // wrong types are skipped
    EXPECT_FLOAT_EQ(hero.stats[STAT_VIT].base, 0.0f);  // too short
    // Four entries go in and two come out. The row without numbers and the bare 7 are dropped
    // without failing the load.
    ASSERT_EQ(hero.skills.size(), 2u);
    // The file asks for level 50, but the skill's maximum is 10.
    EXPECT_EQ(hero.skills.front().baseLevel, 10);  // capped by skill_level_data
    EXPECT_EQ(hero.skills.back().baseLevel, 1);    // no level row: maximum 1
    // "Batk" is a flat list of ids: the text is taken and the 3 is skipped. The "Dash" entry is
    // wrapped in an array, so it is skipped as well.
    EXPECT_EQ(hero.basicAttacks.size(), 1u);
    EXPECT_TRUE(hero.dashSkills.empty());

    putResource("res/unitJson/HeroHeyni.json", "{ not json");
    ST_HERO_INFO broken;
    initHeroInfo(&broken);
    EXPECT_FALSE(setHeroBasicData(&broken, "chhero_heyni"));
    // A file that does not parse must leave the record without a hero id, so a failed load cannot
    // pass for a loaded hero.
    EXPECT_TRUE(broken.heroId.empty());
}

// "Info" gives the portrait, "basicitem" the basic items and "attributes"
// the attribute list, each in file order.
TEST_F(Hero, UnitFileInfoItemsAndAttributes) {
    putResource("res/unitJson/HeroHeyni.json", R"({
        "Info": {"CharHead": "head_x.png", "CharIllust": "illust_x.png", "CharSpeed": 150},
        "basicitem": ["fit_tuto_flail", "itpthp_s", "itpthp_m"],
        "attributes": [["hitpoint", 120], ["criticalchance_ratio", 5.5], ["move_speed", 0]]
    })");
    ST_HERO_INFO hero = loadHeyni();
    EXPECT_EQ(hero.headImage, "head_x.png");
    EXPECT_EQ(hero.portraitImage, "illust_x.png");
    EXPECT_FLOAT_EQ(hero.moveSpeed, 150.0f);
    EXPECT_EQ(hero.basicItems, (std::list<std::string>{"fit_tuto_flail", "itpthp_s", "itpthp_m"}));
    std::string attributes;
    // `to_string` prints six decimals. Joining keys and values into one text checks order, keys
    // and numbers in a single comparison.
    for (const auto& a : hero.attributes) attributes += a.key + "=" + std::to_string(a.value) + ";";
    EXPECT_EQ(attributes, "hitpoint=120.000000;criticalchance_ratio=5.500000;move_speed=0.000000;");

    // The bundled file fills them too.
    putResource("res/unitJson/other.json", "{}");
    ST_HERO_INFO bundled;
    initHeroInfo(&bundled);
    // Without search paths the replaced unit file is no longer found and the bundled one is read,
    // as the different portrait name shows.
    eng::FileUtils::getInstance()->setSearchPaths({});
    ASSERT_TRUE(setHeroBasicData(&bundled, "chhero_heyni"));
    EXPECT_EQ(bundled.portraitImage, "heyni_illust.png");
    EXPECT_EQ(bundled.basicItems, (std::list<std::string>{"fit_tuto_flail", "itpthp_s"}));
    ASSERT_FALSE(bundled.attributes.empty());
    EXPECT_EQ(bundled.attributes.front().key, "hitpoint");
    EXPECT_FLOAT_EQ(bundled.attributes.front().value, 120.0f);
}

TEST_F(Hero, OtherHeroIdsHaveNoUnitFile) {
    std::string name = "x";
    getHeroJsonFileName("chhero_other", &name);
    // For an id without a unit file the name is cleared, so the caller's old text does not remain.
    EXPECT_EQ(name, "");
    ST_HERO_INFO hero;
    initHeroInfo(&hero);
    EXPECT_FALSE(setHeroBasicData(&hero, "chhero_other"));
    EXPECT_TRUE(hero.heroId.empty());
    EXPECT_TRUE(hero.skills.empty());
    EXPECT_TRUE(hero.masteries.empty());
    // A skill without a level row has a maximum of 1. This is the same limit that cut
    // "skd_unknown_skill" to level 1 in the fixture test above.
    EXPECT_EQ(getSkillMaxLevelInfo("skd_no_row"), 1);
    EXPECT_EQ(getSkillMaxLevelInfo("skd_fireball"), 20);
}

TEST_F(Hero, SkillSlotsKeepABasicAttackInSlotZero) {
    ST_HERO_INFO hero = loadHeyni();
    setOneHeroEquipBaseSkill(&hero);
    int64_t sword = hero.basicAttacks.front().skillKey;
    EXPECT_EQ(hero.skillSlots[0], sword);
    EXPECT_TRUE(checkEquipBaseSkill(&hero));

    // A key sits in one slot at a time, so putting the sword into slot 2 empties slot 0 and the
    // base skill check fails.
    setSkillEquipSlot(&hero, 2, sword);
    EXPECT_EQ(hero.skillSlots[0], -1);
    EXPECT_EQ(hero.skillSlots[2], sword);
    EXPECT_FALSE(checkEquipBaseSkill(&hero));
    // Repairs the slots by moving the basic attack back to slot 0, which also frees slot 2.
    setOneHeroEquipBaseSkill(&hero);
    EXPECT_EQ(hero.skillSlots[0], sword);
    EXPECT_EQ(hero.skillSlots[2], -1);

    ST_HERO_SKILL* locked = getHeroSkillDataWithId(&hero, "skd_spore_bomb");
    ST_HERO_SKILL* roar = getHeroSkillDataWithId(&hero, "skd_demonroar");
    ST_HERO_SKILL* dash = &hero.dashSkills.front();
    setSkillEquipSlot(&hero, 1, locked->skillKey);
    setSkillEquipSlot(&hero, 1, dash->skillKey);
    // Neither the locked skill nor the dash skill is accepted, so slot 1 is still empty.
    EXPECT_EQ(hero.skillSlots[1], -1);
    setSkillEquipSlot(&hero, 4, roar->skillKey);  // no such slot
    EXPECT_EQ(slotOf(hero, roar->skillKey), -1);
    setSkillEquipSlot(&hero, 1, roar->skillKey);
    setSkillEquipSlot(&hero, 3, roar->skillKey);
    EXPECT_EQ(slotOf(hero, roar->skillKey), 3);
    // Equipping the same skill again moves it: the old slot goes back to -1.
    EXPECT_EQ(hero.skillSlots[1], -1);

    changeOneHeroEquipBaseSkill(&hero, "skd_melee_flail");
    int64_t flail = getHeroBatSkillDataWithId(&hero, "skd_melee_flail")->skillKey;
    EXPECT_EQ(hero.skillSlots[0], flail);
    // The id belongs to a skill outside the basic attack list, so the request is ignored and the
    // flail stays.
    changeOneHeroEquipBaseSkill(&hero, "skd_demonroar");  // not a basic attack
    EXPECT_EQ(hero.skillSlots[0], flail);

    std::list<ST_HERO_SKILL*> usable;
    getHeroUnLockedSkillList(&hero, &usable);
    // Learned and unlocked skills, then dash skills that are unlocked: roar and taming.
    ASSERT_EQ(usable.size(), 2u);
    EXPECT_EQ(usable.front()->skillId, "skd_demonroar");
    EXPECT_EQ(usable.back()->skillId, "skd_taming_catch");
}

TEST_F(Hero, PointRefunds) {
    ST_HERO_INFO hero = loadHeyni(10);
    hero.extraStatPoints = 3;
    hero.spentStatPoints[STAT_STR] = 7;
    hero.freeStatPoints = 2;
    resetUseStatPointInfo(&hero);
    // The points are worked out anew: 2 * (10 - 1) + 3 gives 21. Adding the 7 spent points to the
    // 2 free ones would give just 9.
    EXPECT_EQ(hero.freeStatPoints, 21);
    for (int p : hero.spentStatPoints) EXPECT_EQ(p, 0);

    ST_HERO_SKILL* taming = getHeroSkillDataWithId(&hero, "skd_taming_catch");
    ST_HERO_SKILL* roar = getHeroSkillDataWithId(&hero, "skd_demonroar");
    taming->spentPoints = 5;
    taming->baseLevel = 6;
    roar->spentPoints = 4;
    roar->baseLevel = 5;
    ASSERT_FALSE(hero.dashSkills.empty());
    hero.basicAttacks.front().spentPoints = 2;
    hero.basicAttacks.front().baseLevel = 3;
    // This dash has a raised level but no spent points, so the reset has to lower it without
    // refunding anything.
    hero.dashSkills.front().baseLevel = 2;
    hero.freeSkillPoints = 1;
    // 5 for taming, 4 for roar and 2 for the basic attack. Spent points are counted, not levels,
    // so the raised dash adds nothing.
    EXPECT_EQ(getUseTotalSkillPoint(&hero), 11);
    // The taming skill keeps its points and drops back to level 1; every
    // other skill is refunded; skills are unlearned, while basic attacks and
    // dashes go back to the level a new hero has them at, never locked.
    resetUseSkillPointInfo(&hero);
    // 1 free point plus the refunds of 4 and 2. The 5 points in the taming skill are not paid
    // back.
    EXPECT_EQ(hero.freeSkillPoints, 7);
    EXPECT_EQ(taming->baseLevel, 1);
    EXPECT_EQ(taming->spentPoints, 5);
    EXPECT_EQ(roar->baseLevel, -1);
    EXPECT_EQ(roar->spentPoints, 0);
    // A newly loaded hero of the same level confirms below that the constant really is the level
    // such a hero starts with.
    const ST_HERO_INFO fresh = loadHeyni(10);
    for (const auto* list : {&hero.basicAttacks, &hero.dashSkills}) {
        for (const auto& s : *list) {
            SCOPED_TRACE(s.skillId);
            EXPECT_EQ(s.baseLevel, HERO_START_SKILL_LEVEL);
            EXPECT_EQ(s.spentPoints, 0);
        }
    }
    EXPECT_EQ(fresh.basicAttacks.front().baseLevel, HERO_START_SKILL_LEVEL);
    EXPECT_EQ(fresh.dashSkills.front().baseLevel, HERO_START_SKILL_LEVEL);
}

TEST_F(Hero, MasteryUnlocksBonusesAndCapacities) {
    struct Probe : GamePlaySceneServices {
        void showShortMessage(int, const std::string&, int, float, const std::string&, bool) override {}
        bool isTitleLayerShown() const override { return false; }
        void showQuestInfoMessage(const QUEST_INFO&) override {}
    } scene;
    // Static so that the lambda can count without a capture. It is set to 0 again in case the test
    // runs more than once in a process.
    static int popups = 0;
    popups = 0;
    setMasteryUnlockPopupHook([](GamePlaySceneServices*) { ++popups; });

    ST_HERO_INFO hero = loadHeyni(1);
    // Level 1: only the masteries without a higher level requirement open.
    EXPECT_EQ(getHeroMasteryDataWithId(&hero, "mastery_hp")->level, 0);
    // -1 means still locked, while 0 means open but not yet raised.
    EXPECT_EQ(getHeroMasteryDataWithId(&hero, "mastery_def")->level, -1);
    EXPECT_EQ(popups, 0);  // the unit file reader passes no scene
    // Drops the notices posted while the hero was loaded, so the set compared below comes from the
    // level 20 check alone.
    GameCommonInfo::getInstance()->unlockNoticeList.clear();

    hero.level = 20;
    checkMasteryUnlock(&hero, &scene);
    // mastery_def needs mastery_hp raised, not just unlocked.
    EXPECT_EQ(getHeroMasteryDataWithId(&hero, "mastery_def")->level, -1);
    EXPECT_EQ(getHeroMasteryDataWithId(&hero, "mastery_gold")->level, -1);
    EXPECT_EQ(getHeroMasteryDataWithId(&hero, "mastery_inven")->level, 0);
    // Newly unlocked potion mastery posts a notice; inven does not.
    std::set<std::string> notices;
    for (const auto& n : GameCommonInfo::getInstance()->unlockNoticeList) notices.insert(n.id);
    EXPECT_EQ(notices, std::set<std::string>({"mastery_potion"}));
    EXPECT_EQ(popups, 1);

    getHeroMasteryDataWithId(&hero, "mastery_hp")->level = 2;
    getHeroMasteryDataWithId(&hero, "mastery_inven")->level = 9;
    getHeroMasteryDataWithId(&hero, "mastery_tame_time")->level = 1;
    // Passing no scene is allowed: unlocking and the bonuses still work.
    checkMasteryUnlock(&hero, nullptr);
    EXPECT_EQ(getHeroMasteryDataWithId(&hero, "mastery_def")->level, 0);
    EXPECT_EQ(getHeroMasteryDataWithId(&hero, "mastery_gold")->level, 0);
    EXPECT_FLOAT_EQ(hero.masteryBonus[0], 60.0f);
    // Level 9 gives 45, that is 5 for each level. Adding the base of 20 makes 65, which the limit
    // cuts to 60.
    EXPECT_FLOAT_EQ(hero.masteryBonus[12], 45.0f);
    EXPECT_EQ(ItemInven::getInstance()->getItemInvenP(0)->maxSize, 60);  // 20 + 45, at most 60
    EXPECT_EQ(HeroBandInfo::getInstance()->petCapacity, 10);

    // Lowering the level must lower the capacity: 20 + 3 * 5 gives 35. It is worked out from the
    // base each time, not added to the last result.
    getHeroMasteryDataWithId(&hero, "mastery_inven")->level = 3;
    getHeroMasteryDataWithId(&hero, "mastery_tame_rate")->level = 1;
    checkMasteryUnlock(&hero, nullptr);
    getHeroMasteryDataWithId(&hero, "mastery_pet_inven")->level = 4;
    // Each change of a mastery level needs another call, because the capacities are updated there.
    // Four levels raise the pet capacity from 10 to 18, or 2 for each level.
    checkMasteryUnlock(&hero, nullptr);
    EXPECT_EQ(ItemInven::getInstance()->getItemInvenP(0)->maxSize, 35);
    EXPECT_EQ(HeroBandInfo::getInstance()->petCapacity, 18);
    // The hook outlives this test, so it is removed to keep later tests from calling it.
    setMasteryUnlockPopupHook(nullptr);
}

TEST_F(Hero, CostumeSlots) {
    std::list<BASIC_COSTUME_INFO> list;
    initBasicCostumeInfo(&list);
    ASSERT_EQ(list.size(), 20u);
    EXPECT_EQ(list.front().slotName, "greatsword1");
    EXPECT_EQ(list.back().slotName, "whip1");
    // An unknown slot name and an empty image name must both leave the list as it was, which the
    // loop below confirms for each slot.
    setBasicCostumeSlotImageName("nonexistent", "a.png", &list);
    setBasicCostumeSlotImageName("helmet", "", &list);
    for (const auto& c : list) EXPECT_TRUE(c.imageName.empty());
    setBasicCostumeSlotImageName("helmet", "helm_3.png", &list);
    setEquipItemCostumeSlotInfo("no_such_item", &list);
    int set = 0;
    for (const auto& c : list) set += c.imageName.empty() ? 0 : 1;
    // The helmet is the one slot filled. The unknown item neither added an image nor cleared this
    // one.
    EXPECT_EQ(set, 1);
    EXPECT_EQ(getAttributeicon("attack_poison"), "res/icon/attributeicon/winddamage.png");
    EXPECT_EQ(getAttributeicon("attack_normal"), "");
}

// Cells 4 to 7 of an equipment option row: slot and image A, slot and image
// B; a slot of "-1" sets nothing and names are cut to 31 characters.
TEST_F(Hero, CostumeCellsOfAnEquipmentRow) {
    putResource("res/data/item_equip_option_data.csv",
                "item_id,type,grade,level,slot1,image1,slot2,image2\n"
                "fit_costume_a,Helmet,g_n,1,helmet,helm_a.png,sword1,sword_a.png\n"
                "fit_costume_b,Helmet,g_n,1,-1,unused.png,flag,flag_b.png\n"
                "fit_costume_c,Helmet,g_n,1,dagger1,an_image_name_of_forty_characters.png,-1,-1\n");
    // The tables were already loaded, so they are dropped and read again to pick up the CSV
    // written above.
    GameFileDataInfo::destroyInstance();
    GameFileDataInfo::getInstance()->allLoadFileData();
    struct Case {
        const char* item;
        std::map<std::string, std::string> images;
    };
    // In the second row the "-1" skips just its own pair, and the flag is still set. In the third
    // the name is cut to its first 31 characters, losing the extension.
    const Case cases[] = {
        {"fit_costume_a", {{"helmet", "helm_a.png"}, {"sword1", "sword_a.png"}}},
        {"fit_costume_b", {{"flag", "flag_b.png"}}},
        {"fit_costume_c", {{"dagger1", "an_image_name_of_forty_characte"}}},
        {"fit_missing", {}},
    };
    for (const Case& c : cases) {
        std::list<BASIC_COSTUME_INFO> list;
        initBasicCostumeInfo(&list);
        setEquipItemCostumeSlotInfo(c.item, &list);
        std::map<std::string, std::string> images;
        for (const auto& slot : list)
            if (!slot.imageName.empty()) images[slot.slotName] = slot.imageName;
        EXPECT_EQ(images, c.images) << c.item;
    }
}

TEST_F(Hero, ExperienceTablesAndLinkSkillDamage) {
    EXPECT_FLOAT_EQ(getHeroUnitMaxExp(1), 60.0f);
    // Levels 301 and 0 lie outside the table and both give 2268300 instead of failing.
    EXPECT_FLOAT_EQ(getHeroUnitMaxExp(301), 2268300.0f);
    EXPECT_FLOAT_EQ(getHeroUnitMaxExp(0), 2268300.0f);
    struct Case {
        int grade;
        double factor;
    };
    // Grades 1 and 2 share the factor 0.6 and grade 3 has 0.8. The unknown grades 4 and -1 fall
    // back to the 0.3 of grade 0.
    for (const Case& c :
         {Case{0, 0.3}, Case{1, 0.6}, Case{2, 0.6}, Case{3, 0.8}, Case{4, 0.3}, Case{-1, 0.3}}) {
        // The product is formed in double and then narrowed to float: for grade 1, 2268300 * 0.6
        // gives 1360980.
        EXPECT_FLOAT_EQ(getPetMaxExp(301, c.grade), static_cast<float>(2268300.0 * c.factor)) << c.grade;
        EXPECT_FLOAT_EQ(getPetMaxExp(10, c.grade), static_cast<float>(getHeroUnitMaxExp(10) * c.factor));
    }
    std::string key = "untouched";
    EXPECT_EQ(getLinkSkillDmg("skd_spore_bomb", 3, &key), 160);
    EXPECT_EQ(key, "attack_poison");
    key = "untouched";
    EXPECT_EQ(getLinkSkillDmg("skd_spore_bomb_ice", 2, &key), 170);
    EXPECT_EQ(key, "attack_water");
    key = "untouched";
    // A skill without link damage gives 0 and does not touch the key, so a caller must look at the
    // result before using the key.
    EXPECT_EQ(getLinkSkillDmg("skd_fireball", 3, &key), 0);
    EXPECT_EQ(key, "untouched");
}
