// A script of every socket-shop and hatchery action, each done and each
// refused, with a ledger: after every step gold, items, socketed runes,
// materials, eggs and pets must have moved by exactly what the action
// costs and makes, and a refused action must have moved nothing.
#include <gtest/gtest.h>

#include <functional>
#include <list>
#include <map>
#include <string>
#include <vector>

#include "core/GameCommonInfo.h"
#include "core/HeroBandInfo.h"
#include "core/HeroInfo.h"
#include "core/ItemGenerate.h"
#include "core/ItemInven.h"
#include "core/ItemRecord.h"
#include "plat/RandomDevice.h"
#include "shop/PetHatchRuns.h"
#include "shop/SocketShopRuns.h"
#include "support/EngineHarness.h"
#include "support/GameDataScope.h"
#include "support/RollSeeds.h"

namespace {

// Only the leader is supplied; the other hooks keep the behaviour of the base class.
struct Host : PopupShopRunHost {
    ST_HERO_INFO* leader = nullptr;
    ST_HERO_INFO* runLeaderHero() override { return leader; }
};

/// Everything an action may move.
struct Ledger {
    int64_t gold = 0;
    std::map<std::string, int64_t> held;      ///< pieces by id, both inventories
    std::map<std::string, int64_t> socketed;  ///< runes in sockets by id
    int64_t openSockets = 0;
    int64_t pets = 0;
    int64_t petLevels = 0;
    size_t trained = 0;

    // Copies the totals by value, so a snapshot taken before an action does not change with it.
    static Ledger now() {
        Ledger l;
        ItemInven* inven = ItemInven::getInstance();
        l.gold = inven->getGold();
        for (int which : {0, 1})
            for (const ST_ITEM& item : inven->getItemInvenP(which)->items) {
                // An entry in inventory 0 is one piece, while an entry in inventory 1 is a stack
                // whose count is added. An id seen for the first time starts at 0.
                l.held[item.itemId] += which == 0 ? 1 : item.count;
                l.openSockets += item.openSockets;
                for (const SOCKET_RUN_INFO& rune : item.runes) ++l.socketed[rune.runeId];
            }
        for (const ST_PET_UNIT_INFO& pet : HeroBandInfo::getInstance()->pets) {
            ++l.pets;
            l.petLevels += pet.level;
        }
        l.trained = GameCommonInfo::getInstance()->runeUpgradeTrainEndList.size();
        return l;
    }
};

/// The change an action is allowed to make.
struct Delta {
    // The defaults mean "must not move". A step names just the fields it changes, and an empty {}
    // demands that nothing changed at all.
    int64_t gold = 0;
    std::map<std::string, int64_t> held{};
    std::map<std::string, int64_t> socketed{};
    int64_t openSockets = 0;
    int64_t pets = 0;
    int64_t petLevels = 0;
    size_t trained = 0;
};

void expectMoved(const Ledger& before, const Ledger& after, const Delta& d, const std::string& step) {
    SCOPED_TRACE(step);
    EXPECT_EQ(after.gold - before.gold, d.gold);
    EXPECT_EQ(after.openSockets - before.openSockets, d.openSockets);
    EXPECT_EQ(after.pets - before.pets, d.pets);
    EXPECT_EQ(after.petLevels - before.petLevels, d.petLevels);
    // The sizes are unsigned, so a list that shrank would wrap to a huge number and fail the
    // comparison.
    EXPECT_EQ(after.trained - before.trained, d.trained);
    const auto compare = [](const std::map<std::string, int64_t>& was,
                            const std::map<std::string, int64_t>& is,
                            const std::map<std::string, int64_t>& expected, const char* what) {
        // An id missing from a map counts as 0, so a stack that vanished and one that never
        // existed are both handled without a special case.
        const auto at = [](const std::map<std::string, int64_t>& m, const std::string& id) {
            auto it = m.find(id);
            return it == m.end() ? int64_t{0} : it->second;
        };
        // Collects the ids of all three maps; only the keys matter here. This way a used-up stack,
        // an unexpected new item and an expected item that never came are all compared.
        std::map<std::string, int64_t> ids = was;
        ids.insert(is.begin(), is.end());
        ids.insert(expected.begin(), expected.end());
        for (const auto& entry : ids)
            EXPECT_EQ(at(is, entry.first) - at(was, entry.first), at(expected, entry.first))
                << what << " " << entry.first;
    };
    compare(before.held, after.held, d.held, "held");
    compare(before.socketed, after.socketed, d.socketed, "socketed");
}

class SocketPetConservation : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(HeroBandInfo::getInstance()->addHeroToBand("chhero_heyni", 10));
        host.leader = &HeroBandInfo::getInstance()->heroes.front();
        // The leader's level caps pet growth, so 40 is the ceiling for the grow steps at the end
        // of the script.
        host.leader->level = 40;
        // Nothing refills this gold later, so it has to cover all the steps paid in gold.
        inven->setGold(200000);
    }
    // Adds a copy of the item and returns the inventory's own entry, found by the key it was
    // given. `which` must name the inventory the item belongs to: 0 for equipment, 1 for the rest.
    ST_ITEM* add(const std::string& id, int count, int which) {
        ST_ITEM item;
        initItem(&item);
        EXPECT_TRUE(setFixedItem(&item, id.c_str())) << id;
        item.count = count;
        int64_t key = -1;
        inven->addaddItemToInven(&item, true, &key);
        return inven->getInvenItemWithPK(which, key);
    }
    /// Runs `action` and checks the ledger moved by `d`.
    void step(const std::string& name, const std::function<void()>& action, const Delta& d) {
        const Ledger before = Ledger::now();
        action();
        expectMoved(before, Ledger::now(), d, name);
    }

    testsupport::GameDataScope data;
    EngineHarness engine;
    plat::ScopedRandomDevice rolls{testsupport::constantRolls(50)};
    ItemInven* inven = ItemInven::getInstance();
    Host host;
};

}  // namespace

