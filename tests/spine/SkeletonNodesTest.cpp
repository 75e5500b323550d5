// Skeleton nodes: loading, text renderers, shared data, the frame-driven
// update and its callbacks, costume textures and the pose geometry.

#include <gtest/gtest.h>

#include "eng/FileUtils.h"
#include "eng/Texture.h"
#include "eng/spine/SkeletonNodes.h"
#include "support/EngineHarness.h"

using namespace eng;
using namespace eng::spine;

namespace {

class SkeletonNodesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        FileUtils::getInstance()->addSearchPath(GAME_SOURCE_DIR "/tests/fixtures/", true);
    }
    void TearDown() override { FileUtils::destroyInstance(); }

    SkeletonAnimation* makeUnit() {
        return SkeletonAnimation::createWithFile("spine/unit.json", "spine/unit.atlas", 1.f);
    }
    void record(SkeletonAnimation* anim) {
        anim->setStartListener([this](const TrackEntry& e) { log.push_back("start " + e.animation->name); });
        anim->setEndListener([this](const TrackEntry& e) { log.push_back("end " + e.animation->name); });
        anim->setCompleteListener([this](const TrackEntry& e, int n) {
            log.push_back("complete " + e.animation->name + " " + std::to_string(n));
        });
        anim->setEventListener([this](const TrackEntry&, const spine::Event& ev) {
            log.push_back("event " + ev.name());
            if (onEvent) onEvent(ev);
        });
    }
    std::vector<std::string> take() { return std::exchange(log, {}); }

    EngineHarness harness;
    std::vector<std::string> log;
    std::function<void(const spine::Event&)> onEvent;
};

using Log = std::vector<std::string>;

}  // namespace

TEST_F(SkeletonNodesTest, RenderersLoadOrGiveNull) {
    SkeletonRenderer* r = SkeletonRenderer::createWithFile("spine/unit.json", "spine/unit.atlas", 1.f);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->getReferenceCount(), 1u);
    EXPECT_TRUE(r->findBone("pos_bone"));
    EXPECT_EQ(r->findSlotIndex("sword1"), 4);
    EXPECT_EQ(SkeletonRenderer::createWithFile("spine/missing.json", "spine/unit.atlas"), nullptr);
    EXPECT_EQ(SkeletonRenderer::createWithFile("spine/unit.json", "spine/missing.atlas"), nullptr);
    EXPECT_EQ(SkeletonRenderer::createWithFile("../spine/unit.json", "spine/unit.atlas"), nullptr);
    EXPECT_EQ(SkeletonRenderer::createWithFile("spine/unit.json", "/abs/unit.atlas"), nullptr);
    EXPECT_EQ(SkeletonAnimation::createWithFile("spine/unit.json", ""), nullptr);
    EXPECT_EQ(SkeletonAnimation::createWithData(nullptr), nullptr);
}

TEST_F(SkeletonNodesTest, TextRendererEqualsTheFileRenderer) {
    const std::string text = FileUtils::getInstance()->getStringFromFile("spine/unit.json");
    ASSERT_FALSE(text.empty());
    SkeletonRenderer* fromFile = SkeletonRenderer::createWithFile("spine/unit.json", "spine/unit.atlas", 1.f);
    SkeletonRenderer* fromText = SkeletonRenderer::createRendererFromJsonText(text, "spine/unit.atlas", 1.f);
    ASSERT_TRUE(fromFile && fromText);
    const SkeletonData& a = *fromFile->getSkeletonData();
    const SkeletonData& b = *fromText->getSkeletonData();
    ASSERT_EQ(a.bones.size(), b.bones.size());
    for (size_t i = 0; i < a.bones.size(); ++i) {
        EXPECT_EQ(a.bones[i].name, b.bones[i].name);
        EXPECT_EQ(a.bones[i].x, b.bones[i].x);
        EXPECT_EQ(a.bones[i].rotation, b.bones[i].rotation);
    }
    ASSERT_EQ(a.slots.size(), b.slots.size());
    ASSERT_EQ(a.skins.size(), b.skins.size());
    for (size_t i = 0; i < a.skins.size(); ++i) {
        EXPECT_EQ(a.skins[i]->getName(), b.skins[i]->getName());
        EXPECT_EQ(a.skins[i]->getEntries().size(), b.skins[i]->getEntries().size());
    }
    ASSERT_EQ(a.animations.size(), b.animations.size());
    for (size_t i = 0; i < a.animations.size(); ++i) {
        EXPECT_EQ(a.animations[i]->name, b.animations[i]->name);
        EXPECT_EQ(a.animations[i]->duration, b.animations[i]->duration);
        EXPECT_EQ(a.animations[i]->events.size(), b.animations[i]->events.size());
    }
    EXPECT_EQ(a.getDefaultSkinBoundingBox("attack_box", "attack_slash")->vertices,
              b.getDefaultSkinBoundingBox("attack_box", "attack_slash")->vertices);
    fromFile->updateWorldTransform();
    fromText->updateWorldTransform();
    EXPECT_EQ(fromFile->findBone("sword_skill_point")->worldY,
              fromText->findBone("sword_skill_point")->worldY);

    EXPECT_EQ(SkeletonRenderer::createRendererFromJsonText("{\"bones\": [", "spine/unit.atlas"), nullptr);
    EXPECT_EQ(SkeletonRenderer::createRendererFromJsonText("", "spine/unit.atlas"), nullptr);
    EXPECT_EQ(SkeletonRenderer::createRendererFromJsonText(text, "spine/missing.atlas"), nullptr);
    // A region the atlas lacks fails the whole renderer.
    std::string noRegion = text;
    noRegion.replace(noRegion.find("\"body_red\""), 10, "\"body_xyz\"");
    EXPECT_EQ(SkeletonRenderer::createRendererFromJsonText(noRegion, "spine/unit.atlas"), nullptr);
}

