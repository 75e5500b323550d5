#pragma once
// Tile-map nodes: the map and its tile layers (eng::tmx). Nothing is drawn
// headless; the nodes carry what the game reads: sizes, tile positions, the
// object groups with their property maps and the map's properties.
//
// Sizes: the map size is in tiles; the tile size is the file's pixels
// divided by the director's content scale factor (points). The map's and
// each layer's content size is map size x tile size. Layers are children of
// the map named after their layer, in file order.

#include <memory>
#include <string>
#include <vector>

#include "eng/Node.h"
#include "eng/tmx/TMXMapInfo.h"

namespace eng::tmx {

class TMXLayer : public Node {
  public:
    static TMXLayer* create(const TMXLayerInfo& info, const Size& mapTileSize, int orientation);

    const std::string& getLayerName() const { return info_.name; }
    const Size& getLayerSize() const { return info_.layerSize; }
    const Size& getMapTileSize() const { return mapTileSize_; }
    int getLayerOrientation() const { return orientation_; }
    const ValueMap& getProperties() const { return info_.properties; }
    Value getProperty(const std::string& name) const { return valueAt(info_.properties, name); }
    /// Lower-left corner of the tile (col, row) in the layer's space. For
    /// isometric layers x = tw/2 (W + col - row - 1), y = th/2 (2H - col -
    /// row - 2); orthogonal (and other) layers use (col tw, (H - row - 1) th).
    Vec2 getPositionAt(const Vec2& tileCoordinate) const;
    /// The gid at (col, row) with its flip bits, 0 outside the layer or when
    /// the data were not decoded.
    uint32_t getTileGIDAt(const Vec2& tileCoordinate) const;

  private:
    TMXLayer() = default;
    TMXLayerInfo info_;
    Size mapTileSize_;
    int orientation_ = TMXOrientationOrtho;
};

class TMXTiledMap : public Node {
  public:
    /// Null for an unsafe name, a missing file or an invalid map.
    static TMXTiledMap* create(const std::string& tmxFile);
    /// From TMX text held in memory; null when it is not a valid map.
    static TMXTiledMap* createWithXML(const std::string& tmxText);
    /// From a document already read; null when `info` is null.
    static TMXTiledMap* createWithInfo(std::unique_ptr<TMXMapInfo> info);

    /// 0 orthogonal, 1 hexagonal, 2 isometric, 3 staggered.
    int getMapOrientation() const { return info_->getOrientation(); }
    const Size& getMapSize() const { return info_->getMapSize(); }
    /// Tile size in points (file pixels / content scale factor).
    const Size& getTileSize() const { return tileSize_; }
    /// The first layer of that name, or null.
    TMXLayer* getLayer(const std::string& name) const;
    /// The first object group of that name, or null.
    const TMXObjectGroup* getObjectGroup(const std::string& name) const {
        return info_->getObjectGroup(name);
    }
    const std::vector<TMXObjectGroup>& getObjectGroups() const { return info_->getObjectGroups(); }
    const ValueMap& getProperties() const { return info_->getProperties(); }
    Value getProperty(const std::string& name) const { return valueAt(info_->getProperties(), name); }
    const TMXMapInfo& getMapInfo() const { return *info_; }

  private:
    TMXTiledMap() = default;
    bool initWithInfo(std::unique_ptr<TMXMapInfo> info);
    std::unique_ptr<TMXMapInfo> info_;
    Size tileSize_;
    std::vector<TMXLayer*> layers_;
};

}  // namespace eng::tmx