// One continuous script: each step starts from what the last one left, so moving or removing a
// step changes what the later ones may expect.
TEST_F(SocketPetConservation, EveryActionMovesExactlyWhatItCostsAndMakes) {
    ST_ITEM* sword = add("fit_leader_ring", 1, 0);
    // The ring record serves as a base and is turned into a sword, because the fire and magic
    // runes below fit a sword.
    sword->equipType = EQT_SWORD;
    sword->level = 5;
    // The loop opens two of these three sockets, so two fire runes fill the item and a third rune
    // finds no free socket.
    sword->maxSockets = 3;
    sword->openSockets = 0;
    add("itrune_fire_0", 2, 1);
    add("itrune_magic_0", 1, 1);
    add("itrune_fire_1", 2, 1);
    RUNE_UPGRADE_TRAIN_INFO stack = {};
    ST_ITEM* eggs = add("itegg_gold", 2, 1);  // an old save's stack
    // The egg row is filled in by hand and points at the stack of two, enough for two hatches
    // before the refused one.
    stack.id = "itegg_gold";
    stack.goldCost = petEggCost(stack.id);
    stack.item = eggs;

    const std::vector<int> sources = {REWARD_SOURCE_GOLD, REWARD_SOURCE_ADCOLONY};
    for (int source : sources) {
        // Multiplies the price: a run paid by video must open the same socket and take no gold.
        const int64_t pay = source == REWARD_SOURCE_GOLD ? 1 : 0;
        const std::string by = source == REWARD_SOURCE_GOLD ? " (gold)" : " (video)";
        // Read again in each round, because the price depends on how many sockets are already
        // open.
        const int socketPrice = getSockMakeGold(sword);
        step("socket" + by, [&] { EXPECT_TRUE(socketMakeRun(sword, source, &host)); },
             {.gold = -pay * socketPrice, .openSockets = 1});
    }
    ST_ITEM* fire = inven->getInvenItemWithId(1, "itrune_fire_0");
    // An inserted rune moves from held to socketed, one down and one up, so no piece is lost or
    // doubled.
    step("insert", [&] { EXPECT_TRUE(socketRuneInsertRun(sword, fire, &host).inserted); },
         {.held = {{"itrune_fire_0", -1}}, .socketed = {{"itrune_fire_0", 1}}});
    step("insert the last piece", [&] { EXPECT_TRUE(socketRuneInsertRun(sword, fire, &host).runeUsedUp); },
         {.held = {{"itrune_fire_0", -1}}, .socketed = {{"itrune_fire_0", 1}}});
    ST_ITEM* magic = inven->getInvenItemWithId(1, "itrune_magic_0");
    // The magic rune would fit a sword, so the refusal comes from the lack of a free socket.
    step("insert into a full item", [&] { EXPECT_FALSE(socketRuneInsertRun(sword, magic, &host).inserted); },
         {});
    // The price is taken once for both runes, not per rune. Open sockets are left out of the
    // delta, so they must stay open.
    step("remove", [&] { EXPECT_EQ(runeRemoveRun(sword, REWARD_SOURCE_GOLD, &host), 2); },
         {.gold = -kRuneRemovePrice, .held = {{"itrune_fire_0", 2}}, .socketed = {{"itrune_fire_0", -2}}});
    step("remove from an empty item",
         [&] { EXPECT_EQ(runeRemoveRun(sword, REWARD_SOURCE_ADCOLONY, &host), 0); }, {});

    std::list<RUNE_UPGRADE_TRAIN_INFO> rows;
    loadUpgradeRuneTrainInfo(&rows);
    ASSERT_FALSE(rows.empty());
    // Refers into `rows`, so it must not be used after the list is loaded again for the upgrades.
    RUNE_UPGRADE_TRAIN_INFO& fireTraining = rows.front();  // fire 2 and fire 3
    // One payment teaches two recipes, so the list of trained runes grows by 2.
    step("train", [&] { EXPECT_TRUE(runeTrainRun(&fireTraining, REWARD_SOURCE_GOLD, &host)); },
         {.gold = -fireTraining.goldCost, .trained = 2});
    step("train again", [&] { EXPECT_FALSE(runeTrainRun(&fireTraining, REWARD_SOURCE_ADCOLONY, &host)); },
         {});
    // Upgrade rows are listed only for trained recipes, so this load has to follow the training.
    loadUpgradeRuneInfo(&rows);
    ASSERT_FALSE(rows.empty());
    const RUNE_UPGRADE_TRAIN_INFO& fire2 = rows.front();  // two fire 1
    std::list<ST_KEY_INT_VALUE_INFO> gained;
    step("upgrade", [&] { EXPECT_TRUE(runeUpgradeRun(&fire2, REWARD_SOURCE_GOLD, &host, &gained)); },
         {.gold = -fire2.goldCost, .held = {{"itrune_fire_1", -2}, {"itrune_fire_2", 1}}});
    // The upgrade before this took both fire 1 runes, so even a video run has nothing to work
    // with.
    step("upgrade without materials",
         [&] { EXPECT_FALSE(runeUpgradeRun(&fire2, REWARD_SOURCE_ADCOLONY, &host, &gained)); }, {});

    ST_PET_UNIT_INFO pet;
    initPetUnitInfo(&pet);
    pet.unitId = "chmon_slime_g";
    pet.level = 30;
    pet.petKey = 777;
    HeroBandInfo::getInstance()->pets.push_back(pet);
    // The ledger adds up levels in the band's list, so the runs must grow that copy and not the
    // local one.
    ST_PET_UNIT_INFO* slime = &HeroBandInfo::getInstance()->pets.back();
    const int growCost = getPetGrowLevelCost(slime, 4);
    step("grow", [&] { EXPECT_EQ(petGrowRun(slime, 4, REWARD_SOURCE_GOLD, &host), 4); },
         {.gold = -growCost, .petLevels = 4});
    // The pet went from 30 to 34, so of the 20 levels asked for only 6 fit below the leader's 40,
    // and the run returns 6.
    step("grow past the leader", [&] { EXPECT_EQ(petGrowRun(slime, 20, REWARD_SOURCE_ADCOLONY, &host), 6); },
         {.petLevels = 6});
    step("grow at the leader", [&] { EXPECT_EQ(petGrowRun(slime, 1, REWARD_SOURCE_ADCOLONY, &host), 0); },
         {});
    // A hatched pet starts at level 1, so the number of pets and the sum of levels both rise by 1.
    step("hatch", [&] { EXPECT_TRUE(petEggOpenRun(&stack, REWARD_SOURCE_GOLD, &host).hatched); },
         {.gold = -stack.goldCost, .held = {{"itegg_gold", -1}}, .pets = 1, .petLevels = 1});
    step("hatch the last egg",
         [&] { EXPECT_TRUE(petEggOpenRun(&stack, REWARD_SOURCE_APPNEXT, &host).eggGone); },
         {.held = {{"itegg_gold", -1}}, .pets = 1, .petLevels = 1});
    // Both eggs are gone, so the row that still describes them must yield no pet.
    step("hatch from the emptied row",
         [&] { EXPECT_FALSE(petEggOpenRun(&stack, REWARD_SOURCE_ADCOLONY, &host).hatched); }, {});
}