TEST_F(SkeletonNodesTest, SharedDataOutliveTheCachedRenderer) {
    Scene* scene = harness.runScene();
    SkeletonRenderer* cached = SkeletonRenderer::createWithFile("spine/unit.json", "spine/unit.atlas");
    ASSERT_TRUE(cached);
    cached->retain();  // the cache's reference
    SkeletonAnimation* anim = SkeletonAnimation::createWithData(cached->getSkeletonData());
    ASSERT_TRUE(anim);
    scene->addChild(anim);
    harness.step();     // the pool lets go of both
    cached->release();  // the cache goes with its map node: the renderer is freed now
    record(anim);
    ASSERT_TRUE(anim->setAnimation(0, "attack_slash_0", false));
    harness.advance(0.7f);
    EXPECT_EQ(take(), (Log{"start attack_slash_0", "event attack", "event sound", "event shake_s",
                           "complete attack_slash_0 1", "end attack_slash_0"}));
    EXPECT_TRUE(anim->getDefaultSkinBoundingBox("hit_box", "hit_box"));
}

TEST_F(SkeletonNodesTest, FramesDriveTheAnimationOnlyWhileRunningAndUnpaused) {
    Scene* scene = harness.runScene();
    RefPtr<SkeletonAnimation> anim = makeUnit();  // kept while outside the scene
    ASSERT_TRUE(anim);
    record(anim.get());
    anim->setAnimation(0, "attack_slash_0", false);
    EXPECT_EQ(take(), (Log{"start attack_slash_0"}));
    harness.step(30);  // not in the scene yet: nothing advances
    EXPECT_EQ(anim->getCurrent(0)->time, 0);

    scene->addChild(anim.get());
    anim->setVisible(false);  // callbacks still reach invisible nodes
    harness.step(12);         // 0.2 s
    EXPECT_EQ(take(), (Log{"event attack", "event sound"}));
    harness.director()->pause();
    harness.step(60);
    EXPECT_TRUE(take().empty());
    harness.director()->resume();
    harness.step(24);
    EXPECT_EQ(take(), (Log{"event shake_s", "complete attack_slash_0 1"}));
    harness.step();
    EXPECT_EQ(take(), (Log{"end attack_slash_0"}));

    // The game's direct update(0) after a change fires the time-0 events at once.
    anim->setAnimation(0, "stand", true);
    anim->update(0);
    EXPECT_EQ(take(), (Log{"start stand", "event sound"}));

    // The node's time scale scales every step.
    anim->setTimeScale(0.5f);
    EXPECT_FLOAT_EQ(anim->getTimeScale(), 0.5f);
    harness.step(61);
    EXPECT_NEAR(anim->getCurrent(0)->time, 61.f / 120, 1e-4);
    EXPECT_EQ(take(), (Log{"event sound"}));
}

