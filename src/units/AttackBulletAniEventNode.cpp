/*
 * Turns the callbacks of an effect skeleton into game actions: hits, sounds, particles and screen
 * effects while it plays, and the next stage of a wave start, level-up or shop animation once it
 * ends. bindAnimation routes the skeleton's four listeners to one node, whose fields its creator
 * fills in after create. The start, complete and end callbacks keep `finished` and `loopCount`,
 * which the later decisions read. Follow-ups are not run inside a callback: they pass through the
 * delayed runNextActionLater to spAniEndNextAction, which picks the wave, the level-up or the shop
 * action by flag and `endCode`.
 */
#include "units/AttackBulletAniEventNode.h"

#include "core/GameSound.h"
#include "eng/Action.h"
#include "eng/spine/SkeletonNodes.h"
#include "play/GamePlayScene.h"
#include "play/MapSceneServices.h"
#include "play/TileMapCombineNode.h"
#include "play/WavePlay.h"
#include "units/AttackBullet.h"
#include "units/GameSkillNode.h"
#include "units/GameUnitB2DBodyNode.h"
#include "units/UnitEffects.h"

namespace {

// Codes that move on by loop count instead of by their end. Each one leads to a show...(2) call in
// runShopAniEndAction, and none is also in isEndActionCode, so the complete and end callbacks
// never both queue an action for the same code.
bool isFirstStageCode(int code) {
    switch (code) {
        case ANI_END_SOCKET_MAKE:
        case ANI_END_SOCKET_RUNE_INSERT:
        case ANI_END_UPGRADE_RUNE:
        case ANI_END_SOCKET_RUNE_REMOVE:
        case ANI_END_RECIPE_MAKE_ITEM:
        case ANI_END_PET_EGG:
        case ANI_END_PET_EGG_OPEN:
            return true;
        default:
            return false;
    }
}

/// Codes whose end starts their next action.
bool isEndActionCode(int code) {
    switch (code) {
        case ANI_END_SOCKET_MAKE_END:
        case ANI_END_SOCKET_RUNE_INSERT_END:
        // The two point resets also have a second stage, but reach it when the first one ends, not
        // after two loops.
        case ANI_END_STAT_POINT_RESET:
        case ANI_END_STAT_POINT_RESET_END:
        case ANI_END_SKILL_POINT_RESET:
        case ANI_END_SKILL_POINT_RESET_END:
        case ANI_END_UPGRADE_RUNE_END:
        case ANI_END_SOCKET_RUNE_REMOVE_END:
        case ANI_END_RECIPE_MAKE_ITEM_END:
        case ANI_END_PET_EGG_END:
        case ANI_END_BOX_OPEN:
        case ANI_END_GACHA_BOX_OPEN:
        case ANI_END_PET_EGG_OPEN_END:
            return true;
        default:
            return false;
    }
}

/// First stages whose end sets the shop's skeleton back to "stand" once it
/// has looped.
bool isStandAtEndCode(int code) {
    // The recipe and pet egg first stages are absent, so their end only marks the node finished.
    return code == ANI_END_SOCKET_MAKE || code == ANI_END_SOCKET_RUNE_INSERT ||
           code == ANI_END_UPGRADE_RUNE || code == ANI_END_SOCKET_RUNE_REMOVE;
}

/// Bullet patterns whose part animations hit on their "attack" events; a
/// flying bullet, a sword swing, a summon and a passive hit otherwise.
bool patternHitsOnAttackEvent(int pattern) {
    switch (pattern) {
        case SKILL_PATTERN_BULLET:
        case SKILL_PATTERN_BULLET_DOUBLE:
        case SKILL_PATTERN_SUMMON:
        case SKILL_PATTERN_SWORD_EFFECT:
        case SKILL_PATTERN_MOVE_BOMB:
        case SKILL_PATTERN_PASSIVE:
            return false;
        default:
            // The range relies on the order of the pattern constants: one added between these two
            // hits on "attack" events unless it is listed above.
            return pattern >= SKILL_PATTERN_AREA_SPLASH && pattern <= SKILL_PATTERN_DASH;
    }
}

}  // namespace

