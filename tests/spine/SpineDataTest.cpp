// The atlas and skeleton readers, the skeleton pose, skins and attachments.

#include <cjson/cJSON.h>
#include <gtest/gtest.h>

#include "eng/FileUtils.h"
#include "eng/spine/Atlas.h"
#include "eng/spine/Skeleton.h"
#include "eng/spine/SkeletonJson.h"

using namespace eng;
using namespace eng::spine;

namespace {

// Gives each test its own freshly read atlas and skeleton. The region attachments in data refer to
// regions of atlas, which lets a test check them by address. error is filled by the reader and
// printed when the skeleton can't be read.
class SpineDataTest : public ::testing::Test {
  protected:
    // The atlas comes first because the skeleton reader resolves its attachments against it. A
    // failed ASSERT here makes googletest skip the test body, so the tests use atlas and data
    // without checking them again.
    void SetUp() override {
        // The relative "spine/..." names used below resolve only once the fixture folder is a
        // search path.
        FileUtils::getInstance()->addSearchPath(GAME_SOURCE_DIR "/tests/fixtures/", true);
        atlas = Atlas::createFromFile("spine/unit.atlas");
        ASSERT_TRUE(atlas);
        data = readSkeletonJsonFile("spine/unit.json", atlas, 1.f, &error);
        ASSERT_TRUE(data) << error;
    }
    // Ending the singleton drops the search path added in SetUp, so paths don't pile up from one
    // test to the next.
    void TearDown() override { FileUtils::destroyInstance(); }

    std::shared_ptr<Atlas> atlas;
    std::shared_ptr<SkeletonData> data;
    std::string error;
};

// One page with a single 8x8 region "r" and no line for its original size. The text ends in a
// newline, so a caller that appends "\nq.png..." creates the blank line that starts a second page.
const char* kTinyAtlas =
    "\np.png\nsize: 64,64\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\nr\n  xy: 0, 0\n"
    "  size: 8, 8\n";

// Pastes both arguments unparsed into a skeleton with one bone, one slot "s" and one event "e".
// Each must therefore be a complete JSON value, and a test can bring in one fault while the rest
// stays valid.
std::string tinySkeleton(const std::string& skins, const std::string& animations = "{}") {
    return R"({"bones":[{"name":"root"}],"slots":[{"name":"s","bone":"root","attachment":"a"}],"skins":)" +
           skins + R"(,"events":{"e":{"int":3,"float":0.5,"string":"dflt"}},"animations":)" + animations +
           "}";
}

}  // namespace

TEST_F(SpineDataTest, AtlasPagesAndRegions) {
    ASSERT_EQ(atlas->getPages().size(), 1u);
    const AtlasPage& page = *atlas->getPages()[0];
    EXPECT_EQ(page.name, "unit.png");
    EXPECT_EQ(page.texturePath, "spine/unit.png");
    EXPECT_EQ(page.width, 256);
    EXPECT_EQ(page.height, 128);
    EXPECT_EQ(page.minFilter, "Linear");

    const AtlasRegion* body = atlas->findRegion("body_red");
    ASSERT_TRUE(body);
    EXPECT_EQ(body->x, 64);
    // Texture coordinates are pixels divided by the page size: 64/256 = 0.25 on the left, 128/256
    // = 0.5 on the right and 96/128 = 0.75 for v2.
    EXPECT_FLOAT_EQ(body->u, 0.25f);
    EXPECT_FLOAT_EQ(body->u2, 0.5f);
    EXPECT_FLOAT_EQ(body->v2, 0.75f);

    const AtlasRegion* sword = atlas->findRegion("sword");
    ASSERT_TRUE(sword);
    EXPECT_TRUE(sword->rotate);
    // 208/256 = 0.8125. Without the swap of width and height for a rotated region, u2 and v2 would
    // both be wrong.
    EXPECT_FLOAT_EQ(sword->u2, (128.f + 80) / 256);  // rotated: height runs along u
    EXPECT_FLOAT_EQ(sword->v2, 16.f / 128);
    // The original size counts the transparent border cut off in packing, and offsetX is the part
    // of that border on the left.
    EXPECT_EQ(sword->originalWidth, 20);
    EXPECT_EQ(sword->offsetX, 2);
    EXPECT_EQ(atlas->findRegion("nothing"), nullptr);

    // Any extension, orig defaults to size, a second page after a blank line.
    auto two = Atlas::parse(std::string(kTinyAtlas) + "\nq.png\nsize: 32,32\nz\n  xy: 1, 1\n  size: 2, 2\n",
                            "res/x/");
    ASSERT_TRUE(two);
    ASSERT_EQ(two->getPages().size(), 2u);
    // The second argument of parse is put in front of the page name, and the region's page pointer
    // shows that "z" belongs to the second page.
    EXPECT_EQ(two->findRegion("z")->page->texturePath, "res/x/q.png");
    EXPECT_EQ(two->findRegion("r")->originalWidth, 8);
}

