/*
 * Checks the HUD's slots, gauges, panels and movement pad on a HUD layer that is added to a bare
 * running scene, without a play scene. Each test calls a HUD setter directly and then reads the
 * nodes it should have changed. Time passes by hand: frames() drives the HUD's own tick for
 * cool-downs and the monster panel, while the pick-up lines run out through the engine harness.
 * Units are created loose and handed to the HUD as plain sources of values.
 */
#include <gtest/gtest.h>

#include "eng/ProgressTimer.h"
#include "eng/Scene.h"
#include "eng/ui/UI.h"
#include "hud/GamePlayHUDLayer.h"
#include "hud/VirtualPadLayer.h"
#include "support/EngineHarness.h"
#include "support/GameDataScope.h"
#include "units/GameAINode.h"
#include "units/GameSkillNode.h"
#include "units/GameUnitB2DBodyNode.h"

namespace {

// Each test gets a new HUD. The data scope is declared before the harness, so it is built first
// and destroyed last, and the game data outlive the engine objects.
class HudSlotsAndPanelsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        hud = GamePlayHUDLayer::create();
        ASSERT_NE(hud, nullptr);
        h.runScene()->addChild(hud);
    }
    /// Frames of 1/60 s through the HUD's own per-frame work.
    void frames(int n) {
        // Calls the HUD directly and does not step the harness, so a test can count its frames
        // exactly.
        for (int i = 0; i < n; ++i) hud->frameTickUpdate(1.f / 60.f);
    }
    testsupport::GameDataScope data;
    EngineHarness h;
    GamePlayHUDLayer* hud = nullptr;
};

TEST_F(HudSlotsAndPanelsTest, SlotsKeepTheirNodesAndStartInTheirNormalPlacement) {
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        HUD_POTION_BOX_INFO& s = hud->slot(i);
        ASSERT_NE(s.box, nullptr);
        ASSERT_NE(s.sweep, nullptr);
        ASSERT_NE(s.lockCover, nullptr);
        EXPECT_FALSE(s.sweep->isVisible());
        // The negative X scale is the mirroring, so code that rescales a sweep has to keep the
        // sign.
        EXPECT_LT(s.sweep->getScaleX(), 0.f);  // mirrored
        EXPECT_FLOAT_EQ(s.coolFull, 1.f);
        EXPECT_EQ(s.box->getPosition(), s.normalPos);  // the pad shows
    }
    EXPECT_FLOAT_EQ(hud->slot(0).box->getScale(), 1.3f);
}

TEST_F(HudSlotsAndPanelsTest, CoolDownSweepsCountDownAndItemCoolDownsLastHalfASecondAtLeast) {
    // a 10 s skill with 20 % reduction: 8 s left of 10
    hud->setHUDSkillButtonCoolTime(1, 8.f, 10.f);
    HUD_POTION_BOX_INFO& skill = hud->slot(1);
    EXPECT_TRUE(skill.sweep->isVisible());
    frames(1);
    // One frame leaves 8 - 1/60 = 7.983 s of 10, which is 79.83 %, inside the 0.2 tolerance around
    // 80.
    EXPECT_NEAR(skill.sweep->getPercentage(), 80.f, 0.2f);
    // With the frame above this makes 240 frames, or 4 s, so 4 s of 10 are left: 40 %.
    frames(60 * 4 - 1);
    EXPECT_NEAR(skill.sweep->getPercentage(), 40.f, 0.2f);
    // One frame more than the remaining 4 s, so rounding in the summed 1/60 steps can't leave a
    // sliver of time.
    frames(60 * 4 + 1);
    EXPECT_FALSE(skill.sweep->isVisible());
    EXPECT_FLOAT_EQ(skill.coolLeft, 0.f);

    struct Case {
        float asked, runs;
    };
    // A request of 0.2 s is raised to 0.5 s, while 1 s and 2 s run as asked.
    for (const Case& c : {Case{0.2f, 0.5f}, Case{2.0f, 2.0f}, Case{1.0f, 1.0f}}) {
        SCOPED_TRACE(c.asked);
        hud->setHUDPotionButtonCoolTime(0, c.asked);
        // Potion index 0 is slot 4, as the item slots follow the skill slots.
        HUD_POTION_BOX_INFO& item = hud->slot(4);
        EXPECT_FLOAT_EQ(item.coolFull, c.runs);
        // For 0.5 s this is 29 frames, just before the end; the two frames below pass it at 31.
        frames(static_cast<int>(c.runs * 60.f) - 1);
        EXPECT_TRUE(item.sweep->isVisible());
        frames(2);
        EXPECT_FALSE(item.sweep->isVisible());
    }
    // Skill index 4 would land on the first item slot if it were taken as a plain slot number, so
    // slot 4 is the one checked below.
    hud->setHUDSkillButtonCoolTime(4, 5.f, 5.f);  // out of range: ignored
    hud->setHUDPotionButtonCoolTime(3, 5.f);
    EXPECT_FLOAT_EQ(hud->slot(4).coolLeft, 0.f);
}

