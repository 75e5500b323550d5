// Loading an area: the map-parts file, the sub-maps and their TMX object
// groups (positions, the path-finding rectangle, named points, decorations,
// spawns), and the areas that stay empty. Fixture files lie in a folder
// searched before the shipped data, under the shipped area names.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/EncryptedDataFile.h"
#include "core/GameProgress.h"
#include "core/GameRandom.h"
#include "core/HeroInfo.h"
#include "eng/Label.h"
#include "eng/Sprite.h"
#include "eng/spine/SkeletonNodes.h"
#include "eng/tmx/TMXTiledMap.h"
#include "events/GameMsgEvent.h"
#include "plat/RandomDevice.h"
#include "play/MapTestSupport.h"
#include "play/TileMapNode.h"
#include "play/TmxText.h"
#include "support/EngineHarness.h"
#include "support/GameDataScope.h"

using namespace maptest;

namespace {

// Each test writes its own area into an overlay folder, runs the map's loading steps through
// load() and reads the public fields of the resulting node. The members are set up in declaration
// order, and scene needs harness while holder needs scene, so moving one of these lines would use
// a member before it exists.
class MapAreaTest : public ::testing::Test {
  protected:
    // The overlay comes first in the search order, so a file written there shadows the shipped one
    // of the same relative path, while anything not written still comes from the game folder. The
    // path ends in a slash because the helpers below join file names to it directly.
    void SetUp() override {
        overlay = data.folder.path() + "/overlay/";
        std::filesystem::create_directories(overlay + "res/mjson");
        std::filesystem::create_directories(overlay + "res/map");
        eng::FileUtils::getInstance()->setSearchPaths({overlay, std::string(GAME_BINARY_DIR) + "/"});
    }
    // Both singletons outlive the fixture. Without this the next test would start with this test's
    // area name and with an event engine that still holds its script.
    void TearDown() override {
        GameProgress::getInstance()->currentMapId = "map_prologue";
        GameMsgEvent::destroyInstance();
    }

    // Goes through localDataFileSave, unlike the plain text of writeFile(). A failing ASSERT
    // returns from this helper only; the calling test is marked as failed but runs on.
    void writeParts(const std::string& file, const std::string& json) {
        ASSERT_TRUE(localDataFileSave(overlay + "res/mjson/" + file, json));
    }
    // SetUp() does not make the mevent folder, so it is made here on first use; create_directories
    // accepts a folder that already exists.
    void writeEvents(const std::string& file, const std::string& json) {
        std::filesystem::create_directories(overlay + "res/mevent");
        ASSERT_TRUE(localDataFileSave(overlay + "res/mevent/" + file, json));
    }
    // The folder of rel must exist already, since an ofstream neither creates it nor reports the
    // failure. SetUp() has made res/map for the TMX files.
    void writeFile(const std::string& rel, const std::string& text) {
        std::ofstream(overlay + rel, std::ios::binary) << text;
    }
    /// Runs the three loading steps of the map on the given area.
    TileMapCombineNode* load(const std::string& area) {
        // The area name reaches the map only through this global, so it has to be set before the
        // first loading step.
        GameProgress::getInstance()->currentMapId = area;
        map = TileMapCombineNode::create();
        // The node hangs under holder, which keeps it alive; the map member is a plain pointer to
        // the latest one. A test that loads twice has to remove the old node from holder itself.
        holder->addChild(map);
        // Copies every hero or monster request into spawns, in the order the map makes them. The
        // tests can then check what would be created without needing the real units.
        map->spawnObserver = [this](const MAP_SPAWN_REQUEST& r) { spawns.push_back(r); };
        // The order matters: the parts file gives the list of sub-maps, their TMX files then bring
        // points, click areas and collision bodies, and the decorations come last because they
        // pick up bodies prepared by the step before.
        map->loadAllSubTileMapInof();
        map->loadAllSubTmxTileMap();
        map->loadAllSubMapDecoObjdect();
        return map;
    }

