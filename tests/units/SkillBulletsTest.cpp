// The skill node's other bullets: sword_c_effect swings at the caster's
// "pos_bone", lasers, barriers that follow their caster and end when a
// newer one of the same skill comes, combo bombs and novas at the target,
// splashes with their own copy of the skill, the taming catch's hand-off
// and the developer drawings behind their switches.
#include "core/CommonUtil.h"
#include "core/HeroBandInfo.h"
#include "eng/FileUtils.h"
#include "eng/Label.h"
#include "units/AiFixture.h"
#include "units/AttackBullet.h"

namespace {

using aitest::kFrame;

// A monster caster and a hero target, both rigged, 200 px apart on one row. Tests make a bullet
// through fire() and then look at the bullet, the caster's lists and the map.
class SkillBullets : public aitest::AiFixture {
  protected:
    void SetUp() override {
        AiFixture::SetUp();
        // Resources such as the effect file are looked up under the build directory, so the result
        // does not depend on where the test is started.
        eng::FileUtils::getInstance()->setDefaultResourceRoot(std::string(GAME_BINARY_DIR) + "/");
        caster = unit(UNIT_TYPE_MONSTER, UNIT_SIDE_MONSTER, {400, 300});
        caster->unitSerial = 1;
        rig(caster);
        hero = unit(UNIT_TYPE_LEADER, UNIT_SIDE_HERO, {600, 300});
        hero->unitSerial = 2;
        rig(hero);
        // The target is set by hand because no AI step runs here to choose one; the laser test
        // relies on it for its angle.
        caster->aiNode->targetUnit = hero;
    }
    void TearDown() override {
        // Asking first keeps the teardown from creating the singleton just to reset it. The
        // switches and the taming id would otherwise carry over into later tests.
        if (GameCommonInfo::hasInstance()) {
            for (int& s : GameCommonInfo::getInstance()->debugSwitch) s = 0;
            GameCommonInfo::getInstance()->tamingBodyId = -1;
        }
        AiFixture::TearDown();
    }

    /// Fires one bullet of a skill of `pattern` from the caster.
    AttackBullet* fire(int pattern, const std::string& id = "sk_test",
                       const std::string& eventText = "attack_box") {
        records.push_back(aitest::skill(id, -1, 1, pattern));
        records.back().effects = {{"skill_area.json", 1, 1}};
        // makeAttackBullet is given no skill, so the running one has to be set first. The pointer
        // goes to the record just added, not to a temporary.
        caster->skillNode->runningSkill = &records.back();
        return caster->skillNode->makeAttackBullet(eventText, 0, nullptr, false);
    }

    GameUnitB2DBodyNode* caster = nullptr;
    GameUnitB2DBodyNode* hero = nullptr;
    // A list, because the caster keeps a pointer to its record: adding further records in later
    // calls of fire() does not move the earlier ones, as a vector might.
    std::list<COMBAT_SKILL_INFO> records;
};

}  // namespace

TEST_F(SkillBullets, SwordCEffectSwingsFromThePosBoneAndFollowsItsCaster) {
    AttackBullet* b = fire(SKILL_PATTERN_SWORD_C_EFFECT, "sk_claw", "boss_claw");
    ASSERT_NE(b, nullptr);
    // The fixture rig's "pos_bone" stands at (10, 20) under its root.
    EXPECT_EQ(b->partOffset, eng::Vec2(10, 20));
    // Caster plus bone offset: 400 + 10 and 300 + 20.
    EXPECT_EQ(b->getPosition(), eng::Vec2(410, 320));
    ASSERT_EQ(b->parts.size(), 1u);  // the event's effect, not the skill's effect rows
    EXPECT_FALSE(b->parts.front().looping);
    EXPECT_EQ(caster->barrierBullets, (std::list<AttackBullet*>{b}));

    caster->setPosition({500, 250});
    // Moving the caster alone is not what the test relies on; this call brings the bullet and its
    // effect along, to 500 + 10 and 250 + 20.
    caster->changeBarrierPosition();
    EXPECT_EQ(b->getPosition(), eng::Vec2(510, 270));
    EXPECT_EQ(b->parts.front().animation->getPosition(), eng::Vec2(510, 270));
    EXPECT_EQ(b->getLocalZOrder(), caster->getLocalZOrder() + 1);
}

