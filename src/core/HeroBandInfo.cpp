/*
 * Keeps the player's band in memory (heroes, scroll summons, scroll upgrades, pets and the pet
 * collection) and converts each part to cJSON and back. The make functions write blocks; the load
 * functions read them entry by entry, skip what they cannot match, clamp numbers and test slot
 * keys before taking them. Potion and equipment slots are looked up in ItemInven, so the inventory
 * must be loaded before the heroes. Pets must be loaded before the collection, which adds the
 * owned ones. Creating the instance also hands the item rules two functions that read the band.
 */
#include "core/HeroBandInfo.h"

#include <cmath>
#include <set>

#include "core/BandIo.h"
#include "core/ExpTables.h"
#include "core/GameCommonInfo.h"
#include "core/GameRandom.h"
#include "core/HeroSkillRules.h"
#include "core/ItemBandView.h"
#include "core/ItemInven.h"
#include "core/ItemRecord.h"
#include "core/LocalDataFiles.h"
#include "core/PetStatCalc.h"
#include "core/TableCells.h"

using namespace bandjson;

namespace {

HeroBandInfo* g_band = nullptr;
// Kept outside the instance, so the hooks outlive destroyInstance. Each one is tested before it is
// called.
BandHudHooks g_hudHooks;

// Saved numbers are kept in ranges the rules can work with: a garbled file
// must not overflow the point sums or carry a level outside 1..300.
constexpr int kMaxPointCount = 1000000;

int clampLevel(int level) {
    return level < 1 ? 1 : (level > HERO_MAX_LEVEL ? HERO_MAX_LEVEL : level);
}
// Takes 64 bits so the range test comes before the narrowing: 5000000000 becomes 1000000 instead
// of a wrapped int.
int clampPoints(int64_t points) {
    return static_cast<int>(points < 0 ? 0 : (points > kMaxPointCount ? kMaxPointCount : points));
}
float clampNonNegative(float v) {
    return v < 0.0f ? 0.0f : v;
}
// Expects hi to be 0 or more, so callers clamp a maximum before using it as the bound.
float clampRange(float v, float hi) {
    return v < 0.0f ? 0.0f : (v > hi ? hi : v);
}

// Writes one row [name, base, perLevel] for each stat. The loader finds a stat by its name, so the
// order of rows in the file carries no meaning. stats must point to STAT_COUNT entries.
void addStatArray(cJSON* array, const HERO_STAT_INFO* stats) {
    for (int i = 0; i < STAT_COUNT; ++i) {
        std::string name;
        getStatName(i, &name);
        cJSON* e = cJSON_CreateArray();
        cJSON_AddItemToArray(e, cJSON_CreateString(name.c_str()));
        cJSON_AddItemToArray(e, cJSON_CreateNumber(stats[i].base));
        cJSON_AddItemToArray(e, cJSON_CreateNumber(stats[i].perLevel));
        cJSON_AddItemToArray(array, e);
    }
}

// Every slot is written, empty ones included, because the position in the array is the slot number
// when it is read back.
void addKeyArray(cJSON* array, const int64_t* keys, int n) {
    for (int i = 0; i < n; ++i) cJSON_AddItemToArray(array, bjCreateInt64(keys[i]));
}

void addSkillObject(cJSON* array, const ST_HERO_SKILL& s) {
    cJSON* o = cJSON_CreateObject();
    cJSON_AddStringToObject(o, "id", s.skillId.c_str());
    cJSON_AddNumberToObject(o, "baselevel", s.baseLevel);
    cJSON_AddInt64ToObject(o, "spk", s.skillKey);
    cJSON_AddNumberToObject(o, "useskp", s.spentPoints);
    cJSON_AddItemToArray(array, o);
}

// Compares addresses, not ids. skill must point into this hero's own lists; a copy of a skill
// gives false.
bool isBasicAttackOrDash(const ST_HERO_INFO* hero, const ST_HERO_SKILL* skill) {
    for (const auto* list : {&hero->basicAttacks, &hero->dashSkills})
        for (const auto& s : *list)
            if (&s == skill) return true;
    return false;
}

bool heroHasSkillKey(ST_HERO_INFO* hero, int64_t key) {
    return key >= 0 && getHeroSkillDataWithPk(hero, key);
}

/// The equipment key `key` is already worn in another slot (of any hero).
bool equipKeyInUse(const std::list<ST_HERO_INFO>& heroes, const ST_HERO_INFO* self, int slot, int64_t key) {
    for (const auto& h : heroes) {
        for (int i = 0; i < HERO_EQUIP_SLOT_COUNT; ++i) {
            // The slot being filled is left out, so reading a hero's own key into the same slot
            // again is no conflict. Since self is matched by address, the hero must already be an
            // element of heroes for this to work.
            if (&h == self && i == slot) continue;
            if (h.equipSlots[i] == key) return true;
        }
    }
    return false;
}

/// Reads one positional array of integer keys into `slots` under `accept`.
template <typename Accept>
void readKeySlots(const cJSON* array, int64_t* slots, int n, Accept accept) {
    if (!cJSON_IsArray(array)) return;
    int i = 0;
    const cJSON* it = nullptr;
    cJSON_ArrayForEach(it, array) {
        if (i >= n) break;
        int64_t key = -1;
        // A refused or unreadable entry leaves its slot as it was, but i still advances so that
        // later keys keep their positions. With [5, "x", 7], 5 goes to slot 0 and 7 to slot 2,
        // provided accept agrees.
        if (bjItemInt64(it, &key) && accept(i, key)) slots[i] = key;
        ++i;
    }
}

}  // namespace