    testsupport::GameDataScope data;
    EngineHarness harness;
    // autorelease() gives the creator's reference to the pool, so this pointer owns nothing and
    // the harness has to run the scene before the pool is next emptied.
    FakeMapScene* scene = [this] {
        auto* s = new FakeMapScene();
        s->init();
        s->autorelease();
        harness.runScene(s);
        return s;
    }();
    eng::Node* holder = [this] {
        eng::Node* h = eng::Node::create();
        scene->addChild(h);
        return h;
    }();
    std::string overlay;
    TileMapCombineNode* map = nullptr;
    std::vector<MAP_SPAWN_REQUEST> spawns;
};

/// An 8 x 8 fixture sub-map (512 x 256 pixels).
std::string fixtureTmx(bool fourRectPoints) {
    // With true the four points mark the corners of the whole 256 x 256 object square, which
    // becomes the full 512 x 256 diamond on screen. With false there are only three, one short of
    // a rectangle, which leads to the fallback box.
    std::string info = fourRectPoints ? "  <object name=\"astar_rect_point\" x=\"0\" y=\"0\"/>\n"
                                        "  <object name=\"astar_rect_point\" x=\"256\" y=\"0\"/>\n"
                                        "  <object name=\"astar_rect_point\" x=\"256\" y=\"256\"/>\n"
                                        "  <object name=\"astar_rect_point\" x=\"0\" y=\"256\"/>\n"
                                      : "  <object name=\"astar_rect_point\" x=\"0\" y=\"0\"/>\n"
                                        "  <object name=\"astar_rect_point\" x=\"64\" y=\"0\"/>\n"
                                        "  <object name=\"astar_rect_point\" x=\"64\" y=\"64\"/>\n";
    // The second hero_spawn must be passed over in favour of the first, and the second
    // boundary_point has no boundary_map and must be dropped. The event object carries the obj_id
    // that a body of the collision group is matched with.
    info +=
        "  <object name=\"hero_spawn\" x=\"128\" y=\"128\"/>\n"
        "  <object name=\"hero_spawn\" x=\"64\" y=\"64\"/>\n"
        "  <object name=\"boundary_point\" x=\"10\" y=\"10\"><properties><property name=\"boundary_map\" "
        "value=\"other.tmx\"/></properties></object>\n"
        "  <object name=\"boundary_point\" x=\"20\" y=\"20\"/>\n"
        "  <object name=\"event\" type=\"NPC_CLICK\" x=\"96\" y=\"96\"><properties><property name=\"obj_id\" "
        "value=\"sign_post\"/><property name=\"event_id\" value=\"evt_sign\"/></properties></object>\n";
    // Reader coordinates count y up from the bottom: file y = 256 - y.
    const std::string dummy =
        "  <object name=\"p00\" x=\"0\" y=\"256\"/>\n"
        "  <object name=\"p32x\" x=\"32\" y=\"256\"/>\n"
        "  <object name=\"p32y\" x=\"0\" y=\"224\"/>\n"
        "  <object name=\"\" x=\"5\" y=\"5\"/>\n"
        "  <object name=\"twice\" x=\"40\" y=\"40\"/>\n";
    // The name is also used in dummy. Both entries are registered, so a duplicate counts twice in
    // nickPointList.
    const std::string pot = "  <object name=\"twice\" x=\"80\" y=\"80\"/>\n";
    // Three cases: an object with every property, one with nothing but mon_id to show the
    // defaults, and one without mon_id. The last is no monster but still registers its name as a
    // point, so each sub-map gives two spawns and two named points from this group.
    const std::string mon =
        "  <object name=\"den\" x=\"100\" y=\"100\"><properties><property name=\"mon_id\" "
        "value=\"chmon_wolf_b\"/><property name=\"check_id\" value=\"alpha\"/><property "
        "name=\"event_id\" value=\"evt_den\"/><property name=\"hit_status\" "
        "value=\"2\"/></properties></object>\n"
        "  <object x=\"120\" y=\"120\"><properties><property name=\"mon_id\" "
        "value=\"chmon_slime_g\"/></properties></object>\n"
        "  <object name=\"only_a_point\" x=\"140\" y=\"140\"/>\n";
    // The first three objects are a sprite with an id and a tag, a sprite with the layer flag, and
    // a skeleton. The last two have an unknown kind and no kind at all; neither gets an entry in
    // objectList.
    const std::string deco =
        "  <object x=\"160\" y=\"96\"><properties><property name=\"map_obj_id\" "
        "value=\"deco_tree\"/><property "
        "name=\"obj_id\" value=\"tree_a\"/><property name=\"tag\" value=\"Oak\"/></properties></object>\n"
        "  <object x=\"60\" y=\"200\"><properties><property name=\"map_obj_id\" "
        "value=\"deco_banner\"/></properties></object>\n"
        "  <object x=\"100\" y=\"40\"><properties><property name=\"map_obj_id\" "
        "value=\"deco_torch\"/></properties></object>\n"
        "  <object x=\"10\" y=\"40\"><properties><property name=\"map_obj_id\" "
        "value=\"no_such_kind\"/></properties></object>\n"
        "  <object x=\"10\" y=\"60\"/>\n";
    // char_id is the key under which a body waits for an object with the same id. The polyline
    // also has a map_obj_id and so gives a decoration of its own, while the closed polygon only
    // prepares a body for tree_a.
    const std::string collision =
        "  <object x=\"200\" y=\"200\"><properties><property name=\"char_id\" value=\"sign_post\"/><property "
        "name=\"map_obj_id\" value=\"deco_fence_post\"/></properties><polyline points=\"10,-10 "
        "40,0\"/></object>\n"
        "  <object x=\"30\" y=\"150\"><properties><property name=\"char_id\" value=\"tree_a\"/></properties>"
        "<polygon points=\"0,0 20,0 20,20 0,20\"/></object>\n";
    return isoTmx(8, group("info_object", info) + group("dummy", dummy) + group("pot", pot) +
                         group("mon_spawn", mon) + group("deco_object", deco) +
                         group("collision_line", collision));
}

// fix_b starts at x = 612 = 100 + 512, exactly at the right edge of fix_a, so the two sub-maps
// touch without a gap.
const char* kFixtureParts = R"({"info": [{"level": 7, "event": "evt_fixture.json", "sound": "sdbgm_field",
    "bgcolor": "color_black", "bgimg": "-1",
    "mapinfo": [{"id": "fix_a.tmx", "x": 100, "y": 50, "zorder": 3},
                {"id": "fix_b.tmx", "x": 612, "y": 50, "zorder": 3}]}]})";

}  // namespace

