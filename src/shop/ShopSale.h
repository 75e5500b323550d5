#pragma once
// Selling an entry of the gem and gold shop: the checks before a sale, the
// payment, the grant and the one save that keeps both.
//
// Every sale is whole. All refusals come first (the space check, room in the
// pet list for eggs, a leader for skill points, a sound price); then the
// price is taken, the goods granted, and the play data saved once. Price and
// goods live in the same play-data files and the save lands as one set, so
// a failed save leaves neither on disk and both in memory, for the next
// save to write. Nothing is saved between taking the price and granting.

#include <list>
#include <string>

#include "shop/ShopItemInfo.h"

struct ST_HERO_INFO;

/// What a sale reports back to the screen that asked for it.
class ShopSaleHost {
  public:
    virtual ~ShopSaleHost() = default;
    /// The leader's hero record, or null when the band has no leader.
    virtual ST_HERO_INFO* shopLeaderHero() = 0;
    /// Gold and gems changed: the screen redraws its counts.
    virtual void refreshShopCounts() {}
    /// The save after a sale: "msg_data_saved" when it was written, the
    /// save-failure message when not.
    virtual void showShopSaveResult(bool /*saved*/) {}
    /// Shows the rewarded video of the daily-gift screen when one is ready;
    /// answers whether it started.
    virtual bool startGiftVideo() { return false; }
};

/// Kinds of a grant: a bought entry, a free gift, a gift paid by a video.
enum SHOP_GRANT_KIND { SHOP_GRANT_BUY = 0, SHOP_GRANT_FREE_GIFT = 1, SHOP_GRANT_AD_GIFT = 2 };

/// The most gems a purchase or gift may lead to; past it the shop refuses.
constexpr int kShopGemLimit = 18531;
/// The most gold a purchase or gift may lead to.
constexpr int kShopGoldLimit = 99999998;

/// Outcomes of a purchase in the gem shop.
enum class ShopBuyResult {
    NoEntry,        ///< no bought entry with this id
    Refused,        ///< a limit, an unsound offer or no leader: nothing shown
    InventoryFull,  ///< "warning_inven_full"
    PetRoomFull,    ///< the eggs would not fit in the pet list
    TooFewGems,     ///< stopped without a message
    TooLittleGold,  ///< "msg_gold_shortages"
    Sold,           ///< paid, granted and saved (see `saved`)
};

struct ShopSale {
    ShopBuyResult result = ShopBuyResult::NoEntry;
    int price = 0;
    int granted = 0;        ///< what the grant answered
    bool saved = false;     ///< the save after the sale was written
    bool bonusBox = false;  ///< a bonus box was opened with the sale
};

/// The price of the entry in the language of `languageCode` ("ko", "jp",
/// others English), truncated; `regular` receives the regular price.
int shopEntryPrice(const SHOP_ITEM_INFO& entry, const std::string& languageCode, int* regular = nullptr);
/// The sale percent a cell shows for a current price below the regular
/// one, in integers: 100 * (regular - current) / regular, rounded down.
int shopSalePercent(int current, int regular);

/// The space check of a sale or gift: packages need room for every content
/// item; equipment entries, item boxes that make equipment, gachas and the
/// bonus box for n pieces (n = num plus a given bonus); other entries for
/// the equipment pieces among their contents.
bool checkShopSpace(const SHOP_ITEM_INFO& entry);
/// Room in the pet list for the eggs of an "itegg_" entry.
bool checkShopPetRoom(const SHOP_ITEM_INFO& entry);

/// Grants the entry with this id (kind picks the lookup: bought entry,
/// free gift or video gift) without saving: n gems or gold, skill points
/// to the leader, a package's contents with their own counts, n pieces of
/// an equipment entry, or n of any other item through the shop dispatcher.
/// Gifts record their code. Answers what was granted (-1: no entry).
int grantShopEntry(const std::string& id, std::list<SHOP_ITEM_INFO>& list, ShopSaleHost* host, int kind);

/// Grants, then saves (not for eggs, which save after they hatch) and logs
/// the sale. Answers what was granted; `saved` receives the save's result.
int addInvenBuyOkShopItem(const std::string& id, std::list<SHOP_ITEM_INFO>& list, ShopSaleHost* host,
                          int kind, bool* saved = nullptr);

/// A purchase's Yes: refusals, payment, the grant (with the bonus box of
/// "itbonus_box" and of event type 7), one save.
ShopSale buyGemShopEntry(const std::string& id, std::list<SHOP_ITEM_INFO>& list, ShopSaleHost* host,
                         const std::string& languageCode);

/// Outcomes of a tap on a gift.
enum class ShopGiftResult {
    NoGift,         ///< no gift of that kind with this id
    Inert,          ///< gems or gold above the shop's limits: the tap is ignored
    AlreadyTaken,   ///< taken while the shop is open
    Refused,        ///< a gold or gem limit: stays taken, nothing shown
    InventoryFull,  ///< "warning_inven_full"; stays taken
    PetRoomFull,    ///< the eggs would not fit; stays taken
    NoVideo,        ///< no video ready; stays taken until the shop reopens
    VideoStarted,   ///< granted when the video ends (checkAdFreeOkShopItem)
    Granted,        ///< a free gift, granted and saved
};

/// A tap on a gift: free gifts are granted at once; a video gift starts the
/// video (`startGiftVideo`) and is granted only when it ends, so a video
/// that never ends grants nothing. The gift is marked taken first.
ShopGiftResult takeShopGift(const std::string& id, std::list<SHOP_ITEM_INFO>& list, ShopSaleHost* host,
                            bool video, std::string* pendingVideoGift);
/// The video of a gift ended: the pending video gift is granted and saved;
/// answers what was granted (-1: none pending). The pending id is cleared.
int checkAdFreeOkShopItem(std::list<SHOP_ITEM_INFO>& list, ShopSaleHost* host, std::string* pendingVideoGift);