namespace {

// What the item rules read of the band.
int bandFirstHeroLevel() {
    // Reads g_band directly instead of calling getInstance, so a question from the item rules
    // creates no band. The answer is 0 when there is no band or no hero.
    return g_band && !g_band->heroes.empty() ? g_band->heroes.front().level : 0;
}

bool bandWearsItemKey(int64_t key) {
    // Emptied slots hold -1, so without the sign test a negative key would count as worn.
    if (!g_band || key < 0) return false;
    for (const auto& h : g_band->heroes) {
        for (int64_t k : h.equipSlots) {
            if (k == key) return true;
        }
    }
    return false;
}

}  // namespace

// The view is registered once per created band. Its functions look at g_band on each call, so
// after destroyInstance they answer 0 and false instead of reading a deleted object.
HeroBandInfo* HeroBandInfo::getInstance() {
    if (!g_band) {
        g_band = new HeroBandInfo();
        ItemBandView view;
        view.firstHeroLevel = bandFirstHeroLevel;
        view.wearsItemKey = bandWearsItemKey;
        setItemBandView(view);
    }
    return g_band;
}

// Pointers to the band or its heroes and pets dangle afterwards. The item view stays registered
// and copes with the null pointer.
void HeroBandInfo::destroyInstance() {
    delete g_band;
    g_band = nullptr;
}

bool HeroBandInfo::hasInstance() {
    return g_band != nullptr;
}

void HeroBandInfo::setHudHooks(const BandHudHooks& hooks) {
    g_hudHooks = hooks;
}

void HeroBandInfo::initTamingMonTouchInfo() {
    tamingTouch.state = 0;
}

// ---------------------------------------------------------------------------
// Hero object parts

void makeHeroStatJsonInfo(cJSON* array, const ST_HERO_INFO* hero) {
    if (array && hero) addStatArray(array, hero->stats);
}

// Rows are [name, points], again matched by name when read. Only the points spent by the player
// are here; base values go through makeHeroStatJsonInfo.
void makeHeroPointStatJsonInfo(cJSON* array, const ST_HERO_INFO* hero) {
    if (!array || !hero) return;
    for (int i = 0; i < STAT_COUNT; ++i) {
        std::string name;
        getStatName(i, &name);
        cJSON* e = cJSON_CreateArray();
        cJSON_AddItemToArray(e, cJSON_CreateString(name.c_str()));
        cJSON_AddItemToArray(e, cJSON_CreateNumber(hero->spentStatPoints[i]));
        cJSON_AddItemToArray(array, e);
    }
}

// The loader looks skills up by id alone, so two entries with one id would be applied to the same
// skill, the later one winning. Basic attacks are therefore written first and an entry of skills
// with the same id is left out.
void makeHeroSkillJsonInfo(cJSON* array, const ST_HERO_INFO* hero) {
    if (!array || !hero) return;
    std::set<std::string> basicIds;
    for (const auto& s : hero->basicAttacks) {
        addSkillObject(array, s);
        basicIds.insert(s.skillId);
    }
    for (const auto& s : hero->skills) {
        if (!basicIds.count(s.skillId)) addSkillObject(array, s);
    }
    for (const auto& s : hero->dashSkills) addSkillObject(array, s);
}

void makeHeroSkillQuickSlotJsonInfo(cJSON* array, const ST_HERO_INFO* hero) {
    if (array && hero) addKeyArray(array, hero->skillSlots, HERO_SKILL_SLOT_COUNT);
}

void makeHeroPotionQuickSlotJsonInfo(cJSON* array, const ST_HERO_INFO* hero) {
    if (array && hero) addKeyArray(array, hero->potionSlots, HERO_POTION_SLOT_COUNT);
}

void makeHeroItemEquipSlotJsonInfo(cJSON* array, const ST_HERO_INFO* hero) {
    if (array && hero) addKeyArray(array, hero->equipSlots, HERO_EQUIP_SLOT_COUNT);
}

// Masteries with a negative level are not written. On load their absence leaves the hero's mastery
// at the level it already has.
void makeHeroMasteryJsonInfo(cJSON* array, const ST_HERO_INFO* hero) {
    if (!array || !hero) return;
    for (const auto& m : hero->masteries) {
        if (m.level < 0) continue;
        cJSON* o = cJSON_CreateObject();
        cJSON_AddStringToObject(o, "id", m.masteryId.c_str());
        cJSON_AddNumberToObject(o, "level", m.level);
        cJSON_AddItemToArray(array, o);
    }
}

// Rows may come in any order, and a later row for the same stat wins. Unknown names and rows with
// fewer than three items are skipped.
void loadHERO_STAT_INFO_JsonInfo(const cJSON* array, HERO_STAT_INFO* stats) {
    if (!cJSON_IsArray(array) || !stats) return;
    const cJSON* it = nullptr;
    cJSON_ArrayForEach(it, array) {
        std::string name;
        double base = 0, per = 0;
        if (!cJSON_IsArray(it) || cJSON_GetArraySize(it) < 3) continue;
        if (!bjItemString(cJSON_GetArrayItem(it, 0), &name)) continue;
        int i = getStatIndex(name.c_str());
        if (i < 0) continue;
        if (!bjItemNumber(cJSON_GetArrayItem(it, 1), &base) || !bjItemNumber(cJSON_GetArrayItem(it, 2), &per))
            continue;
        // Both numbers are converted before either is stored, so a row with one bad value cannot
        // leave a stat with a new base and an old perLevel.
        float b = 0.0f, p = 0.0f;
        if (!bjToFloat(base, &b) || !bjToFloat(per, &p)) continue;
        stats[i].base = b;
        stats[i].perLevel = p;
    }
}

