// The shop's entry list: the catalogue and event loaders, the checks of
// event offers, the sorted insertion, the lookups and the new-item alert.
#include <gtest/gtest.h>

#include <cjson/cJSON.h>

#include <algorithm>
#include <list>
#include <string>
#include <tuple>
#include <vector>

#include "core/GameCommonInfo.h"
#include "shop/ShopItemInfo.h"
#include "support/GameDataScope.h"

namespace {

using List = std::list<SHOP_ITEM_INFO>;

// Keeps the list's order, so one comparison checks both which entries are listed and how they are
// sorted.
std::vector<std::string> ids(const List& list) {
    std::vector<std::string> out;
    for (const SHOP_ITEM_INFO& e : list) out.push_back(e.id);
    return out;
}

// Owns the parsed tree and frees it at the end of the scope. It must not be copied, as both copies
// would delete the same tree. Text that does not parse leaves json null, which cJSON_Delete
// accepts.
struct Doc {
    explicit Doc(const char* text) : json(cJSON_Parse(text)) {}
    ~Doc() { cJSON_Delete(json); }
    cJSON* json;
};

class ShopItemInfoTest : public ::testing::Test {
  protected:
    // Every test gets its own fixture object and with it its own scope.
    testsupport::GameDataScope data;
};

// A new entry goes behind those with an equal sort: c (5) lands after a (5), and e (1) after b (1)
// but before d (3), giving b, e, d, a, c.
TEST(ShopItemInfoSort, EqualSortsKeepTheirOrderOfInsertion) {
    List list;
    for (auto [id, sort] :
         std::vector<std::pair<const char*, int>>{{"a", 5}, {"b", 1}, {"c", 5}, {"d", 3}, {"e", 1}}) {
        SHOP_ITEM_INFO e;
        e.id = id;
        e.sort = sort;
        // The list stores entries by value, so passing the address of the loop's local entry is
        // fine.
        addListShowItemBySort(list, &e);
    }
    EXPECT_EQ(ids(list), (std::vector<std::string>{"b", "e", "d", "a", "c"}));
}

// A bonus of -1 means none and is not added: 3 with -1 grants 3, not 2. A num of -1 grants 0 even
// with a bonus of 5, so the bonus never stands alone.
TEST(ShopItemInfoCount, MissingBonusAddsNothing) {
    SHOP_ITEM_INFO e;
    for (auto [num, bonus, want] : std::vector<std::tuple<int, int, int>>{
             {3, -1, 3}, {3, 0, 3}, {1000, 100, 1100}, {0, -1, 0}, {-1, 5, 0}}) {
        e.num = num;
        e.bonus_num = bonus;
        EXPECT_EQ(shopEntryGrantCount(e), want) << num << " + " << bonus;
    }
}

TEST_F(ShopItemInfoTest, CatalogueListsATabByPrefixAndRepeatsOnlyRaiseRegularPrices) {
    List gems;
    loadBaseShopItemListByJsonFile(kHudShopModeGem, gems, 0);
    ASSERT_FALSE(gems.empty());
    EXPECT_EQ(gems.front().id, "shop_gold_1000");
    const std::vector<std::string> gemIds = ids(gems);
    // The catalogue names this id more than once; the repeats must merge into the first entry
    // instead of adding rows.
    EXPECT_EQ(std::count(gemIds.begin(), gemIds.end(), "shop_gold_1000"), 1);
    const SHOP_ITEM_INFO* gold = getOneShopItemInfo("shop_gold_1000", gems);
    ASSERT_NE(gold, nullptr);
    // The selling price stays that of the first entry; a repeat touches only the regular price.
    EXPECT_FLOAT_EQ(gold->price_en, 10.0f);
    EXPECT_FLOAT_EQ(gold->regular_price_en, 12.0f);  // the repeat's price above 0
    EXPECT_FLOAT_EQ(gold->regular_price_ja, 10.0f);  // -1 and 0 change nothing
    EXPECT_FLOAT_EQ(gold->regular_price_ko, 10.0f);
    EXPECT_FALSE(isExistShopId(gems, "fit_iron_helm"));  // another tab
    EXPECT_FALSE(isExistShopId(gems, "itpthp_s"));

    // Contents: a package's pairs with their counts ("-1" pairs skipped).
    const SHOP_ITEM_INFO* starter = getOneShopItemInfo("itpkg_starter", gems);
    ASSERT_NE(starter, nullptr);
    ASSERT_EQ(starter->contents.size(), 3u);
    EXPECT_EQ(starter->contents.back().itemId, "itpthp_s");
    EXPECT_EQ(starter->contents.back().count, 5);
    EXPECT_EQ(getOneShopItemInfo("itpkg_hunter", gems)->contents.size(), 4u);
    const SHOP_ITEM_INFO* potion = getOneShopItemInfo("itpthp_m", gems);
    ASSERT_NE(potion, nullptr);
    // The -1 is kept as loaded; it is shopEntryGrantCount that treats it as no bonus.
    EXPECT_EQ(potion->bonus_num, -1);
    EXPECT_TRUE(potion->contents.empty());

    List weapons;
    loadBaseShopItemListByJsonFile(kHudShopModeGem, weapons, 1);
    const SHOP_ITEM_INFO* helm = getOneShopItemInfo("fit_iron_helm", weapons);
    ASSERT_NE(helm, nullptr);
    // The number of pieces stays in num, while contents describes the piece once.
    EXPECT_EQ(helm->num, 3);
    ASSERT_EQ(helm->contents.size(), 1u);  // equipment carries its piece
    EXPECT_FALSE(isExistShopId(weapons, "shop_gold_1000"));

    // Another mode has no prefix: every tab, num 0 listed, num -1 not.
    List all;
    loadBaseShopItemListByJsonFile(0, all, 0);
    EXPECT_TRUE(isExistShopId(all, "fit_iron_helm"));
    EXPECT_TRUE(isExistShopId(all, "itpthp_s"));
    EXPECT_FALSE(isExistShopId(all, "itpthp_l"));
}

// A SHOP event names the array that holds its offers, while a gift event carries its own code and
// number. The position in "events" matters: ev2 at index 1 becomes shop_gold_gift_1 with sort -99,
// ev4 at index 3 sorts at -97, and ev7 at index 6 becomes shop_gold_gift_6 at -94. Inserting or
// moving an event changes the ids and the order expected below.
constexpr const char* kEventDoc = R"({
  "events": [
    {"id": "ev1", "type": "SHOP", "array": "offers"},
    {"id": "ev2", "type": "GIFT_GOLD", "code": "g-gold", "num": 500, "array": "-"},
    {"id": "ev3", "type": "GIFT_GEM", "code": "g-video", "num": 5, "array": "ADDATA"},
    {"id": "ev4", "type": "GIFT_ITEM", "code": "g-item", "num": 2, "value": "itpthp_m", "array": "-"},
    {"id": "ev5", "type": "GIFT_ITEM", "code": "g-unknown", "num": 1, "value": "no_such_item", "array": "-"},
    {"id": "ev6", "type": "GIFT_GOLD", "code": "g-taken", "num": 100, "array": "-"},
    {"id": "ev7", "type": "GIFT_GOLD", "code": "g-gold2", "num": 700, "array": "-"}
  ],
  "offers": [
    {"num": 1000, "view_tier": "gem_item_1", "id": "shop_gold_1000", "price_type": "gem", "price_en": 8, "price_ja": 8, "price_ko": 8, "icon": "icon_gold_1.png", "bonus_num": 0, "event_type": 2, "sort": 5},
    {"num": 2, "view_tier": "gem_item_9", "id": "itpthp_m", "price_type": "gold", "price_en": 50, "price_ja": 50, "price_ko": 50, "icon": "N", "bonus_num": 0, "event_type": 1, "sort": 6},
    {"num": 1, "view_tier": "gem_weapon_1", "id": "fit_novice_robe", "price_type": "gem", "price_en": 9, "price_ja": 9, "price_ko": 9, "icon": "N", "bonus_num": 0, "event_type": 1, "sort": 7}
  ]
})";