// The step after each code. A two-stage animation passes here twice: ANI_END_SOCKET_MAKE shows
// stage 2, and ANI_END_SOCKET_MAKE_END then reports the end to the shop. The box codes have a
// single stage. False means the code has no action.
bool runShopAniEndAction(ShopAniEndServices& shop, int endCode) {
    switch (endCode) {
        case ANI_END_SOCKET_MAKE:
            shop.showSocketMakeAni(2);
            return true;
        case ANI_END_SOCKET_MAKE_END:
            shop.socketMakeAniEnd();
            return true;
        case ANI_END_SOCKET_RUNE_INSERT:
            shop.showSocketRuneInsertAni(2);
            return true;
        case ANI_END_SOCKET_RUNE_INSERT_END:
            shop.socketRuneInsertAniEnd();
            return true;
        case ANI_END_STAT_POINT_RESET:
            shop.showStatPointResetAni(2);
            return true;
        case ANI_END_STAT_POINT_RESET_END:
            shop.statPointResetAniEnd();
            return true;
        case ANI_END_SKILL_POINT_RESET:
            shop.showSkillPointResetAni(2);
            return true;
        case ANI_END_SKILL_POINT_RESET_END:
            shop.skillPointResetAniEnd();
            return true;
        case ANI_END_UPGRADE_RUNE:
            shop.showUpgradeRuneAni(2);
            return true;
        case ANI_END_UPGRADE_RUNE_END:
            shop.upgradeRuneAniEnd();
            return true;
        case ANI_END_SOCKET_RUNE_REMOVE:
            shop.showSocketRuneRemoveAni(2);
            return true;
        case ANI_END_SOCKET_RUNE_REMOVE_END:
            shop.socketRuneRemoveAniEnd();
            return true;
        case ANI_END_RECIPE_MAKE_ITEM:
            shop.showRecipeMakeItemAni(2);
            return true;
        case ANI_END_RECIPE_MAKE_ITEM_END:
            shop.recipeMakeItemAniEnd();
            return true;
        case ANI_END_PET_EGG:
            shop.showPetEggAni(2);
            return true;
        case ANI_END_PET_EGG_END:
            shop.petEggRemoveAniEnd();
            return true;
        case ANI_END_BOX_OPEN:
            shop.boxOpenAniEnd();
            return true;
        case ANI_END_GACHA_BOX_OPEN:
            shop.gachaBoxOpenAniEnd();
            return true;
        case ANI_END_PET_EGG_OPEN:
            shop.showPetEggOpenAnimation(2);
            return true;
        case ANI_END_PET_EGG_OPEN_END:
            shop.shopPetEggOpenAniEnd();
            return true;
        default:
            return false;
    }
}

AttackBulletAniEventNode* AttackBulletAniEventNode::create() {
    return eng::createWithInit(new AttackBulletAniEventNode());
}

AttackBulletAniEventNode* AttackBulletAniEventNode::create(int ownerKind, AttackBullet* bullet) {
    AttackBulletAniEventNode* node = create();
    if (node) {
        // Set after create(), because init() clears both fields.
        node->ownerKind = ownerKind;
        node->bullet = bullet;
    }
    return node;
}

bool AttackBulletAniEventNode::init() {
    finished = removeAtEnd = leaderEffect = waveStart = levelUp = false;
    ownerKind = 0;
    secondOwner = nullptr;
    map = nullptr;
    ownerScreen = nullptr;
    endCode = ANI_END_NONE;
    loopCount = 0;
    bullet = nullptr;
    animation = nullptr;
    unitSerial_ = -1;
    secondStageAsked_ = false;
    return Node::init();
}

void AttackBulletAniEventNode::bindAnimation(eng::spine::SkeletonAnimation* anim) {
    animation = anim;
    if (!anim) return;
    // The watcher lives beside the skeleton (or under the skeleton's owner)
    // and goes with it, so the bindings keep a plain pointer.
    AttackBulletAniEventNode* self = this;
    // The track entry is dropped in all four listeners, so every track of the skeleton shares one
    // `finished` flag and one `loopCount`.
    anim->setStartListener([self](const eng::spine::TrackEntry&) { self->spAnimationStartCallBack(); });
    anim->setEndListener([self](const eng::spine::TrackEntry&) { self->spAnimationEndCallBack(); });
    anim->setCompleteListener(
        [self](const eng::spine::TrackEntry&, int count) { self->spAnimationCompleteCallBack(count); });
    anim->setEventListener([self](const eng::spine::TrackEntry&, const eng::spine::Event& e) {
        self->spAnimationEventCallBack(e.name(), e.stringValue);
    });
}

void AttackBulletAniEventNode::setUnit(GameUnitB2DBodyNode* unit) {
    // Only the serial is kept, and getUnit looks the unit up again on each use, so callers must be
    // ready for null.
    unitSerial_ = unit ? unit->unitSerial : -1;
}

GameUnitB2DBodyNode* AttackBulletAniEventNode::getUnit() const {
    return map ? map->findUnitBySerial(unitSerial_) : nullptr;
}

void AttackBulletAniEventNode::runNextActionLater() {
    // The delay takes the follow-up out of the skeleton's own callback, which matters because it
    // may remove the announcement that holds this node.
    runAction(eng::Sequence::create(eng::DelayTime::create(kNextActionDelay),
                                    eng::CallFunc::create([this] { spAniEndNextAction(); })));
}

