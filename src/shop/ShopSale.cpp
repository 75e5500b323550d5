/*
 * Prices, sells and gives away the entries of a shop list. buyGemShopEntry runs its refusals
 * first, then pays, has grantShopEntry hand out the goods, and saves. takeShopGift either grants a
 * free gift at once or starts a video and leaves the gift's id in a string, which
 * checkAdFreeOkShopItem later redeems. Both gift paths and the purchase meet in grantShopEntry,
 * which branches on the entry's id and contents. Eggs are granted without a save here, whichever
 * path they take.
 */
#include "shop/ShopSale.h"

#include <cmath>
#include <limits>

#include "core/GameCommonInfo.h"
#include "core/GameProgress.h"
#include "core/HeroBandInfo.h"
#include "core/HeroInfo.h"
#include "core/ItemInven.h"
#include "core/ShopGoods.h"
#include "eng/ui/Widget.h"
#include "frontend/GameServicesGlue.h"

namespace {

int truncatedPrice(float p) {
    if (!std::isfinite(p)) return -1;
    if (p >= static_cast<float>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    return static_cast<int>(p);
}

// Packages are ruled out even when their first item is equipment, because their items go through
// grantContents one by one, not n times by id.
bool isEquipmentEntry(const SHOP_ITEM_INFO& entry) {
    return !entry.id.starts_with("itpkg") && !entry.id.starts_with("mapkg") && !entry.contents.empty() &&
           entry.contents.front().groupType == ITY_EQUIP;
}

// Boxes and openings that add one equipment piece per opening at most.
bool opensIntoEquipment(const std::string& id) {
    return id == "itbox_weapon" || id == "itbox_armor" || id == "itbox_accessory" ||
           id.starts_with("itgacha_") || id == "itbonus_box";
}

SHOP_ITEM_INFO* findEntry(const std::string& id, std::list<SHOP_ITEM_INFO>& list, int kind) {
    if (kind == SHOP_GRANT_FREE_GIFT) return getFreeOneShopItemInfo(id, list);
    if (kind == SHOP_GRANT_AD_GIFT) return getAdFreeOneShopItemInfo(id, list);
    return getOneShopItemInfo(id, list);
}

int grantContents(const SHOP_ITEM_INFO& entry, int kind) {
    ItemInven* inven = ItemInven::getInstance();
    int granted = 0;
    for (const ST_ITEM& content : entry.contents) {
        ST_ITEM item = content;
        item.pk = getUserItemPKey();
        int64_t key = -1;
        // An item the inventory does not take is skipped and not counted; the rest are still
        // added.
        if (!inven->addaddItemToInven(&item, false, &key)) continue;
        granted += item.groupType == ITY_EQUIP ? 1 : item.count;
        // Only bought pieces get the mark, and it is set on the stored record found by its key,
        // because the local copy is gone after this pass.
        if (kind == SHOP_GRANT_BUY && key >= 0)
            if (ST_ITEM* piece = inven->getInvenItemWithPK(0, key)) piece->shopMark = 1;
    }
    return granted;
}

const char* analyticsCategory(int kind) {
    if (kind == SHOP_GRANT_FREE_GIFT) return "Free Gift";
    if (kind == SHOP_GRANT_AD_GIFT) return "AD Free Gift";
    return "Gem Shop";
}

}  // namespace

int shopEntryPrice(const SHOP_ITEM_INFO& entry, const std::string& languageCode, int* regular) {
    const bool ko = languageCode == "ko", jp = languageCode == "jp";
    const float current = ko ? entry.price_ko : jp ? entry.price_ja : entry.price_en;
    const float reg = ko ? entry.regular_price_ko : jp ? entry.regular_price_ja : entry.regular_price_en;
    if (regular) *regular = truncatedPrice(reg);
    return truncatedPrice(current);
}

int shopSalePercent(int current, int regular) {
    // Returning early for a regular price below 1 keeps zero out of the division. 80 against 100
    // gives 20; 2 against 3 gives 33, cut from 33.3.
    if (regular < 1 || current >= regular) return 0;
    return static_cast<int>(100LL * (static_cast<long long>(regular) - current) / regular);
}

bool checkShopSpace(const SHOP_ITEM_INFO& entry) {
    ITEM_INVEN_INFO* equip = ItemInven::getInstance()->getItemInvenP(0);
    const long long held = static_cast<long long>(equip->items.size());
    const long long capacity = equip->maxSize;
    // An itpkg entry counts one slot per content record, equipment or not. Single pieces and boxes
    // count their grant count, and the remaining entries just the equipment among their contents.
    // With 95 held and room for 100, a grant of 5 fits and 6 does not.
    if (entry.id.starts_with("itpkg"))
        return held + static_cast<long long>(entry.contents.size()) <= capacity;
    if (isEquipmentEntry(entry) || opensIntoEquipment(entry.id))
        return held + shopEntryGrantCount(entry) <= capacity;
    long long pieces = 0;
    for (const ST_ITEM& c : entry.contents) pieces += c.groupType == ITY_EQUIP;
    return held + pieces <= capacity;
}

bool checkShopPetRoom(const SHOP_ITEM_INFO& entry) {
    if (!entry.id.starts_with("itegg_")) return true;
    HeroBandInfo* band = HeroBandInfo::getInstance();
    return static_cast<long long>(band->pets.size()) + shopEntryGrantCount(entry) <= band->petCapacity;
}

int grantShopEntry(const std::string& id, std::list<SHOP_ITEM_INFO>& list, ShopSaleHost* host, int kind) {
    SHOP_ITEM_INFO* entry = findEntry(id, list, kind);
    // -1 means no such entry, while 0 means it was found but nothing was added.
    if (!entry) return -1;
    const int n = shopEntryGrantCount(*entry);
    const int source = kind == SHOP_GRANT_BUY ? kShopGrantPurchase : kShopGrantGift;
    int granted = 0;
    if (entry->id.starts_with("shop_gem")) {
        granted = addInvenShopItem("gem", "", n, source);
        if (host) host->refreshShopCounts();
    } else if (entry->id.starts_with("shop_gold")) {
        granted = addInvenShopItem("gold", "", n, source);
        if (host) host->refreshShopCounts();
    } else if (entry->id == "shop_skill_point") {
        // The points go to the leader hero, which only the host can name. Without one the grant is
        // 0, and buyGemShopEntry refuses this case before paying.
        if (ST_HERO_INFO* leader = host ? host->shopLeaderHero() : nullptr) {
            leader->freeSkillPoints += n;
            leader->extraSkillPoints += n;
            granted = n;
        }
    } else if (entry->contents.empty() || isEquipmentEntry(*entry)) {
        // An equipment entry grants n pieces of its item, like any plain item.
        granted = addInvenShopItem("item", entry->id.c_str(), n, source);
    } else {
        granted = grantContents(*entry, kind);
    }
    if (kind == SHOP_GRANT_FREE_GIFT || kind == SHOP_GRANT_AD_GIFT) {
        GameCommonInfo::getInstance()->addFreeGiftInfoData(entry->giftCode);
        if (entry->cell)
            if (eng::Node* child = entry->cell->getChildByName(entry->id)) child->setVisible(false);
    }
    return granted;
}

int addInvenBuyOkShopItem(const std::string& id, std::list<SHOP_ITEM_INFO>& list, ShopSaleHost* host,
                          int kind, bool* saved) {
    const int granted = grantShopEntry(id, list, host, kind);
    if (granted < 0) return granted;
    // For an egg nothing is saved and the saved flag stays as the caller set it.
    if (!id.starts_with("itegg_")) {
        const bool ok = GameProgress::getInstance()->savePlayAllData();
        if (saved) *saved = ok;
        if (host) host->showShopSaveResult(ok);
    }
    sendGoogleGoogleAnalyticsLogEvent(analyticsCategory(kind), "Buy", id, 1);
    return granted;
}

ShopSale buyGemShopEntry(const std::string& id, std::list<SHOP_ITEM_INFO>& list, ShopSaleHost* host,
                         const std::string& languageCode) {
    ShopSale sale;
    SHOP_ITEM_INFO* entry = getOneShopItemInfo(id, list);
    if (!entry) return sale;
    ItemInven* inven = ItemInven::getInstance();
    // Held in 64 bits so that n plus the balance cannot overflow in the limit tests below.
    const long long n = shopEntryGrantCount(*entry);
    sale.result = ShopBuyResult::Refused;
    // Refusals first: nothing is paid when any of them holds.
    if (inven->getGem() > kShopGemLimit || inven->getGold() > kShopGoldLimit) return sale;
    // Catalogue entries are listed without this check, so for them it is the first one.
    if (!isSoundShopOffer(*entry)) return sale;
    if (entry->id.starts_with("shop_gold") && n + inven->getGold() > kShopGoldLimit) return sale;
    if (entry->id.starts_with("shop_gem") && n + inven->getGem() > kShopGemLimit) return sale;
    if (entry->id == "shop_skill_point" && (!host || !host->shopLeaderHero())) return sale;
    if (!checkShopSpace(*entry)) {
        sale.result = ShopBuyResult::InventoryFull;
        return sale;
    }
    if (!checkShopPetRoom(*entry)) {
        sale.result = ShopBuyResult::PetRoomFull;
        return sale;
    }
    const int price = shopEntryPrice(*entry, languageCode);
    // The lookup skips gifts and isSoundShopOffer lets through no further types, so what is not
    // "gem" is paid in gold.
    const bool gems = entry->price_type == "gem";
    if (price < 0) return sale;
    if (gems && inven->getGem() < price) {
        sale.result = ShopBuyResult::TooFewGems;
        return sale;
    }
    if (!gems && inven->getGold() < price) {
        sale.result = ShopBuyResult::TooLittleGold;
        return sale;
    }

    // Pay, grant, then save once.
    if (gems)
        inven->addGem(-price);
    else
        inven->addGold(-price);
    sale.price = price;
    // A bought bonus box opens one more; so does an event-type-7 entry that
    // is no box, gacha or egg (those take their own openings).
    const bool opening = entry->id.starts_with("itbox") || entry->id.starts_with("itgacha_") ||
                         entry->id.starts_with("itegg_");
    const bool egg = entry->id.starts_with("itegg_");
    sale.bonusBox = entry->id == "itbonus_box" || (entry->event_type == 7 && !opening);
    sale.granted = grantShopEntry(id, list, host, SHOP_GRANT_BUY);
    if (sale.bonusBox) addInvenShopItem("item", "itbonus_box", 1, kShopGrantGift);
    if (host) host->refreshShopCounts();
    if (!egg) {
        sale.saved = GameProgress::getInstance()->savePlayAllData();
        if (host) host->showShopSaveResult(sale.saved);
    }
    sendGoogleGoogleAnalyticsLogEvent("Gem Shop", "Buy", id, 1);
    sale.result = ShopBuyResult::Sold;
    return sale;
}

ShopGiftResult takeShopGift(const std::string& id, std::list<SHOP_ITEM_INFO>& list, ShopSaleHost* host,
                            bool video, std::string* pendingVideoGift) {
    ItemInven* inven = ItemInven::getInstance();
    if (inven->getGem() > kShopGemLimit || inven->getGold() > kShopGoldLimit) return ShopGiftResult::Inert;
    // Forgets an earlier video gift, so that only the latest request can be redeemed.
    if (pendingVideoGift) pendingVideoGift->clear();
    SHOP_ITEM_INFO* gift = video ? getAdFreeOneShopItemInfo(id, list) : getFreeOneShopItemInfo(id, list);
    if (!gift) return ShopGiftResult::NoGift;
    // The mark lives in the list entry, so it blocks a second take for as long as this list is
    // kept.
    if (gift->taken == 1) return ShopGiftResult::AlreadyTaken;
    gift->taken = 1;
    const long long n = shopEntryGrantCount(*gift);
    // The balance tests match the ids that addEventShopItemsFromDocument builds for gold and gem
    // gifts; other gifts need inventory and pet room instead.
    if (gift->id.starts_with("shop_gold_gift_")) {
        if (n + inven->getGold() > kShopGoldLimit) return ShopGiftResult::Refused;
    } else if (gift->id.starts_with("shop_gem_gift_")) {
        if (n + inven->getGem() > kShopGemLimit) return ShopGiftResult::Refused;
    } else if (!checkShopSpace(*gift)) {
        return ShopGiftResult::InventoryFull;
    } else if (!checkShopPetRoom(*gift)) {
        return ShopGiftResult::PetRoomFull;
    }
    // Nothing is granted yet on this path. The id is stored only once the video has started, and
    // checkAdFreeOkShopItem hands out the gift from it.
    if (video) {
        if (!host || !host->startGiftVideo()) return ShopGiftResult::NoVideo;
        if (pendingVideoGift) *pendingVideoGift = gift->id;
        return ShopGiftResult::VideoStarted;
    }
    addInvenBuyOkShopItem(gift->id, list, host, SHOP_GRANT_FREE_GIFT);
    if (host) host->refreshShopCounts();
    return ShopGiftResult::Granted;
}

int checkAdFreeOkShopItem(std::list<SHOP_ITEM_INFO>& list, ShopSaleHost* host,
                          std::string* pendingVideoGift) {
    if (!pendingVideoGift || pendingVideoGift->empty()) return -1;
    // Copied and cleared before the grant, so a second call finds nothing pending and returns -1.
    // An id no longer listed as a video gift also gives -1.
    const std::string id = *pendingVideoGift;
    pendingVideoGift->clear();
    const int granted = addInvenBuyOkShopItem(id, list, host, SHOP_GRANT_AD_GIFT);
    if (host) host->refreshShopCounts();
    return granted;
}
