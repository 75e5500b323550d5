// Achievements, daily ad counters, free gifts, gacha counts, finished
// trainings, the potion shop list and the gate element of GameCommonInfo.
#include <memory>

#include "core/BandIo.h"
#include "core/CommonUtil.h"
#include "core/GameCommonInfo.h"
#include "core/ItemGenerate.h"
#include "core/LocalDataFiles.h"
#include "plat/Clock.h"

using namespace bandjson;

namespace {

// Keeps small player records in the single GameCommonInfo instance and turns them into cJSON
// arrays and back. Lists and achievement slots are read from one save document by the load methods
// and rebuilt as arrays by the matching make methods, while the daily counters bypass that
// document and use the key-value settings. Achievement ids have to be filled in before saved or
// reported progress is applied, because slots are found by id. Calls to the game service go
// through the callbacks held in this variable, which is shared by the whole process.
AchievementServices g_services;

// The game-services account's ids of the 13 slots (configuration).
const char* const kAchievementIds[kGameAchievementCount] = {
    "ach_level_10",  "ach_level_50", "ach_level_100", "ach_level_200", "ach_level_300",
    "ach_story_1",   "ach_story_2",  "ach_story_3",   "ach_kill_1000", "ach_kill_10000",
    "ach_nightmare", "ach_hell",     "ach_arena",
};
const int kAchievementTargets[kGameAchievementCount] = {10, 50, 100, 200, 300, 1, 1, 1, 1000, 10000, 1, 1, 1};

// Counts as signed out while no isSignedIn callback is installed, so callers need no separate test
// for it.
bool signedIn() {
    return g_services.isSignedIn && g_services.isSignedIn();
}

GAME_ACHIEVEMENT_INFO* slotOf(GAME_ACHIEVEMENT_INFO* list, const std::string& id) {
    // An empty id must match nothing; otherwise it would hit the first slot whose own id is still
    // empty.
    if (id.empty()) return nullptr;
    for (int i = 0; i < kGameAchievementCount; ++i) {
        if (list[i].servicesId == id) return &list[i];
    }
    return nullptr;
}

// Turns a date into a running day count so that two dates can be subtracted across month and year
// ends.
int dayNumber(const plat::LocalDate& d) {
    return total_day(d.year, d.month, d.day);
}

/// One daily counter: count + 1, restarted at 1 on a new day; both stored.
void addDailyCount(int* day, int* count, const char* dayKey, const char* countKey) {
    *count += 1;
    // The date is compared with the one in memory, not the stored one. The matching load therefore
    // has to run first: with the day still 0, an add would restart the count at 1 and overwrite
    // today's stored count.
    int today = plat::localDateYmd();
    // The increment above is discarded on a new day: a count of 4 becomes 5 on the same date, but
    // 1 on the next.
    if (today != *day) {
        *day = today;
        *count = 1;
        setIntegerForKey(dayKey, today);
    }
    setIntegerForKey(countKey, *count);
}

// Restores a counter for today or starts it at 0. Any other stored date restarts it, a later one
// included, because the test is for equality.
void loadDailyCount(int* day, int* count, const char* dayKey, const char* countKey) {
    int today = plat::localDateYmd();
    int64_t storedDay = getIntegerForKey(dayKey);
    int64_t storedCount = getIntegerForKey(countKey);
    if (storedDay == today) {
        *day = today;
        *count = static_cast<int>(storedCount < 0 ? 0 : (storedCount > 1000000 ? 1000000 : storedCount));
    } else {
        *day = today;
        *count = 0;
        // The restart is stored at once, so the settings agree with memory even if nothing is
        // counted today.
        setIntegerForKey(dayKey, today);
        setIntegerForKey(countKey, 0);
    }
}

void loadIdList(const cJSON* doc, const char* block, std::vector<std::string>* list) {
    const cJSON* array = bjArray(doc, block);
    // A document without the block leaves the current list alone; a block that is present, even an
    // empty one, replaces it.
    if (!array) return;
    list->clear();
    const cJSON* it = nullptr;
    cJSON_ArrayForEach(it, array) {
        std::string id;
        // Entries that are no objects, have no readable id, or hold an empty id or "-1" are
        // skipped without stopping the load.
        if (cJSON_IsObject(it) && cJSON_GetObjectItemValue(it, "tr_id", id) && !id.empty() && id != "-1")
            list->push_back(id);
    }
}

// The caller owns the returned array and must attach it to a document or delete it.
cJSON* makeIdList(const std::vector<std::string>& list) {
    cJSON* array = cJSON_CreateArray();
    for (const auto& id : list) {
        cJSON* o = cJSON_CreateObject();
        cJSON_AddStringToObject(o, "tr_id", id.c_str());
        cJSON_AddItemToArray(array, o);
    }
    return array;
}

bool listHas(const std::vector<std::string>& list, const std::string& id) {
    for (const auto& e : list) {
        if (e == id) return true;
    }
    return false;
}

// The result -1 marks an unknown word, which setElementType1 takes as "leave the value as it is".
int elementCode(const std::string& word) {
    if (word == "water") return 1;
    if (word == "fire") return 2;
    if (word == "earth") return 3;
    if (word == "magic") return 4;
    return -1;
}

int difficultyCode(const std::string& word) {
    if (word == "normal") return 0;
    if (word == "nightmare") return 1;
    if (word == "hell") return 2;
    return -1;
}

}  // namespace