TEST_F(MapAreaTest, AFixtureAreaLoadsItsSubMapsPointsAndBounds) {
    writeParts("map_field_1.json", kFixtureParts);
    writeFile("res/map/fix_a.tmx", fixtureTmx(true));
    writeFile("res/map/fix_b.tmx", fixtureTmx(false));
    load("map_field_1");
    EXPECT_EQ(map->mapLevel, 7);
    EXPECT_EQ(map->eventFileName, "evt_fixture.json");
    EXPECT_EQ(map->musicKey, "sdbgm_field");
    // The fixture parts name no start point; pt_start is what the map holds without one.
    EXPECT_EQ(map->startPointName, "pt_start");
    EXPECT_EQ(scene->bgColour, "color_black");
    EXPECT_EQ(map->maxSubMapZ, 3);
    ASSERT_EQ(map->subMapList.size(), 2u);
    TileMapNode* a = map->subMapList[0];
    TileMapNode* b = map->subMapList[1];
    EXPECT_EQ(a->getLocalZOrder(), 3);
    EXPECT_EQ(b->getLocalZOrder(), 3);
    EXPECT_EQ(a->mapPixelSize, eng::Size(512, 256));
    EXPECT_EQ(map->mapLeft, 100);
    // The map's bounds are the union of the sub-map boxes: the left edge comes from fix_a and the
    // right one from fix_b, 612 + 512 = 1124.
    EXPECT_EQ(map->mapRight, 612 + 512);
    EXPECT_EQ(map->mapBottom, 50);
    EXPECT_EQ(map->mapTop, 50 + 256);

    // The three point cases, moved by the sub-map's position.
    const eng::Vec2 expected[] = {{0, 128}, {32, 112}, {32, 144}};
    // A reader point (rx, ry) lands at (rx + ry, 128 + (ry - rx) / 2) inside the sub-map, where
    // 128 is half its height. So p32x, reader (32, 0), gives (32, 112), and p32y, reader (0, 32),
    // gives (32, 144).
    const char* names[] = {"p00", "p32x", "p32y"};
    for (int i = 0; i < 3; ++i) {
        // The last argument chooses what has to match: 1 the sub-map, 2 the point name, 3 both.
        // Both sub-maps hold these names, so 3 is needed to be sure of the one in fix_a.
        const MAP_NICK_POINT_INFO* p = map->getOneMapNickPointInfo("fix_a.tmx", names[i], 3);
        ASSERT_TRUE(p) << names[i];
        EXPECT_FLOAT_EQ(p->x, expected[i].x + 100) << names[i];
        EXPECT_FLOAT_EQ(p->y, expected[i].y + 50) << names[i];
    }
    // Four rectangle points give their box; three give the fallback.
    EXPECT_EQ(a->astarOrigin, eng::Vec2(100, 50));
    // The corners land at (0, 128), (256, 256), (512, 128) and (256, 0), and the box around them
    // is 512 x 256.
    EXPECT_EQ(a->astarSize, eng::Size(512, 256));
    EXPECT_EQ(b->astarOrigin, eng::Vec2(612, 50));
    // The fallback starts at the sub-map's own position and takes its pixel size, with half a
    // pixel per tile added to the height: 8 * 0.5 + 256 = 260.
    EXPECT_EQ(b->astarSize, eng::Size(512, 8 * 0.5f + 256));
    EXPECT_EQ(a->gridCols, 18);
    EXPECT_EQ(a->gridRows, 9);
    // Only boundary points with a target.
    ASSERT_EQ(a->boundaryPoints.size(), 1u);
    EXPECT_EQ(a->boundaryPoints[0].boundaryMap, "other.tmx");
}

