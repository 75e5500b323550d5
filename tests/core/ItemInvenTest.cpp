/*
 * Checks how the inventory singleton stores, merges, refuses, hands out, saves and reloads items,
 * with index 0 holding equipment and index 1 the other items. Tests build records from the game
 * tables, add them, and then follow the entries by item id or by the key that the add call gives
 * back. That key ties the parts together: hero slots hold it, taking checks it against worn items,
 * and loading keeps it distinct. The singleton is shared state reached through a raw pointer, so a
 * test that destroys the instance must fetch it again before the next call.
 */
#include <cjson/cJSON.h>
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "core/GameStatistic.h"
#include "core/HeroBandInfo.h"
#include "core/ItemGenerate.h"
#include "core/ItemInven.h"
#include "support/FakeBandView.h"
#include "support/GameDataScope.h"
#include "support/RecordingPlayScene.h"

namespace {

using JsonPtr = std::unique_ptr<cJSON, decltype(&cJSON_Delete)>;

// cJSON_Print returns a buffer the caller owns, so it is copied and then released with cJSON_free.
// Members are printed in their stored order, so comparing two texts also compares order.
std::string print(const cJSON* j) {
    char* t = cJSON_Print(j);
    std::string s = t;
    cJSON_free(t);
    return s;
}

// Members are built in declaration order, so the game data is in place before the inventory is
// first fetched, and it outlives the pointer on teardown.
class Inventory : public ::testing::Test {
  protected:
    // A failed fill is reported with the id but does not stop the test, because ASSERT macros
    // cannot be used in a function that returns a value. The count is written after the fill so
    // that the requested number is the one that stays.
    ST_ITEM make(const char* id, int count = 1) {
        ST_ITEM it;
        initItem(&it);
        EXPECT_TRUE(setFixedItem(&it, id)) << id;
        it.count = count;
        return it;
    }

    testsupport::GameDataScope data;
    ItemInven* inv = ItemInven::getInstance();
};

}  // namespace

TEST_F(Inventory, StacksByIdButNotEggs) {
    ST_ITEM potion = make("itpotion_s", 5);
    int64_t key1 = -1, key2 = -1;
    ASSERT_TRUE(inv->addaddItemToInven(&potion, false, &key1));
    ASSERT_NE(key1, -1);
    // The same record is added again with a new count: 5 + 3 gives one entry of 8 under the first
    // key.
    potion.count = 3;
    ASSERT_TRUE(inv->addaddItemToInven(&potion, false, &key2));
    EXPECT_EQ(key2, key1);
    EXPECT_EQ(inv->lastAddedKey, key1);
    ASSERT_EQ(inv->getItemInvenP(1)->items.size(), 1u);
    EXPECT_EQ(inv->getInvenItemWithId(1, "itpotion_s")->count, 8);

    ST_ITEM egg = make("itegg_wolf");
    int64_t e1 = -1, e2 = -1;
    ASSERT_TRUE(inv->addaddItemToInven(&egg, false, &e1));
    EXPECT_EQ(inv->lastAddedKey, e1);
    ASSERT_TRUE(inv->addaddItemToInven(&egg, false, &e2));
    EXPECT_EQ(inv->lastAddedKey, e2);
    EXPECT_NE(e1, e2);
    EXPECT_NE(e2, -1);
    // One potion stack plus two separate eggs makes three entries. The total by id adds up the
    // entries, so it is 2 for the eggs.
    EXPECT_EQ(inv->getItemInvenP(1)->items.size(), 3u);
    EXPECT_EQ(inv->getItemTotalCountWithID("itegg_wolf"), 2);

    // Every group but equipment goes to the other inventory.
    for (const char* id : {"itscroll_town", "itbox_wood", "itrune_fire_1", "itcard_wolf", "itetc_bone",
                           "itpackage_start", "ittame_meat", "itmat_iron", "itodd_relic"}) {
        ST_ITEM it = make(id);
        ASSERT_TRUE(inv->addaddItemToInven(&it, false));
        EXPECT_NE(inv->getInvenItemWithId(1, id), nullptr) << id;
    }
    EXPECT_EQ(inv->getItemInvenP(0)->items.size(), 0u);
    EXPECT_EQ(inv->getItemInvenP(2), nullptr);
    EXPECT_EQ(inv->getInvenItemWithId(7, "itpotion_s"), nullptr);
}