TEST_F(SpineDataTest, AtlasRefusesUnsafeAndMalformedText) {
    EXPECT_EQ(Atlas::createFromFile("spine/none.atlas"), nullptr);
    EXPECT_EQ(Atlas::createFromFile("../spine/unit.atlas"), nullptr);
    EXPECT_EQ(Atlas::createFromFile(""), nullptr);
    EXPECT_EQ(Atlas::createFromFile("/tmp/unit.atlas"), nullptr);
    // The texts fail for different reasons: no page at all (the first two), a page name that
    // climbs out of the folder or is absolute, a size with one number, a coordinate that isn't a
    // number, and a negative size.
    const char* bad[] = {
        "",
        "\n\n",
        "../../etc/page.png\nsize: 8,8\n",
        "/abs/page.png\nsize: 8,8\n",
        "p.png\nsize: 8\n",
        "p.png\nsize: 8,8\nr\n  xy: 1, x\n",
        "p.png\nsize: 8,8\nr\n  size: -1, 2\n",
    };
    for (const char* text : bad) {
        // A fresh string for each text, so that a message left by an earlier one can't satisfy the
        // check.
        std::string why;
        EXPECT_EQ(Atlas::parse(text, "", &why), nullptr) << text;
        EXPECT_FALSE(why.empty()) << text;
    }
}

TEST_F(SpineDataTest, ReadsBonesSlotsSkinsEventsAndDurations) {
    EXPECT_EQ(data->hash, "fixture-unit");
    ASSERT_EQ(data->bones.size(), 5u);
    EXPECT_EQ(data->bones[3].name, "arm");
    // The parent is an index into the same vector. It is lower than the arm's own index 3, as
    // Spine lists parents before their children.
    EXPECT_EQ(data->bones[3].parentIndex, 2);
    EXPECT_FLOAT_EQ(data->bones[3].rotation, 90);
    EXPECT_EQ(data->findSlotIndex("sword1"), 4);
    // Colours are written as pairs of hex digits and stored as 0..1, so an alpha of 80 hex becomes
    // 128/255, about 0.502.
    EXPECT_FLOAT_EQ(data->findSlot("sword1")->color.a, 128.f / 255);
    // A slot that starts out bare has an empty attachment name, not a missing slot entry.
    EXPECT_EQ(data->findSlot("helmet")->attachmentName, "");

    // The default skin counts as one of the three and is also reachable through defaultSkin.
    ASSERT_EQ(data->skins.size(), 3u);
    ASSERT_TRUE(data->defaultSkin);
    EXPECT_EQ(data->findSkin("red")->getName(), "red");
    EXPECT_EQ(data->findSkin("green"), nullptr);
    // The mesh in the default skin is skipped; the region is read with its atlas region.
    const int sword = data->findSlotIndex("sword1");
    EXPECT_EQ(data->defaultSkin->getAttachment(sword, "sword_mesh"), nullptr);
    auto* region = static_cast<const RegionAttachment*>(data->defaultSkin->getAttachment(sword, "sword"));
    ASSERT_TRUE(region);
    // Compared by address: the attachment points at the atlas's own region and holds no copy of
    // it.
    EXPECT_EQ(region->region, atlas->findRegion("sword"));
    EXPECT_FLOAT_EQ(region->rotation, -90);

    EXPECT_EQ(data->findEvent("attack")->stringValue, "attack_box");
    // Duration is the latest key of any timeline, events included; events sorted by time.
    const Animation* slash = data->findAnimation("attack_slash_0");
    ASSERT_TRUE(slash);
    EXPECT_FLOAT_EQ(slash->duration, 0.6f);
    ASSERT_EQ(slash->events.size(), 3u);
    EXPECT_EQ(slash->events[0].name(), "attack");
    // The key's own string wins over the default "attack_box" that the event declares.
    EXPECT_EQ(slash->events[0].stringValue, "attack_slash");
    EXPECT_EQ(slash->events[1].name(), "sound");
    EXPECT_EQ(slash->events[2].name(), "shake_s");
    EXPECT_FLOAT_EQ(data->findAnimation("walk")->duration, 0.8f);
    EXPECT_FLOAT_EQ(data->findAnimation("hit")->duration, 0.3f);
    EXPECT_FLOAT_EQ(data->findAnimation("dead")->duration, 0.5f);
    // An event key without values takes the event's defaults.
    EXPECT_EQ(data->findAnimation("casting")->events[0].stringValue, "sword_skill_point,purpledot");

    // The scale multiplies positions and vertices.
    auto half = readSkeletonJsonFile("spine/unit.json", atlas, 0.5f);
    ASSERT_TRUE(half);
    // At scale 0.5 a bone x of 10 is read as 5 and a box coordinate of 80 as 40.
    EXPECT_FLOAT_EQ(half->bones[1].x, 5);
    EXPECT_FLOAT_EQ(half->getDefaultSkinBoundingBox("hit_box", "hit_box")->vertices[5], 40);
}