TEST_F(ShopItemInfoTest, EventOffersComeFirstAndGiftsFollowTheirRules) {
    // Has to happen before the loading, which leaves out gifts whose code is already recorded;
    // that is why no shop_gold_gift_5 is expected. The gift of an unknown item is missing as well.
    GameCommonInfo::getInstance()->addFreeGiftInfoData("g-taken");
    Doc doc(kEventDoc);
    List list;
    addEventShopItemsFromDocument(doc.json, kHudShopModeGem, list, 0, false, nullptr);
    // Gifts sort i - 100 before every offer; the video gift waits for a video.
    EXPECT_EQ(ids(list), (std::vector<std::string>{"shop_gold_gift_1", "itpthp_m", "shop_gold_gift_6",
                                                   "shop_gold_1000", "itpthp_m"}));
    // The list holds itpthp_m twice, once as a gift and once as an offer for 50 gold, so an id
    // alone does not tell which one is meant; the lookup used decides.
    const SHOP_ITEM_INFO* gift = getFreeOneShopItemInfo("itpthp_m", list);
    ASSERT_NE(gift, nullptr);
    EXPECT_EQ(gift->giftCode, "g-item");
    EXPECT_EQ(gift->eventId, "ev4");
    EXPECT_EQ(gift->event_type, 5);
    EXPECT_EQ(gift->bonus_num, 0);
    // An offer and a gift of one id: each lookup finds its own.
    EXPECT_EQ(getOneShopItemInfo("itpthp_m", list)->price_type, "gold");
    // The gift of this id needs no video, so the video lookup must not return it.
    EXPECT_EQ(getAdFreeOneShopItemInfo("itpthp_m", list), nullptr);

    // The catalogue run after it only raises the event offer's regular price.
    loadBaseShopItemListByJsonFile(kHudShopModeGem, list, 0);
    const SHOP_ITEM_INFO* gold = getOneShopItemInfo("shop_gold_1000", list);
    EXPECT_FLOAT_EQ(gold->price_en, 8.0f);
    EXPECT_FLOAT_EQ(gold->regular_price_en, 12.0f);
    EXPECT_FLOAT_EQ(gold->regular_price_ja, 10.0f);

    // With a video ready the video gift is listed; other tabs have no gifts.
    List withVideo;
    // The only difference from the first loading is the video flag, which lets the gift at index 2
    // in.
    addEventShopItemsFromDocument(doc.json, kHudShopModeGem, withVideo, 0, true, nullptr);
    const SHOP_ITEM_INFO* video = getAdFreeOneShopItemInfo("shop_gem_gift_2", withVideo);
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(video->icon, "icon_gem_2.png");
    List weapons;
    addEventShopItemsFromDocument(doc.json, kHudShopModeGem, weapons, 1, true, nullptr);
    // The same document and video flag on tab 1 give just the offer whose view_tier begins with
    // gem_weapon.
    EXPECT_EQ(ids(weapons), std::vector<std::string>{"fit_novice_robe"});
}

