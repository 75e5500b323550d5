// The member names and order of every save document: a small fixed state is
// saved and each file's text is compared byte for byte with a golden file
// under tests/fixtures/save/.
#include <cjson/cJSON.h>

#include <fstream>
#include <sstream>

#include "BandFixture.h"
#include "core/HeroSkillRules.h"
#include "core/LocalDataFiles.h"
#include "core/PetSummonInfo.h"

namespace {

// Binary mode keeps line ends as they are on disk, which a byte for byte comparison needs. If the
// golden file can't be opened, nothing is copied and the result is an empty string, so a missing
// file shows up as a text mismatch rather than as an error of its own.
std::string goldenText(const std::string& name) {
    std::ifstream in(std::string(GAME_SOURCE_DIR) + "/tests/fixtures/save/" + name, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

class SaveGolden : public BandTest {
  protected:
    /// One entry of every kind, with values that are easy to read back.
    void buildSmallState() {
        // The load calls come first because the lines below take front() of the event flag, quest
        // and waypoint lists and index 0 of the achievements. front() on an empty list is
        // undefined behaviour.
        GameCommonInfo* common = GameCommonInfo::getInstance();
        common->loadGlobalEventFlageData();
        common->loadQuestStatusData();
        common->loadWaypointStatusData();
        common->initGameAchievementArray();
        common->globalEventFlagList.front().value = 2;
        common->questInfoList.front().status = 2;
        common->questInfoList.front().stTime = 1799990000;
        common->waypointList.front().status = 1;
        common->achievementList[0].current = 3;
        common->achievementList[0].rewardTaken = 1;
        common->addFreeGiftInfoData("gift_daily");
        common->gachaCountList.push_back({"itbox_gacha_a", 4});
        common->addUpgradeTrainEndRune("rit_fire_0");
        common->addMakeTrainEndItem("fit_sword_1");
        common->questAdBonusSwitch = 1;

        ItemInven* inven = ItemInven::getInstance();
        ST_ITEM sword;
        // initItem runs before the assignments, so a field not named below keeps what initItem
        // leaves in it. The potion, pet and summon follow the same order.
        initItem(&sword);
        sword.itemId = "fit_sword_1";
        sword.itemName = "Sword";
        sword.count = 1;
        sword.groupType = ITY_EQUIP;
        sword.equipType = EQT_SWORD;
        sword.grade = 2;
        sword.level = 12;
        sword.maxSockets = 2;
        sword.openSockets = 1;
        sword.isRandom = 1;
        sword.shopMark = 1;
        sword.rcnValue = 7;
        // The fractions in this state (12.5, 80.5, 3.25, 90.5, 1100.5) are exact in binary, so
        // their decimal text does not depend on float rounding. A value such as 0.1 would bring
        // rounding digits into the comparison.
        sword.options.push_back({"attack_normal", 12.5f});
        sword.runes.push_back({"rit_fire_0", "attack_fire", 4.0f});
        // The inventory hands the key back through this variable, and the hero's equip slot takes
        // it further down. The items must therefore be added before the slots are filled.
        int64_t swordKey = -1;
        ASSERT_TRUE(inven->addaddItemToInven(&sword, true, &swordKey));
        ST_ITEM potion;
        initItem(&potion);
        potion.itemId = "itpthp_s";
        potion.itemName = "Potion";
        potion.count = 7;
        potion.groupType = ITY_POTION;
        potion.runeGrade = 3;
        int64_t potionKey = -1;
        ASSERT_TRUE(inven->addaddItemToInven(&potion, true, &potionKey));
        inven->addGold(120);
        inven->addGem(3);

        HeroBandInfo* band = HeroBandInfo::getInstance();
        ASSERT_TRUE(band->addHeroToBand("chhero_heyni", 3));
        // This points at the band's own entry, so the edits below change the hero that gets saved.
        ST_HERO_INFO* hero = &band->heroes.front();
        hero->hp = 80.5f;
        hero->mp = 20.0f;
        hero->exp = 12.0f;
        hero->spentStatPoints[STAT_STR] = 4;
        hero->freeStatPoints = 5;
        hero->freeSkillPoints = 4;
        hero->extraSkillPoints = 1;
        hero->extraStatPoints = 2;
        hero->equipSlots[0] = swordKey;
        hero->potionSlots[0] = potionKey;
        // The level is set before checkMasteryUnlock, so that the check works from the raised
        // value. The lookup result is used without a null test, so "mastery_hp" has to exist for
        // this hero.
        getHeroMasteryDataWithId(hero, "mastery_hp")->level = 1;
        checkMasteryUnlock(hero, nullptr);

        ST_PET_UNIT_INFO pet;
        initPetUnitInfo(&pet);
        pet.unitId = "chmon_wolf_b";
        pet.petKey = 501;
        pet.level = 4;
        pet.petGrade = 1;
        pet.hp = 90.5f;
        pet.maxHp = 100;
        pet.mp = 10;
        pet.maxMp = 10;
        pet.exp = 3;
        pet.maxExp = 50;
        // Both keys are equal here, but the two values differ (9 and 2), so swapping the base and
        // current attack values in the writer would show.
        pet.attackKey = pet.baseAttackKey = "attack_fire";
        pet.attackValue = 9;
        pet.baseAttackValue = 2;
        pet.defenceKey = "defence_normal";
        pet.defenceValue = 4;
        pet.skillCoolTime = 12;
        pet.stats[STAT_DEX].base = 3.25f;
        pet.abilities.push_back({"hitpoint", 40, 10, 2});
        band->pets.push_back(pet);
        // Matches the petKey 501 given above, so the summoned pet is one the band holds.
        band->summonedPetKey = 501;
        band->addPetCollectionList(&pet);
        // The band has no pet with this id. The collection therefore holds something that could
        // not be derived from the list of pets.
        band->petCollection.push_back("chmon_ghost_w");
        ST_SUMMON_UNIT_INFO summon;
        initSummonUnitInfo(&summon);
        summon.heroId = "chmon_golem";
        summon.heroKey = 601;
        summon.level = 30;
        summon.hp = 200;
        summon.mp = 5;
        summon.secondsLeft = 1100.5f;
        summon.state = 1;
        band->summons.push_back(summon);
        band->scrollUpgrades.push_back({"itscr_wolf", 12});

        GameProgress::getInstance()->setCurrentMapId("map_forest_2");
        GameProgress::getInstance()->setLastSavedMapId("map_forest_2");
        GameStatistic* stats = GameStatistic::getInstance();
        // Every counter its own value, so that a value written under the
        // wrong name shows.
        stats->maxPlayDay = 11;
        stats->conPlayDay = 12;
        stats->firstTime = 1700000000;
        stats->currentTime = 1700000100;
        stats->scrReviveNum = 13;
        stats->noScrReviveNum = 14;
        stats->totalPlayTime = 15;
        stats->petTameSuccessNum = 16;
        stats->petTameFailNum = 17;
        stats->itemDismantleNum = 18;
        stats->monCardDismantleNum = 19;
        stats->petSellNum = 20;
        // This counter sits in GameCommonInfo rather than GameStatistic, but continues the run
        // from 11 to 20, so it stays distinct from the others.
        common->equipDropCounter = 21;
        stats->addStatisticGold(500);
        stats->addDeadUnitInfo("chmon_wolf_b");
        stats->addHeroScrollSummon("chmon_golem");
    }
};

}  // namespace

TEST_F(SaveGolden, EverySaveDocumentMatchesItsGoldenFile) {
    buildSmallState();
    ASSERT_TRUE(GameProgress::getInstance()->savePlayAllData());
    const std::pair<int, const char*> files[] = {
        {LOCAL_DATA_PLAY_DATA, "play_data.json"},   {LOCAL_DATA_EVENT_FLAG, "event_flags.json"},
        {LOCAL_DATA_QUEST_STATUS, "quests.json"},   {LOCAL_DATA_WAYPOINT, "waypoints.json"},
        {LOCAL_DATA_STATISTICS, "statistics.json"}, {LOCAL_DATA_PET_COLLECTION, "pet_collection.json"}};
    // A file that cannot be read ends the test, while a text mismatch only records a failure, so
    // one run reports each document that differs. The name in the message tells which one.
    for (auto [slot, name] : files) {
        std::string text;
        ASSERT_TRUE(getFileDataText(getSaveDataFilePath(slot), text)) << name;
        EXPECT_EQ(text, goldenText(name)) << name;
    }
}

// "skillInfo" lists the basic attacks, then the skills whose id is not also a
// basic attack's, then the dashes; "masteryInfo" leaves locked masteries out.
TEST(HeroWriter, SkillAndMasteryListsLeaveOutDoublesAndLockedMasteries) {
    ST_HERO_INFO hero;
    // The key is a parameter of its own so that two skills can share an id and still have
    // different keys.
    auto skill = [](const char* id, int64_t key) {
        ST_HERO_SKILL s;
        s.skillId = id;
        s.skillKey = key;
        s.baseLevel = 1;
        return s;
    };
    hero.basicAttacks = {skill("skd_melee_sword", 1), skill("skd_melee_flail", 2)};
    // The flail and sword repeat basic attack ids under new keys (3 and 5 against 2 and 1), so
    // doubles must be found by id. Only the fireball is left to add from this list.
    hero.skills = {skill("skd_melee_flail", 3), skill("skd_fireball", 4), skill("skd_melee_sword", 5)};
    hero.dashSkills = {skill("skd_dash", 6)};
    // The second number decides: -1 is left out, while 0 and 2 are written. Level 0 is therefore
    // unlocked, not locked. The dropped entries stand first and last, so both ends of the list are
    // covered.
    hero.masteries = {
        {"mastery_hp", -1, 5}, {"mastery_mp", 0, 5}, {"mastery_def", 2, 5}, {"mastery_inven", -1, 5}};

    // Joins one string member of each entry in array order, then deletes the array, so a caller
    // must not use it again. Each entry needs that member as a string, because valuestring is read
    // without a check.
    auto ids = [](cJSON* array, const char* member) {
        std::string out;
        const cJSON* it = nullptr;
        cJSON_ArrayForEach(it, array) out += std::string(cJSON_GetObjectItem(it, member)->valuestring) + ";";
        cJSON_Delete(array);
        return out;
    };
    cJSON* skills = cJSON_CreateArray();
    makeHeroSkillJsonInfo(skills, &hero);
    EXPECT_EQ(ids(skills, "id"), "skd_melee_sword;skd_melee_flail;skd_fireball;skd_dash;");
    cJSON* masteries = cJSON_CreateArray();
    makeHeroMasteryJsonInfo(masteries, &hero);
    EXPECT_EQ(ids(masteries, "id"), "mastery_mp;mastery_def;");
}