// Works like loadHERO_STAT_INFO_JsonInfo with two-item rows. The clamp keeps the sum that
// loadHeroEntries forms from these points within an int.
void loadHERO_POINT_STAT_INFO_JsonInfo(const cJSON* array, ST_HERO_INFO* hero) {
    if (!cJSON_IsArray(array) || !hero) return;
    const cJSON* it = nullptr;
    cJSON_ArrayForEach(it, array) {
        std::string name;
        int64_t points = 0;
        if (!cJSON_IsArray(it) || cJSON_GetArraySize(it) < 2) continue;
        if (!bjItemString(cJSON_GetArrayItem(it, 0), &name)) continue;
        int i = getStatIndex(name.c_str());
        if (i < 0 || !bjItemInt64(cJSON_GetArrayItem(it, 1), &points)) continue;
        hero->spentStatPoints[i] = clampPoints(points);
    }
}

// Updates skills the hero already has and adds none, so the hero's basic data must be set first.
// An id the hero lacks is skipped.
void loadHERO_SKILL_INFO_JsonInfo(const cJSON* array, ST_HERO_INFO* hero) {
    if (!cJSON_IsArray(array) || !hero) return;
    const cJSON* it = nullptr;
    cJSON_ArrayForEach(it, array) {
        std::string id;
        if (!cJSON_IsObject(it) || !cJSON_GetObjectItemValue(it, "id", id)) continue;
        ST_HERO_SKILL* s = getHeroSkillDataWithId(hero, id.c_str());
        if (!s) continue;
        int level = s->baseLevel;
        if (cJSON_GetObjectItemValue(it, "baselevel", level)) {
            // The steps run from the general floor to the special ones: "skd_taming_catch" saved
            // at -5 first becomes -1 and then 1.
            if (level < -1) level = -1;
            if (id == "skd_taming_catch" && level < 1) level = 1;
            // A save from before the refund kept basic attacks and dashes
            // learned may hold them at -1.
            if (level < HERO_START_SKILL_LEVEL && isBasicAttackOrDash(hero, s))
                level = HERO_START_SKILL_LEVEL;
            // The cap comes last, so it wins over the raised minimum levels above.
            int maxLevel = getSkillMaxLevelInfo(id.c_str());
            if (level > maxLevel) level = maxLevel;
            s->baseLevel = level;
        }
        int64_t key = -1;
        // A key that is negative or already used by another skill of the hero
        // would break the slot lookups: the fresh key stays then.
        if (cJSON_GetObjectItemValue(it, "spk", key) && key >= 0) {
            ST_HERO_SKILL* other = getHeroSkillDataWithPk(hero, key);
            if (!other || other == s) s->skillKey = key;
        }
        int spent = 0;
        if (cJSON_GetObjectItemValue(it, "useskp", spent)) s->spentPoints = clampPoints(spent);
    }
}

// The skills must be read first, since their saved keys replace the fresh ones and a slot is
// accepted only when its key belongs to a skill of this hero.
void loadHERO_SKILL_SLOT_JsonInfo(const cJSON* array, ST_HERO_INFO* hero) {
    if (!hero) return;
    readKeySlots(array, hero->skillSlots, HERO_SKILL_SLOT_COUNT,
                 [hero](int, int64_t key) { return heroHasSkillKey(hero, key); });
    // One skill sits in one slot only.
    for (int i = 1; i < HERO_SKILL_SLOT_COUNT; ++i) {
        // The lowest slot keeps a repeated key: [4, 7, 4] becomes [4, 7, -1]. The sign test keeps
        // empty slots from being compared with each other.
        for (int j = 0; j < i; ++j) {
            if (hero->skillSlots[i] >= 0 && hero->skillSlots[i] == hero->skillSlots[j])
                hero->skillSlots[i] = -1;
        }
    }
}

// A key is accepted only if the inventory's list 1 holds that item now, so a potion that is gone
// does not come back into a slot. Repeated keys are not removed here, unlike in the skill and
// equipment slots.
void loadHERO_POTION_SLOT_JsonInfo(const cJSON* array, ST_HERO_INFO* hero) {
    if (!hero) return;
    readKeySlots(array, hero->potionSlots, HERO_POTION_SLOT_COUNT, [](int, int64_t key) {
        return key >= 0 && ItemInven::getInstance()->getInvenItemWithPK(1, key) != nullptr;
    });
}

// The hero should already stand in the band's list, because equipKeyInUse recognises it by
// address. loadHeroEntries therefore appends a new hero before calling this.
void loadHERO_EQUIP_SLOT_JsonInfo(const cJSON* array, ST_HERO_INFO* hero) {
    if (!hero) return;
    auto& heroes = HeroBandInfo::getInstance()->heroes;
    readKeySlots(array, hero->equipSlots, HERO_EQUIP_SLOT_COUNT, [&](int slot, int64_t key) {
        if (key < 0) return false;
        ST_ITEM* item = ItemInven::getInstance()->getInvenItemWithPK(0, key);
        // Only an owned piece that fits this slot, worn once.
        if (!item || getEquipSlot(item->equipType) != slot) return false;
        return !equipKeyInUse(heroes, hero, slot, key);
    });
    // The test above sees the slots of heroes in the band. This pass compares the hero's own slots
    // directly, so it also holds for a hero outside the list; the lower slot keeps the piece.
    for (int i = 1; i < HERO_EQUIP_SLOT_COUNT; ++i) {
        for (int j = 0; j < i; ++j) {
            if (hero->equipSlots[i] >= 0 && hero->equipSlots[i] == hero->equipSlots[j])
                hero->equipSlots[i] = -1;
        }
    }
    // Slot 0 is the weapon slot. The flag is raised here when the worn weapon is of dwarf type 2
    // and is not lowered for other weapons.
    if (hero->equipSlots[0] >= 0) {
        ST_ITEM* weapon = ItemInven::getInstance()->getInvenItemWithPK(0, hero->equipSlots[0]);
        if (weapon && weapon->groupType == ITY_EQUIP && getDwarfWeaponType(weapon) == 2) {
            GameCommonInfo::getInstance()->tamingItemReady = 1;
        }
    }
}

