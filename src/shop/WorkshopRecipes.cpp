/*
 * Loads the workshop's craftable recipes and its recipe trainings, decides which trainings are
 * locked, and tints rows by whether they can be made or learned now. The loaders fill the row
 * lists from tables and the trained-recipe record, and reopenMakeTrainRows revises the locks after
 * a level or a training has changed. Tinting reads the inventory once and tests each row against
 * that count.
 */
#include "shop/WorkshopRecipes.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "core/GameCommonInfo.h"
#include "core/ItemInven.h"
#include "core/TableCells.h"
#include "eng/Node.h"
#include "frontend/AdServices.h"
#include "shop/SocketShopRuns.h"
#include "shop/TrainRowList.h"

void initRuneUpgradeTrainInfo(RUNE_UPGRADE_TRAIN_INFO* row) {
    if (!row) return;
    *row = RUNE_UPGRADE_TRAIN_INFO{};
    // With -1 as the level, a row that sets no requirement passes the test for any leader level
    // from 0 up.
    row->requiredLevel = -1;
}

void loadRecipeMakeItemInfo(std::list<RUNE_UPGRADE_TRAIN_INFO>* out) {
    if (!out) return;
    std::list<RUNE_UPGRADE_TRAIN_INFO>& rows = *out;
    rows.clear();
    const GameCommonInfo* info = GameCommonInfo::getInstance();
    for (const std::vector<std::string>& cells : tableRows("item_craft_recipe_data")) {
        if (cells.empty() || !info->isMakeTrainEndItem(cells[0])) continue;
        RUNE_UPGRADE_TRAIN_INFO row;
        initRuneUpgradeTrainInfo(&row);
        row.id = cells[0];
        row.name = rowCellText(&cells, 1);
        row.goldCost = rowCellInt(&cells, 2);
        // Reads pairs of id and count from cell 3 to the end of the row. Needing c + 1 inside the
        // row drops a lone last cell: with 8 cells the pairs are (3, 4) and (5, 6), and cell 7 is
        // ignored.
        for (size_t c = 3; c + 1 < cells.size(); c += 2) {
            if (cells[c] == "-1" || cells[c + 1] == "-1") continue;
            row.materials.push_back({cells[c], std::atoi(cells[c + 1].c_str())});
        }
        if (row.materials.empty()) continue;
        row.icon = rowCellText(tableRow("item_data", row.id), 4);
        rows.push_back(std::move(row));
    }
}

// Can only lock a row, never open it, so the caller sets the open state beforehand. A prerequisite
// missing from `rows` does not block, which is how a fully learned training, dropped at loading,
// counts as met. During loading `rows` holds just the rows kept so far, so only a prerequisite
// placed earlier in the table can lock.
void checkMakeTrainUnlock(const std::list<RUNE_UPGRADE_TRAIN_INFO>& rows, RUNE_UPGRADE_TRAIN_INFO& row) {
    for (const RUNE_UPGRADE_TRAIN_INFO& other : rows) {
        if (&other == &row || other.state == TRAIN_ROW_DONE) continue;
        if (other.id == row.prerequisite) {
            row.state = TRAIN_ROW_LOCKED;
            return;
        }
    }
}

void loadMakerRecipeTrainInfo(std::list<RUNE_UPGRADE_TRAIN_INFO>* out, int leaderLevel) {
    if (!out) return;
    std::list<RUNE_UPGRADE_TRAIN_INFO>& rows = *out;
    rows.clear();
    const GameCommonInfo* info = GameCommonInfo::getInstance();
    for (const std::vector<std::string>& cells : tableRows("recipe_train")) {
        if (cells.empty()) continue;
        RUNE_UPGRADE_TRAIN_INFO row;
        initRuneUpgradeTrainInfo(&row);
        row.id = cells[0];
        row.name = rowCellText(&cells, 1);
        row.goldCost = rowCellInt(&cells, 2);
        size_t learned = 0;
        for (size_t c = 3; c < cells.size(); ++c) {
            if (cells[c] == "-1") continue;
            row.materials.push_back({cells[c], 1});
            learned += info->isMakeTrainEndItem(cells[c]);
        }
        // Drops a training with nothing left to teach. With two of three recipes learned, 2
        // differs from 3 and the row stays, still listing all three.
        if (row.materials.empty() || learned == row.materials.size()) continue;
        if (const auto* common = tableRow("common_train_data", row.id)) {
            row.icon = rowCellText(common, 3);
            row.prerequisite = rowCellText(common, 4);
            row.requiredLevel = rowCellInt(common, 5, -1);
            // A leader below the level locks the row at once; the prerequisite is looked at only
            // when the level suffices.
            if (leaderLevel < row.requiredLevel)
                row.state = TRAIN_ROW_LOCKED;
            else
                checkMakeTrainUnlock(rows, row);
        }
        rows.push_back(std::move(row));
    }
}

