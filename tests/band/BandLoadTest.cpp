// Reading the band's blocks: clamping of damaged values, point checks, slot
// checks, summons, scroll upgrades, pets and the pet collection; the special
// pet and hero joining.
#include <cjson/cJSON.h>

#include "BandFixture.h"
#include "core/BandIo.h"
#include "core/ExpTables.h"
#include "core/HeroSkillRules.h"
#include "core/LocalDataFiles.h"
#include "plat/RandomDevice.h"
#include "support/RollSeeds.h"

namespace {

// Feeds hand-written JSON to the band's loaders, or calls band methods directly, and checks the
// state left in HeroBandInfo, ItemInven and GameCommonInfo. Set-up puts one hero in the band, and
// a loaded hero object with the same heroId updates that hero instead of adding a second, so
// several loads in one test build on each other. loadHero wraps a single object in "band_info",
// while loadBlock takes a whole document and the reader to run on it. Items have to be put in the
// inventory before hero JSON can name their keys.
class BandLoad : public BandTest {
  protected:
    // The base set-up goes first because it destroys the singletons and loads the tables; a hero
    // added earlier would be lost with the old band. If the assertion fails, GoogleTest does not
    // run the test body, so hero() is not reached on an empty band.
    void SetUp() override {
        BandTest::SetUp();
        ASSERT_TRUE(band()->addHeroToBand("chhero_heyni", 1));
    }
    // Fetched anew on every call rather than stored, because a test may destroy the instance
    // midway and a kept pointer would then dangle.
    static HeroBandInfo* band() { return HeroBandInfo::getInstance(); }
    // Needs a band with at least one hero, since front() on an empty list is undefined.
    static ST_HERO_INFO& hero() { return band()->heroes.front(); }

    /// Loads one hero object given as JSON text into the band.
    static void loadHero(const std::string& heroJson) {
        // Malformed text parses to null, which the assertion stops before the loader sees it.
        // ASSERT_TRUE leaves only this helper, so the calling test still runs on after the
        // failure.
        CJsonPtr doc(cJSON_Parse(("{\"band_info\": [" + heroJson + "]}").c_str()));
        ASSERT_TRUE(doc);
        band()->loadLocalHeroInfoData(doc.get());
    }
    // Unlike loadHero, the text must already carry the outer key its reader looks for, such as
    // "smu_info". The member pointer lets the summon, scroll, pet and hero readers share one path.
    static void loadBlock(const std::string& json, void (HeroBandInfo::*reader)(const cJSON*)) {
        CJsonPtr doc(cJSON_Parse(json.c_str()));
        ASSERT_TRUE(doc);
        (band()->*reader)(doc.get());
    }
    // The looked-up skill is dereferenced without a null check, so the id must be one the hero
    // has. The key is read at call time: a call after a load gives the key as that load left it.
    static int64_t key(const char* skillId) { return getHeroSkillDataWithId(&hero(), skillId)->skillKey; }
};

// equipType decides which equipment slot accepts the piece: the tests use 1 and 37 for weapons, 8
// for armor, 9 for a ring and -1 for a potion.
ST_ITEM piece(const char* id, int equipType, int group = ITY_EQUIP) {
    ST_ITEM item;
    initItem(&item);
    item.itemId = id;
    item.count = 1;
    item.groupType = group;
    item.equipType = equipType;
    return item;
}

// Returns the inventory key that slot JSON has to quote. A failed add is recorded with EXPECT,
// because ASSERT cannot be used in a function that returns a value.
int64_t own(const ST_ITEM& item) {
    int64_t k = -1;
    EXPECT_TRUE(ItemInven::getInstance()->addaddItemToInven(&item, true, &k));
    return k;
}

}  // namespace

