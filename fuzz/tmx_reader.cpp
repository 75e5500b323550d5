// Any text through the TMX reader: no crash, and a map that reads gives
// consistent sizes and groups.
#include <cstddef>
#include <cstdint>
#include <string>

#include "eng/tmx/TMXMapInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    auto map = eng::tmx::TMXMapInfo::parse(text);
    if (!map) return 0;
    if (map->getMapSize().width < 1 || map->getMapSize().height < 1) __builtin_trap();
    for (const auto& layer : map->getLayers()) {
        // Both sides are widened before the product, since 65536 by 65536 does not fit 32 bits. A
        // layer without any gids is accepted; otherwise there must be one gid per tile.
        const size_t tiles = size_t(layer.layerSize.width) * size_t(layer.layerSize.height);
        if (!layer.gids.empty() && layer.gids.size() != tiles) __builtin_trap();
        eng::tmx::isoTilePosition(layer.layerSize, map->getTileSize(), 1, 1);
    }
    for (const auto& group : map->getObjectGroups()) {
        for (const auto& object : group.getObjects()) {
            const auto& m = object.asValueMap();
            // The results are dropped because the conversions themselves are being tried, on
            // absent keys and on text that is no number. Each entry of "points" is a map of its
            // own, hence the nested lookup.
            eng::tmx::valueAt(m, "x").asFloat();
            eng::tmx::valueAt(m, "hit_status").asInt();
            for (const auto& p : eng::tmx::valueAt(m, "points").asValueVector()) {
                eng::tmx::valueAt(p.asValueMap(), "y").asFloat();
            }
        }
    }
    return 0;
}
