#pragma once
// Effects fights show: particles that hang on a skeleton's bone, one-shot
// effect skeletons with their watchers, and the screen effects that the
// named events of unit and effect skeletons ask the play scene for. The
// effects a unit plays on itself (hit, sword, impact, elemental feedback)
// are members of GameUnitB2DBodyNode, in UnitEffects.cpp.

#include <string>

#include "eng/Math.h"

class AttackBullet;
class AttackBulletAniEventNode;
class MapSceneServices;
class TileMapCombineNode;
namespace eng {
class Node;
namespace spine {
class SkeletonAnimation;
}
}  // namespace eng

/// The texture file (under "res/effects/particle/") of the batch of a
/// particle system; false, and `texture` unchanged, for an unknown system.
bool getParticleImageName(const std::string& particle, std::string& texture);

/// A particle on a bone of `skeleton`: `text` is "bone,particle" (further
/// parts ignored). The holder goes on the map over the skeleton (its z +
/// 100) and follows the bone until the system's duration has passed; kind
/// 1 moves the emitted particles with the holder, kind 0 leaves them free.
/// Nothing without a comma, without that bone, for an unknown particle or
/// when its files are missing.
void addSkillSlotParticle(TileMapCombineNode* map, eng::spine::SkeletonAnimation* skeleton,
                          const std::string& text, int kind);

/// Where a point of `skeleton`'s own space lies on the map node (the
/// skeleton may hang under a unit or straight on the map).
eng::Vec2 skeletonPointOnMap(const TileMapCombineNode* map, const eng::spine::SkeletonAnimation* skeleton,
                             const eng::Vec2& local);

/// Which screen effects of an event table a skeleton may ask for.
struct SCREEN_EVENT_GATES {
    /// "shake_scr", "fx_color", "zoom_start" and "zoom_end".
    bool textEffects = true;
    bool zoom = true;
    bool whiteOut = true;
};

/// Runs the screen effect a skeleton event names on the scene: the shakes,
/// the colour flash, the zooms, the focus line and the white-out. True when
/// the name is one of them (whether or not the gates let it through).
bool relayScreenEffectEvent(MapSceneServices* scene, const std::string& name, const std::string& text,
                            const SCREEN_EVENT_GATES& gates);

/// One effect skeleton from the map's renderer cache with its watcher bound
/// to it; none of them when the skeleton does not load.
struct ONE_SHOT_EFFECT {
    eng::spine::SkeletonAnimation* animation = nullptr;
    AttackBulletAniEventNode* watcher = nullptr;
};
/// "res/effects/skill_effect/<name>.json" with "<name>.atlas", playing
/// `animationName` once; the watcher knows the map. Neither is added
/// anywhere yet.
ONE_SHOT_EFFECT makeOneShotEffect(TileMapCombineNode* map, const std::string& name,
                                  const char* animationName = "stand");

/// A fresh holder at `at` with the effect and its watcher in it.
eng::Node* oneShotEffectHolder(const ONE_SHOT_EFFECT& fx, const eng::Vec2& at);
