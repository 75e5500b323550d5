/*
 * Plays a spine effect above a shop screen and reports its end to the owner through an end code.
 * The layer is attached to the tree first and then built from a dimmer, the animation and a
 * watcher node that holds the owner and the code. Without an animation, the layer runs the end
 * action itself after a delay. Cleanup cuts both routes back to the owner.
 */
#include "shop/ShopEffect.h"

#include "eng/Action.h"
#include "eng/spine/SkeletonNodes.h"
#include "eng/ui/UI.h"
#include "units/AttackBullet.h"
#include "units/AttackBulletAniEventNode.h"

namespace {

constexpr const char* kDimmerFile = "res/ui_emty_layer.csb";
constexpr uint8_t kDimmerOpacity = 100;

}  // namespace

// An empty `atlasName` falls back to `name`: "a" with "" gives a.json and a.atlas, "a" with "b"
// gives a.json and b.atlas.
SHOP_EFFECT_INFO shopSkillEffect(const std::string& name, const std::string& atlasName, bool loop,
                                 int endCode, const eng::Vec2& position) {
    const std::string folder = "res/effects/skill_effect/";
    SHOP_EFFECT_INFO info;
    info.skeleton = folder + name + ".json";
    info.atlas = folder + (atlasName.empty() ? name : atlasName) + ".atlas";
    info.loop = loop;
    info.endCode = endCode;
    info.position = position;
    return info;
}

ShopEffectLayer* ShopEffectLayer::show(eng::Node* ownerNode, ShopAniEndServices* owner,
                                       TileMapCombineNode* map, const SHOP_EFFECT_INFO& info, int z) {
    if (!ownerNode) return nullptr;
    auto* layer = eng::createWithInit(new ShopEffectLayer());
    if (!layer) return nullptr;
    // In the tree before the skeleton starts, so that its schedules run.
    ownerNode->addChild(layer, z);
    layer->build(owner, map, info);
    return layer;
}

void ShopEffectLayer::build(ShopAniEndServices* owner, TileMapCombineNode* map,
                            const SHOP_EFFECT_INFO& info) {
    owner_ = owner;
    endCode_ = info.endCode;
    // The dimmer is optional: if its node can't be created, the effect still plays, only undimmed.
    if (eng::Node* dimmer = eng::ui::createNode(kDimmerFile)) {
        if (eng::Node* base = dimmer->getChildByName("base")) base->setOpacity(kDimmerOpacity);
        addChild(dimmer);
    }
    animation_ = makeEffectAnimationFromFiles(map, info.skeleton, info.atlas);
    if (!animation_) {
        // Nothing to watch: the stage ends by itself.
        runAction(eng::Sequence::create(eng::DelayTime::create(AttackBulletAniEventNode::kNextActionDelay),
                                        eng::CallFunc::create([this] {
                                            // `owner_` is read when the delay ends, so a cleanup
                                            // before then turns this into a no-op.
                                            if (owner_) runShopAniEndAction(*owner_, endCode_);
                                        })));
        return;
    }
    animation_->setPosition(info.position);
    addChild(animation_);
    watcher_ = AttackBulletAniEventNode::create();
    watcher_->removeAtEnd = false;
    watcher_->map = map;
    watcher_->ownerScreen = owner;
    watcher_->secondOwner = animation_;
    watcher_->endCode = info.endCode;
    addChild(watcher_);
    // Bound before "stand" starts, with the watcher's fields already set, so it is ready for
    // events from the first frame.
    watcher_->bindAnimation(animation_);
    animation_->setAnimation(0, "stand", info.loop);
}

// The watcher keeps its own copy of the owner pointer, so clearing `owner_` alone would not be
// enough. `watcher_` stays unset when no animation was made.
void ShopEffectLayer::cleanup() {
    owner_ = nullptr;
    if (watcher_) watcher_->ownerScreen = nullptr;
    eng::Node::cleanup();
}
