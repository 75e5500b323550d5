/*
 * Turns a tapped point into a unit's walk: the sub map under the point is found, a path is asked
 * of it, and the path replaces the unit's move list before the move action starts. The second
 * method retries with nearby points when the exact one fails.
 */
#include <utility>

#include "core/GameRandom.h"
#include "play/TileMapCombineNode.h"
#include "play/TileMapNode.h"
#include "units/GameAINode.h"
#include "units/GameUnitB2DBodyNode.h"

bool GameAINode::checkMonTapWithPoint(const eng::Vec2& point) {
    if (!unit) return false;
    TileMapCombineNode* map = unit->getMapNode();
    if (!map) return false;
    TileMapNode* target = nullptr;
    for (TileMapNode* sub : map->subMapList) {
        if (sub && sub->getBoundingBox().containsPoint(point) && sub->isTileMapPoint(point)) {
            target = sub;
            break;
        }
    }
    if (!target) return false;
    // The old moves are dropped once a sub map holds the point, even if no path follows.
    unit->removeMovePointInfoList();
    if (target != unit->subMap) return false;
    std::vector<eng::Vec2> points;
    if (!target->tapWithPoint(points, 1, unit->getPosition(), point) || points.empty()) return false;
    if (aiState == AI_STATE_MOVE_TARGET) points.resize(1);
    unit->movePointList.push_back(MOVE_POINT_INFO{target, std::move(points)});
    unit->setMoveAction();
    return true;
}

bool GameAINode::checkAvailableMonTapWithPoint(eng::Vec2& point) {
    if (checkMonTapWithPoint(point)) return true;
    eng::Vec2 around[8] = {{-30, -30}, {0, -30}, {30, -30}, {-30, 0}, {30, 0}, {-30, 30}, {0, 30}, {30, 30}};
    for (int k = 0; k < 10; ++k) {
        // Ten random swaps vary which neighbour is tried first.
        const int i = uniformRand(0, 100000) % 8;
        const int j = uniformRand(0, 100000) % 8;
        std::swap(around[i], around[j]);
    }
    for (const eng::Vec2& d : around) {
        const eng::Vec2 p = point + d;
        if (checkMonTapWithPoint(p)) {
            point = p;
            return true;
        }
    }
    return false;
}
