// The play HUD's per-frame and per-show costs, each against its floor in the
// same program:
// - the runnable test of the interaction button over a 20-level diamond of
//   event calls (every event calls both events of the next level) against
//   one condition pass over the same events: each event is answered once;
// - the HUD's frame (seven cool-down sweeps, the monster panel, the held
//   basic attack) against resolving the seven slot paths by name once.
#include <benchmark/benchmark.h>

#include <string>

#include "BenchDirector.h"
#include "PeerRatio.h"
#include "eng/Director.h"
#include "eng/GLView.h"
#include "eng/Scene.h"
#include "events/GameMsgEvent.h"
#include "events/RecordingEventWorld.h"
#include "hud/GamePlayHUDLayer.h"
#include "support/GameDataScope.h"

namespace {

constexpr int kLevels = 20;

ST_EVENT_DATA callEvent(const std::string& id, const std::string& a, const std::string& b) {
    ST_EVENT_DATA e;
    e.id = id;
    e.trigger = 6;
    ST_EVENT_CONDITION flag;  // a flag test, as most events have
    flag.kind = COND_EVENT_FLAG;
    flag.name = "bench_flag";
    flag.op = STATUS_EQUAL;
    flag.value = 0;
    e.conditions.push_back(flag);
    for (const std::string* callee : {&a, &b}) {
        ST_EVENT_ACTION call;
        call.kind = 32;
        call.texts.push_back(*callee);
        e.actions.push_back(call);
    }
    return e;
}

std::string node(char side, int level) {
    return std::string(1, side) + std::to_string(level);
}

}  // namespace

static void BM_RunnableTestOverADiamondOfCalls(benchmark::State& state) {
    setUpBenchDirector();
    testsupport::GameDataScope data;
    eventtest::EventEngineTest world;
    GameMsgEvent* events = world.engine;
    eventtest::addFlags(world.world, {"bench_flag"});
    // The last level calls an event that does not exist, so nothing is
    // runnable and the whole diamond is walked.
    for (int level = 0; level < kLevels; ++level) {
        const bool last = level == kLevels - 1;
        for (char side : {'a', 'b'})
            events->appendGeneratedEvent(callEvent(node(side, level), last ? "missing" : node('a', level + 1),
                                                   last ? "missing" : node('b', level + 1)));
    }
    GamePlayHUDLayer* hud = GamePlayHUDLayer::create();
    eng::Director::getInstance()->getRunningScene()->addChild(hud);
    std::vector<ST_EVENT_DATA*> all;
    for (int level = 0; level < kLevels; ++level)
        for (char side : {'a', 'b'}) all.push_back(events->getOneStageEventData(node(side, level)));
    reportAgainstFloor(
        state, 10, [&] { benchmark::DoNotOptimize(hud->checkEventRunPossible("a0")); },
        [&] {
            for (ST_EVENT_DATA* e : all)
                benchmark::DoNotOptimize(events->checkStageEventCondition(e, nullptr));
        });
    eng::Director::getInstance()->reset();
}
BENCHMARK(BM_RunnableTestOverADiamondOfCalls);

static void BM_HudFrameAgainstSlotLookups(benchmark::State& state) {
    setUpBenchDirector();
    testsupport::GameDataScope data;
    GamePlayHUDLayer* hud = GamePlayHUDLayer::create();
    eng::Director::getInstance()->getRunningScene()->addChild(hud);
    eng::Node* control = hud->getControlPanel();
    const char* paths[] = {"skill_panel/box_skill_0", "skill_panel/box_skill_1",  "skill_panel/box_skill_2",
                           "skill_panel/box_skill_3", "potion_panel/box_skill_0", "potion_panel/box_skill_1",
                           "potion_panel/box_skill_2"};
    int frame = 0;
    reportAgainstFloor(
        state, 10,
        [&] {
            // keep every sweep running and the monster panel up
            if (frame++ % 60 == 0) {
                for (int i = 0; i < 4; ++i) hud->setHUDSkillButtonCoolTime(i, 5.f, 10.f);
                for (int i = 0; i < 3; ++i) hud->setHUDPotionButtonCoolTime(i, 5.f);
            }
            hud->frameTickUpdate(1.f / 60.f);
        },
        [&] {
            for (const char* p : paths) benchmark::DoNotOptimize(eng::findPath(control, p));
        });
    eng::Director::getInstance()->reset();
}
BENCHMARK(BM_HudFrameAgainstSlotLookups);