TEST_F(SkeletonNodesTest, ListenerRemovingItsNodeEndsTheUpdateSafely) {
    Scene* scene = harness.runScene();
    SkeletonAnimation* anim = makeUnit();
    ASSERT_TRUE(anim);
    scene->addChild(anim);
    record(anim);
    anim->setAnimation(0, "attack_slash_0", false);
    take();
    onEvent = [&](const spine::Event& ev) {
        if (ev.name() == "attack") anim->removeFromParent();
    };
    const long before = Ref::liveObjectCount();
    harness.step(30);  // the node is freed after the frame's update returned
    EXPECT_EQ(take(), (Log{"event attack"}));
    EXPECT_EQ(Ref::liveObjectCount(), before - 1);
}

TEST_F(SkeletonNodesTest, SlotTexturesCopyThePlacementOfTheFirstAttachment) {
    SkeletonAnimation* anim = makeUnit();
    ASSERT_TRUE(anim);
    ASSERT_TRUE(anim->setSkin("red"));
    anim->setSlotsToSetupPose();

    // "helmet": red has "helmet_red" (x 0, y 50, rotation 15); the texture takes its placement.
    ASSERT_TRUE(anim->setSlotTexture("res/effects/char_effect/helmet3.png", 40, 30, "helmet"));
    const auto* shown = static_cast<const RegionAttachment*>(anim->findSlot("helmet")->attachment);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->getName(), "helmet");
    EXPECT_EQ(shown->path, "res/effects/char_effect/helmet3.png");
    EXPECT_FLOAT_EQ(shown->x, 0);
    EXPECT_FLOAT_EQ(shown->y, 50);
    EXPECT_FLOAT_EQ(shown->rotation, 15);
    EXPECT_FLOAT_EQ(shown->width, 40);
    EXPECT_FLOAT_EQ(shown->height, 30);
    EXPECT_FLOAT_EQ(shown->scaleX, 1);
    ASSERT_TRUE(shown->region);
    EXPECT_EQ(shown->region->page->width, 40);
    EXPECT_EQ(shown->region->originalHeight, 30);
    EXPECT_FLOAT_EQ(shown->uvs[0], 0);  // bottom-left corner: u 0, v 1
    EXPECT_FLOAT_EQ(shown->uvs[1], 1);

    // "sword1" is not in "red": the default skin's "sword" gives the placement.
    ASSERT_TRUE(anim->setSlotTexture("res/effects/char_effect/sword/sword7.png", 20, 84, "sword1"));
    EXPECT_FLOAT_EQ(static_cast<const RegionAttachment*>(anim->findSlot("sword1")->attachment)->rotation,
                    -90);

    // Neither skin has an attachment for the slot: false, the slot unchanged.
    ASSERT_TRUE(anim->setSkin("blue"));
    const Attachment* before = anim->findSlot("attack_box")->attachment;
    EXPECT_FALSE(anim->setSlotTexture("res/x.png", 8, 8, "attack_box"));
    EXPECT_EQ(anim->findSlot("attack_box")->attachment, before);
    EXPECT_FALSE(anim->setSlotTexture("res/x.png", 8, 8, "no_slot"));
    EXPECT_FALSE(anim->setSlotTexture("../x.png", 8, 8, "sword1"));
    EXPECT_FALSE(anim->setSlotTexture("", 8, 8, "sword1"));
    EXPECT_EQ(anim->regionWithTexture("res/x.png", 8, 8, "attack_box"), nullptr);

    // A loaded texture: its pixel size and path; unknown files load no texture.
    Texture2D* tex = TextureCache::getInstance()->addImage("spine/costume.png");
    ASSERT_TRUE(tex);
    ASSERT_TRUE(anim->setSkin("red"));
    ASSERT_TRUE(anim->setSlotTexture(tex, "helmet"));
    const auto* fromTex = static_cast<const RegionAttachment*>(anim->findSlot("helmet")->attachment);
    EXPECT_FLOAT_EQ(fromTex->width, 12);
    EXPECT_FLOAT_EQ(fromTex->height, 10);
    EXPECT_EQ(fromTex->path, tex->getPath());
    EXPECT_FALSE(anim->setSlotTexture(TextureCache::getInstance()->addImage("spine/none.png"), "helmet"));
    EXPECT_EQ(anim->findSlot("helmet")->attachment, fromTex);
    TextureCache::getInstance()->removeAllTextures();  // the node still holds the texture it shows
    EXPECT_EQ(tex->getReferenceCount(), 1u);
    ASSERT_TRUE(anim->setSkin("blue"));

    // Applying a costume again after an animation change keeps working (old pieces are let go).
    for (int i = 0; i < 50; ++i) {
        anim->setToSetupPose();
        anim->setAnimation(0, "walk", true);
        anim->update(0);
        ASSERT_TRUE(anim->setSlotTexture("res/effects/char_effect/sword/sword7.png", 20, 84, "sword1"));
    }
    EXPECT_EQ(static_cast<const RegionAttachment*>(anim->findSlot("sword1")->attachment)->path,
              "res/effects/char_effect/sword/sword7.png");
}

