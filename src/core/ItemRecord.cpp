/*
 * Turns item records into JSON and back, and holds the lookups that classify items by group,
 * grade, equipment type and slot. Loading starts from the defaults of initItem, copies whatever
 * members the saved object has, and for equipment goes on to the option and rune lists and the
 * main option. Saving writes the same member names, so a renamed member has to change in both
 * functions. The word tables are indexed by enum value, which ties their order to the enums in the
 * header.
 */
#include "core/ItemRecord.h"

#include <cjson/cJSON.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdlib>
#include <cstring>

#include "core/ItemGenerate.h"
#include "core/JsonValue.h"

namespace {

// Position is the ITEM_EQUIP_TYPE value, so index 19 must stay "Cross Bow" for EQT_CROSSBOW. Names
// are matched exactly, spaces included. A type added to the enum without a name here still
// compiles and leaves a null pointer at the end of the array.
constexpr std::array<const char*, EQT_COUNT> kEquipTypeNames = {
    "Greatsword", "Sword",  "Knuckle",     "Dagger",    "Bow",      "Gun",      "Staff",     "Scepter",
    "Armor",      "Ring",   "Necklace",    "Earring",   "Bracelet", "Amulet",   "Charm",     "Warhammer",
    "Mace",       "Claw",   "Katar",       "Cross Bow", "Rifle",    "Orb",      "Wand",      "Crystal",
    "Scythe",     "Helmet", "Heavy Armor", "Robe",      "Bodyskin", "GreatAxe", "Package",   "Axe",
    "Hammer",     "Helm",   "Club",        "Sickle",    "Flail",    "Whip",     "Demon Robe"};

// Position is the ITEM_GRADE value; both grade lookups below read this table, so a word converts
// to a code and back unchanged.
constexpr const char* kGradeWords[] = {"g_n", "g_r", "g_e", "g_s", "g_l"};

// A float as the shortest decimal that reads back as the same float, so a
// saved 12.3 is written as 12.3 and not as its double expansion.
double floatForJson(float v) {
    char buf[32];
    // to_chars writes no terminator, so one byte of the buffer is kept back for it. For example,
    // 12.3f widened directly would be about 12.30000019, while the text "12.3" parses to the
    // double nearest 12.3.
    auto res = std::to_chars(buf, buf + sizeof(buf) - 1, v);
    *res.ptr = '\0';
    return std::strtod(buf, nullptr);
}

}  // namespace

int initItem(ST_ITEM* item) {
    if (!item) return 0;
    item->pk = -1;
    // The text "-1" marks an unset id, name or dismantle key, unlike the empty strings of a newly
    // constructed ST_ITEM. A loaded object that lacks it_id or it_Ne therefore ends up with "-1".
    item->itemId = "-1";
    item->itemName = "-1";
    item->count = 0;
    item->groupType = -1;
    item->runeGrade = 0;
    item->dismantleKey = "-1";
    item->isRandom = 0;
    item->shopMark = 0;
    item->equipType = -1;
    item->grade = 0;
    item->level = 0;
    item->rcnValue = 0;
    item->maxSockets = 0;
    item->openSockets = 0;
    item->mainOptionKey.clear();
    item->mainOptionValue = 0.0f;
    // The loader appends to these lists, so a reused record would keep its old entries in front of
    // the new ones without the clearing.
    item->options.clear();
    item->runes.clear();
    return 1;
}

void resetEquipItem(ST_EQUIP_ITEM* equip) {
    if (!equip) return;
    equip->equipType = -1;
    equip->grade = 0;
    equip->level = 0;
    equip->maxSockets = 0;
    equip->openSockets = 0;
    equip->options.clear();
    equip->runes.clear();
}

int getItemGroupType(const char* word) {
    // The index found is returned as the group code, so the order must follow ITEM_GROUP_TYPE:
    // "ity_card" is at 5, which is ITY_CARD.
    static constexpr const char* kWords[] = {"ity_equip", "ity_potion",   "ity_scroll", "ity_box",
                                             "ity_rune",  "ity_card",     "ity_etc",    "ity_package",
                                             "ity_tame",  "ity_material", "ity_egg"};
    if (!word) return ITY_ETC;
    for (int i = 0; i < static_cast<int>(std::size(kWords)); ++i)
        if (std::strcmp(word, kWords[i]) == 0) return i;
    return ITY_ETC;
}

int getItemGrade(const char* word) {
    if (!word) return -1;
    for (int i = 0; i < static_cast<int>(std::size(kGradeWords)); ++i)
        if (std::strcmp(word, kGradeWords[i]) == 0) return i;
    return -1;
}

