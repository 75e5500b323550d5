/*
 * Prices and opens item sockets, moves runes in and out of them, and loads and carries out the
 * rune upgrade and training rows. Small predicates hold the rules, and the runs test them again at
 * the moment of action, so a choice made earlier on the screen may still be refused. The loaders
 * turn table cells into rows whose materials a run later uses up or learns. Inventory and trained
 * recipes sit in shared singletons, so rows loaded before a training do not reflect it until they
 * are loaded again.
 */
#include "shop/SocketShopRuns.h"

#include <cstdlib>

#include "core/CommonUtil.h"
#include "core/GameCommonInfo.h"
#include "core/GameFileDataInfo.h"
#include "core/HeroBandInfo.h"
#include "core/HeroInfo.h"
#include "core/ItemGenerate.h"
#include "core/ItemInven.h"
#include "core/ItemRecord.h"
#include "core/TableCells.h"
#include "units/GameUnitB2DBodyNode.h"

int getSockMakeGold(const ST_ITEM* item) {
    if (!item) return -1;
    // Integer division raises the price every five levels: level 27 gives 27 / 5 + 1 = 6, so a
    // second socket costs 6 * 5000 = 30000.
    const int step = item->level / 5 + 1;
    switch (item->openSockets) {
        case 0:
            return step * 2000;
        case 1:
            return step * 5000;
        case 2:
            return step * 10000;
        default:
            return -1;
    }
}

bool canMakeSocket(const ST_ITEM* item) {
    return item && item->openSockets < item->maxSockets &&
           static_cast<int64_t>(item->runes.size()) < item->maxSockets;
}

// The price is read while the old socket count still stands; after the increment the same call
// would answer for the next tier. A refused run reaches finishPopupShopRun too.
bool socketMakeRun(ST_ITEM* item, int source, PopupShopRunHost* host) {
    bool made = false;
    const int price = getSockMakeGold(item);
    if (inventoryEntryAt(0, item) && runGoldCovers(source, price) && canMakeSocket(item)) {
        ++item->openSockets;
        payRunGold(source, price);
        made = true;
    }
    finishPopupShopRun(host, source);
    return made;
}

char runeSlotCode(const std::string& runeId) {
    const std::string* code = tableCell("item_rune_option_data", runeId, 3);
    // Zero matches no case in runeFitsEquipment, so a rune without a usable code fits nothing.
    if (!code || code->size() != 1) return 0;
    const char c = (*code)[0];
    return c == 'w' || c == 'a' || c == 's' ? c : 0;
}

bool runeFitsEquipment(const ST_ITEM* equipment, const ST_ITEM* rune) {
    if (!equipment || !rune || rune->groupType != ITY_RUNE) return false;
    const char code = runeSlotCode(rune->itemId);
    switch (getEquipSlot(equipment->equipType)) {
        case EQUIP_SLOT_WEAPON:
            return code == 'w' || code == 's';
        case EQUIP_SLOT_ARMOR:
        case EQUIP_SLOT_RING:
            return code == 'a';
        case EQUIP_SLOT_HELMET:
        case EQUIP_SLOT_NECKLACE:
            return code == 's';
        default:
            return false;
    }
}

// Compares the runes with the open sockets, not with the capacity: 1 rune in 2 open sockets leaves
// one free, and 2 runes leave none until another socket is opened.
bool hasFreeOpenSocket(const ST_ITEM* item) {
    return item && item->openSockets <= item->maxSockets &&
           static_cast<int64_t>(item->runes.size()) < item->openSockets;
}

bool refreshLeaderIfWorn(const ST_ITEM* item, PopupShopRunHost* host) {
    if (!item || !host) return false;
    const int slot = getEquipSlot(item->equipType);
    const ST_HERO_INFO* leader = host->runLeaderHero();
    // The slot is range-checked before it indexes equipSlots. A negative key is turned away first,
    // so it cannot pass as worn by equalling a negative value in the slot.
    if (slot < 0 || slot >= HERO_EQUIP_SLOT_COUNT || !leader || item->pk < 0 ||
        leader->equipSlots[slot] != item->pk)
        return false;
    // Without a unit the rebuild is skipped, yet the answer stays true, because it tells whether
    // the item is worn.
    if (GameUnitB2DBodyNode* unit = host->runLeaderUnit()) unit->changeEquipItem();
    return true;
}

RUNE_INSERT_RESULT socketRuneInsertRun(ST_ITEM* item, ST_ITEM* rune, PopupShopRunHost* host) {
    RUNE_INSERT_RESULT result;
    // A refusal returns the all-false result without calling finishPopupShopRun, unlike the other
    // runs here.
    if (!inventoryEntryAt(0, item) || !inventoryEntryAt(1, rune) || !hasFreeOpenSocket(item) ||
        !runeFitsEquipment(item, rune) || rune->count < 1)
        return result;
    if (!insertRune(item, rune)) return result;
    result.inserted = true;
    // The piece goes now, not when the animation ends: a shop closed while it
    // plays must not leave the rune both socketed and in the bag.
    const int64_t key = rune->pk;
    ItemInven* inven = ItemInven::getInstance();
    // The key was copied beforehand because this call may remove the entry `rune` points to; from
    // here on the lookup goes by key.
    inven->delInvenItemWithPK(1, key, 1);
    result.runeUsedUp = inven->getInvenItemWithPK(1, key) == nullptr;
    result.itemFull = !hasFreeOpenSocket(item);
    // Comes after the insertion so that the rebuilt equipment bonuses include the new rune.
    refreshLeaderIfWorn(item, host);
    finishPopupShopRun(host, REWARD_SOURCE_GOLD);
    return result;
}

