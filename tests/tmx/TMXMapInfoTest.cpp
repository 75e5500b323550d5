// The TMX reader: object coordinates, the isometric tile positions, object
// order and properties, key order, tile data forms and refused input.

#include <gtest/gtest.h>

#include <cmath>

#include "eng/FileUtils.h"
#include "eng/tmx/TMXMapInfo.h"

using namespace eng;
using namespace eng::tmx;

namespace {

// Puts the fixture folder on the search path before each test and destroys the FileUtils singleton
// after it, so no path carries over to the next test.
class TMXMapInfoTest : public ::testing::Test {
  protected:
    void SetUp() override {
        FileUtils::getInstance()->addSearchPath(GAME_SOURCE_DIR "/tests/fixtures/", true);
    }
    void TearDown() override { FileUtils::destroyInstance(); }
};

// Wraps body, put in as it stands, in a map of 64 by 32 tiles. A test can so write just the layer
// or group it is about, and choose another orientation where that matters.
std::string isoMap(int w, int h, const std::string& body, const char* orientation = "isometric") {
    return std::string("<map orientation=\"") + orientation + "\" width=\"" + std::to_string(w) +
           "\" height=\"" + std::to_string(h) + "\" tilewidth=\"64\" tileheight=\"32\">" + body + "</map>";
}

// The reference is into the group's own list, so the map has to stay alive while it is used.
const ValueMap& objectAt(const TMXObjectGroup* g, size_t i) {
    return g->getObjects().at(i).asValueMap();
}

// The game's sub-map point of an object point on a map H pixels high.
Vec2 subMapPoint(float x, float y, float H) {
    return Vec2(x + y, H / 2 + (y - x) / 2);
}

}  // namespace

// Checks which coordinates the reader turns over and which it leaves alone. An object's y is
// measured from the map bottom, while the points of its polyline or polygon remain offsets as the
// file gives them.
TEST_F(TMXMapInfoTest, ObjectYIsFlippedFromTheMapBottomAndPointsStayAsInTheFile) {
    auto map = TMXMapInfo::createFromFile("tmx/iso_map.tmx");
    ASSERT_TRUE(map);
    EXPECT_EQ(map->getOrientation(), TMXOrientationIso);
    EXPECT_EQ(map->getMapSize(), Size(4, 4));
    EXPECT_EQ(map->getTileSize(), Size(64, 32));

    const TMXObjectGroup* info = map->getObjectGroup("info_object");
    ASSERT_TRUE(info);
    // y = 4 * 32 - y_file - height_file.
    const ValueMap& step = objectAt(info, 7);
    EXPECT_EQ(valueAt(step, "type").asString(), "STEP_POS");
    EXPECT_FLOAT_EQ(valueAt(step, "x").asFloat(), 32);
    // The map is 4 tiles of 32 high, so 128; the object at file y 32 with height 16 comes out at
    // 80, which is its lower edge measured from the bottom.
    EXPECT_FLOAT_EQ(valueAt(step, "y").asFloat(), 128 - 32 - 16);
    EXPECT_FLOAT_EQ(valueAt(step, "width").asFloat(), 32);
    EXPECT_FLOAT_EQ(valueAt(step, "height").asFloat(), 16);
    EXPECT_FLOAT_EQ(valueAt(objectAt(info, 0), "y").asFloat(), 128);  // file y 0
    EXPECT_FLOAT_EQ(valueAt(objectAt(info, 3), "y").asFloat(), 0);    // file y 128

    const TMXObjectGroup* walls = map->getObjectGroup("collision_line");
    ASSERT_TRUE(walls);
    const ValueMap& line = objectAt(walls, 1);
    EXPECT_FLOAT_EQ(valueAt(line, "y").asFloat(), 128 - 80);
    const ValueVector& pts = valueAt(line, "polylinePoints").asValueVector();
    ASSERT_EQ(pts.size(), 3u);
    EXPECT_FLOAT_EQ(valueAt(pts[1].asValueMap(), "x").asFloat(), 16);
    // Turning this over as well would give 8, and walls built from the points would be mirrored.
    EXPECT_FLOAT_EQ(valueAt(pts[1].asValueMap(), "y").asFloat(), -8);  // y still counts downward
    const ValueVector& poly = valueAt(objectAt(walls, 0), "points").asValueVector();
    ASSERT_EQ(poly.size(), 4u);
    EXPECT_FLOAT_EQ(valueAt(poly[2].asValueMap(), "y").asFloat(), 16);

    // The sub-map edge cases: (0,0) -> (0,H/2), (32,0) -> (32,H/2-16), (0,32) -> (32,H/2+16).
    const TMXObjectGroup* dummy = map->getObjectGroup("dummy");
    ASSERT_TRUE(dummy);
    // With H = 128 the second case is x = 32 + 0 = 32 and y = 64 + (0 - 32) / 2 = 48, which is H /
    // 2 - 16.
    const float H = 4 * 32;
    struct Case {
        size_t index;
        Vec2 object, expected;
    } cases[] = {{0, {0, 0}, {0, H / 2}}, {1, {32, 0}, {32, H / 2 - 16}}, {2, {0, 32}, {32, H / 2 + 16}}};
    for (const Case& c : cases) {
        const ValueMap& o = objectAt(dummy, c.index);
        Vec2 p(valueAt(o, "x").asFloat(), valueAt(o, "y").asFloat());
        // The expected object points are those after the flip. For the first one, at y 0, file y
        // and height therefore add up to 128.
        EXPECT_EQ(p, c.object) << c.index;
        EXPECT_EQ(subMapPoint(p.x, p.y, H), c.expected) << c.index;
    }
}

