/*
 * Builds the sorted entry list of one shop tab from two JSON documents and provides the id lookups
 * and checks that the sale code runs on it. The event pass empties the list at its first offer
 * element, so it has to run before the catalogue pass, which then adds the ids not yet listed for
 * sale and lends its prices to the offers as regular prices. A kept element becomes a
 * SHOP_ITEM_INFO, takes contents from the item tables where it has any, and is inserted by sort.
 * The document passes report news only through a flag, which the loaders turn into the alert.
 */
#include "shop/ShopItemInfo.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "core/CommonUtil.h"
#include "core/EncryptedDataFile.h"
#include "core/GameCommonInfo.h"
#include "core/ItemGenerate.h"
#include "core/LocalDataFiles.h"
#include "core/TableCells.h"
#include "eng/FileUtils.h"
#include "eng/ResourceName.h"
#include "eng/ui/ImageView.h"
#include "frontend/AdServices.h"

namespace {

constexpr const char* kCatalogueFile = "res/dataJson/SHOP_DATA.json";
constexpr const char* kTabPrefixes[3] = {"gem_item", "gem_weapon", "gem_costume"};
constexpr int kGiftSortBase = -100;
constexpr int kGiftEventType = 5;
constexpr int kNewEventType = 0;
// Id and count pairs read from a package row: pair 0 is columns 1 and 2, pair 6 is columns 13 and
// 14.
constexpr int kPackagePairs = 7;
// The daily-gift screen whose rewarded video pays video gifts.
constexpr int kGiftVideoScreen = 3;

// Outside the gem shop, or for a tab beyond the three, the prefix is empty, and since every string
// starts with an empty one, passesTab then lets all elements through.
std::string tabPrefix(int mode, int tab) {
    if (mode != kHudShopModeGem || tab < 0 || tab > 2) return {};
    return kTabPrefixes[tab];
}

std::string text(const cJSON* object, const char* key) {
    const cJSON* v = cJSON_GetObjectItemCaseSensitive(object, key);
    return cJSON_IsString(v) && v->valuestring ? std::string(v->valuestring) : std::string();
}

bool hasText(const cJSON* object, const char* key) {
    const cJSON* v = cJSON_GetObjectItemCaseSensitive(object, key);
    return cJSON_IsString(v) && v->valuestring;
}

// Missing, non-numeric and non-finite values give the fallback. Fractions are cut toward zero, so
// 2.9 becomes 2, and the range checks come before the cast because converting a double outside the
// int range is undefined: 3e9 becomes the largest int.
int integer(const cJSON* object, const char* key, int fallback) {
    const cJSON* v = cJSON_GetObjectItemCaseSensitive(object, key);
    if (!cJSON_IsNumber(v) || !std::isfinite(v->valuedouble)) return fallback;
    const double d = v->valuedouble;
    if (d >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (d <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(d);
}

// A price: the number as a float; NaN when it is there but no finite float,
// so that the offer checks drop it.
float price(const cJSON* object, const char* key) {
    const cJSON* v = cJSON_GetObjectItemCaseSensitive(object, key);
    if (!cJSON_IsNumber(v)) return -1.0f;
    const double d = v->valuedouble;
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max()))
        return std::numeric_limits<float>::quiet_NaN();
    return static_cast<float>(d);
}

bool isPackageId(const std::string& id) {
    return id.starts_with("itpkg") || id.starts_with("mapkg");
}

bool isCurrencyId(const std::string& id) {
    return id.starts_with("shop_gold") || id.starts_with("shop_gem");
}

// A package's items from its package_item_data row, each with its count.
void addPackageContents(SHOP_ITEM_INFO& info) {
    const std::vector<std::string>* row = tableRow("package_item_data", info.id);
    if (!row) return;
    for (int pair = 0; pair < kPackagePairs; ++pair) {
        const std::string id = rowCellText(row, 1 + 2 * pair);
        if (id.empty() || id == "-1") continue;
        ST_ITEM item;
        initItem(&item);
        if (!setFixedItem(&item, id.c_str())) continue;
        item.count = rowCellInt(row, 2 + 2 * pair);
        info.contents.push_back(std::move(item));
    }
}

void addEquipmentContents(SHOP_ITEM_INFO& info) {
    ST_ITEM item;
    initItem(&item);
    // Only equipment is kept. For another item contents stays empty, which grantShopEntry, after
    // its currency and skill-point cases, takes as a plain item to add by id and count.
    if (setFixedItem(&item, info.id.c_str()) && item.groupType == ITY_EQUIP)
        info.contents.push_back(std::move(item));
}

void addContents(SHOP_ITEM_INFO& info) {
    if (isPackageId(info.id))
        addPackageContents(info);
    else if (!isCurrencyId(info.id))
        addEquipmentContents(info);
}

// An entry from an element with the catalogue's keys.
SHOP_ITEM_INFO readEntry(const cJSON* element) {
    SHOP_ITEM_INFO info;
    info.id = text(element, "id");
    info.num = integer(element, "num", -1);
    info.price_type = text(element, "price_type");
    // Regular prices start equal to the current ones, so shopSalePercent gives 0 until a repeat in
    // the catalogue raises them.
    info.price_en = info.regular_price_en = price(element, "price_en");
    info.price_ja = info.regular_price_ja = price(element, "price_ja");
    info.price_ko = info.regular_price_ko = price(element, "price_ko");
    if (hasText(element, "icon")) info.icon = text(element, "icon");
    info.bonus_num = integer(element, "bonus_num", -1);
    info.event_type = integer(element, "event_type", -1);
    info.sort = integer(element, "sort", 99999999);
    return info;
}

bool passesTab(const cJSON* element, const std::string& prefix) {
    return text(element, "view_tier").starts_with(prefix);
}

bool isPlainIconName(const std::string& icon) {
    if (icon == "N") return true;
    return eng::isSafeResourceName(icon) && icon.find('/') == std::string::npos &&
           icon.find('\\') == std::string::npos;
}

bool itemTableKnows(const std::string& id) {
    return tableRow("item_data", id) != nullptr;
}

// The caller owns the returned tree and frees it with cJSON_Delete. Null means the file could not
// be read or its text did not parse.
cJSON* readCatalogue() {
    std::string textBody;
    if (!getFileDataText(eng::FileUtils::getInstance()->fullPathForFilename(kCatalogueFile), textBody))
        return nullptr;
    return cJSON_Parse(textBody.c_str());
}

void noteNews(bool* newsSeen) {
    if (newsSeen) *newsSeen = true;
}

}  // namespace

