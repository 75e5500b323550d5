// Sales in the gem and gold shop: refusals before payment, the payment, the
// grant and the one save, and a save that fails.
#include <gtest/gtest.h>

#include <cjson/cJSON.h>
#include <unistd.h>

#include <list>
#include <string>
#include <tuple>
#include <vector>

#include "core/EncryptedDataFile.h"
#include "core/GameCommonInfo.h"
#include "core/GameProgress.h"
#include "core/HeroBandInfo.h"
#include "core/HeroInfo.h"
#include "core/ItemInven.h"
#include "core/LocalDataFiles.h"
#include "eng/FileUtils.h"
#include "plat/RandomDevice.h"
#include "shop/ShopSale.h"
#include "support/GameDataScope.h"
#include "support/RollSeeds.h"
#include "support/SaveBlocker.h"

namespace {

// Plays the shop screen for the sale code: it supplies the leader, says whether a gift video can
// start, and keeps the reported save results in order, so a test can check both how many saves ran
// and how they ended.
struct FakeShop : ShopSaleHost {
    ST_HERO_INFO* leader = nullptr;
    std::vector<bool> saveResults;
    // While this is false the host reports that no video started; the gift test turns it on just
    // before its video gift.
    bool videoReady = false;
    ST_HERO_INFO* shopLeaderHero() override { return leader; }
    bool startGiftVideo() override { return videoReady; }
    void showShopSaveResult(bool saved) override { saveResults.push_back(saved); }
};

class ShopSaleTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(HeroBandInfo::getInstance()->addHeroToBand("chhero_heyni", 10));
        // This points at the hero inside the band, not at a copy, so skill points granted through
        // the host land on the band's hero.
        shop.leader = &HeroBandInfo::getInstance()->heroes.front();
        loadBaseShopItemListByJsonFile(0, entries, 0);  // every tab
    }
    // Counts entries, not the count field: three bought helmets lie in inventory 0 as three
    // separate items.
    int equipCount(const std::string& id) {
        int n = 0;
        for (const ST_ITEM& item : inven->getItemInvenP(0)->items) n += item.itemId == id;
        return n;
    }

    // Members are initialised in this order, so the game data and the fixed rolls are in place
    // before the inventory singleton is first asked for.
    testsupport::GameDataScope data;
    // A constant roll makes random results repeatable, such as the pet that comes out of the gift
    // egg.
    plat::ScopedRandomDevice rolls{testsupport::constantRolls(50)};
    ItemInven* inven = ItemInven::getInstance();
    std::list<SHOP_ITEM_INFO> entries;
    FakeShop shop;
};

// The percent is cut to a whole number: 1 of 3 leaves 2/3, which gives 66. A regular price of 0
// gives 0, and a price above the regular one gives 0 instead of a negative sale.
TEST(ShopPrices, SalePercentInIntegers) {
    for (auto [current, regular, percent] : std::vector<std::tuple<int, int, int>>{{60, 100, 40},
                                                                                   {55, 100, 45},
                                                                                   {100, 100, 0},
                                                                                   {0, 100, 100},
                                                                                   {10, 0, 0},
                                                                                   {120, 100, 0},
                                                                                   {1, 3, 66}})
        EXPECT_EQ(shopSalePercent(current, regular), percent) << current << " of " << regular;
}

// The code "jp" selects the price_ja fields, and a language without its own price, here "fr", gets
// the English one. Fractions are dropped, so 10.9 becomes 10 and 25.7 becomes 25. The regular
// price comes back through the optional pointer.
TEST_F(ShopSaleTest, PriceFollowsTheLanguage) {
    SHOP_ITEM_INFO e;
    e.price_en = 10.9f;
    e.price_ja = 20.5f;
    e.price_ko = 30.0f;
    e.regular_price_ja = 25.7f;
    int regular = 0;
    EXPECT_EQ(shopEntryPrice(e, "en"), 10);
    EXPECT_EQ(shopEntryPrice(e, "jp", &regular), 20);
    EXPECT_EQ(regular, 25);
    EXPECT_EQ(shopEntryPrice(e, "ko"), 30);
    EXPECT_EQ(shopEntryPrice(e, "fr"), 10);
}