TEST_F(SpineDataTest, RefusesInvalidSkeletons) {
    auto tiny = Atlas::parse(kTinyAtlas, "");
    ASSERT_TRUE(tiny);
    // The control case: with a valid skin the helper's skeleton is accepted, so the refusals below
    // come from the fault put into it and not from the frame around it.
    ASSERT_TRUE(readSkeletonJson(tinySkeleton(R"({"default":{"s":{"a":{"path":"r"}}}})"), tiny));
    // Ordered from the document's outer shape through bones, slots and skins to animations. The
    // three vertices leave an x without its y, and the draw order offset would move the only slot
    // from place 0 to place 4.
    const std::string bad[] = {
        "",
        "{",
        "[]",
        R"({"bones":[]})",
        R"({"bones":[{"name":"root"},{"name":"b","parent":"nobody"}]})",
        R"({"bones":[{"name":"root"},{"name":"b"}]})",
        R"({"bones":[{"name":"root","x":"ten"}]})",
        R"({"bones":[{"name":"root"}],"slots":[{"name":"s","bone":"nobody"}]})",
        tinySkeleton(R"({"default":{"s":{"a":{"path":"missing_region"}}}})"),
        tinySkeleton(R"({"default":{"nobody":{"a":{"path":"r"}}}})"),
        tinySkeleton(R"({"default":{"s":{"a":{"type":"boundingbox","vertices":[1,2,3]}}}})"),
        tinySkeleton("{}", R"({"x":{"events":[{"time":0,"name":"undeclared"}]}})"),
        tinySkeleton("{}", R"({"x":{"bones":{"nobody":{"rotate":[{"time":0,"angle":1}]}}}})"),
        tinySkeleton("{}", R"({"x":{"slots":{"s":{"color":[{"time":0,"color":"zz0000ff"}]}}}})"),
        tinySkeleton("{}", R"({"x":{"drawOrder":[{"time":0,"offsets":[{"slot":"s","offset":4}]}]}})"),
    };
    for (const std::string& json : bad) {
        std::string why;
        EXPECT_EQ(readSkeletonJson(json, tiny, 1.f, &why), nullptr) << json;
        EXPECT_FALSE(why.empty()) << json;
    }
    // This path leads back to the fixture that SetUp reads without trouble, so the ".." step alone
    // causes the refusal.
    EXPECT_EQ(readSkeletonJsonFile("spine/../spine/unit.json", atlas), nullptr);
    EXPECT_EQ(readSkeletonJsonFile("", atlas), nullptr);
}

