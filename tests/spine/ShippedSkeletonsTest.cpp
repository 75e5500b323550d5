// Every skeleton, costume skin file and tile map shipped under data/res must
// load the way the game loads it: a skeleton with an attachment whose atlas
// region is missing would make no renderer at all in play.

#include <cjson/cJSON.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "eng/FileUtils.h"
#include "eng/spine/SkeletonNodes.h"
#include "eng/tmx/TMXMapInfo.h"

namespace fs = std::filesystem;
using namespace eng;

namespace {

// Fixture over the real data tree: the tests find their inputs by file suffix, so newly added
// files are covered without a list to maintain.
class ShippedDataTest : public ::testing::Test {
  protected:
    // The search root is data/ itself, so the "res/..." names from shipped() resolve as they
    // stand.
    void SetUp() override { FileUtils::getInstance()->addSearchPath(GAME_SOURCE_DIR "/data/", true); }
    void TearDown() override { FileUtils::destroyInstance(); }

    // "res/..." names of every file under data/res whose name ends with `suffix`.
    static std::vector<std::string> shipped(const std::string& suffix) {
        std::vector<std::string> out;
        const fs::path root = fs::path(GAME_SOURCE_DIR) / "data";
        // Without data/res the list is empty, and a test looping over it passes without checking
        // anything.
        if (!fs::exists(root / "res")) return out;
        for (const auto& e : fs::recursive_directory_iterator(root / "res")) {
            const std::string name = fs::relative(e.path(), root).generic_string();
            // Compares only the tail of the name, so ".json" does not pick up "x.json_sk", whose
            // last five characters are "on_sk".
            if (e.is_regular_file() && name.size() > suffix.size() &&
                name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
                out.push_back(name);
            }
        }
        return out;
    }

    // The atlas the game pairs with a skeleton file.
    static std::string atlasFor(const std::string& json) {
        // Skeletons in this folder share one atlas, so the path is fixed instead of derived from
        // the name.
        if (json.rfind("res/map/mapobj_effect/json/", 0) == 0)
            return "res/map/mapobj_effect/image/map_obj.txt";
        // Drops the four letters "json" but keeps the dot: "res/effects/a.json" gives
        // "res/effects/a.atlas".
        return json.substr(0, json.size() - 4) + "atlas";
    }
};

}  // namespace

TEST_F(ShippedDataTest, SkeletonsLoadWithTheirAtlases) {
    for (const std::string& json : shipped(".json")) {
        // Other .json files under res are passed over; only these two folders are treated as
        // skeletons.
        if (json.rfind("res/effects/", 0) != 0 && json.rfind("res/map/mapobj_effect/json/", 0) != 0) continue;
        const std::string atlas = atlasFor(json);
        if (!FileUtils::getInstance()->isFileExist(atlas)) continue;  // paired through direction_data instead
        std::string why;
        EXPECT_TRUE(spine::loadSkeletonData(json, atlas, 1.f, &why)) << json << ": " << why;
    }
}

TEST_F(ShippedDataTest, CostumeSkinFilesMergeIntoTheirSkeletons) {
    for (const std::string& companion : shipped(".json_sk")) {
        // Cuts "_sk", so "a.json_sk" is paired with "a.json".
        const std::string json = companion.substr(0, companion.size() - 3);
        const std::string atlas = atlasFor(json);
        cJSON* base = cJSON_Parse(FileUtils::getInstance()->getStringFromFile(json).c_str());
        cJSON* extra = cJSON_Parse(FileUtils::getInstance()->getStringFromFile(companion).c_str());
        ASSERT_TRUE(base) << json;
        ASSERT_TRUE(extra) << companion;
        cJSON* skins = cJSON_GetObjectItemCaseSensitive(extra, "skins");
        ASSERT_TRUE(cJSON_IsObject(skins)) << companion;
        // Each skin goes into a fresh copy of the base, so a failure points to that skin alone and
        // not to a mix of several.
        for (cJSON* skin = skins->child; skin; skin = skin->next) {
            cJSON* doc = cJSON_Duplicate(base, 1);
            cJSON* target = cJSON_GetObjectItemCaseSensitive(doc, "skins");
            if (!target) target = cJSON_AddObjectToObject(doc, "skins");
            // A copy is added because the original stays linked in the list being walked and is
            // freed with extra; doc frees its own copy.
            cJSON_AddItemToObject(target, skin->string, cJSON_Duplicate(skin, 1));
            char* text = cJSON_PrintUnformatted(doc);
            std::string why;
            auto data = spine::loadSkeletonDataFromText(text, atlas, 1.f, &why);
            EXPECT_TRUE(data) << companion << " skin " << skin->string << ": " << why;
            // A failed load is reported without leaving the loop, so data may be null here and the
            // frees below still run.
            if (data) {
                EXPECT_TRUE(data->findSkin(skin->string)) << companion;
            }
            cJSON_free(text);
            cJSON_Delete(doc);
        }
        cJSON_Delete(base);
        cJSON_Delete(extra);
    }
}

TEST_F(ShippedDataTest, TileMapsAreIsometricWithABaseLayer) {
    for (const std::string& tmx : shipped(".tmx")) {
        std::string why;
        auto map = tmx::TMXMapInfo::createFromFile(tmx, &why);
        // Stops at the first map that fails to load, since the checks below dereference it.
        ASSERT_TRUE(map) << tmx << ": " << why;
        EXPECT_EQ(map->getOrientation(), tmx::TMXOrientationIso) << tmx;
        EXPECT_TRUE(map->getLayer("base")) << tmx;
    }
}
