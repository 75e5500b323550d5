#pragma once
// What the paid actions of the socket shop and the pet hatchery ask of the
// screen that runs them and of the play scene beneath it. The popup shop
// implements it; tests hand in a recording stand-in.
//
// Every action is whole inside its run: the run checks again what its button
// checked (the tab's selection, the preconditions, and for gold a price above
// 0 that the gold covers at that moment), then makes or grants, then takes the
// gold and the inputs. The animation that follows and its end step only
// redraw, so a shop closed or replaced while it plays keeps nothing back and
// makes nothing twice. A run that finds nothing valid (a video reward landing
// on an emptied selection) changes nothing.

#include <list>
#include <string>

#include "core/ItemKeyValues.h"
#include "frontend/AdServices.h"  // REWARD_SOURCE
#include "heromenu/ItemListRecords.h"

struct ST_HERO_INFO;
struct ST_ITEM;
class GameUnitB2DBodyNode;

class PopupShopRunHost {
  public:
    virtual ~PopupShopRunHost() = default;
    /// The leader's hero record, or null when the band has none.
    virtual ST_HERO_INFO* runLeaderHero() = 0;
    /// The leader's unit on the map, or null.
    virtual GameUnitB2DBodyNode* runLeaderUnit() { return nullptr; }
    /// The summoned pet's unit on the map, or null.
    virtual GameUnitB2DBodyNode* runPetUnit() { return nullptr; }
    /// The HUD draws the summoned pet's icon again.
    virtual void showHudPetUnitIcon() {}
    /// Gold changed: the shop redraws its gold and gem counts.
    virtual void refreshRunCounts() {}
    /// A short message over the play scene: `text` (already localised) in
    /// `colour` (0xRRGGBB) for `seconds`, plain layout, no icon.
    virtual void showRunMessage(const std::string& /*text*/, int /*colour*/, float /*seconds*/) {}
    /// After a stat reset: the leader's unit takes its stats again
    /// (`changeUnitStat` on `runLeaderUnit()`).
    virtual void recomputeLeaderStats();
    /// After a skill reset: the leader's unit checks its unlocks and skill
    /// levels again (`checkSkillUnlock`, `changeUnitAllSkillLevel`).
    virtual void recomputeLeaderSkills();
    /// Saves all play data; answers whether they were written.
    virtual bool savePlayData();
};

/// The gold path of a run: a price above 0 that the gold covers now. A run
/// paid by a video (source 1 or 2) needs no gold.
bool runGoldCovers(int source, int price);
/// Takes the price from the gold when the run is paid with gold.
void payRunGold(int source, int price);

/// The end of a training after its recipes are learned (recipe and rune
/// trainings): the row is done, the price taken (gold only) and
/// "msg_train_end" shown in the gold colour for 1.5 s.
void completeTrainingRow(RUNE_UPGRADE_TRAIN_INFO& row, int source, PopupShopRunHost* host);

/// The making step of a recipe row (crafting, rune upgrades): a fixed item
/// of the row's id goes into the inventory unforced; only when it went in
/// are the price (gold only) and each material's count taken from the
/// other-items inventory, and (id, 1) joins `gained`. The caller has tested
/// the materials and the price. Answers whether the item was made.
bool makeRowItemTakingInputs(const RUNE_UPGRADE_TRAIN_INFO& row, int source,
                             std::list<ST_KEY_INT_VALUE_INFO>* gained);

/// The end of every run, done or refused: the counts are drawn again, and a
/// run paid by the second network's video asks it to cache its next video
/// for the "ANT_Etc" placement.
void finishPopupShopRun(PopupShopRunHost* host, int source);

/// The entry of inventory `which` (0 equipment, 1 other items) at this
/// address, or null. It is found without reading through the pointer, so a
/// list row that outlived its entry is safe to test.
ST_ITEM* inventoryEntryAt(int which, const ST_ITEM* item);