TEST_F(Inventory, EquipmentCapacityTellsThePlayer) {
    testsupport::RecordingPlayScene scene;
    inv->setPlayScene(&scene);
    ST_ITEM sword = make("fit_tuto_flail");
    std::set<int64_t> keys;
    for (int i = 0; i < kEquipInvenDefaultSize; ++i) {
        int64_t key = -1;
        ASSERT_TRUE(inv->addaddItemToInven(&sword, false, &key));
        keys.insert(key);
    }
    EXPECT_EQ(keys.size(), 60u);  // each piece has its own key
    // 77 is a marker: a refused add must leave the caller's key variable as it was.
    int64_t untouched = 77;
    EXPECT_FALSE(inv->addaddItemToInven(&sword, false, &untouched));
    EXPECT_EQ(untouched, 77);
    ASSERT_EQ(scene.messages.size(), 1u);
    EXPECT_EQ(scene.messages[0].kind, SHORT_MSG_STANDARD);
    EXPECT_EQ(scene.messages[0].text, getLocalString("msg_inven_full"));
    EXPECT_EQ(scene.messages[0].colour, 0x00FF00);
    EXPECT_EQ(scene.messages[0].seconds, 3.0f);
    EXPECT_EQ(scene.messages[0].icon, "");
    // The second argument lets an item in past the capacity, here as entry 61 of 60.
    EXPECT_TRUE(inv->addaddItemToInven(&sword, true));
    EXPECT_EQ(inv->getItemInvenP(0)->items.size(), 61u);
    // Without a scene the add is still refused, just with no message, so the recorded list stays
    // at one. This also detaches the local scene before it goes out of scope.
    inv->setPlayScene(nullptr);
    EXPECT_FALSE(inv->addaddItemToInven(&sword, false));
    EXPECT_EQ(scene.messages.size(), 1u);

    // The other inventory refuses silently when full.
    inv->getItemInvenP(1)->maxSize = 1;
    // Two different ids are needed here, since a second item of the same id could join the stack
    // instead of needing a free entry.
    ST_ITEM bone = make("itetc_bone"), iron = make("itmat_iron");
    EXPECT_TRUE(inv->addaddItemToInven(&bone, false));
    EXPECT_FALSE(inv->addaddItemToInven(&iron, false));
    EXPECT_TRUE(inv->addaddItemToInven(&iron, true));
}

TEST_F(Inventory, TakingSkipsWornItemsAndReportsTheCount) {
    ST_ITEM sword = make("fit_tuto_flail");
    int64_t worn = -1, free1 = -1, free2 = -1;
    inv->addaddItemToInven(&sword, false, &worn);
    inv->addaddItemToInven(&sword, false, &free1);
    inv->addaddItemToInven(&sword, false, &free2);
    testsupport::FakeBandView band;
    // The fake band reports this key as worn, so only one of three otherwise equal flails is
    // protected.
    band.wornKeys = {worn};
    EXPECT_TRUE(isHerorEquipItem(inv->getInvenItemWithPK(0, worn)));
    EXPECT_FALSE(isHerorEquipItem(inv->getInvenItemWithPK(0, free1)));

    // Five are asked for and three exist, but one is worn, so the result is the 2 really taken. A
    // short supply gives a smaller count and not a refusal.
    EXPECT_EQ(inv->delInvenItemWithID(0, "fit_tuto_flail", 5), 2);
    ASSERT_EQ(inv->getItemInvenP(0)->items.size(), 1u);
    EXPECT_EQ(inv->getItemInvenP(0)->items.front().pk, worn);
    // Naming the worn piece by its own key does not get round the protection.
    EXPECT_EQ(inv->delInvenItemWithPK(0, worn, 1), 0);

    ST_ITEM potion = make("itpotion_s", 8);
    int64_t pkey = -1;
    inv->addaddItemToInven(&potion, false, &pkey);
    // The stack runs 8 - 3 = 5, then 5 - 2 = 3. The last request for 10 gets the remaining 3 and
    // removes the emptied entry.
    EXPECT_EQ(inv->delInvenItemWithID(1, "itpotion_s", 3), 3);
    EXPECT_EQ(inv->getItemTotalCountWithID("itpotion_s"), 5);
    EXPECT_EQ(inv->delInvenItemWithPK(1, pkey, 2), 2);
    EXPECT_EQ(inv->delInvenItemWithID(1, "itpotion_s", 10), 3);
    EXPECT_EQ(inv->getInvenItemWithId(1, "itpotion_s"), nullptr);

    // Nothing happens for no id, no count or no inventory.
    inv->addaddItemToInven(&potion, false);
    EXPECT_EQ(inv->delInvenItemWithID(1, "-1", 1), 0);
    EXPECT_EQ(inv->delInvenItemWithID(1, "itpotion_s", 0), 0);
    EXPECT_EQ(inv->delInvenItemWithID(1, "itpotion_s", -2), 0);
    EXPECT_EQ(inv->delInvenItemWithID(2, "itpotion_s", 1), 0);
    EXPECT_EQ(inv->delInvenItemWithPK(1, -5, 1), 0);
    EXPECT_EQ(inv->getItemTotalCountWithID("itpotion_s"), 8);
}