TEST_F(BandLoad, LevelsKeysAndCountsAreClamped) {
    int64_t before = hero().heroKey;
    loadHero(R"({"heroId": "chhero_heyni", "level": 350, "heroPK": -5, "hp": -4, "mp": 3, "exp": -1,
                 "qstp": -7, "qskp": -2})");
    EXPECT_EQ(hero().level, 300);
    // A negative key is refused and the hero gets a fresh one, higher than the key it had before
    // the load.
    EXPECT_NE(hero().heroKey, before);
    EXPECT_GT(hero().heroKey, before);
    EXPECT_FLOAT_EQ(hero().hp, 0.0f);
    EXPECT_FLOAT_EQ(hero().mp, 3.0f);
    EXPECT_FLOAT_EQ(hero().exp, 0.0f);
    // The JSON names run crosswise to the fields: "qstp" feeds the extra skill points and "qskp"
    // the extra stat points, as the two budget tests below show.
    EXPECT_EQ(hero().extraSkillPoints, 0);
    EXPECT_EQ(hero().extraStatPoints, 0);

    loadHero(R"({"heroId": "chhero_heyni", "level": 0, "heroPK": 4242})");
    EXPECT_EQ(hero().level, 1);
    EXPECT_EQ(hero().heroKey, 4242);
    loadHero(R"({"heroId": "chhero_heyni", "level": "12", "heroPK": 1.5})");
    EXPECT_EQ(hero().level, 1);       // a text is no level
    EXPECT_NE(hero().heroKey, 4242);  // a fraction is no key
    EXPECT_EQ(band()->heroes.size(), 1u);
}

// The saved free and spent points must add up to exactly the budget, and neither may be negative.
// 11 + 10 = 21 is kept, 20 and 22 are refused, and -5 + 26 is refused although it also makes 21.
TEST_F(BandLoad, StatPointsAreCheckedAgainstTheBudget) {
    struct Case {
        int free;
        int str;
        bool kept;
    };
    // Level 10 with 3 extra points: 21 points in all.
    for (const Case& c :
         {Case{11, 10, true}, Case{10, 10, false}, Case{12, 10, false}, Case{-5, 26, false}}) {
        // The LUK pair and the two malformed entries must stay out of the sum: in the kept case 11
        // free and 10 in STR already make 21, so counting LUK's 4 would give 25.
        loadHero(R"({"heroId": "chhero_heyni", "level": 10, "qskp": 3, "stp": )" + std::to_string(c.free) +
                 R"(, "pointStatsInfo": [["STR", )" + std::to_string(c.str) +
                 R"(], ["LUK", 4], [5, 5], ["DEX"]]})");
        if (c.kept) {
            EXPECT_EQ(hero().spentStatPoints[STAT_STR], c.str);
            EXPECT_EQ(hero().freeStatPoints, c.free);
        } else {
            // A refused split is refunded whole. After the first case STR holds 10 points, so the
            // 0 here also shows that the load clears earlier spending.
            EXPECT_EQ(hero().spentStatPoints[STAT_STR], 0) << c.free;
            EXPECT_EQ(hero().freeStatPoints, 21) << c.free;
        }
    }
}

// Free skill points are worked out as budget minus the sum of "useskp", and the saved "skp" is
// ignored. The unknown skill's 50 points must not count, or the first load, 20 - 7 - 5 = 8, would
// go over the budget.
TEST_F(BandLoad, SkillPointsAreRecomputed) {
    auto skills = [](int roarSpent, int fireSpent) {
        return R"([{"id": "skd_demonroar", "baselevel": 5, "useskp": )" + std::to_string(roarSpent) +
               R"(}, {"id": "skd_fireball", "baselevel": 30, "useskp": )" + std::to_string(fireSpent) +
               R"(}, {"id": "skd_taming_catch", "baselevel": -1}, {"id": "skd_not_known", "useskp": 50},
                  {"id": 17}, "junk"])";
    };
    // Level 10, 2 extra: 20 points. 12 spent leaves 8, whatever "skp" said.
    loadHero(R"({"heroId": "chhero_heyni", "level": 10, "qstp": 2, "skp": 99, "skillInfo": )" + skills(7, 5) +
             "}");
    EXPECT_EQ(hero().freeSkillPoints, 8);
    EXPECT_EQ(getHeroSkillDataWithId(&hero(), "skd_fireball")->baseLevel, 20);  // capped
    EXPECT_EQ(getHeroSkillDataWithId(&hero(), "skd_taming_catch")->baseLevel, 1);
    // 25 spent is more than the budget: everything is refunded.
    loadHero(R"({"heroId": "chhero_heyni", "level": 10, "qstp": 2, "skillInfo": )" + skills(20, 5) + "}");
    EXPECT_EQ(hero().freeSkillPoints, 20);
    // The refund takes the learned level with it: the JSON said 5, yet the skill ends locked at -1
    // with nothing spent.
    EXPECT_EQ(getHeroSkillDataWithId(&hero(), "skd_demonroar")->baseLevel, -1);
    EXPECT_EQ(getHeroSkillDataWithId(&hero(), "skd_demonroar")->spentPoints, 0);
    // A negative count is 0.
    loadHero(R"({"heroId": "chhero_heyni", "level": 10, "qstp": 2, "skillInfo": )" + skills(-9, 0) + "}");
    // Without the clamp, -9 spent would raise the free points to 29.
    EXPECT_EQ(hero().freeSkillPoints, 20);
}