void initOneGemShopItemInfo(SHOP_ITEM_INFO* info) {
    if (info) *info = SHOP_ITEM_INFO{};
}

int shopEntryGrantCount(const SHOP_ITEM_INFO& info) {
    if (info.num < 0) return 0;
    // Summed in 64 bits and cut to the int range: 10 with bonus -1 gives 10, 10 with bonus 2 gives
    // 12, and the largest int with bonus 5 stays the largest int.
    const long long n = static_cast<long long>(info.num) + (info.bonus_num > 0 ? info.bonus_num : 0);
    return n > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : static_cast<int>(n);
}

bool isSoundShopOffer(const SHOP_ITEM_INFO& info) {
    if (info.num < 0) return false;
    // Gifts leave here before the price and icon tests. A currency gift passes with whatever count
    // it has; takeShopGift holds the shop_gold_gift_ and shop_gem_gift_ entries to the balance
    // limits.
    if (info.price_type == "gft_fr")
        return isCurrencyId(info.id) || shopEntryGrantCount(info) <= kShopEntryMaxItemCount;
    if (info.price_type != "gem" && info.price_type != "gold") return false;
    // All three prices must hold, though a sale charges only one of them. NaN fails every
    // comparison, so the negated test catches it along with negative prices; isfinite is left to
    // catch infinity.
    for (float p : {info.price_en, info.price_ja, info.price_ko})
        if (!(p >= 0.0f) || !std::isfinite(p)) return false;
    if (!isPlainIconName(info.icon)) return false;
    if (!isCurrencyId(info.id) && info.id != "shop_skill_point" &&
        shopEntryGrantCount(info) > kShopEntryMaxItemCount)
        return false;
    return true;
}

void addListShowItemBySort(std::list<SHOP_ITEM_INFO>& list, const SHOP_ITEM_INFO* info) {
    if (!info) return;
    // With sorts 1, 3, 3, 5 a new 3 goes in front of the 5, after both older 3s. The list must
    // already be in order, since the walk stops at the first greater sort.
    auto it = list.begin();
    while (it != list.end() && it->sort <= info->sort) ++it;
    list.insert(it, *info);
}

bool isExistShopId(const std::list<SHOP_ITEM_INFO>& list, const std::string& id) {
    for (const SHOP_ITEM_INFO& e : list)
        if (e.id == id) return true;
    return false;
}

SHOP_ITEM_INFO* getOneShopItemInfo(const std::string& id, std::list<SHOP_ITEM_INFO>& list) {
    // A gift can share its id with an entry for sale, so the price type decides which of the two
    // is meant.
    for (SHOP_ITEM_INFO& e : list)
        if (e.id == id && e.price_type != "gft_fr") return &e;
    return nullptr;
}