TEST_F(MapAreaTest, NamedPointsFollowTheGroupOrderAndTheFirstWins) {
    writeParts("map_field_1.json", kFixtureParts);
    writeFile("res/map/fix_a.tmx", fixtureTmx(true));
    writeFile("res/map/fix_b.tmx", fixtureTmx(false));
    load("map_field_1");
    // Per sub-map: dummy (4 named), mon_spawn (2 named), pot (1); empty names skipped.
    EXPECT_EQ(map->nickPointList.size(), 14u);
    // The name occurs twice in each sub-map, four times in all. A search by name alone returns an
    // entry of fix_a, the sub-map loaded first.
    const MAP_NICK_POINT_INFO* twice = map->getOneMapNickPointInfo("", "twice", 2);
    ASSERT_TRUE(twice);
    EXPECT_EQ(twice->mapName, "fix_a.tmx");
    EXPECT_FLOAT_EQ(twice->x, 40 + 216 + 100);  // reader (40, 216)
    // With 1 the empty point name is ignored and the sub-map alone decides. With 3 or 2 the name
    // counts, and since objects without a name are not registered, an empty one finds nothing.
    EXPECT_EQ(map->getOneMapNickPointInfo("fix_b.tmx", "", 1)->mapName, "fix_b.tmx");
    EXPECT_EQ(map->getOneMapNickPointInfo("fix_b.tmx", "", 3), nullptr);
    EXPECT_EQ(map->getOneMapNickPointInfo("fix_b.tmx", "nowhere", 3), nullptr);
    EXPECT_EQ(map->getOneMapNickPointInfo("", "", 2), nullptr);
    // Nick names of sub-maps: the first registration stays.
    map->addMapNameSetting("fix_b.tmx", "east");
    map->addMapNameSetting("fix_a.tmx", "east");
    std::string out = "unchanged";
    // A nick that is not registered returns 0 and leaves the output string as it was, so a caller
    // has to look at the return value and not at the string.
    EXPECT_EQ(map->getMapNameByMapNick("west", out), 0);
    EXPECT_EQ(out, "unchanged");
    EXPECT_EQ(map->getMapNameByMapNick("east", out), 1);
    EXPECT_EQ(out, "fix_b.tmx");
    // The lookup takes either a nick or the sub-map's file name, and gives null for a word that is
    // neither.
    EXPECT_EQ(map->getOneTileMapNode("east"), map->subMapList[1]);
    EXPECT_EQ(map->getOneTileMapNode("fix_a.tmx"), map->subMapList[0]);
    EXPECT_EQ(map->getOneTileMapNode("nowhere"), nullptr);
}