std::string getItemGradeWord(int grade) {
    return (grade >= 0 && grade < static_cast<int>(std::size(kGradeWords))) ? kGradeWords[grade]
                                                                            : std::string();
}

// The two pointers swap roles with the mode: mode 1 reads `code` and writes `name`, mode 2 the
// reverse. Code 8 gives "Armor", and "Armor" gives 8. The answer is 1 on a match and 0 otherwise,
// including for a null pointer or another mode.
int getItemEquipTypeStr(int* code, std::string* name, int mode) {
    if (!code || !name) return 0;
    if (mode == 1) {
        if (*code >= 0 && *code < EQT_COUNT) {
            *name = kEquipTypeNames[*code];
            return 1;
        }
        return 0;
    }
    if (mode == 2) {
        for (int i = 0; i < EQT_COUNT; ++i) {
            if (*name == kEquipTypeNames[i]) {
                *code = i;
                return 1;
            }
        }
    }
    return 0;
}

int getEquipSlot(int t) {
    // The literals are ITEM_EQUIP_TYPE values and have to be revised if that enum is reordered.
    // Earring (11), amulet (13), charm (14) and package (30) match no test and fall through to -1.
    // Bracelets (12) share the ring slot.
    if ((t >= 0 && t <= 7) || (t >= 15 && t <= 24) || t == 29 || t == 31 || t == 32 || (t >= 34 && t <= 37))
        return EQUIP_SLOT_WEAPON;
    if (t == 8 || t == 26 || t == 27 || t == 38) return EQUIP_SLOT_ARMOR;
    if (t == 25 || t == 33) return EQUIP_SLOT_HELMET;
    if (t == 9 || t == 12) return EQUIP_SLOT_RING;
    if (t == 10) return EQUIP_SLOT_NECKLACE;
    if (t == 28) return EQUIP_SLOT_COSTUME;
    return -1;
}

int getDwarfWeaponType(const ST_ITEM* item) {
    if (!item) return -1;
    switch (item->equipType) {
        case EQT_SICKLE:
            return 0;
        case EQT_FLAIL:
            return 1;
        case EQT_WHIP:
            return 2;
        default:
            return -1;
    }
}

bool isAttackMainOptionString(const std::string& name) {
    return name == "attack_normal" || isElementAttackString(name);
}

bool isElementAttackString(const std::string& name) {
    return name == "attack_fire" || name == "attack_water" || name == "attack_earth" ||
           name == "attack_magic" || name == "attack_poison";
}

void addItemList(std::list<ST_ITEM>* list, const ST_ITEM* item) {
    if (!list || !item) return;
    auto it = list->begin();
    while (it != list->end() && it->level > item->level) ++it;
    list->insert(it, *item);
}

void getEquipItemFirstOptionVal(ST_KEY_VALUE_INFO* out, const ST_ITEM* item) {
    if (!out || !item) return;
    std::string key = item->options.empty() ? std::string() : item->options.front().key;
    // An elemental attack on the first rune takes over the key, unless the first option is itself
    // elemental. Only the first rune is looked at for this choice.
    if (!isElementAttackString(key) && !item->runes.empty() &&
        isElementAttackString(item->runes.front().option))
        key = item->runes.front().option;
    // The sum runs over all options and runes with the chosen key, not just the first. With option
    // attack_normal 10, option attack_fire 3 and a first rune of attack_fire 5, the result is
    // attack_fire with 8.
    float sum = 0.0f;
    for (const auto& o : item->options)
        if (o.key == key) sum += o.value;
    for (const auto& r : item->runes)
        if (r.option == key) sum += r.value;
    out->key = key;
    out->value = sum;
}

