// The socket shop's rules and runs: socket prices, runes that fit, insertion
// and removal, rune upgrades and trainings, each run whole.
#include <gtest/gtest.h>

#include <list>
#include <string>
#include <vector>

#include "core/GameCommonInfo.h"
#include "core/HeroBandInfo.h"
#include "core/HeroInfo.h"
#include "core/ItemGenerate.h"
#include "core/ItemInven.h"
#include "core/ItemRecord.h"
#include "eng/spine/SkeletonData.h"
#include "eng/spine/SkeletonNodes.h"
#include "shop/SocketShopRuns.h"
#include "support/GameDataScope.h"

namespace {

struct FakeRunHost : PopupShopRunHost {
    ST_HERO_INFO* leader = nullptr;
    int refreshes = 0;
    std::vector<std::string> messages;
    ST_HERO_INFO* runLeaderHero() override { return leader; }
    void refreshRunCounts() override { ++refreshes; }
    void showRunMessage(const std::string& text, int, float) override { messages.push_back(text); }
};

class SocketShopRuns : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(HeroBandInfo::getInstance()->addHeroToBand("chhero_heyni", 10));
        host.leader = &HeroBandInfo::getInstance()->heroes.front();
    }
    /// An equipment piece in the inventory.
    ST_ITEM* equip(int equipType, int level, int capacity, int open) {
        ST_ITEM item;
        makeFixed(item, "fit_leader_ring");
        item.equipType = equipType;
        item.level = level;
        item.maxSockets = capacity;
        item.openSockets = open;
        int64_t key = -1;
        inven->addaddItemToInven(&item, true, &key);
        return inven->getInvenItemWithPK(0, key);
    }
    /// `count` pieces of a rune (or any other item) in the other-items inventory.
    ST_ITEM* other(const std::string& id, int count) {
        ST_ITEM item;
        makeFixed(item, id.c_str());
        item.count = count;
        int64_t key = -1;
        inven->addaddItemToInven(&item, true, &key);
        return inven->getInvenItemWithPK(1, key);
    }
    static void makeFixed(ST_ITEM& item, const char* id) {
        initItem(&item);
        EXPECT_TRUE(setFixedItem(&item, id)) << id;
    }
    int held(const std::string& id) { return countOtherItems(id); }

    testsupport::GameDataScope data;
    ItemInven* inven = ItemInven::getInstance();
    FakeRunHost host;
};

}  // namespace

TEST_F(SocketShopRuns, SocketPriceByLevelAndOpenSockets) {
    struct Case {
        int level, open, price;
    };
    for (const Case& c : std::vector<Case>{{0, 0, 2000},
                                           {5, 1, 10000},
                                           {12, 2, 30000},
                                           {4, 1, 5000},
                                           {4, 0, 2000},
                                           {9, 2, 20000},
                                           {3, 3, -1},
                                           {20, 4, -1}}) {
        ST_ITEM item;
        initItem(&item);
        item.level = c.level;
        item.openSockets = c.open;
        EXPECT_EQ(getSockMakeGold(&item), c.price) << c.level << "/" << c.open;
    }
    EXPECT_EQ(getSockMakeGold(nullptr), -1);
}