TEST_F(MapAreaTest, DecorationsClickAreasAndPreparedBodies) {
    writeParts("map_field_1.json", kFixtureParts);
    writeFile("res/map/fix_a.tmx", fixtureTmx(true));
    writeFile("res/map/fix_b.tmx", fixtureTmx(false));
    // The scope has to last until after load(), because the map draws from the same device when it
    // starts a torch animation.
    plat::ScopedRandomDevice seeded(
        std::make_shared<plat::SequenceRandomDevice>(std::vector<std::uint32_t>{7}));
    // Repeats the map's own calculation with the same device value. The result is one of the ten
    // steps from 0.0 to 0.9 and is compared with the torch's track time below.
    const float advance = static_cast<float>(uniformRand(0, 100000) % 10) / 10.0f;
    load("map_field_1");
    // Two click areas plus four decorations in each of the two sub-maps: tree, banner, torch and
    // the post on the polyline. 2 + 2 * 4 = 10.
    ASSERT_EQ(map->objectList.size(), 10u);
    // The checks below walk the list in order, so an entry added or left out earlier shifts every
    // later reference.
    auto it = map->objectList.begin();
    // Click areas come first (made while the TMX files load). The first saw
    // no prepared body; the second took the one the first sub-map built.
    const MAP_OBJ_NODE& clickA = *it++;
    const MAP_OBJ_NODE& clickB = *it++;
    EXPECT_EQ(clickA.objId, "sign_post");
    EXPECT_EQ(clickA.objEventId, "evt_sign");
    ASSERT_TRUE(clickA.objNode);
    EXPECT_EQ(clickA.objBody, nullptr);
    EXPECT_NE(clickB.objBody, nullptr);

    const MAP_OBJ_NODE& tree = *it++;
    EXPECT_EQ(tree.objKind, "deco_tree");
    EXPECT_EQ(tree.objId, "tree_a");
    EXPECT_NE(tree.objBody, nullptr);
    ASSERT_TRUE(tree.objSprite);
    // The anchor is given as a pixel of the picture over its size, here (0.5, 0.125), so the
    // position marks a spot near the foot of the tree and not its middle.
    EXPECT_EQ(tree.objSprite->getAnchorPoint(), eng::Vec2(24.0f / 48.0f, 8.0f / 64.0f));
    EXPECT_EQ(tree.objSprite->getPosition(), eng::Vec2(420, 178));  // reader (160, 160) + (100, 50)
    // The order follows from how far the object stands below the map's top edge of 306: (306 -
    // 178) / 10 = 12.8, cut to 12, then doubled plus one, which is 25. A lower object gets a
    // higher order and is drawn in front.
    EXPECT_EQ(tree.objSprite->getLocalZOrder(), 2 * 12 + 1);
    ASSERT_EQ(tree.objSprite->getChildrenCount(), 1u);
    auto* tag = dynamic_cast<eng::Label*>(tree.objSprite->getChildren()[0]);
    ASSERT_TRUE(tag);
    EXPECT_EQ(tag->getString(), "Oak");
    EXPECT_EQ(tag->getLocalZOrder(), 1);

    const MAP_OBJ_NODE& banner = *it++;
    ASSERT_TRUE(banner.objSprite);
    // By its height the banner would get 27, as it stands at y = 176 and (306 - 176) / 10 = 13.
    // The flag replaces that with the highest sub-map order, 3, which puts it behind the tree.
    EXPECT_EQ(banner.objSprite->getLocalZOrder(), map->maxSubMapZ);  // the layer flag

    const MAP_OBJ_NODE& torch = *it++;
    ASSERT_TRUE(torch.objSkeleton);
    EXPECT_EQ(torch.objKind, "deco_torch");
    ASSERT_TRUE(torch.objSkeleton->getCurrent(0));
    EXPECT_EQ(torch.objSkeleton->getCurrent(0)->animation->name, "stand");
    EXPECT_NEAR(torch.objSkeleton->getCurrent(0)->time, advance, 1e-5);

    const MAP_OBJ_NODE& post = *it++;  // over a collision polyline: no kind, id from "char_id"
    EXPECT_EQ(post.objKind, "");
    EXPECT_EQ(post.objId, "sign_post");
    EXPECT_NE(post.objBody, nullptr);  // the second sub-map's body
    ASSERT_TRUE(post.objSprite);
    // The post stands at the first point of the polyline and not at the object's own origin. In
    // the file that point is (200 + 10, 200 - 10) = (210, 190), so reader (210, 66), which gives
    // (376, 106) on the map.
    EXPECT_EQ(post.objSprite->getPosition(), eng::Vec2(210 + 66 + 100, 128 + (66 - 210) / 2.0f + 50));
    // Both sub-maps' torches share one cached renderer.
    EXPECT_EQ(map->skeletonCache.size(), 1u);
    // The two sub-maps prepare two tree_a and two sign_post bodies. The trees take the first pair;
    // the second click area and the first post take the others, so none is left over.
    EXPECT_TRUE(map->preparedBodyList.empty());
}