// Changes masteries the hero already has and adds none. Levels end up between -1 and the mastery's
// own maximum: with a maximum of 5, a saved 9 becomes 5.
void loadHERO_MASTERY_INFO_JsonInfo(const cJSON* array, ST_HERO_INFO* hero) {
    if (!cJSON_IsArray(array) || !hero) return;
    const cJSON* it = nullptr;
    cJSON_ArrayForEach(it, array) {
        std::string id;
        int level = 0;
        if (!cJSON_IsObject(it) || !cJSON_GetObjectItemValue(it, "id", id)) continue;
        HERO_MASTERY_INFO* m = getHeroMasteryDataWithId(hero, id.c_str());
        if (!m || !cJSON_GetObjectItemValue(it, "level", level)) continue;
        if (level < -1) level = -1;
        if (level > m->maxLevel) level = m->maxLevel;
        m->level = level;
    }
}

// ---------------------------------------------------------------------------
// Blocks

cJSON* HeroBandInfo::makeSaveLocalBandData() const {
    // The caller owns the returned array. The order of heroes is kept and matters, because the
    // first one sets the capacities on load and the summon level of some scrolls.
    cJSON* array = cJSON_CreateArray();
    for (const auto& h : heroes) {
        cJSON* o = cJSON_CreateObject();
        cJSON_AddStringToObject(o, "heroId", h.heroId.c_str());
        cJSON_AddNumberToObject(o, "level", h.level);
        cJSON_AddNumberToObject(o, "hp", h.hp);
        cJSON_AddNumberToObject(o, "mp", h.mp);
        cJSON_AddNumberToObject(o, "exp", h.exp);
        cJSON_AddNumberToObject(o, "stp", h.freeStatPoints);
        cJSON_AddNumberToObject(o, "skp", h.freeSkillPoints);
        // The two keys pair with the members crosswise: "qstp" carries skill points and "qskp"
        // stat points. loadHeroEntries reads them the same way, so changing one side alone would
        // exchange the points of existing saves.
        cJSON_AddNumberToObject(o, "qstp", h.extraSkillPoints);
        cJSON_AddNumberToObject(o, "qskp", h.extraStatPoints);
        cJSON_AddInt64ToObject(o, "heroPK", h.heroKey);
        cJSON* part = cJSON_AddArrayToObject(o, "statsInfo");
        makeHeroStatJsonInfo(part, &h);
        part = cJSON_AddArrayToObject(o, "pointStatsInfo");
        makeHeroPointStatJsonInfo(part, &h);
        part = cJSON_AddArrayToObject(o, "skillInfo");
        makeHeroSkillJsonInfo(part, &h);
        part = cJSON_AddArrayToObject(o, "skillSlot");
        makeHeroSkillQuickSlotJsonInfo(part, &h);
        part = cJSON_AddArrayToObject(o, "potionSlot");
        makeHeroPotionQuickSlotJsonInfo(part, &h);
        part = cJSON_AddArrayToObject(o, "equipSlot");
        makeHeroItemEquipSlotJsonInfo(part, &h);
        part = cJSON_AddArrayToObject(o, "masteryInfo");
        makeHeroMasteryJsonInfo(part, &h);
        cJSON_AddItemToArray(array, o);
    }
    return array;
}

void HeroBandInfo::loadLocalHeroInfoData(const cJSON* doc) {
    if (!doc) return;
    // A missing or unreadable block keeps every default, the capacities too.
    const cJSON* block = bjArray(doc, "band_info");
    if (!block) return;
    // Opened before the entries are read, because heroes without a usable saved key draw new ones
    // during the load. It must stay in scope until that is done.
    ScopedUserPKeyBatch keys;
    // Each entry runs checkMasteryUnlock for its own hero, so with several heroes the last one
    // read would decide the capacities. The extra call afterwards lets the first hero decide.
    loadHeroEntries(block);
    // The equipment and pet capacities follow the first hero's masteries.
    if (!heroes.empty()) checkMasteryUnlock(&heroes.front(), nullptr);
}