TEST_F(SocketShopRuns, SocketMakingChecksAgainThenPays) {
    ST_ITEM* ring = equip(EQT_RING, 5, 2, 1);  // next socket 10000
    inven->setGold(9999);
    EXPECT_FALSE(socketMakeRun(ring, REWARD_SOURCE_GOLD, &host));
    EXPECT_EQ(ring->openSockets, 1);
    EXPECT_EQ(inven->getGold(), 9999);

    inven->setGold(10000);
    EXPECT_TRUE(socketMakeRun(ring, REWARD_SOURCE_GOLD, &host));
    EXPECT_EQ(ring->openSockets, 2);
    EXPECT_EQ(inven->getGold(), 0);
    // Full now: a video landing on it opens nothing.
    EXPECT_FALSE(socketMakeRun(ring, REWARD_SOURCE_ADCOLONY, &host));
    EXPECT_EQ(ring->openSockets, 2);

    // Three open sockets have no gold price; a video still opens the fourth.
    ST_ITEM* wide = equip(EQT_SWORD, 0, 4, 3);
    inven->setGold(1000000);
    EXPECT_FALSE(socketMakeRun(wide, REWARD_SOURCE_GOLD, &host));
    EXPECT_TRUE(socketMakeRun(wide, REWARD_SOURCE_APPNEXT, &host));
    EXPECT_EQ(wide->openSockets, 4);
    EXPECT_EQ(inven->getGold(), 1000000);

    // Runes filling the capacity block a socket even with sockets to open.
    ST_ITEM* stuffed = equip(EQT_SWORD, 0, 2, 1);
    stuffed->runes.push_back({"itrune_fire_0", "attack_fire", 3});
    stuffed->runes.push_back({"itrune_fire_0", "attack_fire", 3});
    EXPECT_FALSE(canMakeSocket(stuffed));
    EXPECT_FALSE(socketMakeRun(stuffed, REWARD_SOURCE_ADCOLONY, &host));

    ST_ITEM loose;  // not in the inventory: nothing selected any more
    initItem(&loose);
    loose.maxSockets = 3;
    EXPECT_FALSE(socketMakeRun(&loose, REWARD_SOURCE_ADCOLONY, &host));
    EXPECT_FALSE(socketMakeRun(nullptr, REWARD_SOURCE_ADCOLONY, &host));
    EXPECT_EQ(host.refreshes, 8);  // every run redraws the counts, done or not
}

TEST_F(SocketShopRuns, RunesFitBySlotCode) {
    struct Case {
        int equipType;
        const char* fitting;  ///< the codes the slot accepts, of w, a, s
    };
    const std::vector<std::pair<char, std::string>> runes = {
        {'w', "itrune_fire_0"}, {'a', "itrune_water_0"}, {'s', "itrune_magic_0"}};
    for (const Case& c : std::vector<Case>{{EQT_SWORD, "ws"},
                                           {EQT_ARMOR, "a"},
                                           {EQT_HELMET, "s"},
                                           {EQT_RING, "a"},
                                           {EQT_NECKLACE, "s"},
                                           {EQT_BODYSKIN, ""},
                                           {EQT_EARRING, ""}}) {
        ST_ITEM item;
        initItem(&item);
        item.equipType = c.equipType;
        for (const auto& [code, id] : runes) {
            ST_ITEM rune;
            makeFixed(rune, id.c_str());
            EXPECT_EQ(runeFitsEquipment(&item, &rune), std::string(c.fitting).find(code) != std::string::npos)
                << c.equipType << " " << id;
        }
    }
    // No option row, or a code that is none of the three: fits nothing.
    ST_ITEM sword, blank;
    initItem(&sword);
    sword.equipType = EQT_SWORD;
    makeFixed(blank, "itrune_blank");
    EXPECT_FALSE(runeFitsEquipment(&sword, &blank));
    EXPECT_EQ(runeSlotCode("itrune_blank"), 0);
    EXPECT_EQ(runeSlotCode("itrune_fire_1"), 'w');
}

