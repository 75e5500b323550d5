/*
 * Gathers lifetime counters and per-unit summon and death counts in one lazily created instance,
 * and converts them to and from a cJSON document. The adders stop at the largest value instead of
 * wrapping. Saving stamps the last play time, builds the document and writes it. Loading reads the
 * file and lets the document reader overwrite the counters and rebuild the unit list. The
 * equipment drop counter lives in GameCommonInfo but travels in the same document, so a load
 * changes that object too.
 */
#include "core/GameStatistic.h"

#include <cjson/cJSON.h>

#include <limits>

#include "core/CommonUtil.h"
#include "core/GameCommonInfo.h"
#include "core/JsonValue.h"
#include "core/LocalDataFiles.h"
#include "plat/Clock.h"

namespace {

GameStatistic* g_statistic = nullptr;

// Compares against the maximum minus n, because testing total + n would already overflow. With
// total 5 below the maximum and n = 10, the test holds and the total stays at the maximum.
void addNonNegative(int64_t& total, int64_t n) {
    if (n <= 0) return;
    total =
        (total > std::numeric_limits<int64_t>::max() - n) ? std::numeric_limits<int64_t>::max() : total + n;
}

// Holds at the int32 maximum, since one step further would be signed overflow.
void bump(int32_t& counter) {
    if (counter < std::numeric_limits<int32_t>::max()) ++counter;
}

}  // namespace

void initStatisticUnitInfo(STATISTIC_UNIT_INFO* record) {
    if (!record) return;
    record->unitId.clear();
    record->createNum = 0;
    record->deadNum = 0;
}

GameStatistic* GameStatistic::getInstance() {
    if (!g_statistic) g_statistic = new GameStatistic();
    return g_statistic;
}

// Pointers obtained earlier dangle after this call. The next getInstance starts again with default
// counters, so a save must come first.
void GameStatistic::destroyInstance() {
    delete g_statistic;
    g_statistic = nullptr;
}

void GameStatistic::addStatisticGold(int64_t n) {
    addNonNegative(totalGetGold, n);
}

void GameStatistic::addStatisticPlayTime(int64_t n) {
    addNonNegative(totalPlayTime, n);
}

// Finds the record by a linear scan or appends a zeroed one. The reference points into a vector,
// and a later append may move its elements, so callers use it at once and do not keep it.
STATISTIC_UNIT_INFO& GameStatistic::unitRecord(const std::string& unitId) {
    for (auto& r : unitList)
        if (r.unitId == unitId) return r;
    STATISTIC_UNIT_INFO r;
    initStatisticUnitInfo(&r);
    r.unitId = unitId;
    unitList.push_back(r);
    return unitList.back();
}

void GameStatistic::addHeroScrollSummon(const std::string& unitId) {
    bump(unitRecord(unitId).createNum);
}

void GameStatistic::addDeadUnitInfo(const std::string& unitId) {
    bump(unitRecord(unitId).deadNum);
}

// rfind with position 0 can match only at the start of the id, so it works as a prefix test:
// "chhero_cashu" is left out, while an id with "chhero" further in still counts. The sum is 64-bit
// because many int32 counts may exceed 32 bits.
int64_t GameStatistic::getKillMonNum() const {
    int64_t sum = 0;
    for (const auto& r : unitList)
        if (r.unitId.rfind("chhero", 0) != 0) sum += r.deadNum;
    return sum;
}

// Matches one exact id, unlike the prefix test in getKillMonNum. Without a record for that id the
// result is 0.
int32_t GameStatistic::getHeroDeadNum() const {
    for (const auto& r : unitList)
        if (r.unitId == "chhero_heyni") return r.deadNum;
    return 0;
}

cJSON* GameStatistic::makeStatisticDocument() const {
    cJSON* root = cJSON_CreateObject();
    cJSON* c = cJSON_AddObjectToObject(root, "combine_info");
    cJSON_AddInt64ToObject(c, "max_play_day", maxPlayDay);
    cJSON_AddInt64ToObject(c, "con_play_day", conPlayDay);
    cJSON_AddInt64ToObject(c, "firstTime", firstTime);
    cJSON_AddInt64ToObject(c, "lastPlayTime", lastPlayTime);
    cJSON_AddInt64ToObject(c, "currentTime", currentTime);
    cJSON_AddInt64ToObject(c, "scr_revive_num", scrReviveNum);
    cJSON_AddInt64ToObject(c, "noscr_revive_num", noScrReviveNum);
    cJSON_AddInt64ToObject(c, "total_get_gold", totalGetGold);
    // The spelling of this key is part of the file format. readStatisticDocument uses the same
    // one, and changing either side alone would lose the saved play time.
    cJSON_AddInt64ToObject(c, "totalPlayTiem", totalPlayTime);
    cJSON_AddInt64ToObject(c, "pet_tam_s_num", petTameSuccessNum);
    cJSON_AddInt64ToObject(c, "pet_tam_f_num", petTameFailNum);
    cJSON_AddInt64ToObject(c, "itm_dst_num", itemDismantleNum);
    cJSON_AddInt64ToObject(c, "mon_card_dst_num", monCardDismantleNum);
    cJSON_AddInt64ToObject(c, "pet_sell_num", petSellNum);
    cJSON_AddInt64ToObject(c, "equip_drop_num", GameCommonInfo::getInstance()->equipDropCounter);
    cJSON* units = cJSON_AddArrayToObject(root, "unit_info");
    for (const auto& r : unitList) {
        cJSON* u = cJSON_CreateObject();
        cJSON_AddStringToObject(u, "unit_id", r.unitId.c_str());
        cJSON_AddInt64ToObject(u, "create_num", r.createNum);
        cJSON_AddInt64ToObject(u, "dead_num", r.deadNum);
        cJSON_AddItemToArray(units, u);
    }
    return root;
}

