#pragma once
// The pet hatchery's rules and its two paid actions, apart from the screen:
// the growth cost, the level picker with its held repeat, the egg prices and
// candidates, the grade classes, and the growth and hatching runs. Each run
// is whole (see shop/PopupShopRunHost.h). Nothing here saves: pets, eggs
// and gold reach the disk together at the next save of the play data.

#include <string>
#include <vector>

#include "heromenu/ItemListRecords.h"
#include "shop/PopupShopRunHost.h"

struct ST_ITEM;
struct ST_PET_UNIT_INFO;

/// The highest level a pet grows to here.
constexpr int kPetGrowMaxLevel = 300;
/// Seconds between the steps of a held level button.
constexpr float kPetGrowHoldSeconds = 0.2f;

/// The leader's level, 0 without a leader.
int petShopLeaderLevel(PopupShopRunHost* host);
/// The growth list shows the pet: its level is below the leader's.
bool isPetGrowable(const ST_PET_UNIT_INFO* pet, int leaderLevel);
/// The most levels the pet may gain now: up to the leader's level and to 300
/// (0 when it may gain none).
int petGrowLevelRoom(const ST_PET_UNIT_INFO* pet, int leaderLevel);
/// The pet's char_data cell 19 (0 without a row).
int petCharGrade(const std::string& unitId);
/// The gold to raise the pet by `levels`: the rest of its current level
/// (max exp minus exp) over 20, at most 5000, plus each further level's max
/// exp over 20, uncapped; 1 when that is not above 0 or there is no pet.
int getPetGrowLevelCost(const ST_PET_UNIT_INFO* pet, int levels);

/// The growth panel's level buttons and their held repeat. `began` holds a
/// button, `ended` steps once, `cancelled` steps not; "ended" and
/// "cancelled" always let go of the button, so the repeat always stops.
/// While held, `tick` steps once every 0.2 s. Levels stay within 1 and the
/// room the pet has (`petGrowLevelRoom`).
struct PetGrowLevelPicker {
    enum Held { NONE = -1, MINUS = 1, PLUS = 2 };
    enum Touch { BEGAN, ENDED, CANCELLED };
    int held = NONE;
    int levels = 1;
    float holdTime = 0.0f;

    void reset();
    /// A touch on minus or plus (`which`); `room` is the pet's level room.
    /// Answers whether the levels changed.
    bool press(int which, Touch touch, int room);
    /// The held repeat for one frame; answers whether the levels changed.
    bool tick(float dt, int room);
};

/// Raises the pet by `levels` (held to its room now), gives it the values of
/// its new level and exp 0, refreshes the summoned pet's unit, the leader's
/// stats and the HUD icon, then pays. Refused when the pet may not grow, or
/// for gold unless the cost is at least 1 and covered. A dead pet gets its
/// full hit points and stays dead. Answers the levels gained (0: refused).
int petGrowRun(ST_PET_UNIT_INFO* pet, int levels, int source, PopupShopRunHost* host);

/// The gold to hatch an egg: 1000 without an item_data row, 3000 when its
/// cell 7 is "1", else 2000.
int petEggCost(const std::string& eggId);
/// The monster ids an egg may hatch into: the cells of the dismantle_data row
/// named by its item_data cell 8, from cell 1 on, except "-1".
std::vector<std::string> petEggCandidates(const std::string& eggId);
/// The grade class of a hatched pet from a roll r of 0..99: 2 below 20, 1
/// below 60, else 0.
int petHatchGradeClass(int roll);
/// The band has room for one more pet.
bool hasPetRoom();

struct PET_EGG_OPEN_RESULT {
    bool hatched = false;
    std::string monsterId;
    int64_t petKey = -1;
    bool eggGone = false;  ///< the egg's entry is gone: its row hides
};
/// Hatches one egg of the row's entry into a new pet, then pays and takes
/// that one egg (an entry holding several keeps the rest). Refused, with
/// nothing taken, when the row has no egg, the pet list is full, the egg has
/// no candidates, or for gold unless the cost is at least 1 and covered.
/// After `eggGone` the row's item pointer is cleared.
PET_EGG_OPEN_RESULT petEggOpenRun(RUNE_UPGRADE_TRAIN_INFO* eggRow, int source, PopupShopRunHost* host);
