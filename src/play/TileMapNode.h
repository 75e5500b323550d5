#pragma once
// One isometric sub-map of an area: its TMX map, its path-finding rectangle
// and grid, its boundary points toward neighbouring sub-maps, and the
// readers of the TMX object groups that place named points, decorations,
// the band and the monsters on the combined map node.
//
// A TMX file that cannot be loaded leaves the sub-map empty: no tiles, no
// bodies, no grid, and every path query answers false.

#include <string>
#include <vector>

#include "eng/Node.h"
#include "play/AStarPathNode.h"

class b2World;
class TileMapCombineNode;
class GameUnitB2DBodyNode;
struct ST_HERO_INFO;
namespace eng::tmx {
class TMXTiledMap;
class Value;
}  // namespace eng::tmx

/// An exit toward another sub-map.
struct BOUNDARY_POINT_INFO {
    std::string boundaryMap;   // sub-map name, or a nick name of one
    float x = 0.0f, y = 0.0f;  // map-node coordinates
};

/// Grids wider or taller than this many cells are not built (their sub-map
/// then finds no paths): 256 cells of 30 pixels cover 7680 pixels, well
/// beyond the largest map the game ships, and keep a damaged or hostile map
/// file from making the loader build millions of cells.
constexpr int kMaxGridCells = 256;
/// Path-finding rectangles whose origin lies farther than this (pixels)
/// from the map node's origin get no grid either.
constexpr float kMaxMapCoordinate = 1.0e6f;

class TileMapNode : public eng::Node {
  public:
    static TileMapNode* create();
    bool init() override;
    ~TileMapNode() override;

    /// Loads the TMX file and the sub-map's own data; false when the file
    /// could not be loaded (the sub-map stays empty).
    bool loadIsolTileMap(TileMapCombineNode* mapNode, const std::string& path, b2World* world);
    /// The same for a map already read (tools and fuzzing); null gives the
    /// empty sub-map.
    bool loadIsolTileMapWithMap(TileMapCombineNode* mapNode, eng::tmx::TMXTiledMap* map, b2World* world);

    /// A TMX object point in this node's space.
    eng::Vec2 getScreenPointIsometricTileMapObject(const eng::Vec2& p) const;
    /// The same plus the sub-map's position (map-node coordinates).
    eng::Vec2 objectMapPoint(const eng::Vec2& p) const {
        return getScreenPointIsometricTileMapObject(p) + getPosition();
    }

    void getAStarRectInfo();
    void getBoundaryPointInfo();
    void getMapEvetnInfo();

    void addAllMapNickPoint(TileMapCombineNode* mapNode);
    void addAllDecoObjdect(TileMapCombineNode* mapNode);
    void addAllDecoObjdectFromCollisionLayer(TileMapCombineNode* mapNode);

    bool isPossibleAddHeroCharacter() const;
    void addHeroCharacterIsometricTileMap(TileMapCombineNode* mapNode);
    void addAllMonsterIsometricTileMap(TileMapCombineNode* mapNode);
    /// One band hero placed at a point (index 0 is the leader).
    GameUnitB2DBodyNode* addHeroB2BodyByTileMapFile(TileMapCombineNode* mapNode, ST_HERO_INFO* hero,
                                                    const eng::Vec2& point, int index);
    /// One monster of a "mon_spawn" object.
    GameUnitB2DBodyNode* addMonB2BodyByTileMapFile(TileMapCombineNode* mapNode, const std::string& charId,
                                                   const eng::Vec2& point, const std::string& checkId,
                                                   int hitStatus, const std::string& eventId);

    /// Centre of a tile of the "base" layer in the TMX map's space; zero
    /// without a map or layer.
    eng::Vec2 getMapTilePosition(int column, int row) const;
    /// Whether a map-node point has a tile of this sub-map under it.
    bool isTileMapPoint(const eng::Vec2& p) const;
    void debugAStarBlockShow() {}
    void setShwoAStarBlock(bool show);

    /// Builds the walkability grid from the tiles and the world's static bodies.
    void setAstarPathFinderInfo();
    /// Plans a path inside the sub-map and appends its points to `list`.
    bool tapWithPoint(std::vector<eng::Vec2>& list, int bank, const eng::Vec2& from, const eng::Vec2& to);
    /// Whether the first two legs of the bank's path are free of walls.
    bool checkFirstPointAndSecondPoint(int bank, const eng::Vec2& from);
    /// Whether a map-node point lies in the path-finding rectangle (edges included).
    bool isInAstarRect(const eng::Vec2& p) const;

    eng::Vec2 astarOrigin;
    eng::Size astarSize;
    eng::Size tileSize;
    eng::Size mapPixelSize;
    std::string mapName;
    std::vector<BOUNDARY_POINT_INFO> boundaryPoints;
    AStarPathNode pathFinder;
    float gridCols = 0.0f;
    float gridRows = 0.0f;
    b2World* world = nullptr;
    eng::tmx::TMXTiledMap* tmxMap = nullptr;
    eng::Node* blockDebugNode = nullptr;

  private:
    TileMapCombineNode* mapNode() const;
    void placeDecoration(TileMapCombineNode* mapNode, const std::string& kindKey,
                         const eng::Vec2& subMapPoint, const std::string& instanceId,
                         const std::string& eventId, const std::string& tag, bool setKind);
};