// The sales share one inventory and run in order, so each balance builds on the one before: 100
// gems less 10 for the gold leaves 90, and the helmets take all 90. A balance equal to the price
// is therefore enough.
TEST_F(ShopSaleTest, ASalePaysGrantsAndSavesOnce) {
    inven->setGem(100);
    inven->setGold(30000);
    ShopSale gold = buyGemShopEntry("shop_gold_1000", entries, &shop, "en");
    EXPECT_EQ(gold.result, ShopBuyResult::Sold);
    EXPECT_EQ(gold.price, 10);
    EXPECT_EQ(inven->getGem(), 90);
    EXPECT_EQ(inven->getGold(), 31100);  // num + bonus
    EXPECT_TRUE(gold.saved);

    // Equipment entries give n keyed pieces marked as bought.
    ShopSale helm = buyGemShopEntry("fit_iron_helm", entries, &shop, "en");
    EXPECT_EQ(helm.result, ShopBuyResult::Sold);
    EXPECT_EQ(helm.granted, 3);
    EXPECT_EQ(equipCount("fit_iron_helm"), 3);
    for (const ST_ITEM& item : inven->getItemInvenP(0)->items) EXPECT_EQ(item.shopMark, 1);
    EXPECT_EQ(inven->getGem(), 0);

    // Skill points go to the leader on both counters.
    inven->setGem(30);
    // Both counters are noted before the sale because the check is on the increase, not on a fixed
    // total.
    const int free = shop.leader->freeSkillPoints, extra = shop.leader->extraSkillPoints;
    EXPECT_EQ(buyGemShopEntry("shop_skill_point", entries, &shop, "en").result, ShopBuyResult::Sold);
    EXPECT_EQ(shop.leader->freeSkillPoints, free + 1);
    EXPECT_EQ(shop.leader->extraSkillPoints, extra + 1);

    // A package keeps its contents' counts; a type-7 entry opens a bonus box.
    inven->setGem(60);
    // The 60 gems set above pay for this package and for the potion after it.
    EXPECT_EQ(buyGemShopEntry("itpkg_starter", entries, &shop, "en").result, ShopBuyResult::Sold);
    EXPECT_EQ(inven->getItemTotalCountWithID("itpthp_s"), 5);
    EXPECT_EQ(equipCount("fit_novice_robe"), 1);
    ShopSale potion = buyGemShopEntry("itpthp_m", entries, &shop, "en");
    EXPECT_TRUE(potion.bonusBox);
    EXPECT_EQ(inven->getItemTotalCountWithID("itpthp_m"), 5);  // no bonus_num: num alone
    // Five sales were made, so five saves are reported; the package with several contents also
    // counts once.
    EXPECT_EQ(shop.saveResults, std::vector<bool>(5, true));
}