TEST_F(SkillBullets, LaserStartsAtThePosBoneAimingAtItsTarget) {
    AttackBullet* b = fire(SKILL_PATTERN_LASER);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->getPosition(), eng::Vec2(410, 320));
    float expected = 0.0f;
    // The expected angle is measured from the bullet's own start at the bone, not from the
    // caster's position, which lies 10 px left and 20 px lower and would give another angle.
    getAngleTwoPoint(hero->getPosition(), b->getPosition(), expected);
    EXPECT_FLOAT_EQ(b->angle, expected);
    EXPECT_EQ(b->getLocalZOrder(), caster->getLocalZOrder() + 1);
    ASSERT_EQ(b->parts.size(), 1u);
    EXPECT_EQ(b->parts.front().animation->getLocalZOrder(), caster->getLocalZOrder() + 1);
}

TEST_F(SkillBullets, ANewBarrierEndsTheOldOneOfItsSkillAndLeavesTheListWithTheMap) {
    AttackBullet* first = fire(SKILL_PATTERN_BARRIER, "sk_wall");
    AttackBullet* other = fire(SKILL_PATTERN_BARRIER, "sk_other_wall");
    // All three get time to live, so a zero further down can only come from being replaced and not
    // from running out.
    first->lifeLeft = other->lifeLeft = 5.0f;
    AttackBullet* second = fire(SKILL_PATTERN_BARRIER, "sk_wall");
    second->lifeLeft = 5.0f;
    // Replacement goes by skill id: the second "sk_wall" ends the first and leaves "sk_other_wall"
    // running.
    EXPECT_TRUE(first->parts.empty());
    EXPECT_FLOAT_EQ(first->lifeLeft, 0.0f);
    EXPECT_FALSE(other->parts.empty());
    // Ending a barrier does not unlink it. All three stay listed until the map's next bullet pass,
    // which drops the ended one and keeps the order of the rest.
    EXPECT_EQ(caster->barrierBullets.size(), 3u);
    map->checkAttackBullets(kFrame);
    EXPECT_EQ(caster->barrierBullets, (std::list<AttackBullet*>{other, second}));
    // A barrier follows its caster; an ended one stays where it ended.
    caster->setPosition({420, 310});
    caster->changeBarrierPosition();
    EXPECT_EQ(second->getPosition(), eng::Vec2(420, 310));
}

TEST_F(SkillBullets, AShamansBuffLeavesItWhenTheBulletEnds) {
    // The type has to be set before firing, because the AI node takes note of the buff bullet
    // while it is being made.
    caster->aiType = AI_TYPE_SHAMAN;
    AttackBullet* ward = fire(SKILL_PATTERN_AREA_BUFF, "sk_ward");
    ASSERT_EQ(caster->aiNode->shamanBuffBullet, ward);
    // This only marks the bullet as ended; the map pass after it takes it off the list and clears
    // the shaman's pointer, which would otherwise name a bullet that is gone.
    ward->removeAttackBulletInfo();
    map->checkAttackBullets(kFrame);
    EXPECT_TRUE(map->bulletList.empty());
    EXPECT_EQ(caster->aiNode->shamanBuffBullet, nullptr);  // free to renew it
}

