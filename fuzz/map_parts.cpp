// Any map-parts payload: the area loads its sub-maps, or stays empty. The
// sub-map names come from the payload, so the TMX loader sees whatever
// names it holds (unsafe and missing ones leave their sub-map empty).
#include <cstddef>
#include <cstdint>
#include <string>

#include "events/GameMsgEvent.h"
#include "play/TileMapCombineNode.h"
#include "play/TileMapNode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    eng::RefPtr<TileMapCombineNode> map(TileMapCombineNode::create());
    map->loadAllSubTileMapInof();  // no tables here: a world and no sub-maps
    map->readMapPartsText(text);
    map->loadAllSubTmxTileMap();
    map->loadAllSubMapDecoObjdect();
    for (TileMapNode* subMap : map->subMapList) {
        if (!subMap->tmxMap && (subMap->pathFinder.cols != 0 || !subMap->boundaryPoints.empty()))
            __builtin_trap();
    }
    if (map->mapTop < map->mapBottom || map->mapRight < map->mapLeft) __builtin_trap();
    GameMsgEvent::destroyInstance();
    map.reset();
    eng::AutoreleasePool::getInstance()->clear();  // what a frame's end would free
    return 0;
}
