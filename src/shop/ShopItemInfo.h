#pragma once
// Entries of the gem and gold shop: the record of one entry, the two
// documents its list is built from (the shipped catalogue
// "res/dataJson/SHOP_DATA.json" and the stored event message, whose "SHOP"
// arrays add offers and whose gift entries offer free goods), the sorted
// insertion, the lookups of the purchase and gift code, the event tag of a
// cell and the new-item alert of the HUD's shop button.
//
// The event message comes from outside the game, so its offers pass checks
// the shipped catalogue does not need: an offer is dropped when its price
// type is not "gem" or "gold", a price is negative or no finite number, its
// icon is not "N" or a plain file name, or its item count is above
// kShopEntryMaxItemCount (item and box entries only; gem and gold amounts
// are held by the inventory's own caps). The purchase tests the same rules
// again (isSoundShopOffer) before it takes a price.

#include <cjson/cJSON.h>

#include <list>
#include <string>

#include "core/ItemRecord.h"

namespace eng::ui {
class ImageView;
class Widget;
}  // namespace eng::ui

/// The gem and gold shop of the HUD (the mode whose tabs filter by prefix).
constexpr int kHudShopModeGem = 1;
/// Largest number of items or openings one event offer or gift may grant.
constexpr int kShopEntryMaxItemCount = 100;

struct SHOP_ITEM_INFO {
    std::string id;
    int num = -1;
    std::string price_type;
    float price_en = -1.0f;
    float price_ja = -1.0f;
    float price_ko = -1.0f;
    std::string icon;  ///< "N": the item table's icon
    int bonus_num = -1;
    int event_type = -1;
    int sort = 99999999;
    float regular_price_en = -1.0f;
    float regular_price_ja = -1.0f;
    float regular_price_ko = -1.0f;
    int taken = 0;  ///< 1 once this gift was taken while the shop is open
    std::string eventId = "-1";
    std::string giftCode = "-1";
    int adGift = 0;  ///< 1 for a gift paid by a rewarded video
    std::string name;
    std::string description;
    std::string iconPath;
    std::list<ST_ITEM> contents;      ///< a package's items, or an equipment entry's piece
    eng::ui::Widget* cell = nullptr;  ///< the "base" node of the entry's cell; not owned
};

/// Resets every field to the values of a new entry (the contents emptied).
void initOneGemShopItemInfo(SHOP_ITEM_INFO* info);

/// The count an entry grants: num plus a bonus that is given (a missing
/// bonus, -1, adds nothing).
int shopEntryGrantCount(const SHOP_ITEM_INFO& info);
/// The checks an offer of the event message passes (see the file comment);
/// gifts ("gft_fr") pass on their count alone.
bool isSoundShopOffer(const SHOP_ITEM_INFO& info);

/// Adds the event message's offers and, in the gem shop on tab 0, its gifts
/// (those whose code was not taken; video gifts only while a video of the
/// daily-gift screen is ready).
void loadEventShopItemListByJsonFile(int mode, std::list<SHOP_ITEM_INFO>& list, int tab);
/// Adds the catalogue's entries of the tab; an id already listed as a bought
/// entry only takes the element's prices above 0 as its regular prices.
void loadBaseShopItemListByJsonFile(int mode, std::list<SHOP_ITEM_INFO>& list, int tab);
/// The same for a thread other than the main one (the first-load worker):
/// it touches no game-wide state and only reports through `newsSeen`
/// whether an entry would raise the new-item alert; the caller raises it
/// on the main thread.
void loadBaseShopItemListByJsonFile(int mode, std::list<SHOP_ITEM_INFO>& list, int tab, bool* newsSeen);

/// The same on a parsed document (null adds nothing). `newsSeen` (optional)
/// is set when an element would raise the new-item alert; the document
/// readers never touch the game-wide state, so the first-load worker can
/// run them and raise the alert when it hands its work over.
/// `videoReady` stands for the rewarded-video check of the gifts.
void addEventShopItemsFromDocument(const cJSON* doc, int mode, std::list<SHOP_ITEM_INFO>& list, int tab,
                                   bool videoReady, bool* newsSeen);
void addBaseShopItemsFromDocument(const cJSON* doc, int mode, std::list<SHOP_ITEM_INFO>& list, int tab,
                                  bool* newsSeen);

/// Inserts a copy before the first entry with a greater sort (equal sorts
/// keep their order of insertion).
void addListShowItemBySort(std::list<SHOP_ITEM_INFO>& list, const SHOP_ITEM_INFO* info);

bool isExistShopId(const std::list<SHOP_ITEM_INFO>& list, const std::string& id);
/// The first bought entry (price type not "gft_fr") with this id, or null.
SHOP_ITEM_INFO* getOneShopItemInfo(const std::string& id, std::list<SHOP_ITEM_INFO>& list);
/// The first gift (price type "gft_fr") with this id, or null.
SHOP_ITEM_INFO* getFreeOneShopItemInfo(const std::string& id, std::list<SHOP_ITEM_INFO>& list);
/// The first video gift with this id, or null.
SHOP_ITEM_INFO* getAdFreeOneShopItemInfo(const std::string& id, std::list<SHOP_ITEM_INFO>& list);

/// The tag image of a cell for its event type; other types hide the image.
void setEventTypeIcon(eng::ui::ImageView* image, int eventType);
/// The image name of an event type's tag, "" for none; `languageFolder`
/// receives whether the name goes through the language's image folder, and
/// `dropDown` whether the image sits 20 points lower.
std::string eventTypeIconName(int eventType, bool* languageFolder, bool* dropDown);

/// Raises the shop-news flag when the once-per-launch web-view flag is set
/// and the flag is still 0. Main thread only.
void raiseShopNewsAlert();