// Both currencies are held between zero and an upper limit, whether they are set or added to. The
// amounts of 5000000000 do not fit in 32 bits, so a narrowing before the limit check would show up
// here.
TEST_F(Inventory, GoldAndGemLimits) {
    auto* stats = GameStatistic::getInstance();
    inv->setGold(300);
    inv->addGold(-500);
    EXPECT_EQ(inv->getGold(), 0);
    // A negative add is spending and must not lower the total of gold earned.
    EXPECT_EQ(stats->totalGetGold, 0);
    inv->setGold(kGoldMax - 50);
    inv->addGold(100);
    EXPECT_EQ(inv->getGold(), kGoldMax);
    // Only 50 of the 100 fit under the limit, yet the statistic counts the full amount. The
    // setGold calls before it add nothing to the total.
    EXPECT_EQ(stats->totalGetGold, 100);
    inv->setGold(5000000000LL);
    EXPECT_EQ(inv->getGold(), kGoldMax);
    inv->setGem(3);
    inv->addGem(-10);
    EXPECT_EQ(inv->getGem(), 0);
    inv->addGem(5000000000LL);
    EXPECT_EQ(inv->getGem(), 2147483647);
}

TEST_F(Inventory, SaveRestoreRoundTrip) {
    ST_ITEM sword;
    initItem(&sword);
    ASSERT_TRUE(setRandomItem(&sword, "rit_sword_0", 2, 30));
    // The rune is put straight into the record, without insertRune and its socket check, because
    // only its way through the save matters here.
    sword.runes.push_back({"itrune_fire_1", "attack_fire", 5});
    inv->addaddItemToInven(&sword, false);
    ST_ITEM ring = make("fit_leader_ring");
    inv->addaddItemToInven(&ring, false);
    ST_ITEM potion = make("itpotion_s", 4), egg = make("itegg_wolf");
    inv->addaddItemToInven(&potion, false);
    inv->addaddItemToInven(&egg, false);
    inv->addaddItemToInven(&egg, false);
    // 40 differs from the default of 60 and lies inside the range accepted on load, so it must
    // come back unchanged.
    inv->getItemInvenP(0)->maxSize = 40;
    inv->setGold(1234);
    inv->setGem(56);

    JsonPtr doc(cJSON_CreateObject(), &cJSON_Delete);
    // The new block now belongs to the document and is freed along with it.
    cJSON_AddItemToObject(doc.get(), "inven", inv->makeSaveLocalInvenData());
    const std::string first = print(doc.get());
    // Members in their fixed order.
    EXPECT_LT(first.find("equipMaxSize"), first.find("NotEquipMaxSize"));
    // The quotes make the search match whole member names. The capacity and array searches rely on
    // case instead: "equipMaxSize" does not match inside "NotEquipMaxSize".
    EXPECT_LT(first.find("\"g_m\""), first.find("\"g_d\""));
    EXPECT_LT(first.find("equipItemArray"), first.find("NtEquipItemArray"));

    // A fresh instance guarantees that what is checked below came from the document and was not
    // left in memory.
    ItemInven::destroyInstance();
    inv = ItemInven::getInstance();
    inv->loadLocalInvenData(doc.get());
    EXPECT_EQ(inv->getItemInvenP(0)->maxSize, 40);
    EXPECT_EQ(inv->getGold(), 1234);
    EXPECT_EQ(inv->getGem(), 56);
    ASSERT_EQ(inv->getItemInvenP(0)->items.size(), 2u);
    const ST_ITEM& back = inv->getItemInvenP(0)->items.front();
    EXPECT_EQ(back.itemName, sword.itemName);
    EXPECT_EQ(back.mainOptionValue, sword.mainOptionValue);
    EXPECT_EQ(back.runes.size(), 1u);
    JsonPtr again(cJSON_CreateObject(), &cJSON_Delete);
    cJSON_AddItemToObject(again.get(), "inven", inv->makeSaveLocalInvenData());
    // Saving again must give the same text, so a saved value or an entry order altered by loading
    // would fail here.
    EXPECT_EQ(print(again.get()), first);
}

