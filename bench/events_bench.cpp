// Map events against their floors, each pair in one program with the ratio
// as a counter:
// - BM_LoadScriptAgainstJsonParse: loading a script of 1,000 events (parse,
//   tokenise, table rows, records) against cJSON parsing the same text alone
//   (goal: ratio within 3).
// - BM_StepFrameAgainstBareLoop: one frame of 200 STEP_POS events, each a
//   flag and a rectangle, plus 50 look-ups by id, against a bare loop of the
//   same 200 point-in-polygon tests and 50 hash look-ups (goal: within 2).
#include <benchmark/benchmark.h>
#include <cjson/cJSON.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "../tests/events/RecordingEventWorld.h"
#include "PeerRatio.h"
#include "core/CommonUtil.h"

namespace {

// Five result templates rotate over the 1,000 events, 200 events each, and even events are
// STEP_POS while odd ones are ETC_TRIGGER. Event 10, for example, is a STEP_POS event with the
// result "EVENT_RUN_DIALOG,dlg_10" and "more" as its Mresult.
std::string thousandEventScript() {
    std::string s = "{\"events\":[";
    const char* results[] = {"EVENT_RUN_DIALOG,dlg_%d",
                             "EVENT_SPAWN_MONSTER_L,chmon_wolf,5,field,pt_a,wolf_%d",
                             "EVENT_SET_EVENT_FLAG,flg_step_%d,1", "EVENT_MOVE_MAP_L,nick_field,pt_%d",
                             "EVENT_RUN_TEXT,msg_text_%d,color_gold"};
    for (int i = 0; i < 1000; ++i) {
        char result[128];
        // Exactly one int is passed, so each template must hold exactly one %d.
        std::snprintf(result, sizeof result, results[i % 5], i);
        s += i ? "," : "";
        s += "{\"id\":\"evt_" + std::to_string(i) + "\",\"trigger\":\"" +
             (i % 2 ? "ETC_TRIGGER" : "STEP_POS") + "\",\"condition\":\"EVENT_CHECK_EVENT_FLAG,flg_step_" +
             std::to_string(i) + ",STATUS_EQUAL,0\",\"Mcondition\":\"N\",\"result\":\"" + result +
             "\",\"Mresult\":\"" + (i % 10 == 0 ? "more" : "N") + "\"}";
    }
    // This array is what the "more" of every tenth event names, so the key and that text must stay
    // the same.
    s += "],\"more\":[{\"value\":\"EVENT_FADE_IN,0.5,color_black\"},{\"value\":\"EVENT_SHOW_MAP_NAME,"
         "mapname\"}]}";
    return s;
}

void BM_LoadScriptAgainstJsonParse(benchmark::State& state) {
    const std::string text = thousandEventScript();
    eventtest::RecordingEventWorld world;
    size_t events = 0;
    reportAgainstFloor(
        state, 1,
        [&] {
            // Each round starts from a new engine, so events of the round before cannot add to the
            // list. The old pointer is dead after this, which is why bind() is asked again.
            GameMsgEvent::destroyInstance();
            GameMsgEvent* engine = world.bind();
            engine->loadEventScriptText(text, &world);
            events = engine->eventList.size();
        },
        [&] {
            cJSON* doc = cJSON_ParseWithLength(text.data(), text.size());
            benchmark::DoNotOptimize(doc);
            // Freeing the tree belongs to the floor, as the measured side also pays for tearing
            // down its previous engine.
            cJSON_Delete(doc);
        });
    // The last round leaves its engine alive; it goes while the world it was bound to still
    // exists.
    GameMsgEvent::destroyInstance();
    state.counters["events"] = static_cast<double>(events);
}
BENCHMARK(BM_LoadScriptAgainstJsonParse)->Unit(benchmark::kMillisecond);

void BM_StepFrameAgainstBareLoop(benchmark::State& state) {
    eventtest::RecordingEventWorld world;
    eventtest::addFlags(world, {"flg_guard"});
    GameMsgEvent* engine = world.bind();
    std::string text = "{\"events\":[";
    for (int i = 0; i < 200; ++i)
        text +=
            std::string(i ? "," : "") + "{\"id\":\"step_" + std::to_string(i) +
            "\",\"trigger\":\"STEP_POS\",\"condition\":\"EVENT_CHECK_EVENT_FLAG,flg_guard,STATUS_EQUAL,0\","
            "\"Mcondition\":\"N\",\"result\":\"EVENT_RUN_DIALOG,d\",\"Mresult\":\"N\"}";
    text += "]}";
    engine->loadEventScriptText(text, &world);
    std::vector<std::vector<eng::Vec2>> rects;
    for (int i = 0; i < 200; ++i) {
        // Rectangles are 30 wide and start 40 apart, which leaves gaps of 10. Number 25 covers x
        // 1000 to 1030 and number 26 starts at 1040, so the leader at x 1035 is in neither and no
        // area is entered.
        const float x = static_cast<float>(i * 40);
        rects.push_back({{x, 0}, {x, 30}, {x + 30, 30}, {x + 30, 0}});
        // The engine and the floor get the same corners, so both sides test equal polygons.
        engine->addEventAreaCondition("step_" + std::to_string(i), COND_STEP_AREA, rects.back());
    }
    // The leader stands among the rectangles, between two of them.
    world.leader = EventLeaderInfo{"ch_hero", 1, {1035, 15}, {}};
    std::vector<std::string> ids;
    // The ids run from step_0 to step_196 in steps of four. All of them exist, so both sides time
    // look-ups that hit.
    for (int i = 0; i < 50; ++i) ids.push_back("step_" + std::to_string(i * 4));
    std::unordered_map<std::string, size_t> index;
    for (int i = 0; i < 200; ++i) index.emplace("step_" + std::to_string(i), static_cast<size_t>(i));
    // This must stay the same point as world.leader, or the two sides would test different
    // positions.
    const eng::Vec2 leader(1035, 15);
    reportAgainstFloor(
        state, 100,
        [&] {
            engine->heroLeaderStepPosStageEventActionCheck(1.0f / 60);
            for (const auto& id : ids) benchmark::DoNotOptimize(engine->getOneStageEventData(id));
            engine->gmMsgEventAction();
        },
        [&] {
            int inside = 0;
            // The count has no early exit, so the floor always makes all 200 tests.
            for (const auto& r : rects) inside += posInPoly(leader, r);
            benchmark::DoNotOptimize(inside);
            for (const auto& id : ids) benchmark::DoNotOptimize(index.find(id));
        });
    GameMsgEvent::destroyInstance();
}
BENCHMARK(BM_StepFrameAgainstBareLoop)->Unit(benchmark::kMicrosecond);

}  // namespace