TEST_F(BandLoad, SkillKeysAndSlots) {
    // The keys are noted before any load, so the checks can tell a kept key from a replaced one.
    int64_t roar = key("skd_demonroar");
    int64_t fire = key("skd_fireball");
    int64_t sword = key("skd_melee_sword");
    // A saved key of another skill of the hero is not taken over.
    loadHero(R"({"heroId": "chhero_heyni", "skillInfo": [{"id": "skd_demonroar", "spk": )" +
             std::to_string(fire) + R"(}, {"id": "skd_iron_skin", "spk": 5550001}]})");
    EXPECT_EQ(key("skd_demonroar"), roar);
    EXPECT_EQ(key("skd_iron_skin"), 5550001);
    // Slot 2 is filled beforehand so that the unknown key 999999 has a visible value to leave in
    // place.
    hero().skillSlots[2] = fire;
    loadHero(R"({"heroId": "chhero_heyni", "skillSlot": [)" + std::to_string(sword) + ", " +
             std::to_string(roar) + ", 999999, " + std::to_string(roar) + ", " + std::to_string(fire) + "]}");
    EXPECT_EQ(hero().skillSlots[0], sword);
    EXPECT_EQ(hero().skillSlots[1], roar);
    EXPECT_EQ(hero().skillSlots[2], fire);  // unknown key: the slot keeps its value
    EXPECT_EQ(hero().skillSlots[3], -1);    // one skill in one slot only
}

TEST_F(BandLoad, EquipmentAndPotionSlotsNameOwnedItems) {
    int64_t sword = own(piece("fit_sword_a", 1));
    int64_t whip = own(piece("fit_whip_a", 37));
    int64_t armor = own(piece("fit_armor_a", 8));
    int64_t ring = own(piece("fit_ring_a", 9));
    int64_t potion = own(piece("itpthp_s", -1, ITY_POTION));
    auto k = [](int64_t v) { return std::to_string(v); };
    // Armor in the weapon slot, a weapon in the armor slot, a ring twice,
    // a potion key in an equipment slot, and a key nobody owns.
    loadHero(R"({"heroId": "chhero_heyni", "equipSlot": [)" + k(armor) + "," + k(sword) + "," + k(potion) +
             "," + k(ring) + "," + k(ring) + ", 12345], \"potionSlot\": [" + k(potion) + "," + k(sword) +
             ", \"x\"]}");
    // Only the first ring survives. Slots 0 to 2 get items of the wrong kind, slot 4 repeats the
    // ring from slot 3, and 12345 in slot 5 is not in the inventory.
    for (int i = 0; i < HERO_EQUIP_SLOT_COUNT; ++i) {
        EXPECT_EQ(hero().equipSlots[i], i == 3 ? ring : -1) << i;
    }
    EXPECT_EQ(hero().potionSlots[0], potion);
    EXPECT_EQ(hero().potionSlots[1], -1);
    EXPECT_EQ(GameCommonInfo::getInstance()->tamingItemReady, 0);

    loadHero(R"({"heroId": "chhero_heyni", "equipSlot": [)" + k(whip) + "," + k(armor) + "]}");
    EXPECT_EQ(hero().equipSlots[0], whip);
    EXPECT_EQ(hero().equipSlots[1], armor);
    // The flag was 0 while the weapon slot was empty; the load that places the whip and the armor
    // turns it to 1.
    EXPECT_EQ(GameCommonInfo::getInstance()->tamingItemReady, 1);
}

