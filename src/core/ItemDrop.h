#pragma once
// What the world gives: the drops a dead monster or a scripted map object
// scatters (rolled here, placed on the map by the dropped-item node code),
// and the weapon, armour and scroll shop lists that follow the leader's level.
//
// Every roll goes through core/GameRandom.h, in the order the rules below
// list them, so a scripted random device gives exact drops.

#include <list>
#include <string>
#include <vector>

#include "core/ItemRecord.h"

/// The arena cards, one per arena monster, in table order.
constexpr int kArenaCardCount = 23;
/// The card id at `index` (0 .. kArenaCardCount - 1), or null outside.
const char* arenaCardId(int index);
/// The non-"-1", non-empty cells of a row from cell 1, one picked by
/// shuffle; "" for a null row or none.
std::string pickCellByShuffle(const std::vector<std::string>* row);

/// The kinds of a drop (the six weights of a monster_drop_data row).
enum DROP_KIND {
    DROP_KIND_GOLD = 0,
    DROP_KIND_EQUIP = 1,
    DROP_KIND_CARD = 2,
    DROP_KIND_RUNE = 3,
    DROP_KIND_CONSUMABLE = 4,
    DROP_KIND_SPECIAL = 5,
};

/// One rolled drop, ready to be placed: gold or an item, its icon and the
/// scatter that carries it from the spot.
struct DROP_ITEM_ROLL {
    int kind = DROP_KIND_GOLD;
    int gold = 0;  ///< 0 for an item drop
    ST_ITEM item;  ///< reset for a gold drop
    std::string icon;
    float iconWidth = 50.0f;
    float iconHeight = 50.0f;
    bool shadow = false;  ///< items lie on a shadow; gold and cards do not
    float angle = 0.0f;   ///< degrees
    float distance = 0.0f;
};

/// Weighted pick of a drop kind from six weights in percent: the first kind
/// whose running sum reaches a roll of 1..100, 0 when none does; -1 unless
/// there are exactly six weights.
int getDropDataIndex(const std::vector<int>* weights);

/// How many drops a monster_drop_data row gives: up to its largest count
/// (cell 7), at least 70 % of it from 6 on. A row whose largest count is
/// below 1 (or no row) gives none.
int getDropItemCount(const std::vector<std::string>* dropRow);

/// The drops of a monster of `charId` with drop key `dropKey` at `level`.
std::vector<DROP_ITEM_ROLL> rollMonsterDropItems(const char* charId, const char* dropKey, int level);
/// The drops of map object `objectId` at `level` (rings of six, no grade-4
/// equipment, the arena box lists).
std::vector<DROP_ITEM_ROLL> rollEvtDropItems(const char* objectId, int level);

// ---- the weapon, armour and scroll shop lists (live for the process) ----

std::list<ST_ITEM>* getWeaponShopItemList();
std::list<ST_ITEM>* getArmorShopItemList();
std::list<ST_ITEM>* getScrollShopItemList();

/// The level of one shop item, drawn around the game-wide shop base level.
int getShopItemLevel();

/// Rebuild one list for the current shop base level. An item the tables
/// refuse is drawn again with a fresh level; a name refused 50 times in a
/// row is skipped (with a log line) so a gap in the tables cannot hang the
/// loading that builds the lists.
void makeWeaponShopItemList();
void makeArmorShopItemList();
void makeScrollShopItemList();

/// Rebuilds the three lists for `level` when it is 10 or more away from the
/// shop base level (which becomes `level`, at least 5).
void checkRemakeShopItem(int level);
/// Hook for quest goods in the weapon shop; there are none, it changes nothing.
void checkAddQuestItemWeaponShop();

/// What a loading prepares: each empty list is built, the potion list is
/// always rebuilt.
void prepareShopItemLists();