// An entry for a hero already in the band is read over that hero; any other is built in a local
// record and appended once its basic data is found. The order inside matters: basic data gives the
// skills and masteries to match against, skills come before their slots, and the spare skill
// points are worked out at the end.
void HeroBandInfo::loadHeroEntries(const cJSON* array) {
    const cJSON* it = nullptr;
    cJSON_ArrayForEach(it, array) {
        if (!cJSON_IsObject(it)) continue;
        std::string heroId;
        if (!cJSON_GetObjectItemValue(it, "heroId", heroId) || heroId.empty()) continue;
        ST_HERO_INFO fresh;
        ST_HERO_INFO* hero = getBandHeroById(heroId.c_str());
        bool isFresh = hero == nullptr;
        if (isFresh) {
            initHeroInfo(&fresh);
            hero = &fresh;
        }

        int level = hero->level;
        if (cJSON_GetObjectItemValue(it, "level", level)) hero->level = clampLevel(level);
        cJSON_GetObjectItemValue(it, "hp", hero->hp);
        cJSON_GetObjectItemValue(it, "mp", hero->mp);
        cJSON_GetObjectItemValue(it, "exp", hero->exp);
        hero->hp = clampNonNegative(hero->hp);
        hero->mp = clampNonNegative(hero->mp);
        hero->exp = clampNonNegative(hero->exp);
        int v = 0;
        if (cJSON_GetObjectItemValue(it, "stp", v)) hero->freeStatPoints = v;
        if (cJSON_GetObjectItemValue(it, "skp", v)) hero->freeSkillPoints = v;
        if (cJSON_GetObjectItemValue(it, "qstp", v)) hero->extraSkillPoints = v;
        if (cJSON_GetObjectItemValue(it, "qskp", v)) hero->extraStatPoints = v;
        hero->freeStatPoints = clampPoints(hero->freeStatPoints);
        hero->freeSkillPoints = clampPoints(hero->freeSkillPoints);
        hero->extraSkillPoints = clampPoints(hero->extraSkillPoints);
        hero->extraStatPoints = clampPoints(hero->extraStatPoints);

        int64_t key = -1;
        // A missing or negative key would make the hero unfindable by key, so a new one is drawn
        // instead.
        if (cJSON_GetObjectItemValue(it, "heroPK", key) && key >= 0) {
            hero->heroKey = key;
        } else {
            hero->heroKey = getUserHeroPKey();
        }

        // When the basic data fails, the local record is simply dropped and the band stays
        // unchanged.
        if (isFresh) {
            // A hero whose unit file is missing or unreadable does not join.
            if (!setHeroBasicData(hero, heroId.c_str())) continue;
        }

        loadHERO_STAT_INFO_JsonInfo(bjArray(it, "statsInfo"), hero->stats);
        loadHERO_POINT_STAT_INFO_JsonInfo(bjArray(it, "pointStatsInfo"), hero);
        int spent = 0;
        for (int p : hero->spentStatPoints) spent += p;
        // A hero earns 2 stat points per level after the first, plus the extra ones. At level 10
        // with 3 extra, spent and free must add up to 2 * 9 + 3 = 21; 15 spent and 6 free pass,
        // while any other sum sends the hero to resetUseStatPointInfo.
        if (spent + hero->freeStatPoints != 2 * (hero->level - 1) + hero->extraStatPoints)
            resetUseStatPointInfo(hero);

        loadHERO_SKILL_INFO_JsonInfo(bjArray(it, "skillInfo"), hero);
        loadHERO_SKILL_SLOT_JsonInfo(bjArray(it, "skillSlot"), hero);
        loadHERO_POTION_SLOT_JsonInfo(bjArray(it, "potionSlot"), hero);
        if (isFresh) {
            // Slots of a hero not yet in the band are checked against the
            // heroes already there plus this one.
            heroes.push_back(*hero);
            ST_HERO_INFO* added = &heroes.back();
            loadHERO_EQUIP_SLOT_JsonInfo(bjArray(it, "equipSlot"), added);
            // The list holds a copy of the local record. The remaining steps must work on that
            // copy, or the masteries and skill points would be lost with the local one.
            hero = added;
        } else {
            loadHERO_EQUIP_SLOT_JsonInfo(bjArray(it, "equipSlot"), hero);
        }
        loadHERO_MASTERY_INFO_JsonInfo(bjArray(it, "masteryInfo"), hero);
        checkMasteryUnlock(hero, nullptr);

        // The saved "skp" is replaced by a value derived from the level. At level 10 with 1 extra
        // and 15 used, 20 + 1 - 15 - 2 = 4 points are free.
        hero->freeSkillPoints = 2 * hero->level + hero->extraSkillPoints - getUseTotalSkillPoint(hero) - 2;
        // More points used than earned means the skills do not match the level. With 25 used in
        // the same case the result is -6, so the spending is reset and all 1 + 20 - 2 = 19 points
        // are free again.
        if (hero->freeSkillPoints < 0) {
            resetUseSkillPointInfo(hero);
            hero->freeSkillPoints = hero->extraSkillPoints + 2 * hero->level - 2;
        }
    }
}

cJSON* HeroBandInfo::makeSaveLocalSummonUnitData() const {
    cJSON* array = cJSON_CreateArray();
    for (const auto& s : summons) {
        // Summons without hit points are not saved. Written as a negated comparison, the test also
        // drops a value that is not a number.
        if (!(s.hp > 0.0f)) continue;
        cJSON* o = cJSON_CreateObject();
        cJSON_AddStringToObject(o, "heroId", s.heroId.c_str());
        cJSON_AddNumberToObject(o, "level", s.level);
        // The key is spelled "heroPk" here and in the pet block, but "heroPK" in the hero block.
        // Each reader uses the spelling of its own writer.
        cJSON_AddInt64ToObject(o, "heroPk", s.heroKey);
        cJSON_AddNumberToObject(o, "hp", s.hp);
        cJSON_AddNumberToObject(o, "mp", s.mp);
        cJSON_AddNumberToObject(o, "smnt", s.secondsLeft);
        cJSON_AddItemToArray(array, o);
    }
    return array;
}

// Appends to summons without clearing it, so loading twice would double the entries. The HUD icon
// is not part of the saved data.
void HeroBandInfo::loadLocalSummonUnitInfoData(const cJSON* doc) {
    const cJSON* array = bjArray(doc, "smu_info");
    const cJSON* it = nullptr;
    cJSON_ArrayForEach(it, array) {
        if (!cJSON_IsObject(it)) continue;
        ST_SUMMON_UNIT_INFO s;
        initSummonUnitInfo(&s);
        s.state = 1;
        cJSON_GetObjectItemValue(it, "heroId", s.heroId);
        int level = s.level;
        if (cJSON_GetObjectItemValue(it, "level", level)) s.level = clampLevel(level);
        cJSON_GetObjectItemValue(it, "heroPk", s.heroKey);
        cJSON_GetObjectItemValue(it, "hp", s.hp);
        cJSON_GetObjectItemValue(it, "mp", s.mp);
        cJSON_GetObjectItemValue(it, "smnt", s.secondsLeft);
        s.mp = clampNonNegative(s.mp);
        s.secondsLeft = clampNonNegative(s.secondsLeft);
        // hp is not clamped like the other values, because an entry with 0 or less is dropped as a
        // whole, as it is when saving.
        if (s.hp > 0.0f && !s.heroId.empty()) summons.push_back(s);
    }
}

