/*
 * Builds Box2D collision shapes from the objects of one TMX object group. initMap has to run
 * first, because it caches the map, the world and the sizes that createMapObjectBody reads. That
 * method takes each object in turn, lets getObjectType choose a builder, and gets back a
 * FixtureDef whose vertices are metres relative to the object's origin. The finished shape is
 * either moved to the map node's kept shapes or attached to a new static body; the builders
 * themselves do not touch the world.
 */
#include "play/TiledObjectBodyCreator.h"

#include <box2d/box2d.h>

#include <cmath>

#include "core/CommonUtil.h"
#include "eng/tmx/TMXTiledMap.h"
#include "play/B2Physics.h"
#include "play/TileMapCombineNode.h"

namespace {

// Box2D's default vertex limit for one polygon. An object with nine points is dropped whole, not
// cut down to eight.
constexpr int kMaxPolygonPoints = 8;

// NaN or infinity becomes 0, so the vertex arithmetic below starts from finite numbers.
float readFloat(const eng::tmx::ValueMap& object, const char* key) {
    const float v = eng::tmx::valueAt(object, key).asFloat();
    return std::isfinite(v) ? v : 0.0f;
}

/// The map-geometry filter: units use the same group, so walls always
/// collide with them.
void setMapGeometryFilter(b2FixtureDef& def) {
    def.filter.categoryBits = 0x0001;
    def.filter.maskBits = 0x0003;
    // Box2D compares groups first: two fixtures with the same positive group always collide, and
    // the category and mask bits decide only against fixtures of another group.
    def.filter.groupIndex = 1;
}

// A present value that is not a string also counts, so a numeric "char_id" passes; a missing value
// or an empty string does not.
bool hasText(const eng::tmx::ValueMap& object, const char* key) {
    if (!eng::tmx::hasValue(object, key)) return false;
    const eng::tmx::Value& v = eng::tmx::valueAt(object, key);
    return !(v.getType() == eng::tmx::Value::Type::STRING && v.asString().empty());
}

}  // namespace

// Both pointers are borrowed and must stay valid through the last createMapObjectBody call. With a
// null map the cached sizes keep their earlier values, but createMapObjectBody then returns before
// using them.
void TiledObjectBodyCreator::initMap(eng::tmx::TMXTiledMap* map, b2World* world) {
    map_ = map;
    world_ = world;
    if (!map) return;
    orientation_ = map->getMapOrientation();
    mapSize_ = map->getMapSize();
    tileSize_ = map->getTileSize();  // already divided by the content scale factor
}

// An explicit "type" wins over point lists. A rectangle therefore needs type "Rect": without it
// and without points the object is TILED_OBJECT_NONE and gets no body.
int TiledObjectBodyCreator::getObjectType(const eng::tmx::ValueMap& object) {
    const std::string type = eng::tmx::valueAt(object, "type").asString();
    if (type == "Circle") return TILED_OBJECT_CIRCLE;
    if (type == "Rect") return TILED_OBJECT_RECT;
    int kind = TILED_OBJECT_NONE;
    for (const auto& [key, value] : object) {
        if (key == "points") kind = TILED_OBJECT_POLYGON;
        if (key == "polylinePoints") kind = TILED_OBJECT_POLYLINE;
    }
    return kind;
}

// Takes an absolute vertex in metres, projects it, then subtracts the object's unprojected origin.
// The body is placed at that same unprojected origin, so adding the two gives back the projected
// point.
b2Vec2 TiledObjectBodyCreator::isoVertex(float ox, float oy, float vx, float vy) const {
    const eng::Vec2 iso = isoTileMapScaleTransform(isoTileMapRotateTransform(eng::Vec2(vx, vy)));
    return b2Vec2(iso.x - ox, iso.y - oy);
}

std::unique_ptr<FixtureDef> TiledObjectBodyCreator::createIsometricPolygon(
    const eng::tmx::ValueMap& object) const {
    const float ox = readFloat(object, "x") * kMetresPerPixel;
    const float oy = readFloat(object, "y") * kMetresPerPixel;
    const eng::tmx::ValueVector& points = eng::tmx::valueAt(object, "points").asValueVector();
    if (points.size() > kMaxPolygonPoints) return nullptr;
    std::vector<b2Vec2> vertices;
    for (const eng::tmx::Value& p : points) {
        const eng::tmx::ValueMap& pm = p.asValueMap();
        // Points are offsets from the object's origin with y counted downward, hence the minus: an
        // object at y 300 with a point y of 40 gives 260 pixels before projection.
        vertices.push_back(isoVertex(ox, oy, ox + readFloat(pm, "x") * kMetresPerPixel,
                                     oy - readFloat(pm, "y") * kMetresPerPixel));
    }
    auto polygon = std::make_unique<b2PolygonShape>();
    if (!makeConvexPolygon(vertices, *polygon)) return nullptr;
    auto fixture = std::make_unique<FixtureDef>();
    fixture->shape = std::move(polygon);
    return fixture;
}