void AttackBulletAniEventNode::spAnimationStartCallBack() {
    finished = false;
}

void AttackBulletAniEventNode::spAnimationCompleteCallBack(int count) {
    loopCount = count;
    // A looping first stage asks for its second stage once, after its
    // second loop, however long it keeps looping.
    if (isFirstStageCode(endCode) && count >= 2 && !secondStageAsked_) {
        // Count 1 does nothing, count 2 queues the stage, and count 3 finds the flag set. Only
        // init() clears it.
        secondStageAsked_ = true;
        runNextActionLater();
    }
}

void AttackBulletAniEventNode::spAnimationEndCallBack() {
    finished = true;
    // Removal comes first and excludes the rest: a node with `removeAtEnd` queues no next action,
    // whatever its other flags or code.
    if (removeAtEnd) {
        if (map) map->setSpBonFollowParticleStat(animation, 0);
        if (eng::Node* holder = getParent()) {
            // The action runs on the parent, so the parent removes itself and takes this node with
            // it.
            holder->runAction(
                eng::Sequence::create(eng::DelayTime::create(kNextActionDelay), eng::RemoveSelf::create()));
        }
        return;
    }
    if (waveStart || levelUp) {
        runNextActionLater();
        return;
    }
    if (isEndActionCode(endCode)) {
        // An animation that ends before completing a loop leaves the shop's skeleton as it is, as
        // does a `secondOwner` that is null or no skeleton.
        runNextActionLater();
    } else if (isStandAtEndCode(endCode) && loopCount >= 1) {
        if (auto* skeleton = dynamic_cast<eng::spine::SkeletonAnimation*>(secondOwner))
            skeleton->setAnimation(0, "stand", false);
    }
}

void AttackBulletAniEventNode::spAniEndNextAction() {
    // This also stops the shop actions: a node with `ownerScreen` but no map does nothing here.
    if (!map) return;
    if (waveStart) {
        MapSceneServices* scene = map->getGamePlayScene();
        if (!scene) return;
        if (WAVE_PLAY_INFO* wave = scene->getWavePlayInfo()) {
            WaveEventServices& events = scene->getWaveEventServices();
            // Raised before the spawn, which therefore works on the new wave: from 3, monsters are
            // spawned with `currentWave` at 4.
            ++wave->currentWave;
            waveMonsterSpawn(*wave, events);
            events.waveStartEventActionCheck();
            wave->timer = kWavePauseSeconds;
        }
        // The announcement holds this node: nothing of it is touched after.
        scene->removeWaveInfoPopUpNode();
        return;
    }
    if (levelUp) {
        map->removeLevelUpEffectNode();
        return;
    }
    if (ownerScreen) runShopAniEndAction(*ownerScreen, endCode);
}

void AttackBulletAniEventNode::spAnimationEventCallBack(const std::string& name, const std::string& text) {
    if (name == "attack") {
        // The event's text names the attachment whose polygons make the hit. Other patterns, and
        // nodes of owner kind 1, swallow the event.
        if (ownerKind != 1 && bullet && patternHitsOnAttackEvent(bullet->skill.patternType))
            bullet->applySkillAttackRun(text);
        return;
    }
    if (name == "sound") {
        // Handled before the map test below, so sounds play without a map.
        GameSound::getInstance()->gamePlayEffect(text, false);
        return;
    }
    if (!map) return;
    if (name == "particle" || name == "particle_g") {
        addSkillSlotParticle(map, animation, text, name == "particle" ? 0 : 1);
        return;
    }
    if (name == "impact_down" || name == "impact_up") {
        GameUnitB2DBodyNode* unit = getUnit();
        if (!unit || !animation) return;
        // The sum of both bones' own positions: root (10, 0) and pos_bone (5, 20) give (15, 20). A
        // missing bone adds nothing.
        eng::Vec2 point;
        for (const char* boneName : {"root", "pos_bone"}) {
            if (const eng::spine::Bone* bone = animation->findBone(boneName))
                point += eng::Vec2(bone->x, bone->y);
        }
        unit->addImpactDownUpEffect(text, name == "impact_up", point, 1);
        return;
    }
    if (name == "pull") {
        if (GameUnitB2DBodyNode* unit = getUnit()) map->checkRunPullAction(animation, unit, leaderEffect);
        return;
    }
    SCREEN_EVENT_GATES gates;
    gates.textEffects = leaderEffect;
    // `loopCount` stays 0 until the first completion, so a looping effect zooms in its first pass
    // only.
    gates.zoom = leaderEffect && loopCount == 0;
    gates.whiteOut = leaderEffect;
    relayScreenEffectEvent(map->getGamePlayScene(), name, text, gates);
}