// A null document changes nothing. Without "combine_info" the counters stay, but the unit list is
// still replaced.
void GameStatistic::readStatisticDocument(const cJSON* doc) {
    if (!doc) return;
    const cJSON* c = cJSON_GetObjectItem(doc, "combine_info");
    if (cJSON_IsObject(c)) {
        cJSON_GetObjectItemValue(c, "max_play_day", maxPlayDay);
        cJSON_GetObjectItemValue(c, "con_play_day", conPlayDay);
        cJSON_GetObjectItemValue(c, "firstTime", firstTime);
        cJSON_GetObjectItemValue(c, "lastPlayTime", lastPlayTime);
        cJSON_GetObjectItemValue(c, "currentTime", currentTime);
        cJSON_GetObjectItemValue(c, "scr_revive_num", scrReviveNum);
        cJSON_GetObjectItemValue(c, "noscr_revive_num", noScrReviveNum);
        cJSON_GetObjectItemValue(c, "total_get_gold", totalGetGold);
        cJSON_GetObjectItemValue(c, "totalPlayTiem", totalPlayTime);
        cJSON_GetObjectItemValue(c, "pet_tam_s_num", petTameSuccessNum);
        cJSON_GetObjectItemValue(c, "pet_tam_f_num", petTameFailNum);
        cJSON_GetObjectItemValue(c, "itm_dst_num", itemDismantleNum);
        cJSON_GetObjectItemValue(c, "mon_card_dst_num", monCardDismantleNum);
        cJSON_GetObjectItemValue(c, "pet_sell_num", petSellNum);
        cJSON_GetObjectItemValue(c, "equip_drop_num", GameCommonInfo::getInstance()->equipDropCounter);
        // addNonNegative can only raise a total, so a negative one from the file would otherwise
        // distort it for good.
        if (totalGetGold < 0) totalGetGold = 0;
        if (totalPlayTime < 0) totalPlayTime = 0;
        // A time no clock gives counts as none (the two below become now).
        for (int64_t* t : {&firstTime, &lastPlayTime, &currentTime}) {
            if (!isStoredTime(*t)) *t = 0;
        }
    }
    const int64_t now = plat::currentTimeSeconds();
    if (firstTime == 0) firstTime = now;
    if (currentTime == 0) currentTime = now;

    unitList.clear();
    const cJSON* units = cJSON_GetObjectItem(doc, "unit_info");
    const cJSON* e = nullptr;
    if (cJSON_IsArray(units)) {
        cJSON_ArrayForEach(e, units) {
            STATISTIC_UNIT_INFO r;
            initStatisticUnitInfo(&r);
            cJSON_GetObjectItemValue(e, "unit_id", r.unitId);
            if (r.unitId.empty()) continue;  // an entry without a unit id is damage
            cJSON_GetObjectItemValue(e, "create_num", r.createNum);
            cJSON_GetObjectItemValue(e, "dead_num", r.deadNum);
            unitList.push_back(r);
        }
    }
}

// Without a document this returns before the reader, so even times of 0 stay 0. The parsed
// document belongs to this method and is deleted here.
void GameStatistic::loadStatisticInfo() {
    cJSON* doc = readJsonLocalDataFile(LOCAL_DATA_STATISTICS);
    if (!doc) return;
    readStatisticDocument(doc);
    cJSON_Delete(doc);
}

// The stamp comes before the document is built so that the file contains it. It stays in memory
// when the write fails.
bool GameStatistic::saveStatisticInfo() {
    lastPlayTime = plat::currentTimeSeconds();
    cJSON* doc = makeStatisticDocument();
    bool ok = writeJsonLocalDataFile(LOCAL_DATA_STATISTICS, doc);
    cJSON_Delete(doc);
    return ok;
}
