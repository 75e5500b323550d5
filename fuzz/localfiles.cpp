// Any text as every local data file at once (settings, options, event flags,
// quests, waypoints, statistics, pet collection): each reader takes it
// without crashing or converting a number out of range, the keys issued
// after it stay within what the settings file stores exactly, and every
// writer can write what was read.
#include <cstddef>
#include <cstdint>
#include <string>

#include "PackedGameData.h"
#include "core/EncryptedDataFile.h"
#include "core/GameCommonInfo.h"
#include "core/GameStatistic.h"
#include "core/HeroBandInfo.h"
#include "core/LocalDataFiles.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzdata::setUpPackedGameData("fuzz-localfiles");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (int slot : {LOCAL_DATA_SETTINGS, LOCAL_DATA_OPTIONS, LOCAL_DATA_EVENT_FLAG, LOCAL_DATA_QUEST_STATUS,
                     LOCAL_DATA_WAYPOINT, LOCAL_DATA_STATISTICS, LOCAL_DATA_PET_COLLECTION}) {
        if (!localDataFileSave(getSaveDataFilePath(slot), text)) __builtin_trap();
    }
    GameCommonInfo::destroyInstance();
    GameStatistic::destroyInstance();
    HeroBandInfo::destroyInstance();
    GameCommonInfo* common = GameCommonInfo::getInstance();

    for (const char* key : {"currentLanguageType", "review", "adinpop"}) getIntegerForKey(key);
    common->loadAdReviveCount();
    common->loadAdDungeonCount();
    common->addAdReviveCount();
    common->addAdDungeonCount();
    for (auto issue : {getUserItemPKey, getUserHeroPKey, getUserSkillPKey}) {
        const std::int64_t key = issue();
        if (key <= 0 || key > (std::int64_t{1} << 53)) __builtin_trap();
    }
    common->loadOptionDataFromFile();
    common->loadGlobalEventFlageData();
    common->loadQuestStatusData();
    common->loadWaypointStatusData();
    GameStatistic::getInstance()->loadStatisticInfo();
    HeroBandInfo::getInstance()->loadPetCollectionArrayInfo();

    if (!common->saveOptionData() || !common->saveGlobalEventFlagData() || !common->saveQuestStatusData() ||
        !common->saveWaypointStatusData() || !GameStatistic::getInstance()->saveStatisticInfo() ||
        !HeroBandInfo::getInstance()->savePetCollectionArrayInfo())
        __builtin_trap();
    return 0;
}