TEST_F(SpineDataTest, DuplicateSkinNamesKeepDocumentOrderAndTheFirstIsFound) {
    auto tiny = Atlas::parse(kTinyAtlas, "");
    // The shape left by appending a companion skin of an existing name.
    auto dup = readSkeletonJson(tinySkeleton(R"({"default":{},"red":{"s":{"a":{"path":"r","x":1}}},)"
                                             R"("red":{"s":{"a":{"path":"r","x":2}}}})"),
                                tiny);
    ASSERT_TRUE(dup);
    // Three entries for two names: the default at 0, the first "red" at 1 and the second at 2. The
    // search by name stops at the first match.
    ASSERT_EQ(dup->skins.size(), 3u);
    EXPECT_EQ(dup->skins[2]->getName(), "red");
    EXPECT_EQ(dup->findSkin("red"), dup->skins[1].get());
    Skeleton sk(dup);
    // The default skin is empty, so the slot has nothing to show until this call looks up its
    // setup attachment "a" in the new skin.
    ASSERT_TRUE(sk.setSkin("red"));
    ASSERT_TRUE(sk.getSlots()[0].attachment);
    // The two "red" skins differ only in x, 1 against 2, which tells which one was used.
    EXPECT_FLOAT_EQ(static_cast<const RegionAttachment*>(sk.getSlots()[0].attachment)->x, 1);
}

TEST_F(SpineDataTest, WorldTransformsFollowTheBoneChain) {
    Skeleton sk(data);
    // World values are stored in the bones and follow the local ones only when this is called, so
    // it has to run after every change of a local value.
    sk.updateWorldTransform();
    Bone* arm = sk.findBone("arm");
    Bone* tip = sk.findBone("sword_skill_point");
    ASSERT_TRUE(arm && tip);
    EXPECT_FLOAT_EQ(arm->worldX, 20);
    EXPECT_FLOAT_EQ(arm->worldY, 50);
    // Near, not equal, because the cosine of 90 degrees isn't exactly zero in floating point.
    EXPECT_NEAR(tip->worldX, 20, 1e-4);  // 30 along the arm turned by 90 degrees
    EXPECT_NEAR(tip->worldY, 80, 1e-4);
    EXPECT_FLOAT_EQ(tip->worldRotation, 90);

    Bone* root = sk.getRootBone();
    root->scaleX = -2;  // a mirrored, doubled skeleton
    sk.updateWorldTransform();
    // The root's scale applies to the child's offset: 10 * -2 = -20 along x, while y keeps its 20.
    EXPECT_FLOAT_EQ(sk.findBone("pos_bone")->worldX, -20);
    EXPECT_FLOAT_EQ(sk.findBone("pos_bone")->worldY, 20);
    EXPECT_FLOAT_EQ(sk.findBone("pos_bone")->worldScaleX, -2);
    EXPECT_FLOAT_EQ(sk.findBone("pos_bone")->x, 10);  // local x is untouched

    // Bounding boxes in skeleton space.
    sk.setBonesToSetupPose();
    // Resetting the pose restores local values only. Without this update the box below would still
    // be placed by the mirrored bones.
    sk.updateWorldTransform();
    const BoundingBoxAttachment* box = data->getDefaultSkinBoundingBox("attack_box", "attack_slash");
    ASSERT_TRUE(box);
    std::vector<float> world = box->computeWorldVertices(*sk.findSlot("attack_box")->bone);
    // Corners lie flat as x, y pairs, so 8 floats are 4 corners and entries 2 and 3 are the second
    // one, expected at (40, 110).
    ASSERT_EQ(world.size(), 8u);
    EXPECT_NEAR(world[2], 20 + 20, 1e-4);  // (60,-20) turned by 90 degrees, plus the arm
    EXPECT_NEAR(world[3], 50 + 60, 1e-4);

    // A region quad: the body (64x96 centred 8 above the body bone at y 40).
    const auto* body = static_cast<const RegionAttachment*>(sk.findSlot("body")->attachment);
    ASSERT_TRUE(body);
    float quad[8];
    body->computeWorldVertices(*sk.findSlot("body")->bone, quad);
    // Entries 0 and 1 are the lower left corner, 4 and 5 the opposite one. The centre is at y 40 +
    // 8 = 48, so the quad runs from 0 to 96 in height and 32 to either side.
    EXPECT_FLOAT_EQ(quad[0], -32);
    EXPECT_FLOAT_EQ(quad[1], 40 + 8 - 48);
    EXPECT_FLOAT_EQ(quad[4], 32);
    EXPECT_FLOAT_EQ(quad[5], 40 + 8 + 48);
}

