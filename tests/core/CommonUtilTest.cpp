/*
 * Checks free helper functions for dates, text, colours, geometry, isometric tiles, money labels,
 * file copies and language folders. Many tests run a table of inputs through one helper and name
 * the failing case in the message. Helpers that write through an output argument get a preset
 * value first, so that "left alone" can be told from "written". Tests that go through the
 * ItemInven or GameCommonInfo singletons destroy the instance before and after, so no state passes
 * to another test. Tests that build engine nodes or maps create an EngineHarness first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "core/CommonUtil.h"
#include "core/GameCommonInfo.h"
#include "core/ItemInven.h"
#include "eng/FileUtils.h"
#include "eng/tmx/TMXTiledMap.h"
#include "eng/ui/Text.h"
#include "support/EngineHarness.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// The first check fixes the start of the count, and the differences then isolate the leap rules:
// 28 February to 1 March is 2 days in a leap year and 1 otherwise.
TEST(CommonUtilTest, TotalDayAcrossLeapRules) {
    EXPECT_EQ(total_day(1, 1, 1), 1);
    EXPECT_EQ(total_day(2000, 3, 1) - total_day(2000, 2, 28), 2);  // 29 Feb 2000 exists
    EXPECT_EQ(total_day(1900, 3, 1) - total_day(1900, 2, 28), 1);  // 1900 has none
    EXPECT_EQ(total_day(2024, 3, 1) - total_day(2024, 2, 28), 2);
    EXPECT_EQ(total_day(2023, 3, 1) - total_day(2023, 2, 28), 1);
    // New Year must be a single step after both leap and common years. Year 2 is the smallest that
    // works here, since the check also asks for the year before it.
    for (int y : {2, 1900, 2000, 2023, 2024, 2100}) {
        EXPECT_EQ(total_day(y, 1, 1) - total_day(y - 1, 12, 31), 1) << y;
    }
    EXPECT_EQ(total_day(2024, 1, 1) - total_day(2023, 1, 1), 365);
    EXPECT_EQ(total_day(2025, 1, 1) - total_day(2024, 1, 1), 366);
    // 1 January 1970 is day 719163 of the proleptic Gregorian calendar.
    EXPECT_EQ(total_day(1970, 1, 1), 719163);
}

TEST(CommonUtilTest, NumbersAndNames) {
    EXPECT_EQ(getNumberString(0), "0");
    EXPECT_EQ(getNumberString(-42), "-42");
    // This value does not fit in 32 bits, so it fails if the number is narrowed on the way.
    EXPECT_EQ(getNumberString(1700000000123LL), "1700000000123");

    struct Case {
        const char* name;
        const char* startOut;
        const char* expected;
    };
    // The cut is at the last dot, so "map.tmx.bak" gives "map.tmx". With no dot, or with the only
    // dot at index 0, the output keeps its earlier content.
    const Case cases[] = {
        {"map.tmx.bak", "x", "map.tmx"},
        {"plain", "keep", "keep"},
        {".hidden", "keep", "keep"},
        {"a.b", "", "a"},
        {"", "keep", "keep"},
    };
    for (const Case& c : cases) {
        std::string out = c.startOut;
        removeFileExtension(c.name, out);
        EXPECT_EQ(out, c.expected) << c.name;
    }
    std::string longName(300, 'a');
    longName[260] = '.';  // beyond the 255 characters looked at
    std::string out = "keep";
    removeFileExtension(longName, out);
    EXPECT_EQ(out, "keep");

    // Trailing digits are cut from the string in place, and the result is the index of the last
    // character kept: "monster12" becomes "monster", whose 'r' is at index 6. The character at
    // index 0 stays even if it is a digit, so "4711" becomes "4" with result 0. An empty string
    // gives -1.
    std::string n1 = "monster12";
    EXPECT_EQ(getDirNameByFileName(n1), 6);
    EXPECT_EQ(n1, "monster");
    std::string n2 = "4711";
    EXPECT_EQ(getDirNameByFileName(n2), 0);
    EXPECT_EQ(n2, "4");
    std::string n3 = "boss";
    EXPECT_EQ(getDirNameByFileName(n3), 3);
    std::string n4;
    EXPECT_EQ(getDirNameByFileName(n4), -1);
}

TEST(CommonUtilTest, ColoursInBothForms) {
    struct Case {
        const char* name;
        eng::Color3B rgb;
        int packed;
    };
    // The packed form is 0xRRGGBB: 240, 202, 115 is F0, CA, 73 in hexadecimal. An unknown name
    // gives white in both forms.
    const Case cases[] = {
        {"color_red", {255, 0, 0}, 0xFF0000},
        {"color_black", {0, 0, 0}, 0x000000},
        {"color_white", {255, 255, 255}, 0xFFFFFF},
        {"color_gui_normal_text", {255, 255, 255}, 0xFFFFFF},
        // The two interface text colours differ between the forms on purpose.
        {"color_gui_red_text", {255, 52, 52}, 0xFF0000},
        {"color_gui_green_text", {0, 247, 87}, 0x00FF00},
        {"color_gold", {240, 202, 115}, 0xF0CA73},
        {"no_such_colour", {255, 255, 255}, 0xFFFFFF},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(getCommonColor3B(c.name), c.rgb) << c.name;
        EXPECT_EQ(getCommonColor(c.name), c.packed) << c.name;
    }
    EXPECT_EQ(getAttriColor("attack_water"), eng::Color3B(164, 241, 255));
    EXPECT_EQ(getAttriColor("attack_fire"), eng::Color3B(255, 74, 87));
    EXPECT_EQ(getAttriColor("attack_earth"), eng::Color3B(255, 225, 104));
    EXPECT_EQ(getAttriColor("attack_magic"), eng::Color3B(211, 164, 255));
    EXPECT_EQ(getAttriColor("attack_poison"), eng::Color3B(211, 164, 255));
    EXPECT_EQ(getAttriColor("attack_normal"), eng::Color3B(255, 255, 255));
}

TEST(CommonUtilTest, AngleBetweenPoints) {
    struct Case {
        eng::Vec2 a, b;
        float expected;
    };
    // The angle is in degrees, counterclockwise from the positive x axis, and runs from the second
    // point to the first. For {3, 2} and {4, 3} the difference is (-1, -1), which gives 225.
    const Case cases[] =
        {
            {{1, 0}, {0, 0}, 0.f},      {{0, 1}, {0, 0}, 90.f}, {{0, -1}, {0, 0}, 270.f},
            {{-1, 0}, {0, 0}, 180.f},   {{5, 5}, {4, 4}, 45.f}, {{3, 2}, {4, 3}, 225.f},
            {{1, -1e-6f}, {0, 0}, 0.f},  // just below the axis would round to 360
        };
    for (const Case& c : cases) {
        // Starting at -1 makes an output that was not written fail the range check below.
        float out = -1.f;
        getAngleTwoPoint(c.a, c.b, out);
        EXPECT_NEAR(out, c.expected, 1e-3) << c.a.x << "," << c.a.y;
        EXPECT_GE(out, 0.f);
        EXPECT_LT(out, 360.f);
    }
    // Equal points have no direction, so the output must keep its value.
    float out = 123.f;
    getAngleTwoPoint({2, 2}, {2, 2}, out);
    EXPECT_EQ(out, 123.f);
    // Every direction stays below 360.
    for (int i = 1; i < 2000; ++i) {
        // The largest angle below the axis here is about 0.0000115 degrees. Floats just under 360
        // are about 0.00003 apart, so 360 minus such an angle rounds to 360 itself. A plain "add
        // 360 if negative" in float would fail on these inputs.
        float o = 0;
        getAngleTwoPoint({1000.f, -static_cast<float>(i) * 1e-7f}, {0, 0}, o);
        EXPECT_LT(o, 360.f);
    }
}

TEST(CommonUtilTest, PointInPolygon) {
    const std::vector<eng::Vec2> square = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    EXPECT_TRUE(posInPoly({5, 5}, square));
    EXPECT_FALSE(posInPoly({15, 5}, square));
    EXPECT_FALSE(posInPoly({-1, 5}, square));
    // On the bottom edge: decided by the side edges (lower end included).
    EXPECT_TRUE(posInPoly({5, 0}, square));
    // On the top edge: upper ends are excluded.
    EXPECT_FALSE(posInPoly({5, 10}, square));
    // Two points or none enclose no area, so the answer is false without an error.
    EXPECT_FALSE(posInPoly({1, 1}, {{0, 0}, {10, 10}}));
    EXPECT_FALSE(posInPoly({1, 1}, {}));
    // The vertex at (5, 3) cuts a notch into the top. (5, 8) lies in that notch, inside the
    // bounding box but outside the shape, while (2, 3) is in the left part.
    const std::vector<eng::Vec2> concave = {{0, 0}, {10, 0}, {10, 10}, {5, 3}, {0, 10}};
    EXPECT_FALSE(posInPoly({5, 8}, concave));
    EXPECT_TRUE(posInPoly({2, 3}, concave));
}

TEST(CommonUtilTest, IsometricTransformsAndTileLookup) {
    // A turn of 45 degrees clockwise. The scale step then multiplies x by the root of 2 and y by
    // the root of one half, so (10, 0) ends near (10, -5), the 2:1 slope of isometric tiles.
    const eng::Vec2 r = isoTileMapRotateTransform({10, 0});
    EXPECT_FLOAT_EQ(r.x, 7.0710677f);
    EXPECT_FLOAT_EQ(r.y, -7.0710677f);
    const eng::Vec2 s = isoTileMapScaleTransform(r);
    EXPECT_FLOAT_EQ(s.x, 1.4142135f * 7.0710677f);
    EXPECT_FLOAT_EQ(s.y, 0.70710677f * -7.0710677f);

    const eng::Size map(10, 10), tile(64, 32);
    // An isometric 10x10 map of 64x32 tiles: corners top (320, 320), left (0, 160), right (640, 160) and
    // bottom (320, 0).
    const eng::Vec2 outside(-1, -1);
    // Tile x grows from the top corner towards the right one, tile y towards the left one. For
    // {600, 170} the offset from the top is 280 across and 150 down: x = (280/32 + 150/16) / 2 =
    // 9.06 and y = (150/16 - 280/32) / 2 = 0.31, hence tile (9, 0).
    struct Case {
        eng::Vec2 p, tile;
    } cases[] = {
        {{320, 319}, {0, 0}},
        {{320, 320}, {0, 0}},  // the top corner itself
        {{320, 1}, {9, 9}},
        {{600, 170}, {9, 0}},
        {{-50, 160}, outside},
        {{320, 400}, outside},
        {{1e30f, 1e30f}, outside},
        {{NAN, 100}, outside},
        // Less than a tile beyond the left, top and right edges: outside, not an edge tile.
        {{-10, 170}, outside},
        {{320, 321}, outside},
        {{160, 241}, outside},
        {{630, 170}, outside},
        {{0, 160}, outside},  // the left corner lies on the far side of the last row
    };
    // The near misses guard the rounding direction. {320, 321} works out at about -0.03 on both
    // axes, which a cast to int would turn into tile 0. NAN and 1e30 have no int value at all, so
    // they must be rejected before any conversion.
    for (const Case& c : cases) {
        EXPECT_EQ(GetTileCoordinateWithNodeSpacePosition(map, tile, 1.f, c.p), c.tile)
            << c.p.x << ", " << c.p.y;
    }
    // Degenerate tile sizes never divide by zero.
    EXPECT_EQ(GetTileCoordinateWithNodeSpacePosition(map, eng::Size(0, 32), 1.f, {1, 1}), eng::Vec2(-1, -1));
    EXPECT_EQ(GetTileCoordinateWithNodeSpacePosition(map, eng::Size(64, 0), 1.f, {1, 1}), eng::Vec2(-1, -1));
    EXPECT_EQ(GetTileCoordinateWithNodeSpacePosition(map, tile, 0.f, {1, 1}), eng::Vec2(-1, -1));
}

TEST(CommonUtilTest, TileLookupOnAMap) {
    EngineHarness h;  // its pool frees the map
    // The cast picks the overload that takes a map, since a bare nullptr has no map type of its
    // own.
    EXPECT_EQ(
        GetTileCoordinateWithNodeSpacePosition(static_cast<const eng::tmx::TMXTiledMap*>(nullptr), {1, 1}),
        eng::Vec2(-1, -1));
    eng::FileUtils* files = eng::FileUtils::getInstance();
    const std::vector<std::string> saved = files->getSearchPaths();
    files->addSearchPath(GAME_SOURCE_DIR "/tests/fixtures/", true);
    eng::tmx::TMXTiledMap* map = eng::tmx::TMXTiledMap::create("tmx/iso_map.tmx");
    // The search paths are restored before the assertion, so a map that fails to load does not
    // leave the extra path behind for later tests.
    files->setSearchPaths(saved);
    ASSERT_NE(map, nullptr);
    // 4 x 4 tiles of 64 x 32: the top corner is at (128, 128).
    EXPECT_EQ(GetTileCoordinateWithNodeSpacePosition(map, {128, 127}), eng::Vec2(0, 0));
    // 127 below the top corner is 127/32 = 3.97 tiles along both axes, so this is still the last
    // tile, (3, 3).
    EXPECT_EQ(GetTileCoordinateWithNodeSpacePosition(map, {128, 1}), eng::Vec2(3, 3));
    EXPECT_EQ(GetTileCoordinateWithNodeSpacePosition(map, {-10, 64}), eng::Vec2(-1, -1));
    EXPECT_EQ(GetTileCoordinateWithNodeSpacePosition(map, {-10, 70}),
              eng::Vec2(-1, -1));  // next to the left corner
}

TEST(CommonUtilTest, PanelShowsGoldAndGems) {
    EngineHarness h;
    ItemInven::destroyInstance();
    ItemInven::getInstance()->setGold(1234);
    ItemInven::getInstance()->setGem(56);
    eng::Node* panel = eng::Node::create();
    eng::Node* goldBox = eng::Node::create();
    eng::Node* gemBox = eng::Node::create();
    // The two labels have different types on purpose of coverage: the panel function must fill a
    // Text as well as a TextBMFont. It finds them by name, "num" inside "gold_box" and "gem_box".
    auto* gold = eng::ui::Text::create();
    auto* gem = eng::ui::TextBMFont::create();
    goldBox->addChild(gold, 0, "num");
    gemBox->addChild(gem, 0, "num");
    panel->addChild(goldBox, 0, "gold_box");
    panel->addChild(gemBox, 0, "gem_box");
    h.runScene()->addChild(panel);
    ShowVcPanelGoldNumGemNumInfo(panel);
    EXPECT_EQ(gold->getString(), "1234");
    EXPECT_EQ(gem->getString(), "56");
    // A panel without the boxes is left alone.
    ShowVcPanelGoldNumGemNumInfo(goldBox);
    ShowVcPanelGoldNumGemNumInfo(nullptr);
    ItemInven::destroyInstance();
}

// Each test copies in a folder of its own: parallel test runs never share one.
class FileCopyTest : public ::testing::Test {
  protected:
    // The stream is a temporary that closes at the end of the statement, so the bytes are written
    // out before a test copies the file.
    void write(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }
    std::string read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    testsupport::TempFolder folder;
    // Members are initialised in the order they are declared, so folder has to stay above dir,
    // which reads its path.
    fs::path dir{folder.path()};
};

TEST_F(FileCopyTest, CopiesBytesAndLeavesNoTemporary) {
    std::string bytes(70000, '\0');
    // 31 is odd, so each run of 256 bytes holds every byte value once, including zero and line
    // ends. The size is above 64 KiB, so a copy through a buffer of that size or less needs
    // several rounds.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 31);
    write(dir / "src.ttf", bytes);
    EXPECT_TRUE(fileCopy((dir / "src.ttf").string(), (dir / "dst.ttf").string()));
    EXPECT_EQ(read(dir / "dst.ttf"), bytes);
    // Exactly two entries, the source and the target, may be in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator{}), 2);

    // Copying no bytes is still a success and must create the target.
    write(dir / "empty", "");
    EXPECT_TRUE(fileCopy((dir / "empty").string(), (dir / "empty2").string()));
    EXPECT_TRUE(fs::exists(dir / "empty2"));
}

TEST_F(FileCopyTest, FailuresKeepTheTarget) {
    write(dir / "dst.ttf", "old");
    EXPECT_FALSE(fileCopy((dir / "missing").string(), (dir / "dst.ttf").string()));
    EXPECT_EQ(read(dir / "dst.ttf"), "old");
    write(dir / "src", "new");
    // The copy does not create a missing target folder; it reports failure.
    EXPECT_FALSE(fileCopy((dir / "src").string(), (dir / "no_dir" / "dst").string()));
    // A source that cannot be read (a folder) leaves no target behind.
    fs::create_directories(dir / "folder");
    EXPECT_FALSE(fileCopy((dir / "folder").string(), (dir / "from_folder").string()));
    EXPECT_FALSE(fs::exists(dir / "from_folder"));
    // The partly written copy has the target's name plus ".part", and must be gone after a failure
    // too.
    EXPECT_FALSE(fs::exists(dir / "from_folder.part"));
}

TEST(CommonUtilTest, LocalImageFolders) {
    GameCommonInfo::destroyInstance();
    EXPECT_EQ(getLocalImgFname("a.png"), "res/english/a.png");  // language not set yet
    GameCommonInfo::getInstance()->setLanguageType(8);
    EXPECT_EQ(getLocalImgFname("a.png"), "res/korean/a.png");
    GameCommonInfo::getInstance()->setLanguageType(9);
    EXPECT_EQ(getLocalImgFname("a.png"), "res/japanese/a.png");
    // Going back to 0 after 9 shows that the folder follows the current language and is not kept
    // from an earlier call.
    GameCommonInfo::getInstance()->setLanguageType(0);
    EXPECT_EQ(getLocalImgFname("a.png"), "res/english/a.png");
    GameCommonInfo::destroyInstance();
}

}  // namespace
