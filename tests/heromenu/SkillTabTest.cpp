/*
 * Tests the skill tab from three sides: what the tree and detail panel show, what a level-up
 * changes in the hero, the unit and the save, and how a skill's number line is worked out. The
 * fixture tests prepare the hero's skills and points first, then open the tab, so that it is built
 * from those values. After that they select by tag or by tap and read labels back from the nodes.
 * The number rules run without a tab, straight on heromenu::skillNumberLine. A last fixture swaps
 * in its own level table to reach edge values.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/EncryptedDataFile.h"
#include "core/GameFileDataInfo.h"
#include "eng/FileUtils.h"
#include "eng/ui/Text.h"
#include "heromenu/HeroMenuFixture.h"
#include "heromenu/HudPartSkillLayer.h"
#include "support/GameDataScope.h"
#include "support/TempFolder.h"
#include "units/CombatSkillInfo.h"

namespace {

using TouchType = eng::ui::Widget::TouchEventType;

class SkillTabTest : public HeroMenuFixture {
  protected:
    // A null menu comes back as a null tab, which callers assert on.
    HudPartSkillLayer* openSkills() {
        HudHeroBaseLayer* menu = open(1);
        return menu ? menu->getSkillLayer() : nullptr;
    }
    // The panel carrying the level, lock and selection marks is a child named after the skill id.
    // It also holds the tag by which the tab finds an icon.
    static eng::Node* iconPanel(const SKILL_TREE_ICON_INFO& e) {
        return e.iconBase->getChildByName(e.heroSkill->skillId);
    }
    // Gives the address of the tab's own list element, which lets tests compare it with
    // getSelectedIcon by pointer. A skill that is not listed gives nullptr.
    static const SKILL_TREE_ICON_INFO* entry(HudPartSkillLayer* tab, const std::string& id) {
        for (const auto& e : tab->getTreeIcons())
            if (e.heroSkill->skillId == id) return &e;
        return nullptr;
    }
    // Selects through the icon's tag, without a touch. If the skill is not listed, the ASSERT ends
    // only this helper and the test goes on with the old selection.
    void select(HudPartSkillLayer* tab, const std::string& id) {
        const SKILL_TREE_ICON_INFO* e = entry(tab, id);
        ASSERT_NE(e, nullptr) << id;
        tab->showSkillTreeOneSkillInfo(iconPanel(*e)->getTag());
    }
    // Hands out the hero's own skill data, so tests write levels straight into what the tab reads.
    ST_HERO_SKILL* skill(const std::string& id) { return getHeroSkillDataWithId(hero, id.c_str()); }
};

TEST_F(SkillTabTest, TreeShowsTheLeadersTreeSkillsWithTheirState) {
    // Set before the tab opens, so the first drawing already has them. A learned level of 0 with a
    // bonus of 2 shows that the bonus alone is enough to count as open.
    skill("skd_demonroar")->baseLevel = 0;
    skill("skd_demonroar")->bonusLevel = 2;
    hero->freeSkillPoints = 4;
    HudPartSkillLayer* tab = openSkills();
    ASSERT_NE(tab, nullptr);
    // a skill with tree flag 0, one the hero lacks: hidden and not listed
    std::vector<std::string> ids;
    for (const auto& e : tab->getTreeIcons()) ids.push_back(e.heroSkill->skillId);
    EXPECT_EQ(ids,
              (std::vector<std::string>{"skd_demonroar", "skd_taming_catch", "skd_fireball", "a_morespore"}));
    eng::Node* scroll = eng::findPath(tab->getBase(), "tree_panel/tree_scroll");
    // A hidden skill keeps its slot in the scroll node; only the base below the slot's first child
    // is switched off.
    EXPECT_FALSE(
        scroll->getChildByName("skd_spore_bomb")->getChildren().front()->getChildByName("base")->isVisible());
    EXPECT_FALSE(
        scroll->getChildByName("skd_imp_ward")->getChildren().front()->getChildByName("base")->isVisible());
    EXPECT_NE(scroll->getChildByName("line"), nullptr);  // decorations stay

    // learned 0 + bonus 2 of 10: "2/10", no lock; the first icon is selected
    eng::Node* roar = iconPanel(*entry(tab, "skd_demonroar"));
    EXPECT_EQ(labelAt(roar, "level"), "2/10");
    EXPECT_TRUE(shownAt(roar, "level"));
    EXPECT_FALSE(shownAt(roar, "lock_bg"));
    EXPECT_TRUE(shownAt(roar, "slotbg"));
    EXPECT_TRUE(shownAt(roar, "select"));
    EXPECT_EQ(tab->getSelectedIcon(), entry(tab, "skd_demonroar"));

    // locked: lock and opening level, no level text; passive frame
    eng::Node* fire = iconPanel(*entry(tab, "skd_fireball"));
    EXPECT_TRUE(shownAt(fire, "lock_bg"));
    EXPECT_EQ(labelAt(fire, "open_level"), "3");
    EXPECT_FALSE(shownAt(fire, "level"));
    eng::Node* spore = iconPanel(*entry(tab, "a_morespore"));
    EXPECT_TRUE(shownAt(spore, "slotbg_b"));
    EXPECT_FALSE(shownAt(spore, "slotbg"));
    // The list position cannot stand in for the tag: this is the fourth listed icon, yet it
    // carries 6. That is why select reads the tag from the panel.
    EXPECT_EQ(iconPanel(*entry(tab, "a_morespore"))->getTag(), 6);  // hidden slots still count

    EXPECT_EQ(labelAt(tab->getBase(), "skill_point_panel/num"), "4");

    // a tap selects another icon and starts the lock
    tapNode(fire);
    EXPECT_EQ(tab->getSelectedIcon(), entry(tab, "skd_fireball"));
    EXPECT_FALSE(tab->isInputReady());
    EXPECT_FALSE(shownAt(roar, "select"));
}

// Expected numbers come from the skill's own record, so the test holds when the balance data
// changes. Damage is the level times damagePerLevel plus damageBase.
TEST_F(SkillTabTest, DetailShowsNumbersCostAndUpgrade) {
    hero->freeSkillPoints = 0;
    HudPartSkillLayer* tab = openSkills();
    ASSERT_NE(tab, nullptr);
    const COMBAT_SKILL_INFO* record = leader->getSelectedSkillInfo("skd_demonroar");
    ASSERT_NE(record, nullptr);
    ASSERT_FALSE(record->damages.empty());
    // The left panel shows this row at level 1, the upgrade panel the same row at level 2.
    const auto& row = record->damages.front();
    eng::Node* d = tab->getDetailBase();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(labelAt(d, "skill_info_panel/skill_name"), "Demon Roar");
    EXPECT_EQ(labelAt(d, "skill_info_panel/skill_level/lv_num"), "1/10");
    EXPECT_TRUE(shownAt(d, "skill_info_panel/skill_attr"));
    EXPECT_FALSE(shownAt(d, "skill_info_panel/skill_attr_a"));
    EXPECT_EQ(labelAt(d, "skill_info_panel/skill_attr/dmg_num"),
              std::to_string(row.damagePerLevel + row.damageBase));
    EXPECT_EQ(labelAt(d, "skill_info_panel/skill_attr/mp"), "MP");
    EXPECT_EQ(labelAt(d, "skill_info_panel/skill_attr/mp_num"),
              std::to_string(static_cast<int>(record->costPerLevel + record->costBase)));
    EXPECT_EQ(labelAt(d, "skill_upgrade_panel/skill_level/lv_num"), "2");
    EXPECT_EQ(labelAt(d, "skill_upgrade_panel/skill_attr/dmg_num"),
              std::to_string(2 * row.damagePerLevel + row.damageBase));
    // no points: grey button, red cost
    eng::Node* point = eng::findPath(d, "skill_upgrade_panel/point_panel");
    EXPECT_EQ(labelAt(point, "num"), "1");
    // With 0 free points the cost of 1 cannot be paid, which the panel shows by colour alone; it
    // stays visible.
    EXPECT_EQ(point->getChildByName("btn_up")->getColor(), eng::Color3B(80, 80, 80));
    auto* num = point->getChildByName<eng::ui::Text>("num");
    EXPECT_EQ(num->getTextColor().r, 255);
    EXPECT_EQ(num->getTextColor().g, 0);

    // locked skills: their opening conditions, no upgrade panel
    struct Case {
        const char* id;
        const char* unlock;
    };
    // Two forms of the condition text: a hero level by itself, and a hero level followed by a
    // second line naming the skill to learn first.
    for (const Case& c : {Case{"skd_fireball", "Opens at hero level : 3"},
                          Case{"a_morespore", "Opens at hero level : 10\nLearn first : Spore Bomb"}}) {
        select(tab, c.id);
        // Read again after each selection, so that the checks look at the panel now on show.
        d = tab->getDetailBase();
        EXPECT_TRUE(shownAt(d, "skill_info_panel/unlock_text")) << c.id;
        EXPECT_EQ(labelAt(d, "skill_info_panel/unlock_text"), c.unlock);
        EXPECT_FALSE(shownAt(d, "skill_info_panel/skill_level")) << c.id;
        EXPECT_FALSE(shownAt(d, "skill_upgrade_panel")) << c.id;
    }

    // at the maximum: no upgrade panel
    skill("skd_demonroar")->baseLevel = 10;
    select(tab, "skd_demonroar");
    EXPECT_FALSE(shownAt(tab->getDetailBase(), "skill_upgrade_panel"));
    // a tag no icon has leaves the panel empty
    tab->showSkillTreeOneSkillInfo(99);
    EXPECT_EQ(tab->getSelectedIcon(), nullptr);
    EXPECT_TRUE(tab->getBase()->getChildByName("info_panel")->getChildren().empty());
}

// The same hero runs through all the cases, so each one sets the level and points it depends on. A
// refusal shows as unchanged level, points and spent points.
TEST_F(SkillTabTest, LevelUpSpendsPointsAndRefusesSilently) {
    struct Case {
        const char* id;
        int learned;
        int points;
        int learnedAfter;
        int pointsAfter;
    };
    const Case cases[] = {
        {"skd_demonroar", 1, 1, 2, 0},     // exact points leave 0
        {"skd_demonroar", 1, 0, 1, 0},     // short of points
        {"skd_demonroar", 10, 5, 10, 5},   // at the maximum
        {"skd_taming_catch", 1, 0, 2, 0},  // a level that costs nothing
        {"skd_fireball", -1, 5, -1, 5},    // locked: refused, never -1 -> 0
    };
    for (const Case& c : cases) {
        skill(c.id)->baseLevel = c.learned;
        hero->freeSkillPoints = c.points;
        // Opened anew for each case, after the values are set, so the tab starts from them.
        HudPartSkillLayer* tab = openSkills();
        ASSERT_NE(tab, nullptr);
        select(tab, c.id);
        // Spent points carry over between cases: the first demon roar case adds 1 that the next
        // one still holds. Only the difference is compared, and it must equal the free points
        // lost.
        const int spent = skill(c.id)->spentPoints;
        tab->pressSkillLvUpButton(nullptr, TouchType::ENDED);
        EXPECT_EQ(skill(c.id)->baseLevel, c.learnedAfter) << c.id << " " << c.learned;
        EXPECT_EQ(hero->freeSkillPoints, c.pointsAfter) << c.id << " " << c.learned;
        EXPECT_EQ(skill(c.id)->spentPoints - spent, c.points - c.pointsAfter) << c.id;
        EXPECT_EQ(labelAt(tab->getBase(), "skill_point_panel/num"), std::to_string(c.pointsAfter)) << c.id;
        // Closes the menu and lets a step pass before the next case opens its own.
        hud->removeHeroBaseLayer();
        h.step(1);
    }
}

// Two level-ups take the learned level from 1 to 3 and the free points from 3 to 1. With the bonus
// of 1 the unit's skill stands at 4.
TEST_F(SkillTabTest, LevelUpReachesTheUnitAndOpensSkills) {
    hero->freeSkillPoints = 3;
    // Unit and hero both stand at 3, the fireball's opening level, yet the skill stays locked
    // until a level-up runs the unlock check.
    leader->unitLevel = 3;
    hero->level = 3;
    HudPartSkillLayer* tab = openSkills();
    ASSERT_NE(tab, nullptr);
    ASSERT_EQ(tab->getSelectedIcon(), entry(tab, "skd_demonroar"));
    skill("skd_demonroar")->bonusLevel = 1;
    // a real tap on the point panel, twice: the level-up starts no lock
    tapNode(eng::findPath(tab->getDetailBase(), "skill_upgrade_panel/point_panel"));
    // The panel is looked up again, since the first level-up may have redrawn the details.
    tapNode(eng::findPath(tab->getDetailBase(), "skill_upgrade_panel/point_panel"));
    EXPECT_EQ(skill("skd_demonroar")->baseLevel, 3);
    EXPECT_EQ(hero->freeSkillPoints, 1);
    EXPECT_EQ(leader->getSelectedSkillInfo("skd_demonroar")->skillLevel, 4);
    eng::Node* d = tab->getDetailBase();
    EXPECT_EQ(labelAt(d, "skill_info_panel/skill_level/lv_num"), "4/10");
    // Both panels read 4 for different reasons. The info panel adds the bonus, 3 + 1, while the
    // upgrade panel shows the next learned level without it; counting the bonus there would give
    // 5.
    EXPECT_EQ(labelAt(d, "skill_upgrade_panel/skill_level/lv_num"), "4");
    EXPECT_EQ(labelAt(iconPanel(*entry(tab, "skd_demonroar")), "level"), "4/10");
    // the unit's unlock check opened the fireball at level 3: its icon is redrawn
    EXPECT_GE(skill("skd_fireball")->baseLevel, 1);
    EXPECT_NE(leader->getSelectedSkillInfo("skd_fireball"), nullptr);
    EXPECT_FALSE(shownAt(iconPanel(*entry(tab, "skd_fireball")), "lock_bg"));
}

// One point goes to demon roar and none to taming catch, so 1 spent and 1 free still add up to the
// 2 the hero began with.
TEST_F(SkillTabTest, RaisedLevelsSurviveASaveAndReload) {
    // the loader recounts free points from the level: keep them consistent
    hero->level = 2;
    hero->freeSkillPoints = 2;
    HudPartSkillLayer* tab = openSkills();
    ASSERT_NE(tab, nullptr);
    // No select is needed before this press, because opening the tab already picked the first
    // icon.
    tab->pressSkillLvUpButton(nullptr, TouchType::ENDED);  // demon roar, 1 point
    select(tab, "skd_taming_catch");
    tab->pressSkillLvUpButton(nullptr, TouchType::ENDED);  // free
    hud->removeHeroBaseLayer();
    ASSERT_EQ(hero->freeSkillPoints, 1);
    // Makes sure the band holds this very hero object. Otherwise the save would write another one
    // and the reload would say nothing about the levels raised here.
    ASSERT_EQ(HeroBandInfo::getInstance()->getBandHeroById("chhero_heyni"), hero);
    ST_HERO_INFO* loaded = saveAndReload();
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->freeSkillPoints, 1);
    EXPECT_EQ(getHeroSkillDataWithId(loaded, "skd_demonroar")->baseLevel, 2);
    EXPECT_EQ(getHeroSkillDataWithId(loaded, "skd_demonroar")->spentPoints, 1);
    EXPECT_EQ(getHeroSkillDataWithId(loaded, "skd_taming_catch")->baseLevel, 2);
    EXPECT_EQ(getHeroSkillDataWithId(loaded, "skd_taming_catch")->spentPoints, 0);
}

// The number rules over hand-made damage rows (type, attribute, text, int
// base, int per level, real base, real per level).
TEST(SkillNumberLineTest, EveryRuleGivesItsGroupLabelAndText) {
    testsupport::GameDataScope data;
    // Fills only the damage rows and leaves the rest of the record at its defaults, since the
    // cases vary nothing else in it.
    auto record = [](std::vector<COMBAT_SKILL_DAMAGE_INFO> rows) {
        COMBAT_SKILL_INFO r;
        r.damages = std::move(rows);
        return r;
    };
    // The integer and real pairs give different results, so a case shows which pair its rule
    // reads. At level 2 the integers make 100 + 2 * 10 = 120, the reals 2.5 + 2 * 0.5 = 3.5.
    const COMBAT_SKILL_DAMAGE_INFO fire{"magic_attack", "attack_fire", "-1", 100, 10, 2.5f, 0.5f};
    const COMBAT_SKILL_DAMAGE_INFO water{"magic_attack", "attack_water", "-1", -50, 5, 0.f, 0.f};
    // Its integers are 0, so a duration can only come from the reals: at level 3, 4.0 + 3 * 1.5 =
    // 8.5, shown as "8" because the fraction is dropped.
    const COMBAT_SKILL_DAMAGE_INFO life{"magic_buff", "lifetime", "-1", 0, 0, 4.0f, 1.5f};
    // At level 2 this makes -30 + 2 = -28, which a passive skill shows as "0". The water row stays
    // negative for active skills.
    const COMBAT_SKILL_DAMAGE_INFO weak{"magic_debuff", "attack_normal", "-1", -30, 1, 0.f, 0.f};
    struct Case {
        const char* id;
        bool passive;
        COMBAT_SKILL_INFO record;
        int level;
        heromenu::SkillNumberLine expect;
    };
    // Skill_attr lines expect the attribute id as label, skill_attr_a lines a readable name. Demon
    // rage and green mist read the second row, so with one row demon rage gives an empty line. The
    // spore bombs depart from the plain sum: fire at level 2 would be 120 but 140 is expected, and
    // the ice form expects 145 where the sum is 110. An expected {} means group, label and text
    // are all empty.
    const Case cases[] = {
        {"skd_melee_whip", false, record({fire}), 3, {"skill_attr", "attack_fire", "130(%)"}},
        {"skd_melee_flail", false, record({fire}), 0, {"skill_attr", "attack_fire", "100(%)"}},
        {"skd_demonroar",
         false,
         record({water}),
         2,
         {"skill_attr", "attack_water", "-40"}},  // negative shown
        {"skd_line_trap", false, record({fire}), 1, {"skill_attr", "attack_fire", "110"}},
        {"skd_demon_rage", false, record({fire, water}), 4, {"skill_attr", "attack_water", "-30"}},
        {"skd_demon_rage", false, record({fire}), 4, {}},  // the row the rule reads is missing
        {"skd_spore_bomb", false, record({fire}), 2, {"skill_attr", "attack_poison", "140"}},
        {"skd_spore_bomb_ice", false, record({fire}), 1, {"skill_attr_a", "Water", "145"}},
        {"skd_purple_skin", false, record({life}), 3, {"skill_attr_a", "Duration", "8"}},
        {"skd_green_mist", false, record({fire, water}), 1, {"skill_attr_a", "Water", "-45"}},
        {"skd_fireball", false, record({fire}), 1, {}},  // no number line
        {"skd_demonroar", false, record({}), 1, {}},     // no damage rows
        {"a_howling", true, record({fire}), 2, {"skill_attr_a", "Duration", "3"}},
        {"a_morespore", true, record({fire}), 1, {"skill_attr_a", "Fire Attack", "110"}},
        {"a_lifelinetrap", true, record({life}), 2, {"skill_attr_a", "Duration", "7"}},
        {"a_other", true, record({weak}), 2, {"skill_attr_a", "Attack", "0"}},  // negative passive: 0
    };
    for (const Case& c : cases) {
        // The id picks the rule, so the same row can give a percentage, a plain number, a duration
        // or nothing.
        const heromenu::SkillNumberLine line = heromenu::skillNumberLine(c.id, c.passive, c.record, c.level);
        EXPECT_EQ(line.group, c.expect.group) << c.id << " " << c.level;
        EXPECT_EQ(line.label, c.expect.label) << c.id << " " << c.level;
        EXPECT_EQ(line.text, c.expect.text) << c.id << " " << c.level;
    }
}

// Table rows the shipped data has no use for: a maximum cell of 0 and a
// skill without a level row.
class SkillTableEdgeTest : public SkillTabTest {
  protected:
    // The table is replaced before the parent SetUp runs, so that the fixture comes up with it.
    // Doing it afterwards would risk testing the shipped values.
    void SetUp() override {
        // Leaving skd_fireball out is deliberate: it is the skill without a level row.
        const std::string csv =
            "skill_id,max_level,points_per_level\n"
            "skd_demonroar,0,1\n"
            "skd_taming_catch,10,1\n"
            "a_morespore,5,1\n";
        overrideTables(overrides, {{"skill_level_data", csv}});
        SkillTabTest::SetUp();
    }
    // A member rather than a local of SetUp, so the folder outlasts SetUp and is there while the
    // test runs.
    testsupport::TempFolder overrides;
};

// Five free points cover the cost of 1, so a lack of points cannot be what stops either level-up.
TEST_F(SkillTableEdgeTest, MaximumZeroShowsOneAndNoRowRefuses) {
    hero->freeSkillPoints = 5;
    skill("skd_demonroar")->baseLevel = 0;
    HudPartSkillLayer* tab = openSkills();
    ASSERT_NE(tab, nullptr);
    // The maximum of 0 is shown as 1, but that is display only: the press below is still refused
    // at level 0.
    EXPECT_EQ(labelAt(iconPanel(*entry(tab, "skd_demonroar")), "level"), "0/1");
    select(tab, "skd_demonroar");
    tab->pressSkillLvUpButton(nullptr, TouchType::ENDED);
    EXPECT_EQ(skill("skd_demonroar")->baseLevel, 0);
    // fireball has no level row: refused, no cost shown
    skill("skd_fireball")->baseLevel = 0;
    select(tab, "skd_fireball");
    EXPECT_FALSE(shownAt(tab->getDetailBase(), "skill_upgrade_panel/point_panel/num"));
    tab->pressSkillLvUpButton(nullptr, TouchType::ENDED);
    EXPECT_EQ(skill("skd_fireball")->baseLevel, 0);
    // Checked once at the end, which covers both refused presses.
    EXPECT_EQ(hero->freeSkillPoints, 5);
}

}  // namespace
