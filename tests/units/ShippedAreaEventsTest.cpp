// Each bundled area with its event script: every event of the script loads,
// every walk-on and tap event gets its rectangle from the tile maps, and
// every sub-map and point the actions name exists on the area's map.
#include <cjson/cJSON.h>

#include <fstream>
#include <sstream>

#include "AreaFixture.h"
#include "events/GameMsgEvent.h"

namespace {

// Checks the bundled data rather than the code alone: the engine's loaded events are compared with
// the raw script and with the maps of the area they belong to.
class ShippedAreaEvents : public BundledAreaTest {
  protected:
    void TearDown() override {
        // The event engine is a singleton, so it is dropped before the base fixture takes down
        // what the area was loaded into.
        GameMsgEvent::destroyInstance();
        BundledAreaTest::TearDown();
    }

    // Counts the entries of "events" straight from the JSON, without the engine's loader, so an
    // event that the loader drops shows up as a difference.
    static int scriptEventCount(const std::string& file) {
        std::ifstream in(std::string(GAME_SOURCE_DIR) + "/data/res/mevent/" + file);
        std::stringstream text;
        text << in.rdbuf();
        cJSON* root = cJSON_Parse(text.str().c_str());
        const int n = cJSON_GetArraySize(cJSON_GetObjectItem(root, "events"));
        cJSON_Delete(root);
        return n;
    }
};

bool isSubMapName(const std::string& s) {
    // The size check keeps compare from starting before the string and also rejects a bare ".tmx",
    // which has no name in front of the ending.
    return s.size() > 4 && s.compare(s.size() - 4, 4, ".tmx") == 0;
}

}  // namespace

TEST_F(ShippedAreaEvents, ScriptsFitTheirAreasMaps) {
    const struct {
        const char* area;
        const char* script;
    } areas[] = {{"map_prologue", "evt_prologue.json"},
                 {"map_village", "evt_village.json"},
                 {"map_field_1", "evt_field_1.json"},
                 {"map_dungeon_1", "evt_dungeon_1.json"}};
    for (const auto& a : areas) {
        SCOPED_TRACE(a.area);
        // A fresh engine for each area; events left from the area before would spoil the count.
        GameMsgEvent::destroyInstance();
        GameMsgEvent* engine = GameMsgEvent::getInstance();
        TileMapCombineNode* map = loadBundledArea(holder, a.area, false);
        ASSERT_EQ(static_cast<int>(engine->eventList.size()), scriptEventCount(a.script));
        int points = 0;
        for (const ST_EVENT_DATA& e : engine->eventList) {
            if (e.trigger == STEP_POS || e.trigger == TOUCH_POS) {
                const int area = e.trigger == STEP_POS ? COND_STEP_AREA : COND_TOUCH_AREA;
                int rects = 0, guards = 0;
                for (const ST_EVENT_CONDITION& c : e.conditions) {
                    // Each comparison adds 0 or 1. A positional event needs exactly one rectangle
                    // of the kind that fits its trigger, and at least one flag condition.
                    rects += c.kind == area;
                    guards += c.kind == COND_EVENT_FLAG;
                }
                EXPECT_EQ(rects, 1) << e.id;
                EXPECT_GE(guards, 1) << e.id << " runs every frame it holds without a flag";
            }
            // A sub-map followed by a point name: the point is on that sub-map.
            for (const ST_EVENT_ACTION& act : e.actions) {
                for (size_t i = 0; i < act.texts.size(); ++i) {
                    if (!isSubMapName(act.texts[i])) continue;
                    EXPECT_NE(map->getOneTileMapNode(act.texts[i]), nullptr) << e.id << " " << act.texts[i];
                    // For action kinds 0, 1 and 8 the text after a sub-map is not taken as a point
                    // name, and neither is a second sub-map name.
                    const bool pointFollows = i + 1 < act.texts.size() && act.kind != 0 && act.kind != 1 &&
                                              act.kind != 8 && !isSubMapName(act.texts[i + 1]);
                    if (!pointFollows) continue;
                    ++points;
                    EXPECT_NE(map->getOneMapNickPointInfo(act.texts[i], act.texts[i + 1], 3), nullptr)
                        << e.id << " " << act.texts[i] << " " << act.texts[i + 1];
                }
            }
        }
        // Without this the point checks could pass by never running, for instance if no action
        // text ended in ".tmx".
        EXPECT_GT(points, 0);
        map->removeFromParent();
        // One step after the map is taken off, before the next area is loaded into the same
        // holder.
        harness.step();
    }
}
