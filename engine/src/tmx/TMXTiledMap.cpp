/*
 * Turns parsed map data into a node tree, with one TMXTiledMap parent and one TMXLayer child per
 * layer record. The file and text factories both end in createWithInfo, which passes ownership of
 * the data to initWithInfo. That step works out the tile size in points before it builds the
 * layers, because each layer sizes itself from it. A layer keeps its own copy of its record, so
 * its tile lookups don't go back to the map.
 */
#include "eng/tmx/TMXTiledMap.h"

#include <algorithm>

#include "eng/Director.h"

namespace eng::tmx {

TMXLayer* TMXLayer::create(const TMXLayerInfo& info, const Size& mapTileSize, int orientation) {
    auto* layer = new TMXLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->info_ = info;
    layer->mapTileSize_ = mapTileSize;
    layer->orientation_ = orientation;
    layer->setName(info.name);
    layer->setContentSize(
        Size(info.layerSize.width * mapTileSize.width, info.layerSize.height * mapTileSize.height));
    layer->setVisible(info.visible);
    // Rounds to the nearest step: 0.5 gives 127.5 + 0.5 = 128. The clamp holds the sum to 255.5 at
    // most, so the cast fits a byte.
    layer->setOpacity(static_cast<uint8_t>(std::clamp(info.opacity, 0.f, 1.f) * 255.f + 0.5f));
    const float csf = Director::getInstance()->getContentScaleFactor();
    // Offsets are in pixels with y pointing down, hence the division and the negated y.
    // mapTileSize needs no division, as the map passes it in already scaled.
    layer->setPosition(Vec2(info.offset.x / csf, -info.offset.y / csf));
    layer->autorelease();
    return layer;
}

Vec2 TMXLayer::getPositionAt(const Vec2& tile) const {
    if (orientation_ == TMXOrientationIso)
        return isoTilePosition(info_.layerSize, mapTileSize_, tile.x, tile.y);
    // Row 0 is the top row but node y grows upward: with 10 rows of height 32, row 0 lands at 288
    // and row 9 at 0.
    return Vec2(tile.x * mapTileSize_.width, (info_.layerSize.height - tile.y - 1.f) * mapTileSize_.height);
}

uint32_t TMXLayer::getTileGIDAt(const Vec2& tile) const {
    const int col = static_cast<int>(tile.x), row = static_cast<int>(tile.y);
    const int w = static_cast<int>(info_.layerSize.width), h = static_cast<int>(info_.layerSize.height);
    // Cells outside the layer, and layers without gids, read as 0, which TMX uses for an empty
    // cell.
    if (info_.gids.empty() || col < 0 || row < 0 || col >= w || row >= h) return 0;
    // The gids are stored row by row: in a layer 10 wide, column 3 of row 2 is entry 23.
    return info_.gids[static_cast<size_t>(row) * static_cast<size_t>(w) + static_cast<size_t>(col)];
}

TMXTiledMap* TMXTiledMap::create(const std::string& tmxFile) {
    return createWithInfo(TMXMapInfo::createFromFile(tmxFile));
}

TMXTiledMap* TMXTiledMap::createWithXML(const std::string& tmxText) {
    return createWithInfo(TMXMapInfo::parse(tmxText));
}

TMXTiledMap* TMXTiledMap::createWithInfo(std::unique_ptr<TMXMapInfo> info) {
    if (!info) return nullptr;
    auto* map = new TMXTiledMap();
    return autoreleasedIf(map, map->initWithInfo(std::move(info)));
}

bool TMXTiledMap::initWithInfo(std::unique_ptr<TMXMapInfo> info) {
    if (!Node::init()) return false;
    info_ = std::move(info);
    const float csf = Director::getInstance()->getContentScaleFactor();
    tileSize_ = Size(info_->getTileSize().width / csf, info_->getTileSize().height / csf);
    const Size& mapSize = info_->getMapSize();
    setContentSize(Size(mapSize.width * tileSize_.width, mapSize.height * tileSize_.height));
    int z = 0;
    for (const TMXLayerInfo& li : info_->getLayers()) {
        TMXLayer* layer = TMXLayer::create(li, tileSize_, info_->getOrientation());
        if (!layer) return false;
        // z rises in record order, so later layers draw over earlier ones.
        addChild(layer, z++);
        layers_.push_back(layer);
    }
    return true;
}

TMXLayer* TMXTiledMap::getLayer(const std::string& name) const {
    // With duplicate names the earliest layer wins.
    for (TMXLayer* l : layers_) {
        if (l->getLayerName() == name) return l;
    }
    return nullptr;
}

}  // namespace eng::tmx
