/*
 * Keeps one entry of nine animation names per character and finds a name by character id and kind
 * word.
 */
#include "units/GamePlayUtilNode.h"

#include "core/TableCells.h"

namespace {
const char* const kKinds[9] = {"stand", "move", "attack",  "casting", "hit",
                               "dead",  "stun", "defence", "falldown"};
}

GamePlayUtilNode* GamePlayUtilNode::create() {
    return eng::createWithInit(new GamePlayUtilNode());
}

bool GamePlayUtilNode::init() {
    aniInfoList.clear();
    return Node::init();
}

bool GamePlayUtilNode::checkExistUnitAniInfo(const std::string& charId) const {
    for (const auto& e : aniInfoList) {
        if (e.charId == charId) return true;
    }
    return false;
}

void GamePlayUtilNode::addUnitAniInfo(const std::string& charId) {
    const auto* row = tableRow("animation_data", charId);
    if (!row) return;
    ST_ANI_INFO info;
    info.charId = charId;
    // Cells 1 to 9 must stand in the order of kKinds, since the lookup uses the same index for
    // both.
    for (int i = 0; i < 9; ++i) info.names[i] = rowCellText(row, 1 + i);
    aniInfoList.push_back(info);
}

const char* GamePlayUtilNode::getUnitAniName(const std::string& charId, const std::string& kind) const {
    for (const auto& e : aniInfoList) {
        if (e.charId != charId) continue;
        for (int i = 0; i < 9; ++i) {
            // The pointer belongs to the entry's string, so adding another character may
            // invalidate it; copy the name to keep it.
            if (kind == kKinds[i]) return e.names[i].c_str();
        }
        return nullptr;
    }
    return nullptr;
}