TEST_F(TMXMapInfoTest, IsoTilePositionMatchesTheFormulaAndItsInverse) {
    struct MapCase {
        int w, h;
    } maps[] = {{4, 4}, {5, 3}};
    // The 5 by 3 map is there because a formula that mixes up width and height would still pass on
    // the square one.
    for (const MapCase& m : maps) {
        auto map = TMXMapInfo::parse(isoMap(m.w, m.h, "<layer name=\"base\"/>"));
        ASSERT_TRUE(map);
        const TMXLayerInfo* base = map->getLayer("base");
        ASSERT_TRUE(base);
        // The layer element carries no size of its own and no data, so it has to take over the
        // map's size.
        EXPECT_EQ(base->layerSize, Size(float(m.w), float(m.h)));
        const Size ts = map->getTileSize();
        const float W = float(m.w), Hn = float(m.h);
        for (int col = 0; col < m.w; ++col) {
            for (int row = 0; row < m.h; ++row) {
                // On the 4 by 4 map, column 1 and row 2 give x = 32 * (4 + 1 - 2 - 1) = 64 and y =
                // 16 * (8 - 1 - 2 - 2) = 48.
                Vec2 p = isoTilePosition(base->layerSize, ts, float(col), float(row));
                EXPECT_FLOAT_EQ(p.x, 32.f * (W + col - row - 1));
                EXPECT_FLOAT_EQ(p.y, 16.f * (2 * Hn - col - row - 2));
                // The centre maps back to (col, row) through the game's single-precision inverse.
                Vec2 c = p + Vec2(ts.width / 2, ts.height / 2);
                // For that tile the centre is (96, 64), so the column is 4 - 2 + 1.5 - 2 = 1.5,
                // cut to 1, and the row below is 4 - 2 - 1.5 + 2 = 2.5, cut to 2. A centre lands
                // half way between whole numbers, so small rounding errors cannot tip the
                // truncation into the next tile.
                float back_col = std::trunc(Hn - c.y / ts.height + c.x / ts.width - W * 0.5f);
                float back_row = std::trunc(Hn - c.y / ts.height - c.x / ts.width + W * 0.5f);
                EXPECT_EQ(back_col, float(col)) << m.w << "x" << m.h << " " << col << "," << row;
                EXPECT_EQ(back_row, float(row)) << m.w << "x" << m.h << " " << col << "," << row;
            }
        }
    }
}