void initOneGameAchivementInfo(GAME_ACHIEVEMENT_INFO* info) {
    // Assigning a fresh value resets every field, the ids and the target included, so the slot
    // needs initGameAchievementArray again before it can be found.
    if (info) *info = GAME_ACHIEVEMENT_INFO{};
}

void setAchievementServices(const AchievementServices& services) {
    // The whole set of callbacks is replaced, so a member left empty in the new set also removes
    // the earlier callback.
    g_services = services;
}
const AchievementServices& achievementServices() {
    return g_services;
}

// ---- achievements ----

void GameCommonInfo::initGameAchievementArray() {
    // Only the configuration: what the game service reported and what the
    // player reached stay (the slots start reset with the game-wide state).
    for (int i = 0; i < kGameAchievementCount; ++i) {
        // slotOf searches by servicesId, so this has to be filled before saved progress is loaded
        // or a service report arrives; until then such data finds no slot and is dropped.
        achievementList[i].servicesId = kAchievementIds[i];
        achievementList[i].platformId = kAchievementIds[i];
        achievementList[i].target = kAchievementTargets[i];
    }
}

void GameCommonInfo::addGoogleAchievementInfoByGoogleApi(const std::string& id, bool unlocked,
                                                         bool incremental, int steps) {
    GAME_ACHIEVEMENT_INFO* a = slotOf(achievementList, id);
    if (!a) return;
    // The report overwrites the unlocked mark in both directions, while the progress in current
    // and the rewardTaken mark stay as they are.
    a->unlocked = unlocked ? 1 : 0;
    a->incremental = incremental ? 1 : 0;
    a->steps = steps;
}

void GameCommonInfo::unlockAchievementOkResult(const std::string& id) {
    GAME_ACHIEVEMENT_INFO* a = slotOf(achievementList, id);
    if (!a) return;
    a->unlocked = 1;
    // The reward flag belongs to the confirmation; the level check sets unlocked without raising
    // it.
    achievementRewardFlag = 1;
}

void GameCommonInfo::checkLvUpTypeGameAchievement(int level) {
    if (level < 1) level = 1;
    // The level achievements are the first five slots, with targets 10 to 300, so the order of the
    // two configuration tables matters here.
    for (int i = 0; i < 5; ++i) {
        GAME_ACHIEVEMENT_INFO& a = achievementList[i];
        // Finished slots are skipped so that an unlock is not sent again on later level-ups. The
        // test on current is needed as well, because the save holds the progress but not the
        // unlocked mark.
        if (a.unlocked || a.current >= a.target) continue;
        a.current = level;
        // One call can finish several slots: a jump from level 9 to 55 unlocks the targets 10 and
        // 50, and the slots for 100, 200 and 300 just record 55.
        if (level >= a.target) {
            a.unlocked = 1;
            if (signedIn() && g_services.unlockAchievement) g_services.unlockAchievement(a.servicesId);
        }
    }
}

