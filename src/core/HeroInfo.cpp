/*
 * Turns a hero id into a filled record: the id picks a unit file, the read helpers copy sections
 * of its JSON into the record, and the rows of mastery_data supply the masteries. A malformed list
 * entry is skipped by itself, so the rest of its section still loads. setHeroBasicData appends to
 * the record's lists instead of replacing them, so a record that is used again needs initHeroInfo
 * first. The lookup functions return pointers into those lists, valid only until that element is
 * erased or the list is cleared.
 */
#include "core/HeroInfo.h"

#include <cstring>

#include "core/BandIo.h"
#include "core/GameCommonInfo.h"
#include "core/HeroSkillRules.h"
#include "core/TableCells.h"

// Assigning a default-made record takes the initial values from the struct itself, so a new field
// with an initialiser needs no code here.
void initHeroInfo(ST_HERO_INFO* hero) {
    if (!hero) return;
    *hero = ST_HERO_INFO{};
}

void getHeroJsonFileName(const char* heroId, std::string* out) {
    if (!out) return;
    if (heroId && std::strcmp(heroId, "chhero_heyni") == 0) {
        *out = "HeroHeyni.json";
    } else {
        // setHeroBasicData reads the empty name as "no unit file" and gives up before it touches
        // the record.
        out->clear();
    }
}

// The result is at least 1, so the upper bound used in readSkills stays above its lower bound of
// -1.
int getSkillMaxLevelInfo(const char* skillId) {
    if (!skillId) return 1;
    int v = tableCellInt("skill_level_data", skillId, 1, 0);
    return v > 0 ? v : 1;
}

using namespace bandjson;

namespace {

// The skill slots refer to a skill by this key and not by its id, so every entry gets its key here
// before it joins a list.
ST_HERO_SKILL makeSkill(const std::string& id) {
    ST_HERO_SKILL s;
    s.skillId = id;
    s.skillKey = getUserSkillPKey();
    s.spentPoints = 0;
    return s;
}

void readInfo(ST_HERO_INFO* hero, const cJSON* root) {
    const cJSON* info = bjObject(root, "Info");
    if (!info) return;
    cJSON_GetObjectItemValue(info, "CharHead", hero->headImage);
    cJSON_GetObjectItemValue(info, "CharIllust", hero->portraitImage);
    cJSON_GetObjectItemValue(info, "CharSpeed", hero->moveSpeed);
}

void readBasicItems(ST_HERO_INFO* hero, const cJSON* root) {
    const cJSON* arr = bjArray(root, "basicitem");
    const cJSON* it = nullptr;
    cJSON_ArrayForEach(it, arr) {
        std::string id;
        if (bjItemString(it, &id)) hero->basicItems.push_back(id);
    }
}

void readStats(ST_HERO_INFO* hero, const cJSON* root) {
    const cJSON* arr = bjArray(root, "stats");
    const cJSON* it = nullptr;
    cJSON_ArrayForEach(it, arr) {
        std::string name;
        double base = 0, per = 0;
        if (!cJSON_IsArray(it) || cJSON_GetArraySize(it) < 3) continue;
        if (!bjItemString(cJSON_GetArrayItem(it, 0), &name)) continue;
        if (!bjItemNumber(cJSON_GetArrayItem(it, 1), &base)) continue;
        if (!bjItemNumber(cJSON_GetArrayItem(it, 2), &per)) continue;
        int i = getStatIndex(name.c_str());
        // An unknown stat name gives a negative index, which must not reach the stats array.
        if (i < 0) continue;
        bjToFloat(base, &hero->stats[i].base);
        bjToFloat(per, &hero->stats[i].perLevel);
    }
}

void readAttributes(ST_HERO_INFO* hero, const cJSON* root) {
    const cJSON* arr = bjArray(root, "attributes");
    const cJSON* it = nullptr;
    cJSON_ArrayForEach(it, arr) {
        std::string name;
        double v = 0;
        if (!cJSON_IsArray(it) || cJSON_GetArraySize(it) < 2) continue;
        if (!bjItemString(cJSON_GetArrayItem(it, 0), &name)) continue;
        if (!bjItemNumber(cJSON_GetArrayItem(it, 1), &v)) continue;
        ST_KEY_VALUE_INFO kv;
        kv.key = name;
        // The value is converted before the push, so a number that bjToFloat refuses adds no
        // attribute at all.
        if (!bjToFloat(v, &kv.value)) continue;
        hero->attributes.push_back(kv);
    }
}

void readSkills(ST_HERO_INFO* hero, const cJSON* root) {
    const cJSON* arr = bjArray(root, "Skills");
    const cJSON* it = nullptr;
    cJSON_ArrayForEach(it, arr) {
        std::string id;
        double level = 0, unlocked = 0;
        if (!cJSON_IsArray(it) || cJSON_GetArraySize(it) < 3) continue;
        if (!bjItemString(cJSON_GetArrayItem(it, 0), &id)) continue;
        if (!bjItemNumber(cJSON_GetArrayItem(it, 1), &level)) continue;
        if (!bjItemNumber(cJSON_GetArrayItem(it, 2), &unlocked)) continue;
        ST_HERO_SKILL s = makeSkill(id);
        int maxLevel = getSkillMaxLevelInfo(id.c_str());
        // The limits are compared as doubles before the cast, because casting a double outside the
        // int range is undefined. With a maximum of 5, a level of 9 becomes 5, -3 becomes -1 and
        // 2.7 becomes 2.
        int lv = level > maxLevel ? maxLevel : (level < -1 ? -1 : static_cast<int>(level));
        s.baseLevel = lv;
        // Values beyond a billion either way become 0, which counts as locked; the others fit an
        // int.
        s.unlocked = (unlocked >= -1e9 && unlocked <= 1e9) ? static_cast<int>(unlocked) : 0;
        hero->skills.push_back(s);
    }
}

void readBasicAttacks(ST_HERO_INFO* hero, const cJSON* root) {
    const cJSON* arr = bjArray(root, "Batk");
    const cJSON* it = nullptr;
    cJSON_ArrayForEach(it, arr) {
        std::string id;
        if (!bjItemString(it, &id)) continue;
        ST_HERO_SKILL s = makeSkill(id);
        s.baseLevel = HERO_START_SKILL_LEVEL;
        s.unlocked = 1;
        hero->basicAttacks.push_back(s);
    }
}

void readDash(ST_HERO_INFO* hero, const cJSON* root) {
    const cJSON* arr = bjArray(root, "Dash");
    const cJSON* it = nullptr;
    cJSON_ArrayForEach(it, arr) {
        std::string id;
        double n = 0;
        if (!cJSON_IsArray(it) || cJSON_GetArraySize(it) < 2) continue;
        if (!bjItemString(cJSON_GetArrayItem(it, 0), &id)) continue;
        if (!bjItemNumber(cJSON_GetArrayItem(it, 1), &n)) continue;
        ST_HERO_SKILL s = makeSkill(id);
        s.baseLevel = HERO_START_SKILL_LEVEL;
        // With 0 here a new dash is left out of getHeroUnLockedSkillList, although its level is
        // already above 0.
        s.unlocked = 0;
        bjToFloat(n, &s.dashValue);
        hero->dashSkills.push_back(s);
    }
}

}  // namespace