// Covers how objects are found and read: by position, by first name, and through values that stay
// text until the reader of the map converts them. It also keeps apart a key that is absent, a key
// with an empty value and a group that does not exist.
TEST_F(TMXMapInfoTest, ObjectsKeepFileOrderAndPropertiesAreText) {
    auto map = TMXMapInfo::createFromFile("tmx/iso_map.tmx");
    ASSERT_TRUE(map);
    const TMXObjectGroup* info = map->getObjectGroup("info_object");
    ASSERT_TRUE(info);
    const char* names[] = {"astar_rect_point",
                           "astar_rect_point",
                           "astar_rect_point",
                           "astar_rect_point",
                           "boundary_point",
                           "hero_spawn",
                           "hero_spawn",
                           "event",
                           "event",
                           "event"};
    // The count is asserted first, so an extra object fails the test and the loop below does not
    // index past the end.
    ASSERT_EQ(info->getObjects().size(), std::size(names));
    for (size_t i = 0; i < std::size(names); ++i)
        EXPECT_EQ(valueAt(objectAt(info, i), "name").asString(), names[i]);
    // getObject finds the first of a name.
    EXPECT_FLOAT_EQ(valueAt(info->getObject("hero_spawn"), "x").asFloat(), 64);
    // An unknown name gives an empty map, unlike an unknown group, which gives null further down.
    EXPECT_TRUE(info->getObject("nobody").empty());

    const ValueMap& click = objectAt(info, 8);
    EXPECT_EQ(valueAt(click, "obj_id").asString(), "npc_elder");
    EXPECT_EQ(valueAt(click, "event_id").asString(), "evt_talk_01");

    const TMXObjectGroup* spawns = map->getObjectGroup("mon_spawn");
    ASSERT_TRUE(spawns);
    const Value& hit = valueAt(objectAt(spawns, 0), "hit_status");
    EXPECT_EQ(hit.getType(), Value::Type::STRING);  // typed properties still arrive as text
    EXPECT_EQ(hit.asString(), "2");
    // The same value converts on demand, so callers choose the type when they read it.
    EXPECT_EQ(hit.asInt(), 2);
    // Missing keys read as none: 0 and "".
    const ValueMap& bat = objectAt(spawns, 1);
    // valueAt alone cannot tell an absent key from one that holds 0 or "", so code that cares has
    // to ask hasValue.
    EXPECT_FALSE(hasValue(bat, "hit_status"));
    EXPECT_EQ(valueAt(bat, "hit_status").asInt(), 0);
    EXPECT_EQ(valueAt(bat, "check_id").asString(), "");
    EXPECT_EQ(valueAt(bat, "name").asString(), "");

    // An empty property value is present with an empty text (the game decides what that means).
    const ValueMap& rect = objectAt(map->getObjectGroup("collision_line"), 2);
    // Together with the next check this shows that an empty property is kept and not dropped as if
    // it were absent.
    EXPECT_TRUE(hasValue(rect, "astar"));
    EXPECT_EQ(valueAt(rect, "astar").asString(), "");
    EXPECT_EQ(valueAt(rect, "type").asString(), "Rect");
    EXPECT_EQ(valueAt(objectAt(map->getObjectGroup("collision_line"), 3), "type").asString(), "Circle");

    // A map without these groups still loads, so callers must expect null here.
    EXPECT_EQ(map->getObjectGroup("pot"), nullptr);
    EXPECT_EQ(map->getObjectGroup("mode"), nullptr);
    EXPECT_EQ(valueAt(map->getProperties(), "area").asString(), "test_field");

    auto ortho = TMXMapInfo::parse(isoMap(2, 2, "", "orthogonal"));
    ASSERT_TRUE(ortho);
    EXPECT_EQ(ortho->getOrientation(), TMXOrientationOrtho);
    auto hex = TMXMapInfo::parse(isoMap(2, 2, "", "hexagonal"));
    ASSERT_TRUE(hex);
    // A hexagonal map is accepted by the reader and just must not pass for an isometric one; an
    // unknown word such as "diagonal" is refused in a later test.
    EXPECT_NE(hex->getOrientation(), TMXOrientationIso);
}

