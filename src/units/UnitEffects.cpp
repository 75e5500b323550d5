/*
 * Puts the short-lived visuals of a fight on the map, the unit or the screen: particles that hang
 * on a bone, effect skeletons that play once, and the screen effects that skeleton events ask for
 * by name. The unit methods share one path: unitOneShotEffect builds the skeleton and its watcher
 * through makeOneShotEffect and copies the unit's scale, then the method works out a position and
 * oneShotEffectHolder puts both under one node. Neither has a parent before that last step, so a
 * method changes position, scale or removeAtEnd first. An effect name that is empty or "-1" means
 * no effect.
 */
#include "units/UnitEffects.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "core/GameRandom.h"
#include "eng/Action.h"
#include "eng/Particle.h"
#include "eng/spine/SkeletonNodes.h"
#include "play/MapSceneServices.h"
#include "play/TileMapCombineNode.h"
#include "units/AttackBullet.h"
#include "units/AttackBulletAniEventNode.h"
#include "units/CombatUtils.h"
#include "units/DamageNumbers.h"
#include "units/GameSkillNode.h"
#include "units/GameUnitB2DBodyNode.h"

using eng::spine::SkeletonAnimation;

namespace {

const char* const kParticleDir = "res/effects/particle/";

/// The local z-order of the node, or of its ancestor, that hangs straight
/// on the map.
int zOnMap(const TileMapCombineNode* map, const eng::Node* node) {
    const eng::Node* n = node;
    while (n && n->getParent() && n->getParent() != map) n = n->getParent();
    return n ? n->getLocalZOrder() : 0;
}

/// An effect name without its extension (table cells name ".json" files
/// or bare names).
std::string fileStem(const std::string& file) {
    // Cuts at the last dot, so "hit.a.json" becomes "hit.a" and a name without a dot comes back
    // whole.
    const size_t dot = file.rfind('.');
    return dot == std::string::npos ? file : file.substr(0, dot);
}

eng::Vec2 contentCentre(const eng::Node* node) {
    const eng::Size size = node->getContentSize();
    return eng::Vec2(size.width * 0.5f, size.height * 0.5f);
}

/// The present skeleton's scale (the unit's facing and size), or 1.
eng::Vec2 presentScale(const GameUnitB2DBodyNode* unit) {
    const SkeletonAnimation* present = unit->getPresentSkeleton();
    return present ? eng::Vec2(present->getScaleX(), present->getScaleY()) : eng::Vec2(1.0f, 1.0f);
}

/// The watcher of an effect a unit plays on itself: its unit, its map, the
/// leader's mark, and the holder goes with the effect's end.
ONE_SHOT_EFFECT unitOneShotEffect(GameUnitB2DBodyNode* unit, const std::string& file) {
    TileMapCombineNode* map = unit->getMapNode();
    ONE_SHOT_EFFECT fx = makeOneShotEffect(map, file);
    // Without a skeleton there is no watcher either, so the lines below would write through null
    // pointers.
    if (!fx.animation) return fx;
    const eng::Vec2 scale = presentScale(unit);
    // The x scale is negative for a mirrored facing, so copying it with its sign turns the effect
    // the same way as the unit.
    fx.animation->setScaleX(scale.x);
    fx.animation->setScaleY(scale.y);
    fx.watcher->setUnit(unit);
    fx.watcher->leaderEffect = unit->unitType == UNIT_TYPE_LEADER;
    // Nothing else takes these holders away: without this every hit would
    // leave a finished skeleton on the unit.
    fx.watcher->removeAtEnd = true;
    return fx;
}

}  // namespace

bool getParticleImageName(const std::string& particle, std::string& texture) {
    struct Entry {
        const char* particle;
        const char* texture;
    };
    static const Entry kTextures[] = {
        {"wz_spawn_dead", "wz_whitecloud.png"},
        {"purpledot", "wz_p0_w.png"},
        {"ability_particle_cleric", "ability_source_cleric_heal.png"},
        {"ability_particle_druid_02", "ability_source_druid_recover.png"},
        {"qz_hero_alive", "stars.png"},
        {"tame_start", "stars.png"},
        {"qz_hero_dead", "fire.png"},
        {"waterfall_test", "fire.png"},
        {"tame_fail", "fire.png"},
        {"explode", "fire.png"},
    };
    // Names are compared whole and without ".plist", which addSkillSlotParticle appends itself.
    // Several systems share one texture, but a system stands in the table once, so the order of
    // rows does not matter.
    for (const Entry& e : kTextures) {
        if (particle == e.particle) {
            texture = e.texture;
            return true;
        }
    }
    return false;
}