SHOP_ITEM_INFO* getFreeOneShopItemInfo(const std::string& id, std::list<SHOP_ITEM_INFO>& list) {
    for (SHOP_ITEM_INFO& e : list)
        if (e.id == id && e.price_type == "gft_fr") return &e;
    return nullptr;
}

SHOP_ITEM_INFO* getAdFreeOneShopItemInfo(const std::string& id, std::list<SHOP_ITEM_INFO>& list) {
    for (SHOP_ITEM_INFO& e : list)
        if (e.id == id && e.price_type == "gft_fr" && e.adGift == 1) return &e;
    return nullptr;
}

void addBaseShopItemsFromDocument(const cJSON* doc, int mode, std::list<SHOP_ITEM_INFO>& list, int tab,
                                  bool* newsSeen) {
    const cJSON* array = cJSON_GetObjectItemCaseSensitive(doc, "shop_data");
    if (!cJSON_IsArray(array)) return;
    const std::string prefix = tabPrefix(mode, tab);
    const cJSON* element = nullptr;
    cJSON_ArrayForEach(element, array) {
        if (!cJSON_IsObject(element)) continue;
        // The news check runs before the tab filter, so a new item on another tab still raises the
        // alert.
        if (integer(element, "event_type", -1) == kNewEventType) noteNews(newsSeen);
        if (!passesTab(element, prefix) || integer(element, "num", -1) < 0) continue;
        const std::string id = text(element, "id");
        // A repeat only updates the regular prices of the bought entry; a
        // gift of the same id is no such entry, so the element is listed.
        if (SHOP_ITEM_INFO* bought = getOneShopItemInfo(id, list)) {
            // An event offer at 80 listed earlier meets the catalogue's 100: the offer keeps price
            // 80 and takes 100 as regular, which shopSalePercent turns into 20. Zero, negative,
            // missing and non-finite prices leave the old value.
            const float en = price(element, "price_en"), ja = price(element, "price_ja"),
                        ko = price(element, "price_ko");
            if (en > 0.0f && std::isfinite(en)) bought->regular_price_en = en;
            if (ja > 0.0f && std::isfinite(ja)) bought->regular_price_ja = ja;
            if (ko > 0.0f && std::isfinite(ko)) bought->regular_price_ko = ko;
            continue;
        }
        SHOP_ITEM_INFO info = readEntry(element);
        addContents(info);
        addListShowItemBySort(list, &info);
    }
}

void addEventShopItemsFromDocument(const cJSON* doc, int mode, std::list<SHOP_ITEM_INFO>& list, int tab,
                                   bool videoReady, bool* newsSeen) {
    const cJSON* events = cJSON_GetObjectItemCaseSensitive(doc, "events");
    if (!cJSON_IsArray(events)) return;
    const std::string prefix = tabPrefix(mode, tab);
    bool emptied = false;
    const cJSON* event = nullptr;
    cJSON_ArrayForEach(event, events) {
        if (!cJSON_IsObject(event) || text(event, "type") != "SHOP") continue;
        const cJSON* array = cJSON_GetObjectItemCaseSensitive(doc, text(event, "array").c_str());
        if (!hasText(event, "array") || !cJSON_IsArray(array)) continue;
        const cJSON* element = nullptr;
        cJSON_ArrayForEach(element, array) {
            // The clearing waits for the first element, so an event with an empty array leaves the
            // list as it was. The flag spans all events, so later ones append to the offers of the
            // first.
            if (!emptied) {
                list.clear();
                emptied = true;
            }
            if (!cJSON_IsObject(element)) continue;
            noteNews(newsSeen);
            const std::string id = text(element, "id");
            if (isExistShopId(list, id) || !passesTab(element, prefix) || integer(element, "num", -1) < 0)
                continue;
            SHOP_ITEM_INFO info = readEntry(element);
            if (!isSoundShopOffer(info)) continue;
            // An id unknown to item_data is still listed, with empty contents.
            if (itemTableKnows(info.id)) addContents(info);
            addListShowItemBySort(list, &info);
        }
    }

    // Gifts are added after the offers, because the clearing in the loop above would drop them.
    if (mode != kHudShopModeGem || tab != 0) return;
    GameCommonInfo* common = GameCommonInfo::getInstance();
    int index = 0;
    cJSON_ArrayForEach(event, events) {
        // Counted for every event, also the skipped ones, so the number in a gift's id and sort is
        // the event's position in the array and stays unique.
        const int i = index++;
        if (!cJSON_IsObject(event)) continue;
        const std::string type = text(event, "type");
        if (type != "GIFT_ITEM" && type != "GIFT_GOLD" && type != "GIFT_GEM") continue;
        SHOP_ITEM_INFO gift;
        gift.giftCode = text(event, "code");
        // grantShopEntry records the code when a gift is handed out, which keeps a taken gift from
        // being offered again when the list is rebuilt.
        if (common->getOneFreeGiftInfoData(gift.giftCode)) continue;
        gift.eventId = text(event, "id");
        if (type == "GIFT_ITEM") {
            gift.id = text(event, "value");
            if (!itemTableKnows(gift.id)) continue;
            gift.icon = "N";
        } else if (type == "GIFT_GOLD") {
            gift.id = "shop_gold_gift_" + std::to_string(i);
            gift.icon = "icon_gold_1.png";
        } else {
            gift.id = "shop_gem_gift_" + std::to_string(i);
            gift.icon = "icon_gem_2.png";
        }
        gift.num = integer(event, "num", -1);
        gift.adGift = text(event, "array") == "ADDATA" ? 1 : 0;
        gift.bonus_num = 0;
        gift.sort = i + kGiftSortBase;
        gift.price_type = "gft_fr";
        gift.price_en = gift.price_ja = gift.price_ko = 0.0f;
        gift.event_type = kGiftEventType;
        // A gift without "num" holds -1 and is dropped here. Contents are not filled, so an item
        // gift is never unpacked but granted by its id.
        if (!isSoundShopOffer(gift)) continue;
        if (gift.adGift == 1 && !videoReady) continue;
        addListShowItemBySort(list, &gift);
    }
}