TEST_F(Inventory, LoadChecksSavedValues) {
    JsonPtr doc(cJSON_Parse(R"({"inven": {
        "equipMaxSize": 12, "NotEquipMaxSize": -3, "g_m": -40, "g_d": 123456789,
        "equipItemArray": [
            {"it_Pk": 500, "it_id": "fit_tuto_flail", "it_Ct": 1, "it_GT": 0, "it_Et": 36},
            {"it_Pk": 500, "it_id": "fit_tuto_flail", "it_Ct": 1, "it_GT": 0, "it_Et": 36},
            {"it_Pk": -1, "it_id": "fit_tuto_flail", "it_Ct": 1, "it_GT": 0, "it_Et": 36},
            7],
        "NtEquipItemArray": [
            {"it_Pk": 501, "it_id": "itpotion_s", "it_Ct": 2, "it_GT": 1},
            {"it_Pk": 502, "it_id": "itpotion_s", "it_Ct": 3, "it_GT": 1},
            {"it_Pk": 600, "it_id": "itegg_wolf", "it_Ct": 1, "it_GT": 10},
            {"it_Pk": 600, "it_id": "itegg_wolf", "it_Ct": 1, "it_GT": 10}]}})"),
                &cJSON_Delete);
    ASSERT_TRUE(doc);
    inv->loadLocalInvenData(doc.get());
    // 12 is raised to the smallest equipment capacity, while the negative capacity of the other
    // inventory falls back to its default.
    EXPECT_EQ(inv->getItemInvenP(0)->maxSize, kEquipInvenMinSize);
    EXPECT_EQ(inv->getItemInvenP(1)->maxSize, kNotEquipInvenDefaultSize);
    EXPECT_EQ(inv->getGem(), 0);
    EXPECT_EQ(inv->getGold(), kGoldMax);
    std::set<int64_t> keys;
    for (auto* box : {inv->getItemInvenP(0), inv->getItemInvenP(1)})
        for (const auto& it : box->items) {
            EXPECT_NE(it.pk, -1);
            keys.insert(it.pk);
        }
    EXPECT_EQ(inv->getItemInvenP(0)->items.size(), 3u);  // the stray number is skipped
    // The first entry with key 500 keeps it. The second one and the entry saved with -1 are given
    // new keys.
    EXPECT_EQ(inv->getItemInvenP(0)->items.front().pk, 500);
    ASSERT_EQ(inv->getItemInvenP(1)->items.size(), 3u);
    // The saved stacks of 2 and 3 are merged, while the two eggs sharing key 600 stay separate,
    // which leaves three entries.
    EXPECT_EQ(inv->getInvenItemWithId(1, "itpotion_s")->count, 5);  // one stack
    // Three entries in each inventory give six keys, so one number may not appear in both either.
    EXPECT_EQ(keys.size(), 6u);                                     // all keys distinct

    // A document without an "inven" block changes nothing.
    JsonPtr empty(cJSON_Parse(R"({"inven": 3})"), &cJSON_Delete);
    inv->loadLocalInvenData(empty.get());
    inv->loadLocalInvenData(nullptr);
    EXPECT_EQ(inv->getGold(), kGoldMax);
}