eng::Vec2 skeletonPointOnMap(const TileMapCombineNode* map, const SkeletonAnimation* skeleton,
                             const eng::Vec2& local) {
    // In the skeleton's parent: its position plus the scaled point turned by
    // minus its (clockwise) rotation.
    const float ox = local.x * skeleton->getScaleX();
    const float oy = local.y * skeleton->getScaleY();
    // The factor turns degrees into radians. With scale 1, a rotation of 90 and the point (10, 0),
    // c is 0 and s is -1, so the point lands at (0, -10) from the skeleton's position.
    const float rad = -skeleton->getRotation() * 0.017453292f;
    const float c = std::cos(rad), s = std::sin(rad);
    const eng::Vec2 inParent = skeleton->getPosition() + eng::Vec2(ox * c - oy * s, ox * s + oy * c);
    const eng::Node* parent = skeleton->getParent();
    // Directly under the map the result is already in map space. Under a unit it goes through
    // world space, which takes in the transforms of the nodes between.
    if (!map || !parent || parent == map) return inParent;
    return map->convertToNodeSpace(parent->convertToWorldSpace(inParent));
}

void addSkillSlotParticle(TileMapCombineNode* map, SkeletonAnimation* skeleton, const std::string& text,
                          int kind) {
    if (!map || !skeleton) return;
    const size_t comma = text.find(',');
    if (comma == std::string::npos) return;
    const std::string boneName = text.substr(0, comma);
    std::string particle = text.substr(comma + 1);
    // "hand,explode,2" gives the bone "hand" and the particle "explode"; what follows the second
    // comma is dropped.
    if (const size_t more = particle.find(','); more != std::string::npos) particle.erase(more);
    eng::spine::Bone* bone = skeleton->findBone(boneName);
    std::string texture;
    // The lookup also fills `texture`, so it has to succeed before the batch is created from that
    // name.
    if (!bone || particle.empty() || !getParticleImageName(particle, texture)) return;
    eng::ParticleBatchNode* batch = eng::ParticleBatchNode::create(kParticleDir + texture, 500);
    eng::ParticleSystem* system = eng::ParticleSystem::create(kParticleDir + particle + ".plist");
    if (!batch || !system) return;
    system->setPosition(eng::Vec2());
    system->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    system->setAutoRemoveOnFinish(true);
    system->setPositionType(kind == 1 ? eng::ParticleSystem::PositionType::GROUPED
                                      : eng::ParticleSystem::PositionType::FREE);
    batch->addChild(system);
    eng::Node* holder = eng::Node::create();
    // The bone's world coordinates are in the skeleton's space, while the holder is a child of the
    // map, hence the conversion.
    holder->setPosition(skeletonPointOnMap(map, skeleton, eng::Vec2(bone->worldX, bone->worldY)));
    holder->addChild(batch);
    // Takes the z of the map's direct child that contains the skeleton, not the skeleton's z
    // inside its unit, as only the former compares with other children of the map.
    map->addChild(holder, zOnMap(map, skeleton) + 100);
    map->addBoneParticle(skeleton, bone, holder, system->getDuration());
}