TEST_F(BandLoad, MasteriesAreCappedAndUnknownHeroesDoNotJoin) {
    loadHero(R"({"heroId": "chhero_heyni", "level": 30, "masteryInfo": [{"id": "mastery_inven", "level": 40},
                 {"id": "mastery_hp", "level": -9}, {"id": "mastery_none", "level": 2}, {"level": 3}]})");
    EXPECT_EQ(getHeroMasteryDataWithId(&hero(), "mastery_inven")->level, 9);
    // -9 is read as locked; the unlock check then opens it again at level 30.
    EXPECT_EQ(getHeroMasteryDataWithId(&hero(), "mastery_hp")->level, 0);
    // Loading a hero also passes the inventory mastery on to the first bag: at the capped level 9
    // its capacity is 60.
    EXPECT_EQ(ItemInven::getInstance()->getItemInvenP(0)->maxSize, 60);

    loadHero(R"({"heroId": "chhero_nobody", "level": 5})");
    loadHero(R"({"level": 5})");
    EXPECT_EQ(band()->heroes.size(), 1u);
    // Adding directly follows the same rule as loading: an unknown id is refused, and so is a hero
    // already in the band, whose level 3 request changes nothing in the count.
    EXPECT_FALSE(band()->addHeroToBand("chhero_nobody", 3));
    EXPECT_FALSE(band()->addHeroToBand("chhero_heyni", 3));
    EXPECT_EQ(band()->heroes.size(), 1u);
}

TEST_F(BandLoad, SummonsAndScrollUpgrades) {
    // Two of the five entries survive. The one with 0 hit points, the one without a heroId and the
    // bare number are dropped, while levels 400 and -2 are pulled to 300 and 1.
    loadBlock(R"({"smu_info": [
        {"heroId": "chmon_golem", "level": 400, "heroPk": 11, "hp": 20, "mp": -3, "smnt": 900},
        {"heroId": "chmon_slime_y", "level": 10, "heroPk": 12, "hp": 0},
        {"heroId": "chmon_slime_w", "level": -2, "heroPk": 13, "hp": 5},
        {"level": 3, "hp": 8}, 42]})",
              &HeroBandInfo::loadLocalSummonUnitInfoData);
    ASSERT_EQ(band()->summons.size(), 2u);
    EXPECT_EQ(band()->summons.front().level, 300);
    EXPECT_EQ(band()->summons.front().state, 1);
    EXPECT_FLOAT_EQ(band()->summons.front().mp, 0.0f);
    EXPECT_EQ(band()->summons.back().level, 1);
    band()->summons.back().hp = 0;  // no hit points left: not saved
    CJsonPtr block(band()->makeSaveLocalSummonUnitData());
    EXPECT_EQ(cJSON_GetArraySize(block.get()), 1);

    // Upgrade levels are held between 1 and 100, and the entry without a "scr_id" is skipped. The
    // list keeps the order of the JSON.
    loadBlock(R"({"scr_up_info": [{"scr_id": "itscr_a", "up_lv": -3}, {"scr_id": "itscr_b", "up_lv": 250},
                                  {"scr_id": "itscr_c", "up_lv": 40}, {"up_lv": 4}]})",
              &HeroBandInfo::loadLocalScrollUpgraeInfoData);
    ASSERT_EQ(band()->scrollUpgrades.size(), 3u);
    EXPECT_EQ(band()->scrollUpgrades.front().value, 1);
    EXPECT_EQ((++band()->scrollUpgrades.begin())->value, 100);
    EXPECT_EQ(band()->scrollUpgrades.back().value, 40);
}