void GameCommonInfo::loadLocalPlayAchievementInfoData(const cJSON* doc) {
    const cJSON* it = nullptr;
    cJSON_ArrayForEach(it, bjArray(doc, "ach_info")) {
        std::string id;
        if (!cJSON_IsObject(it) || !cJSON_GetObjectItemValue(it, "and_ach_id", id)) continue;
        // Entries are matched by id rather than by position, so the order in the save is free and
        // ids no slot has are ignored.
        GAME_ACHIEVEMENT_INFO* a = slotOf(achievementList, id);
        if (!a) continue;
        int v = 0;
        // Each member is applied only if it could be read, so a missing one keeps the slot's
        // value; a negative progress becomes 0.
        if (cJSON_GetObjectItemValue(it, "act_num", v)) a->current = v < 0 ? 0 : v;
        if (cJSON_GetObjectItemValue(it, "reward", v)) a->rewardTaken = v ? 1 : 0;
    }
}

cJSON* GameCommonInfo::makeSaveLocalPlayAchievementInfoData() const {
    cJSON* array = cJSON_CreateArray();
    for (const auto& a : achievementList) {
        cJSON* o = cJSON_CreateObject();
        cJSON_AddStringToObject(o, "and_ach_id", a.servicesId.c_str());
        cJSON_AddNumberToObject(o, "act_num", a.current);
        cJSON_AddNumberToObject(o, "reward", a.rewardTaken);
        cJSON_AddItemToArray(array, o);
    }
    return array;
}

// ---- daily counters ----

void GameCommonInfo::addAdReviveCount() {
    // The same two keys must be used by the load below: the first holds the day, the second the
    // count.
    addDailyCount(&adReviveDay, &adReviveCount, "LARD", "TARC");
}
void GameCommonInfo::loadAdReviveCount() {
    loadDailyCount(&adReviveDay, &adReviveCount, "LARD", "TARC");
}
void GameCommonInfo::addAdDungeonCount() {
    addDailyCount(&adDungeonDay, &adDungeonCount, "LADD", "TADC");
}
void GameCommonInfo::loadAdDungeonCount() {
    loadDailyCount(&adDungeonDay, &adDungeonCount, "LADD", "TADC");
}

// ---- free gifts ----

void GameCommonInfo::addFreeGiftInfoData(const std::string& code) {
    // No check for an earlier record of the code is made here; with duplicates,
    // getOneFreeGiftInfoData returns the oldest in the list.
    freeGiftList.push_back(COMMON_ID_INT_INFO{code, plat::currentTimeSeconds()});
}

COMMON_ID_INT_INFO* GameCommonInfo::getOneFreeGiftInfoData(const std::string& code) {
    for (auto& g : freeGiftList) {
        // The pointer refers into the vector, so a later addition to the list can invalidate it;
        // use it at once and do not keep it.
        if (g.id == code) return &g;
    }
    return nullptr;
}

void GameCommonInfo::loadLocalFreeGiftInfoData(const cJSON* doc) {
    // Ages are counted in calendar days, not in spans of 24 hours. A gift taken on day 100 is kept
    // on day 109 (difference 9) and dropped on day 110 (difference 10). Kept gifts are appended
    // without clearing the list, so it should be empty before a load.
    int today = dayNumber(plat::localDate());
    const cJSON* it = nullptr;
    cJSON_ArrayForEach(it, bjArray(doc, "frgf_info")) {
        COMMON_ID_INT_INFO g;
        if (!cJSON_IsObject(it) || !cJSON_GetObjectItemValue(it, "g_c", g.id)) continue;
        // Without a time the age cannot be worked out, so the record is dropped.
        if (!cJSON_GetObjectItemValue(it, "g_t", g.value)) continue;
        // A time no clock gives has no date to count from: the gift is
        // dropped, so it can be taken again.
        if (!isStoredTime(g.value)) continue;
        // A gift taken ten or more days ago can be offered again.
        if (today - dayNumber(plat::clock()->dateAt(g.value)) <= 9) freeGiftList.push_back(g);
    }
}

cJSON* GameCommonInfo::makeSaveLocalFreeGiftInfoData() const {
    cJSON* array = cJSON_CreateArray();
    for (const auto& g : freeGiftList) {
        cJSON* o = cJSON_CreateObject();
        cJSON_AddStringToObject(o, "g_c", g.id.c_str());
        cJSON_AddInt64ToObject(o, "g_t", g.value);
        cJSON_AddItemToArray(array, o);
    }
    return array;
}

// ---- gacha counts ----