TEST_F(ShopSaleTest, RefusalsComeBeforeThePayment) {
    struct Case {
        const char* id;
        int gems, gold;
        int freeEquipSlots;  // -1: leave the inventory as it is
        bool leader;
        ShopBuyResult want;
    };
    // The amounts sit at the edges: shop_gold_1000 costs 10 gems, so 9 is one short. It also
    // grants 1100 gold, so starting from 99998900 would reach 100000000, which is refused.
    const Case cases[] = {
        {"shop_gold_1000", 9, 0, -1, true, ShopBuyResult::TooFewGems},
        {"shop_gem_50", 0, 19999, -1, true, ShopBuyResult::TooLittleGold},
        {"shop_gold_1000", 18532, 0, -1, true, ShopBuyResult::Refused},       // every cell inert
        {"shop_gem_50", 18500, 30000, -1, true, ShopBuyResult::Refused},      // would pass the gem limit
        {"shop_gold_1000", 100, 99998900, -1, true, ShopBuyResult::Refused},  // would pass the gold limit
        {"shop_skill_point", 100, 0, -1, false, ShopBuyResult::Refused},      // no leader
        {"fit_iron_helm", 100, 0, 2, true, ShopBuyResult::InventoryFull},     // three pieces, two free
        {"itpkg_starter", 100, 0, 2, true, ShopBuyResult::InventoryFull},     // three contents
        {"itbox_weapon", 100, 0, 0, true, ShopBuyResult::InventoryFull},
        {"no_such_entry", 100, 0, -1, true, ShopBuyResult::NoEntry},
    };
    for (const Case& c : cases) {
        // A fresh inventory per case keeps items and a lowered capacity from leaking into the next
        // one. The pointer has to be fetched again, because the old one refers to the destroyed
        // instance.
        ItemInven::destroyInstance();
        inven = ItemInven::getInstance();
        inven->setGem(c.gems);
        inven->setGold(c.gold);
        // The new inventory is empty, so its maximum size equals the number of free slots.
        if (c.freeEquipSlots >= 0) inven->getItemInvenP(0)->maxSize = c.freeEquipSlots;
        // Set in every pass, since the case without a leader would otherwise leave null for those
        // after it.
        shop.leader = c.leader ? &HeroBandInfo::getInstance()->heroes.front() : nullptr;
        const ShopSale sale = buyGemShopEntry(c.id, entries, &shop, "en");
        EXPECT_EQ(sale.result, c.want) << c.id;
        // Unchanged gems and gold show that the refusal came before any payment.
        EXPECT_EQ(inven->getGem(), c.gems) << c.id;
        EXPECT_EQ(inven->getGold(), c.gold) << c.id;
        EXPECT_TRUE(inven->getItemInvenP(0)->items.empty()) << c.id;
    }
    // A refused sale must not report a save either, so the list is still empty after all ten
    // cases.
    EXPECT_TRUE(shop.saveResults.empty());

    // Eggs need room in the pet list for every egg.
    HeroBandInfo::getInstance()->petCapacity = 1;
    inven->setGem(100);
    // The gem balance checked next stays at 100, so the room check runs before the payment; with a
    // capacity of 10 the same purchase goes through.
    EXPECT_EQ(buyGemShopEntry("itegg_wolf", entries, &shop, "en").result, ShopBuyResult::PetRoomFull);
    EXPECT_EQ(inven->getGem(), 100);
    HeroBandInfo::getInstance()->petCapacity = 10;
    EXPECT_EQ(buyGemShopEntry("itegg_wolf", entries, &shop, "en").result, ShopBuyResult::Sold);
    EXPECT_TRUE(shop.saveResults.empty());  // eggs save after they hatch
}

TEST_F(ShopSaleTest, AFailedSaveKeepsPriceAndGoodsInMemoryAndTheOldFilesOnDisk) {
    inven->setGem(100);
    testsupport::PlayDataSaveBlocker blocker;
    // Saving fails from here until release(), so the sale below is completed in memory while its
    // save is refused.
    ASSERT_TRUE(blocker.arm());
    ShopSale sale = buyGemShopEntry("fit_iron_helm", entries, &shop, "en");
    EXPECT_EQ(sale.result, ShopBuyResult::Sold);
    EXPECT_FALSE(sale.saved);
    EXPECT_EQ(shop.saveResults, std::vector<bool>{false});
    // The helmets cost 90, so 100 less 90 leaves 10: the price is not handed back when the save
    // fails.
    EXPECT_EQ(inven->getGem(), 10);
    EXPECT_EQ(equipCount("fit_iron_helm"), 3);
    // What is on disk must equal what the blocker recorded before the sale.
    EXPECT_EQ(blocker.current(), blocker.before);

    blocker.release();
    ASSERT_TRUE(GameProgress::getInstance()->savePlayAllData());
    // Dropping the singleton after the save means the values checked below can only come from the
    // file.
    ItemInven::destroyInstance();
    cJSON* doc = readJsonLocalDataFile(LOCAL_DATA_PLAY_DATA);
    ASSERT_NE(doc, nullptr);
    inven = ItemInven::getInstance();
    inven->loadLocalInvenData(doc);
    // The test owns the parsed document and frees it once the inventory has loaded from it.
    cJSON_Delete(doc);
    EXPECT_EQ(inven->getGem(), 10);
    EXPECT_EQ(equipCount("fit_iron_helm"), 3);
}