TEST_F(SkillBullets, NovasTakeTheStrongestElementAndComboBombsTheirRecord) {
    for (const char* id :
         {"sk_nova_water", "sk_nova_fire", "sk_nova_earth", "sk_nova_magic", "sk_test_bomb"}) {
        caster->comboSkillList.push_back(aitest::skill(id, -1, 1, SKILL_PATTERN_BOMB));
        caster->comboSkillList.back().effectValue3 = 0.0f;
    }
    GameSkillNode* node = caster->skillNode;
    EXPECT_EQ(node->makeAccNovaBombAttackBullet(caster, hero), nullptr);  // no nova attribute above 0
    // Fire and magic tie at 5 while water and earth have nothing, so the result shows that a later
    // equal value does not replace the one found first.
    caster->unitAttr[getAttributeIndex("acc_nova_fire")] = 5.0f;
    caster->unitAttr[getAttributeIndex("acc_nova_magic")] = 5.0f;
    AttackBullet* nova = node->makeAccNovaBombAttackBullet(caster, hero);
    ASSERT_NE(nova, nullptr);
    EXPECT_EQ(nova->skill.skillId, "sk_nova_fire");  // the first of a tie
    EXPECT_EQ(nova->getPosition(), hero->getPosition());
    EXPECT_EQ(nova->getLocalZOrder(), 0);
    EXPECT_EQ(nova->side, UNIT_SIDE_MONSTER);

    caster->unitAttr[getAttributeIndex("hit_nova_earth")] = 1.0f;
    // The arguments swap roles compared with the call above: the unit whose attribute sets off the
    // nova is now the second one.
    AttackBullet* hitNova = node->makeHitNovaBombAttackBullet(hero, caster);
    ASSERT_NE(hitNova, nullptr);
    EXPECT_EQ(hitNova->skill.skillId, "sk_nova_earth");

    AttackBullet* bomb = node->makeComboBombAttackBullet("sk_test_bomb", nullptr, caster, hero);
    ASSERT_NE(bomb, nullptr);
    EXPECT_EQ(bomb->targetSerial, hero->unitSerial);
    // An id that is not among the caster's combo skills gives null and no bullet.
    EXPECT_EQ(node->makeComboBombAttackBullet("sk_missing_bomb", nullptr, caster, hero), nullptr);
    // Nova, hit nova and combo bomb; the two calls that returned null put nothing on the list.
    EXPECT_EQ(map->bulletList.size(), 3u);
}

TEST_F(SkillBullets, ASplashHasItsOwnCopyOfTheSkillAndWaitsForItsEffect) {
    AttackBullet* hit = fire(SKILL_PATTERN_BULLET, "sk_bolt");
    HIT_SPLASH_ENTRY entry;
    entry.value1 = 3.0f;
    entry.effect = makeSkillEffectAnimation(map, "skill_area.json");
    ASSERT_NE(entry.effect, nullptr);
    entry.watcher = AttackBulletAniEventNode::create(1, nullptr);
    // The effect begins as a child of the unit that was hit. Making the splash moves it under the
    // new bullet, which the parent check below confirms.
    hero->addChild(entry.effect);
    AttackBullet* splash = caster->skillNode->makeHitSplashAttackBullet(entry, hit);
    ASSERT_NE(splash, nullptr);
    // The pattern is changed in the splash's copy alone. If the copy were shared, the bullet that
    // hit and the caster's record would turn into splashes too.
    EXPECT_EQ(splash->skill.patternType, SKILL_PATTERN_AREA_SPLASH);
    EXPECT_EQ(hit->skill.patternType, SKILL_PATTERN_BULLET);
    EXPECT_EQ(records.back().patternType, SKILL_PATTERN_BULLET);  // the caster's record is untouched
    EXPECT_EQ(splash->splash, 1);
    EXPECT_EQ(splash->attackType, 3);
    EXPECT_EQ(splash->getPosition(), hit->getPosition());
    EXPECT_EQ(entry.effect->getParent(), splash);
    EXPECT_EQ(entry.watcher->bullet, splash);
    EXPECT_EQ(splash->hitEntries.size(), 1u);
    EXPECT_FALSE(splash->isFinished());
    // Called by hand in place of the animation's end. Until it comes the splash must stay
    // unfinished, even though its hit entry is already there.
    entry.watcher->spAnimationEndCallBack();
    EXPECT_TRUE(splash->isFinished());
}

