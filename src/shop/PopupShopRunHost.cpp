/*
 * Gives the host's default steps and the shared test, grant, pay and finish steps of the paid shop
 * actions. A run calls runGoldCovers before anything is given and ends with finishPopupShopRun.
 * Between them, completeTrainingRow and makeRowItemTakingInputs do the granting and call
 * payRunGold themselves, so a run that uses them must not charge again. Gold and items are held by
 * the ItemInven singleton, which these functions change directly.
 */
#include "shop/PopupShopRunHost.h"

#include "core/CommonUtil.h"
#include "core/GameFileDataInfo.h"
#include "core/GameProgress.h"
#include "core/ItemGenerate.h"
#include "core/ItemInven.h"
#include "hud/ScreenHelpers.h"
#include "units/GameUnitB2DBodyNode.h"

void PopupShopRunHost::recomputeLeaderStats() {
    if (GameUnitB2DBodyNode* unit = runLeaderUnit()) unit->changeUnitStat();
}

void PopupShopRunHost::recomputeLeaderSkills() {
    if (GameUnitB2DBodyNode* unit = runLeaderUnit()) {
        unit->checkSkillUnlock();
        unit->changeUnitAllSkillLevel();
    }
}

bool PopupShopRunHost::savePlayData() {
    return GameProgress::getInstance()->savePlayAllData();
}

bool runGoldCovers(int source, int price) {
    // A run not paid with gold passes whatever the price is, while a gold price of 0 or less is
    // refused.
    return source != REWARD_SOURCE_GOLD || (price > 0 && price <= ItemInven::getInstance()->getGold());
}

void payRunGold(int source, int price) {
    if (source == REWARD_SOURCE_GOLD) ItemInven::getInstance()->addGold(-static_cast<int64_t>(price));
}

void completeTrainingRow(RUNE_UPGRADE_TRAIN_INFO& row, int source, PopupShopRunHost* host) {
    row.state = 1;
    payRunGold(source, row.goldCost);
    if (host) host->showRunMessage(getLocalString("msg_train_end"), getCommonColor("color_gold"), 1.5f);
}

bool makeRowItemTakingInputs(const RUNE_UPGRADE_TRAIN_INFO& row, int source,
                             std::list<ST_KEY_INT_VALUE_INFO>* gained) {
    ST_ITEM item;
    initItem(&item);
    ItemInven* inven = ItemInven::getInstance();
    // The item has to be in the inventory before anything is taken, so a failure of either call
    // leaves gold and materials as they were.
    if (!setFixedItem(&item, row.id.c_str(), false) || !inven->addaddItemToInven(&item, false)) return false;
    payRunGold(source, row.goldCost);
    // Counts are read from the row, never through an entry's pointer: an
    // emptied entry is gone.
    for (const ST_KEY_INT_VALUE_INFO& m : row.materials) inven->delInvenItemWithID(1, m.key, m.value);
    if (gained) gained->push_back({row.id, 1});
    return true;
}

void finishPopupShopRun(PopupShopRunHost* host, int source) {
    if (host) host->refreshRunCounts();
    cacheNextEtcVideoAfter(source);
}

ST_ITEM* inventoryEntryAt(int which, const ST_ITEM* item) {
    ITEM_INVEN_INFO* box = item ? ItemInven::getInstance()->getItemInvenP(which) : nullptr;
    if (!box) return nullptr;
    for (ST_ITEM& entry : box->items)
        if (&entry == item) return &entry;
    return nullptr;
}
