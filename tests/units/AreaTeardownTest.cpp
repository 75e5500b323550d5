// Leaving an area mid-fight: the scene switches while bullets fly (their
// skeletons sit on the map beside them) and damage numbers rise, with the
// pool drained every frame as the director does. Everything on the map is
// freed exactly once and nothing outlives the scene.
#include "eng/Label.h"
#include "eng/Ref.h"
#include "eng/Scene.h"
#include "eng/spine/SkeletonNodes.h"
#include "units/CombatFixture.h"

namespace {

using aitest::kFrame;

class AreaTeardown : public combattest::CombatFixture {
  protected:
    /// Three pairs of foes 60 px apart; every unit casts a bolt (a bullet with
    /// a skeleton on the map) or an area of its own.
    void setUpFight() {
        for (int pair = 0; pair < 3; ++pair) {
            const float x = 200.0f + 200.0f * static_cast<float>(pair);
            for (const bool hero : {true, false}) {
                GameUnitB2DBodyNode* u =
                    unit(hero ? (pair == 0 ? UNIT_TYPE_LEADER : UNIT_TYPE_HERO) : UNIT_TYPE_MONSTER,
                         hero ? UNIT_SIDE_HERO : UNIT_SIDE_MONSTER, {x, hero ? 300.0f : 360.0f});
                u->unitSerial = ++serials;
                u->aiType = hero ? 0 : 1;
                u->maxHp = u->unitHp = 1e9f;
                u->attackDistance = 120.0f;
                u->sightDistance = 300.0f;
                u->attackInterval = 1.0f;
                rigWithBat(u);
                u->skillList.push_back(pair % 2 == 0 ? fightSkill(SKILL_PATTERN_BULLET, "skill_bolt.json", 1)
                                                     : fightSkill(SKILL_PATTERN_BOMB, "skill_area.json", 0));
            }
        }
    }

    /// The bundled bat as the unit's one facing: it has the attack motion
    /// (with its hit events) that the test rig lacks.
    static void rigWithBat(GameUnitB2DBodyNode* u) {
        auto* sk = eng::spine::SkeletonAnimation::createWithFile("res/effects/char_effect/bat_n.json",
                                                                 "res/effects/char_effect/bat_n.atlas");
        ASSERT_NE(sk, nullptr);
        u->addChild(sk);
        u->skeletonList.push_back({"bat_n.json", "", sk});
        for (DIRECTION_SKELETON& d : u->directionSkeletons) d.skeleton = sk;
        u->bindSkeletonToRelay(sk);
        sk->setAnimation(0, "stand", true);
    }

    static COMBAT_SKILL_INFO fightSkill(int pattern, const char* effect, int loop) {
        COMBAT_SKILL_INFO s = makeCombatSkillRecord("sk_fight", 1, SKILL_KIND_SKILL);
        s.skillDistance = -1;
        s.slotType = 1;
        s.patternType = pattern;
        s.bulletCount = 1;
        s.effectValue3 = pattern == SKILL_PATTERN_BULLET ? 300.0f : 0.0f;
        s.effectValue4 = 12.0f;
        s.casting.castSteps = {{"-1", "-1", "-1", "attack"}};
        s.casting.castTimeScaleA = s.casting.castTimeScaleB = 1.0f;
        s.effects = {{effect, 1, loop}};
        s.damages = {combattest::entry("combat_attack", "attack_normal", 10)};
        return s;
    }

    /// One game frame: the map's tick (the play scene's update), then the
    /// director's frame with its actions and the pool drain.
    void frame() {
        map->frameTickUpdate(combat, kFrame);
        harness.step();
    }

    static long countNodes(const eng::Node* node) {
        long n = 1;
        for (const eng::Node* child : node->getChildren()) n += countNodes(child);
        return n;
    }
    int damageNumbersOnMap() const {
        int n = 0;
        for (eng::Node* box : map->getChildren()) {
            for (eng::Node* child : box->getChildren())
                if (dynamic_cast<eng::Label*>(child)) ++n;
        }
        return n;
    }
    int bulletSkeletonsOnMap() const {
        int n = 0;
        for (AttackBullet* b : map->bulletList) {
            for (const BULLET_PART_INFO& part : b->parts)
                if (part.animation->getParent() == map) ++n;
        }
        return n;
    }
};

TEST_F(AreaTeardown, LeavingMidFightFreesTheMapWithItsBulletsAndNumbersOnce) {
    setUpFight();
    // Run the fight until bullets fly and numbers rise at the same time.
    int frames = 0;
    while (frames < 600 && (damageNumbersOnMap() == 0 || bulletSkeletonsOnMap() == 0)) {
        frame();
        ++frames;
    }
    ASSERT_GT(damageNumbersOnMap(), 0) << "after " << frames << " frames";
    ASSERT_GT(bulletSkeletonsOnMap(), 0) << "after " << frames << " frames";

    // The whole area hangs under the scene: a switch frees it (the fixture's
    // raw pointers are stale from here on).
    int deaths = 0;
    holder->addChild(DeathProbe::create(&deaths));
    harness.step();
    const long alive = eng::Ref::liveObjectCount();
    const long treeNodes = countNodes(scene);
    harness.director()->replaceScene(eng::Scene::create());
    harness.step();
    EXPECT_EQ(deaths, 1);
    // Every node of the old tree is gone (the new scene is the one more).
    EXPECT_LE(eng::Ref::liveObjectCount(), alive - treeNodes + 1);
    map = nullptr;
}

}  // namespace