TEST_F(SkillBullets, TheTamingCatchCountsOnlyTheBandsTargetAndHandsItToTheScene) {
    GameUnitB2DBodyNode* monsterA = unit(UNIT_TYPE_MONSTER, UNIT_SIDE_MONSTER, {300, 100});
    // Both monsters stand on the same spot, so distance cannot decide between them; what is left
    // is the id, and 8 is this one's serial.
    GameUnitB2DBodyNode* monsterB = unit(UNIT_TYPE_MONSTER, UNIT_SIDE_MONSTER, {300, 100});
    monsterA->unitSerial = 7;
    monsterB->unitSerial = 8;
    rig(monsterA);
    rig(monsterB);
    HeroBandInfo::getInstance()->tamingTouch.state = 8;
    GameCommonInfo::getInstance()->tamingBodyId = 8;
    hero->setPosition({300, 60});
    records.push_back(aitest::skill("skd_taming_catch", -1, 1, SKILL_PATTERN_DEBUFF));
    records.back().effects = {{"skill_area.json", 1, 0}};
    hero->skillNode->runningSkill = &records.back();
    AttackBullet* b = hero->skillNode->makeAttackBullet("attack", 0, nullptr, false);
    ASSERT_NE(b, nullptr);
    // Hero at 60, monsters at 100 and bullet at 140 lie on one vertical line, 40 px apart.
    b->setPosition({300, 140});
    b->applySkillAttackRun("attack");
    ASSERT_EQ(scene->tamingRolls.size(), 1u);
    EXPECT_EQ(scene->tamingRolls.front(), monsterB);
    EXPECT_EQ(b->hitTotal, 0);  // a catch deals nothing
    // Put back by hand, as the fixture's TearDown resets the taming id but not this state.
    HeroBandInfo::getInstance()->tamingTouch.state = 0;
}

TEST_F(SkillBullets, DeveloperDrawingsFollowTheirSwitches) {
    GameCommonInfo* info = GameCommonInfo::getInstance();
    caster->aiNode->aiState = AI_STATE_ATTACK;
    // With both switches at 0 the call must create nothing, which gives the later checks a clean
    // starting point.
    caster->debugShowStatTTF();
    EXPECT_EQ(caster->debugStatLabel, nullptr);
    EXPECT_EQ(caster->debugHitBoxNode, nullptr);
    info->debugSwitch[DEBUG_SWITCH_STAT_LABEL] = 1;
    info->debugSwitch[DEBUG_SWITCH_BOX_DISPLAY] = 1;
    caster->debugShowStatTTF();
    ASSERT_NE(caster->debugStatLabel, nullptr);
    EXPECT_EQ(static_cast<eng::Label*>(caster->debugStatLabel)->getString(), "[1]ATTACK");
    EXPECT_NE(caster->debugHitBoxNode, nullptr);
    // The attack box is a drawing of its own, made for a named box, and is separate from the hit
    // box that debugShowStatTTF handles.
    caster->debugShowAtkBoxNode("attack_box");
    EXPECT_NE(caster->debugAtkBoxNode, nullptr);
    AttackBullet* b = fire(SKILL_PATTERN_BOMB);
    b->applySkillAttackRun("attack");
    EXPECT_NE(b->debugNode, nullptr);

    info->debugSwitch[DEBUG_SWITCH_STAT_LABEL] = 0;
    info->debugSwitch[DEBUG_SWITCH_BOX_DISPLAY] = 0;
    // Switching off takes effect at the next call, which removes the nodes made earlier. The
    // bullet's drawing goes the same way at its next attack run.
    caster->debugShowStatTTF();
    EXPECT_EQ(caster->debugStatLabel, nullptr);
    EXPECT_EQ(caster->debugHitBoxNode, nullptr);
    b->applySkillAttackRun("attack");
    EXPECT_EQ(b->debugNode, nullptr);
}
