#pragma once
// The effect animations of the two shop screens (the gem shop's box, gacha,
// bonus-box and egg openings, and the popup shop's socket, rune, reset,
// crafting and hatching stages).
//
// One layer holds one stage: the dimmer "res/ui_emty_layer.csb" (its "base"
// at opacity 100), the effect skeleton playing "stand" on track 0 and the
// effect watcher (AttackBulletAniEventNode) bound to it. The watcher hands
// the stage's end code to the owner screen 0.1 s after the skeleton asks
// for it: a looping first stage once it has completed more than one loop,
// every other stage at its end (see AttackBulletAniEventNode). The owner
// then starts its next stage (usually by removing this layer and showing a
// new one) or runs its end step.
//
// Removal is safe at any moment. The relay runs from the watcher's own
// action, and removing the layer or any ancestor (the owner screen itself)
// with cleanup stops that action and cuts the layer's link to the owner, so
// no end code reaches a screen that is gone. A handler may remove this
// layer, or the whole screen, from inside the relay.
//
// A skeleton that does not load (a missing file, or no map to cache it)
// does not strand the player behind the dimmer: the layer relays its end
// code itself 0.1 s after it is shown, as if the stage had played.

#include <string>

#include "eng/Math.h"
#include "eng/Node.h"

class AttackBulletAniEventNode;
class ShopAniEndServices;
class TileMapCombineNode;
namespace eng::spine {
class SkeletonAnimation;
}

/// One stage of a shop effect.
struct SHOP_EFFECT_INFO {
    /// Skeleton and atlas paths ("res/effects/skill_effect/egg.json",
    /// "res/effects/skill_effect/egg.atlas").
    std::string skeleton;
    std::string atlas;
    /// Loop "stand" (the first stages that wait for their second loop).
    bool loop = false;
    /// ANI_END_ACTION_CODE handed to the owner.
    int endCode = 0;
    /// Where the skeleton sits, in the owner's space.
    eng::Vec2 position;
};

/// The effect skeleton and atlas of a name under "res/effects/skill_effect/"
/// ("egg" → "egg.json", "egg.atlas"; `atlasName` empty: the same stem).
SHOP_EFFECT_INFO shopSkillEffect(const std::string& name, const std::string& atlasName, bool loop,
                                 int endCode, const eng::Vec2& position);

class ShopEffectLayer : public eng::Node {
  public:
    /// Builds a stage and adds it to `ownerNode` at `z`; its end code goes to
    /// `owner` (usually the same screen). The skeleton comes from the map's
    /// skeleton cache (loaded into it when missing). Null only when the
    /// owner node is null. The caller keeps the layer in its popup or
    /// animation field and removes the one shown before.
    static ShopEffectLayer* show(eng::Node* ownerNode, ShopAniEndServices* owner, TileMapCombineNode* map,
                                 const SHOP_EFFECT_INFO& info, int z = 0);

    /// The stage's skeleton (null when it did not load) and watcher.
    eng::spine::SkeletonAnimation* getAnimation() const { return animation_; }
    AttackBulletAniEventNode* getWatcher() const { return watcher_; }
    int getEndCode() const { return endCode_; }

    /// Cuts the link to the owner: removed layers relay nothing.
    void cleanup() override;

  protected:
    ShopEffectLayer() = default;

  private:
    void build(ShopAniEndServices* owner, TileMapCombineNode* map, const SHOP_EFFECT_INFO& info);

    eng::spine::SkeletonAnimation* animation_ = nullptr;
    AttackBulletAniEventNode* watcher_ = nullptr;
    ShopAniEndServices* owner_ = nullptr;
    int endCode_ = 0;
};
