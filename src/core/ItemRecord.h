#pragma once
// One item the player can own, see in a shop or pick up, its companion
// records, the words that classify items and the item's JSON object.

#include <cstdint>
#include <list>
#include <string>

#include "core/ItemKeyValues.h"

struct cJSON;

/// The equipment tail of an item; option generation works on it.
struct ST_EQUIP_ITEM {
    int32_t equipType = -1;  // ITEM_EQUIP_TYPE, -1 for non-equipment
    int32_t grade = 0;       // ITEM_GRADE
    int32_t level = 0;
    int32_t rcnValue = 0;  // kept and saved, only ever reset here
    int32_t maxSockets = 0;
    int32_t openSockets = 0;
    std::string mainOptionKey;  // run time only
    float mainOptionValue = 0.0f;
    std::list<ST_KEY_VALUE_INFO> options;
    std::list<SOCKET_RUN_INFO> runes;
};

struct ST_ITEM : ST_EQUIP_ITEM {
    int64_t pk = -1;  // primary key; -1 until the inventory issues one
    std::string itemId;
    std::string itemName;  // display text, saved as it is
    int32_t count = 0;
    int32_t groupType = -1;  // ITEM_GROUP_TYPE
    int32_t runeGrade = 0;
    std::string dismantleKey;  // not saved
    int32_t isRandom = 0;
    int32_t shopMark = 0;
};

enum ITEM_GROUP_TYPE {
    ITY_EQUIP = 0,
    ITY_POTION = 1,
    ITY_SCROLL = 2,
    ITY_BOX = 3,
    ITY_RUNE = 4,
    ITY_CARD = 5,
    ITY_ETC = 6,
    ITY_PACKAGE = 7,
    ITY_TAME = 8,
    ITY_MATERIAL = 9,
    ITY_EGG = 10,
};

enum ITEM_GRADE { G_N = 0, G_R = 1, G_E = 2, G_S = 3, G_L = 4 };

enum ITEM_EQUIP_TYPE {
    EQT_GREATSWORD = 0,
    EQT_SWORD,
    EQT_KNUCKLE,
    EQT_DAGGER,
    EQT_BOW,
    EQT_GUN,
    EQT_STAFF,
    EQT_SCEPTER,
    EQT_ARMOR,
    EQT_RING,
    EQT_NECKLACE,
    EQT_EARRING,
    EQT_BRACELET,
    EQT_AMULET,
    EQT_CHARM,
    EQT_WARHAMMER,
    EQT_MACE,
    EQT_CLAW,
    EQT_KATAR,
    EQT_CROSSBOW,
    EQT_RIFLE,
    EQT_ORB,
    EQT_WAND,
    EQT_CRYSTAL,
    EQT_SCYTHE,
    EQT_HELMET,
    EQT_HEAVY_ARMOR,
    EQT_ROBE,
    EQT_BODYSKIN,
    EQT_GREATAXE,
    EQT_PACKAGE,
    EQT_AXE,
    EQT_HAMMER,
    EQT_HELM,
    EQT_CLUB,
    EQT_SICKLE,
    EQT_FLAIL,
    EQT_WHIP,
    EQT_DEMON_ROBE,
    EQT_COUNT
};

enum EQUIP_SLOT {
    EQUIP_SLOT_WEAPON = 0,
    EQUIP_SLOT_ARMOR = 1,
    EQUIP_SLOT_HELMET = 2,
    EQUIP_SLOT_RING = 3,
    EQUIP_SLOT_NECKLACE = 4,
    EQUIP_SLOT_COSTUME = 5,
    EQUIP_SLOT_COUNT = 6
};

/// Resets every field; answers 1 (0 for a null record).
int initItem(ST_ITEM* item);
/// Resets the equipment tail except `rcnValue` and the main option.
void resetEquipItem(ST_EQUIP_ITEM* equip);

/// Group code of a group word; unknown words are "other" (6).
int getItemGroupType(const char* word);
/// Grade code of a grade word; unknown words give -1.
int getItemGrade(const char* word);
/// The grade word of a grade code ("g_n" .. "g_l"); "" outside 0..4.
std::string getItemGradeWord(int grade);
/// mode 1: code -> name (codes outside 0..38 leave `name`); mode 2: name -> code
/// (unknown names leave `code`).
int getItemEquipTypeStr(int* code, std::string* name, int mode);
/// Equipment slot of an equipment type, -1 when it has none.
int getEquipSlot(int equipType);
/// 0 sickle, 1 flail, 2 whip, -1 otherwise.
int getDwarfWeaponType(const ST_ITEM* item);
bool isAttackMainOptionString(const std::string& name);
/// Elemental attacks other than normal (water, fire, earth, magic, poison).
bool isElementAttackString(const std::string& name);

/// Inserts a copy of `item` keeping the list in descending level order; a new
/// item goes in front of the items of its own level.
void addItemList(std::list<ST_ITEM>* list, const ST_ITEM* item);

/// The item's first option as the item panels show it (key and summed value).
void getEquipItemFirstOptionVal(ST_KEY_VALUE_INFO* out, const ST_ITEM* item);

/// True when any hero of the band wears this item.
bool isHerorEquipItem(const ST_ITEM* item);

/// One item's JSON object; option and rune arrays only when `withOptions`.
cJSON* makeOneItemJsonObject(const ST_ITEM& item, bool withOptions);
/// Appends one object per item of inventory `inven` (0 equipment, 1 other).
void makeItemJsonInfo(cJSON* array, int inven);
/// Fills `item` from one saved object; 0 (item untouched) when `object` is no
/// JSON object or `item` is null, else 1.
/// Equipment (`inven` 0) also reads its options and runes and gets its main
/// option (not saved) from the option table.
int loadItemJsonInfo(cJSON* object, ST_ITEM* item, int inven);