// No unit is built here: both calls only report requests to the observer set in load().
TEST_F(MapAreaTest, TheBandAndTheMonstersAreHandedToTheirCreators) {
    writeParts("map_field_1.json", kFixtureParts);
    writeFile("res/map/fix_a.tmx", fixtureTmx(true));
    writeFile("res/map/fix_b.tmx", fixtureTmx(false));
    auto& heroes = HeroBandInfo::getInstance()->heroes;
    // The band is a singleton, so entries already there would add requests and shift every index
    // below. It is emptied again at the end for the same reason.
    heroes.clear();
    heroes.emplace_back();
    heroes.back().heroId = "chhero_heyni";
    heroes.emplace_back();
    heroes.back().heroId = "chhero_cashu";
    load("map_field_1");
    map->loadAllHeroCharacter();
    map->loadAllSubMapMonster();
    // Two heroes, then two monsters from each of the two sub-maps.
    ASSERT_EQ(spawns.size(), 6u);
    // Every hero gets the same point, whatever its place in the band: reader (128, 128) gives
    // (256, 128), and the sub-map's position moves it to (356, 178). The index tells the heroes
    // apart.
    for (int i = 0; i < 2; ++i) {  // the first hero_spawn of the first sub-map only
        EXPECT_EQ(spawns[i].kind, 1);
        EXPECT_EQ(spawns[i].subMapName, "fix_a.tmx");
        EXPECT_EQ(spawns[i].index, i);
        EXPECT_EQ(spawns[i].point, eng::Vec2(356, 178));
    }
    EXPECT_EQ(spawns[1].id, "chhero_cashu");
    // Kind 2 marks a monster and kind 1 a hero. The monsters follow in sub-map order and, within
    // one sub-map, in the order of the file.
    EXPECT_EQ(spawns[2].kind, 2);
    EXPECT_EQ(spawns[2].id, "chmon_wolf_b");
    EXPECT_EQ(spawns[2].checkId, "alpha");
    EXPECT_EQ(spawns[2].eventId, "evt_den");
    EXPECT_EQ(spawns[2].hitStatus, 2);
    EXPECT_EQ(spawns[3].id, "chmon_slime_g");
    EXPECT_EQ(spawns[3].hitStatus, 1);  // no "hit_status"
    EXPECT_EQ(spawns[3].checkId, "");
    EXPECT_EQ(spawns[5].subMapName, "fix_b.tmx");
    heroes.clear();
}

