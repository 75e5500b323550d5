#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "eng/spine/SkeletonNodes.h"
#include "hud/HudSceneFixture.h"
#include "play/TileMapCombineNode.h"
#include "shop/ShopEffect.h"
#include "units/AttackBulletAniEventNode.h"

namespace {

/// A screen that records the stage ends it hears; its handlers may act on
/// the layer the way the real screens do.
class RecordingShop : public ShopAniEndServices {
  public:
    std::vector<std::string> calls;
    std::function<void()> onCall;
    void boxOpenAniEnd() override { record("box end"); }
    void gachaBoxOpenAniEnd() override { record("gacha end"); }
    void showPetEggOpenAnimation(int stage) override { record("egg stage " + std::to_string(stage)); }
    void shopPetEggOpenAniEnd() override { record("egg end"); }
    void showSocketMakeAni(int stage) override { record("socket stage " + std::to_string(stage)); }

  private:
    void record(const std::string& call) {
        calls.push_back(call);
        if (onCall) onCall();
    }
};

class ShopEffectTest : public HudSceneFixture {
  protected:
    void SetUp() override {
        HudSceneFixture::SetUp();
        map = scene->getMapNode();
        ASSERT_NE(map, nullptr);
        owner = eng::Node::create();
        hud->addChild(owner);
    }
    /// Frames until the recorder has heard `count` calls (at most `limit`).
    int framesUntil(std::size_t count, int limit = 600) {
        for (int f = 1; f <= limit; ++f) {
            h.step(1);
            if (shop.calls.size() >= count) return f;
        }
        return -1;
    }
    TileMapCombineNode* map = nullptr;
    eng::Node* owner = nullptr;
    RecordingShop shop;
};

TEST_F(ShopEffectTest, OneShotStageEndsAfterItsLengthAndTheDelay) {
    // The box skeletons play "stand" for 1 s; the end goes out 0.1 s later.
    ShopEffectLayer* layer = ShopEffectLayer::show(
        owner, &shop, map, shopSkillEffect("weaponopen", "boxani", false, ANI_END_BOX_OPEN, {640, 360}));
    ASSERT_NE(layer, nullptr);
    ASSERT_NE(layer->getAnimation(), nullptr);
    EXPECT_EQ(layer->getParent(), owner);
    EXPECT_EQ(layer->getAnimation()->getPosition(), eng::Vec2(640, 360));
    eng::Node* dimmer = layer->getChildren().front();
    ASSERT_NE(dimmer->getChildByName("base"), nullptr);
    EXPECT_EQ(dimmer->getChildByName("base")->getOpacity(), 100);

    const int frames = framesUntil(1);
    EXPECT_EQ(shop.calls, std::vector<std::string>{"box end"});
    EXPECT_NEAR(frames, 66, 2);  // 1.1 s
    h.step(120);
    EXPECT_EQ(shop.calls.size(), 1u);  // once
}

TEST_F(ShopEffectTest, LoopingFirstStageAsksForItsSecondStageOnceAfterTwoLoops) {
    // The egg loops every 0.5 s: the second stage is asked 0.1 s after the
    // second loop, and only once however long the egg keeps looping.
    ShopEffectLayer::show(owner, &shop, map, shopSkillEffect("egg", "", true, ANI_END_PET_EGG_OPEN, {}));
    const int frames = framesUntil(1);
    EXPECT_EQ(shop.calls, std::vector<std::string>{"egg stage 2"});
    EXPECT_NEAR(frames, 66, 2);
    h.step(180);
    EXPECT_EQ(shop.calls.size(), 1u);
}

TEST_F(ShopEffectTest, HandlerReplacesTheCallingLayerWithTheNextStage) {
    ShopEffectLayer* current =
        ShopEffectLayer::show(owner, &shop, map, shopSkillEffect("egg", "", true, ANI_END_PET_EGG_OPEN, {}));
    shop.onCall = [&] {
        if (shop.calls.back() != "egg stage 2") return;
        current->removeFromParent();
        current = ShopEffectLayer::show(
            owner, &shop, map,
            shopSkillEffect("socketing_effect_glow", "", false, ANI_END_PET_EGG_OPEN_END, {}));
    };
    ASSERT_GT(framesUntil(2), 0);
    EXPECT_EQ(shop.calls, (std::vector<std::string>{"egg stage 2", "egg end"}));
    EXPECT_EQ(owner->getChildrenCount(), 1u);
}

TEST_F(ShopEffectTest, RemovedLayerOrOwnerRelaysNothing) {
    struct Case {
        const char* name;
        int removeAtFrame;  // the end would go out at about frame 66
        bool removeOwner;
    };
    for (const Case& c : {Case{"layer before the end", 30, false}, Case{"layer during the delay", 62, false},
                          Case{"owner before the end", 30, true}, Case{"owner during the delay", 62, true}}) {
        SCOPED_TRACE(c.name);
        shop.calls.clear();
        // A fresh owner each time: a removed one is gone.
        owner = eng::Node::create();
        hud->addChild(owner);
        ShopEffectLayer* layer = ShopEffectLayer::show(
            owner, &shop, map,
            shopSkillEffect("gacha_fireopen", "boxani", false, ANI_END_GACHA_BOX_OPEN, {}));
        h.step(c.removeAtFrame);
        ASSERT_TRUE(shop.calls.empty());
        if (c.removeOwner)
            owner->removeFromParent();
        else
            layer->removeFromParent();
        h.step(120);
        EXPECT_TRUE(shop.calls.empty());
    }
}

TEST_F(ShopEffectTest, MissingSkeletonStillEndsTheStage) {
    for (TileMapCombineNode* cache : {map, static_cast<TileMapCombineNode*>(nullptr)}) {
        shop.calls.clear();
        ShopEffectLayer* layer = ShopEffectLayer::show(
            owner, &shop, cache, shopSkillEffect("no_such_effect", "", false, 1300, {}));
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->getAnimation(), nullptr);
        EXPECT_NEAR(framesUntil(1), 6, 1);
        EXPECT_EQ(shop.calls, std::vector<std::string>{"box end"});
        layer->removeFromParent();
    }
    // A first stage without skeleton asks for its second stage the same way.
    shop.calls.clear();
    ShopEffectLayer::show(owner, &shop, nullptr, shopSkillEffect("no_such_effect", "", true, 1, {}));
    framesUntil(1);
    EXPECT_EQ(shop.calls, std::vector<std::string>{"socket stage 2"});
    EXPECT_EQ(ShopEffectLayer::show(nullptr, &shop, map, shopSkillEffect("egg", "", true, 1501, {})),
              nullptr);
}

}  // namespace