void reopenMakeTrainRows(std::list<RUNE_UPGRADE_TRAIN_INFO>& rows, int leaderLevel) {
    for (RUNE_UPGRADE_TRAIN_INFO& row : rows) {
        if (row.state != TRAIN_ROW_LOCKED || leaderLevel < row.requiredLevel) continue;
        // A row whose node is hidden keeps its lock, while a row with no node yet is still tested.
        if (row.rowNode && !row.rowNode->isVisible()) continue;
        // Opened first, then locked again if the prerequisite is unfinished. In a chain of three,
        // finishing the first opens the second, but the third stays locked because the second is
        // open, not done.
        row.state = TRAIN_ROW_OPEN;
        checkMakeTrainUnlock(rows, row);
    }
}

namespace {

// The video is asked about only when the gold falls short, and it counts only while the s_add
// option is 1.
bool paidByGoldOrVideo(const RUNE_UPGRADE_TRAIN_INFO& row) {
    if (ItemInven::getInstance()->getGold() >= row.goldCost) return true;
    return GameCommonInfo::getInstance()->getOptionData().s_add == 1 && isScrAdShowOk(5, nullptr, nullptr);
}

}  // namespace

// Counts the inventory anew for each material, which suits a single row; the overload with `held`
// serves whole lists. In a mode other than these two, payment alone decides.
bool checkOneMakeMaterial(const RUNE_UPGRADE_TRAIN_INFO& row, int mode) {
    if (mode == MAKE_MODE_RECIPE) {
        for (const ST_KEY_INT_VALUE_INFO& m : row.materials)
            if (countOtherItems(m.key) < m.value) return false;
    } else if (mode == MAKE_MODE_TRAINING && row.state == TRAIN_ROW_LOCKED) {
        return false;
    }
    return paidByGoldOrVideo(row);
}

OtherItemCounts countAllOtherItems() {
    OtherItemCounts held;
    for (const ST_ITEM& item : ItemInven::getInstance()->getItemInvenP(1)->items) {
        int& n = held[item.itemId];
        // The sum is made in 64 bits and capped before narrowing, so several large stacks of one
        // id cannot overflow the int.
        n = static_cast<int>(std::min<int64_t>(static_cast<int64_t>(n) + item.count, INT32_MAX));
    }
    return held;
}

bool checkOneMakeMaterial(const RUNE_UPGRADE_TRAIN_INFO& row, int mode, const OtherItemCounts& held) {
    if (mode == MAKE_MODE_RECIPE) {
        for (const ST_KEY_INT_VALUE_INFO& m : row.materials) {
            const auto it = held.find(m.key);
            // An id that is not held counts as 0 pieces, and find leaves the shared map unchanged
            // where operator[] would add an entry.
            if ((it == held.end() ? 0 : it->second) < m.value) return false;
        }
    } else if (mode == MAKE_MODE_TRAINING && row.state == TRAIN_ROW_LOCKED) {
        return false;
    }
    return paidByGoldOrVideo(row);
}

void reCheckAlllMakeMaterial(const std::list<RUNE_UPGRADE_TRAIN_INFO>& rows, int mode) {
    // One count serves the whole list, so the inventory is not walked again for each material of
    // each row.
    const OtherItemCounts held = countAllOtherItems();
    for (const RUNE_UPGRADE_TRAIN_INFO& row : rows)
        tintTrainRowName(row, checkOneMakeMaterial(row, mode, held));
}