TEST_F(SpineDataTest, SkinsAndAttachmentLookups) {
    Skeleton sk(data);
    const int bodySlot = data->findSlotIndex("body");
    // With no skin set, the setup attachments come from the default skin.
    EXPECT_EQ(sk.getSlots()[static_cast<size_t>(bodySlot)].attachment,
              data->defaultSkin->getAttachment(bodySlot, "body"));
    // An unknown name is reported and leaves the current skin, here none, as it was.
    EXPECT_FALSE(sk.setSkin("green"));
    EXPECT_EQ(sk.getSkin(), nullptr);

    // First skin: each slot's setup attachment is looked up in it.
    ASSERT_TRUE(sk.setSkin("red"));
    const Attachment* redBody = sk.getSlots()[static_cast<size_t>(bodySlot)].attachment;
    ASSERT_TRUE(redBody);
    // An attachment's name and its path are separate: the slot asks for "body", and the skin
    // answers with an attachment whose path names the region "body_red".
    EXPECT_EQ(static_cast<const RegionAttachment*>(redBody)->path, "body_red");
    // The sword is not in "red": it stays the default skin's.
    EXPECT_EQ(static_cast<const RegionAttachment*>(sk.findSlot("sword1")->attachment)->path, "sword");
    // Switching skins swaps the old skin's attachments for same-named ones.
    ASSERT_TRUE(sk.setSkin("blue"));
    EXPECT_EQ(static_cast<const RegionAttachment*>(sk.findSlot("body")->attachment)->path, "body");
    // "helmet_red" is in neither the blue nor the default skin, so it can't be found until "red"
    // is set again.
    EXPECT_EQ(sk.getAttachment("helmet", "helmet_red"), nullptr);
    EXPECT_TRUE(sk.setSkin("red"));
    EXPECT_TRUE(sk.setAttachment("helmet", "helmet_red"));
    EXPECT_FALSE(sk.setAttachment("helmet", "nothing"));
    EXPECT_FALSE(sk.setAttachment("nobody", "helmet_red"));
    // An empty name clears the slot and counts as success, unlike an unknown attachment or slot.
    EXPECT_TRUE(sk.setAttachment("helmet", ""));
    EXPECT_EQ(sk.findSlot("helmet")->attachment, nullptr);

    // Bounding boxes come from the default skin whatever skin is set.
    const BoundingBoxAttachment* hit = data->getDefaultSkinBoundingBox("hit_box", "hit_box");
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->vertices.size(), 8u);
    EXPECT_EQ(data->getDefaultSkinBoundingBox("hit_box", "nothing"), nullptr);
    EXPECT_EQ(data->getDefaultSkinBoundingBox("nobody", "hit_box"), nullptr);
    EXPECT_EQ(data->getDefaultSkinBoundingBox("body", "body"), nullptr);  // a region, not a box
    EXPECT_EQ(data->getDefaultSkinBoundingBox("attack_box", ""), nullptr);

    // The first region of a slot: current skin, else the default skin; meshes never count.
    EXPECT_EQ(sk.getSlotFirstAttachment("helmet")->getName(), "helmet_red");
    EXPECT_EQ(sk.getSlotFirstAttachment("sword1")->getName(), "sword");
    EXPECT_EQ(sk.getSlotFirstAttachment("attack_box"), nullptr);  // boxes only
    EXPECT_EQ(sk.getSlotFirstAttachment("nobody"), nullptr);
    ASSERT_TRUE(sk.setSkin("blue"));
    EXPECT_EQ(sk.getSlotFirstAttachment("helmet"), nullptr);

    // Setup pose brings back slot attachments and colours.
    sk.findSlot("sword1")->attachment = nullptr;
    // Both values are spoiled by hand so that the reset has something to restore.
    sk.findSlot("sword1")->color = Color{0, 0, 0, 0};
    sk.setSlotsToSetupPose();
    EXPECT_NE(sk.findSlot("sword1")->attachment, nullptr);
    EXPECT_FLOAT_EQ(sk.findSlot("sword1")->color.a, 128.f / 255);
}

