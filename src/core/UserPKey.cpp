#include <algorithm>

#include "core/GameCommonInfo.h"
#include "core/LocalDataFiles.h"
#include "plat/Clock.h"

namespace {

std::int64_t issueKey(std::int64_t& lastIssued, const char* settingKey) {
    const std::int64_t last = std::max(lastIssued, plat::currentTimeSeconds());
    const std::int64_t key = std::max(last, getIntegerForKey(settingKey, LOCAL_DATA_SETTINGS)) + 1;
    lastIssued = key;
    setIntegerForKey(settingKey, key, LOCAL_DATA_SETTINGS);
    return key;
}

}  // namespace

std::int64_t getUserItemPKey() {
    return issueKey(GameCommonInfo::getInstance()->lastItemPKey, "ITEM_PKEY");
}

std::int64_t getUserHeroPKey() {
    return issueKey(GameCommonInfo::getInstance()->lastHeroPKey, "HERO_PKEY");
}

std::int64_t getUserSkillPKey() {
    return issueKey(GameCommonInfo::getInstance()->lastSkillPKey, "SKILL_PKEY");
}
