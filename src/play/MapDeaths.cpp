// Deaths on the map: the dead map-unit pass (kill counts, quests, summoner
// counts, experience) and the dead party-unit pass, the floating
// experience number and the leader's level-up effect.
//
// A dead unit whose bullets still fly is counted at once and keeps its
// node (bodiless, hidden) until its bullets are gone; then it goes without
// being counted again. Both passes walk a retained copy of the dead, since
// the kill checks they call may run map events that add or remove units;
// a unit such an event already took away is skipped.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "core/GameRandom.h"
#include "core/GameSound.h"
#include "core/HeroBandInfo.h"
#include "core/PetSummonInfo.h"
#include "core/PlaySceneServices.h"
#include "core/UnitVocab.h"
#include "eng/Action.h"
#include "eng/Label.h"
#include "eng/spine/SkeletonNodes.h"
#include "events/GameMsgEvent.h"
#include "events/QuestFunctions.h"
#include "play/GamePlayScene.h"
#include "play/MapSceneServices.h"
#include "play/TileMapCombineNode.h"
#include "units/AttackBullet.h"
#include "units/GameAINode.h"
#include "units/GameUnitB2DBodyNode.h"

namespace {

// A unit without an AI node counts as idle, so retainRemoved never collects it and neither pass
// touches it.
int stateOf(const GameUnitB2DBodyNode* u) {
    return u->aiNode ? u->aiNode->aiState : AI_STATE_IDLE;
}

bool inList(const UnitList& list, const GameUnitB2DBodyNode* u) {
    return std::find(list.begin(), list.end(), u) != list.end();
}

/// The units of `list` in state REMOVED, retained.
std::vector<GameUnitB2DBodyNode*> retainRemoved(const UnitList& list) {
    // Each entry carries one extra retain, so every path through the two passes, early continues
    // included, has to end in exactly one release.
    std::vector<GameUnitB2DBodyNode*> out;
    for (GameUnitB2DBodyNode* u : list) {
        if (stateOf(u) != AI_STATE_REMOVED) continue;
        u->retain();
        out.push_back(u);
    }
    return out;
}

void dropAnchor(GameUnitB2DBodyNode* u) {
    if (!u->mapAnchorNode) return;
    u->mapAnchorNode->removeFromParent();
    u->mapAnchorNode = nullptr;
}

// Counts the kill under the unit's own id and, when set, under checkId too. It only raises the
// counters; callers run monsterKillCheck afterwards, so that check sees the new numbers.
void countKill(GameUnitB2DBodyNode* u) {
    GameMsgEvent* events = GameMsgEvent::peekInstance();
    if (!events) return;
    events->addMonsterKill(u->charId);
    if (!u->checkId.empty()) events->addMonsterKill(u->checkId);
}

}  // namespace

// Bullets are matched by the owner's serial number, not by pointer. Both passes use the answer to
// decide whether a dead unit's node may go yet.
int TileMapCombineNode::isAttackBulletListUnit(const GameUnitB2DBodyNode* unit) const {
    if (!unit) return 0;
    for (const AttackBullet* b : bulletList) {
        if (b->ownerSerial == unit->unitSerial) return 1;
    }
    return 0;
}

// Run while the dead unit is still retained, so that no monster's AI goes on aiming at a node
// about to lose its body or leave the map.
void TileMapCombineNode::removekMonsterTargetByDeadHero(GameUnitB2DBodyNode* unit) {
    for (GameUnitB2DBodyNode* m : monsterList) {
        if (m->aiNode && m->aiNode->targetUnit == unit) m->aiNode->clearTarget();
    }
}

// Takes a fallen minion off its summoner's count. The summoner is looked up in heroList only if
// `unit` is a skill summon; the monster pass hands in null and so searches monsterList. If the
// summoner has already left its list, or no skill of its summons `charId`, nothing changes. The
// first matching skill is the one counted.
void TileMapCombineNode::checkDecreaseSummonCount(const std::string& charId, int summonerSerial,
                                                  GameUnitB2DBodyNode* unit) {
    const bool heroSide = unit && unit->unitType == UNIT_TYPE_SKILL_SUMMON;
    GameUnitB2DBodyNode* summoner = nullptr;
    for (GameUnitB2DBodyNode* u : heroSide ? heroList : monsterList) {
        if (u->unitSerial == summonerSerial) {
            summoner = u;
            break;
        }
    }
    if (!summoner) return;
    COMBAT_SKILL_INFO* record = nullptr;
    for (COMBAT_SKILL_INFO& s : summoner->skillList) {
        if (s.summonCharId == charId) {
            record = &s;
            break;
        }
    }
    if (!record) return;
    const bool lord = summoner->charId == "chmon_dmlord";
    // The count never stays below 0. When the last minion of a shielded "chmon_dmlord" falls, the
    // shield drops and its phase moves on, 1 to 2 or 4 to 5, before the AI picks its next action.
    if (--record->summonedCount <= 0) {
        record->summonedCount = 0;
        if (lord && summoner->summonShield) {
            summoner->summonShield = 0;
            summoner->changeUnbeatAniNode(false);
            if (GameAINode* ai = summoner->aiNode) {
                if (ai->bossPhase == 1) ai->bossPhase = 2;
                if (ai->bossPhase == 4) ai->bossPhase = 5;
                ai->checkMonBossActionType();
            }
        }
    }
    // The skill opens again once few enough minions are left. With summonValue1 at 2, a fall from
    // 4 to 3 keeps it shut and the next, to 2, opens it; the lord has to lose all of them.
    if (!record->summonAvailable &&
        (lord ? record->summonedCount == 0 : record->summonedCount <= record->summonValue1))
        record->summonAvailable = 1;
}

