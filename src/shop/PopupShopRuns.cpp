/*
 * Runs the purchases of potions, crafting by recipe, recipe training and point resets against the
 * shared inventory and recipe singletons. Each action repeats its preconditions, then changes the
 * game state, then has the host redraw the counts. Crafting and training pass through the helpers
 * of PopupShopRunHost, which also take the payment. The potion purchase and the resets are paid
 * with gold alone and charge it here.
 */
#include "shop/PopupShopRuns.h"

#include "core/CommonUtil.h"
#include "core/GameCommonInfo.h"
#include "core/GameFileDataInfo.h"
#include "core/HeroInfo.h"
#include "core/HeroSkillRules.h"
#include "core/ItemGenerate.h"
#include "core/ItemInven.h"
#include "shop/ShopSale.h"
#include "shop/SocketShopRuns.h"

// ---- potions ----

int potionQuantityAmount(int code) {
    switch (code) {
        case 1:
            return 1;
        case 2:
            return 10;
        case 3:
            return 100;
        default:
            return 0;
    }
}

bool canBuyPotionAmount(const ST_ITEM& potion, int price, int amount) {
    if (amount <= 0 || price < 0) return false;
    ItemInven* inven = ItemInven::getInstance();
    // Widened before multiplying, since 100 pieces at 30,000,000 gold make 3,000,000,000, which a
    // 32-bit int cannot hold.
    const int64_t total = static_cast<int64_t>(price) * amount;
    // With 990 pieces held, 10 more would make 1,000 and are refused, while 9 more reach 999 and
    // pass.
    return inven->getGold() >= total &&
           inven->getItemTotalCountWithID(potion.itemId) + amount <= kPotionStackLimit;
}

bool buyPotionPieces(const ST_ITEM* potion, int price, int amount, PopupShopRunHost* host) {
    bool bought = false;
    if (potion && !potion->itemId.empty() && canBuyPotionAmount(*potion, price, amount)) {
        ST_ITEM piece = *potion;
        piece.pk = getUserItemPKey();
        piece.count = amount;
        ItemInven* inven = ItemInven::getInstance();
        if (inven->addaddItemToInven(&piece, false)) {
            inven->addGold(-static_cast<int64_t>(price) * amount);
            bought = true;
        }
    }
    if (host) host->refreshRunCounts();
    return bought;
}

// ---- the workshop ----

bool makerCreateRun(const RUNE_UPGRADE_TRAIN_INFO* row, int source, PopupShopRunHost* host,
                    std::list<ST_KEY_INT_VALUE_INFO>* gained) {
    // The making step stands last in the chain, so short-circuiting keeps it from running until
    // the other tests have passed.
    const bool made = row && GameCommonInfo::getInstance()->isMakeTrainEndItem(row->id) &&
                      hasRowMaterials(*row) && runGoldCovers(source, row->goldCost) &&
                      makeRowItemTakingInputs(*row, source, gained);
    finishPopupShopRun(host, source);
    return made;
}

bool makeTrainRun(RUNE_UPGRADE_TRAIN_INFO* row, int source, PopupShopRunHost* host) {
    bool trained = false;
    GameCommonInfo* common = GameCommonInfo::getInstance();
    bool teachesNew = false;
    // One recipe not yet learned is enough to open the training. A null row leaves teachesNew
    // false.
    if (row)
        for (const ST_KEY_INT_VALUE_INFO& r : row->materials)
            teachesNew = teachesNew || !common->isMakeTrainEndItem(r.key);
    if (row && row->state == 0 && teachesNew && runGoldCovers(source, row->goldCost)) {
        for (const ST_KEY_INT_VALUE_INFO& recipe : row->materials) common->addMakeTrainEndItem(recipe.key);
        completeTrainingRow(*row, source, host);
        trained = true;
    }
    finishPopupShopRun(host, source);
    return trained;
}

// ---- resets ----

bool canResetPoints(PointResetKind kind, const ST_HERO_INFO* hero, int cost) {
    if (!hero || cost < 0) return false;
    ItemInven* inven = ItemInven::getInstance();
    if (inven->getGold() < cost) return false;
    return kind != PointResetKind::Stat || inven->getGem() <= kShopGemLimit;
}

bool pointResetRun(PointResetKind kind, int cost, PopupShopRunHost* host, bool* saved) {
    if (saved) *saved = false;
    ST_HERO_INFO* hero = host ? host->runLeaderHero() : nullptr;
    // A refusal leaves here without a save or a redraw, and saved already holds false.
    if (!canResetPoints(kind, hero, cost)) return false;
    ItemInven::getInstance()->addGold(-static_cast<int64_t>(cost));
    if (kind == PointResetKind::Stat) {
        resetUseStatPointInfo(hero);
        host->recomputeLeaderStats();
    } else {
        resetUseSkillPointInfo(hero);
        host->recomputeLeaderSkills();
    }
    // The save comes after the cost, the points and the unit's recomputation, so the written data
    // holds the whole reset.
    const bool written = host->savePlayData();
    if (saved) *saved = written;
    host->refreshRunCounts();
    return true;
}