int runeRemoveRun(ST_ITEM* item, int source, PopupShopRunHost* host) {
    int back = 0;
    if (inventoryEntryAt(0, item) && !item->runes.empty() && runGoldCovers(source, kRuneRemovePrice)) {
        // The removal goes before the payment because its count decides whether the flat price is
        // due: three runes back cost 3000 together, none back costs nothing.
        back = removeRune(item);
        if (back > 0) {
            payRunGold(source, kRuneRemovePrice);
            refreshLeaderIfWorn(item, host);
        }
    }
    finishPopupShopRun(host, source);
    return back;
}

// Adds up entries, since one id may fill several stacks: 99 and 5 give 104. The sum is kept in 64
// bits and capped at the largest int before the cast.
int countOtherItems(const std::string& id) {
    int64_t n = 0;
    for (const ST_ITEM& item : ItemInven::getInstance()->getItemInvenP(1)->items)
        if (item.itemId == id) n += item.count;
    return n > 0x7fffffff ? 0x7fffffff : static_cast<int>(n);
}

bool hasRowMaterials(const RUNE_UPGRADE_TRAIN_INFO& row) {
    if (row.materials.empty()) return false;
    for (const ST_KEY_INT_VALUE_INFO& m : row.materials)
        if (countOtherItems(m.key) < m.value) return false;
    return true;
}

void loadUpgradeRuneInfo(std::list<RUNE_UPGRADE_TRAIN_INFO>* rows) {
    if (!rows) return;
    rows->clear();
    const GameCommonInfo* common = GameCommonInfo::getInstance();
    for (const std::vector<std::string>& cells : tableRows("rune_upgrade_data")) {
        if (cells.empty() || !common->isUpgradeTrainEndRune(cells[0])) continue;
        RUNE_UPGRADE_TRAIN_INFO row;
        row.id = cells[0];
        row.name = rowCellText(&cells, 1);
        row.goldCost = std::atoi(rowCellText(&cells, 2).c_str());
        // Columns come in pairs of id and count, (3, 4) and (5, 6). A pair with either half empty
        // or "-1" is skipped, so a row can end up with a single material.
        for (int column : {3, 5}) {
            const std::string id = rowCellText(&cells, column);
            const std::string count = rowCellText(&cells, column + 1);
            if (id.empty() || id == "-1" || count.empty() || count == "-1") continue;
            row.materials.push_back({id, std::atoi(count.c_str())});
        }
        if (!row.materials.empty()) rows->push_back(std::move(row));
    }
}

void loadUpgradeRuneTrainInfo(std::list<RUNE_UPGRADE_TRAIN_INFO>* rows) {
    if (!rows) return;
    rows->clear();
    const GameCommonInfo* common = GameCommonInfo::getInstance();
    for (const std::vector<std::string>& cells : tableRows("rune_upgrade_train")) {
        if (cells.empty()) continue;
        RUNE_UPGRADE_TRAIN_INFO row;
        row.id = cells[0];
        row.name = rowCellText(&cells, 1);
        row.goldCost = std::atoi(rowCellText(&cells, 2).c_str());
        bool missing = false;
        // Columns 3 and 4 each hold a recipe id here, not an id and its count. Trained recipes
        // join the materials too, so with one of two trained the row stays listed with both.
        for (int column : {3, 4}) {
            const std::string recipe = rowCellText(&cells, column);
            if (recipe.empty() || recipe == "-1") continue;
            row.materials.push_back({recipe, 1});
            missing = missing || !common->isUpgradeTrainEndRune(recipe);
        }
        if (missing) rows->push_back(std::move(row));
    }
}

bool runeUpgradeRun(const RUNE_UPGRADE_TRAIN_INFO* row, int source, PopupShopRunHost* host,
                    std::list<ST_KEY_INT_VALUE_INFO>* gained) {
    // The order matters: makeRowItemTakingInputs changes the inventory, so row, materials and gold
    // are tested before it is reached.
    const bool made = row && hasRowMaterials(*row) && runGoldCovers(source, row->goldCost) &&
                      makeRowItemTakingInputs(*row, source, gained);
    finishPopupShopRun(host, source);
    return made;
}

bool runeTrainRun(RUNE_UPGRADE_TRAIN_INFO* row, int source, PopupShopRunHost* host) {
    bool trained = false;
    // The state test keeps a trained row from being paid for twice.
    if (row && row->state != 1 && !row->materials.empty() && runGoldCovers(source, row->goldCost)) {
        GameCommonInfo* common = GameCommonInfo::getInstance();
        for (const ST_KEY_INT_VALUE_INFO& recipe : row->materials) common->addUpgradeTrainEndRune(recipe.key);
        completeTrainingRow(*row, source, host);
        trained = true;
    }
    finishPopupShopRun(host, source);
    return trained;
}