TEST_F(ShopSaleTest, GiftsAreTakenOnceAndVideoGiftsGrantWhenTheVideoEnds) {
    // A gem gift at place 0 is asked for as shop_gem_gift_0 and the gold gift at place 2 as
    // shop_gold_gift_2, while the item gift goes by its value, itegg_white.
    constexpr const char* kGifts = R"({"events": [
        {"id": "e0", "type": "GIFT_GEM", "code": "c-gem", "num": 5, "array": "-"},
        {"id": "e1", "type": "GIFT_ITEM", "code": "c-video", "num": 1, "value": "itegg_white", "array": "ADDATA"},
        {"id": "e2", "type": "GIFT_GOLD", "code": "c-gold", "num": 500, "array": "-"}]})";
    cJSON* doc = cJSON_Parse(kGifts);
    std::list<SHOP_ITEM_INFO> gifts;
    addEventShopItemsFromDocument(doc, kHudShopModeGem, gifts, 0, true, nullptr);
    // The gifts are used after the document is freed, so they must not point into it.
    cJSON_Delete(doc);
    ASSERT_EQ(gifts.size(), 3u);
    // Carries the id of a gift whose video is running from takeShopGift to checkAdFreeOkShopItem.
    std::string pending;

    EXPECT_EQ(takeShopGift("shop_gem_gift_0", gifts, &shop, false, &pending), ShopGiftResult::Granted);
    EXPECT_EQ(inven->getGem(), 5);
    EXPECT_EQ(takeShopGift("shop_gem_gift_0", gifts, &shop, false, &pending), ShopGiftResult::AlreadyTaken);
    // The lasting record is filed under the event's code, not under the shop id used to take the
    // gift.
    EXPECT_NE(GameCommonInfo::getInstance()->getOneFreeGiftInfoData("c-gem"), nullptr);
    EXPECT_EQ(shop.saveResults, std::vector<bool>{true});

    // A gold gift past the gold limit stays taken and grants nothing.
    inven->setGold(99999600);
    // 99999600 plus 500 would make 100000100, past the limit.
    EXPECT_EQ(takeShopGift("shop_gold_gift_2", gifts, &shop, false, &pending), ShopGiftResult::Refused);
    EXPECT_EQ(takeShopGift("shop_gold_gift_2", gifts, &shop, false, &pending), ShopGiftResult::AlreadyTaken);
    // No record is written for the refused gift, although the second call already answered
    // AlreadyTaken.
    EXPECT_EQ(GameCommonInfo::getInstance()->getOneFreeGiftInfoData("c-gold"), nullptr);
    inven->setGold(0);

    // The video gift waits for the end of its video; the egg opens then.
    shop.videoReady = true;
    EXPECT_EQ(takeShopGift("itegg_white", gifts, &shop, true, &pending), ShopGiftResult::VideoStarted);
    EXPECT_EQ(pending, "itegg_white");
    // Starting the video records nothing yet; the record appears when checkAdFreeOkShopItem grants
    // the gift.
    EXPECT_EQ(GameCommonInfo::getInstance()->getOneFreeGiftInfoData("c-video"), nullptr);
    EXPECT_EQ(checkAdFreeOkShopItem(gifts, &shop, &pending), 1);
    EXPECT_TRUE(pending.empty());
    EXPECT_NE(GameCommonInfo::getInstance()->getOneFreeGiftInfoData("c-video"), nullptr);
    ASSERT_EQ(GameCommonInfo::getInstance()->gachaBoxResultList.size(), 1u);
    EXPECT_EQ(GameCommonInfo::getInstance()->gachaBoxResultList.front().id, "chmon_slime_g");
    // The first check emptied the pending id, so one video cannot grant its gift twice.
    EXPECT_EQ(checkAdFreeOkShopItem(gifts, &shop, &pending), -1);

    // With more gems than the limit every gift is inert.
    inven->setGem(18532);
    // This gift was already taken, yet the answer is Inert: the gem limit is tested before the
    // taken mark.
    EXPECT_EQ(takeShopGift("shop_gold_gift_2", gifts, &shop, false, &pending), ShopGiftResult::Inert);
}

}  // namespace