std::unique_ptr<FixtureDef> TiledObjectBodyCreator::createIsometricPolyline(
    const eng::tmx::ValueMap& object) const {
    const float ox = readFloat(object, "x") * kMetresPerPixel;
    const float oy = readFloat(object, "y") * kMetresPerPixel;
    const eng::tmx::ValueVector& points = eng::tmx::valueAt(object, "polylinePoints").asValueVector();
    std::vector<b2Vec2> vertices;
    vertices.reserve(points.size());
    for (const eng::tmx::Value& p : points) {
        const eng::tmx::ValueMap& pm = p.asValueMap();
        vertices.push_back(isoVertex(ox, oy, ox + readFloat(pm, "x") * kMetresPerPixel,
                                     oy - readFloat(pm, "y") * kMetresPerPixel));
    }
    // The eight-point limit does not apply here, since each segment becomes a shape of its own.
    std::vector<b2EdgeShape> edges = makePolylineEdges(vertices);
    if (edges.empty()) return nullptr;
    auto fixture = std::make_unique<FixtureDef>();
    fixture->edges = std::move(edges);
    return fixture;
}

std::unique_ptr<FixtureDef> TiledObjectBodyCreator::createIsometricRect(
    const eng::tmx::ValueMap& object) const {
    const float ox = readFloat(object, "x") * kMetresPerPixel;
    const float oy = readFloat(object, "y") * kMetresPerPixel;
    const float w = readFloat(object, "width") * kMetresPerPixel;
    const float h = readFloat(object, "height") * kMetresPerPixel;
    // A non-finite width or height has become 0 in readFloat, so it is refused here too.
    if (w == 0.0f || h == 0.0f) return nullptr;
    // Each corner is projected separately, because a rectangle is generally no longer axis-aligned
    // after the isometric transform and could not be given to Box2D as a plain box.
    std::vector<b2Vec2> vertices = {isoVertex(ox, oy, ox, oy), isoVertex(ox, oy, ox, oy + h),
                                    isoVertex(ox, oy, ox + w, oy + h), isoVertex(ox, oy, ox + w, oy)};
    auto polygon = std::make_unique<b2PolygonShape>();
    if (!makeConvexPolygon(vertices, *polygon)) return nullptr;
    auto fixture = std::make_unique<FixtureDef>();
    fixture->shape = std::move(polygon);
    return fixture;
}

void TiledObjectBodyCreator::createMapObjectBody(TileMapCombineNode* mapNode, const std::string& groupName,
                                                 const eng::Vec2& subMapPosition) {
    if (!map_ || !world_ || !mapNode) return;
    const eng::tmx::TMXObjectGroup* group = map_->getObjectGroup(groupName);
    if (!group) return;
    if (orientation_ != eng::tmx::TMXOrientationIso) return;
    const eng::Vec2 mapPos = map_->getPosition();
    for (const eng::tmx::Value& value : group->getObjects()) {
        const eng::tmx::ValueMap& object = value.asValueMap();
        const float x = readFloat(object, "x");
        const float y = readFloat(object, "y");
        const int kind = getObjectType(object);
        // The last term lifts the shape by half the map's height in tiles: 50 rows of 32-pixel
        // tiles add 800 pixels before the conversion to metres.
        const b2Vec2 position(
            x * kMetresPerPixel + mapPos.x * kMetresPerPixel + subMapPosition.x * kMetresPerPixel,
            y * kMetresPerPixel + mapPos.y * kMetresPerPixel + subMapPosition.y * kMetresPerPixel +
                tileSize_.height * mapSize_.height * 0.5f * kMetresPerPixel);
        if (!isSaneMetres(position)) continue;
        std::unique_ptr<FixtureDef> fixture;
        if (kind == TILED_OBJECT_POLYLINE)
            fixture = createIsometricPolyline(object);
        else if (kind == TILED_OBJECT_RECT)
            fixture = createIsometricRect(object);
        else if (kind == TILED_OBJECT_POLYGON)
            fixture = createIsometricPolygon(object);
        if (!fixture) continue;
        // Set before the "astar" branch so that kept shapes carry the wall filter as well as built
        // ones.
        setMapGeometryFilter(fixture->def);

        const bool hasName = hasText(object, "char_id");
        const std::string name = hasName ? eng::tmx::valueAt(object, "char_id").asString() : std::string();
        if (hasText(object, "astar") && eng::tmx::valueAt(object, "astar").asString() == "false") {
            if (hasName) mapNode->keptShapeList.push_back({std::move(fixture), name, position.x, position.y});
            continue;
        }
        b2BodyDef bodyDef;
        bodyDef.type = b2_staticBody;
        bodyDef.position = position;
        bodyDef.angle = 0.0f;
        b2Body* body = world_->CreateBody(&bodyDef);
        // Box2D clones the shape in CreateFixture, so the definition may be destroyed at the end
        // of this pass.
        attachFixtures(body, *fixture);
        if (hasName) mapNode->preparedBodyList.push_back({name, body});
    }
}

void attachFixtures(b2Body* body, FixtureDef& fixture) {
    if (!body) return;
    if (fixture.shape) {
        fixture.def.shape = fixture.shape.get();
        body->CreateFixture(&fixture.def);
    }
    for (const b2EdgeShape& edge : fixture.edges) {
        fixture.def.shape = &edge;
        body->CreateFixture(&fixture.def);
    }
    // Leaves no pointer to one of the definition's own shapes behind, so it can be moved or
    // attached to another body.
    fixture.def.shape = nullptr;
}