TEST_F(BandLoad, PetsAreClampedToTheirMaxima) {
    // Hit points, mana and experience are limited by the maxima saved beside them, so 500 of 300
    // becomes 300. The second pet has no unitId and is dropped, as are the abilities with an empty
    // or missing key.
    loadBlock(R"({"pet_info": {"sum_petPk": 31, "pet_arry": [
        {"unitId": "chmon_wolf_b", "heroPk": 31, "level": 999, "hp": 500, "max_hp": 300, "mp": -2, "max_mp": 40,
         "exp": 90, "max_exp": 80, "rev_time": 99999, "skcool_time": -4, "stat": 7,
         "ability_info": [{"ab_key": "", "ab_val": 5}, {"ab_key": "hitpoint", "ab_val": 44},
                          {"ab_key": "attack_magic", "ab_val": 3}, {"ab_val": 1}],
         "basicStat_info": [["STR", 2.5, 0.5], ["XYZ", 1, 1]]},
        {"level": 3},
        {"unitId": "chmon_slime_g", "heroPk": 32, "level": -1}]}})",
              &HeroBandInfo::loadLocalPetUnitInfoData);
    EXPECT_EQ(band()->summonedPetKey, 31);
    ASSERT_EQ(band()->pets.size(), 2u);
    const ST_PET_UNIT_INFO& wolf = band()->pets.front();
    EXPECT_EQ(wolf.level, 300);
    EXPECT_FLOAT_EQ(wolf.hp, 300.0f);
    EXPECT_FLOAT_EQ(wolf.mp, 0.0f);
    EXPECT_FLOAT_EQ(wolf.exp, 80.0f);
    EXPECT_FLOAT_EQ(wolf.reviveTime, 1800.0f);
    EXPECT_FLOAT_EQ(wolf.skillCoolTime, 0.0f);
    EXPECT_EQ(wolf.aliveState, 1);
    ASSERT_EQ(wolf.abilities.size(), 2u);
    // The saved ability value is kept, but its base comes from the option data and not from the
    // save.
    EXPECT_FLOAT_EQ(wolf.abilities.front().value, 44.0f);
    EXPECT_FLOAT_EQ(wolf.abilities.front().base, 10.0f);  // looked up again
    EXPECT_FLOAT_EQ(wolf.abilities.back().base, 0.0f);    // no option row
    EXPECT_FLOAT_EQ(wolf.abilities.back().value, 3.0f);
    EXPECT_FLOAT_EQ(wolf.stats[STAT_STR].base, 2.5f);
    EXPECT_EQ(band()->pets.back().level, 1);
    // The lookup returns the list's own element, not a copy, hence the comparison of addresses.
    EXPECT_EQ(band()->getOnePetUnitByPetPk(32), &band()->pets.back());

    // delPetUnitList reports the former position.
    ST_PET_UNIT_INFO third;
    third.unitId = "chmon_bat_s";
    band()->pets.push_back(third);
    int index = -1;
    band()->delPetUnitList(&band()->pets.back(), &index);
    EXPECT_EQ(index, 2);
    ST_PET_UNIT_INFO stranger;
    // Reset so that the 2 from the removal above cannot pass for a result: for a pet outside the
    // list the index is left alone.
    index = -1;
    band()->delPetUnitList(&stranger, &index);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(band()->pets.size(), 2u);
}

TEST_F(BandLoad, PetCollection) {
    CJsonPtr doc(cJSON_Parse(R"({"pet_coll_info": [{"pet_id": "chmon_wolf_b"}, {"pet_id": "chmon_wolf_b"},
                                                    {"pet_id": ""}, {"pet_id": 3}, {"x": 1}]})"));
    ASSERT_TRUE(writeJsonLocalDataFile(LOCAL_DATA_PET_COLLECTION, doc.get()));
    ST_PET_UNIT_INFO pet;
    pet.unitId = "chmon_slime_g";
    band()->pets.push_back(pet);
    pet.unitId = "chmon_wolf_b";
    band()->pets.push_back(pet);
    EXPECT_TRUE(band()->loadPetCollectionArrayInfo());
    // Stored twice, kept twice; the band's pets join once each.
    EXPECT_EQ(band()->petCollection,
              (std::list<std::string>{"chmon_wolf_b", "chmon_wolf_b", "chmon_slime_g"}));
    band()->addPetCollectionList(&band()->pets.front());
    EXPECT_EQ(band()->petCollection.size(), 3u);
    EXPECT_TRUE(band()->savePetCollectionArrayInfo());
    // Both lists are emptied because a load also adds the band's pets; with them gone, the three
    // entries can only come from the saved file.
    band()->petCollection.clear();
    band()->pets.clear();
    EXPECT_TRUE(band()->loadPetCollectionArrayInfo());
    EXPECT_EQ(band()->petCollection.size(), 3u);
}

