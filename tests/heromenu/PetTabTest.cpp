// The pet tab: the fellow and collection grids, the detail, summon and
// rest, the care buttons, the farewell and the pet slots.
#include <gtest/gtest.h>

#include <memory>

#include "core/EncryptedDataFile.h"
#include "core/ExpTables.h"
#include "core/GameFileDataInfo.h"
#include "core/GameRandom.h"
#include "core/GameStatistic.h"
#include "core/PetStatCalc.h"
#include "core/TableCells.h"
#include "eng/FileUtils.h"
#include "eng/Label.h"
#include "eng/ui/Button.h"
#include "eng/ui/ImageView.h"
#include "eng/ui/Text.h"
#include "frontend/AdServices.h"
#include "heromenu/HeroMenuFixture.h"
#include "heromenu/HudPartPetLayer.h"
#include "plat/Ads.h"
#include "plat/PluginLog.h"
#include "plat/RandomDevice.h"
#include "support/TempFolder.h"

namespace {

using TouchType = eng::ui::Widget::TouchEventType;

// Set-up and helpers for the pet tab. SetUp leaves the band without pets, with nothing summoned
// (key -1) and with s_add at 0, where the slot question asks for gold. A test then adds its pets
// and items and opens the tab after that.
class PetTabTest : public HeroMenuFixture {
  protected:
    void SetUp() override {
        HeroMenuFixture::SetUp();
        band = HeroBandInfo::getInstance();
        band->pets.clear();
        band->summonedPetKey = -1;
        GameCommonInfo::getInstance()->getOptionData().s_add = 0;
    }

    /// A pet of monster `id` at `level`, full hit points; its record.
    ST_PET_UNIT_INFO* addPet(const std::string& id, int level = 1, int grade = 0) {
        // The record is built locally and copied into the band; the pointer returned is to the
        // copy. Tests keep it while adding further pets, so the container must not move its
        // elements.
        ST_PET_UNIT_INFO pet;
        initPetUnitInfo(&pet);
        pet.unitId = id;
        pet.petKey = getUserHeroPKey();
        pet.level = level;
        pet.petGrade = grade;
        PET_COMBAT_VALUES v;
        calcPetCombatValues(id.c_str(), level, pet.stats, &v);
        pet.hp = pet.maxHp = v.maxHp;
        pet.mp = pet.maxMp = v.maxMp;
        // A round number in place of the table's maximum, so tests can work out experience by
        // hand. A test that needs another value sets it itself.
        pet.maxExp = 5000.f;
        band->pets.push_back(pet);
        band->addPetCollectionList(&band->pets.back());
        return &band->pets.back();
    }
    void give(const std::string& id, int count) { addOther(id, ITY_ETC, count); }
    HudPartPetLayer* openPets() {
        open(4);
        return hud->getHeroMenu() ? hud->getHeroMenu()->getPetLayer() : nullptr;
    }
    HERO_MASTERY_INFO* slotMastery() { return getHeroMasteryDataWithId(hero, "mastery_pet_inven"); }
    eng::Node* info(HudPartPetLayer* tab) { return tab->getPetInfoNode(); }
    // Kind is an index into kCareButtons, from 0 to 6: 0 revives, 1, 3 and 5 are the experience
    // and level items, 2, 4 and 6 the potions. There is no range check.
    eng::Node* careButton(HudPartPetLayer* tab, int kind) {
        return eng::findPath(info(tab),
                             std::string("care_panel/") + HudPartPetLayer::kCareButtons[kind].name);
    }
    // An empty path asks about the parent itself, and a null or missing node counts as not shown.
    static bool shown(eng::Node* parent, const std::string& path) {
        eng::Node* n = parent && !path.empty() ? eng::findPath(parent, path) : parent;
        return n && n->isVisible();
    }
    // Reads whichever of three widget types stands at the path. A missing node or one of another
    // type gives a question mark, so the comparison fails with a readable message.
    static std::string text(eng::Node* parent, const std::string& path) {
        eng::Node* n = parent ? eng::findPath(parent, path) : nullptr;
        if (auto* t = dynamic_cast<eng::ui::Text*>(n)) return t->getString();
        if (auto* b = dynamic_cast<eng::ui::TextBMFont*>(n)) return b->getString();
        if (auto* b = dynamic_cast<eng::ui::Button*>(n)) return b->getTitleText();
        return "?";
    }
    // Walks the cells from the front; i must be below the cell count, which tests assert or know
    // from the pets they added.
    const PET_SCROLL_LIST_INFO& cell(HudPartPetLayer* tab, int i) {
        return *std::next(tab->getCells().begin(), i);
    }
    // Matches by the address of the record, so the pet must be the band's own and not a copy. Null
    // if the pet has no cell.
    const PET_SCROLL_LIST_INFO* cellOf(HudPartPetLayer* tab, const ST_PET_UNIT_INFO* pet) {
        for (const PET_SCROLL_LIST_INFO& c : tab->getCells())
            if (c.pet == pet) return &c;
        return nullptr;
    }
    /// Taps a fellow cell through the touch dispatch and lets the lock run out.
    void tapCell(HudPartPetLayer* tab, const PET_SCROLL_LIST_INFO& c) {
        // The slot cell has no icon panel and takes the tap on the cell itself.
        tapNode(c.iconPanel ? static_cast<eng::Node*>(c.iconPanel) : c.cell);
        h.step(31);
        (void)tab;
    }
    /// The first percent roll of a device seeded with `seed`.
    static int firstRoll(uint32_t seed) {
        // The probe device lives only in this function, so a test that seeds another device with
        // the same number gets this roll first there.
        plat::ScopedRandomDevice probe(std::make_shared<plat::SeededRandomDevice>(seed));
        return getRandom(100);
    }
    // A tap and then 31 steps, so a lock the tap may start is over before the next one. The revive
    // test, which looks at the lock, uses tapNode alone.
    void press(eng::Node* button) {
        tapNode(button);
        h.step(31);
    }