cJSON* makeOneItemJsonObject(const ST_ITEM& item, bool withOptions) {
    // The caller owns the returned object and must delete it or attach it to a parent.
    cJSON* o = cJSON_CreateObject();
    // The key is 64 bits wide and needs its exact digits, while the other integers are 32-bit and
    // fit a plain JSON number.
    cJSON_AddInt64ToObject(o, "it_Pk", item.pk);
    cJSON_AddStringToObject(o, "it_id", item.itemId.c_str());
    cJSON_AddStringToObject(o, "it_Ne", item.itemName.c_str());
    cJSON_AddNumberToObject(o, "it_Ct", item.count);
    cJSON_AddNumberToObject(o, "it_GT", item.groupType);
    cJSON_AddNumberToObject(o, "it_RG", item.runeGrade);
    cJSON_AddNumberToObject(o, "it_RI", item.isRandom);
    cJSON_AddNumberToObject(o, "it_SC", item.shopMark);
    cJSON_AddNumberToObject(o, "it_Et", item.equipType);
    cJSON_AddNumberToObject(o, "it_Gd", item.grade);
    cJSON_AddNumberToObject(o, "it_Lv", item.level);
    cJSON_AddNumberToObject(o, "it_RCN", item.rcnValue);
    cJSON_AddNumberToObject(o, "it_Mst", item.maxSockets);
    cJSON_AddNumberToObject(o, "it_Cst", item.openSockets);
    if (withOptions) {
        cJSON* opts = cJSON_AddArrayToObject(o, "MOptArray");
        for (const auto& opt : item.options) {
            cJSON* e = cJSON_CreateObject();
            cJSON_AddStringToObject(e, "m_opt", opt.key.c_str());
            cJSON_AddNumberToObject(e, "m_val", floatForJson(opt.value));
            cJSON_AddItemToArray(opts, e);
        }
        cJSON* runes = cJSON_AddArrayToObject(o, "SOptArray");
        for (const auto& r : item.runes) {
            cJSON* e = cJSON_CreateObject();
            cJSON_AddStringToObject(e, "s_rid", r.runeId.c_str());
            cJSON_AddStringToObject(e, "s_opt", r.option.c_str());
            cJSON_AddNumberToObject(e, "s_val", floatForJson(r.value));
            cJSON_AddItemToArray(runes, e);
        }
    }
    return o;
}

int loadItemJsonInfo(cJSON* object, ST_ITEM* item, int inven) {
    if (!cJSON_IsObject(object) || !item) return 0;
    // Defaults go in first because each getter leaves its target alone when the member is missing
    // or of the wrong kind.
    initItem(item);
    cJSON_GetObjectItemValue(object, "it_Pk", item->pk);
    cJSON_GetObjectItemValue(object, "it_id", item->itemId);
    cJSON_GetObjectItemValue(object, "it_Ne", item->itemName);
    cJSON_GetObjectItemValue(object, "it_Ct", item->count);
    cJSON_GetObjectItemValue(object, "it_GT", item->groupType);
    cJSON_GetObjectItemValue(object, "it_RG", item->runeGrade);
    cJSON_GetObjectItemValue(object, "it_RI", item->isRandom);
    cJSON_GetObjectItemValue(object, "it_SC", item->shopMark);
    cJSON_GetObjectItemValue(object, "it_Et", item->equipType);
    cJSON_GetObjectItemValue(object, "it_Gd", item->grade);
    cJSON_GetObjectItemValue(object, "it_Lv", item->level);
    cJSON_GetObjectItemValue(object, "it_RCN", item->rcnValue);
    cJSON_GetObjectItemValue(object, "it_Mst", item->maxSockets);
    cJSON_GetObjectItemValue(object, "it_Cst", item->openSockets);
    // Other inventories stop here, so their level stays as saved and their lists and main option
    // stay empty.
    if (inven != 0) return 1;
    // Equipment levels are forced into 1..300: a missing level, 0 by default, becomes 1, and 999
    // becomes 300.
    item->level = std::clamp(item->level, 1, 300);

    cJSON* opts = cJSON_GetObjectItem(object, "MOptArray");
    if (cJSON_IsArray(opts)) {
        cJSON* e = nullptr;
        cJSON_ArrayForEach(e, opts) {
            // A new record for each element keeps a missing member from inheriting the previous
            // element's value. The entry is appended even when neither member could be read.
            ST_KEY_VALUE_INFO kv;
            cJSON_GetObjectItemValue(e, "m_opt", kv.key);
            // A value beyond a float is refused by the getter and stays 0.
            cJSON_GetObjectItemValue(e, "m_val", kv.value);
            item->options.push_back(kv);
        }
    }
    cJSON* runes = cJSON_GetObjectItem(object, "SOptArray");
    if (cJSON_IsArray(runes)) {
        cJSON* e = nullptr;
        cJSON_ArrayForEach(e, runes) {
            SOCKET_RUN_INFO r;
            cJSON_GetObjectItemValue(e, "s_rid", r.runeId);
            cJSON_GetObjectItemValue(e, "s_opt", r.option);
            cJSON_GetObjectItemValue(e, "s_val", r.value);
            item->runes.push_back(r);
        }
    }
    // Comes last, so that the call sees the clamped level and the complete option and rune lists.
    recomputeItemMainOption(item);
    return 1;
}
