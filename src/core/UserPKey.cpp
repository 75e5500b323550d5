#include <algorithm>

#include "core/GameCommonInfo.h"
#include "core/LocalDataFiles.h"
#include "plat/Clock.h"

namespace {

constexpr const char* kSettingKeys[] = {"ITEM_PKEY", "HERO_PKEY", "SKILL_PKEY"};

// Keys are stored as JSON numbers, which hold every integer up to 2^53
// exactly. A stored counter, a clock or a process counter outside
// 0..2^53 - 1 is no key this issuer gave out (a damaged settings file, a
// clock far off), so it takes no part; the key issued is then at most 2^53.
constexpr std::int64_t kKeyLimit = std::int64_t{1} << 53;

std::int64_t keyBase(std::int64_t v) {
    return (v >= 0 && v < kKeyLimit) ? v : 0;
}

std::int64_t storedKey(const char* settingKey) {
    return keyBase(getIntegerForKey(settingKey, LOCAL_DATA_SETTINGS));
}

/// The counters of an open key batch on this thread: read from the settings
/// file once and written back when the outermost batch closes.
struct KeyBatch {
    int depth = 0;
    bool read[3] = {};
    bool dirty[3] = {};
    std::int64_t stored[3] = {};
};
thread_local KeyBatch t_batch;

std::int64_t issueKey(std::int64_t& lastIssued, int kind) {
    const char* settingKey = kSettingKeys[kind];
    const std::int64_t last = std::max(keyBase(lastIssued), keyBase(plat::currentTimeSeconds()));
    KeyBatch& batch = t_batch;
    if (batch.depth > 0) {
        if (!batch.read[kind]) {
            batch.stored[kind] = storedKey(settingKey);
            batch.read[kind] = true;
        }
        const std::int64_t key = std::max(last, keyBase(batch.stored[kind])) + 1;
        lastIssued = key;
        batch.stored[kind] = key;
        batch.dirty[kind] = true;
        return key;
    }
    const std::int64_t key = std::max(last, storedKey(settingKey)) + 1;
    lastIssued = key;
    setIntegerForKey(settingKey, key, LOCAL_DATA_SETTINGS);
    return key;
}

}  // namespace

ScopedUserPKeyBatch::ScopedUserPKeyBatch() {
    ++t_batch.depth;
}

ScopedUserPKeyBatch::~ScopedUserPKeyBatch() {
    KeyBatch& batch = t_batch;
    if (--batch.depth > 0) return;
    for (int kind = 0; kind < 3; ++kind) {
        if (!batch.dirty[kind]) continue;
        // Only ever forward: a key issued meanwhile on another road stays.
        const char* settingKey = kSettingKeys[kind];
        if (batch.stored[kind] > storedKey(settingKey))
            setIntegerForKey(settingKey, batch.stored[kind], LOCAL_DATA_SETTINGS);
    }
    batch = KeyBatch{};
}

std::int64_t getUserItemPKey() {
    return issueKey(GameCommonInfo::getInstance()->lastItemPKey, 0);
}

std::int64_t getUserHeroPKey() {
    return issueKey(GameCommonInfo::getInstance()->lastHeroPKey, 1);
}

std::int64_t getUserSkillPKey() {
    return issueKey(GameCommonInfo::getInstance()->lastSkillPKey, 2);
}