// An object with both a polyline and a polygon has both keys, and a loop that keeps the last match
// depends on the visiting order. Sorted keys fix it: "points" comes before "polylinePoints"
// because 'i' sorts before 'l'.
TEST_F(TMXMapInfoTest, KeysAreVisitedInSortedOrderSoPolylineWinsEveryRun) {
    const std::string text = isoMap(2, 2,
                                    "<objectgroup name=\"collision_line\"><object x=\"0\" y=\"0\">"
                                    "<properties><property name=\"zeta\" value=\"1\"/>"
                                    "<property name=\"alpha\" value=\"2\"/>"
                                    "<property name=\"points\" value=\"not a list\"/></properties>"
                                    "<polyline points=\"0,0 8,8\"/><polygon points=\"0,0 8,0 8,8\"/>"
                                    "</object></objectgroup>");
    // Parsing the same text several times would show an order that changes from one map object to
    // the next.
    for (int run = 0; run < 3; ++run) {
        auto map = TMXMapInfo::parse(text);
        ASSERT_TRUE(map);
        const ValueMap& obj = objectAt(map->getObjectGroup("collision_line"), 0);
        // Goes from -1 to 0 at "points" and then to 1 at "polylinePoints"; in the opposite order
        // it would end at 0.
        int kind = -1;
        std::vector<std::string> keys;
        for (const auto& [key, value] : obj) {
            keys.push_back(key);
            if (key == "points") kind = 0;
            if (key == "polylinePoints") kind = 1;
        }
        EXPECT_EQ(kind, 1);
        // The properties stand in the file as zeta, then alpha, so keeping the file order would
        // fail here.
        EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
        // The custom "points" property could not replace the polygon.
        EXPECT_EQ(valueAt(obj, "points").asValueVector().size(), 3u);
    }
}

// The same four tiles are written as csv with a line break inside, as base64 and as tile elements,
// and must come out as equal lists.
TEST_F(TMXMapInfoTest, TileDataFormsGiveTheSameGids) {
    const char* layers[] = {
        "<layer name=\"base\"><data encoding=\"csv\">1,2,\n3,2147483649</data></layer>",
        "<layer name=\"base\"><data encoding=\"base64\">AQAAAAIAAAADAAAAAQAAgA==</data></layer>",
        ("<layer name=\"base\"><data><tile gid=\"1\"/><tile gid=\"2\"/><tile gid=\"3\"/>"
         "<tile gid=\"2147483649\"/></data></layer>"),
    };
    for (const char* layer : layers) {
        auto map = TMXMapInfo::parse(isoMap(2, 2, layer));
        ASSERT_TRUE(map) << layer;
        // 2147483649 is 0x80000001, one more than 2^31, so it does not fit a signed 32-bit
        // integer. In TMX the top bit marks a flipped tile, and the reader leaves it in the gid.
        EXPECT_EQ(map->getLayer("base")->gids, (std::vector<uint32_t>{1, 2, 3, 0x80000001u})) << layer;
    }
    // Compressed data are not decoded headless; the layer still loads.
    auto zipped = TMXMapInfo::parse(isoMap(
        2, 2, "<layer name=\"base\"><data encoding=\"base64\" compression=\"zlib\">eJw=</data></layer>"));
    ASSERT_TRUE(zipped);
    // Code that reads tiles has to allow for an empty list here even though the map has a size of
    // 2 by 2.
    EXPECT_TRUE(zipped->getLayer("base")->gids.empty());
}

