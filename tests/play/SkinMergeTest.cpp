// The skeleton cache of the map node and the costume-skin merge from a
// skeleton's "_sk" companion file.
#include <gtest/gtest.h>

#include "eng/FileUtils.h"
#include "eng/spine/SkeletonNodes.h"
#include "play/SkeletonSkinMerge.h"
#include "play/TileMapCombineNode.h"
#include "support/EngineHarness.h"

using eng::spine::SkeletonRenderer;

namespace {

class SkinMerge : public ::testing::Test {
  protected:
    void SetUp() override {
        eng::FileUtils::getInstance()->addSearchPath(GAME_SOURCE_DIR "/tests/fixtures/", true);
        map = TileMapCombineNode::create();
        map->retain();
    }
    void TearDown() override { map->release(); }

    /// y of the body attachment of `skin` after setting it.
    static float bodyY(SkeletonRenderer* r, const char* skin) {
        EXPECT_TRUE(r->setSkin(skin));
        const auto* a = r->getSlotFirstAttachment("body");
        return a ? a->y : -1.0f;
    }

    EngineHarness harness;
    TileMapCombineNode* map = nullptr;
    const std::string file = "spine/unit.json";
    const std::string atlas = "spine/unit.atlas";
};

}  // namespace

TEST_F(SkinMerge, CacheLooksUpBySkinOnlyWhenOneIsAsked) {
    SkeletonRenderer* green = map->addSpineSkeletonRenderer(file, atlas, "green");
    ASSERT_NE(green, nullptr);
    // No skin asked: any entry of the two files answers, also a skinned one.
    EXPECT_EQ(map->getSpineSkeletonRenderer(file, atlas), green);
    EXPECT_EQ(map->getSpineSkeletonRenderer(file, atlas, "green"), green);
    EXPECT_EQ(map->getSpineSkeletonRenderer(file, atlas, "red"), nullptr);
    SkeletonRenderer* plain = map->addSpineSkeletonRenderer(file, atlas);
    ASSERT_NE(plain, nullptr);
    EXPECT_NE(plain, green);
    EXPECT_EQ(map->skeletonCache.size(), 2u);
    // The merged skin is the companion's: green only exists there.
    EXPECT_FLOAT_EQ(bodyY(green, "green"), 8.0f);
    EXPECT_NE(green->getSkeletonData()->findSkin("green"), nullptr);
    EXPECT_EQ(plain->getSkeletonData()->findSkin("green"), nullptr);
}

TEST_F(SkinMerge, ADuplicateSkinIsAppendedAndTheFirstWins) {
    SkeletonRenderer* red = map->addSpineSkeletonRenderer(file, atlas, "red");
    ASSERT_NE(red, nullptr);
    // The skeleton's own "red" (body at y 8) comes before the companion's (y 10).
    EXPECT_FLOAT_EQ(bodyY(red, "red"), 8.0f);
    int reds = 0;
    for (const auto& s : red->getSkeletonData()->skins) reds += s->getName() == "red" ? 1 : 0;
    EXPECT_EQ(reds, 2);
}

TEST_F(SkinMerge, MissingPiecesMakeNoRenderer) {
    EXPECT_EQ(map->addSpineSkeletonRenderer(file, atlas, "purple"), nullptr);
    EXPECT_EQ(map->addSpineSkeletonRenderer("spine/missing.json", atlas, "red"), nullptr);
    EXPECT_EQ(map->addSpineSkeletonRenderer("../spine/unit.json", atlas, "red"), nullptr);
    EXPECT_TRUE(map->skeletonCache.empty());
}

TEST(SkinMergeText, DocumentsWithoutSkinsAndBadTexts) {
    std::string out = "untouched";
    // A skeleton without "skins" gets the object before the merge.
    ASSERT_TRUE(
        mergeSkeletonSkin(R"({"bones":[{"name":"root"}]})", R"({"skins":{"red":{"a":{}}}})", "red", &out));
    EXPECT_NE(out.find(R"("skins":{"red":{"a":{}}})"), std::string::npos) << out;
    struct Case {
        const char* skeleton;
        const char* companion;
    };
    const Case bad[] = {
        {"not json", R"({"skins":{"red":{}}})"},
        {R"({"bones":[]})", "{"},
        {R"({"bones":[]})", R"({"skins":{"blue":{}}})"},
        {R"({"skins":[1]})", R"({"skins":{"red":{}}})"},
        {"[1,2]", R"({"skins":{"red":{}}})"},
        {R"({"bones":[]})", R"({"skins":"red"})"},
    };
    for (const Case& c : bad) {
        out = "untouched";
        EXPECT_FALSE(mergeSkeletonSkin(c.skeleton, c.companion, "red", &out))
            << c.skeleton << " " << c.companion;
        EXPECT_EQ(out, "untouched");
    }
    EXPECT_EQ(skeletonSkinFileName("res/effects/char_effect/hero.json"),
              "res/effects/char_effect/hero.json_sk");
}
