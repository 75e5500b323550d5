// Effects a hit plays on the unit it reaches: the bullet skill's hit effect
// at the hit point and the elemental feedback behind the unit. Each plays
// "stand" once from the map's skeleton cache and takes the present
// skeleton's scale, so it mirrors with the unit; its holder removes itself
// when the animation has run (0.1 s after).
#include <string>

#include "core/GameRandom.h"
#include "eng/Action.h"
#include "eng/spine/SkeletonNodes.h"
#include "units/AttackBullet.h"
#include "units/DamageNumbers.h"
#include "units/GameUnitB2DBodyNode.h"

namespace {

using eng::spine::SkeletonAnimation;

/// "res/effects/skill_effect/<name>.json" played once, or none.
SkeletonAnimation* playOnce(GameUnitB2DBodyNode* unit, const std::string& name, float* seconds) {
    SkeletonAnimation* fx = makeSkillEffectAnimation(unit->getMapNode(), name + ".json");
    if (!fx) return nullptr;
    if (SkeletonAnimation* present = unit->getPresentSkeleton()) {
        fx->setScaleX(present->getScaleX());
        fx->setScaleY(present->getScaleY());
    }
    eng::spine::TrackEntry* track = fx->setAnimation(0, "stand", false);
    if (seconds) *seconds = track && track->animation ? track->animation->duration : 0.0f;
    return fx;
}

std::string stemOf(const std::string& file) {
    std::string stem = file;
    const size_t dot = stem.rfind('.');
    if (dot != std::string::npos) stem.erase(dot);
    return stem;
}

float signedOffset() {
    const bool minus = uniformRand(0, 100000) % 100 > 49;
    const float size = static_cast<float>(uniformRand(0, 100000) % 20);
    return minus ? -size : size;
}

}  // namespace

void GameUnitB2DBodyNode::makeHitEffectAnimation(const HIT_POINT& at, AttackBullet* bullet) {
    if (!bullet || unitSide == UNIT_SIDE_HERO) return;
    const std::string& effect = bullet->splash ? bullet->skill.hitEffect2 : bullet->skill.hitEffect;
    if (effect.empty() || effect == "-1") return;
    float seconds = 0.0f;
    SkeletonAnimation* fx = playOnce(this, stemOf(effect), &seconds);
    if (!fx) return;
    eng::Node* holder = eng::Node::create();
    const eng::Size size = getContentSize();
    holder->setPosition(eng::Vec2(size.width * 0.5f, size.height * 0.5f));
    eng::Vec2 root;
    if (eng::spine::Bone* bone = fx->findBone("root")) root = eng::Vec2(bone->x, bone->y);
    const float dx = signedOffset();
    const float dy = signedOffset();
    fx->setPosition(eng::Vec2(at.x, at.y) - getPosition() - root + eng::Vec2(dx, dy));
    holder->addChild(fx);
    addChild(holder, 2);
    holder->runAction(
        eng::Sequence::create(eng::DelayTime::create(seconds + 0.1f), eng::RemoveSelf::create()));
}

void GameUnitB2DBodyNode::showSkillElementalFeedbackType(const std::string& effect, float seconds) {
    if (effect.empty() || effect == "-1") return;
    SkeletonAnimation* fx = playOnce(this, stemOf(effect), nullptr);
    if (!fx) return;
    eng::Node* holder = eng::Node::create();
    const eng::Size size = getContentSize();
    holder->setPosition(eng::Vec2(size.width * 0.5f, size.height * 0.5f));
    holder->addChild(fx);
    addChild(holder, -1);
    holder->runAction(eng::Sequence::create(eng::DelayTime::create(seconds), eng::RemoveSelf::create()));
}
