/*
 * Runs a recording scene in the engine harness, hangs a holder node and a map with its own physics
 * world below it, and lets tests place units on that map. SetUp has to come first, because unit()
 * works on the map it builds. From there a test calls unit(), gives the unit a skeleton with rig()
 * if animations or hit polygons matter, and drives its AI with frames(). The scene answers the
 * AI's calls by counting or storing them, so a test reads its fields afterwards. Two free helpers
 * supply a seed with a known first roll and a ready skill record.
 */
#pragma once
// Shared set-up of the AI and bullet tests: a recording play scene, a bare
// map node with a world, units with bodies and the fixture skeleton as a
// unit's rig.
#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include <memory>
#include <string>
#include <vector>

#include "core/GameCommonInfo.h"
#include "core/GameRandom.h"
#include "core/GameStatistic.h"
#include "core/UnitVocab.h"
#include "eng/FileUtils.h"
#include "eng/spine/SkeletonNodes.h"
#include "plat/RandomDevice.h"
#include "play/B2Physics.h"
#include "play/MapSceneServices.h"
#include "play/MapTestSupport.h"
#include "play/TileMapCombineNode.h"
#include "support/EngineHarness.h"
#include "units/AnimationEventNode.h"
#include "units/GameAINode.h"
#include "units/GamePlayUtilNode.h"
#include "units/GameSkillNode.h"
#include "units/GameUnitB2DBodyNode.h"

namespace aitest {

// Sixty of these steps make one second, so an interval of 0.2 s spans twelve of them.
constexpr float kFrame = 1.0f / 60.0f;

/// The play scene as the AI sees it: records the screen effects and HUD calls.
class AiScene : public maptest::FakeMapScene {
  public:
    eng::Node* getCamMoveNode() const override { return cam; }
    void setCamMoveNode(eng::Node* node) override { cam = node; }
    void screenEffect_Shake_b() override { ++shakes; }
    void screenEffect_SoldierSkillRunCamAni(float, float) override { ++camAnis; }
    void checkShowSkillButtonCoolTime(const std::string& id) override { coolTimes.push_back(id); }
    bool isDialogShown() const override { return dialog; }
    // Only notes which unit was asked for; no roll is made and the unit stays as it is.
    void checkPetTamingByb2dBodyId(GameUnitB2DBodyNode* unit) override { tamingRolls.push_back(unit); }
    eng::Node* cam = nullptr;
    std::vector<GameUnitB2DBodyNode*> tamingRolls;
    int shakes = 0, camAnis = 0;
    std::vector<std::string> coolTimes;
    bool dialog = false;
};

/// A device seed whose first roll modulo `modulo` is `value`.
inline std::uint32_t seedFor(int value, int modulo) {
    // Tries 0, 1, 2 and so on until the roll fits. There is no upper bound, so `value` must lie in
    // 0 to modulo - 1; with modulo 100, a value of 100 would never be met.
    for (std::uint32_t s = 0;; ++s) {
        plat::ScopedRandomDevice scope(
            std::make_shared<plat::SequenceRandomDevice>(std::vector<std::uint32_t>{s}));
        if (uniformRand(0, 100000) % modulo == value) return s;
    }
}

inline COMBAT_SKILL_INFO skill(const std::string& id, int distance, int slot = 1, int pattern = 3) {
    COMBAT_SKILL_INFO s = makeCombatSkillRecord(id, 1, SKILL_KIND_SKILL);
    s.skillDistance = distance;
    s.slotType = slot;
    s.patternType = pattern;
    s.casting.castSteps = {
        {"-1", "-1", "-1", "stand"}, {"-1", "-1", "-1", "-1"}, {"-1", "-1", "-1", "attack_slash_0"}};
    s.casting.castTimeScaleA = 1.5f;
    s.casting.castTimeScaleB = 2.0f;
    return s;
}

class AiFixture : public ::testing::Test {
  protected:
    /// The scene the fixture runs (a fixture may record more).
    virtual AiScene* makeScene() { return new AiScene(); }
    // The scene must be running and the map must have its world before a test calls unit(), which
    // hands that world to the new body.
    void SetUp() override {
        scene = makeScene();
        scene->init();
        scene->autorelease();
        harness.runScene(scene);
        holder = eng::Node::create();
        scene->addChild(holder);
        map = TileMapCombineNode::create();
        // Without gravity a body moves only when something pushes it.
        map->world = new b2World(b2Vec2(0.0f, 0.0f));
        map->mapTop = 2000.0f;
        holder->addChild(map);
        // The test characters' animation names are the kind words themselves.
        for (const char* id : {"chhero_x", "chmon_x", "chmon_cm7", kFinalBossCharId}) {
            ST_ANI_INFO info;
            info.charId = id;
            // The position in this array is the index into `names`, so reordering the words would
            // give one kind the animation of another.
            const char* kinds[9] = {"stand", "move", "attack",  "casting", "hit",
                                    "dead",  "stun", "defence", "falldown"};
            for (int i = 0; i < 9; ++i) info.names[i] = kinds[i];
            map->utilNode->aniInfoList.push_back(info);
        }
    }
    // Runs before the harness member is destroyed. The statistics are a singleton, so without this
    // call counts from one test would reach the next.
    void TearDown() override { GameStatistic::destroyInstance(); }

    // Any side other than the hero side lands in the monster list with a monster's id. The serial
    // number is not set here; a test whose bullets look units up by serial has to assign one.
    GameUnitB2DBodyNode* unit(int type, int side, const eng::Vec2& p, bool withBody = true) {
        GameUnitB2DBodyNode* u = GameUnitB2DBodyNode::create();
        u->unitType = type;
        u->unitSide = side;
        u->charId = side == UNIT_SIDE_HERO ? "chhero_x" : "chmon_x";
        u->unitSize = 40.0f;
        u->setPosition(p);
        // Equal to the position, so the unit does not seem to have moved before its first frame.
        u->lastPosition = p;
        u->maxHp = u->unitHp = 100.0f;
        u->maxMp = u->unitMp = 100.0f;
        map->addChild(u);
        (side == UNIT_SIDE_HERO ? map->heroList : map->monsterList).push_back(u);
        if (withBody) u->setReviveB2DBody(map->world);
        return u;
    }

    /// Gives the unit the fixture skeleton as its one facing, bound to its relay.
    eng::spine::SkeletonAnimation* rig(GameUnitB2DBodyNode* u) {
        eng::FileUtils::getInstance()->addSearchPath(GAME_SOURCE_DIR "/tests/fixtures/", true);
        auto* sk = eng::spine::SkeletonAnimation::createWithFile("spine/unit.json", "spine/unit.atlas");
        EXPECT_NE(sk, nullptr);
        u->addChild(sk);
        u->skeletonList.push_back({"unit.json", "", sk});
        // All directions share one skeleton, so turning the unit never swaps the animation a test
        // is watching.
        for (DIRECTION_SKELETON& d : u->directionSkeletons) d.skeleton = sk;
        u->bindSkeletonToRelay(sk);
        return sk;
    }

    // Calls only this unit's AI; neither the map's tick nor the director's step is run here.
    void frames(GameUnitB2DBodyNode* u, int n) {
        for (int i = 0; i < n; ++i) u->aiNode->gameAiUpdate(kFrame);
    }

    // Members of derived fixtures are destroyed before this one, so the engine is still up while
    // they go.
    EngineHarness harness;
    AiScene* scene = nullptr;
    eng::Node* holder = nullptr;
    TileMapCombineNode* map = nullptr;
};

}  // namespace aitest