void TileMapCombineNode::giveKillExperience(GameUnitB2DBodyNode* dead) {
    MapSceneServices* scene = getGamePlayScene();
    GameUnitB2DBodyNode* leader = scene ? scene->getLeaderUnit() : nullptr;
    // From level 300 on the leader gains nothing, and since this returns early the pet gains
    // nothing either.
    if (!leader || leader->unitLevel > 299) return;
    static const int extraExp = getAttributeIndex("extra_exp");
    // Base plus level share, raised by the leader's extra_exp percentage. With expBase 10, level
    // 5, expPerLevel 2 and extra_exp 50 that is (10 + 10) * 1.5 = 30.
    const float amount = (dead->expBase + static_cast<float>(dead->unitLevel) * dead->expPerLevel) *
                         (1.0f + leader->unitAttr[extraExp] / 100.0f);
    if (amount <= 0.0f) return;
    leader->unitExp += amount;
    if (combatObserver.experience) combatObserver.experience(leader, amount);
    showAddExpNum(amount, dead->getPosition());
    leader->checkLevelUp(true);
    if (leader->unitType == UNIT_TYPE_LEADER) leader->onLeaderStatChanged();
    // The pet gets the full amount as well; it is not split with the leader.
    if (GameUnitB2DBodyNode* pet = scene->getPetUnit()) {
        pet->unitExp += amount;
        pet->checkLevelUp(true);
    }
}

void TileMapCombineNode::removeDeadMonster(float dt) {
    MapSceneServices* scene = getGamePlayScene();
    for (GameUnitB2DBodyNode* u : retainRemoved(monsterList)) {
        if (!inList(monsterList, u)) {
            u->release();
            continue;
        }
        if (u->unitType == UNIT_TYPE_BOSS && scene) scene->removeBossInfo();
        // Read once, because it settles both the mark and the removal below. With bullets in
        // flight the unit is counted, marked and kept; in a later frame without bullets the mark
        // skips the counting and only the removal runs. Without bullets both happen in one pass
        // and no mark is needed.
        const bool bulletsAlive = isAttackBulletListUnit(u) != 0;
        // Detached before the unit can leave the map, so that the scene does not keep a pointer to
        // a camera node that goes with it.
        if (scene && u->camMoveNode && scene->getCamMoveNode() == u->camMoveNode)
            scene->setCamMoveNode(nullptr);
        if (!u->deadProcessed) {
            dropAnchor(u);
            removekHeroTargetByDeadMonster(u);
            if (u->killCountFlag) {
                countKill(u);
                // A summoned minion's kill is counted but does not set off the map's kill check by
                // itself.
                if (!u->summonedMinion) {
                    if (GameMsgEvent* events = GameMsgEvent::peekInstance()) events->monsterKillCheck();
                }
            }
            // Quests hear of every dead monster, whatever its killCountFlag says.
            checkQuestMonsterKill(dynamic_cast<GamePlaySceneServices*>(scene), u->charId);
            if (u->summonedMinion) checkDecreaseSummonCount(u->charId, u->summonerSerial, nullptr);
            u->destroyB2DBody(world);
            if (bulletsAlive) u->deadProcessed = 1;
            if (combatObserver.death) combatObserver.death(u);
            if (!u->tamed && !u->noExpFlag) giveKillExperience(u);
        }
        // Looked up a second time because the kill check above may have run an event that already
        // took the unit off the map.
        if (!bulletsAlive && inList(monsterList, u)) {
            removeMonsterAtkTarget(u);
            monsterList.remove(u);
            u->removeFromParent();
        }
        u->release();
    }
    // Runs in each frame in which the list is empty. A dead monster kept for its bullets is still
    // listed, so it holds the wave check back until they are gone.
    if (monsterList.empty() && scene) scene->checkWavePlay(dt);
}