void loadBaseShopItemListByJsonFile(int mode, std::list<SHOP_ITEM_INFO>& list, int tab, bool* newsSeen) {
    cJSON* doc = readCatalogue();
    if (!doc) return;
    addBaseShopItemsFromDocument(doc, mode, list, tab, newsSeen);
    cJSON_Delete(doc);
}

void loadBaseShopItemListByJsonFile(int mode, std::list<SHOP_ITEM_INFO>& list, int tab) {
    bool news = false;
    loadBaseShopItemListByJsonFile(mode, list, tab, &news);
    if (news) raiseShopNewsAlert();
}

void loadEventShopItemListByJsonFile(int mode, std::list<SHOP_ITEM_INFO>& list, int tab) {
    cJSON* doc = readJsonLocalDataFile(LOCAL_DATA_EVENT_MESSAGE);
    if (!doc) return;
    // The ad query runs only when gifts could be listed; other modes and tabs do not ask.
    const bool videoReady =
        mode == kHudShopModeGem && tab == 0 && isScrAdShowOk(kGiftVideoScreen, nullptr, nullptr);
    bool news = false;
    addEventShopItemsFromDocument(doc, mode, list, tab, videoReady, &news);
    cJSON_Delete(doc);
    if (news) raiseShopNewsAlert();
}

void raiseShopNewsAlert() {
    GameCommonInfo* common = GameCommonInfo::getInstance();
    if (common->webViewFlag && common->shopNewsFlag == 0) common->shopNewsFlag = 1;
}

std::string eventTypeIconName(int eventType, bool* languageFolder, bool* dropDown) {
    bool local = true, down = false;
    std::string name;
    switch (eventType) {
        case 0:
            name = "tag_new.png";
            break;
        case 1:
            name = "tag_hot.png";
            break;
        case 2:
            name = "tag_bigsale.png";
            break;
        case 3:
            name = "tag_limited.png";
            break;
        case 4:
            name = "tag_bonus.png";
            break;
        // Type 5 names a full path, so the language folder is bypassed; type 7 shares the file
        // name but goes through that folder.
        case 5:
            name = "res/button/tag_bonusbox.png";
            local = false;
            down = true;
            break;
        case 7:
            name = "tag_bonusbox.png";
            break;
        default:
            local = false;
            break;
    }
    if (languageFolder) *languageFolder = local;
    if (dropDown) *dropDown = down;
    return name;
}

void setEventTypeIcon(eng::ui::ImageView* image, int eventType) {
    if (!image) return;
    bool local = false, down = false;
    const std::string name = eventTypeIconName(eventType, &local, &down);
    if (name.empty()) {
        image->setVisible(false);
        return;
    }
    image->loadTexture(local ? getLocalImgFname(name) : name);
    image->ignoreContentAdaptWithSize(true);
    // The shift is relative to the current position, so a second call with type 5 on the same
    // image lowers it by another 20.
    if (down) image->setPositionY(image->getPositionY() - 20.0f);
}