TEST_F(BandLoad, TheBandsPetsJoinAMissingOrDamagedCollection) {
    ST_PET_UNIT_INFO pet;
    pet.unitId = "chmon_slime_g";
    band()->pets.push_back(pet);
    pet.unitId = "chmon_wolf_b";
    band()->pets.push_back(pet);
    const std::string path = getSaveDataFilePath(LOCAL_DATA_PET_COLLECTION);
    const std::string cases[] = {"", "{\"pet_coll_info\": [", "[1, 2]"};  // missing, unparsable, no object
    for (const std::string& text : cases) {
        SCOPED_TRACE(text.empty() ? "missing" : text);
        // The result is ignored because in the first round there is no file to remove.
        std::remove(path.c_str());
        if (!text.empty()) {
            ASSERT_TRUE(localDataFileSave(path, text));
        }
        // Needed in each round: the pets left from the round before would satisfy the check even
        // if the load did nothing.
        band()->petCollection.clear();
        band()->loadPetCollectionArrayInfo();
        EXPECT_EQ(band()->petCollection, (std::list<std::string>{"chmon_slime_g", "chmon_wolf_b"}));
    }
}

// The capacities 40 and 13 are set by hand as markers. Recomputing them from the level 1 masteries
// would overwrite them, so they survive only if a block that is absent, a number or an object
// instead of an array is left unread.
TEST_F(BandLoad, AMissingBandBlockKeepsTheCapacities) {
    // The first hero's masteries give capacities that differ from both the
    // saved and the default ones.
    getHeroMasteryDataWithId(&hero(), "mastery_inven")->level = 1;
    getHeroMasteryDataWithId(&hero(), "mastery_pet_inven")->level = 1;
    ItemInven::getInstance()->getItemInvenP(0)->maxSize = 40;
    band()->petCapacity = 13;
    for (const char* doc : {R"({"inven": {}})", R"({"band_info": 5})", R"({"band_info": {"heroId": 1}})"}) {
        SCOPED_TRACE(doc);
        loadBlock(doc, &HeroBandInfo::loadLocalHeroInfoData);
        EXPECT_EQ(ItemInven::getInstance()->getItemInvenP(0)->maxSize, 40);
        EXPECT_EQ(band()->petCapacity, 13);
    }
    // A block that is there sets them from the masteries.
    loadHero(R"({"heroId": "chhero_heyni", "level": 30})");
    EXPECT_NE(ItemInven::getInstance()->getItemInvenP(0)->maxSize, 40);
    EXPECT_NE(band()->petCapacity, 13);
}

TEST_F(BandLoad, BasicAttacksAndDashesSavedLockedLoadLearned) {
    ASSERT_FALSE(hero().dashSkills.empty());
    const std::string sword = hero().basicAttacks.front().skillId;
    const std::string dash = hero().dashSkills.front().skillId;
    const struct {
        int saved;
        int loaded;
    } cases[] = {{-1, HERO_START_SKILL_LEVEL}, {0, HERO_START_SKILL_LEVEL}, {1, 1}};
    // Basic attacks and dashes have no locked state after loading: -1 and 0 both become the start
    // level, while a saved 1 stays as it is.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.saved);
        const std::string level = std::to_string(c.saved);
        loadHero(R"({"heroId": "chhero_heyni", "level": 10, "skillInfo": [{"id": ")" + sword +
                 R"(", "baselevel": )" + level + R"(}, {"id": ")" + dash + R"(", "baselevel": )" + level +
                 R"(}, {"id": "skd_demonroar", "baselevel": -1}]})");
        EXPECT_EQ(getHeroSkillDataWithId(&hero(), sword.c_str())->baseLevel, c.loaded);
        EXPECT_EQ(getHeroSkillDataWithId(&hero(), dash.c_str())->baseLevel, c.loaded);
        EXPECT_EQ(getHeroSkillDataWithId(&hero(), "skd_demonroar")->baseLevel, -1);  // skills stay locked
    }
}

