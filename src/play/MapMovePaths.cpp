/*
 * Clears the stored move points of every hero and monster, skipping null entries in either list.
 */
#include "play/TileMapCombineNode.h"
#include "units/GameUnitB2DBodyNode.h"

void TileMapCombineNode::checkCharacterAllMovePosDel() {
    for (GameUnitB2DBodyNode* unit : heroList)
        if (unit) unit->removeMovePointInfoList();
    for (GameUnitB2DBodyNode* unit : monsterList)
        if (unit) unit->removeMovePointInfoList();
}
