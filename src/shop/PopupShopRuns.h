#pragma once
// The paid actions of the potion shops, the reset shop and the workshop,
// apart from the screen. Each run is whole (see shop/PopupShopRunHost.h): it
// tests again everything its button tested, because the state moves between
// the tap and the run (a question stays open while the gem shop spends gold,
// a video's reward arrives whenever the video closes, and `addGold` clamps
// at 0, so an uncovered gold payment would buy at a discount); then it makes
// or grants first and takes the gold and the inputs after, so a refused
// grant takes nothing. Each answers whether it did anything. Only the resets
// save; everything else reaches the disk with the next save.

#include <list>

#include "core/ItemKeyValues.h"
#include "heromenu/ItemListRecords.h"
#include "shop/PopupShopRunHost.h"

struct ST_ITEM;

/// The most pieces of one item id the potion shops let the player hold,
/// counted over both inventories.
constexpr int kPotionStackLimit = 999;
/// Pieces bought by the potion shop's quantity codes 1, 2 and 3 (1, 10,
/// 100); 0 for any other code.
int potionQuantityAmount(int code);
/// Whether `amount` pieces of `potion` at `price` each can be bought now:
/// the gold covers them and the held count stays within the limit.
bool canBuyPotionAmount(const ST_ITEM& potion, int price, int amount);
/// Buys `amount` pieces: a fresh copy with its own key and that count goes
/// into the inventory unforced (it stacks onto the same id), and only then
/// is the gold taken.
bool buyPotionPieces(const ST_ITEM* potion, int price, int amount, PopupShopRunHost* host);

/// Crafting by a learned recipe (`row`: the item id, its cost and
/// materials): the recipe must be learned and every material held in the
/// other-items inventory (a material held as equipment does not count),
/// and with gold the cost must be above 0 and covered. A fixed item of the
/// id goes into the inventory unforced; then the cost (gold only) and each
/// material's count are taken and (id, 1) joins `gained`. A full inventory
/// takes nothing (a video paid for it is lost).
bool makerCreateRun(const RUNE_UPGRADE_TRAIN_INFO* row, int source, PopupShopRunHost* host,
                    std::list<ST_KEY_INT_VALUE_INFO>* gained);

/// Recipe training: the row must be open (state 0) and teach a recipe not
/// learned yet, and with gold the cost must be above 0 and covered. Every
/// taught recipe is learned and the row marked done, then the cost is taken
/// (gold only) and "msg_train_end" shown.
bool makeTrainRun(RUNE_UPGRADE_TRAIN_INFO* row, int source, PopupShopRunHost* host);

/// The two resets of the reset shop.
enum class PointResetKind { Stat, Skill };
/// Gold each reset costs.
constexpr int kPointResetCost = 25000;

/// Whether the reset can be bought now: a leader, gold of at least `cost`,
/// and for the stat reset gems within the shop's gem ceiling.
bool canResetPoints(PointResetKind kind, const ST_HERO_INFO* hero, int cost);

/// A reset's Yes: tests again, then in this order takes the cost, gives the
/// leader's points back (`resetUseStatPointInfo` / `resetUseSkillPointInfo`),
/// lets the leader's unit recompute and saves the play data. Answers whether
/// it reset; `saved` receives the save's answer (false when nothing ran).
bool pointResetRun(PointResetKind kind, int cost, PopupShopRunHost* host, bool* saved);