TEST_F(SocketShopRuns, InsertionTakesItsRuneInTheRun) {
    ST_ITEM* sword = equip(EQT_SWORD, 1, 3, 2);
    ST_ITEM* fire = other("itrune_fire_0", 2);
    RUNE_INSERT_RESULT r = socketRuneInsertRun(sword, fire, &host);
    EXPECT_TRUE(r.inserted);
    EXPECT_FALSE(r.runeUsedUp);
    EXPECT_FALSE(r.itemFull);
    EXPECT_EQ(held("itrune_fire_0"), 1);
    ASSERT_EQ(sword->runes.size(), 1u);

    // The last piece: its entry goes; the last free socket: the item is full.
    r = socketRuneInsertRun(sword, fire, &host);
    EXPECT_TRUE(r.inserted);
    EXPECT_TRUE(r.runeUsedUp);
    EXPECT_TRUE(r.itemFull);
    EXPECT_EQ(held("itrune_fire_0"), 0);
    EXPECT_EQ(inven->getInvenItemWithId(1, "itrune_fire_0"), nullptr);
    EXPECT_EQ(sword->runes.size(), 2u);

    // Refusals take nothing: no free socket, a rune that does not fit, a rune
    // with no option to give (checked before any animation), an emptied entry.
    ST_ITEM* magic = other("itrune_magic_0", 1);
    EXPECT_FALSE(socketRuneInsertRun(sword, magic, &host).inserted);
    ST_ITEM* ring = equip(EQT_RING, 1, 1, 1);
    EXPECT_FALSE(socketRuneInsertRun(ring, magic, &host).inserted);
    ST_ITEM* helm = equip(EQT_HELMET, 1, 1, 1);
    ST_ITEM* dull = other("itrune_dull", 1);
    EXPECT_FALSE(socketRuneInsertRun(helm, dull, &host).inserted);
    EXPECT_FALSE(socketRuneInsertRun(helm, fire, &host).inserted);  // the used-up entry
    EXPECT_EQ(held("itrune_magic_0"), 1);
    EXPECT_EQ(held("itrune_dull"), 1);
    EXPECT_TRUE(helm->runes.empty());
    EXPECT_TRUE(ring->runes.empty());
}

TEST_F(SocketShopRuns, RemovalGivesEveryRuneBackAndPaysOnlyThen) {
    ST_ITEM* sword = equip(EQT_SWORD, 1, 3, 3);
    sword->runes.push_back({"itrune_fire_0", "attack_fire", 3});
    sword->runes.push_back({"itrune_magic_1", "attack_magic", 6});
    sword->runes.push_back({"itrune_earth_2", "attack_earth", 9});
    other("itrune_fire_0", 4);
    ITEM_INVEN_INFO* others = inven->getItemInvenP(1);
    others->maxSize = static_cast<int32_t>(others->items.size());  // full
    const size_t entries = others->items.size();

    inven->setGold(2999);
    EXPECT_EQ(runeRemoveRun(sword, REWARD_SOURCE_GOLD, &host), 0);
    EXPECT_EQ(sword->runes.size(), 3u);
    EXPECT_EQ(inven->getGold(), 2999);

    inven->setGold(3000);
    EXPECT_EQ(runeRemoveRun(sword, REWARD_SOURCE_GOLD, &host), 3);
    EXPECT_EQ(inven->getGold(), 0);
    EXPECT_TRUE(sword->runes.empty());
    EXPECT_EQ(sword->openSockets, 3);  // sockets stay open
    EXPECT_EQ(held("itrune_fire_0"), 5);
    EXPECT_EQ(held("itrune_magic_1"), 1);
    EXPECT_EQ(held("itrune_earth_2"), 1);
    EXPECT_EQ(others->items.size(), entries + 2);  // past the capacity

    // A rune whose id makes no item stays, and nothing is paid for it.
    sword->runes.push_back({"itrune_ghost", "attack_fire", 1});
    inven->setGold(5000);
    EXPECT_EQ(runeRemoveRun(sword, REWARD_SOURCE_GOLD, &host), 0);
    EXPECT_EQ(sword->runes.size(), 1u);
    EXPECT_EQ(inven->getGold(), 5000);
    // Nothing socketed: a video landing here does nothing.
    ST_ITEM* bare = equip(EQT_SWORD, 1, 3, 3);
    EXPECT_EQ(runeRemoveRun(bare, REWARD_SOURCE_ADCOLONY, &host), 0);
}