TEST_F(ShopItemInfoTest, UnsoundEventOffersAreDropped) {
    struct Case {
        const char* offer;
        bool listed;
    };
    // The first row is sound, and each refused row departs from it in one respect: currency, a
    // negative or huge price, a missing price, a path in the icon, or too many pieces. The limit
    // counts num and bonus together: 100 passes, 90 + 11 = 101 does not. Gold is not bound by it,
    // as 5000 + 500 passes.
    const Case cases[] = {
        {R"({"num": 1, "id": "itpthp_m", "price_type": "gem", "price_en": 1, "price_ja": 1, "price_ko": 1, "icon": "N"})",
         true},
        {R"({"num": 1, "id": "itpthp_m", "price_type": "ruby", "price_en": 1, "price_ja": 1, "price_ko": 1, "icon": "N"})",
         false},
        {R"({"num": 1, "id": "itpthp_m", "price_type": "gem", "price_en": -1, "price_ja": 1, "price_ko": 1, "icon": "N"})",
         false},
        {R"({"num": 1, "id": "itpthp_m", "price_type": "gem", "price_en": 1e300, "price_ja": 1, "price_ko": 1, "icon": "N"})",
         false},
        {R"({"num": 1, "id": "itpthp_m", "price_type": "gem", "price_en": 1, "price_ja": 1, "icon": "N"})",
         false},
        {R"({"num": 1, "id": "itpthp_m", "price_type": "gem", "price_en": 1, "price_ja": 1, "price_ko": 1, "icon": "../../x.png"})",
         false},
        {R"({"num": 1, "id": "itpthp_m", "price_type": "gem", "price_en": 1, "price_ja": 1, "price_ko": 1, "icon": "icon/x.png"})",
         false},
        {R"({"num": 100, "id": "itpthp_m", "price_type": "gem", "price_en": 1, "price_ja": 1, "price_ko": 1, "icon": "N"})",
         true},
        {R"({"num": 90, "bonus_num": 11, "id": "itpthp_m", "price_type": "gem", "price_en": 1, "price_ja": 1, "price_ko": 1, "icon": "N"})",
         false},
        {R"({"num": 5000, "bonus_num": 500, "id": "shop_gold_x", "price_type": "gem", "price_en": 1, "price_ja": 1, "price_ko": 1, "icon": "icon_gold_1.png"})",
         true},
    };
    for (const Case& c : cases) {
        // Wraps the offer in the smallest document that reaches the checks: one SHOP event
        // pointing at array "a".
        const std::string text =
            std::string(R"({"events": [{"type": "SHOP", "array": "a"}], "a": [)") + c.offer + "]}";
        Doc doc(text.c_str());
        List list;
        // Mode 0 filters by no tab prefix. The offers have no view_tier, so with a tab mode they
        // could be missing for a reason other than the one tested.
        addEventShopItemsFromDocument(doc.json, 0, list, 0, false, nullptr);
        EXPECT_EQ(list.size(), c.listed ? 1u : 0u) << c.offer;
    }
}

