#pragma once
// The paid actions of the popup shop's potion shops, reset shop and workshop,
// each as one whole run over the game data.
//
// A run tests again everything its button tested, because the state moves
// between the tap and the run: a question stays open while the gem shop
// spends gold, a video's reward arrives whenever the video closes, and
// `ItemInven::addGold` clamps at 0, so a gold payment that the purse does not
// cover would otherwise buy at a discount. Then the run makes or grants
// first and takes the gold and the inputs after, so a refused grant takes
// nothing. The screen's animation and its end step only redraw.
//
// Runs paid by a rewarded video (source 1 or 2) take no gold. Only the
// resets save; everything else reaches the disk with the next save.

#include <list>
#include <string>

#include "core/ItemKeyValues.h"

struct ST_HERO_INFO;
struct ST_ITEM;

/// What a run did.
enum class PopupShopRunResult {
    NoSelection,    ///< nothing selected (a video reward on an empty tab)
    Refused,        ///< a precondition failed: nothing made, nothing taken
    NoGold,         ///< paid with gold, and the price is not above 0 or not covered
    InventoryFull,  ///< the inventory refused the product: nothing taken
    Done,
};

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
PopupShopRunResult buyPotionPieces(const ST_ITEM& potion, int price, int amount);

/// Pieces of `id` in the other-items inventory: the inventory crafting
/// takes its materials from. A material held as equipment does not count.
int otherItemCount(const std::string& id);
/// Every material is held in the other-items inventory with its count; an
/// empty list holds nothing.
bool holdsCraftMaterials(const std::list<ST_KEY_INT_VALUE_INFO>& materials);

/// Crafting by a learned recipe: the recipe must be learned and list its
/// materials, every material must be held, and with gold the cost must be
/// above 0 and covered. A fixed item of `itemId` goes into the inventory
/// unforced; then the cost (gold only) and each material's count are taken
/// and (itemId, 1) is appended to `gained`. A full inventory takes nothing
/// (a video paid for it is lost).
PopupShopRunResult craftRecipeItem(const std::string& itemId, int cost,
                                   const std::list<ST_KEY_INT_VALUE_INFO>& materials, int source,
                                   std::list<ST_KEY_INT_VALUE_INFO>* gained);

/// Recipe training: the training must be open (`state` 0) and teach a
/// recipe not learned yet, and with gold the cost must be above 0 and
/// covered. Every taught recipe is learned, then the cost is taken (gold
/// only). `recipes` are the taught item ids (the count is unused).
PopupShopRunResult learnRecipeTraining(const std::list<ST_KEY_INT_VALUE_INFO>& recipes, int cost, int state,
                                       int source);

/// The two resets of the reset shop.
enum class PointResetKind { Stat, Skill };
/// Gold each reset costs.
constexpr int kPointResetCost = 25000;

/// What a reset leaves to the shop that runs it: the leader's map unit
/// takes the new points, and the play data are saved.
class PointResetHost {
  public:
    virtual ~PointResetHost() = default;
    /// Stat reset: the leader's unit recomputes its stats.
    virtual void recomputeLeaderStats() = 0;
    /// Skill reset: the leader's unit checks its unlocks and skill levels.
    virtual void recomputeLeaderSkills() = 0;
    /// Saves all play data; answers whether it was written.
    virtual bool savePlayData() = 0;
};

/// Whether the reset can be bought now: a leader, gold of at least `cost`,
/// and for the stat reset gems within the shop's gem ceiling.
bool canResetPoints(PointResetKind kind, const ST_HERO_INFO* hero, int cost);

struct PointReset {
    PopupShopRunResult result = PopupShopRunResult::Refused;
    bool saved = false;
};

/// A reset's Yes: tests again, then in this order takes the cost, gives the
/// points back (`resetUseStatPointInfo` / `resetUseSkillPointInfo`), lets
/// the leader's unit recompute and saves the play data.
PointReset runPointReset(PointResetKind kind, ST_HERO_INFO* hero, int cost, PointResetHost& host);