TEST_F(SocketShopRuns, OnlyTheLeadersWornItemRefreshesAUnit) {
    HeroBandInfo* band = HeroBandInfo::getInstance();
    band->heroes.emplace_back();  // a second hero
    ST_ITEM* worn = equip(EQT_SWORD, 1, 2, 2);
    ST_ITEM* other = equip(EQT_SWORD, 1, 2, 2);
    host.leader->equipSlots[EQUIP_SLOT_WEAPON] = worn->pk;
    band->heroes.back().equipSlots[EQUIP_SLOT_WEAPON] = other->pk;
    EXPECT_TRUE(refreshLeaderIfWorn(worn, &host));
    EXPECT_FALSE(refreshLeaderIfWorn(other, &host));
    ST_ITEM* ring = equip(EQT_RING, 1, 1, 1);
    EXPECT_FALSE(refreshLeaderIfWorn(ring, &host));
    host.leader = nullptr;
    EXPECT_FALSE(refreshLeaderIfWorn(worn, &host));
}

TEST_F(SocketShopRuns, UpgradeRowsListOnlyTrainedRecipesWithTheirMaterials) {
    std::list<RUNE_UPGRADE_TRAIN_INFO> rows;
    loadUpgradeRuneInfo(&rows);
    EXPECT_TRUE(rows.empty());  // nothing trained yet
    GameCommonInfo* common = GameCommonInfo::getInstance();
    common->addUpgradeTrainEndRune("itrune_fire_3");
    common->addUpgradeTrainEndRune("itrune_water_3");
    loadUpgradeRuneInfo(&rows);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows.front().id, "itrune_fire_3");
    ASSERT_EQ(rows.front().materials.size(), 2u);
    EXPECT_EQ(rows.front().goldCost, 5000);
    // The first material's "-1" count drops it; the second stays.
    ASSERT_EQ(rows.back().materials.size(), 1u);
    EXPECT_EQ(rows.back().materials.front().key, "itrune_water_2");
    EXPECT_EQ(rows.back().materials.front().value, 2);
}

TEST_F(SocketShopRuns, UpgradeMakesThenTakesGoldAndMaterials) {
    GameCommonInfo::getInstance()->addUpgradeTrainEndRune("itrune_fire_3");
    std::list<RUNE_UPGRADE_TRAIN_INFO> rows;
    loadUpgradeRuneInfo(&rows);
    ASSERT_EQ(rows.size(), 1u);
    const RUNE_UPGRADE_TRAIN_INFO& fire3 = rows.front();  // 2 x fire 2, 1 x water 2, 5000
    std::list<ST_KEY_INT_VALUE_INFO> gained;
    inven->setGold(100000);

    // First material in full, the second not held at all: refused.
    other("itrune_fire_2", 2);
    EXPECT_FALSE(hasRowMaterials(fire3));
    EXPECT_FALSE(runeUpgradeRun(&fire3, REWARD_SOURCE_GOLD, &host, &gained));
    EXPECT_EQ(held("itrune_fire_2"), 2);

    other("itrune_water_2", 1);
    EXPECT_TRUE(runeUpgradeRun(&fire3, REWARD_SOURCE_GOLD, &host, &gained));
    EXPECT_EQ(held("itrune_fire_3"), 1);
    EXPECT_EQ(held("itrune_fire_2"), 0);
    EXPECT_EQ(held("itrune_water_2"), 0);
    EXPECT_EQ(inven->getGold(), 95000);
    ASSERT_EQ(gained.size(), 1u);
    EXPECT_EQ(gained.front().key, "itrune_fire_3");
    // Used up: the recipe stays but the next run is refused.
    EXPECT_FALSE(runeUpgradeRun(&fire3, REWARD_SOURCE_ADCOLONY, &host, &gained));
    EXPECT_EQ(gained.size(), 1u);

    // Materials held but the gold short: nothing; a video: no gold taken.
    other("itrune_fire_2", 2);
    other("itrune_water_2", 1);
    inven->setGold(4999);
    EXPECT_FALSE(runeUpgradeRun(&fire3, REWARD_SOURCE_GOLD, &host, &gained));
    EXPECT_TRUE(runeUpgradeRun(&fire3, REWARD_SOURCE_APPNEXT, &host, &gained));
    EXPECT_EQ(inven->getGold(), 4999);
    EXPECT_EQ(held("itrune_fire_3"), 2);
}