TEST_F(ShopItemInfoTest, NewEntriesRaiseTheAlertOnlyDuringTheFirstLoading) {
    GameCommonInfo* common = GameCommonInfo::getInstance();
    List list;
    // With the flag at 0 the same catalogue must leave the alert alone, although it contains the
    // new entry.
    common->webViewFlag = 0;
    loadBaseShopItemListByJsonFile(kHudShopModeGem, list, 2);
    EXPECT_EQ(common->shopNewsFlag, 0);
    common->webViewFlag = 1;
    // Empties the list so that the second loading starts like the first and only webViewFlag
    // differs.
    list.clear();
    loadBaseShopItemListByJsonFile(kHudShopModeGem, list, 2);  // the new entry is on another tab
    EXPECT_EQ(common->shopNewsFlag, 1);
}

TEST_F(ShopItemInfoTest, EventTagsByType) {
    struct Case {
        int type;
        const char* name;
        bool local;
        bool down;
    };
    // Types 5 and 7 both show a bonus box, but 5 names it by a path under res/button and sets
    // down, while 7 uses a bare name and sets local. Types without a tag, such as 6 and -1, give
    // an empty name and neither flag.
    for (const Case& c :
         {Case{0, "tag_new.png", true, false}, Case{4, "tag_bonus.png", true, false},
          Case{5, "res/button/tag_bonusbox.png", false, true}, Case{7, "tag_bonusbox.png", true, false},
          Case{6, "", false, false}, Case{-1, "", false, false}}) {
        // Reset for each case so that a flag set by the previous type cannot carry over into the
        // next one.
        bool local = false, down = false;
        EXPECT_EQ(eventTypeIconName(c.type, &local, &down), c.name) << c.type;
        EXPECT_EQ(local, c.local) << c.type;
        EXPECT_EQ(down, c.down) << c.type;
    }
}

}  // namespace
