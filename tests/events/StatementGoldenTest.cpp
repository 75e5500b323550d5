// Every statement keyword and condition form against its golden print:
// code, texts, integers, reals (or "-" for unrecognised).
#include <cjson/cJSON.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>

#include "events/EventDump.h"
#include "events/RecordingEventWorld.h"
#include "plat/RandomDevice.h"

using namespace eventtest;

namespace {

// Lists that parsed statements can refer to. waves_main mixes filled waves with an empty one, a
// name that has no list and an element without "value"; targets_main has an empty and a missing
// value.
const char* kRoot = R"({
  "waves_main": [{"value": "wave_1"}, {"value": "wave_empty"}, {"value": "wave_absent"}, {"other": 1},
                 {"value": "wave_2"}],
  "wave_1": [{"value": "EVENT_SPAWN_MONSTER_L,chmon_wolf,5,field,pt_a,w1"}, {"value": "EVENT_WAVE_READY"}],
  "wave_empty": [],
  "wave_2": [{"value": "EVENT_RUN_TEXT,msg_wave,color_gold"}],
  "targets_main": [{"value": "mob_a"}, {"value": ""}, {"other": "x"}, {"value": "mob_b"}]
})";

std::string goldenPath() {
    return std::string(GAME_SOURCE_DIR) + "/tests/fixtures/events/statements.golden";
}

struct GoldenWorld : EventEngineTest {
    GoldenWorld() : root(cJSON_Parse(kRoot), cJSON_Delete) {
        world.mapLevel = 35;
        for (auto [nick, name] : {std::pair{"nk_1", "res_1"},
                                  {"nk_2", "res_2"},
                                  {"nk_mob", "chmon_wolf"},
                                  {"nk_quest", "q_main"},
                                  {"nk_seq", "seq_flag"}})
            world.addMapNameSetting(name, nick);
        world.calls.clear();
    }
    std::string parse(char kind, const std::string& statement) {
        EventParseContext ctx = engine->parseContext(root.get());
        // 'C' selects the condition parser; any other letter is read as an action.
        if (kind == 'C') {
            ST_EVENT_CONDITION c;
            parseEventCondition(statement, c, ctx);
            return dumpCondition(c);
        }
        ST_EVENT_ACTION a;
        // Parser 2 is tried only when parser 1 rejects the statement. If both do, the record is
        // dumped as they left it.
        if (!parseEventAction(statement, a, 1, ctx)) parseEventAction(statement, a, 2, ctx);
        return dumpAction(a);
    }
    std::unique_ptr<cJSON, void (*)(cJSON*)> root;
    // The fixed seed gives each new GoldenWorld the same random sequence.
    plat::ScopedRandomDevice random{std::make_shared<plat::SeededRandomDevice>(7)};
};

}  // namespace

// Lines: "A|statement<TAB>print" for actions, "C|..." for conditions; "#"
// starts a comment. Setting EVENT_GOLDEN_WRITE rewrites the prints (review
// the diff before committing it).
TEST(StatementGolden, EveryRowMatchesItsPrint) {
    std::ifstream in(goldenPath());
    ASSERT_TRUE(in) << goldenPath();
    const bool write = std::getenv("EVENT_GOLDEN_WRITE") != nullptr;
    std::string out;
    std::string line;
    int checked = 0;
    while (std::getline(in, line)) {
        // Lines without '|' as second character go to the output unchanged, so comments and blank
        // lines survive a rewrite.
        if (line.empty() || line[0] == '#' || line.size() < 2 || line[1] != '|') {
            out += line + "\n";
            continue;
        }
        const size_t tab = line.find('\t');
        // The statement starts after the two-character prefix. In "A|EVENT_WAVE_READY<TAB>..." the
        // tab is at index 18, which gives a length of 16; without a tab the rest of the line is
        // taken.
        const std::string statement = line.substr(2, tab == std::string::npos ? std::string::npos : tab - 2);
        // A new world per line restarts the seed, so a print does not depend on the lines above
        // it.
        GoldenWorld w;
        const std::string got = w.parse(line[0], statement);
        out += line.substr(0, 2) + statement + "\t" + got + "\n";
        if (!write) {
            // A line may lack its print only in write mode, which is how a newly added statement
            // gets one.
            ASSERT_NE(tab, std::string::npos) << line;
            EXPECT_EQ(line.substr(tab + 1), got) << statement;
        }
        ++checked;
    }
    // Opening the file for output truncates it, so this has to wait until the loop has read every
    // line.
    if (write) std::ofstream(goldenPath()) << out;
    // Without this check a golden file with no statements would pass.
    EXPECT_GT(checked, 0);
}

// Every table row is recognised at its own token count only.
TEST(StatementGolden, EachKeywordTakesOnlyItsTokenCount) {
    GoldenWorld w;
    for (const EventStatementRow& row : eventStatementRows()) {
        if (row.tokens < 0) continue;  // the flag reset takes most counts
        for (int count : {row.tokens - 1, row.tokens, row.tokens + 1}) {
            if (count < 1) continue;
            std::string statement = row.keyword;
            // A row of 3 tokens is tried as "KEY,obj_sign", "KEY,obj_sign,1" and
            // "KEY,obj_sign,1,1". For a one-token row the count of 0 is skipped above.
            for (int i = 1; i < count; ++i) statement += i == 1 ? ",obj_sign" : ",1";
            const std::string got = w.parse(row.parser == 0 ? 'C' : 'A', statement);
            // The code is the part of the print before the first space, or the whole print if
            // there is no space.
            if (count == row.tokens)
                EXPECT_EQ(got.substr(0, got.find(' ')), std::to_string(row.code)) << statement;
            else
                EXPECT_EQ(got, "-") << statement;
        }
    }
}