// Whatever is wrong with the files, loading has to leave a map that can still be asked questions:
// a world without bodies, no objects, and sub-maps that answer false.
TEST_F(MapAreaTest, BrokenAreasStayEmpty) {
    struct Case {
        const char* what;
        const char* area;
        const char* parts;  // null: no overlay file
        // The last two cases expect 1, because the sub-map node is made from the parts entry
        // before its TMX file is opened and stays in the list when that fails.
        size_t subMaps;
    } cases[] = {
        {"no map_data row", "map_nowhere", nullptr, 0},
        {"bad JSON", "map_field_1", "{\"info\": [", 0},
        {"no info", "map_field_1", "{\"mapinfo\": []}", 0},
        {"info not an array", "map_field_1", "{\"info\": 5}", 0},
        {"missing TMX", "map_field_1", R"({"info": [{"mapinfo": [{"id": "missing.tmx"}]}]})", 1},
        {"unsafe TMX name", "map_field_1", R"({"info": [{"mapinfo": [{"id": "../../etc/x.tmx"}]}]})", 1},
    };
    for (const Case& c : cases) {
        // The first case runs before any overlay file exists. Each later one overwrites the same
        // parts file, so no case sees the text of the one before.
        if (c.parts) writeParts("map_field_1.json", c.parts);
        load(c.area);
        EXPECT_TRUE(map->world) << c.what;
        EXPECT_EQ(map->subMapList.size(), c.subMaps) << c.what;
        EXPECT_EQ(map->world->GetBodyCount(), 0) << c.what;
        EXPECT_TRUE(map->objectList.empty()) << c.what;
        for (TileMapNode* subMap : map->subMapList) {
            EXPECT_EQ(subMap->tmxMap, nullptr);
            // With no TMX the path grid has no cells, so a tap must be turned down before any cell
            // is looked up.
            EXPECT_EQ(subMap->pathFinder.cols, 0);
            std::vector<eng::Vec2> path;
            EXPECT_FALSE(subMap->tapWithPoint(path, 1, eng::Vec2(0, 0), eng::Vec2(0, 0)));
            EXPECT_FALSE(subMap->isTileMapPoint(eng::Vec2(1, 1)));
        }
        // Removes this case's node before the next load() adds another. The map pointer is not
        // used again until load() has set it anew.
        holder->removeChild(map);
    }
}

