// What the unit AI asks of the map: clearing targets that point at dead or
// departing units, existence and serial look-ups, and the successor
// hand-off of transforming and splitting monsters.
#include "play/MapSceneServices.h"
#include "play/TileMapCombineNode.h"
#include "play/TileMapNode.h"
#include "units/AttackBullet.h"
#include "units/GameAINode.h"
#include "units/GameUnitB2DBodyNode.h"

namespace {

// Compares pointers only and does not read `gone`, so what is left of the unit does not matter
// here.
void clearTargetsOf(const UnitList& list, const GameUnitB2DBodyNode* gone) {
    for (GameUnitB2DBodyNode* u : list) {
        if (u->aiNode && u->aiNode->targetUnit == gone) u->aiNode->targetUnit = nullptr;
    }
}

}  // namespace

void TileMapCombineNode::checkDeadHeroAtkTarget(GameUnitB2DBodyNode* hero) {
    clearTargetsOf(monsterList, hero);
}

void TileMapCombineNode::checkDeadMonsterAtkTarget(GameUnitB2DBodyNode* monster) {
    removekHeroTargetByDeadMonster(monster);
}

void TileMapCombineNode::checDelkBuffDeBuffAtkBullet(GameUnitB2DBodyNode* /*unit*/) {
    // Buff and debuff bullets come with the bullet code.
}

// Looks through both lists, heroes included, despite its name. The pointer is compared but not
// read, so a caller may use it to test a stored pointer whose unit may have left the map.
bool TileMapCombineNode::checkMonsterExist(const GameUnitB2DBodyNode* unit) const {
    if (!unit) return false;
    for (const GameUnitB2DBodyNode* u : monsterList) {
        if (u == unit) return true;
    }
    for (const GameUnitB2DBodyNode* u : heroList) {
        if (u == unit) return true;
    }
    return false;
}

// Searches the monsters only, so a hero's serial gives null. Negative serials stand for no unit.
GameUnitB2DBodyNode* TileMapCombineNode::getTamingMonByb2dBodyId(int serial) const {
    if (serial < 0) return nullptr;
    for (GameUnitB2DBodyNode* u : monsterList) {
        if (u->unitSerial == serial) return u;
    }
    return nullptr;
}

void TileMapCombineNode::removeMonsterAtkTarget(GameUnitB2DBodyNode* unit) {
    clearTargetsOf(heroList, unit);
    clearTargetsOf(monsterList, unit);
    MapSceneServices* scene = getGamePlayScene();
    // The scene's camera node is cleared only if it is this unit's own. The check for null keeps a
    // unit without one from passing as a match when the scene has none either.
    if (scene && unit->camMoveNode && scene->getCamMoveNode() == unit->camMoveNode)
        scene->setCamMoveNode(nullptr);
    unit->camMoveNode = nullptr;
}

void TileMapCombineNode::removeHeroAtkTarget(GameUnitB2DBodyNode* unit) {
    removeMonsterAtkTarget(unit);
}

void TileMapCombineNode::requestSuccessorMonster(const std::string& charId, const std::string& checkId,
                                                 int level, const eng::Vec2& point, TileMapNode* subMap) {
    addEvtOneMonster(charId, checkId, level, 1, point, subMap, nullptr);
}

// Gives the units' positions as a flat array, in list order, and reuses it until something makes
// it old: another list, a changed list generation or a new placement count. The returned reference
// is to the shared buffer, so the next rebuild overwrites what an earlier caller got.
const std::vector<UNIT_SPOT>& UnitSpots::of(const UnitList& list) {
    const std::uint64_t placed = GameUnitB2DBodyNode::placements();
    if (list_ == &list && generation_ == list.generation() && placements_ == placed) return spots_;
    spots_.clear();
    for (GameUnitB2DBodyNode* u : list) {
        const eng::Vec2& p = u->getPosition();
        spots_.push_back(UNIT_SPOT{p.x, p.y, u});
    }
    list_ = &list;
    generation_ = list.generation();
    placements_ = placed;
    return spots_;
}