void TileMapCombineNode::removeDeadHero() {
    MapSceneServices* scene = getGamePlayScene();
    const std::vector<GameUnitB2DBodyNode*> dead = retainRemoved(heroList);
    // Set after a fallen hero is handled. The rest of the copy is then only released; those units
    // are still in state REMOVED, so the next frame collects them again.
    bool passEnded = false;
    for (GameUnitB2DBodyNode* u : dead) {
        if (passEnded || !inList(heroList, u)) {
            u->release();
            continue;
        }
        const int type = u->unitType;
        // Everything outside the range from UNIT_TYPE_SUMMON to UNIT_TYPE_SPECIAL_PET is treated
        // as a hero who can be revived, so the order of these enum values matters here.
        if (type < UNIT_TYPE_SUMMON || type > UNIT_TYPE_SPECIAL_PET) {
            if (u->heroRemoved) {
                u->release();
                continue;
            }
            // A fallen hero stays in the list until revived; one per frame.
            u->heroRemoved = 1;
            removekMonsterTargetByDeadHero(u);
            u->destroyB2DBody(world);
            // Leaving state REMOVED keeps retainRemoved from collecting this hero again in the
            // next frame.
            if (u->aiNode) u->aiNode->aiState = AI_STATE_HERO_REMOVED;
            if (scene && scene->getLeaderUnit() == u) {
                scene->setPlayState(2);
                checkCharacterAllMovePosDel();
                scene->showRevivePopUp();
            }
            u->release();
            passEnded = true;
            continue;
        }
        const bool bulletsAlive = isAttackBulletListUnit(u) != 0;
        if (!u->deadProcessed) {
            // A pet that died (not one sent away) is marked once.
            if ((type == UNIT_TYPE_PET || type == UNIT_TYPE_SPECIAL_PET) && u->unitHp <= 0.0f && u->petInfo) {
                u->petInfo->aliveState = 0;
                u->petInfo->reviveTime = 1800.0f;
                if (scene) {
                    scene->showHudPetUnitIcon();
                    // From here on giveKillExperience finds no pet through the scene, so a dead
                    // one earns nothing.
                    if (scene->getPetUnit() == u) scene->setPetUnit(nullptr);
                }
            }
            dropAnchor(u);
            removekMonsterTargetByDeadHero(u);
            if (u->killCountFlag) countKill(u);
            if (u->summonedMinion) checkDecreaseSummonCount(u->charId, u->summonerSerial, u);
            if (u->killCountFlag) {
                if (GameMsgEvent* events = GameMsgEvent::peekInstance()) events->monsterKillCheck();
            }
            u->destroyB2DBody(world);
            if (bulletsAlive) u->deadProcessed = 1;
        }
        if (!bulletsAlive && inList(heroList, u)) {
            // Stands with the removal, not with the counting above, so the summon's band entry
            // lasts until its last bullet is gone and is deleted once.
            if (type == UNIT_TYPE_SUMMON && u->summonInfo && HeroBandInfo::hasInstance()) {
                auto* play = dynamic_cast<GamePlayScene*>(scene);
                HeroBandInfo::getInstance()->delScrollSummonUnit(u->summonInfo->heroKey,
                                                                 play ? play->getHudLayer() : nullptr);
            }
            removeHeroAtkTarget(u);
            heroList.remove(u);
            u->removeFromParent();
        }
        u->release();
    }
}

void TileMapCombineNode::showAddExpNum(float amount, const eng::Vec2& point) {
    char text[32];
    // The cast cuts the fraction off: 12.9 shows as 12, while the leader still receives the full
    // amount.
    std::snprintf(text, sizeof text, "%d", static_cast<int>(amount));
    eng::Node* holder = eng::Node::create();
    holder->setAnchorPoint(eng::Vec2(0.5f, 0.0f));
    holder->setPosition(point);
    float w = 0.0f;
    float xpWidth = 0.0f;
    if (eng::Label* number = eng::Label::createWithBMFont("res/font/skill_2.fnt", text)) {
        number->setAnchorPoint(eng::Vec2(0.0f, 0.0f));
        number->setScale(0.5f);
        holder->addChild(number);
        // The content size ignores the label's scale, so it is scaled by hand. A number 40 wide
        // takes 20, "Xp" starts at 23, and at 20 wide it adds 6; the holder is then 29 wide and
        // its middle anchor centres the pair on the point.
        w = number->getContentSize().width * 0.5f;
    }
    if (eng::Label* xp = eng::Label::createWithBMFont("res/font/skill_2.fnt", "Xp")) {
        xp->setAnchorPoint(eng::Vec2(0.0f, 0.0f));
        xp->setScale(0.3f);
        xp->setPosition(eng::Vec2(w + 3.0f, 0.0f));
        holder->addChild(xp);
        xpWidth = xp->getContentSize().width * 0.3f;
    }
    holder->setContentSize(eng::Size(w + 3.0f + xpWidth, 10.0f));
    addChild(holder, unitZOrder(point.y) + 1);
    // Rises by 30, 40, 50, 60 or 70, so that numbers from kills close together are less likely to
    // overlap.
    const float up = 30.0f + 10.0f * static_cast<float>(uniformRand(0, 100000) % 5);
    holder->runAction(eng::Sequence::create(eng::MoveBy::create(0.4f, eng::Vec2(0.0f, up)),
                                            eng::DelayTime::create(0.2f), eng::RemoveSelf::create()));
}
