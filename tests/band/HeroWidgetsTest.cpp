// Element icons on widgets and the body placement of a unit.
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include "core/CommonUtil.h"
#include "core/HeroSkillRules.h"
#include "eng/FileUtils.h"
#include "eng/Ref.h"
#include "eng/spine/SkeletonNodes.h"
#include "eng/ui/ImageView.h"
#include "eng/ui/Text.h"
#include "support/EngineHarness.h"

TEST(HeroWidgets, ElementIconAndColour) {
    EngineHarness harness;
    eng::RefPtr<eng::ui::ImageView> image(eng::ui::ImageView::create());
    eng::RefPtr<eng::ui::TextBMFont> label(eng::ui::TextBMFont::create());
    setAttribute_Icon_ValTxt(image.get(), label.get(), "attack_fire");
    EXPECT_EQ(image->getTextureName(), "res/icon/attributeicon/firedamage.png");
    EXPECT_EQ(label->getColor(), getAttriColor("attack_fire"));
    setAttribute_Icon_ValTxt(image.get(), label.get(), "attack_normal");
    EXPECT_EQ(image->getTextureName(), "res/icon/attributeicon/dps.png");
    EXPECT_TRUE(image->isVisible());

    // This colour is a marker. The earlier calls coloured the label themselves, so only a value
    // none of them would have set can show that a defence key hides the image and leaves the
    // label's colour alone.
    label->setColor(eng::Color3B{1, 2, 3});
    setAttribute_Icon_ValTxt(image.get(), label.get(), "defence_fire");
    EXPECT_FALSE(image->isVisible());
    EXPECT_EQ(label->getColor(), (eng::Color3B{1, 2, 3}));
    // Either widget may be null. With both missing the call has nothing to change, and with only
    // the image missing the label must still take its colour, which replaces the {1, 2, 3} marker.
    setAttribute_Icon_ValTxt(nullptr, nullptr, "attack_magic");
    setAttribute_Icon_ValTxt(nullptr, label.get(), "attack_magic");
    EXPECT_EQ(label->getColor(), getAttriColor("attack_magic"));
}

TEST(HeroWidgets, BodyFollowsTheUnitNode) {
    EngineHarness harness;
    b2World world(b2Vec2(0, 0));
    b2BodyDef def;
    def.type = b2_dynamicBody;
    // A non-zero angle is needed here: with the default of 0, a placement that reset the body's
    // rotation would look the same as one that kept it.
    def.angle = 0.75f;
    b2Body* body = world.CreateBody(&def);
    eng::RefPtr<eng::Node> unit(eng::Node::create());
    // The body's position is the node's divided by 32, so 320 gives 10 and 64 gives 2.
    unit->setPosition(eng::Vec2{320, 64});
    b2BodySetTransform(body, unit.get());
    EXPECT_FLOAT_EQ(body->GetPosition().x, 10.0f);
    EXPECT_FLOAT_EQ(body->GetPosition().y, 2.0f);
    EXPECT_FLOAT_EQ(body->GetAngle(), 0.75f);
    // A null body or a null node makes the call do nothing, so x is still 10 afterwards.
    b2BodySetTransform(nullptr, unit.get());
    b2BodySetTransform(body, nullptr);
    EXPECT_FLOAT_EQ(body->GetPosition().x, 10.0f);
}

TEST(HeroWidgets, CostumeTextureInASkeletonSlot) {
    EngineHarness harness;
    eng::FileUtils::getInstance()->addSearchPath(GAME_SOURCE_DIR "/tests/fixtures/", true);
    eng::RefPtr<eng::spine::SkeletonAnimation> anim(
        eng::spine::SkeletonAnimation::createWithFile("spine/unit.json", "spine/unit.atlas", 1.f));
    ASSERT_TRUE(anim);
    ASSERT_TRUE(anim->setSkin("red"));
    // In Spine, choosing a skin does not by itself put that skin's attachments into slots that
    // already show something. Returning the slots to their setup pose does, so "helmet" is filled
    // from "red" before it is replaced.
    anim->setSlotsToSetupPose();
    ASSERT_TRUE(spSetTexture2D(anim.get(), "res/effects/char_effect/helmet3.png", 40, 30, "helmet"));
    // The cast is unchecked, so it relies on the slot holding a region attachment after the call
    // above. The path and the width of 40 read from it come from the arguments, not from the
    // atlas.
    const auto* shown =
        static_cast<const eng::spine::RegionAttachment*>(anim->findSlot("helmet")->attachment);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->path, "res/effects/char_effect/helmet3.png");
    EXPECT_FLOAT_EQ(shown->width, 40);
    // A slot that shows nothing in either skin is left as it was.
    ASSERT_TRUE(anim->setSkin("blue"));
    // The pointer is kept so that the refused replacement can be checked by identity: the slot
    // must hold the very same attachment, not an equal new one.
    const eng::spine::Attachment* before = anim->findSlot("attack_box")->attachment;
    EXPECT_FALSE(spSetTexture2D(anim.get(), "res/x.png", 8, 8, "attack_box"));
    EXPECT_EQ(anim->findSlot("attack_box")->attachment, before);
    EXPECT_EQ(regionWithTexture2d(anim.get(), "res/x.png", 8, 8, "attack_box"), nullptr);
    EXPECT_FALSE(spSetTexture2D(nullptr, "res/x.png", 8, 8, "helmet"));
    EXPECT_FALSE(spSetTexture2D(anim.get(), "res/x.png", 8, 8, nullptr));
    eng::FileUtils::destroyInstance();
}