TEST(SpineCurveTest, LinearSteppedAndBezierProgress) {
    // A default Curve is linear and hands its input back.
    EXPECT_FLOAT_EQ(Curve{}.apply(0.3f), 0.3f);
    Curve stepped;
    stepped.kind = Curve::Stepped;
    EXPECT_FLOAT_EQ(stepped.apply(0.9f), 0.f);
    const Curve ease = Curve::bezier(0.25f, 0, 0.75f, 1);  // ease in and out
    // The control points mirror each other around the middle, so halfway in time is halfway in
    // progress: 0.375 * 0.25 + 0.375 * 0.75 + 0.125 = 0.5 for x, and 0.375 + 0.125 = 0.5 for y.
    EXPECT_NEAR(ease.apply(0.5f), 0.5f, 1e-3);
    EXPECT_LT(ease.apply(0.2f), 0.2f);
    EXPECT_GT(ease.apply(0.8f), 0.8f);
    EXPECT_NEAR(ease.apply(0.f), 0.f, 1e-6);
    EXPECT_NEAR(ease.apply(1.f), 1.f, 1e-6);
    // Below anything the curve returns, so the first comparison passes.
    float last = -1;
    for (int i = 0; i <= 100; ++i) {  // monotone for controls inside 0..1
        const float y = ease.apply(i / 100.f);
        EXPECT_GE(y, last);
        last = y;
    }
}

TEST_F(SpineDataTest, CompanionSkinMergedUnderAnExistingNameLeavesTheFirstInCharge) {
    // What the skeleton cache does with a "_sk" companion: append the skin to "skins" and read the text.
    cJSON* doc = cJSON_Parse(FileUtils::getInstance()->getStringFromFile("spine/unit.json").c_str());
    cJSON* extra = cJSON_Parse(FileUtils::getInstance()->getStringFromFile("spine/unit.json_sk").c_str());
    ASSERT_TRUE(doc && extra);
    cJSON* skins = cJSON_GetObjectItemCaseSensitive(doc, "skins");
    for (const char* name : {"red", "green"}) {
        cJSON* skin =
            cJSON_GetObjectItemCaseSensitive(cJSON_GetObjectItemCaseSensitive(extra, "skins"), name);
        ASSERT_TRUE(skin);
        // Adding keeps the existing "red", since cJSON allows a key twice and appends at the end.
        // The copy is deep because an item can belong to one parent only and extra is deleted on
        // its own.
        cJSON_AddItemToObject(skins, name, cJSON_Duplicate(skin, 1));
    }
    char* text = cJSON_PrintUnformatted(doc);
    auto merged = readSkeletonJson(text, atlas);
    // The printed text is allocated by cJSON and must be freed through it, after the reader has
    // used it. The merged skeleton is used below with the text and both documents gone.
    cJSON_free(text);
    cJSON_Delete(doc);
    cJSON_Delete(extra);
    ASSERT_TRUE(merged);
    ASSERT_EQ(merged->skins.size(), 5u);  // default, red, blue, red (companion), green
    Skeleton sk(merged);
    ASSERT_TRUE(sk.setSkin("red"));
    EXPECT_FLOAT_EQ(static_cast<const RegionAttachment*>(sk.findSlot("body")->attachment)->y,
                    8);  // the first "red"
    // "green" comes from the companion alone, so the added skin is reachable when no earlier one
    // has its name.
    ASSERT_TRUE(sk.setSkin("green"));
    EXPECT_EQ(sk.getSlotFirstAttachment("helmet")->getName(), "helmet_green");
}
