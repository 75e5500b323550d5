#pragma once
// Turns the "collision_line" shapes of an isometric TMX sub-map into static
// Box2D bodies in the map's world. Polygons ("points", at most 8) and
// rectangles become convex polygons; polylines become one two-sided edge
// per segment, so a fence blocks from both sides. Shapes Box2D would refuse
// (fewer than 3 points after welding, no area, zero-size rectangles,
// polylines of under two points, non-finite numbers) are skipped. Every
// vertex goes through the isometric projection of the map.
//
// A shape with "astar" "false" is not built: with a "char_id" it is kept
// for the unit of that name, without one it is dropped. A built shape with a
// "char_id" goes to the map node's prepared bodies.

#include <memory>
#include <string>

#include "eng/Math.h"
#include "eng/tmx/Value.h"
#include "play/MapRecords.h"

class b2World;
class TileMapCombineNode;
namespace eng::tmx {
class TMXTiledMap;
}

class b2Body;

/// Creates the fixtures of a definition on a body: its polygon, or one
/// fixture per edge of a polyline.
void attachFixtures(b2Body* body, FixtureDef& fixture);

/// Shape kinds of a collision object.
enum TILED_OBJECT_TYPE {
    TILED_OBJECT_NONE = -1,
    TILED_OBJECT_POLYGON = 0,
    TILED_OBJECT_POLYLINE = 1,
    TILED_OBJECT_RECT = 2,
    TILED_OBJECT_CIRCLE = 3,
};

class TiledObjectBodyCreator {
  public:
    void initMap(eng::tmx::TMXTiledMap* map, b2World* world);
    /// Builds the bodies of every object of the group.
    void createMapObjectBody(TileMapCombineNode* mapNode, const std::string& groupName,
                             const eng::Vec2& subMapPosition);

    static int getObjectType(const eng::tmx::ValueMap& object);
    std::unique_ptr<FixtureDef> createIsometricPolygon(const eng::tmx::ValueMap& object) const;
    std::unique_ptr<FixtureDef> createIsometricPolyline(const eng::tmx::ValueMap& object) const;
    std::unique_ptr<FixtureDef> createIsometricRect(const eng::tmx::ValueMap& object) const;

  private:
    b2Vec2 isoVertex(float ox, float oy, float vx, float vy) const;

    int orientation_ = -1;
    eng::tmx::TMXTiledMap* map_ = nullptr;
    b2World* world_ = nullptr;
    eng::Size mapSize_;
    eng::Size tileSize_;
};