// Writes nothing into the overlay, so the area comes from the shipped data. The numbers below have
// to be changed together with the village's files.
TEST_F(MapAreaTest, TheShippedVillageHasTwoSubMapsWithWallsAndGrids) {
    load("map_village");
    ASSERT_EQ(map->subMapList.size(), 2u);
    EXPECT_EQ(map->subMapList[1]->getPosition(), eng::Vec2(1024, 512));
    EXPECT_EQ(map->mapRight, 1024 + 2048);
    EXPECT_EQ(map->mapTop, 512 + 1024);
    EXPECT_GT(map->world->GetBodyCount(), 4);
    for (TileMapNode* subMap : map->subMapList) {
        EXPECT_EQ(subMap->pathFinder.cols, 69);
        EXPECT_EQ(subMap->pathFinder.rows, 35);
        EXPECT_EQ(subMap->boundaryPoints.size(), 2u);
    }
    // pt_start is the start point name a map has by default, so the shipped area has to contain a
    // point of that name.
    EXPECT_TRUE(map->getOneMapNickPointInfo("", "pt_start", 2));
    EXPECT_FALSE(map->objectList.empty());
}

TEST_F(MapAreaTest, EventAreasBecomeConditionsOfTheAreasEvents) {
    writeParts("map_field_1.json", R"({"info": [{"event": "evt_fixture.json",
        "mapinfo": [{"id": "fix_e.tmx", "x": 10, "y": 20}]}]})");
    // The area's parts name this script, so load() reads it as well. Both events have the
    // condition "N", which adds none, so every condition counted below comes from a rectangle in
    // the TMX file.
    writeEvents("evt_fixture.json", R"({"events": [
        {"id": "evt_step", "trigger": "STEP_POS", "condition": "N", "result": "EVENT_RUN_DIALOG,d"},
        {"id": "evt_touch", "trigger": "TOUCH_POS", "condition": "N", "result": "EVENT_RUN_DIALOG,d"}]})");
    // Two rectangles share evt_step, one belongs to evt_touch, and the last names an event that
    // the script does not have.
    const std::string info =
        "  <object name=\"event\" type=\"STEP_POS\" x=\"0\" y=\"224\" width=\"32\" height=\"32\"><properties>"
        "<property name=\"event_id\" value=\"evt_step\"/></properties></object>\n"
        "  <object name=\"event\" type=\"STEP_POS\" x=\"64\" y=\"64\" width=\"32\" height=\"32\"><properties>"
        "<property name=\"event_id\" value=\"evt_step\"/></properties></object>\n"
        "  <object name=\"event\" type=\"TOUCH_POS\" x=\"96\" y=\"96\" width=\"16\" "
        "height=\"16\"><properties>"
        "<property name=\"event_id\" value=\"evt_touch\"/></properties></object>\n"
        "  <object name=\"event\" type=\"STEP_POS\" x=\"8\" y=\"8\" width=\"8\" height=\"8\"><properties>"
        "<property name=\"event_id\" value=\"evt_gone\"/></properties></object>\n";
    writeFile("res/map/fix_e.tmx", isoTmx(8, group("info_object", info)));
    load("map_field_1");
    GameMsgEvent* events = GameMsgEvent::peekInstance();
    ASSERT_TRUE(events);
    ST_EVENT_DATA* step = events->getOneStageEventData("evt_step");
    ST_EVENT_DATA* touch = events->getOneStageEventData("evt_touch");
    ASSERT_TRUE(step && touch);
    ASSERT_EQ(step->conditions.size(), 2u);  // one per area object
    // The object's type decides the kind: STEP_POS gives 31 and TOUCH_POS gives 33.
    EXPECT_EQ(step->conditions[0].kind, 31);
    ASSERT_EQ(touch->conditions.size(), 1u);
    EXPECT_EQ(touch->conditions[0].kind, 33);
    // The first rectangle: reader (0, 0) to (32, 32), corners in the order
    // (x, y), (x, y + h), (x + w, y + h), (x + w, y), moved by the sub-map.
    const std::vector<eng::Vec2> expected = {{10, 148}, {42, 164}, {74, 148}, {42, 132}};
    ASSERT_EQ(step->conditions[0].areas.size(), 1u);
    EXPECT_EQ(step->conditions[0].areas[0], expected);
    // A rectangle for an unknown event is dropped; it does not create the event.
    EXPECT_EQ(events->getOneStageEventData("evt_gone"), nullptr);
}