TEST_F(SkeletonNodesTest, CostumeRegionsComeBackWhileTheirInputsStayTheSame) {
    SkeletonAnimation* anim = makeUnit();
    ASSERT_TRUE(anim);
    ASSERT_TRUE(anim->setSkin("red"));
    auto shown = [&](const char* slot) {
        return static_cast<const RegionAttachment*>(anim->findSlot(slot)->attachment);
    };
    const std::string plain = "res/effects/char_effect/sword/sword7.png";
    const std::string costume = "res/effects/char_effect/sword/sword8.png";
    const std::string helmet = "res/effects/char_effect/helmet3.png";
    // An animation change, then a slot's plain image and its costume's on
    // top, as units do on every change: the same regions come back.
    const RegionAttachment *first[3] = {}, *now[3] = {};
    for (int i = 0; i < 20; ++i) {
        anim->setToSetupPose();
        anim->setAnimation(0, i % 2 ? "walk" : "stand", true);
        anim->update(0);
        ASSERT_TRUE(anim->setSlotTexture(plain, 20, 84, "sword1"));
        now[0] = shown("sword1");
        ASSERT_TRUE(anim->setSlotTexture(costume, 22, 80, "sword1"));
        now[1] = shown("sword1");
        ASSERT_TRUE(anim->setSlotTexture(helmet, 40, 30, "helmet"));
        now[2] = shown("helmet");
        for (int k = 0; k < 3; ++k) {
            if (i == 0) first[k] = now[k];
            EXPECT_EQ(now[k], first[k]) << i << " " << k;
        }
    }
    EXPECT_EQ(now[0]->path, plain);
    EXPECT_FLOAT_EQ(now[0]->width, 20);
    EXPECT_EQ(now[1]->path, costume);
    EXPECT_FLOAT_EQ(now[1]->height, 80);
    EXPECT_FLOAT_EQ(now[2]->rotation, 15);
    EXPECT_NE(now[0], now[1]);
    // Another size is another region; a skin without the slot's attachment
    // takes no region, and the skin that has it places it again.
    ASSERT_TRUE(anim->setSlotTexture(plain, 21, 84, "sword1"));
    EXPECT_FLOAT_EQ(shown("sword1")->width, 21);
    ASSERT_TRUE(anim->setSkin("blue"));
    anim->setSlotsToSetupPose();
    EXPECT_FALSE(anim->setSlotTexture(helmet, 40, 30, "helmet"));  // blue has no helmet
    ASSERT_TRUE(anim->setSkin("red"));
    ASSERT_TRUE(anim->setSlotTexture(helmet, 40, 30, "helmet"));
    EXPECT_FLOAT_EQ(shown("helmet")->y, 50);
}