TEST_F(Inventory, SavedEquipmentCapacityStaysInTheMasteryRange) {
    // The inventory mastery gives 20 to 60; a band without a hero keeps what
    // was saved, held to that range.
    const struct {
        // Held as text so that it can be pasted into the JSON as it stands; a null pointer leaves
        // the member out altogether.
        const char* saved;
        int loaded;
    } cases[] = {{"12", 20}, {"20", 20}, {"40", 40}, {"60", 60}, {"75", 60}, {"-5", 20}, {nullptr, 60}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.saved ? c.saved : "missing");
        // Each case starts from a new instance, so the 60 expected for a missing member is the
        // default and not the previous case's result.
        ItemInven::destroyInstance();
        inv = ItemInven::getInstance();
        // The gold member comes last in every case, so the comma after the optional capacity is
        // valid JSON.
        const std::string text = std::string(R"({"inven": {)") +
                                 (c.saved ? std::string(R"("equipMaxSize": )") + c.saved + "," : "") +
                                 R"("g_d": 5}})";
        JsonPtr doc(cJSON_Parse(text.c_str()), &cJSON_Delete);
        ASSERT_TRUE(doc);
        inv->loadLocalInvenData(doc.get());
        EXPECT_EQ(inv->getItemInvenP(0)->maxSize, c.loaded);
    }
}

TEST_F(Inventory, TutorialWeaponAndWornByAnyHeroOfTheBand) {
    auto* band = HeroBandInfo::getInstance();
    ASSERT_TRUE(band->addHeroToBand("chhero_heyni", 1));
    // This reference and the skill pointers taken from the hero are last used before the second
    // hero is added to the list.
    ST_HERO_INFO& hero = band->heroes.front();
    ASSERT_TRUE(inv->setTutoItemEquip(&hero));
    const ST_ITEM* weapon = inv->getInvenItemWithId(0, "fit_tuto_flail");
    ASSERT_NE(weapon, nullptr);
    // The slot stores the key of the inventory entry, so the weapon stays in the inventory while
    // it is worn.
    EXPECT_EQ(hero.equipSlots[EQUIP_SLOT_WEAPON], weapon->pk);
    const ST_HERO_SKILL* flail = nullptr;
    for (const auto& b : hero.basicAttacks)
        if (b.skillId == "skd_melee_flail") flail = &b;
    ASSERT_NE(flail, nullptr);
    // Skill slots also hold keys, not ids, so the expected key is looked up among the hero's own
    // attacks first.
    EXPECT_EQ(hero.skillSlots[0], flail->skillKey);
    const ST_HERO_SKILL* roar = getHeroSkillDataWithId(&hero, "skd_demonroar");
    ASSERT_NE(roar, nullptr);
    EXPECT_EQ(hero.skillSlots[1], roar->skillKey);
    EXPECT_TRUE(isHerorEquipItem(weapon));
    EXPECT_FALSE(inv->setTutoItemEquip(nullptr));

    // A second hero's equipment counts as worn as well.
    ST_ITEM ring;
    initItem(&ring);
    ASSERT_TRUE(setFixedItem(&ring, "fit_leader_ring"));
    int64_t ringKey = -1;
    inv->addaddItemToInven(&ring, false, &ringKey);
    ST_HERO_INFO second;
    // Only the ring slot is filled in; the key in it is enough to make the item count as worn.
    second.equipSlots[EQUIP_SLOT_RING] = ringKey;
    band->heroes.push_back(second);
    EXPECT_TRUE(isHerorEquipItem(inv->getInvenItemWithPK(0, ringKey)));
    // Each item is the only one of its id and is worn by a different hero, so neither request
    // takes anything.
    EXPECT_EQ(inv->delInvenItemWithID(0, "fit_leader_ring", 1), 0);
    EXPECT_EQ(inv->delInvenItemWithID(0, "fit_tuto_flail", 1), 0);
}