bool relayScreenEffectEvent(MapSceneServices* scene, const std::string& name, const std::string& text,
                            const SCREEN_EVENT_GATES& gates) {
    // Returns true even with a shut gate or a null scene, so the caller learns that the name was a
    // screen effect and not that it ran.
    auto run = [scene](bool gate, auto&& effect) {
        if (scene && gate) effect(*scene);
        return true;
    };
    if (name == "shake_scr")
        return run(gates.textEffects, [&](MapSceneServices& s) { s.screenEffect_Shake(text.c_str()); });
    if (name == "shake_b") return run(true, [](MapSceneServices& s) { s.screenEffect_Shake_b(); });
    if (name == "shake_m") return run(true, [](MapSceneServices& s) { s.screenEffect_Shake_m(); });
    if (name == "shake_s") return run(true, [](MapSceneServices& s) { s.screenEffect_Shake_s(); });
    if (name == "shake_t") return run(true, [](MapSceneServices& s) { s.screenEffect_Shake_t(); });
    if (name == "fx_color")
        return run(gates.textEffects, [&](MapSceneServices& s) { s.screenEffect_Color(text.c_str()); });
    if (name == "zoom")
        return run(gates.zoom, [&](MapSceneServices& s) { s.screenEffect_Scale(text.c_str()); });
    if (name == "EVENT_FOCUSLINE")
        return run(true, [&](MapSceneServices& s) { s.screenEffect_Focusline(text); });
    if (name == "white_out")
        return run(gates.whiteOut, [](MapSceneServices& s) { s.screenEffect_Color_white_out(); });
    if (name == "zoom_start" || name == "zoom_end") {
        return run(gates.textEffects, [&](MapSceneServices& s) {
            // Into the event's zoom at 1.8, back out at 1.2 with the snap-back flag.
            char zoom[160];
            // The text "3" gives "3,1.800000,0" for the start, and the end is "0,1.200000,1".
            // Cutting the text at 100 characters keeps the whole string inside the buffer.
            if (name == "zoom_start")
                std::snprintf(zoom, sizeof zoom, "%s,%f,0", text.substr(0, 100).c_str(), 1.8);
            else
                std::snprintf(zoom, sizeof zoom, "0,%f,1", 1.2);
            s.screenEffect_Scale(zoom);
        });
    }
    return false;
}

ONE_SHOT_EFFECT makeOneShotEffect(TileMapCombineNode* map, const std::string& file,
                                  const char* animationName) {
    ONE_SHOT_EFFECT fx;
    SkeletonAnimation* animation = makeSkillEffectAnimation(map, file);
    // Returns with both pointers null, so callers need to test just `animation`.
    if (!animation) return fx;
    AttackBulletAniEventNode* watcher = AttackBulletAniEventNode::create();
    watcher->map = map;
    // Bound before setAnimation, so the binding is in place when the track begins.
    watcher->bindAnimation(animation);
    animation->setAnimation(0, animationName, false);
    fx.animation = animation;
    fx.watcher = watcher;
    return fx;
}

// Both pointers must be set; callers check `animation` first, and makeOneShotEffect sets the two
// together. With one parent for both, removing the holder takes the watcher away with the
// skeleton.
eng::Node* oneShotEffectHolder(const ONE_SHOT_EFFECT& fx, const eng::Vec2& at) {
    eng::Node* holder = eng::Node::create();
    holder->setPosition(at);
    holder->addChild(fx.animation);
    holder->addChild(fx.watcher);
    return holder;
}

// ---------------------------------------------------------------- a unit's own effects

void GameUnitB2DBodyNode::makeHitEffectAnimation(const HIT_POINT& at, AttackBullet* bullet) {
    if (unitSide == UNIT_SIDE_HERO || !bullet) return;
    // A splash bullet asks for the second effect, which never splashes again.
    const bool second = bullet->splash != 0;
    const std::string& file = second ? bullet->skill.hitEffect2 : bullet->skill.hitEffect;
    if (file.empty() || file == "-1") return;
    // Stripping and adding the extension again lets "cut" and "cut.json" load the same file.
    ONE_SHOT_EFFECT fx = unitOneShotEffect(this, fileStem(file) + ".json");
    if (!fx.animation) return;
    if (!second && skillNode) {
        std::vector<eng::Vec2> box;
        // The box decides whether this effect also does splash: its points are not used here, just
        // whether there are some. If so, the skill node takes the effect over and it is not placed
        // on the unit below.
        getDefaultSkinBoundingboxPoint(fx.animation, "attack_box", "attack_box", box);
        if (!box.empty()) {
            fx.watcher->removeAtEnd = false;  // the splash bullet owns the effect now
            HIT_SPLASH_ENTRY entry;
            entry.effect = fx.animation;
            entry.watcher = fx.watcher;
            skillNode->makeHitSplashAttackBullet(entry, bullet);
            return;
        }
    }
    // The root bone's offset is subtracted later so that the root, not the skeleton's origin,
    // lands on the hit point. Without such a bone the offset is zero.
    eng::Vec2 root;
    if (const eng::spine::Bone* bone = fx.animation->findBone("root")) root = eng::Vec2(bone->x, bone->y);
    // A jitter of 0 to 19 px on each axis, its sign and size drawn apart.
    eng::Vec2 jitter;
    for (float* axis : {&jitter.x, &jitter.y}) {
        const bool minus = uniformRand(0, 100000) % 100 > 49;
        const float size = static_cast<float>(uniformRand(0, 100000) % 20);
        *axis = minus ? -size : size;
    }
    // For a hit at (120, 80) on a unit at (100, 50), with root (0, 10) and jitter (3, -4), the
    // effect sits at (23, 16) from the holder.
    fx.animation->setPosition(eng::Vec2(at.x, at.y) - getPosition() - root + jitter);
    addChild(oneShotEffectHolder(fx, contentCentre(this)), 2);
}

