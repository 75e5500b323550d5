#pragma once
// The document model of a TMX tile map (the XML format of the Tiled editor)
// and its reader. Namespace eng::tmx holds the whole tile-map layer.
//
// What is read:
// - <map>: orientation ("orthogonal" 0, "hexagonal" 1, "isometric" 2,
//   "staggered" 3), width/height in tiles, tilewidth/tileheight in pixels,
//   custom properties.
// - <tileset>: firstgid, name, tile size and image (kept as declared; headless
//   builds load no tileset image and no external ".tsx" file).
// - <layer> (also inside <group>): name, size, offset, opacity, visibility,
//   properties and the tile gids of "csv", "base64" (uncompressed) or XML
//   <tile> data. Compressed or chunked data leave the gids empty: nothing
//   headless needs them.
// - <objectgroup> (also inside <group>): name, offset, properties and its
//   objects in file order.
//
// Each object is a ValueMap with "name" and "type" (text; Tiled 1.9's
// "class" attribute reads as "type"), "x", "y", "width", "height" (floats),
// "id" (int), "rotation" (float, when set), "gid" (int, tile objects only),
// "points" (polygon) or "polylinePoints" (polyline) as lists of {"x","y"}
// maps, and every custom property as a text value. The built-in keys win
// over a custom property of the same name.
//
// Object coordinates: "x" and the point lists are as in the file (points
// relative to the object, y counting downward). "y" is flipped to count
// upward from the bottom of the map: y = mapHeight * tileHeight - y_file -
// height_file (map height in tiles, tile height in pixels). The game's
// isometric position formulas rely on exactly this convention.
//
// Numbers must be finite. An object with a NaN, an infinity or a number
// beyond the float range in its coordinates, size, rotation or points is
// skipped (the rest of the map loads) and reported: one "tmx" log line and
// an entry in getSkippedObjects(). Such a number anywhere else (layer and
// group offsets, opacity, tileset sizes) refuses the map.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "eng/Math.h"
#include "eng/tmx/Value.h"

namespace eng::tmx {

enum TMXOrientation {
    TMXOrientationOrtho = 0,
    TMXOrientationHex = 1,
    TMXOrientationIso = 2,
    TMXOrientationStaggered = 3
};

struct TMXTilesetInfo {
    std::string name;
    uint32_t firstGid = 1;
    Size tileSize;
    int spacing = 0;
    int margin = 0;
    std::string source;       // external tileset file as declared, or ""
    std::string imageSource;  // tileset image as declared, or ""
    Size imageSize;
};

struct TMXLayerInfo {
    std::string name;
    Size layerSize;  // in tiles
    Vec2 offset;     // pixels, as in the file
    float opacity = 1.f;
    bool visible = true;
    ValueMap properties;
    /// Row-major gids (flip bits kept), layerSize.width * layerSize.height
    /// entries, or empty when the data were compressed or chunked.
    std::vector<uint32_t> gids;
};

class TMXObjectGroup {
  public:
    const std::string& getGroupName() const { return name_; }
    void setGroupName(std::string name) { name_ = std::move(name); }
    /// The group's offset in pixels as in the file (the game's maps use 0).
    const Vec2& getPositionOffset() const { return offset_; }
    void setPositionOffset(const Vec2& o) { offset_ = o; }
    const ValueMap& getProperties() const { return properties_; }
    ValueMap& getProperties() { return properties_; }
    Value getProperty(const std::string& name) const { return valueAt(properties_, name); }
    /// Every object, in file order; each is a Value holding a ValueMap.
    const ValueVector& getObjects() const { return objects_; }
    ValueVector& getObjects() { return objects_; }
    /// The first object with that "name", or an empty map.
    ValueMap getObject(const std::string& objectName) const;

  private:
    std::string name_;
    Vec2 offset_;
    ValueMap properties_;
    ValueVector objects_;
};

class TMXMapInfo {
  public:
    /// Reads a TMX document; null when it is not a valid map (the reason goes
    /// to `error` when given).
    static std::unique_ptr<TMXMapInfo> parse(std::string_view xml, std::string* error = nullptr);
    /// Reads a TMX file through the file utility; null for an unsafe name
    /// (see eng/ResourceName.h), a missing file or an invalid document.
    static std::unique_ptr<TMXMapInfo> createFromFile(const std::string& path, std::string* error = nullptr);

    int getOrientation() const { return orientation_; }
    /// Size in tiles.
    const Size& getMapSize() const { return mapSize_; }
    /// Tile size in pixels, as in the file.
    const Size& getTileSize() const { return tileSize_; }
    const ValueMap& getProperties() const { return properties_; }
    const std::vector<TMXTilesetInfo>& getTilesets() const { return tilesets_; }
    const std::vector<TMXLayerInfo>& getLayers() const { return layers_; }
    const std::vector<TMXObjectGroup>& getObjectGroups() const { return objectGroups_; }
    /// First layer / object group of that name, or null.
    const TMXLayerInfo* getLayer(const std::string& name) const;
    const TMXObjectGroup* getObjectGroup(const std::string& name) const;
    /// One line per object the reader skipped, in file order: which object
    /// of which group, and why.
    const std::vector<std::string>& getSkippedObjects() const { return skipped_; }

  private:
    friend class TMXReader;
    int orientation_ = TMXOrientationOrtho;
    Size mapSize_;
    Size tileSize_;
    ValueMap properties_;
    std::vector<TMXTilesetInfo> tilesets_;
    std::vector<TMXLayerInfo> layers_;
    std::vector<TMXObjectGroup> objectGroups_;
    std::vector<std::string> skipped_;
};

/// Position of tile (col, row) in an isometric layer of `layerSize` tiles of
/// `tileSize` points: the lower-left corner of the tile's bounding box, with
/// x = tw/2 (W + col - row - 1), y = th/2 (2H - col - row - 2). Add half a
/// tile on each axis for the tile's centre.
Vec2 isoTilePosition(const Size& layerSize, const Size& tileSize, float col, float row);

}  // namespace eng::tmx
