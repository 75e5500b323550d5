// Granting shop goods on scripted rolls: the dispatcher, item boxes, gachas
// with their counter, gold boxes, the bonus box and eggs.
#include <gtest/gtest.h>

#include <cjson/cJSON.h>

#include <string>
#include <vector>

#include "core/GameCommonInfo.h"
#include "core/HeroBandInfo.h"
#include "core/ItemInven.h"
#include "core/ShopGoods.h"
#include "plat/RandomDevice.h"
#include "support/GameDataScope.h"
#include "support/RollSeeds.h"

namespace {

using testsupport::constantRolls;

class ShopGoodsTest : public ::testing::Test {
  protected:
    testsupport::GameDataScope data;
    ItemInven* inven = ItemInven::getInstance();
    std::vector<GACHA_BOX_INFO>& pending = GameCommonInfo::getInstance()->gachaBoxResultList;

    int equipCount(const std::string& id) {
        int n = 0;
        for (const ST_ITEM& item : inven->getItemInvenP(0)->items) n += item.itemId == id;
        return n;
    }
    std::vector<std::string> pendingIds() const {
        std::vector<std::string> ids;
        for (const GACHA_BOX_INFO& r : pending) ids.push_back(r.id);
        return ids;
    }
};

TEST_F(ShopGoodsTest, DispatcherGrantsByKindGroupAndSource) {
    plat::ScopedRandomDevice rolls(constantRolls(50));
    EXPECT_EQ(addInvenShopItem("gem", "shop_gem_50", 50, kShopGrantPurchase), 50);
    EXPECT_EQ(addInvenShopItem("gold", "shop_gold_1000", 1100, kShopGrantPurchase), 1100);
    EXPECT_EQ(inven->getGem(), 50);
    EXPECT_EQ(inven->getGold(), 1100);

    // Nothing for a count below 1, an unknown kind, a package or an unknown id.
    EXPECT_EQ(addInvenShopItem("gem", "shop_gem_50", 0, kShopGrantPurchase), 0);
    EXPECT_EQ(addInvenShopItem("coin", "shop_gem_50", 5, kShopGrantPurchase), 0);
    EXPECT_EQ(addInvenShopItem("item", "itpkg_starter", 1, kShopGrantPurchase), 0);
    EXPECT_EQ(addInvenShopItem("item", "no_such_item", 1, kShopGrantPurchase), 0);
    EXPECT_EQ(inven->getGem(), 50);

    // Equipment: separate pieces, marked only when bought with gems.
    EXPECT_EQ(addInvenShopItem("item", "fit_iron_helm", 3, kShopGrantPurchase), 3);
    EXPECT_EQ(addInvenShopItem("item", "fit_novice_robe", 2, kShopGrantGift), 2);
    for (const ST_ITEM& item : inven->getItemInvenP(0)->items) {
        EXPECT_EQ(item.shopMark, item.itemId == "fit_iron_helm" ? 1 : 0) << item.itemId;
    }
    EXPECT_EQ(equipCount("fit_iron_helm"), 3);

    // Potions, runes and materials come as one stack.
    EXPECT_EQ(addInvenShopItem("item", "itpthp_m", 5, kShopGrantPurchase), 5);
    EXPECT_EQ(inven->getItemTotalCountWithID("itpthp_m"), 5);
}

TEST_F(ShopGoodsTest, ElementalGachaGivesASpecialEveryFourthOpening) {
    plat::ScopedRandomDevice rolls(constantRolls(50));  // roll 50: the group row; shuffles keep order
    std::vector<std::string> picks;
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(addInvenShopItem("item", "itgacha_fire", 1, kShopGrantPurchase), 1);
        ASSERT_EQ(pending.size(), 1u);
        picks.push_back(pending.front().id);
    }
    EXPECT_EQ(picks, (std::vector<std::string>{"fit_iron_helm", "fit_iron_helm", "fit_iron_helm",
                                               "fit_fury_ham_0", "fit_iron_helm"}));
    EXPECT_EQ(GameCommonInfo::getInstance()->getOneGachaInfoData("itgacha_fire")->value, 1);
}

TEST_F(ShopGoodsTest, HeldSpecialsLeaveTheCandidatesUnlessAllAreHeld) {
    plat::ScopedRandomDevice rolls(constantRolls(50));
    GameCommonInfo::getInstance()->gachaCountList.push_back(
        {"itgacha_ice", 3});  // next opening: specials only
    addInvenShopItem("item", "fit_fury_ham_0", 1, kShopGrantGift);
    addInvenShopGachaBoxOpenItem("itgacha_ice", 1);
    ASSERT_EQ(pendingIds(), std::vector<std::string>{"fit_fury_ham_1"});
    // The special's piece is keyed, marked and in the inventory.
    const ST_ITEM* piece = inven->getInvenItemWithPK(0, pending.front().itemKey);
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(piece->shopMark, 1);
    EXPECT_EQ(pending.front().count, 1);

    // Both held: neither is left out.
    GameCommonInfo::getInstance()->getOneGachaInfoData("itgacha_ice")->value = 3;
    addInvenShopGachaBoxOpenItem("itgacha_ice", 1);
    EXPECT_EQ(pendingIds(), std::vector<std::string>{"fit_fury_ham_0"});
}

