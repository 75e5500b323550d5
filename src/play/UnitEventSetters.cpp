// What map events change and count of the units already on the map. Units
// are found by their check id (sometimes also their char id) on the
// monster list unless said otherwise.

#include <box2d/box2d.h>

#include "core/GameCommonInfo.h"
#include "core/GameSound.h"
#include "core/UnitVocab.h"
#include "play/TileMapCombineNode.h"
#include "units/GameAINode.h"
#include "units/GameUnitB2DBodyNode.h"

// A unit whose char id and check id both equal the name counts once. Units in AI_STATE_REMOVED
// that are still on the list count too, unlike in isGetMonsterRemainNumberOneData().
int TileMapCombineNode::isMapSameMonsterExist(const std::string& name) const {
    int n = 0;
    for (const GameUnitB2DBodyNode* u : monsterList) n += (u->charId == name || u->checkId == name) ? 1 : 0;
    return n;
}

// A unit in AI_STATE_DEAD still counts as remaining; only AI_STATE_REMOVED takes it out. Three
// units with the id, one of them removed, give 2.
int TileMapCombineNode::isGetMonsterRemainNumberOneData(const std::string& checkId) const {
    int n = 0;
    for (const GameUnitB2DBodyNode* u : monsterList) {
        n += (u->checkId == checkId && u->unitAiState() != AI_STATE_REMOVED) ? 1 : 0;
    }
    return n;
}

void TileMapCombineNode::getChangeHitStatusMonster(const std::string& checkId, int status) {
    for (GameUnitB2DBodyNode* u : monsterList) {
        if (u->checkId != checkId) continue;
        // Kept before the overwrite, because the next step depends on the status the unit came
        // from. The body is revived only on a change to HIT_STATUS_NORMAL from dormant B or plain;
        // setting normal on a unit already normal revives nothing.
        const int old = u->hitStatus;
        u->hitStatus = status;
        u->changeAnimationColor();
        if (old == HIT_STATUS_DORMANT_B && status == HIT_STATUS_NORMAL) {
            u->setReviveB2DBody(world);
            u->addDesperateRevieAni();
        } else if (old == HIT_STATUS_PLAIN && status == HIT_STATUS_NORMAL) {
            u->setReviveB2DBody(world);
        }
        u->checkShowHpBarByAtkAvailable();
    }
}

void TileMapCombineNode::eventChangeMonsterAni(const std::string& checkId, const std::string& animation) {
    for (GameUnitB2DBodyNode* u : monsterList) {
        if (u->checkId == checkId) u->changeUnitAnimation(animation, true);
    }
}

void TileMapCombineNode::eventChangeMonsterDirection(const std::string& checkId,
                                                     const std::string& directionWord) {
    const int direction = getHeroMoveDirection(directionWord.c_str());
    for (GameUnitB2DBodyNode* u : monsterList) {
        // Units already facing that way are passed over, so their animation is not set again.
        if (u->checkId == checkId && u->unitDirection != direction)
            u->changeMoveDirectionAnimation(direction);
    }
}

void TileMapCombineNode::removekHeroTargetByDeadMonster(GameUnitB2DBodyNode* unit) {
    for (GameUnitB2DBodyNode* h : heroList) {
        if (h->aiNode && h->aiNode->targetUnit == unit) h->aiNode->targetUnit = nullptr;
    }
}

// The name may be a char id or a check id. With all false, only the first match in list order
// goes.
void TileMapCombineNode::delMapMonster(const std::string& name, bool all) {
    for (auto it = monsterList.begin(); it != monsterList.end();) {
        GameUnitB2DBodyNode* u = *it;
        if (u->charId != name && u->checkId != name) {
            ++it;
            continue;
        }
        if (u->mapAnchorNode) {
            u->mapAnchorNode->removeFromParent();
            u->mapAnchorNode = nullptr;
        }
        // Targets and the camera let go of it first: it goes at once.
        removeMonsterAtkTarget(u);
        u->destroyB2DBody(world);
        // erase() hands back the next position, so the loop goes on without a stale iterator. The
        // unit leaves the list before removeFromParent(), which may free it; u must not be used
        // after that call.
        it = monsterList.erase(it);
        u->removeFromParent();
        if (!all) return;
    }
}

void TileMapCombineNode::runRecoverHpMp(int kind) {
    if (kind != 1 && kind != 2) return;
    bool sounded = false;
    for (GameUnitB2DBodyNode* u : heroList) {
        const int s = u->unitAiState();
        // Heroes in these states get no refill, and no sound plays when every hero is passed over.
        if (s == AI_STATE_DEAD || s == AI_STATE_REMOVED || s == AI_STATE_HERO_REMOVED) continue;
        if (kind == 1) {
            u->setUnitHP(u->maxHp);
            u->changeHpBarGauge();
        } else {
            u->setUnitMP(u->maxMp);
        }
        u->addRecoverHpMpParticle(kind);
        if (!sounded) {
            GameSound::getInstance()->gamePlayEffect("sdfx_recovery", false);
            sounded = true;
        }
    }
}

void TileMapCombineNode::checkEvtCostumeShowCharAni() {
    const auto& costumes = GameCommonInfo::getInstance()->eventCostumeList;
    if (costumes.empty()) return;
    for (GameUnitB2DBodyNode* u : monsterList) {
        for (const EVENT_COSTUME_INFO& c : costumes) {
            // Target 0 fits every unit on the list, 1 only NPCs, 2 only monster-side units that
            // are not NPCs. An NPC on the monster side therefore matches 1 but not 2.
            const bool match =
                c.target == 0 || (c.target == 1 && u->aiType == AI_TYPE_NPC) ||
                (c.target == 2 && u->unitSide == UNIT_SIDE_MONSTER && u->aiType != AI_TYPE_NPC);
            if (match) u->changeEquipCostumeItemShowCharAni();
        }
    }
}
