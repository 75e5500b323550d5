/*
 * Works out how far a pet may grow and what growing or hatching costs, and carries out both paid
 * actions. Growth turns the leader's level into a room, the room into a clamped number of levels,
 * and that into a price; hatching turns the egg's table cells into candidates, a shuffled pick and
 * a grade roll. Both runs check first, then change the shared band or inventory records, pay only
 * once the change is made, and end in `finishPopupShopRun` even when refused. The picker keeps
 * just its own counter and timer, so its caller passes in the current room and ticks it once per
 * frame.
 */
#include "shop/PetHatchRuns.h"

#include <algorithm>
#include <cstdint>

#include "core/ExpTables.h"
#include "core/GameRandom.h"
#include "core/HeroBandInfo.h"
#include "core/HeroInfo.h"
#include "core/ItemInven.h"
#include "core/ItemRecord.h"
#include "core/PetSummonInfo.h"
#include "core/TableCells.h"
#include "core/UnitVocab.h"
#include "play/GamePlayScene.h"
#include "units/GameUnitB2DBodyNode.h"

namespace {

/// Whether the pointer is one of the band's pets (a row may outlive its pet).
bool isBandPet(const ST_PET_UNIT_INFO* pet) {
    if (!pet) return false;
    // Only addresses are compared, so a pointer to a pet that has left the list is never read
    // through.
    for (const ST_PET_UNIT_INFO& p : HeroBandInfo::getInstance()->pets)
        if (&p == pet) return true;
    return false;
}

}  // namespace

int petShopLeaderLevel(PopupShopRunHost* host) {
    const ST_HERO_INFO* leader = host ? host->runLeaderHero() : nullptr;
    return leader ? leader->level : 0;
}

bool isPetGrowable(const ST_PET_UNIT_INFO* pet, int leaderLevel) {
    return pet && pet->level < leaderLevel;
}

int petGrowLevelRoom(const ST_PET_UNIT_INFO* pet, int leaderLevel) {
    if (!pet) return 0;
    // Leader 50 and pet 47 give 3; a leader of 320 counts as 300, and a pet at or above the bound
    // gives 0, not a negative room.
    return std::max(0, std::min(leaderLevel, kPetGrowMaxLevel) - pet->level);
}

int petCharGrade(const std::string& unitId) {
    return tableCellInt("char_data", unitId, 19, 0);
}

int getPetGrowLevelCost(const ST_PET_UNIT_INFO* pet, int levels) {
    if (!pet) return 1;
    // The 5000 cap covers the current level alone: max exp 1000 with exp 400 costs 600 / 20 = 30.
    int64_t cost = std::min<int64_t>(static_cast<int64_t>((pet->maxExp - pet->exp) / 20.0f), 5000);
    const int grade = petCharGrade(pet->unitId);
    // Runs `levels` - 1 times. A level 10 pet gaining 3 levels adds the max exp of levels 11 and
    // 12, the two it has to pass in full.
    for (int j = 0; j <= levels - 2; ++j)
        cost += static_cast<int64_t>(getPetMaxExp(pet->level + 1 + j, grade) / 20.0f);
    if (cost <= 0) return 1;
    return static_cast<int>(std::min<int64_t>(cost, INT32_MAX));
}

void PetGrowLevelPicker::reset() {
    held = NONE;
    levels = 1;
    holdTime = 0.0f;
}

bool PetGrowLevelPicker::press(int which, Touch touch, int room) {
    if (room < 1) return false;
    if (touch == BEGAN) {
        // Pressing down only arms the repeat; the step itself comes from `ENDED` or from `tick`.
        // Minus at level 1 is not armed.
        if ((which == MINUS && levels > 1) || which == PLUS) {
            held = which;
            holdTime = kPetGrowHoldSeconds;
        }
        return false;
    }
    const int before = levels;
    if (touch == ENDED) {
        if (which == MINUS && levels > 1) levels -= 1;
        if (which == PLUS && levels > 0) levels = std::min(levels + 1, room);
    }
    // Letting go always stops the repeat, whatever the levels are now.
    held = NONE;
    holdTime = 0.0f;
    return levels != before;
}

bool PetGrowLevelPicker::tick(float dt, int room) {
    if (holdTime <= 0.0f || held == NONE) return false;
    // The timer restarts at its full length after a step, so a 0.5 s frame still steps once and
    // the overshoot is dropped.
    holdTime -= dt;
    if (holdTime > 0.0f) return false;
    holdTime = kPetGrowHoldSeconds;
    const int before = levels;
    if (held == MINUS) levels = std::max(levels - 1, 1);
    if (held == PLUS && room > 0) levels = std::min(levels + 1, room);
    return levels != before;
}