COMMON_ID_INT_INFO* GameCommonInfo::getOneGachaInfoData(const std::string& id) {
    for (auto& g : gachaCountList) {
        // As with the gifts, the pointer is valid only until the vector grows.
        if (g.id == id) return &g;
    }
    return nullptr;
}

void GameCommonInfo::loadLocalGachaInfoData(const cJSON* doc) {
    const cJSON* it = nullptr;
    cJSON_ArrayForEach(it, bjArray(doc, "gca_info")) {
        COMMON_ID_INT_INFO g;
        if (!cJSON_IsObject(it) || !cJSON_GetObjectItemValue(it, "gca_id", g.id)) continue;
        // A missing number is no reason to drop the entry: the value stays at its default 0.
        // Entries are appended, so loading twice would list each box twice.
        cJSON_GetObjectItemValue(it, "gca_num", g.value);
        if (g.value < 0) g.value = 0;
        gachaCountList.push_back(g);
    }
}

cJSON* GameCommonInfo::makeSaveLocalGachaInfoData() const {
    cJSON* array = cJSON_CreateArray();
    for (const auto& g : gachaCountList) {
        cJSON* o = cJSON_CreateObject();
        cJSON_AddStringToObject(o, "gca_id", g.id.c_str());
        cJSON_AddInt64ToObject(o, "gca_num", g.value);
        cJSON_AddItemToArray(array, o);
    }
    return array;
}

// ---- trainings ----

void GameCommonInfo::addUpgradeTrainEndRune(const std::string& id) {
    // The check keeps an id from being added twice, so finishing the same training again does not
    // lengthen the save.
    if (!listHas(runeUpgradeTrainEndList, id)) runeUpgradeTrainEndList.push_back(id);
}
bool GameCommonInfo::isUpgradeTrainEndRune(const std::string& id) const {
    return listHas(runeUpgradeTrainEndList, id);
}
void GameCommonInfo::loadLocalUpgradeTrainEndRuneData(const cJSON* doc) {
    // Unlike the gift and gacha loads, this replaces the list, so it can be repeated.
    loadIdList(doc, "rup_train_info", &runeUpgradeTrainEndList);
}
cJSON* GameCommonInfo::makeSaveLocalUpgradeTtainEndRuneData() const {
    return makeIdList(runeUpgradeTrainEndList);
}

void GameCommonInfo::addMakeTrainEndItem(const std::string& id) {
    if (!listHas(itemMakeTrainEndList, id)) itemMakeTrainEndList.push_back(id);
}
bool GameCommonInfo::isMakeTrainEndItem(const std::string& id) const {
    return listHas(itemMakeTrainEndList, id);
}
void GameCommonInfo::loadLocalMakeTtainEndItemData(const cJSON* doc) {
    loadIdList(doc, "it_make_train_info", &itemMakeTrainEndList);
}
cJSON* GameCommonInfo::makeSaveLocalMakeTtainEndItemData() const {
    return makeIdList(itemMakeTrainEndList);
}

// ---- potion shop and gate element ----

void GameCommonInfo::makePotionShopItemList() {
    static const char* const kPotions[] = {"itpthp_s", "itpthp_m", "itpthp_l", "itptmp_s",
                                           "itptmp_m", "itptmp_l", "itpthigh"};
    // Clearing first lets the list be rebuilt at any time without doubling the potions.
    potionShopList.clear();
    for (const char* id : kPotions) {
        ST_ITEM item;
        // A potion whose item cannot be set up is left out, so the list may hold fewer than seven
        // entries.
        if (setFixedItem(&item, id)) potionShopList.push_back(item);
    }
}

void GameCommonInfo::initSetElement() {
    // -1 stands for "not set" in both values.
    gateElement = -1;
    gateDifficulty = -1;
}

void GameCommonInfo::setElementType1(const std::string& element) {
    int e = elementCode(element);
    // An unknown word keeps the earlier element: "fire" sets 2, and a misspelt word after it
    // leaves 2. Call initSetElement first when an old value must not carry over.
    if (e >= 0) gateElement = e;
}

void GameCommonInfo::setElementType2(const std::string& element, const std::string& difficulty) {
    setElementType1(element);
    int d = difficultyCode(difficulty);
    // The two words are judged separately, so "water" with an unknown difficulty still sets the
    // element to 1 and keeps the old difficulty.
    if (d >= 0) gateDifficulty = d;
}