// Builds a table with the serial as its index. Serials 3 and 7 alone give eight slots, six of them
// null. Heroes are entered first, so a hero wins over a monster with the same serial, as in the
// walk of findUnitBySerial.
void TileMapCombineNode::rebuildSerialIndex() const {
    serialIndex_.clear();
    for (const UnitList* list : {&heroList, &monsterList}) {
        for (GameUnitB2DBodyNode* u : *list) {
            // The upper limit bounds the table's size; units beyond it are still found by the
            // walk.
            if (u->unitSerial < 0 || u->unitSerial >= kMaxIndexedSerial) continue;
            const auto at = static_cast<std::size_t>(u->unitSerial);
            if (at >= serialIndex_.size()) serialIndex_.resize(at + 1, nullptr);
            // The first unit with a serial keeps it, as the walk finds it.
            if (!serialIndex_[at]) serialIndex_[at] = u;
        }
    }
    serialIndexHeroGen_ = heroList.generation();
    serialIndexMonsterGen_ = monsterList.generation();
    serialIndexBuilt_ = true;
}

GameUnitB2DBodyNode* TileMapCombineNode::findUnitBySerial(int serial) const {
    if (serial < 0) return nullptr;
    // Either list changing its generation makes the table old, since it may then hold pointers to
    // units that have left. This test must come before any entry is read.
    if (!serialIndexBuilt_ || serialIndexHeroGen_ != heroList.generation() ||
        serialIndexMonsterGen_ != monsterList.generation())
        rebuildSerialIndex();
    if (static_cast<std::size_t>(serial) < serialIndex_.size()) {
        GameUnitB2DBodyNode* u = serialIndex_[static_cast<std::size_t>(serial)];
        // The serial is checked once more because a unit can be renumbered without its list
        // changing.
        if (u && u->unitSerial == serial) return u;
    }
    // Not in the index, or its unit was given another serial since: the
    // walk over both lists.
    for (GameUnitB2DBodyNode* u : heroList) {
        if (u->unitSerial == serial) return u;
    }
    for (GameUnitB2DBodyNode* u : monsterList) {
        if (u->unitSerial == serial) return u;
    }
    return nullptr;
}

// Puts the bullet both under the map node and in the list that checkAttackBullets steps; that
// method undoes both when the bullet is finished. The map pointer is set before the bullet joins
// either.
void TileMapCombineNode::addAttackBullet(AttackBullet* bullet, int z) {
    if (!bullet) return;
    bullet->map = this;
    addChild(bullet, z);
    bulletList.push_back(bullet);
}

void TileMapCombineNode::runDialogAllCharacterChangeIdleState() {
    for (auto* list : {&monsterList, &heroList}) {
        for (GameUnitB2DBodyNode* u : *list) {
            // Units walking to a set target keep going, so a scripted walk is not cut off by the
            // dialog.
            if (u->aiNode && u->aiNode->aiState != AI_STATE_MOVE_TARGET)
                u->aiNode->changeAiStat(AI_STATE_IDLE);
        }
    }
}

void TileMapCombineNode::allMonsterSettingMoveToPoint(const std::string& subMapName,
                                                      const std::string& pointName) {
    // An unknown sub map stops the order for all monsters, whereas a missing point in a known one
    // does not.
    if (!getOneTileMapNode(subMapName)) return;
    const MAP_NICK_POINT_INFO* point = getOneMapNickPointInfo(subMapName, pointName, 3);
    for (GameUnitB2DBodyNode* u : monsterList) {
        if (!u->aiNode || u->unitAttr[ATTR_MOVE_SPEED] <= 0.0f) continue;
        // Without the point each monster is sent to the place where it already stands. Monsters
        // with no move speed were skipped above, as they could not get there.
        u->aiNode->setAtkPossibleCoerciveMove(point ? eng::Vec2(point->x, point->y) : u->getPosition());
    }
}