cJSON* HeroBandInfo::makeSaveLocalScrollUpgraeData() const {
    cJSON* array = cJSON_CreateArray();
    for (const auto& u : scrollUpgrades) {
        cJSON* o = cJSON_CreateObject();
        cJSON_AddStringToObject(o, "scr_id", u.key.c_str());
        cJSON_AddNumberToObject(o, "up_lv", u.value);
        cJSON_AddItemToArray(array, o);
    }
    return array;
}

// Appends without clearing, so it expects an empty list. The entry order is kept, and
// getScrollSummonUnitLevel uses the first entry with a matching id.
void HeroBandInfo::loadLocalScrollUpgraeInfoData(const cJSON* doc) {
    const cJSON* array = bjArray(doc, "scr_up_info");
    const cJSON* it = nullptr;
    cJSON_ArrayForEach(it, array) {
        if (!cJSON_IsObject(it)) continue;
        ST_KEY_INT_VALUE_INFO u;
        if (!cJSON_GetObjectItemValue(it, "scr_id", u.key)) continue;
        int level = 0;
        cJSON_GetObjectItemValue(it, "up_lv", level);
        // A saved -3 becomes 1, 250 becomes 100, and 0 stays 0. The upper bound is the one
        // getScrollSummonUnitLevel applies.
        if (level < 0) level = 1;
        if (level > 100) level = 100;
        u.value = level;
        scrollUpgrades.push_back(u);
    }
}

// The block is an object, not an array like the others, because the key of the summoned pet stands
// beside the list.
cJSON* HeroBandInfo::makeSaveLocalPetUnitData() const {
    cJSON* block = cJSON_CreateObject();
    cJSON_AddInt64ToObject(block, "sum_petPk", summonedPetKey);
    cJSON* array = cJSON_AddArrayToObject(block, "pet_arry");
    for (const auto& p : pets) {
        cJSON* o = cJSON_CreateObject();
        cJSON_AddStringToObject(o, "unitId", p.unitId.c_str());
        cJSON_AddNumberToObject(o, "level", p.level);
        cJSON_AddInt64ToObject(o, "heroPk", p.petKey);
        cJSON_AddNumberToObject(o, "stat", p.aliveState);
        cJSON_AddNumberToObject(o, "hp", p.hp);
        cJSON_AddNumberToObject(o, "mp", p.mp);
        cJSON_AddNumberToObject(o, "exp", p.exp);
        cJSON_AddNumberToObject(o, "max_hp", p.maxHp);
        cJSON_AddNumberToObject(o, "max_mp", p.maxMp);
        cJSON_AddNumberToObject(o, "max_exp", p.maxExp);
        cJSON_AddNumberToObject(o, "rev_time", p.reviveTime);
        cJSON_AddNumberToObject(o, "skcool_time", p.skillCoolTime);
        cJSON_AddStringToObject(o, "atk_key", p.attackKey.c_str());
        cJSON_AddNumberToObject(o, "atk_val", p.attackValue);
        cJSON_AddStringToObject(o, "def_key", p.defenceKey.c_str());
        cJSON_AddNumberToObject(o, "def_val", p.defenceValue);
        cJSON_AddStringToObject(o, "base_atk_key", p.baseAttackKey.c_str());
        cJSON_AddNumberToObject(o, "base_atk_val", p.baseAttackValue);
        cJSON_AddNumberToObject(o, "pet_grade", p.petGrade);
        cJSON* abilities = cJSON_AddArrayToObject(o, "ability_info");
        // Just the key and value of an ability are saved. Its base and per-level numbers come from
        // the table again on load.
        for (const auto& a : p.abilities) {
            cJSON* ab = cJSON_CreateObject();
            cJSON_AddStringToObject(ab, "ab_key", a.key.c_str());
            cJSON_AddNumberToObject(ab, "ab_val", a.value);
            cJSON_AddItemToArray(abilities, ab);
        }
        // The stats must be saved because they can hold random rolls, as in addCashuToBand, and
        // could not be worked out again.
        cJSON* stats = cJSON_AddArrayToObject(o, "basicStat_info");
        addStatArray(stats, p.stats);
        cJSON_AddItemToArray(array, o);
    }
    return block;
}

