// The skill button's run rule on a play scene with a leader: the refusals in
// their order, and an accepted press that an idle leader starts at once.

#include <functional>
#include <string>
#include <vector>

#include "eng/ProgressTimer.h"
#include "hud/GamePlayHUDLayer.h"
#include "hud/HudSceneFixture.h"
#include "units/CombatSkillInfo.h"
#include "units/GameAINode.h"
#include "units/GameSkillNode.h"
#include "units/GameUnitB2DBodyNode.h"

namespace {

// Shares one leader and one skill between the cases. Slot 1 keeps a pointer to the skill member,
// so a case that edits the member changes what the next press is judged by, with no second call to
// the HUD.
class HudSkillRunTest : public HudSceneFixture {
  protected:
    void SetUp() override {
        HudSceneFixture::SetUp();
        leader = GameUnitB2DBodyNode::create();
        ASSERT_NE(leader, nullptr);
        leader->unitType = UNIT_TYPE_LEADER;
        leader->maxHp = leader->unitHp = 100.f;
        leader->maxMp = leader->unitMp = 100.f;
        scene->addChild(leader);
        scene->setLeaderUnit(leader);
        skill.skillId = "skd_test";
    }
    void TearDown() override {
        // The scene's leader is cleared first, so the base fixture tears down with no leader set.
        scene->setLeaderUnit(nullptr);
        HudSceneFixture::TearDown();
    }
    /// Everything allows a run of slot 1; the leader attacks, so the run
    /// stays queued.
    void allowAll() {
        // Needed on each pass, because the "no leader" case takes the leader away.
        scene->setLeaderUnit(leader);
        // A fresh value undoes the cost, pattern and summon counts that an earlier case left
        // behind. The address stays the same, so the slot's pointer still holds.
        skill = COMBAT_SKILL_INFO{};
        skill.skillId = "skd_test";
        skill.patternType = SKILL_PATTERN_BULLET;
        HUD_POTION_BOX_INFO& s = hud->slot(1);
        s.skill = &skill;
        s.coolLeft = 0.f;
        if (s.sweep) s.sweep->setVisible(false);
        hud->checkHeroLeaderSkillBtnStatus(1.f);  // any skill lock runs out
        for (int i = 0; i < 4; ++i)
            if (hud->slot(i).lockCover) hud->slot(i).lockCover->setVisible(false);
        leader->aiNode->aiState = AI_STATE_ATTACK;
        leader->aiNode->skillLockTime = 0.f;
        leader->skillNode->runQueue.clear();
        leader->skillNode->queuedRunCount = 0;
    }
    GameUnitB2DBodyNode* leader = nullptr;
    COMBAT_SKILL_INFO skill;
};

TEST_F(HudSkillRunTest, EachRefusalHoldsOnItsOwnAndAnIdleLeaderStartsTheRunAtOnce) {
    struct Case {
        const char* name;
        std::function<void()> refuse;
    };
    auto* self = this;
    const std::vector<Case> cases = {
        {"no leader", [self] { self->scene->setLeaderUnit(nullptr); }},
        {"no skill", [self] { self->hud->slot(1).skill = nullptr; }},
        {"lock cover", [self] { self->hud->slot(1).lockCover->setVisible(true); }},
        {"sweep shown", [self] { self->hud->slot(1).sweep->setVisible(true); }},
        {"cool-down left under a hidden sweep", [self] { self->hud->slot(1).coolLeft = 0.5f; }},
        {"too little mana",
         [self] {
             // The cost of 150 is above the leader's 100 mana, so mana alone stands in the way.
             self->skill.consumeType = SKILL_CONSUME_MANA;
             self->skill.costBase = 150.f;
         }},
        {"summon without room",
         [self] {
             self->skill.patternType = SKILL_PATTERN_SUMMON;
             // Two summoned out of two allowed leaves no room for another.
             self->skill.summonMax = 2;
             self->skill.summonedCount = 2;
         }},
        {"sword wave inside its guard",
         [self] {
             self->skill.patternType = SKILL_PATTERN_SWORD_C_EFFECT;
             self->leader->aiNode->skillLockTime = 0.2f;
         }},
        {"skill lock",
         [self] {
             // The first press is accepted and starts the HUD's lock. Emptying the queue and
             // hiding this slot's cover then leave the running lock as the one thing that can
             // refuse the second press.
             ASSERT_TRUE(self->hud->checkHeroLeaderSkillButtonRun(1));
             self->leader->skillNode->runQueue.clear();
             self->hud->slot(1).lockCover->setVisible(false);
         }},
        {"two runs queued",
         [self] {
             // The runs go straight into the queue, not through the button.
             self->leader->skillNode->addRunSkill(&self->skill);
             self->leader->skillNode->addRunSkill(&self->skill);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        allowAll();
        c.refuse();
        // Taken after the refusal is set up, since a case may queue runs itself. The press must
        // leave that number as it was, which need not be 0.
        const size_t queued = leader->skillNode->runQueue.size();
        EXPECT_FALSE(hud->checkHeroLeaderSkillButtonRun(1));
        EXPECT_EQ(leader->skillNode->runQueue.size(), queued);
    }

    // the guard and the summon room only concern their own patterns
    allowAll();
    // The same 0.2 guard that refuses a sword wave, and 5 summoned over a limit of 2, must not
    // stop the bullet pattern that allowAll() sets.
    leader->aiNode->skillLockTime = 0.2f;
    skill.summonedCount = 5;
    skill.summonMax = 2;
    EXPECT_TRUE(hud->checkHeroLeaderSkillButtonRun(1));
    EXPECT_EQ(leader->skillNode->runQueue.size(), 1u);  // attacking: it waits in the queue
    EXPECT_GT(hud->getSkillLock(), 0.f);
    // Slot 3 was not pressed: the lock covers other slots as well.
    EXPECT_TRUE(hud->slot(3).lockCover->isVisible());

    // a moving leader stops; an idle one starts the run at once
    allowAll();
    // Replaces the attack state from allowAll(). An accepted press with an empty queue afterwards
    // means that the run left the queue within the same call, with no frame in between.
    leader->aiNode->aiState = AI_STATE_MOVE;
    EXPECT_TRUE(hud->checkHeroLeaderSkillButtonRun(1));
    EXPECT_TRUE(leader->skillNode->runQueue.empty());
}

}  // namespace
