// Effects the map shows over its units: the level-up effect on the leader,
// the appear effect of a unit that turns into others, and the particle
// burst where a hero-side unit fell.

#include "core/GameSound.h"
#include "eng/Action.h"
#include "eng/Particle.h"
#include "eng/spine/SkeletonNodes.h"
#include "play/MapSceneServices.h"
#include "play/TileMapCombineNode.h"
#include "units/AttackBulletAniEventNode.h"
#include "units/GameUnitB2DBodyNode.h"
#include "units/UnitEffects.h"

void TileMapCombineNode::showLevelUpEffect() {
    if (levelUpEffectNode) return;
    MapSceneServices* scene = getGamePlayScene();
    GameUnitB2DBodyNode* leader = scene ? scene->getLeaderUnit() : getHeroLeaderB2DBodyNode();
    if (!leader) return;
    if (GameSound::hasInstance()) GameSound::getInstance()->gamePlayEffect("sdfx_lvup", false);
    ONE_SHOT_EFFECT fx = makeOneShotEffect(this, "levelup.json");
    // Without its skeleton nothing would ever end the effect and every later
    // level-up would be ignored: no holder is kept then.
    if (!fx.animation) return;
    fx.watcher->levelUp = true;
    levelUpEffectNode = oneShotEffectHolder(fx, leader->getPosition());
    addChild(levelUpEffectNode, leader->getLocalZOrder() + 10);
}

void TileMapCombineNode::removeLevelUpEffectNode() {
    if (!levelUpEffectNode) return;
    eng::Node* holder = levelUpEffectNode;
    levelUpEffectNode = nullptr;
    holder->removeFromParent();
}

void TileMapCombineNode::addAppearEffect(GameUnitB2DBodyNode* unit) {
    if (!unit) return;
    ONE_SHOT_EFFECT fx = makeOneShotEffect(this, "dummyeffect.json");
    if (!fx.animation) return;
    fx.watcher->setUnit(unit);
    fx.watcher->removeAtEnd = true;
    addChild(oneShotEffectHolder(fx, unit->getPosition()), unit->getLocalZOrder() + 1);
}

void TileMapCombineNode::addDeadParticle(GameUnitB2DBodyNode* unit) {
    if (!unit) return;
    std::string texture;
    getParticleImageName("qz_hero_dead", texture);
    eng::ParticleBatchNode* batch = eng::ParticleBatchNode::create("res/effects/particle/" + texture, 500);
    eng::ParticleSystem* system = eng::ParticleSystem::create("res/effects/particle/qz_hero_dead.plist");
    if (!batch || !system) return;
    system->setPositionType(eng::ParticleSystem::PositionType::GROUPED);
    system->setAutoRemoveOnFinish(true);
    system->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    system->setPosition(eng::Vec2());
    batch->addChild(system);
    eng::Node* holder = eng::Node::create();
    holder->setPosition(unit->getPosition());
    holder->addChild(batch);
    addChild(holder, unit->getLocalZOrder() - 1);
    holder->runAction(eng::Sequence::create(eng::DelayTime::create(system->getDuration() + 0.1f),
                                            eng::RemoveSelf::create()));
}