int petGrowRun(ST_PET_UNIT_INFO* pet, int levels, int source, PopupShopRunHost* host) {
    int gained = 0;
    // Membership is tested before the level is read. A pet outside the band gets room 0, which
    // blocks both the cost and the change below.
    const int room = isBandPet(pet) ? petGrowLevelRoom(pet, petShopLeaderLevel(host)) : 0;
    // `std::clamp` needs an upper bound no lower than the lower one, hence at least 1 even when
    // the room is 0. Asking for 10 levels with room 4 gives 4.
    const int add = std::clamp(levels, 1, std::max(room, 1));
    // Priced before the level is raised, because the cost is read from the pet's present level and
    // exp.
    const int cost = room > 0 ? getPetGrowLevelCost(pet, add) : 0;
    if (room > 0 && runGoldCovers(source, cost)) {
        pet->level += add;
        const int grade = petCharGrade(pet->unitId);
        pet->maxExp = std::max(1.0f, getPetMaxExp(pet->level, grade));
        // A stand-in of the pet computes the values of its new level; it
        // never stands on the map.
        UnitCombatInfo standIn;
        standIn.unitType = UNIT_TYPE_PET;
        standIn.unitSide = UNIT_SIDE_HERO;
        standIn.getPetCombatValue(pet->unitId, pet->level);
        standIn.calcPetUnitStatAndAttribute(pet);
        // A dead pet is healed to its new maximum and stays dead.
        pet->maxHp = pet->hp = standIn.unitAttr[ATTR_HITPOINT];
        pet->maxMp = pet->mp = standIn.unitAttr[ATTR_MANAPOINT];
        changePetAttackDefValInfo(standIn.unitAttr, pet);
        pet->exp = 0.0f;
        // The sign test keeps a negative key from matching a summoned key that holds the same
        // negative value.
        if (pet->petKey >= 0 && pet->petKey == HeroBandInfo::getInstance()->summonedPetKey && host) {
            if (GameUnitB2DBodyNode* unit = host->runPetUnit()) {
                unit->unitExp = 0.0f;
                unit->maxExp = pet->maxExp;
                unit->changeLevel(pet->level);
                unit->changeHpBarGauge();
            }
            if (GameUnitB2DBodyNode* leader = host->runLeaderUnit()) leader->changeUnitStat();
            host->showHudPetUnitIcon();
        }
        payRunGold(source, cost);
        gained = add;
    }
    finishPopupShopRun(host, source);
    return gained;
}

int petEggCost(const std::string& eggId) {
    const auto* row = tableRow("item_data", eggId);
    if (!row) return 1000;
    return rowCellText(row, 7) == "1" ? 3000 : 2000;
}

std::vector<std::string> petEggCandidates(const std::string& eggId) {
    std::vector<std::string> out;
    const std::string* key = tableCell("item_data", eggId, 8);
    if (!key || *key == "-1") return out;
    const auto* row = tableRow("dismantle_data", *key);
    if (!row) return out;
    // An id that stands in two cells is listed twice and so takes two of the places that
    // `petEggOpenRun` shuffles.
    for (size_t i = 1; i < row->size(); ++i)
        if ((*row)[i] != "-1" && !(*row)[i].empty()) out.push_back((*row)[i]);
    return out;
}

int petHatchGradeClass(int roll) {
    // Rolls 0 to 19 give class 2, 20 to 59 class 1 and 60 to 99 class 0: 20, 40 and 40 of the 100
    // values.
    return roll < 20 ? 2 : roll < 60 ? 1 : 0;
}

bool hasPetRoom() {
    const HeroBandInfo* band = HeroBandInfo::getInstance();
    return static_cast<int64_t>(band->pets.size()) < band->petCapacity;
}

PET_EGG_OPEN_RESULT petEggOpenRun(RUNE_UPGRADE_TRAIN_INFO* eggRow, int source, PopupShopRunHost* host) {
    PET_EGG_OPEN_RESULT result;
    ItemInven* inven = ItemInven::getInstance();
    ST_ITEM* egg = eggRow ? inventoryEntryAt(1, eggRow->item) : nullptr;
    const int cost = eggRow ? eggRow->goldCost : 0;
    const std::vector<std::string> candidates =
        egg ? petEggCandidates(egg->itemId) : std::vector<std::string>{};
    // The candidate test also protects `order.front()` below, which is read without a check of its
    // own.
    if (egg && egg->groupType == ITY_EGG && egg->count >= 1 && hasPetRoom() && !candidates.empty() &&
        runGoldCovers(source, cost)) {
        std::vector<int> order(candidates.size());
        for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
        shuffleRndLocationIndexArray(order);
        const std::string& monsterId = candidates[static_cast<size_t>(order.front())];
        // A stand-in of the monster makes the pet record; it never stands on the map.
        if (GameUnitB2DBodyNode* standIn = GameUnitB2DBodyNode::create()) {
            standIn->charId = monsterId;
            standIn->unitSide = UNIT_SIDE_HERO;
            standIn->unitType = UNIT_TYPE_PET;
            // The remainder brings the draw into 0 to 99: 45678 becomes 78, which is class 0.
            const int grade = petHatchGradeClass(uniformRand(0, 100000) % 100);
            HeroBandInfo* band = HeroBandInfo::getInstance();
            // The list's growth is the proof that a pet was added; without it neither gold nor egg
            // is taken. Reading the key from `back()` relies on new pets being appended at the
            // end.
            const size_t before = band->pets.size();
            GamePlayScene::addPetUnitInfo(standIn, 1, grade);
            if (band->pets.size() > before) {
                result.hatched = true;
                result.monsterId = monsterId;
                result.petKey = band->pets.back().petKey;
            }
        }
        if (result.hatched) {
            payRunGold(source, cost);
            // Read the key before taking: the entry dies with its last egg.
            const int64_t key = egg->pk;
            inven->delInvenItemWithPK(1, key, 1);
            // Looked up again by key, since `egg` may no longer be valid after the removal.
            result.eggGone = inven->getInvenItemWithPK(1, key) == nullptr;
            if (result.eggGone) eggRow->item = nullptr;
            // The row carries the outcome in two of its own fields, the monster id here and the
            // pet key below, and both are written only after a hatch.
            eggRow->prerequisite = monsterId;
            eggRow->requiredLevel = static_cast<int>(result.petKey);
        }
    }
    finishPopupShopRun(host, source);
    return result;
}
