// The world's event scripts: every statement they ship parses, and together
// with the fixture script they hold every trigger, condition form and
// action keyword.
#include <cjson/cJSON.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "events/EventDataTables.h"
#include "events/EventRecords.h"
#include "events/EventStatements.h"

namespace {

std::string readText(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

/// Answers every object id with a row, so placements parse without the tables.
class AnyObject : public EventDataTables {
  public:
    const std::vector<std::string>* objectRow(const std::string&) const override { return &row_; }
    const std::vector<std::string>* itemRow(const std::string&) const override { return nullptr; }

  private:
    std::vector<std::string> row_{"obj", "-1", "0", "0", "1.0", "0", "-1", "-1", "0"};
};

struct Coverage {
    std::set<std::string> triggers, actions;
    std::set<std::pair<std::string, size_t>> conditions;  // keyword and token count
    std::vector<std::string> unparsed;

    void statement(const std::string& text, const EventParseContext& ctx) {
        const std::vector<std::string> tokens = tokenizeStatement(text);
        if (tokens.empty()) return;
        ST_EVENT_CONDITION c;
        parseEventCondition(text, c, ctx);
        if (c.kind >= 0) {
            conditions.insert({tokens[0], tokens.size()});
            return;
        }
        ST_EVENT_ACTION a;
        if (parseEventAction(text, a, 1, ctx) || parseEventAction(text, a, 2, ctx))
            actions.insert(tokens[0]);
        else
            unparsed.push_back(text);
    }

    /// Every statement of a script: the events' own, their lists' and the
    /// wave lists'. Elements naming a list (wave and target lists) are not
    /// statements and are left out.
    void script(const std::string& text) {
        cJSON* root = cJSON_Parse(text.c_str());
        ASSERT_NE(root, nullptr);
        AnyObject tables;
        EventParseContext ctx;
        ctx.tables = &tables;
        ctx.root = root;
        const cJSON* events = cJSON_GetObjectItem(root, "events");
        const cJSON* e = nullptr;
        cJSON_ArrayForEach(e, events) {
            triggers.insert(statementText(cJSON_GetObjectItem(e, "trigger"), 1));
            for (const char* key : {"condition", "result"})
                if (std::string s = statementText(cJSON_GetObjectItem(e, key), 1); s != "N")
                    statement(s, ctx);
        }
        // Lists of names, not statements: the target lists and the wave
        // lists' index lists.
        std::set<std::string> nameLists;
        const cJSON* list = nullptr;
        cJSON_ArrayForEach(list, root) {
            const cJSON* item = nullptr;
            cJSON_ArrayForEach(item, list) {
                for (const std::string& s :
                     {statementText(item, 2), statementText(cJSON_GetObjectItem(item, "result"), 1)}) {
                    const std::vector<std::string> tok = tokenizeStatement(s);
                    if (tok.size() > 1 && (tok[0] == "EVENT_TARGET_INIT" || tok[0] == "EVENT_WAVE_INIT"))
                        nameLists.insert(tok[1]);
                }
            }
        }
        cJSON_ArrayForEach(list, root) {
            if (!cJSON_IsArray(list) || std::string(list->string) == "events" ||
                nameLists.count(list->string))
                continue;
            const cJSON* item = nullptr;
            cJSON_ArrayForEach(item, list) {
                if (const std::string s = statementText(item, 2); s != "N") statement(s, ctx);
            }
        }
        cJSON_Delete(root);
    }
};

std::vector<std::filesystem::path> shippedScripts() {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(GAME_SOURCE_DIR "/data/res/mevent"))
        if (entry.path().extension() == ".json") files.push_back(entry.path());
    return files;
}

}  // namespace

TEST(ShippedScripts, EveryStatementParses) {
    const auto files = shippedScripts();
    ASSERT_EQ(files.size(), 4u);  // one per map-parts file
    for (const auto& file : files) {
        Coverage c;
        c.script(readText(file));
        EXPECT_TRUE(c.unparsed.empty()) << file << ": " << (c.unparsed.empty() ? "" : c.unparsed[0]);
        EXPECT_EQ(c.triggers.count(""), 0u) << file;
    }
}

TEST(ShippedScripts, WithTheFixtureTheyHoldEveryTriggerConditionAndKeyword) {
    Coverage c;
    for (const auto& file : shippedScripts()) c.script(readText(file));
    Coverage shipped = c;
    c.script(readText(GAME_SOURCE_DIR "/tests/fixtures/events/every_form.json"));
    for (int t = 0; t < kEventTriggerCount; ++t)
        EXPECT_TRUE(c.triggers.count(getEventTriggerWord(t))) << getEventTriggerWord(t);
    for (const EventStatementRow& row : eventStatementRows()) {
        if (row.parser == 0)
            EXPECT_TRUE(c.conditions.count({row.keyword, static_cast<size_t>(row.tokens)})) << row.keyword;
        else
            EXPECT_TRUE(c.actions.count(row.keyword)) << row.keyword;
    }
    // The world itself reaches the map's own kinds of events.
    for (const char* t :
         {"STEP_POS", "TOUCH_POS", "MAP_START", "SEQ_TRIGGER", "NPC_CLICK", "DIALOG_END", "MONSTER_KILL",
          "MONSTER_TAME", "WAVE_START", "WAVE_CLEAR", "MINIMAP", "QUEST_CHECK"})
        EXPECT_TRUE(shipped.triggers.count(t)) << t;
}
