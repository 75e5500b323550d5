// Any TMX text loaded as a sub-map into a fresh world: the static bodies,
// the walkability grid (capped at kMaxGridCells per side), the named points
// and spawns and a few path queries never abort.
#include <box2d/box2d.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "eng/tmx/TMXTiledMap.h"
#include "play/TileMapCombineNode.h"
#include "play/TileMapNode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    eng::RefPtr<TileMapCombineNode> map(TileMapCombineNode::create());
    map->world = new b2World(b2Vec2(0.0f, 0.0f));
    TileMapNode* subMap = TileMapNode::create();
    subMap->mapName = "fuzz.tmx";
    subMap->setPosition(64.0f, 32.0f);
    map->addChild(subMap);
    map->subMapList.push_back(subMap);
    subMap->loadIsolTileMapWithMap(map.get(), eng::tmx::TMXTiledMap::createWithXML(text), map->world);
    if (subMap->pathFinder.cols > kMaxGridCells || subMap->pathFinder.rows > kMaxGridCells) __builtin_trap();
    subMap->addAllMapNickPoint(map.get());
    subMap->addAllMonsterIsometricTileMap(map.get());
    subMap->addHeroCharacterIsometricTileMap(map.get());
    std::vector<eng::Vec2> path;
    const eng::Vec2 o = subMap->astarOrigin;
    const eng::Vec2 far = o + eng::Vec2(subMap->astarSize.width, subMap->astarSize.height);
    subMap->tapWithPoint(path, 1, o + eng::Vec2(20, 20), far - eng::Vec2(20, 20));
    subMap->tapWithPoint(path, 2, far, o);
    for (const BOUNDARY_POINT_INFO& b : subMap->boundaryPoints) {
        eng::Vec2 p(b.x, b.y);
        map->getTileMapBounderPoint(subMap, p, b.boundaryMap, 2);
    }
    map->frameTickUpdate(nullptr, 1.0f / 60.0f);
    map.reset();
    eng::AutoreleasePool::getInstance()->clear();  // what a frame's end would free
    return 0;
}
