#pragma once
// Filling item records from the item tables: fixed items, random equipment
// with drawn options, sockets and composed names, the level cap of stat
// options, shop prices, and setting runes into sockets and taking them out.

#include <list>
#include <string>
#include <vector>

#include "core/ItemRecord.h"

/// The item an item id describes. False for a "rit_" id, an id without an
/// item_data row, or equipment whose option list stays empty.
bool setFixedItem(ST_ITEM* item, const char* id, bool unused = false);
/// Random equipment (or a plain item) from a "rit_" id at a grade and level.
/// False for other ids, grade 3, an id without an item_data row, equipment
/// without a name or without options.
bool setRandomItem(ST_ITEM* item, const char* id, int grade, int level, bool unused = false);

/// Appends the fixed option pairs of option row `rowKey`; "option" pairs
/// follow the row they name (a row that leads back to itself stops there).
void addFixedEquipItemOption(std::list<ST_KEY_VALUE_INFO>* list, const char* rowKey);
/// Appends one random option drawn from type row `typeKey`.
void addFixedEquipItemRandomOption(ST_ITEM* item, const char* typeKey);
/// The candidate names of type row `typeKey` the item does not have yet.
void getRandomOptionType(const ST_EQUIP_ITEM* equip, std::vector<std::string>* out, const char* typeKey);
/// The drawn value of one random option at a grade and level.
float getRandomOptionVlaue(const ST_ITEM* item, const char* name, int grade, int level);
/// The level cap of a stat, the value of stat main options.
float getLimitStat(const char* name, int level);

/// Sets the main option (not saved) from the option table: the level cap
/// for random and leader-scaled items, the table value otherwise. Items
/// made by the generators and items read back from a save get the same value.
void recomputeItemMainOption(ST_ITEM* item);

int getShopItemPrice(const ST_ITEM* item);

/// Sets a rune into the next open socket. False (nothing changes) when no
/// socket is free or the rune has no option to give.
bool insertRune(ST_ITEM* equipment, const ST_ITEM* rune);
/// Gives every rune of the item back to the other-items inventory, past its
/// capacity if need be (a stack of the id grows, or a new entry starts). A
/// rune whose id makes no item stays in its socket. Answers how many runes
/// came back.
int removeRune(ST_ITEM* equipment);