TEST_F(SocketShopRuns, UpgradeRefusedByAFullInventoryTakesNothing) {
    GameCommonInfo::getInstance()->addUpgradeTrainEndRune("itrune_earth_1");
    std::list<RUNE_UPGRADE_TRAIN_INFO> rows;
    loadUpgradeRuneInfo(&rows);
    ASSERT_EQ(rows.size(), 1u);
    other("itrune_earth_0", 3);
    ITEM_INVEN_INFO* others = inven->getItemInvenP(1);
    others->maxSize = static_cast<int32_t>(others->items.size());
    inven->setGold(3000);
    std::list<ST_KEY_INT_VALUE_INFO> gained;
    EXPECT_FALSE(runeUpgradeRun(&rows.front(), REWARD_SOURCE_GOLD, &host, &gained));
    EXPECT_EQ(held("itrune_earth_0"), 3);
    EXPECT_EQ(held("itrune_earth_1"), 0);
    EXPECT_EQ(inven->getGold(), 3000);
    EXPECT_TRUE(gained.empty());
}

TEST_F(SocketShopRuns, TrainingRowsAndTrainingRuns) {
    GameCommonInfo* common = GameCommonInfo::getInstance();
    common->addUpgradeTrainEndRune("itrune_fire_3");   // the fire training is partly learned
    common->addUpgradeTrainEndRune("itrune_earth_1");  // the earth one fully
    std::list<RUNE_UPGRADE_TRAIN_INFO> rows;
    loadUpgradeRuneTrainInfo(&rows);
    ASSERT_EQ(rows.size(), 2u);
    RUNE_UPGRADE_TRAIN_INFO& fire = rows.front();
    RUNE_UPGRADE_TRAIN_INFO& water = rows.back();
    EXPECT_EQ(fire.id, "itrune_fire_2");
    EXPECT_EQ(fire.materials.size(), 2u);
    EXPECT_EQ(water.goldCost, 0);

    // Price 0: never for gold, but a video teaches it.
    inven->setGold(50000);
    EXPECT_FALSE(runeTrainRun(&water, REWARD_SOURCE_GOLD, &host));
    EXPECT_FALSE(common->isUpgradeTrainEndRune("itrune_water_3"));
    EXPECT_TRUE(runeTrainRun(&water, REWARD_SOURCE_ADCOLONY, &host));
    EXPECT_TRUE(common->isUpgradeTrainEndRune("itrune_water_3"));
    EXPECT_EQ(inven->getGold(), 50000);

    EXPECT_TRUE(runeTrainRun(&fire, REWARD_SOURCE_GOLD, &host));
    EXPECT_EQ(fire.state, 1);
    EXPECT_EQ(inven->getGold(), 40000);
    EXPECT_TRUE(common->isUpgradeTrainEndRune("itrune_fire_2"));
    EXPECT_EQ(common->runeUpgradeTrainEndList.size(), 4u);  // the missing id added once
    EXPECT_EQ(host.messages.size(), 2u);
    // A trained row is never trained again.
    EXPECT_FALSE(runeTrainRun(&fire, REWARD_SOURCE_ADCOLONY, &host));
    EXPECT_EQ(host.messages.size(), 2u);
    loadUpgradeRuneTrainInfo(&rows);
    EXPECT_TRUE(rows.empty());
}

TEST_F(SocketShopRuns, TheAnvilLoopOutlastsTheRelayDelay) {
    // The first stage ends once its loop has completed more than once; a loop
    // of at most 0.1 s would end before the watcher's own delay.
    auto data = eng::spine::loadSkeletonData("res/effects/skill_effect/socketing_anvil.json",
                                             "res/effects/skill_effect/socketing_anvil.atlas");
    ASSERT_TRUE(data);
    const auto* stand = data->findAnimation("stand");
    ASSERT_TRUE(stand);
    EXPECT_GT(stand->duration, 0.1f);
}