    HeroBandInfo* band = nullptr;
};

TEST_F(PetTabTest, FellowGridPlacesFourToARowWithTheSlotCellLast) {
    for (int i = 0; i < 5; ++i) addPet(i % 2 ? "chmon_wolf_b" : "chmon_slime_g", 3 + i);
    // Level 0 is unlocked and below the maximum, so the tab adds the slot cell after the five
    // pets.
    slotMastery()->level = 0;
    HudPartPetLayer* tab = openPets();
    ASSERT_NE(tab, nullptr);
    ASSERT_EQ(tab->getCells().size(), 6u);
    auto* view = eng::findPath<eng::ui::ScrollView>(tab->getBase(), "tree_panel/scroll");
    // Three hidden layout nodes define the grid: pet_0 is the origin, pet_1 gives the column step
    // and pet_2 the height of the second row.
    const eng::Vec2 p0 = view->getChildByName("pet_0")->getPosition();
    const eng::Vec2 p1 = view->getChildByName("pet_1")->getPosition();
    const eng::Vec2 p2 = view->getChildByName("pet_2")->getPosition();
    for (const char* t : {"pet_0", "pet_1", "pet_2"}) EXPECT_FALSE(view->getChildByName(t)->isVisible());
    EXPECT_EQ(cell(tab, 0).cell->getPosition(), p0);
    // Index 3 ends the first row, index 4 opens the second, and the slot cell at index 5 stands
    // beside it, under pet_1.
    EXPECT_EQ(cell(tab, 3).cell->getPosition(), eng::Vec2(p0.x + 3 * (p1.x - p0.x), p0.y));
    EXPECT_EQ(cell(tab, 4).cell->getPosition(), eng::Vec2(p0.x, p2.y));  // the fifth starts row 2
    const PET_SCROLL_LIST_INFO& add = cell(tab, 5);
    EXPECT_EQ(add.pet, nullptr);
    EXPECT_EQ(add.iconPanel, nullptr);
    EXPECT_EQ(add.cell->getTag(), HudPartPetLayer::kAddCellTag);
    EXPECT_EQ(add.cell->getPosition(), eng::Vec2(p1.x, p2.y));
    // The slot cell is not counted: five pets out of the 10 places that go with level 0.
    EXPECT_EQ(text(tab->getBase(), "tree_panel/inven_num"), "5/10");
    EXPECT_EQ(text(cell(tab, 2).iconPanel, "level"), "5");
    // grade 0 shows one star, no pet summoned: the first is selected
    EXPECT_TRUE(shown(cell(tab, 0).iconPanel, "star_panel/star_0"));
    EXPECT_FALSE(shown(cell(tab, 0).iconPanel, "star_panel/star_1"));
    EXPECT_EQ(tab->getSelectedCell(), &cell(tab, 0));
    EXPECT_TRUE(shown(info(tab), "btn_fellow"));
    EXPECT_FALSE(shown(info(tab), "btn_rest"));
}

TEST_F(PetTabTest, RowsBelowTheViewGrowTheContainerToTheLastCell) {
    for (int i = 0; i < 13; ++i) addPet("chmon_slime_g");
    HudPartPetLayer* tab = openPets();
    ASSERT_NE(tab, nullptr);
    auto* view = eng::findPath<eng::ui::ScrollView>(tab->getBase(), "tree_panel/scroll");
    const PET_SCROLL_LIST_INFO& last = cell(tab, 12);                          // row 4, below the view
    const float raised = last.cell->getParent()->getParent()->getPositionY();  // the cells' holder
    EXPECT_GT(raised, 0.f);
    // Raising the holder by the overhang puts this cell at height 0 in the container, and the
    // container has grown by the same amount. A wrong amount would cut the row off or leave a gap.
    EXPECT_FLOAT_EQ(last.cell->getPositionY() + raised, 0.f);  // the last row ends at the bottom
    EXPECT_FLOAT_EQ(view->getInnerContainerSize().height, 420.f + raised);
}

TEST_F(PetTabTest, SummonedPetIsSelectedFirstAndRestsAndComesBack) {
    addPet("chmon_slime_g");
    ST_PET_UNIT_INFO* wolf = addPet("chmon_wolf_b", 4);
    hud->runPetUnitSummon(wolf);
    ASSERT_EQ(band->summonedPetKey, wolf->petKey);
    ASSERT_NE(scene->getPetUnit(), nullptr);
    HudPartPetLayer* tab = openPets();
    ASSERT_NE(tab, nullptr);
    // The summoned pet comes before the first one in the choice of selection.
    EXPECT_EQ(tab->getSelectedCell()->pet, wolf);
    EXPECT_TRUE(shown(tab->getSelectedCell()->selectMark, ""));
    EXPECT_TRUE(shown(info(tab), "btn_rest"));
    EXPECT_FALSE(shown(info(tab), "btn_fellow"));
    EXPECT_EQ(text(info(tab), "btn_rest/text"), "Rest");
    EXPECT_TRUE(shown(cellOf(tab, wolf)->iconPanel, "bg_active"));
    EXPECT_TRUE(shown(info(tab), "icon_panel/bg_active"));

    press(eng::findPath(info(tab), "btn_rest"));
    // Rest undoes both halves of the summoning, the band's key and the unit on the map.
    EXPECT_EQ(band->summonedPetKey, -1);
    EXPECT_EQ(scene->getPetUnit(), nullptr);
    for (const PET_SCROLL_LIST_INFO& c : tab->getCells()) EXPECT_FALSE(shown(c.iconPanel, "bg_active"));
    EXPECT_TRUE(shown(info(tab), "btn_fellow"));

    // the other pet: select it by a tap, then summon it
    tapCell(tab, cell(tab, 0));
    ASSERT_EQ(tab->getSelectedCell(), &cell(tab, 0));
    EXPECT_FALSE(shown(cell(tab, 1).selectMark, ""));
    press(eng::findPath(info(tab), "btn_fellow"));
    EXPECT_EQ(band->summonedPetKey, band->pets.front().petKey);
    ASSERT_NE(scene->getPetUnit(), nullptr);
    // Compares addresses: the unit shares the band's record and does not work on a copy.
    EXPECT_EQ(scene->getPetUnit()->petInfo, &band->pets.front());
    EXPECT_TRUE(shown(cell(tab, 0).iconPanel, "bg_active"));
    EXPECT_TRUE(shown(cell(tab, 1).iconPanel, "bg_default"));
    EXPECT_TRUE(shown(info(tab), "btn_rest"));
}

TEST_F(PetTabTest, DeadPetAndTheSpecialPetShowTheirOwnDetail) {
    ST_PET_UNIT_INFO* dead = addPet("chmon_wolf_b");
    dead->aliveState = 0;
    band->addCashuToBand(nullptr);
    ST_PET_UNIT_INFO* cashu = &band->pets.back();
    // Clears the key in case adding the special pet set it. With no summoned pet the tab selects
    // the first, which is the dead one.
    band->summonedPetKey = -1;
    HudPartPetLayer* tab = openPets();
    ASSERT_NE(tab, nullptr);
    const PET_SCROLL_LIST_INFO* c = cellOf(tab, dead);
    EXPECT_TRUE(shown(c->iconPanel, "icon_dead"));
    EXPECT_FALSE(shown(c->iconPanel, "icon"));
    auto* fellow = eng::findPath<eng::ui::Widget>(info(tab), "btn_fellow");
    ASSERT_NE(fellow, nullptr);
    EXPECT_EQ(fellow->getColor(), eng::Color3B(50, 50, 50));
    EXPECT_FALSE(fellow->isTouchEnabled());
    // Called directly, because the disabled button would stop a tap and the handler's own refusal
    // would stay untested.
    tab->pressPetFellowButton();  // a dead pet is not summoned
    EXPECT_EQ(band->summonedPetKey, -1);
    EXPECT_TRUE(shown(info(tab), "stat_panel"));
    EXPECT_TRUE(shown(info(tab), "btn_sell"));
    EXPECT_EQ(text(info(tab), "btn_sell/text"), "Farewell");

    tapCell(tab, *cellOf(tab, cashu));
    // The special pet shows neither stats nor a farewell button, just its two option lines, both
    // with the hit point icon.
    EXPECT_FALSE(shown(info(tab), "stat_panel"));
    EXPECT_FALSE(shown(info(tab), "btn_sell"));
    EXPECT_EQ(text(info(tab), "name"), getLocalString("name_cashu"));
    for (int k = 0; k < 2; ++k) {
        const std::string panel = "option_panel_" + std::to_string(k);
        EXPECT_TRUE(shown(info(tab), panel));
        auto* icon = eng::findPath<eng::ui::ImageView>(info(tab), panel + "/icon");
        EXPECT_EQ(icon->getTextureName(), "res/icon/attributeicon/hp.png");
    }
    EXPECT_FALSE(shown(info(tab), "option_panel_2"));
    // the handler refuses the special pet itself
    tab->pressPetDeleteButton();
    EXPECT_EQ(band->pets.size(), 2u);
}

TEST_F(PetTabTest, AbilityLinesByKind) {
    ST_PET_UNIT_INFO* pet = addPet("chmon_wolf_b");
    // One ability for each way of drawing a line: a ratio with two decimals, a skill with title
    // and icon, and subskill with a title alone.
    pet->abilities = {{"criticalchance_ratio", 1.5f}, {"skd_pet_heal", 3.f}, {"subskill", 1.f}};
    ST_PET_UNIT_INFO* other = addPet("chmon_slime_g");
    // A name without a special rule here, so the raw key is shown and 7.9 is cut to 7, not rounded
    // to 8.
    other->abilities = {{"lucky_charm", 7.9f}};
    HudPartPetLayer* tab = openPets();
    ASSERT_NE(tab, nullptr);
    struct Line {
        int panel;
        std::string text;
        std::string icon;  // "" when the icon stays hidden
    };
    const Line lines[] = {
        {0, getLocalString("criticalchance_ratio") + "  1.50 ", ""},
        {1, "Healing Lick", "res/icon/attributeicon/pet_heal.png"},
        {2, "Second Skill", ""},
    };
    for (const Line& l : lines) {
        const std::string panel = "option_panel_" + std::to_string(l.panel);
        EXPECT_EQ(text(info(tab), panel + "/text_option"), l.text);
        auto* icon = eng::findPath<eng::ui::ImageView>(info(tab), panel + "/icon");
        EXPECT_EQ(icon->isVisible(), !l.icon.empty()) << panel;
        if (!l.icon.empty()) EXPECT_EQ(icon->getTextureName(), l.icon);
    }
    tapCell(tab, cell(tab, 1));
    EXPECT_EQ(text(info(tab), "option_panel_0/text_option"),
              "lucky_charm  7 ");  // any other name: whole value
    EXPECT_FALSE(shown(info(tab), "option_panel_1"));
}

// Button states of the seven care kinds for one pet state and item count.
TEST_F(PetTabTest, CareButtonStatesFollowThePetAndTheCounts) {
    struct Case {
        const char* what;
        int alive;
        int level;
        bool hurt;
        int count;            // of every care item
        const char* look[7];  // "grey", "red" or "white" per kind
    };
    // Grey means the kind cannot be used on this pet, whatever is held. Red means it could be but
    // none is held, and white that it can be used now. Kind 0 needs a dead pet and the others a
    // living one; 1, 3 and 5 also need a level below 300, and 2, 4 and 6 missing hit points.
    const Case cases[] = {
        {"alive, full, none", 1, 5, false, 0, {"grey", "red", "grey", "red", "grey", "red", "grey"}},
        {"alive, hurt, some", 1, 5, true, 2, {"grey", "white", "white", "white", "white", "white", "white"}},
        {"alive, hurt, none", 1, 5, true, 0, {"grey", "red", "red", "red", "red", "red", "red"}},
        {"dead, some", 0, 5, true, 1, {"white", "grey", "grey", "grey", "grey", "grey", "grey"}},
        {"dead, none", 0, 5, true, 0, {"red", "grey", "grey", "grey", "grey", "grey", "grey"}},
        {"level 300", 1, 300, true, 1, {"grey", "grey", "white", "grey", "white", "grey", "white"}},
    };
    for (const Case& c : cases) {
        band->pets.clear();
        ItemInven::getInstance()->getItemInvenP(1)->items.clear();
        ST_PET_UNIT_INFO* pet = addPet("chmon_slime_g", c.level);
        pet->aliveState = c.alive;
        if (c.hurt) pet->hp = pet->maxHp / 2.f;
        for (const auto& b : HudPartPetLayer::kCareButtons)
            if (c.count) give(b.itemId, c.count);
        HudPartPetLayer* tab = openPets();
        ASSERT_NE(tab, nullptr);
        for (int kind = 0; kind < 7; ++kind) {
            auto* button = dynamic_cast<eng::ui::Widget*>(careButton(tab, kind));
            ASSERT_NE(button, nullptr);
            const std::string look = c.look[kind];
            const eng::Color3B want = look == "grey"  ? eng::Color3B(50, 50, 50)
                                      : look == "red" ? eng::Color3B(255, 0, 0)
                                                      : eng::Color3B::white();
            EXPECT_EQ(button->getColor(), want) << c.what << " kind " << kind;
            // A red button stays touchable; only grey turns touch off.
            EXPECT_EQ(button->isTouchEnabled(), look != "grey") << c.what << " kind " << kind;
            EXPECT_EQ(text(button, "num"), std::to_string(c.count)) << c.what;
            EXPECT_EQ(text(button, "text"), "Use");
        }
        // The menu has to go before the next round clears the pets, because its cells hold
        // pointers to them.
        hud->removeHeroBaseLayer();
    }
}

TEST_F(PetTabTest, ExperienceItemsRaiseLevelsAndRefill) {
    ST_PET_UNIT_INFO* pet = addPet("chmon_slime_g", 5);
    // The item is worth 500: 4600 + 500 reaches 5100, and 5100 - 5000 leaves 100 at level 6.
    pet->exp = 4600.f;
    pet->maxExp = 5000.f;
    pet->hp = 10.f;
    pet->mp = 0.f;
    give("itboost_pet", 1);
    give("itboost_pet_2", 1);
    HudPartPetLayer* tab = openPets();
    ASSERT_NE(tab, nullptr);
    press(careButton(tab, 1));
    const int grade = tableCellInt("char_data", "chmon_slime_g", 19, 0);
    EXPECT_EQ(pet->level, 6);
    EXPECT_FLOAT_EQ(pet->exp, 100.f);
    EXPECT_FLOAT_EQ(pet->maxExp, getPetMaxExp(6, grade));
    PET_COMBAT_VALUES v;
    // The maxima must be worked out again for the new level before the refill; hit points filled
    // to the old maximum would fail here.
    calcPetCombatValues("chmon_slime_g", 6, pet->stats, &v);
    EXPECT_FLOAT_EQ(pet->maxHp, v.maxHp);
    EXPECT_FLOAT_EQ(pet->hp, pet->maxHp);
    EXPECT_FLOAT_EQ(pet->mp, pet->maxMp);
    EXPECT_EQ(text(cell(tab, 0).iconPanel, "level"), "6");
    EXPECT_EQ(text(info(tab), "gauge_exp_back/number_level"), "6");
    EXPECT_EQ(ItemInven::getInstance()->getItemTotalCountWithID("itboost_pet"), 0);

    // worth several levels at once (small maxima from the table's first rows)
    pet->level = 1;
    pet->exp = 0.f;
    pet->maxExp = getPetMaxExp(1, grade);
    const float two = getPetMaxExp(1, grade) + getPetMaxExp(2, grade);
    // The next check counts on one item passing both first levels. If the table's values grew
    // beyond this, the test would stop here and not blame the tab.
    ASSERT_LT(two, 1000.f);
    // From level 1 the single press must loop: pay for level 1, then level 2, and stop once the
    // rest is below the maximum.
    tab->pressPetExpButton1();
    EXPECT_GE(pet->level, 3);
    EXPECT_LT(pet->exp, pet->maxExp);
}

TEST_F(PetTabTest, TheCapKeepsTheRestAndTheLevelItemKeepsTheExperience) {
    ST_PET_UNIT_INFO* pet = addPet("chmon_slime_g", 299);
    pet->exp = 10.f;
    pet->maxExp = 20.f;
    // Two items, so the press refused at the cap can be told from one that was simply out of
    // stock.
    give("itboost_pet", 2);
    HudPartPetLayer* tab = openPets();
    ASSERT_NE(tab, nullptr);
    tab->pressPetExpButton();
    EXPECT_EQ(pet->level, 300);
    EXPECT_FLOAT_EQ(pet->exp, 490.f);  // 510 - 20, and it stays at the cap
    // At the cap the three kinds that raise levels turn grey even though an item is still held.
    for (int kind : {1, 3, 5}) EXPECT_EQ(careButton(tab, kind)->getColor(), eng::Color3B(50, 50, 50));
    tab->pressPetExpButton();  // refused at the cap
    EXPECT_EQ(ItemInven::getInstance()->getItemTotalCountWithID("itboost_pet"), 1);

    pet->level = 299;
    pet->exp = 7.f;
    pet->maxExp = 9.f;
    give("itboost_pet_3", 1);
    // Draws the detail again, since its buttons still show the state of level 300.
    tab->showPetFellowListOnePetInfo();
    tab->pressPetExpButton2();
    EXPECT_EQ(pet->level, 300);
    // Unlike a level gained by experience, this one leaves both the experience and its maximum as
    // they were, 7 of 9.
    EXPECT_FLOAT_EQ(pet->exp, 7.f);
    EXPECT_FLOAT_EQ(pet->maxExp, 9.f);
    EXPECT_EQ(text(cell(tab, 0).iconPanel, "level"), "300");
}

TEST_F(PetTabTest, FloatingLabelsGoAfterSevenTenthsOfASecond) {
    ST_PET_UNIT_INFO* pet = addPet("chmon_slime_g", 5);
    // 4800 + 500 passes 5000, so one press brings out both labels: the gain and the level.
    pet->exp = 4800.f;
    give("itboost_pet", 1);
    HudPartPetLayer* tab = openPets();
    ASSERT_NE(tab, nullptr);
    tab->pressPetExpButton();
    eng::Node* num = eng::findPath(info(tab), "gauge_exp_back/num");
    ASSERT_EQ(num->getChildren().size(), 1u);
    auto* plus = dynamic_cast<eng::Label*>(num->getChildren().front());
    ASSERT_NE(plus, nullptr);
    EXPECT_EQ(plus->getString(), "+500");
    EXPECT_EQ(plus->getPosition(), eng::Vec2(num->getContentSize().width, num->getContentSize().height));
    eng::Node* gauge = eng::findPath(info(tab), "gauge_exp_back");
    // Searches again each time and gives null once the label is gone, so no pointer to a removed
    // node is kept.
    auto levelUp = [&] {
        for (eng::Node* n : gauge->getChildren())
            if (auto* l = dynamic_cast<eng::Label*>(n); l && l->getString() == "Level Up") return l;
        // The cast makes both returns the same type, which the lambda needs to deduce its own.
        return static_cast<eng::Label*>(nullptr);
    };
    ASSERT_NE(levelUp(), nullptr);
    const float y = levelUp()->getPositionY();
    // After 30 steps the label is still there and higher up; 13 more take it past 0.7 seconds.
    h.step(30);
    EXPECT_GT(levelUp()->getPositionY(), y);
    h.step(13);
    EXPECT_TRUE(num->getChildren().empty());
    EXPECT_EQ(levelUp(), nullptr);
}

TEST_F(PetTabTest, ReviveGivesHalfHitPointsFullManaAndTheMapBack) {
    ST_PET_UNIT_INFO* pet = addPet("chmon_wolf_b", 4);
    // Summoned while alive so that the band's key names this pet; the death is then set by hand.
    hud->runPetUnitSummon(pet);
    pet->aliveState = 0;
    pet->hp = 0.f;
    pet->mp = 1.f;
    pet->reviveTime = 12.f;
    hud->removeSummonPetUnit();  // it fell on the map
    ASSERT_EQ(scene->getPetUnit(), nullptr);
    give("itrevive_pet", 1);
    HudPartPetLayer* tab = openPets();
    ASSERT_NE(tab, nullptr);
    // A bare tap without the steps of press, because the last check needs the lock still running.
    tapNode(careButton(tab, 0));
    EXPECT_EQ(pet->aliveState, 1);
    // Half the hit points but all the mana. The map unit must come back with the same half as the
    // record.
    EXPECT_FLOAT_EQ(pet->hp, pet->maxHp * 0.5f);
    EXPECT_FLOAT_EQ(pet->mp, pet->maxMp);
    EXPECT_FLOAT_EQ(pet->reviveTime, 0.f);
    ASSERT_NE(scene->getPetUnit(), nullptr);
    EXPECT_FLOAT_EQ(scene->getPetUnit()->unitHp, pet->hp);
    EXPECT_TRUE(shown(cell(tab, 0).iconPanel, "icon"));
    EXPECT_FALSE(shown(cell(tab, 0).iconPanel, "icon_dead"));
    EXPECT_EQ(text(info(tab), "gauge_hp_back/num"), std::to_string(static_cast<int>(pet->hp)));
    EXPECT_EQ(ItemInven::getInstance()->getItemTotalCountWithID("itrevive_pet"), 0);
    EXPECT_FALSE(tab->isInputReady());  // revive starts the lock
}

TEST_F(PetTabTest, PotionsFillTheGapAndTheSlotIsAskedBeforeTheLastOneGoes) {
    ST_PET_UNIT_INFO* pet = addPet("chmon_slime_g", 5);
    give("itpet_potion_s", 1);
    // The key is kept because a potion slot refers to an item by its key.
    const int64_t large = addOther("itpet_potion_l", ITY_ETC, 1);
    hero->potionSlots[0] = large;
    HudPartPetLayer* tab = openPets();
    ASSERT_NE(tab, nullptr);
    // Called directly: at full hit points the handler must turn it down itself and leave the
    // potion in the bag.
    tab->pressPetToyButton();  // full hit points: refused
    EXPECT_EQ(ItemInven::getInstance()->getItemTotalCountWithID("itpet_potion_s"), 1);

    pet->hp = 1.f;
    tab->showPetFellowListOnePetInfo();
    tab->pressPetToyButton2();
    EXPECT_FLOAT_EQ(pet->hp, pet->maxHp);
    // The item goes with its last copy, so the tab has to compare the slot's key with it
    // beforehand. Done afterwards, there would be nothing to compare and the slot would keep the
    // key of an item that is gone.
    EXPECT_EQ(ItemInven::getInstance()->getItemTotalCountWithID("itpet_potion_l"), 0);
    // the slot showed that potion, so the HUD redrew: the emptied slot is cleared
    EXPECT_EQ(hero->potionSlots[0], -1);
    eng::Node* num = eng::findPath(info(tab), "gauge_hp_back/num");
    ASSERT_EQ(num->getChildren().size(), 1u);
    EXPECT_EQ(dynamic_cast<eng::Label*>(num->getChildren().front())->getString(),
              "+" + std::to_string(static_cast<int>(pet->maxHp)));
    EXPECT_TRUE(tab->isInputReady());  // potions start no lock
}

TEST_F(PetTabTest, FarewellGivesTheRolledGiftAndSelectsTheNextPet) {
    ST_PET_UNIT_INFO* first = addPet("chmon_slime_g");
    addPet("chmon_wolf_b");
    addPet("chmon_ghost_w");
    HudPartPetLayer* tab = openPets();
    ASSERT_NE(tab, nullptr);
    const int64_t secondKey = std::next(band->pets.begin())->petKey;
    // the roll, as the tab will draw it
    plat::ScopedRandomDevice scoped(std::make_shared<plat::SeededRandomDevice>(41));
    // The probe runs inside the scoped device and must not use up its first number, so that the
    // tab later draws this same roll.
    const int r = firstRoll(41);
    // The slime's candidates in table order. CARD is no item id; it is exchanged for the monster's
    // own card before the lookup.
    const std::vector<std::string> slime = {"itmat_herb", "itetc_bone", "CARD", "itmat_crystal_1",
                                            "itpet_potion_s"};
    std::string want = slime[static_cast<size_t>(heromenu::petFarewellPick(r, 5))];
    if (want == "CARD") want = "itcard_slime_g";
    const int64_t before = ItemInven::getInstance()->getItemTotalCountWithID(want);
    const int sold = GameStatistic::getInstance()->petSellNum;
    ASSERT_EQ(tab->getSelectedCell()->pet, first);
    tab->pressPetDeleteButton();
    EXPECT_EQ(band->pets.size(), 2u);
    EXPECT_EQ(GameStatistic::getInstance()->petSellNum, sold + 1);
    // A drawn name without an item row gives nothing to compare, so gift and popup are checked
    // only when the row exists.
    if (tableRow("item_data", want)) {
        EXPECT_EQ(ItemInven::getInstance()->getItemTotalCountWithID(want), before + 1) << want;
        ASSERT_NE(tab->getGainedItemPopup(), nullptr);
        EXPECT_EQ(text(tab->getGainedItemPopup(), "base/box_popup_message/text_title"),
                  getLocalString(*tableCell("item_data", want, 1)));
    }
    // the former index 0 now holds the wolf; its cell moved to the first place
    ASSERT_NE(tab->getSelectedCell(), nullptr);
    EXPECT_EQ(tab->getSelectedCell()->pet->petKey, secondKey);
    EXPECT_TRUE(shown(tab->getSelectedCell()->selectMark, ""));
    auto* view = eng::findPath<eng::ui::ScrollView>(tab->getBase(), "tree_panel/scroll");
    EXPECT_EQ(tab->getSelectedCell()->cell->getPosition(), view->getChildByName("pet_0")->getPosition());
    EXPECT_EQ(text(tab->getBase(), "tree_panel/inven_num"), "2/10");

    // the last pet: the one before it is selected
    h.step(31);
    tab->pressAddMatItemInfoPopUpCloseButton();
    EXPECT_EQ(tab->getGainedItemPopup(), nullptr);
    // Selects the ghost, now the last of two. There is no next pet, so the selection must fall
    // back to the wolf.
    tapCell(tab, *cellOf(tab, &band->pets.back()));
    tab->pressPetDeleteButton();
    ASSERT_EQ(band->pets.size(), 1u);
    EXPECT_EQ(tab->getSelectedCell()->pet, &band->pets.front());
}

TEST_F(PetTabTest, FarewellOfTheSummonedPetIsRefused) {
    addPet("chmon_slime_g");
    ST_PET_UNIT_INFO* wolf = addPet("chmon_wolf_b");
    // Setting the key is enough to make the pet count as summoned; the refusal does not need a
    // unit on the map.
    band->summonedPetKey = wolf->petKey;
    HudPartPetLayer* tab = openPets();
    ASSERT_NE(tab, nullptr);
    ASSERT_EQ(tab->getSelectedCell()->pet, wolf);
    const int sold = GameStatistic::getInstance()->petSellNum;
    tab->pressPetDeleteButton();
    EXPECT_EQ(band->pets.size(), 2u);
    // A refusal must leave the statistics alone as well as the band.
    EXPECT_EQ(GameStatistic::getInstance()->petSellNum, sold);
}

TEST(PetFarewellPick, WeightsAndShortRows) {
    struct Case {
        int roll, candidates, pick;
    };
    // Tests both ends of each range for five candidates: 0-29 picks 1, 30-44 picks 2, 45-54 picks
    // 3, 55-59 picks 4 and 60-99 picks 0. That is 30, 15, 10, 5 and 40 percent.
    const Case cases[] = {
        {0, 5, 1},
        {29, 5, 1},
        {30, 5, 2},
        {44, 5, 2},
        {45, 5, 3},
        {54, 5, 3},
        {55, 5, 4},
        {59, 5, 4},
        {60, 5, 0},
        {99, 5, 0},
        // a short row: a pick past its end takes the first candidate
        {10, 1, 0},
        {50, 3, 0},
        {40, 3, 2},
        {57, 4, 0},
    };
    // In the short rows, roll 50 with three candidates picks 3, past the last index 2, and becomes
    // 0, while roll 40 picks 2 and stands.
    for (const Case& c : cases) EXPECT_EQ(heromenu::petFarewellPick(c.roll, c.candidates), c.pick) << c.roll;
    // A maximum of zero or less gives an empty gauge instead of a division by zero; otherwise 1 of
    // 4 is 25 percent.
    EXPECT_FLOAT_EQ(heromenu::gaugePercent(5.f, 0.f), 0.f);
    EXPECT_FLOAT_EQ(heromenu::gaugePercent(5.f, -3.f), 0.f);
    EXPECT_FLOAT_EQ(heromenu::gaugePercent(1.f, 4.f), 25.f);
}

TEST_F(PetTabTest, SlotPurchasePaysTheNewLevelAndTheLastRemovesTheCell) {
    HERO_MASTERY_INFO* mastery = slotMastery();
    ItemInven* inven = ItemInven::getInstance();
    addPet("chmon_slime_g");
    // -1 is a locked mastery: there is no slot cell, and a direct call must not buy a slot either.
    mastery->level = -1;
    HudPartPetLayer* tab = openPets();
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(tab->getCells().size(), 1u);  // a locked mastery sells no slot
    tab->addPetInvenSlotRun(1);
    EXPECT_EQ(mastery->level, -1);
    hud->removeHeroBaseLayer();

    // Two below the maximum, so the first purchase leaves the slot cell in place and the second
    // removes it.
    mastery->level = mastery->maxLevel - 2;
    // The price goes by the level being bought, maxLevel - 1. With a maximum of 10, say, that is
    // 1000 + 500 x 9 = 5500, the same as 1000 + 5000 - 500.
    const int price = 1000 + 500 * mastery->maxLevel - 500;  // cell 3 + cell 4 x the new level
    inven->setGold(price - 1);
    tab = openPets();
    const PET_SCROLL_LIST_INFO& add = tab->getCells().back();
    tapCell(tab, add);  // the option off: the gold question
    ASSERT_NE(tab->getAskPopup(), nullptr);
    EXPECT_EQ(text(tab->getAskPopup(), "base/box_popup_message/text_contents"),
              "Add more pet slots?\n(" + std::to_string(price) + " Gold)");
    EXPECT_FALSE(
        eng::findPath<eng::ui::Button>(tab->getAskPopup(), "base/box_popup_message/button_yes")->isEnabled());
    tab->addPetInvenSlotRun(0);  // short of gold: the run tests it again
    EXPECT_EQ(mastery->level, mastery->maxLevel - 2);
    EXPECT_EQ(inven->getGold(), price - 1);

    inven->setGold(price + 7);
    // Opened again so that the question reads the new gold and its yes button is enabled.
    tab->showAddPetInvenSlotPopup();
    press(eng::findPath(tab->getAskPopup(), "base/box_popup_message/button_yes"));
    EXPECT_EQ(mastery->level, mastery->maxLevel - 1);
    EXPECT_EQ(inven->getGold(), 7);
    EXPECT_EQ(tab->getAskPopup(), nullptr);
    const int capacity = band->petCapacity;
    // Ten places to begin with and two more for each level.
    EXPECT_EQ(capacity, 10 + 2 * (mastery->maxLevel - 1));
    EXPECT_EQ(text(tab->getBase(), "tree_panel/inven_num"), "1/" + std::to_string(capacity));
    EXPECT_EQ(tab->getCells().size(), 2u);

    inven->setGold(1000000);
    tab->showAddPetInvenSlotPopup();
    tab->addPetInvenSlotRun(0);
    EXPECT_EQ(mastery->level, mastery->maxLevel);
    EXPECT_EQ(band->petCapacity, capacity + 2);
    EXPECT_EQ(tab->getCells().size(), 1u);  // the last level removes the cell
    tab->addPetInvenSlotRun(0);             // nothing more to buy
    EXPECT_EQ(mastery->level, mastery->maxLevel);
}

TEST_F(PetTabTest, DispatchedVideoRewardPaysTheOpenQuestionOnce) {
    HERO_MASTERY_INFO* mastery = slotMastery();
    mastery->level = 0;
    // No gold at all, so the slot gained below can only have been paid by the video.
    ItemInven::getInstance()->setGold(0);
    GameCommonInfo::getInstance()->getOptionData().s_add = 1;
    HudPartPetLayer* tab = openPets();
    ASSERT_NE(tab, nullptr);
    ASSERT_EQ(tab->getCells().size(), 1u);  // no pets: only the slot cell, nothing selected
    EXPECT_EQ(tab->getSelectedCell(), nullptr);
    EXPECT_FALSE(shown(tab->getBase(), "info_panel"));
    tapCell(tab, tab->getCells().front());
    ASSERT_NE(tab->getAskPopup(), nullptr);
    auto* ad = eng::findPath<eng::ui::Button>(tab->getAskPopup(), "base/box_popup_message/button_ad");
    ASSERT_NE(ad, nullptr);
    // The reward below is sent straight to the scene, so it does not matter that the button is
    // off.
    EXPECT_FALSE(ad->isEnabled());  // no video ready
    EXPECT_TRUE(scene->isPetSlotQuestionOpen());
    plat::clearPluginCallLog();
    dispatchAdVideoRewardTo(scene, 2);
    EXPECT_EQ(mastery->level, 1);
    EXPECT_EQ(ItemInven::getInstance()->getGold(), 0);
    EXPECT_FALSE(scene->isPetSlotQuestionOpen());
    const auto calls = plat::pluginCallLog("Appnext");
    EXPECT_NE(std::find(calls.begin(), calls.end(), "Appnext.cacheVideo(ANT_Etc)"), calls.end());
    // The open question is what makes a reward count. It closed with the first, so the second
    // finds nothing to pay for.
    dispatchAdVideoRewardTo(scene, 1);  // no question open: not paid again
    EXPECT_EQ(mastery->level, 1);
}

TEST_F(PetTabTest, BackKeyClosesTheQuestionThenPassesOn) {
    slotMastery()->level = 0;
    HudPartPetLayer* tab = openPets();
    ASSERT_NE(tab, nullptr);
    tab->showAddPetInvenSlotPopup();
    ASSERT_NE(tab->getAskPopup(), nullptr);
    // The first press is consumed by closing the question; false on the second tells the caller
    // that the key is still unused.
    EXPECT_TRUE(hud->getHeroMenu()->checkOnKeyReleased(eng::KeyCode::KEY_BACK, nullptr));
    EXPECT_EQ(tab->getAskPopup(), nullptr);
    EXPECT_FALSE(hud->getHeroMenu()->checkOnKeyReleased(eng::KeyCode::KEY_BACK, nullptr));
}

// The tab's popups are children of the frame: they go with the tab.
TEST_F(PetTabTest, AnotherTabTakesTheTabsPopupsAlong) {
    slotMastery()->level = 0;
    HudPartPetLayer* tab = openPets();
    ASSERT_NE(tab, nullptr);
    HudHeroBaseLayer* menu = hud->getHeroMenu();
    tab->showAddPetInvenSlotPopup();
    ASSERT_NE(tab->getAskPopup(), nullptr);
    // Counted with the question open. The new tab takes the old one's place among the children, so
    // the count has to fall by exactly the popup.
    const size_t withPopup = menu->getChildren().size();
    menu->pressTopTapButton(3);
    EXPECT_EQ(menu->getPetLayer(), nullptr);
    EXPECT_EQ(menu->getChildren().size(), withPopup - 1);
    EXPECT_FALSE(scene->isPetSlotQuestionOpen());
}

TEST_F(PetTabTest, CollectionMarksOwnedMonstersAndViewsSwitch) {
    addPet("chmon_wolf_b");
    // Takes the slime out by hand, so the grid holds at least one owned and one unowned monster
    // whatever the collection began with.
    band->petCollection.remove("chmon_slime_g");
    const std::list<std::string>& found = band->petCollection;
    HudPartPetLayer* tab = openPets();
    ASSERT_NE(tab, nullptr);
    press(eng::findPath(tab->getBase(), "btn_panel/btn_collect"));
    EXPECT_EQ(tab->getViewMode(), 1);
    const auto& rows = tableRows("tame_mon_data");
    ASSERT_EQ(tab->getCells().size(), rows.size());
    // Walks the rows beside the cells, which therefore have to stand in table order.
    int i = 0;
    for (const PET_SCROLL_LIST_INFO& c : tab->getCells()) {
        const std::string& id = rows[static_cast<size_t>(i++)][0];
        const bool owned = std::find(found.begin(), found.end(), id) != found.end();
        // These two ids are pinned down, or a list that is all owned or all missing would pass the
        // loop without testing both looks.
        if (id == "chmon_wolf_b") {
            EXPECT_TRUE(owned);
        }
        if (id == "chmon_slime_g") {
            EXPECT_FALSE(owned);
        }
        EXPECT_EQ(c.pet, nullptr);
        EXPECT_EQ(shown(c.iconPanel, "bg_found"), owned) << id;
        EXPECT_EQ(shown(c.iconPanel, "bg_not"), !owned) << id;
        EXPECT_EQ(shown(c.iconPanel, "icon_dead"), !owned) << id;
    }
    // Switching to the collection drops the selection; switching back selects the first pet again.
    EXPECT_EQ(tab->getSelectedCell(), nullptr);
    press(eng::findPath(tab->getBase(), "btn_panel/btn_pet"));
    EXPECT_EQ(tab->getViewMode(), 0);
    EXPECT_EQ(tab->getSelectedCell()->pet, &band->pets.front());
}

TEST_F(PetTabTest, CareFarewellAndSlotsSurviveASaveAndReload) {
    ST_PET_UNIT_INFO* pet = addPet("chmon_slime_g", 5);
    addPet("chmon_wolf_b", 2);
    pet->exp = 4600.f;
    give("itboost_pet", 2);
    slotMastery()->level = 0;
    // Enough for the first slot, which costs 1000 + 500 x 1 = 1500.
    ItemInven::getInstance()->setGold(5000);
    HudPartPetLayer* tab = openPets();
    ASSERT_NE(tab, nullptr);
    tab->pressPetExpButton();
    tab->addPetInvenSlotRun(0);
    // Selects the wolf, so the farewell does not take the pet whose care is checked after the
    // reload.
    tapCell(tab, cell(tab, 1));
    tab->pressPetDeleteButton();
    // Copied by value, because the reload replaces the record that a pointer would refer to.
    const ST_PET_UNIT_INFO kept = band->pets.front();
    const int capacity = band->petCapacity;
    const int gold = ItemInven::getInstance()->getGold();
    const int sold = GameStatistic::getInstance()->petSellNum;
    const auto collection = band->petCollection;
    // The tab goes before the reload, as its cells point at the old pets.
    hud->removeHeroBaseLayer();

    ST_HERO_INFO* reloaded = saveAndReload();
    ASSERT_NE(reloaded, nullptr);
    GameStatistic::destroyInstance();
    GameStatistic::getInstance()->loadStatisticInfo();
    HeroBandInfo* again = HeroBandInfo::getInstance();
    ASSERT_TRUE(again->loadPetCollectionArrayInfo());
    ASSERT_EQ(again->pets.size(), 1u);
    const ST_PET_UNIT_INFO& p = again->pets.front();
    EXPECT_EQ(p.petKey, kept.petKey);
    EXPECT_EQ(p.level, 6);
    EXPECT_FLOAT_EQ(p.exp, kept.exp);
    EXPECT_FLOAT_EQ(p.maxHp, kept.maxHp);
    EXPECT_EQ(getHeroMasteryDataWithId(reloaded, "mastery_pet_inven")->level, 1);
    // Capacity follows from the mastery level; this applies the loaded masteries before the two
    // capacities are compared.
    checkMasteryUnlock(reloaded, nullptr);
    EXPECT_EQ(again->petCapacity, capacity);
    EXPECT_EQ(ItemInven::getInstance()->getGold(), gold);
    EXPECT_EQ(ItemInven::getInstance()->getItemTotalCountWithID("itboost_pet"), 1);
    EXPECT_EQ(again->petCollection, collection);
    EXPECT_EQ(GameStatistic::getInstance()->petSellNum, sold);
}

// Table rows the shipped data has no use for: a pet experience row of 0
// and a farewell row of two candidates.
class PetTableEdgeTest : public PetTabTest {
  protected:
    /// Seven more tameable monsters, for a second collection row.
    static std::string moreMonsters() {
        std::string rows;
        for (int i = 0; i < 7; ++i)
            rows += "chmon_extra_" + std::to_string(i) + ",portrait_wolf_b.png,-1,-1\n";
        return rows;
    }
    void SetUp() override {
        // Tables are replaced before the base set-up runs, so the fixture starts with them. The
        // slime gets a farewell row of herb, -1 and CARD, and its own card cell is -1; levels 2
        // and 3 have a maximum of 0.
        overrideTables(overrides, {{"hero_level_exp_data", "level,exp\n1,100\n2,0\n3,0\n"},
                                   {"tame_mon_data",
                                    "char_id,portrait,dismantle_key,card_item_id\n"
                                    "chmon_slime_g,portrait_slime_g.png,dis_short,-1\n" +
                                        moreMonsters()},
                                   {"dismantle_data", "key,item1\ndis_short,itmat_herb,-1,CARD\n"}});
        PetTabTest::SetUp();
    }
    // A member, so the folder lasts as long as the test that uses its tables.
    testsupport::TempFolder overrides;
};

TEST_F(PetTableEdgeTest, MaximumOfZeroCountsAsTheMissingRow) {
    ST_PET_UNIT_INFO* pet = addPet("chmon_slime_g", 1);
    pet->exp = 40.f;
    pet->maxExp = 30.f;
    give("itboost_pet", 1);
    HudPartPetLayer* tab = openPets();
    ASSERT_NE(tab, nullptr);
    tab->pressPetExpButton();
    // 540 - 30 = 510 left at level 2, whose maximum of 0 stands for the missing row
    EXPECT_EQ(pet->level, 2);
    EXPECT_FLOAT_EQ(pet->exp, 510.f);
    // Were the 0 taken as it is, 510 would pass it and the pet would climb past level 2; the
    // substitute maximum stops it there.
    EXPECT_FLOAT_EQ(pet->maxExp, HudPartPetLayer::kMissingMaxExp);
}

TEST_F(PetTableEdgeTest, ShortFarewellRowGivesItsFirstCandidate) {
    // every roll: two candidates ("-1" is no candidate), "CARD" names no card
    for (uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        band->pets.clear();
        ST_PET_UNIT_INFO* pet = addPet("chmon_slime_g");
        HudPartPetLayer* tab = openPets();
        ASSERT_NE(tab, nullptr);
        // Installed after the tab is open, so that opening it cannot use up the first roll.
        plat::ScopedRandomDevice scoped(std::make_shared<plat::SeededRandomDevice>(seed));
        const int r = firstRoll(seed);
        const int64_t herbs = ItemInven::getInstance()->getItemTotalCountWithID("itmat_herb");
        tab->addItemByPetDelete(pet);
        // With two candidates, rolls 0 to 29 pick CARD, which yields nothing for a monster without
        // a card item. Every other roll gives the herb: 30 to 59 pick past the end and fall back
        // to 0, and 60 up pick 0.
        const bool card = heromenu::petFarewellPick(r, 2) == 1;
        EXPECT_EQ(ItemInven::getInstance()->getItemTotalCountWithID("itmat_herb"), herbs + (card ? 0 : 1))
            << r;
        EXPECT_EQ(tab->getGainedItems().size(), card ? 0u : 1u) << r;
        // A fresh tab for the next seed starts with no gained items.
        hud->removeHeroBaseLayer();
    }
}

TEST_F(PetTableEdgeTest, SeventhCollectionCellStartsRowTwo) {
    HudPartPetLayer* tab = openPets();
    ASSERT_NE(tab, nullptr);
    tab->showPetCollection();
    ASSERT_EQ(tab->getCells().size(), 8u);
    auto* view = eng::findPath<eng::ui::ScrollView>(tab->getBase(), "tree_panel/scroll");
    const eng::Vec2 p0 = view->getChildByName("pet_0")->getPosition();
    const eng::Vec2 p1 = view->getChildByName("pet_1")->getPosition();
    const eng::Vec2 p2 = view->getChildByName("pet_2")->getPosition();
    // This grid has six cells to a row where the fellow grid has four: index 5 still stands five
    // steps along the first row, and index 6 starts the second.
    EXPECT_EQ(cell(tab, 5).cell->getPosition(), eng::Vec2(p0.x + 5 * (p1.x - p0.x), p0.y));
    EXPECT_EQ(cell(tab, 6).cell->getPosition(), eng::Vec2(p0.x, p2.y));
    EXPECT_EQ(cell(tab, 7).cell->getPosition(), eng::Vec2(p1.x, p2.y));
    EXPECT_TRUE(shown(cell(tab, 6).iconPanel, "bg_not"));  // never owned
}

}  // namespace
