/*
 * Checks the panel that spends a hero's free stat points, opened from the inventory tab. Taps and
 * holds on a stat row move points in a preview kept by the panel, and leader->unitStat follows
 * that preview at once. The hero record, spentStatPoints and freeStatPoints, changes only on
 * Apply, so the tests read both sides to tell a preview from a commit. openPanel must run first in
 * each test, as it resets the record and opens the menu that the other helpers search.
 */
#include <gtest/gtest.h>

#include <array>

#include "eng/ui/Text.h"
#include "heromenu/HeroMenuFixture.h"
#include "heromenu/InvenStatDetailInfoNode.h"

namespace {

class StatPanelTest : public HeroMenuFixture {
  protected:
    // The record is set and the leader's stats are worked out again before the menu opens, so the
    // unitStat a test reads next is a baseline with no spent points in it.
    InvenStatDetailInfoNode* openPanel(int freePoints) {
        hero->freeStatPoints = freePoints;
        for (int& p : hero->spentStatPoints) p = 0;
        leader->changeUnitStat();
        open(0);
        inventoryTab()->pressStatPanelButton();
        h.step(31);
        return inventoryTab()->getStatPanel();
    }
    eng::ui::Widget* row(InvenStatDetailInfoNode* panel, const char* stat) const {
        return eng::findPath<eng::ui::Widget>(panel->getBase(), std::string("stat_panel/") + stat);
    }
    // Reads the number from the inventory tab, not from the panel. It shows the recorded points,
    // which is why it still says 3 while the preview is already down to 2.
    std::string summaryPoints() const {
        return eng::findPath<eng::ui::Text>(inventoryTab()->getBase(), "stat_panel/stat_point_panel/num")
            ->getString();
    }
    bool applyOn(InvenStatDetailInfoNode* panel) const {
        return eng::findPath<eng::ui::Widget>(panel->getBase(), "btn_panel/btn_apply")->isTouchEnabled();
    }
};

TEST_F(StatPanelTest, TapsSpendOnePointEachAndOnlyOnTheFourRaisableStats) {
    InvenStatDetailInfoNode* panel = openPanel(3);
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(applyOn(panel));
    const float str = leader->unitStat[STAT_STR];
    for (const char* stat : {"INT", "CHA"}) {
        tapNode(row(panel, stat));
        EXPECT_EQ(panel->previewFreePoints(), 3) << stat;
        // the up marks show while points remain, though these two take none
        EXPECT_TRUE(
            eng::findPath(panel->getBase(), std::string("stat_panel/") + stat + "/" + stat)->isVisible());
    }
    tapNode(row(panel, "STR"));
    EXPECT_EQ(panel->previewFreePoints(), 2);
    EXPECT_EQ(panel->previewPoints()[STAT_STR], 1);
    EXPECT_GT(leader->unitStat[STAT_STR], str);     // the preview shows at once
    EXPECT_EQ(hero->spentStatPoints[STAT_STR], 0);  // the record waits for Apply
    EXPECT_EQ(summaryPoints(), "3");
    EXPECT_TRUE(applyOn(panel));
    // With STR already taken, these two taps bring the preview from 2 to 0, and at zero the up
    // marks must go.
    tapNode(row(panel, "DEX"));
    tapNode(row(panel, "VIT"));
    EXPECT_EQ(panel->previewFreePoints(), 0);
    EXPECT_FALSE(eng::findPath(panel->getBase(), "stat_panel/STR/STR")->isVisible());

    // Cancel gives the points back and shows the stats from before
    panel->pressCancelButton();
    EXPECT_EQ(panel->previewFreePoints(), 3);
    EXPECT_FLOAT_EQ(leader->unitStat[STAT_STR], str);
    EXPECT_FALSE(applyOn(panel));
}

TEST_F(StatPanelTest, HoldSpendsOnePerTickAfterTheFirstSecond) {
    InvenStatDetailInfoNode* panel = openPanel(20);
    const eng::Vec2 p = centreOf(row(panel, "STR"));
    h.touchBegan(p);
    EXPECT_EQ(panel->heldStat(), STAT_STR);
    h.advance(1.0f);  // the first second: nothing
    EXPECT_EQ(panel->previewFreePoints(), 20);
    // the tick that follows the first second spends the first point
    int ticks = 0;
    // The cap of 12 steps makes a panel that never spends fail the checks below instead of looping
    // forever.
    while (panel->previewFreePoints() == 20 && ticks < 12) {
        h.step(1);
        ++ticks;
    }
    EXPECT_LE(ticks, 7);  // within the next 0.1 s tick
    EXPECT_EQ(panel->previewFreePoints(), 19);
    // 0.5 s at one point per 0.1 s tick takes five points: 19 - 5 = 14.
    h.advance(0.5f);  // five more ticks
    EXPECT_EQ(panel->previewFreePoints(), 14);
    h.touchEnded(p);  // no extra point at the release
    EXPECT_EQ(panel->previewFreePoints(), 14);
    EXPECT_EQ(panel->heldStat(), -1);

    // sliding off the row and lifting there ends the hold at once
    h.touchBegan(p);
    h.touchMoved(eng::Vec2(5.f, 5.f));
    h.touchEnded(eng::Vec2(5.f, 5.f));
    EXPECT_EQ(panel->heldStat(), -1);
    // Long enough for a hold that was still running to pass its first second and spend again, so
    // an unchanged 14 proves that it stopped.
    h.advance(2.f);
    EXPECT_EQ(panel->previewFreePoints(), 14);
}

TEST_F(StatPanelTest, ApplyCancelCloseAndDestroyCommitOrDropOnce) {
    struct Case {
        const char* name;
        int spendTaps;
        int ending;  // 0 Apply, 1 Cancel, 2 close button, 3 the menu closes
        int spentAfter;
    };
    // For example, "apply" starts with 5 points and taps twice, so Apply leaves 2 spent and 3
    // free. The other endings must leave 0 spent and the starting points untouched.
    for (const Case& c : {Case{"apply", 2, 0, 2}, Case{"cancel", 2, 1, 0}, Case{"close", 2, 2, 0},
                          Case{"menu closes", 2, 3, 0}, Case{"apply with no points", 0, 0, 0}}) {
        SCOPED_TRACE(c.name);
        // Each case opens a new panel on a reset record, so points spent by the case before do not
        // carry over.
        InvenStatDetailInfoNode* panel = openPanel(c.spendTaps == 0 ? 0 : 5);
        const float str = leader->unitStat[STAT_STR];
        for (int i = 0; i < c.spendTaps; ++i) tapNode(row(panel, "STR"));
        if (c.spendTaps == 0) {
            tapNode(row(panel, "STR"));  // no points: nothing spent, but Apply turns on
            EXPECT_TRUE(applyOn(panel));
        }
        switch (c.ending) {
            case 0:
                panel->pressApplyButton();
                break;
            case 1:
                panel->pressCancelButton();
                break;
            case 2:
                tapNode(eng::findPath(panel->getBase(), "btn_close"));
                EXPECT_EQ(inventoryTab()->getStatPanel(), nullptr);
                break;
            default:
                // Takes the whole menu away with the preview still pending. From here neither the
                // panel nor the tab may be used, hence the getHeroMenu check below.
                hud->removeHeroBaseLayer();
                break;
        }
        EXPECT_EQ(hero->spentStatPoints[STAT_STR], c.spentAfter);
        EXPECT_EQ(hero->freeStatPoints, (c.spendTaps == 0 ? 0 : 5) - c.spentAfter);
        if (c.spentAfter == 0) EXPECT_FLOAT_EQ(leader->unitStat[STAT_STR], str);
        if (hud->getHeroMenu()) {
            EXPECT_EQ(summaryPoints(), std::to_string(hero->freeStatPoints));
            hud->removeHeroBaseLayer();
        }
        // Runs two more frames after the menu is gone, so that late clean-up which touched the
        // record again would show.
        h.step(2);
        EXPECT_EQ(hero->spentStatPoints[STAT_STR], c.spentAfter);  // nothing dropped twice
    }
}

TEST_F(StatPanelTest, AttributeListHoldsTwentyFourLines) {
    InvenStatDetailInfoNode* panel = openPanel(1);
    ASSERT_EQ(panel->attributeTexts().size(), 24u);
    eng::Node* first = panel->attributeTexts().front();
    EXPECT_EQ(first->getName(), "attack_normal");
    char expected[128];
    std::snprintf(expected, sizeof expected, "%s  %.2f", getLocalString("attack_normal").c_str(),
                  leader->unitAttr[getAttributeIndex("attack_normal")]);
    EXPECT_EQ(dynamic_cast<eng::ui::Text*>(first)->getString(), expected);
    // The top margin is 560 - 520 = 40 and the line pitch 520 - 490 = 30. The 24th line then lies
    // 40 + 23 * 30 = 730 below the top, and 40 more beneath it gives 770.
    auto* scroll = eng::findPath<eng::ui::ScrollView>(panel->getBase(), "attr_scroll");
    // templates at y 520 and 490 in a 560 view: T 40, the last line at -730
    EXPECT_FLOAT_EQ(scroll->getInnerContainerSize().height, 770.f);
}

}  // namespace