void GameUnitB2DBodyNode::makeSwordEffectAnimation(const std::string& effect) {
    if (effect.empty() || effect == "-1") return;
    ONE_SHOT_EFFECT fx = unitOneShotEffect(this, effect + ".json");
    if (!fx.animation) return;
    eng::Vec2 at = contentCentre(this);
    SkeletonAnimation* present = getPresentSkeleton();
    // The bone offset is scaled by hand because the holder hangs on the unit and not on the
    // skeleton. A bone at x 30 under an x scale of -0.5 moves the effect 15 to the left of the
    // centre.
    if (eng::spine::Bone* bone = present ? present->findBone("sword_skill_point") : nullptr)
        at += eng::Vec2(bone->worldX * present->getScaleX(), bone->worldY * present->getScaleY());
    addChild(oneShotEffectHolder(fx, at));
}

void GameUnitB2DBodyNode::addImpactDownUpEffect(const std::string& effect, bool inFront,
                                                const eng::Vec2& point, int mode) {
    if (effect.empty() || effect == "-1") return;
    ONE_SHOT_EFFECT fx = unitOneShotEffect(this, effect + ".json");
    if (!fx.animation) return;
    const eng::Vec2 scale = presentScale(this);
    eng::Vec2 at = contentCentre(this);
    SkeletonAnimation* present = getPresentSkeleton();
    // Mode 0 places the effect at "pos_bone" and mode 1 at `point`, both scaled like the unit. Any
    // other mode, or a missing bone, leaves it at the content centre.
    eng::spine::Bone* bone = mode == 0 && present ? present->findBone("pos_bone") : nullptr;
    if (bone) at += eng::Vec2(scale.x * bone->worldX, scale.y * bone->worldY);
    if (mode == 1) at += eng::Vec2(scale.x * point.x, scale.y * point.y);
    const COMBAT_SKILL_INFO* running = skillNode ? skillNode->runningSkill : nullptr;
    if (running && running->skillId == "sk_sf_pk1") {
        // This skill's impacts never turn with the unit.
        fx.animation->setScaleX(std::abs(fx.animation->getScaleX()));
        fx.animation->setScaleY(std::abs(fx.animation->getScaleY()));
    }
    addChild(oneShotEffectHolder(fx, at), inFront ? 1 : -1);
}

void GameUnitB2DBodyNode::showSkillElementalFeedbackType(const std::string& effect, float seconds) {
    if (effect.empty() || effect == "-1") return;
    ONE_SHOT_EFFECT fx = unitOneShotEffect(this, fileStem(effect) + ".json");
    if (!fx.animation) return;
    // If the watcher removed the holder when the animation ends, an animation shorter than
    // `seconds` would cut the effect off early.
    fx.watcher->removeAtEnd = false;  // the holder goes after its time
    eng::Node* holder = oneShotEffectHolder(fx, contentCentre(this));
    addChild(holder, -1);
    holder->runAction(eng::Sequence::create(eng::DelayTime::create(seconds), eng::RemoveSelf::create()));
}