TEST_F(SkeletonNodesTest, PoseGeometryTintAndBlend) {
    SkeletonAnimation* anim = makeUnit();
    ASSERT_TRUE(anim);
    ASSERT_TRUE(anim->setSkin("red"));
    anim->setAnimation(0, "stand", true);
    anim->update(0);

    // Bounding boxes come from the default skin even with "red" set.
    const BoundingBoxAttachment* hit = anim->getDefaultSkinBoundingBox("hit_box", "hit_box");
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->vertices, (std::vector<float>{-20, 0, 20, 0, 20, 80, -20, 80}));
    std::vector<float> world = hit->computeWorldVertices(*anim->findSlot("hit_box")->bone);
    EXPECT_EQ(world[5], 80);

    // Bounds of the region quads: the body (-32..32, 0..96) and the sword.
    const Rect bounds = anim->getSkeletonBounds();
    EXPECT_FLOAT_EQ(bounds.getMinX(), -32);
    EXPECT_FLOAT_EQ(bounds.getMinY(), 0);
    EXPECT_GE(bounds.getMaxY(), 96);
    SkeletonRenderer* empty = SkeletonRenderer::createRendererFromJsonText(
        R"({"bones":[{"name":"root"}],"slots":[{"name":"s","bone":"root"}]})", "spine/unit.atlas");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->getSkeletonBounds(), Rect());

    // Mirroring is the node's own scale; bones stay in the node's space.
    anim->setScaleX(-1.2f);
    EXPECT_FLOAT_EQ(anim->getScaleX(), -1.2f);
    EXPECT_FLOAT_EQ(anim->findBone("pos_bone")->x, 10);
    EXPECT_FLOAT_EQ(anim->findBone("pos_bone")->worldX, 10);

    anim->setColor(Color3B(104, 70, 42));
    EXPECT_EQ(anim->getColor(), Color3B(104, 70, 42));
    EXPECT_FLOAT_EQ(anim->getSkeleton()->color.r, 104.f / 255);
    anim->setOpacity(127);
    EXPECT_FLOAT_EQ(anim->getSkeleton()->color.a, 127.f / 255);
    EXPECT_EQ(anim->getBlendFunc().dst, BLEND_ONE_MINUS_SRC_ALPHA);
    anim->setBlendFunc({BLEND_ONE, BLEND_ONE});
    EXPECT_EQ(anim->getBlendFunc().dst, BLEND_ONE);

    // Clearing track 0 fires END and stops the pose from changing.
    record(anim);
    anim->clearTrack(0);
    EXPECT_EQ(take(), (Log{"end stand"}));
    EXPECT_EQ(anim->getCurrent(0), nullptr);
    EXPECT_EQ(anim->setAnimation(0, "no_such_animation", true), nullptr);
    EXPECT_TRUE(take().empty());
}

TEST_F(SkeletonNodesTest, ListenerChangingTheAnimationAndUpdatingAtOnce) {
    // A watcher that switches to "stand" on an event and shows its pose at once (update(0) inside the
    // callback).
    SkeletonAnimation* anim = makeUnit();
    ASSERT_TRUE(anim);
    record(anim);
    anim->setAnimation(0, "attack_slash_0", false);
    onEvent = [&](const spine::Event& ev) {
        if (ev.name() == "attack") {
            anim->setToSetupPose();
            anim->setAnimation(0, "stand", true);
            anim->update(0);
        }
    };
    anim->update(0.3f);
    EXPECT_EQ(take(), (Log{"start attack_slash_0", "event attack", "end attack_slash_0", "start stand",
                           "event sound"}));
    onEvent = nullptr;
    anim->update(0.3f);
    EXPECT_TRUE(take().empty());
    EXPECT_NEAR(anim->getCurrent(0)->time, 0.3f, 1e-6);
    anim->update(0.3f);
    EXPECT_EQ(take(), (Log{"event sound"}));
}

TEST_F(SkeletonNodesTest, AnUpdateInsideAListenerDeliversNothingTwice) {
    // A watcher that shows the current pose at once (update(0)) from its own event and complete listeners:
    // every event and completion still comes once. The depth guard only keeps a regression finite.
    struct Case {
        const char* animation;
        bool loop;
        float step;
        Log expected;
    } cases[] = {
        {"attack_slash_0", false, 0.3f, {"event attack", "event sound"}},
        {"stand", true, 0.f, {"event sound"}},  // an event at 0
        {"walk",
         true,
         1.1f,
         {"event sound", "event sound", "event sound", "complete walk 1"}},  // a loop wrap
        {"hit", false, 0.5f, {"event change_status", "complete hit 1"}},
    };
    for (const Case& c : cases) {
        SkeletonAnimation* anim = makeUnit();
        ASSERT_TRUE(anim);
        record(anim);
        anim->setAnimation(0, c.animation, c.loop);
        take();
        int depth = 0;
        auto again = [&] {
            if (depth > 4) return;
            ++depth;
            anim->update(0);
            --depth;
        };
        onEvent = [&](const spine::Event&) { again(); };
        anim->setCompleteListener([&](const TrackEntry& e, int n) {
            log.push_back("complete " + e.animation->name + " " + std::to_string(n));
            again();
        });
        anim->update(c.step);
        EXPECT_EQ(take(), c.expected) << c.animation;
        anim->update(0);  // a one-shot ends now, one update after its completion; nothing comes again
        for (const std::string& line : take())
            EXPECT_EQ(line.rfind("end ", 0), 0u) << c.animation << ": " << line;
        onEvent = nullptr;
    }
}