TEST_F(ShopGoodsTest, WeightedRowsTakeTheFirstRowTheSumReaches) {
    {
        // Roll 0 reaches the first row even at weight 0.
        plat::ScopedRandomDevice rolls(constantRolls(0));
        addInvenShopGachaBoxOpenItem("itgacha_fire", 1);
        ASSERT_EQ(pending.size(), 1u);
        EXPECT_EQ(pending.front().id, "rwt_gold");
        EXPECT_EQ(pending.front().count, 100);
        EXPECT_EQ(inven->getGold(), 100);
    }
    {
        // A gold box row of another reward gives nothing; each box draws once.
        plat::ScopedRandomDevice rolls(constantRolls(10));
        EXPECT_EQ(addInvenShopBoxOpenItem("itbox_gold_super", 2), 0);
        EXPECT_TRUE(pending.empty());
        EXPECT_EQ(inven->getGem(), 0);
    }
    {
        plat::ScopedRandomDevice rolls(constantRolls(50));
        EXPECT_EQ(addInvenShopBoxOpenItem("itbox_gold_super", 2), 2);
        EXPECT_EQ(pending.size(), 2u);
        EXPECT_EQ(inven->getGold(), 100 + 20000);
    }
}

TEST_F(ShopGoodsTest, RandomBoxPiecesAreMadeFiveLevelsAboveTheirLabel) {
    plat::ScopedRandomDevice rolls(constantRolls(50));  // 50 >= 20: grade epic
    ASSERT_TRUE(HeroBandInfo::getInstance()->addHeroToBand("chhero_heyni", 298));
    pending.push_back({"stale", 1, 0});
    ASSERT_EQ(addInvenShopBoxOpenItem("itbox_weapon", 1), 1);
    ASSERT_EQ(pending.size(), 1u);  // the queue was emptied first
    ST_ITEM* piece = inven->getInvenItemWithPK(0, pending.front().itemKey);
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(piece->itemId, "rit_sickle_0");
    EXPECT_EQ(piece->grade, G_E);
    EXPECT_EQ(piece->level, 295);
    const float mainValue = piece->mainOptionValue;

    // The main option is the shown level's, before and after a reload.
    cJSON* doc = cJSON_CreateObject();
    cJSON_AddItemToObject(doc, "inven", inven->makeSaveLocalInvenData());
    const int64_t key = piece->pk;
    ItemInven::destroyInstance();
    ItemInven::getInstance()->loadLocalInvenData(doc);
    cJSON_Delete(doc);
    const ST_ITEM* loaded = ItemInven::getInstance()->getInvenItemWithPK(0, key);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->level, 295);
    EXPECT_FLOAT_EQ(loaded->mainOptionValue, mainValue);
}

TEST_F(ShopGoodsTest, OpeningsQueueWhatTheyMade) {
    plat::ScopedRandomDevice rolls(constantRolls(50));
    EXPECT_EQ(addInvenShopBoxOpenItem("itbox_rune", 2), 2);
    EXPECT_EQ(pendingIds(), (std::vector<std::string>{"itrune_fire_3", "itrune_fire_3"}));
    EXPECT_EQ(inven->getItemTotalCountWithID("itrune_fire_3"), 2);

    // Eggs queue one pet per egg and make none.
    EXPECT_EQ(addPetInvenShopEggOpenItem("itegg_wolf", 2), 2);
    EXPECT_EQ(pendingIds(), (std::vector<std::string>{"chmon_wolf_b", "chmon_wolf_b"}));
    EXPECT_EQ(pending.front().itemKey, 0);
    EXPECT_EQ(addInvenShopItem("item", "itegg_white", 1, kShopGrantPurchase), 1);
    EXPECT_EQ(pendingIds(), std::vector<std::string>{"chmon_slime_g"});
    EXPECT_EQ(addPetInvenShopEggOpenItem("itpthp_s", 1), 0);
    EXPECT_TRUE(pending.empty());

    {
        // The bonus box: roll 70 reaches its group row; a stack queues once.
        plat::ScopedRandomDevice bonusRolls(constantRolls(70));
        EXPECT_EQ(addInvenShopItem("item", "itbonus_box", 1, kShopGrantGift), 1);
        EXPECT_EQ(pendingIds(), std::vector<std::string>{"itrune_fire_3"});
        EXPECT_EQ(inven->getItemTotalCountWithID("itrune_fire_3"), 3);
    }

    // Unknown boxes give nothing and still empty the queue.
    EXPECT_EQ(addInvenShopBoxOpenItem("itbox_nothing", 1), 0);
    EXPECT_TRUE(pending.empty());
}

}  // namespace