TEST_F(HudSlotsAndPanelsTest, LowHitPointFrameStartsOnceBelowTenPercentAndStopsAtTen) {
    GameUnitB2DBodyNode* leader = GameUnitB2DBodyNode::create();
    leader->unitType = UNIT_TYPE_LEADER;
    leader->maxHp = 100.f;
    eng::Node* box = hud->getLowHpBox();
    ASSERT_NE(box, nullptr);
    struct Step {
        float hp;
        bool shown;
        float percent;
    };
    // The order matters: 12 starts hidden, 9 turns the frame on, 5 finds it already on, and
    // exactly 10 turns it off, so the limit is strictly below 10 %.
    for (const Step& s :
         {Step{12.f, false, 12.f}, Step{9.f, true, 9.f}, Step{5.f, true, 5.f}, Step{10.f, false, 10.f}}) {
        SCOPED_TRACE(s.hp);
        leader->unitHp = s.hp;
        // Counted before the call, so that at 5 hit points a second start of the blinking would
        // show as a changed number.
        const size_t before = box->getNumberOfRunningActions();
        hud->setHUDLeaderGaugeBar(leader, 0);
        EXPECT_EQ(box->isVisible(), s.shown);
        EXPECT_FLOAT_EQ(hud->getGauge(0)->getPercent(), s.percent);
        if (s.hp == 5.f) {
            EXPECT_EQ(box->getNumberOfRunningActions(), before);  // not restarted
        }
    }
    leader->maxHp = 0.f;  // a maximum of 0 shows an empty gauge
    hud->setHUDLeaderGaugeBar(leader, 0);
    EXPECT_FLOAT_EQ(hud->getGauge(0)->getPercent(), 0.f);
    GameUnitB2DBodyNode* monster = GameUnitB2DBodyNode::create();
    monster->unitType = UNIT_TYPE_MONSTER;
    monster->unitHp = 1.f;
    // The gauge must keep the 0 from the leader's last call.
    hud->setHUDLeaderGaugeBar(monster, 0);  // only the leader
    EXPECT_FLOAT_EQ(hud->getGauge(0)->getPercent(), 0.f);
}

TEST_F(HudSlotsAndPanelsTest, MonsterPanelShowsTheFirstHitForTwoSeconds) {
    GameUnitB2DBodyNode* first = GameUnitB2DBodyNode::create();
    first->unitType = UNIT_TYPE_MONSTER;
    first->unitLevel = 3;
    first->unitHp = 50.f;
    first->maxHp = 100.f;
    GameUnitB2DBodyNode* second = GameUnitB2DBodyNode::create();
    second->unitType = UNIT_TYPE_MONSTER;
    second->unitLevel = 7;
    second->unitHp = 100.f;
    second->maxHp = 100.f;
    eng::Node* panel = hud->getMonsterPanel();
    hud->showAttackedMonsterInfo(first);
    EXPECT_TRUE(panel->isVisible());
    // One second, half of the panel's time.
    frames(60);
    hud->showAttackedMonsterInfo(second);  // within 2 s: ignored
    // 50 % is the first monster's 50 of 100; the second one would show 100 %.
    EXPECT_FLOAT_EQ(panel->getChildByName<eng::ui::LoadingBar>("gauge_hp")->getPercent(), 50.f);
    // 121 frames in all, one more than the 2 s. Once the panel is hidden, the next hit may take
    // it.
    frames(61);
    EXPECT_FALSE(panel->isVisible());
    hud->showAttackedMonsterInfo(second);
    EXPECT_FLOAT_EQ(panel->getChildByName<eng::ui::LoadingBar>("gauge_hp")->getPercent(), 100.f);
}

TEST_F(HudSlotsAndPanelsTest, PickUpLinesScrollWithTheNewestAtTheThirdPlace) {
    for (const char* name : {"Sword", "Shield", "Ring", "Helm"})
        hud->showMapDropItemGetMessage(name, 1, 0, 0);
    // the fourth reuses line 0 and stands at the third place; the others above it
    EXPECT_EQ(hud->getMessageLine(0)->getString(), "Helm");
    EXPECT_EQ(hud->getMessageLine(0)->getPosition(), hud->getMessageLineHome(2));
    EXPECT_EQ(hud->getMessageLine(2)->getPosition(), hud->getMessageLineHome(1));
    EXPECT_EQ(hud->getMessageLine(1)->getPosition(), hud->getMessageLineHome(0));
    EXPECT_EQ(hud->getMessageLine(0)->getTextColor(), eng::Color4B(0, 185, 253, 255));
    hud->showMapDropItemGetMessage("", 0, -1, 101);
    EXPECT_EQ(hud->getMessageLine(1)->getString(), "101 Gold");
    h.advance(2.1f);
    EXPECT_FALSE(hud->getTopPanel()->getChildByName("message_panel")->isVisible());
}