// Pets are appended to the current list, so it should be empty before the load. An absent block
// leaves both the list and the summoned pet's key alone.
void HeroBandInfo::loadLocalPetUnitInfoData(const cJSON* doc) {
    const cJSON* block = bjObject(doc, "pet_info");
    if (!block) return;
    cJSON_GetObjectItemValue(block, "sum_petPk", summonedPetKey);
    const cJSON* array = bjArray(block, "pet_arry");
    const cJSON* it = nullptr;
    cJSON_ArrayForEach(it, array) {
        if (!cJSON_IsObject(it)) continue;
        ST_PET_UNIT_INFO p;
        initPetUnitInfo(&p);
        // A pet without a character id cannot be shown or summoned.
        if (!cJSON_GetObjectItemValue(it, "unitId", p.unitId) || p.unitId.empty()) continue;
        int level = p.level;
        if (cJSON_GetObjectItemValue(it, "level", level)) p.level = clampLevel(level);
        cJSON_GetObjectItemValue(it, "heroPk", p.petKey);
        cJSON_GetObjectItemValue(it, "stat", p.aliveState);
        cJSON_GetObjectItemValue(it, "hp", p.hp);
        cJSON_GetObjectItemValue(it, "mp", p.mp);
        cJSON_GetObjectItemValue(it, "exp", p.exp);
        cJSON_GetObjectItemValue(it, "max_hp", p.maxHp);
        cJSON_GetObjectItemValue(it, "max_mp", p.maxMp);
        cJSON_GetObjectItemValue(it, "max_exp", p.maxExp);
        cJSON_GetObjectItemValue(it, "rev_time", p.reviveTime);
        cJSON_GetObjectItemValue(it, "skcool_time", p.skillCoolTime);
        cJSON_GetObjectItemValue(it, "atk_key", p.attackKey);
        cJSON_GetObjectItemValue(it, "atk_val", p.attackValue);
        cJSON_GetObjectItemValue(it, "def_key", p.defenceKey);
        cJSON_GetObjectItemValue(it, "def_val", p.defenceValue);
        cJSON_GetObjectItemValue(it, "base_atk_key", p.baseAttackKey);
        cJSON_GetObjectItemValue(it, "base_atk_val", p.baseAttackValue);
        cJSON_GetObjectItemValue(it, "pet_grade", p.petGrade);
        // Values beyond their maxima (or below 0) come only from a damaged file.
        p.maxHp = clampNonNegative(p.maxHp);
        // Maxima are made non-negative before the current values are limited by them; the other
        // way round, a negative maximum would push hp, mp or exp below 0.
        p.maxMp = clampNonNegative(p.maxMp);
        p.maxExp = clampNonNegative(p.maxExp);
        p.hp = clampRange(p.hp, p.maxHp);
        p.mp = clampRange(p.mp, p.maxMp);
        p.exp = clampRange(p.exp, p.maxExp);
        p.reviveTime = clampRange(p.reviveTime, 1800.0f);
        p.skillCoolTime = clampNonNegative(p.skillCoolTime);
        // Other code can rely on 0 or 1: any other saved number counts as 1.
        if (p.aliveState != 0) p.aliveState = 1;
        const cJSON* ab = nullptr;
        cJSON_ArrayForEach(ab, bjArray(it, "ability_info")) {
            ST_PET_ABILITY_INFO a;
            if (!cJSON_IsObject(ab) || !cJSON_GetObjectItemValue(ab, "ab_key", a.key) || a.key.empty())
                continue;
            cJSON_GetObjectItemValue(ab, "ab_val", a.value);
            // Columns 2 and 3 of the ability's table row supply these, so a change in the table
            // also reaches pets saved earlier.
            a.base = tableCellFloat("tame_mon_option_value", a.key, 2, 0.0f);
            a.perLevel = tableCellFloat("tame_mon_option_value", a.key, 3, 0.0f);
            p.abilities.push_back(a);
        }
        loadHERO_STAT_INFO_JsonInfo(bjArray(it, "basicStat_info"), p.stats);
        pets.push_back(p);
    }
}

// ---------------------------------------------------------------------------
// Pet collection

cJSON* HeroBandInfo::makePetCollectionDocument() const {
    cJSON* doc = cJSON_CreateObject();
    cJSON* array = cJSON_AddArrayToObject(doc, "pet_coll_info");
    for (const auto& id : petCollection) {
        cJSON* o = cJSON_CreateObject();
        cJSON_AddStringToObject(o, "pet_id", id.c_str());
        cJSON_AddItemToArray(array, o);
    }
    return doc;
}

// The result tells whether the file could be read, not whether the collection holds anything: with
// a missing file the owned pets are still added and false is returned. Ids from the file are
// appended as they stand.
bool HeroBandInfo::loadPetCollectionArrayInfo() {
    CJsonPtr doc = readLocalJsonSlot(LOCAL_DATA_PET_COLLECTION);
    const cJSON* it = nullptr;
    cJSON_ArrayForEach(it, bjArray(doc.get(), "pet_coll_info")) {
        std::string id;
        if (cJSON_IsObject(it) && cJSON_GetObjectItemValue(it, "pet_id", id) && !id.empty())
            petCollection.push_back(id);
    }
    // The pets the band owns are always part of the collection, also when
    // the collection file is missing or damaged.
    for (const auto& p : pets) addPetCollectionList(&p);
    return doc != nullptr;
}

bool HeroBandInfo::savePetCollectionArrayInfo() const {
    CJsonPtr doc(makePetCollectionDocument());
    return writeJsonLocalDataFile(LOCAL_DATA_PET_COLLECTION, doc.get());
}

// Scans for the id first, so several pets of one kind give one collection entry.
void HeroBandInfo::addPetCollectionList(const ST_PET_UNIT_INFO* pet) {
    if (!pet) return;
    for (const auto& id : petCollection) {
        if (id == pet->unitId) return;
    }
    petCollection.push_back(pet->unitId);
}

// ---------------------------------------------------------------------------
// Heroes and pets

bool HeroBandInfo::addHeroToBand(const char* heroId, int level) {
    // A hero id can be in the band once. The search also has to come before the key batch, so that
    // a refused call draws no keys.
    if (!heroId || getBandHeroById(heroId)) return false;
    // The hero and each of its skills take a key.
    ScopedUserPKeyBatch keys;
    // Built in a local record and appended last, so a failure in setHeroBasicData leaves the band
    // untouched. level is stored as given, without the clamp the loader applies.
    ST_HERO_INFO hero;
    initHeroInfo(&hero);
    hero.heroKey = getUserHeroPKey();
    hero.level = level;
    if (!setHeroBasicData(&hero, heroId)) return false;
    setOneHeroEquipBaseSkill(&hero);
    heroes.push_back(hero);
    return true;
}