// Refusal means a null map in both entry points; parse also has to say why. The inputs go from
// paths and broken XML to wrong sizes, tile counts and numbers.
TEST_F(TMXMapInfoTest, RefusesMissingUnsafeAndInvalidMaps) {
    // The two names with ".." would lead back to an existing fixture, so what is refused there is
    // the form of the path and not a missing file. The last two are absolute paths in Unix and
    // Windows form.
    for (const char* name : {"tmx/none.tmx", "", "../fixtures/tmx/iso_map.tmx", "tmx/../tmx/iso_map.tmx",
                             "/etc/hostname", "C:\\maps\\a.tmx"}) {
        EXPECT_EQ(TMXMapInfo::createFromFile(name), nullptr) << name;
    }
    // A 2 by 2 map needs exactly four gids, so three and five are both refused, as is base64 data
    // too short for them. A point with one coordinate and a number that is a word are errors too,
    // not zeros.
    const std::string bad[] = {
        "",
        "<map",
        "<notamap/>",
        isoMap(2, 2, "", "diagonal"),
        "<map orientation=\"isometric\" width=\"0\" height=\"2\" tilewidth=\"64\" tileheight=\"32\"/>",
        "<map orientation=\"isometric\" width=\"two\" height=\"2\" tilewidth=\"64\" tileheight=\"32\"/>",
        isoMap(2, 2, "<layer name=\"base\"><data encoding=\"csv\">1,2,3</data></layer>"),
        isoMap(2, 2, "<layer name=\"base\"><data encoding=\"csv\">1,2,3,4,5</data></layer>"),
        isoMap(2, 2, "<layer name=\"base\"><data encoding=\"base64\">AQAA</data></layer>"),
        isoMap(2, 2,
               "<objectgroup name=\"g\"><object x=\"1\"><polygon points=\"0,0 1\"/></object></objectgroup>"),
        isoMap(2, 2, "<objectgroup name=\"g\"><object x=\"abc\"/></objectgroup>"),
    };
    for (const std::string& text : bad) {
        std::string why;
        EXPECT_EQ(TMXMapInfo::parse(text, &why), nullptr) << text;
        // Each refusal must give a reason, including the one for empty text.
        EXPECT_FALSE(why.empty()) << text;
    }
}

// Pins down the contents of the fixture files themselves. An edit that drops or reorders one of
// these shapes fails here, close to its cause.
TEST_F(TMXMapInfoTest, FixtureMapsCarryTheShapesTheMapLoaderNeeds) {
    auto map = TMXMapInfo::createFromFile("tmx/iso_map.tmx");
    ASSERT_TRUE(map);
    const TMXObjectGroup* walls = map->getObjectGroup("collision_line");
    ASSERT_TRUE(walls);
    // Asserted because the checks below index up to object 9.
    ASSERT_EQ(walls->getObjects().size(), 10u);
    EXPECT_EQ(valueAt(objectAt(walls, 4), "points").asValueVector().size(), 8u);
    EXPECT_EQ(valueAt(objectAt(walls, 5), "points").asValueVector().size(), 9u);
    EXPECT_EQ(valueAt(objectAt(walls, 6), "polylinePoints").asValueVector().size(), 40u);
    // The value is the text "false", so testing just for the key's presence would read it as set.
    EXPECT_EQ(valueAt(objectAt(walls, 7), "astar").asString(), "false");
    EXPECT_FALSE(hasValue(objectAt(walls, 7), "char_id"));
    EXPECT_EQ(valueAt(objectAt(walls, 9), "type").asString(), "Circle");
    // This object is a circle by type and still carries a point list, so the type cannot be worked
    // out from the keys alone.
    EXPECT_TRUE(hasValue(objectAt(walls, 9), "points"));
    const TMXObjectGroup* spawns = map->getObjectGroup("mon_spawn");
    ASSERT_TRUE(spawns);
    EXPECT_FALSE(hasValue(objectAt(spawns, 2), "mon_id"));
    EXPECT_EQ(valueAt(objectAt(spawns, 2), "name").asString(), "spawn_gate");

    // Has the groups "pot" and "mode" that iso_map lacks, and lacks "dummy", which iso_map has, so
    // the two maps cover both the present and the absent case.
    auto small = TMXMapInfo::createFromFile("tmx/iso_map_small.tmx");
    ASSERT_TRUE(small);
    EXPECT_EQ(small->getMapSize(), Size(5, 3));
    EXPECT_EQ(small->getObjectGroup("info_object")->getObjects().size(), 3u);
    EXPECT_TRUE(small->getObjectGroup("pot"));
    EXPECT_TRUE(small->getObjectGroup("mode"));
    EXPECT_EQ(small->getObjectGroup("dummy"), nullptr);

    auto ortho = TMXMapInfo::createFromFile("tmx/ortho_map.tmx");
    ASSERT_TRUE(ortho);
    EXPECT_EQ(ortho->getOrientation(), TMXOrientationOrtho);
    EXPECT_EQ(ortho->getObjectGroup("collision_line")->getObjects().size(), 2u);
}

