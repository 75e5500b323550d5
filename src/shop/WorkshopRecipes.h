#pragma once
// The workshop's two tables as list rows: the learned recipes of
// item_craft_recipe_data (crafting) and the trainings of recipe_train with
// their common_train_data rows (recipe training), and the affordability
// that tints their names.
//
// Trainings form a small tree. A training is locked while the leader is
// below its level, or while a training listed before it in the table, and
// not done, is its prerequisite; a prerequisite listed after it does not
// lock it when the list is first built. Locks are looked at again only when
// the list is laid out again.

#include <list>
#include <string>
#include <unordered_map>

#include "heromenu/ItemListRecords.h"

/// Row states.
enum TRAIN_ROW_STATE { TRAIN_ROW_OPEN = 0, TRAIN_ROW_DONE = 1, TRAIN_ROW_LOCKED = 2 };

/// Resets a row record (every field as a fresh row).
void initRuneUpgradeTrainInfo(RUNE_UPGRADE_TRAIN_INFO* row);

/// Fills `rows` (emptied first) with every learned recipe of item_craft_recipe_data with at least
/// one material, in table order: id, name (cell 1), cost (cell 2), the
/// material pairs (a pair with a "-1" cell is skipped) and the item's icon
/// (item_data cell 4).
void loadRecipeMakeItemInfo(std::list<RUNE_UPGRADE_TRAIN_INFO>* rows);

/// Fills `rows` (emptied first) with the trainings of recipe_train, in table order, for a leader of
/// `leaderLevel`: id, name, cost, the taught recipes (count 1 each), and
/// from common_train_data the icon (cell 3), the prerequisite (cell 4) and
/// the level (cell 5). Trainings that teach nothing, or only learned
/// recipes, are left out.
void loadMakerRecipeTrainInfo(std::list<RUNE_UPGRADE_TRAIN_INFO>* rows, int leaderLevel);

/// Locks `row` when one of `rows` other than itself, not done, is its
/// prerequisite; otherwise its state stays.
void checkMakeTrainUnlock(const std::list<RUNE_UPGRADE_TRAIN_INFO>& rows, RUNE_UPGRADE_TRAIN_INFO& row);

/// The re-layout's look at the locks: a locked row whose level the leader
/// has reached opens and is checked against its prerequisite again. Rows
/// that are done or hidden are left alone.
void reopenMakeTrainRows(std::list<RUNE_UPGRADE_TRAIN_INFO>& rows, int leaderLevel);

/// Affordability modes.
enum MAKE_MATERIAL_MODE { MAKE_MODE_RECIPE = 0, MAKE_MODE_TRAINING = 2 };

/// Whether a row's action can be paid now: a recipe needs every material in
/// the other-items inventory (the one crafting takes from), a training must
/// not be locked; then gold of at least the cost, or, with the advertisement
/// option on, a video ready for ad screen 5.
bool checkOneMakeMaterial(const RUNE_UPGRADE_TRAIN_INFO& row, int mode);

/// The pieces held per item id in the other-items inventory, counted once
/// for a whole list.
using OtherItemCounts = std::unordered_map<std::string, int>;
OtherItemCounts countAllOtherItems();
/// The same test with the counts taken once for the list.
bool checkOneMakeMaterial(const RUNE_UPGRADE_TRAIN_INFO& row, int mode, const OtherItemCounts& held);

/// Every shown row's name tinted by its affordability (`reCheckAlllMakeMaterial`):
/// white when it can be paid in `mode`, red otherwise. The inventory is
/// counted once for the list.
void reCheckAlllMakeMaterial(const std::list<RUNE_UPGRADE_TRAIN_INFO>& rows, int mode);