TEST_F(HudSlotsAndPanelsTest, BuffRowPlacesIconsByRunningIndexAndDropsExpiredOnes) {
    GameUnitB2DBodyNode* leader = GameUnitB2DBodyNode::create();
    leader->unitType = UNIT_TYPE_LEADER;
    eng::Node* row = eng::findPath(hud->getTopPanel(), "party_panel/buff_panel");
    eng::Node* b0 = row->getChildByName("buff_0");
    eng::Node* b1 = row->getChildByName("buff_1");
    // The distance from one icon to the next: the gap between the two placed samples plus one
    // icon's scaled width.
    const float pitch =
        (b1->getPositionX() - b0->getPositionX()) + b0->getContentSize().width * b0->getScaleX();
    eng::Node* a = hud->addLeaderBuffDeBuff("res/icon/buff_icon.png");
    eng::Node* c = hud->addLeaderBuffDeBuff("res/icon/buff_icon.png");
    eng::Node* expired = hud->addLeaderBuffDeBuff("res/icon/buff_icon.png");
    // The row drops this icon below. The extra reference keeps the node alive, so that its parent
    // can still be asked for.
    eng::RefPtr<eng::Node> keep(expired);
    leader->skillNode->buffList.push_back(BUFF_DEBUFF_INFO{});
    leader->skillNode->buffList.back().hudIcon = a;
    leader->skillNode->buffList.push_back(BUFF_DEBUFF_INFO{});  // no icon: skipped but counted
    leader->skillNode->debuffList.push_back(BUFF_DEBUFF_INFO{});
    leader->skillNode->debuffList.back().hudIcon = c;
    // Buffs are counted first and debuffs go on from there: a has index 0, the buff without an
    // icon takes 1, and c gets 2, hence two pitches to the right. The third icon is in neither
    // list, so it is removed.
    hud->setHUDLeaderBuffDeBuff(leader);
    EXPECT_FALSE(b0->isVisible());
    EXPECT_FLOAT_EQ(a->getPositionX(), b0->getPositionX());
    EXPECT_FLOAT_EQ(c->getPositionX(), b0->getPositionX() + 2 * pitch);
    EXPECT_EQ(expired->getParent(), nullptr);
    EXPECT_EQ(a->getParent(), row);
}

TEST_F(HudSlotsAndPanelsTest, PadDragStartsAtTwentyAndStaysUntilTheTouchEnds) {
    virtualPadLayer* pad = hud->getVirtualPad();
    ASSERT_NE(pad, nullptr);
    ASSERT_NE(pad->padCircleNode, nullptr);
    using T = eng::ui::Widget::TouchEventType;
    // The pad takes world positions, so a point inside the circle is converted once and the moves
    // are offsets from it.
    const eng::Vec2 origin = pad->padCircleNode->convertToWorldSpace(eng::Vec2(100.f, 100.f));
    struct Case {
        float dx;
        unsigned char drag;
    };
    // The limit is inclusive: 19.9 is no drag yet, 20.0 is one.
    for (const Case& c : {Case{19.9f, 0}, Case{20.0f, 1}}) {
        SCOPED_TRACE(c.dx);
        pad->padTouch(static_cast<int>(T::BEGAN), origin);
        EXPECT_EQ(pad->touching, 1);
        EXPECT_FALSE(pad->baseNode->isVisible());
        pad->padTouch(static_cast<int>(T::MOVED), origin + eng::Vec2(c.dx, 0.f));
        EXPECT_EQ(pad->moving, c.drag);
        // The distance is 0 again, yet a drag that has begun must go on; the end of the touch is
        // what clears it.
        pad->padTouch(static_cast<int>(T::MOVED), origin);  // back to the begin point
        EXPECT_EQ(pad->moving, c.drag);
        pad->padTouch(static_cast<int>(T::ENDED), origin);
        EXPECT_EQ(pad->touching, 0);
        EXPECT_EQ(pad->moving, 0);
        EXPECT_TRUE(pad->baseNode->isVisible());
    }
    pad->padTouch(static_cast<int>(T::MOVED), origin + eng::Vec2(50.f, 0.f));  // idle: ignored
    EXPECT_EQ(pad->moving, 0);

    // Read before the option changes, since the saved value is an offset from this home and not a
    // position.
    const eng::Vec2 home = pad->circleHome;
    GameCommonInfo::getInstance()->getOptionData().vpd = eng::Vec2(30.f, 15.f);
    hud->checkCustomizeControlPos();
    EXPECT_EQ(pad->padCircleNode->getPosition(), home + eng::Vec2(30.f, 15.f));
}

}  // namespace