TEST_F(BandLoad, SpecialPetOfANewGame) {
    // The seed makes the run repeatable, and the device must be in place before the pet is made.
    // The checks below use ranges, so they do not depend on the particular rolls.
    plat::ScopedRandomDevice device(std::make_shared<plat::SeededRandomDevice>(5));
    band()->addCashuToBand(nullptr);
    ASSERT_EQ(band()->pets.size(), 1u);
    const ST_PET_UNIT_INFO cashu = band()->pets.front();
    EXPECT_EQ(cashu.unitId, "chhero_cashu");
    EXPECT_EQ(band()->summonedPetKey, cashu.petKey);
    EXPECT_GE(cashu.petKey, 0);
    EXPECT_EQ(cashu.level, 1);
    EXPECT_EQ(cashu.attackKey, "-1");
    EXPECT_EQ(cashu.baseAttackKey, "-1");
    EXPECT_LE(cashu.abilities.size(), 2u);
    for (const auto& a : cashu.abilities) EXPECT_TRUE(a.key == "hitpoint" || a.key == "hp_regen");
    EXPECT_EQ(band()->petCollection, std::list<std::string>{"chhero_cashu"});
    // Size class "pet_default_s" (grade 1): STR 6 + 1.2 per level. The bonus
    // is 30 to 49 % of the base on top of the base; CHA has no base.
    EXPECT_GE(cashu.stats[STAT_STR].base, 6.0f * 1.3f - 1e-4f);
    EXPECT_LE(cashu.stats[STAT_STR].base, 6.0f * 1.49f + 1e-4f);
    EXPECT_FLOAT_EQ(cashu.stats[STAT_CHA].base, 0.0f);
    // Hit points from the stats: base 20 (attribute_data) + STR x 2 + VIT x 10.
    float str = 1.2f + 6.0f + cashu.stats[STAT_STR].base;
    float vit = 1.0f + 5.0f + cashu.stats[STAT_VIT].base;
    EXPECT_NEAR(cashu.maxHp, 20.0f + 2.0f * str + 10.0f * vit, 1e-3);
    EXPECT_FLOAT_EQ(cashu.hp, cashu.maxHp);
    EXPECT_FLOAT_EQ(cashu.mp, cashu.maxMp);
    EXPECT_FLOAT_EQ(cashu.maxExp, getPetMaxExp(1, 1));

    band()->addCashuToBand(nullptr);
    EXPECT_EQ(band()->pets.size(), 1u);
}

// With every roll the same, each stat with a base (STR 6, VIT 5) gains
// 30 + roll modulo 20 percent, and the two named abilities (hitpoint 40,
// hp_regen 2) are tripled for rolls up to 4.
TEST_F(BandLoad, SpecialPetBonusesByRoll) {
    struct Case {
        int roll, percent;
        float hitpoint, hpRegen;
    };
    // The rolls sit on the edges: 4 and 5 on either side of the tripling limit, 19 and 20 where
    // the percentage wraps from 49 back to 30, and 39 at the end of the second cycle.
    const Case cases[] = {{0, 30, 120, 6}, {4, 34, 120, 6}, {5, 35, 40, 2},
                          {19, 49, 40, 2}, {20, 30, 40, 2}, {39, 49, 40, 2}};
    for (const Case& c : cases) {
        // A band that already has the special pet gets no second one, so each roll needs a new
        // band. This also drops the hero from set-up, and hero() must not be used afterwards.
        HeroBandInfo::destroyInstance();
        plat::ScopedRandomDevice device(testsupport::constantRolls(c.roll));
        band()->addCashuToBand(nullptr);
        ASSERT_EQ(band()->pets.size(), 1u);
        const ST_PET_UNIT_INFO& cashu = band()->pets.front();
        // For roll 4 this expects 6 + 6 x 34 / 100 = 8.04, and the VIT check below 5 + 1.7 = 6.7.
        EXPECT_FLOAT_EQ(cashu.stats[STAT_STR].base, 6.0f + 6.0f * static_cast<float>(c.percent) / 100.0f)
            << c.roll;
        EXPECT_FLOAT_EQ(cashu.stats[STAT_VIT].base, 5.0f + 5.0f * static_cast<float>(c.percent) / 100.0f)
            << c.roll;
        EXPECT_FLOAT_EQ(cashu.stats[STAT_CHA].base, 0.0f);
        // Stops the test before front() and back() are read if an ability is absent.
        ASSERT_EQ(cashu.abilities.size(), 2u) << c.roll;
        EXPECT_EQ(cashu.abilities.front().key, "hitpoint");
        EXPECT_FLOAT_EQ(cashu.abilities.front().value, c.hitpoint) << c.roll;
        EXPECT_EQ(cashu.abilities.back().key, "hp_regen");
        EXPECT_FLOAT_EQ(cashu.abilities.back().value, c.hpRegen) << c.roll;
    }
}