// Does nothing when a pet with this id is already in the band, so repeated calls add one pet and
// roll its stats once.
void HeroBandInfo::addCashuToBand(eng::Node* /*parent*/) {
    for (const auto& p : pets) {
        if (p.unitId == "chhero_cashu") return;
    }
    ST_PET_UNIT_INFO pet;
    initPetUnitInfo(&pet);
    pet.petGrade = 0;

    PET_COMBAT_VALUES unit;
    // Without a stat array this gives the plain base values that the rolls below start from.
    calcPetCombatValues("chhero_cashu", 1, nullptr, &unit);
    (void)uniformRand(0, 100000);  // drawn by the unit set-up and not used
    for (int i = 0; i < STAT_COUNT; ++i) {
        float v = unit.statBase[i];
        if (v > 0.0f) {
            // The bonus is 30 to 49 percent. With a base of 100 and a draw of 57, 57 % 20 = 17, so
            // the bonus is 47 percent and the pet's base becomes 147. Stats of 0 or less are left
            // at their initial values.
            pet.stats[i].base = v + v * static_cast<float>(30 + uniformRand(0, 100000) % 20) / 100.0f;
        }
    }
    // The second pass uses the rolled stats, so the hit and magic points taken from unit below
    // include the bonus.
    calcPetCombatValues("chhero_cashu", 1, pet.stats, &unit);

    pet.petKey = getUserHeroPKey();
    pet.level = unit.level;
    pet.hp = pet.maxHp = unit.maxHp;
    pet.mp = pet.maxMp = unit.maxMp;
    pet.unitId = "chhero_cashu";
    pet.maxExp = getPetMaxExp(1, tableCellInt("char_data", "chhero_cashu", 19, 0));
    setPetAbilityInfo2(&pet, "hitpoint");
    setPetAbilityInfo2(&pet, "hp_regen");

    pets.push_back(pet);
    addPetCollectionList(&pet);
    // The new pet becomes the summoned one at once, replacing any earlier choice.
    summonedPetKey = pet.petKey;
}

// Returns a pointer to the band's own record, so changes through it take effect directly. It is
// valid until that hero is removed.
ST_HERO_INFO* HeroBandInfo::getBandHeroById(const char* heroId) {
    if (!heroId) return nullptr;
    for (auto& h : heroes) {
        if (h.heroId == heroId) return &h;
    }
    return nullptr;
}

// The pointer suits delPetUnitList, which needs the address of the stored pet, and dangles once
// that pet is erased.
ST_PET_UNIT_INFO* HeroBandInfo::getOnePetUnitByPetPk(int64_t key) {
    for (auto& p : pets) {
        if (p.petKey == key) return &p;
    }
    return nullptr;
}

// Matches by address, so a copy of a pet removes nothing. outIndex receives the position the pet
// had before the erase and stays untouched when there is no match; a caller that needs to know
// should preset it. pet itself is invalid after a successful call.
void HeroBandInfo::delPetUnitList(const ST_PET_UNIT_INFO* pet, int* outIndex) {
    int index = 0;
    for (auto it = pets.begin(); it != pets.end(); ++it, ++index) {
        if (&*it == pet) {
            pets.erase(it);
            if (outIndex) *outIndex = index;
            return;
        }
    }
}

ST_SUMMON_UNIT_INFO* HeroBandInfo::getBandSummonUnitByHeroPk(int64_t key) {
    for (auto& s : summons) {
        if (s.heroKey == key) return &s;
    }
    return nullptr;
}

void HeroBandInfo::delScrollSummonUnit(int64_t key, GamePlayHUDLayer* hud) {
    for (auto it = summons.begin(); it != summons.end(); ++it) {
        if (it->heroKey != key) continue;
        // The icon goes first because the record holds the pointer to it. Without a HUD or a hook,
        // the pointer is just dropped.
        if (it->hudIcon) {
            if (hud && g_hudHooks.removeSummonIcon) g_hudHooks.removeSummonIcon(hud, it->hudIcon);
            it->hudIcon = nullptr;
        }
        summons.erase(it);
        // The loop must end here, since the erase has invalidated the iterator.
        break;
    }
    // Runs even when no summon had this key, so the HUD is redrawn from the current list in either
    // case.
    if (hud && g_hudHooks.showHudSummonUnitIcon) g_hudHooks.showHudSummonUnitIcon(hud);
}

// Four scroll ids follow the first hero and ignore upgrades: at hero level 41, 41 + 30 + 10.25 =
// 81.25 is cut to 81. Other scrolls use their upgrade value: 5 gives 3 * 5 + 3 = 18. A null id, a
// scroll without an upgrade entry, or one of the four with no hero in the band gives 3.
int HeroBandInfo::getScrollSummonUnitLevel(const char* scrollId) {
    if (!scrollId) return 3;
    std::string id = scrollId;
    int level = 3;
    if (id == "itscr_slime_y" || id == "itscr_golem" || id == "itscr_skking" || id == "itscr_slime_w") {
        if (!heroes.empty()) {
            double l = heroes.front().level;
            level = static_cast<int>(l + 30.0 + l * 0.25);
        }
    } else {
        for (auto& u : scrollUpgrades) {
            if (u.key != id) continue;
            // Writes the cap back into the stored upgrade, so the next save holds 100 as well.
            if (u.value > 100) u.value = 100;
            level = 3 * u.value + 3;
            break;
        }
    }
    return level < 3 ? 3 : level;
}
