/*
 * Fills the game's singletons with a varied state for saving, and separately reads the save files
 * back through the loaders. buildRichSaveState works on the state in memory and calls no save
 * itself, so the caller saves between building and loading. Its steps depend on each other: items
 * are added first because the hero's slots hold their keys, and skill and mastery levels are set
 * before the free points are worked out from them. equipment, stack and addItem are its small
 * building blocks.
 */
#pragma once
// A saved game with something in every block of every save file, and the
// reads of the first load in their order; shared by the save tests and the
// load benchmark. Needs the bundled tables loaded and a writable folder.

#include <cjson/cJSON.h>

#include <memory>
#include <string>

#include "core/BandIo.h"
#include "core/GameCommonInfo.h"
#include "core/GameProgress.h"
#include "core/GameStatistic.h"
#include "core/HeroBandInfo.h"
#include "core/HeroSkillRules.h"
#include "core/ItemGenerate.h"
#include "core/ItemInven.h"
#include "core/LocalDataFiles.h"
#include "core/PetSummonInfo.h"
#include "plat/Clock.h"
#include "plat/RandomDevice.h"

namespace testsupport {

// Grade, sockets, options and rune are the same for each call, so both lists of the item have
// entries. A caller that wants variety changes the returned copy before adding it.
inline ST_ITEM equipment(const char* id, int equipType, int level) {
    ST_ITEM item;
    initItem(&item);
    item.itemId = id;
    item.itemName = std::string("name of ") + id;
    item.count = 1;
    item.groupType = ITY_EQUIP;
    item.equipType = equipType;
    item.grade = 2;
    item.level = level;
    item.maxSockets = 2;
    item.openSockets = 1;
    item.options.push_back({"attack_normal", 12.5f});
    item.options.push_back({"hitpoint", 30.0f});
    item.runes.push_back({"rit_fire_0", "attack_fire", 4.0f});
    return item;
}

inline ST_ITEM stack(const char* id, int group, int count) {
    ST_ITEM item;
    initItem(&item);
    item.itemId = id;
    item.itemName = id;
    item.count = count;
    item.groupType = group;
    return item;
}

/// Adds with force; the key of the entry, -1 when refused.
inline int64_t addItem(const ST_ITEM& item) {
    int64_t key = -1;
    if (!ItemInven::getInstance()->addaddItemToInven(&item, true, &key)) return -1;
    return key;
}

/// The blocks of a play-data document, read as the first load reads them.
inline void loadPlayDataBlocks(const cJSON* doc) {
    // The document is borrowed and stays the caller's. The base skills are set after the heroes'
    // data have been read from it.
    GameProgress::getInstance()->loadPlayDataDocument(doc);
    setAllHeroEquipBaseSkill();
}

/// What the first-load worker reads, in its order.
inline void loadEverySaveFile() {
    GameCommonInfo* common = GameCommonInfo::getInstance();
    HeroBandInfo* band = HeroBandInfo::getInstance();
    common->initGameAchievementArray();
    // The hero joins at level 1 before the play data are read, so the band is not empty when the
    // document is applied or when there is none.
    band->addHeroToBand("chhero_heyni", 1);
    CJsonPtr doc = readLocalJsonSlot(LOCAL_DATA_PLAY_DATA);
    // Without a play-data document just this step is skipped; the other files are still read.
    if (doc) loadPlayDataBlocks(doc.get());
    common->loadGlobalEventFlageData();
    common->loadQuestStatusData();
    common->loadWaypointStatusData();
    band->loadPetCollectionArrayInfo();
    GameStatistic::getInstance()->loadStatisticInfo();
}

/// the bundled hero cannot be made.
inline bool buildRichSaveState() {
    // The fixed seed 11 stays in force until the function returns, so the draws made while
    // building repeat from run to run. The two times set below still come from the clock.
    plat::ScopedRandomDevice device(std::make_shared<plat::SeededRandomDevice>(11));
    GameCommonInfo* common = GameCommonInfo::getInstance();
    common->loadGlobalEventFlageData();
    common->loadQuestStatusData();
    common->loadWaypointStatusData();
    common->initGameAchievementArray();
    GameStatistic::getInstance()->firstTime = plat::currentTimeSeconds();
    GameStatistic::getInstance()->currentTime = plat::currentTimeSeconds();
    // These loops change entries the loads above have put in the lists; they add none, so the
    // loads must come first.
    for (auto& f : common->globalEventFlagList) f.value = 3;
    for (auto& q : common->questInfoList) {
        q.status = 2;
        q.stTime = 1799990000;
    }
    for (auto& w : common->waypointList) w.status = 1;
    // Needs at least two achievements in the list. Both get the same progress, but just the first
    // is marked as rewarded here.
    common->achievementList[0].current = 11;
    common->achievementList[0].rewardTaken = 1;
    common->achievementList[1].current = 11;
    common->addFreeGiftInfoData("gift_daily");
    common->gachaCountList.push_back({"itbox_gacha_a", 4});
    common->addUpgradeTrainEndRune("rit_fire_0");
    common->addMakeTrainEndItem("fit_sword_1");
    common->questAdBonusSwitch = 0;

    // The returned keys are kept because the hero's equipment and potion slots further down refer
    // to items by key, not by id.
    int64_t sword = addItem(equipment("fit_sword_1", 1, 12));
    addItem(equipment("fit_sword_2", 1, 14));
    int64_t armor = addItem(equipment("fit_armor_1", 8, 10));
    int64_t ring = addItem(equipment("fit_ring_1", 9, 9));
    int64_t potion = addItem(stack("itpthp_s", ITY_POTION, 7));
    addItem(stack("itscr_golem", ITY_SCROLL, 2));
    addItem(stack("itegg_a", ITY_EGG, 1));
    addItem(stack("itegg_a", ITY_EGG, 1));
    // Fill both inventories: equipment up to the capacity the masteries
    // give below (40), and a stack of each of twenty other ids.
    const int kinds[] = {0, 2, 3, 4, 5, 6, 7, 15, 16, 25, 26, 27, 28, 33, 35, 36, 37};
    // With the four pieces above, these 36 make the 40. The 17 types each come up twice and the
    // first two a third time; types 1, 8 and 9 come from the named pieces.
    for (int i = 0; i < 36; ++i) {
        ST_ITEM e = equipment(("fit_loot_" + std::to_string(i)).c_str(), kinds[i % 17], 1 + i);
        // The different divisors keep the flags from moving together. For i = 12 the piece has
        // type 28, level 13, grade 2, isRandom 0, shopMark 1, a third option of 3.0 and no runes.
        e.grade = i % 5;
        e.isRandom = i % 2;
        e.shopMark = i % 3 == 0 ? 1 : 0;
        e.options.push_back({"criticalchance_ratio", 0.25f * static_cast<float>(i)});
        if (i % 4 == 0) e.runes.clear();
        addItem(e);
    }
    // The counts run from 3 to 22, so a stack loaded into the wrong place shows.
    for (int i = 0; i < 20; ++i) addItem(stack(("itmat_" + std::to_string(i)).c_str(), ITY_MATERIAL, 3 + i));
    ItemInven::getInstance()->addGold(12345);
    ItemInven::getInstance()->addGem(67);

    HeroBandInfo* band = HeroBandInfo::getInstance();
    if (!band->addHeroToBand("chhero_heyni", 25)) return false;
    // Points at the hero inside the band and not at a copy, so the edits below land in the state
    // that gets saved.
    ST_HERO_INFO* hero = &band->heroes.front();
    // The fractions here and below, such as .5 and .25, are exact in a float, so they bring no
    // rounding of their own into a comparison.
    hero->exp = 321.5f;
    hero->hp = 410.25f;
    hero->mp = 77.0f;
    hero->extraStatPoints = 2;
    hero->extraSkillPoints = 1;
    hero->spentStatPoints[STAT_STR] = 30;
    hero->spentStatPoints[STAT_VIT] = 10;
    // Two points for each of the 24 levels gained up to 25, plus the 2 extra, less the 30 and 10
    // spent above: 48 + 2 - 40 = 10.
    hero->freeStatPoints = 2 * 24 + 2 - 40;
    // The bundled hero must have these skills, as the results are used directly.
    ST_HERO_SKILL* roar = getHeroSkillDataWithId(hero, "skd_demonroar");
    ST_HERO_SKILL* fire = getHeroSkillDataWithId(hero, "skd_fireball");
    roar->baseLevel = 6;
    roar->spentPoints = 5;
    fire->baseLevel = 4;
    fire->spentPoints = 4;
    getHeroSkillDataWithId(hero, "skd_taming_catch")->spentPoints = 3;
    setSkillEquipSlot(hero, 1, roar->skillKey);
    setSkillEquipSlot(hero, 2, fire->skillKey);
    getHeroMasteryDataWithId(hero, "mastery_hp")->level = 3;
    getHeroMasteryDataWithId(hero, "mastery_inven")->level = 4;
    // Run after the first two masteries have their levels and before mastery_def gets one, then
    // again after it, so each check sees the levels set so far.
    checkMasteryUnlock(hero, nullptr);
    getHeroMasteryDataWithId(hero, "mastery_def")->level = 1;
    checkMasteryUnlock(hero, nullptr);
    // Two points for each of 25 levels plus the 1 extra, less 2, makes 49, from which the points
    // in use are taken. This has to follow the skill and mastery changes above so that the total
    // counts them.
    hero->freeSkillPoints = 2 * 25 + 1 - getUseTotalSkillPoint(hero) - 2;
    hero->equipSlots[0] = sword;
    hero->equipSlots[1] = armor;
    hero->equipSlots[3] = ring;
    hero->potionSlots[0] = potion;

    band->addCashuToBand(nullptr);
    // Both pets get the same level and numbers and differ in unit id and key. Each goes into the
    // band and also into the collection, which is a separate list.
    for (const char* id : {"chmon_wolf_b", "chmon_slime_g"}) {
        ST_PET_UNIT_INFO pet;
        initPetUnitInfo(&pet);
        pet.unitId = id;
        pet.petKey = getUserHeroPKey();
        pet.level = 7;
        pet.petGrade = 2;
        pet.maxHp = 300;
        pet.hp = 150.5f;
        pet.maxMp = 40;
        pet.mp = 20;
        pet.maxExp = 500;
        pet.exp = 12;
        pet.stats[STAT_DEX].base = 3.25f;
        setPetAbilityInfo1(id, &pet, 3);
        float attr[ATTR_COUNT] = {};
        attr[ATTR_ATTACK_NORMAL] = 20;
        attr[ATTR_DEFENCE_NORMAL] = 6;
        setPetRandomAttrAttackBaseAttkValInfo(attr, &pet);
        band->pets.push_back(pet);
        band->addPetCollectionList(&pet);
    }
    band->petCollection.push_back("chmon_ghost_w");  // a pet once owned and given away
    // Gives a slime at level 30 with 200 hp and a golem at level 31 with 201 hp, so swapped
    // entries can be told apart.
    for (int i = 0; i < 2; ++i) {
        ST_SUMMON_UNIT_INFO s;
        initSummonUnitInfo(&s);
        s.heroId = i ? "chmon_golem" : "chmon_slime_y";
        s.heroKey = getUserHeroPKey();
        s.level = 30 + i;
        s.hp = 200.0f + i;
        s.mp = 5;
        s.secondsLeft = 1100.5f;
        s.state = 1;
        band->summons.push_back(s);
    }
    band->scrollUpgrades.push_back({"itscr_wolf", 12});

    GameProgress* progress = GameProgress::getInstance();
    progress->setCurrentMapId("map_forest_2");
    progress->setLastSavedMapId("map_forest_2");
    GameStatistic::getInstance()->addStatisticGold(500);
    GameStatistic::getInstance()->addDeadUnitInfo("chmon_wolf_b");
    return true;
}

}  // namespace testsupport
