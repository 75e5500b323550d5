#include "core/ShopGoods.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "core/GameCommonInfo.h"
#include "core/GameRandom.h"
#include "core/ItemGenerate.h"
#include "core/ItemInven.h"
#include "core/ItemRecord.h"
#include "core/TableCells.h"

namespace {

constexpr int kMaxGrantedPieces = 1000;

}  // namespace

void addInvenQstRwdGachaBoxOpenItem(const char* id) {
    std::vector<GACHA_BOX_INFO>& pending = GameCommonInfo::getInstance()->gachaBoxResultList;
    pending.clear();
    if (!id) return;
    std::vector<GACHA_BOX_INFO> candidates;
    for (const std::vector<std::string>& row : tableRows("extra_bonus_data")) {
        if (row.empty() || row[0] != id) continue;
        // Pairs from cell 1; a "-1" cell is skipped on its own, so the cells
        // after it pair up anew.
        std::vector<const std::string*> cells;
        for (size_t i = 1; i < row.size(); ++i)
            if (row[i] != "-1") cells.push_back(&row[i]);
        for (size_t i = 0; i + 1 < cells.size(); i += 2)
            candidates.push_back({*cells[i], std::atoi(cells[i + 1]->c_str()), 0});
    }
    if (candidates.empty()) return;
    const GACHA_BOX_INFO pick = candidates[getRandom(static_cast<int>(candidates.size()))];
    if (pick.id.empty() || pick.count <= 0) return;
    GACHA_BOX_INFO result = pick;
    ItemInven* inven = ItemInven::getInstance();
    if (pick.id == "rwt_gold") {
        inven->addGold(pick.count);
    } else if (pick.id == "rwt_gem") {
        inven->addGem(pick.count);
    } else {
        for (int i = 0; i < pick.count && i < kMaxGrantedPieces; ++i) {
            ST_ITEM item;
            initItem(&item);
            if (!setFixedItem(&item, pick.id.c_str())) break;
            int64_t key = 0;
            // A reward already earned is never lost to a full inventory.
            if (inven->addaddItemToInven(&item, true, &key) && i == 0) result.itemKey = key;
        }
    }
    pending.push_back(result);
}
