#include "shop/PopupShopRuns.h"

#include "core/GameCommonInfo.h"
#include "core/HeroInfo.h"
#include "core/HeroSkillRules.h"
#include "core/ItemGenerate.h"
#include "core/ItemInven.h"
#include "shop/ShopSale.h"

namespace {

// A gold payment needs a price above 0 that the purse covers; a video pays
// for anything.
bool paymentCovered(int source, int cost) {
    if (source != 0) return true;
    return cost > 0 && ItemInven::getInstance()->getGold() >= cost;
}

void payGold(int source, int cost) {
    if (source == 0) ItemInven::getInstance()->addGold(-static_cast<int64_t>(cost));
}

}  // namespace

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
    const int64_t total = static_cast<int64_t>(price) * amount;
    return inven->getGold() >= total &&
           inven->getItemTotalCountWithID(potion.itemId) + amount <= kPotionStackLimit;
}

PopupShopRunResult buyPotionPieces(const ST_ITEM& potion, int price, int amount) {
    if (potion.itemId.empty() || amount <= 0) return PopupShopRunResult::NoSelection;
    if (!canBuyPotionAmount(potion, price, amount))
        return ItemInven::getInstance()->getGold() < static_cast<int64_t>(price) * amount
                   ? PopupShopRunResult::NoGold
                   : PopupShopRunResult::Refused;
    ST_ITEM bought = potion;
    bought.pk = getUserItemPKey();
    bought.count = amount;
    ItemInven* inven = ItemInven::getInstance();
    if (!inven->addaddItemToInven(&bought, false)) return PopupShopRunResult::InventoryFull;
    inven->addGold(-static_cast<int64_t>(price) * amount);
    return PopupShopRunResult::Done;
}

// ---- crafting ----

int otherItemCount(const std::string& id) {
    const ITEM_INVEN_INFO* box = ItemInven::getInstance()->getItemInvenP(1);
    int64_t n = 0;
    for (const ST_ITEM& item : box->items)
        if (item.itemId == id) n += item.count;
    return n > INT32_MAX ? INT32_MAX : static_cast<int>(n);
}

bool holdsCraftMaterials(const std::list<ST_KEY_INT_VALUE_INFO>& materials) {
    if (materials.empty()) return false;
    for (const ST_KEY_INT_VALUE_INFO& m : materials)
        if (otherItemCount(m.key) < m.value) return false;
    return true;
}

PopupShopRunResult craftRecipeItem(const std::string& itemId, int cost,
                                   const std::list<ST_KEY_INT_VALUE_INFO>& materials, int source,
                                   std::list<ST_KEY_INT_VALUE_INFO>* gained) {
    if (itemId.empty()) return PopupShopRunResult::NoSelection;
    if (!GameCommonInfo::getInstance()->isMakeTrainEndItem(itemId) || !holdsCraftMaterials(materials))
        return PopupShopRunResult::Refused;
    if (!paymentCovered(source, cost)) return PopupShopRunResult::NoGold;
    ST_ITEM made;
    if (!setFixedItem(&made, itemId.c_str())) return PopupShopRunResult::Refused;
    made.count = 1;
    ItemInven* inven = ItemInven::getInstance();
    if (!inven->addaddItemToInven(&made, false)) return PopupShopRunResult::InventoryFull;
    payGold(source, cost);
    for (const ST_KEY_INT_VALUE_INFO& m : materials) inven->delInvenItemWithID(1, m.key, m.value);
    if (gained) gained->push_back({itemId, 1});
    return PopupShopRunResult::Done;
}

PopupShopRunResult learnRecipeTraining(const std::list<ST_KEY_INT_VALUE_INFO>& recipes, int cost, int state,
                                       int source) {
    if (recipes.empty()) return PopupShopRunResult::NoSelection;
    GameCommonInfo* info = GameCommonInfo::getInstance();
    bool teachesNew = false;
    for (const ST_KEY_INT_VALUE_INFO& r : recipes)
        teachesNew = teachesNew || !info->isMakeTrainEndItem(r.key);
    if (state != 0 || !teachesNew) return PopupShopRunResult::Refused;
    if (!paymentCovered(source, cost)) return PopupShopRunResult::NoGold;
    for (const ST_KEY_INT_VALUE_INFO& r : recipes) info->addMakeTrainEndItem(r.key);
    payGold(source, cost);
    return PopupShopRunResult::Done;
}

// ---- resets ----

bool canResetPoints(PointResetKind kind, const ST_HERO_INFO* hero, int cost) {
    if (!hero || cost < 0) return false;
    ItemInven* inven = ItemInven::getInstance();
    if (inven->getGold() < cost) return false;
    return kind != PointResetKind::Stat || inven->getGem() <= kShopGemLimit;
}

PointReset runPointReset(PointResetKind kind, ST_HERO_INFO* hero, int cost, PointResetHost& host) {
    PointReset out;
    if (!canResetPoints(kind, hero, cost)) {
        if (!hero)
            out.result = PopupShopRunResult::NoSelection;
        else if (ItemInven::getInstance()->getGold() < cost)
            out.result = PopupShopRunResult::NoGold;
        return out;
    }
    ItemInven::getInstance()->addGold(-static_cast<int64_t>(cost));
    if (kind == PointResetKind::Stat) {
        resetUseStatPointInfo(hero);
        host.recomputeLeaderStats();
    } else {
        resetUseSkillPointInfo(hero);
        host.recomputeLeaderSkills();
    }
    out.saved = host.savePlayData();
    out.result = PopupShopRunResult::Done;
    return out;
}