// Draws the line between two kinds of failure: a non-finite number in an object costs that object
// alone, while one in a layer, group or tileset costs the whole map.
TEST_F(TMXMapInfoTest, ObjectsWithNonFiniteNumbersAreSkippedAndReported) {
    // One good object before and after each bad one: only the bad one goes.
    struct Case {
        const char* object;
        // Part of the text the skip report must contain, so the test also checks that the right
        // attribute is blamed.
        const char* why;
    } cases[] = {
        {"<object name=\"bad\" x=\"nan\" y=\"0\"/>", "attribute x"},
        {"<object name=\"bad\" x=\"0\" y=\"-inf\"/>", "attribute y"},
        {"<object name=\"bad\" x=\"0\" y=\"0\" width=\"1e39\"/>", "attribute width"},
        {"<object name=\"bad\" x=\"0\" y=\"0\" height=\"INFINITY\"/>", "attribute height"},
        {"<object name=\"bad\" x=\"0\" y=\"0\" rotation=\"NaN\"/>", "attribute rotation"},
        {"<object name=\"bad\" x=\"0\" y=\"3e38\" height=\"3e38\"/>", "flipped"},
        {"<object name=\"bad\" x=\"0\" y=\"0\"><polygon points=\"0,0 nan,1 1,1\"/></object>", "point list"},
        {"<object name=\"bad\" x=\"0\" y=\"0\"><polyline points=\"0,0 1,inf\"/></object>", "point list"},
    };
    // Some cases look finite in the file. 1e39 is beyond the largest float, about 3.4e38, and so
    // becomes infinite. A y and a height of 3e38 each fit, but the flip computes 64 - 3e38 - 3e38,
    // which does not.
    for (const Case& c : cases) {
        const std::string text =
            isoMap(2, 2,
                   std::string("<objectgroup name=\"g\"><object name=\"first\" x=\"1\" y=\"2\"/>") +
                       c.object + "<object name=\"last\" x=\"3\" y=\"4\"/></objectgroup>");
        std::string why;
        auto map = TMXMapInfo::parse(text, &why);
        ASSERT_TRUE(map) << c.object << ": " << why;
        const TMXObjectGroup* g = map->getObjectGroup("g");
        ASSERT_TRUE(g);
        // The two good neighbours must survive in their order, which shows that reading went on
        // after the bad object.
        ASSERT_EQ(g->getObjects().size(), 2u) << c.object;
        EXPECT_EQ(valueAt(objectAt(g, 0), "name").asString(), "first");
        EXPECT_EQ(valueAt(objectAt(g, 1), "name").asString(), "last");
        ASSERT_EQ(map->getSkippedObjects().size(), 1u) << c.object;
        const std::string& report = map->getSkippedObjects()[0];
        // The number counts from 0 by place in the file: "first" is object 0, so the bad one is
        // object 1.
        EXPECT_NE(report.find("object 1 \"bad\" of group \"g\""), std::string::npos) << report;
        EXPECT_NE(report.find(c.why), std::string::npos) << report;
    }
    // Outside an object such a number refuses the whole map.
    for (const char* body : {"<layer name=\"l\" offsetx=\"nan\"/>", "<layer name=\"l\" opacity=\"inf\"/>",
                             "<objectgroup name=\"g\" offsety=\"-inf\"/>",
                             "<tileset firstgid=\"1\" tilewidth=\"nan\" tileheight=\"32\"/>"}) {
        // Here the reason comes back through the error text, since there is no map to hold a list
        // of skipped objects.
        std::string why;
        EXPECT_EQ(TMXMapInfo::parse(isoMap(2, 2, body), &why), nullptr) << body;
        EXPECT_NE(why.find("non-finite"), std::string::npos) << body << ": " << why;
    }
}