bool setHeroBasicData(ST_HERO_INFO* hero, const char* heroId) {
    if (!hero || !heroId) return false;
    std::string file;
    getHeroJsonFileName(heroId, &file);
    if (file.empty()) return false;
    CJsonPtr root = readPackedJsonResource("res/unitJson/" + file);
    if (!root || !cJSON_IsObject(root.get())) return false;

    // The first write to the record comes after the last early return, so a failure leaves nothing
    // half filled.
    hero->heroId = heroId;
    readInfo(hero, root.get());
    readBasicItems(hero, root.get());
    readStats(hero, root.get());
    readAttributes(hero, root.get());
    readSkills(hero, root.get());
    readBasicAttacks(hero, root.get());
    readDash(hero, root.get());

    for (const auto& row : tableRows("mastery_data")) {
        if (row.empty()) continue;
        HERO_MASTERY_INFO m;
        m.masteryId = row[0];
        // Locked must be -1 and not 0, because checkMasteryUnlock passes over levels of 0 and
        // above.
        m.level = -1;
        m.maxLevel = tableCellInt("mastery_level_data", row[0], 1, -1);
        hero->masteries.push_back(m);
    }
    // Needs the complete mastery list, since one mastery may depend on another, and uses the level
    // already in the record. The null scene only stops the popup: notices are still queued, and
    // the item inventory size and pet capacity are still updated.
    checkMasteryUnlock(hero, nullptr);
    return true;
}

namespace {

ST_HERO_SKILL* findById(std::list<ST_HERO_SKILL>& list, const char* id) {
    for (auto& s : list) {
        if (s.skillId == id) return &s;
    }
    return nullptr;
}

ST_HERO_SKILL* findByKey(std::list<ST_HERO_SKILL>& list, int64_t key) {
    for (auto& s : list) {
        if (s.skillKey == key) return &s;
    }
    return nullptr;
}

}  // namespace

// Searches basic attacks, then skills, then dashes; when an id is in two lists the earlier list
// wins.
ST_HERO_SKILL* getHeroSkillDataWithId(ST_HERO_INFO* hero, const char* skillId) {
    if (!hero || !skillId) return nullptr;
    if (auto* s = findById(hero->basicAttacks, skillId)) return s;
    if (auto* s = findById(hero->skills, skillId)) return s;
    return findById(hero->dashSkills, skillId);
}

ST_HERO_SKILL* getHeroBatSkillDataWithId(ST_HERO_INFO* hero, const char* skillId) {
    if (!hero || !skillId) return nullptr;
    return findById(hero->basicAttacks, skillId);
}

ST_HERO_SKILL* getHeroSkillDataWithPk(ST_HERO_INFO* hero, int64_t skillKey) {
    if (!hero) return nullptr;
    if (auto* s = findByKey(hero->basicAttacks, skillKey)) return s;
    if (auto* s = findByKey(hero->skills, skillKey)) return s;
    return findByKey(hero->dashSkills, skillKey);
}

// The result can stay above 0 after resetUseSkillPointInfo, because the taming skill keeps its
// spent points.
int getUseTotalSkillPoint(const ST_HERO_INFO* hero) {
    if (!hero) return 0;
    int total = 0;
    for (const auto* list : {&hero->basicAttacks, &hero->skills, &hero->dashSkills}) {
        for (const auto& s : *list) total += s.spentPoints;
    }
    return total;
}

// The pointer leads to the hero's own entry, so a change of level through it takes effect in the
// record. An unknown id gives null.
HERO_MASTERY_INFO* getHeroMasteryDataWithId(ST_HERO_INFO* hero, const char* masteryId) {
    if (!hero || !masteryId) return nullptr;
    for (auto& m : hero->masteries) {
        if (m.masteryId == masteryId) return &m;
    }
    return nullptr;
}
