/*
 * Loads one isometric Tiled map as a scene node, copies what its object groups describe into the
 * parent map, and finds walking paths over a 30-pixel grid laid across it. Loading fixes the map
 * sizes first, because the object projection needs them, then reads the path rectangle, boundary
 * points and events, creates the collision bodies, and tests the grid cells against those bodies
 * last. Scenery, named points, heroes and monsters are added by separate passes that take the
 * target map and do nothing without a loaded Tiled map. This node's position is baked into the
 * results, so it has to be set before loading.
 */
#include "play/TileMapNode.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "core/CommonUtil.h"
#include "core/GameFileDataInfo.h"
#include "core/GameRandom.h"
#include "core/HeroBandInfo.h"
#include "eng/DrawNode.h"
#include "eng/Label.h"
#include "eng/ResourceName.h"
#include "eng/Sprite.h"
#include "eng/spine/SkeletonNodes.h"
#include "eng/tmx/TMXTiledMap.h"
#include "events/GameMsgEvent.h"
#include "play/B2Physics.h"
#include "play/TileMapCombineNode.h"
#include "play/TiledObjectBodyCreator.h"

using eng::tmx::hasValue;
using eng::tmx::valueAt;
using eng::tmx::ValueMap;

namespace {

// The corner offsets of 15 in setAstarPathFinderInfo are half of this value, so the two have to
// change together.
constexpr float kGridCell = 30.0f;
const char* const kMapObjectSkeletonDir = "res/map/mapobj_effect/json/";
const char* const kMapObjectAtlas = "res/map/mapobj_effect/image/map_obj.txt";

// Each axis is cleaned separately: a NaN or infinite x becomes 0 while a valid y is kept, so one
// bad number cannot spread through the projection.
eng::Vec2 objectPoint(const ValueMap& object) {
    float x = valueAt(object, "x").asFloat();
    float y = valueAt(object, "y").asFloat();
    if (!std::isfinite(x)) x = 0.0f;
    if (!std::isfinite(y)) y = 0.0f;
    return eng::Vec2(x, y);
}

std::string text(const ValueMap& object, const char* key) {
    return valueAt(object, key).asString();
}

// Null, empty text and exactly "-1" all mean that the table cell names nothing. The match is on
// text, so "-1.0" would still count as a name.
bool usable(const char* cell) {
    return cell && *cell && std::string(cell) != "-1";
}

// strtof reads a leading number and ignores the rest, so "12px" gives 12 and "abc" gives 0. A
// value too large for a float comes back infinite and is turned into 0 as well.
float cellFloat(const char* cell) {
    if (!cell) return 0.0f;
    const float v = std::strtof(cell, nullptr);
    return std::isfinite(v) ? v : 0.0f;
}

}  // namespace

TileMapNode* TileMapNode::create() {
    return eng::createWithInit(new TileMapNode());
}

bool TileMapNode::init() {
    astarOrigin = eng::Vec2();
    astarSize = eng::Size();
    tileSize = eng::Size();
    mapPixelSize = eng::Size();
    gridCols = gridRows = 0.0f;
    world = nullptr;
    tmxMap = nullptr;
    blockDebugNode = nullptr;
    boundaryPoints.clear();
    return Node::init();
}

TileMapNode::~TileMapNode() = default;

// Null while this node has no parent, or has one of another type. getMapEvetnInfo depends on this,
// so events are read just when the node is already attached to the combined map.
TileMapCombineNode* TileMapNode::mapNode() const {
    return dynamic_cast<TileMapCombineNode*>(getParent());
}

// A map that fails to load is passed on as null, and the other loader turns that into false.
bool TileMapNode::loadIsolTileMap(TileMapCombineNode* mapNode, const std::string& path, b2World* w) {
    world = w;
    return loadIsolTileMapWithMap(mapNode, eng::tmx::TMXTiledMap::create(path), w);
}

// The mapNode argument goes to the collision body creator alone; the event pass finds its map
// through getParent() instead. Both should therefore be the same node, with this one attached
// before the call.
bool TileMapNode::loadIsolTileMapWithMap(TileMapCombineNode* mapNode, eng::tmx::TMXTiledMap* map,
                                         b2World* w) {
    world = w;
    tmxMap = map;
    // On failure the sizes stay as they were and tmxMap is null, which makes the later object
    // passes return early.
    if (!tmxMap) return false;
    addChild(tmxMap);
    tileSize = tmxMap->getTileSize();
    const eng::Size tiles = tmxMap->getMapSize();
    // Tile size times tile count: 64x32 tiles on a 20x20 map give 1280x640. This must be set
    // before any object is projected, since half the height is part of that formula.
    mapPixelSize = eng::Size(tileSize.width * tiles.width, tileSize.height * tiles.height);
    setContentSize(mapPixelSize);
    getAStarRectInfo();
    getBoundaryPointInfo();
    getMapEvetnInfo();
    TiledObjectBodyCreator creator;
    creator.initMap(tmxMap, world);
    // The bodies must exist before the path grid is built, because the grid finds its walls by
    // querying the physics world.
    creator.createMapObjectBody(mapNode, "collision_line", getPosition());
    setAstarPathFinderInfo();
    debugAStarBlockShow();
    // Has to follow debugAStarBlockShow, as hiding does nothing while there is no debug node.
    setShwoAStarBlock(false);
    return true;
}

// Turns the object's square axes into the isometric diamond: x is the sum of both axes, y is half
// their difference measured from mid-height. With a map 640 high at the origin, (100, 40) becomes
// (140, 290), from 320 + (40 - 100) / 2. This node's own position is not included, so callers add
// it where they need it.
eng::Vec2 TileMapNode::getScreenPointIsometricTileMapObject(const eng::Vec2& p) const {
    const eng::Vec2 t = tmxMap ? tmxMap->getPosition() : eng::Vec2();
    return eng::Vec2(t.x + p.x + p.y, t.y + mapPixelSize.height / 2.0f + (p.y - p.x) / 2.0f);
}

// Projects the "astar_rect_point" objects and takes their bounding box as the path-finding area.
// The order in which the points were placed in the map does not matter.
void TileMapNode::getAStarRectInfo() {
    std::vector<eng::Vec2> points;
    if (const eng::tmx::TMXObjectGroup* group = tmxMap ? tmxMap->getObjectGroup("info_object") : nullptr) {
        for (const eng::tmx::Value& v : group->getObjects()) {
            const ValueMap& object = v.asValueMap();
            if (text(object, "name") == "astar_rect_point") {
                points.push_back(getScreenPointIsometricTileMapObject(objectPoint(object)));
            }
        }
    }
    // Exactly four points are required; with three or five, the whole map area below is used
    // instead.
    if (points.size() == 4) {
        float minX = points[0].x, maxX = points[0].x, minY = points[0].y, maxY = points[0].y;
        for (const eng::Vec2& p : points) {
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
        }
        // Adding the node position moves the origin into the parent's space, where tap points and
        // grid cells are also expressed.
        astarOrigin = eng::Vec2(minX, minY) + getPosition();
        astarSize = eng::Size(maxX - minX, maxY - minY);
        return;
    }
    // The fallback keeps its odd height: half the map height in tiles plus
    // the pixel height.
    astarOrigin = getPosition();
    // For a map 20 tiles and 640 pixels high this gives 20 * 0.5 + 640 = 650.
    const float tilesHigh = tmxMap ? tmxMap->getMapSize().height : 0.0f;
    astarSize = eng::Size(mapPixelSize.width, tilesHigh * 0.5f + mapPixelSize.height);
}

// Stores where this map touches another one, under the name of that other map. Objects with the
// right name but no "boundary_map" value are skipped.
void TileMapNode::getBoundaryPointInfo() {
    const eng::tmx::TMXObjectGroup* group = tmxMap ? tmxMap->getObjectGroup("info_object") : nullptr;
    if (!group) return;
    for (const eng::tmx::Value& v : group->getObjects()) {
        const ValueMap& object = v.asValueMap();
        if (text(object, "name") != "boundary_point" || !hasValue(object, "boundary_map")) continue;
        const eng::Vec2 p = objectMapPoint(objectPoint(object));
        boundaryPoints.push_back({text(object, "boundary_map"), p.x, p.y});
    }
}

// Handles the "event" objects of the info group in two ways: step and touch areas become polygon
// conditions on a scripted event, while "NPC_CLICK" becomes an invisible entry in the parent's
// object list. Other types are ignored.
void TileMapNode::getMapEvetnInfo() {
    TileMapCombineNode* map = mapNode();
    const eng::tmx::TMXObjectGroup* group = tmxMap ? tmxMap->getObjectGroup("info_object") : nullptr;
    if (!group || !map) return;
    for (const eng::tmx::Value& v : group->getObjects()) {
        const ValueMap& object = v.asValueMap();
        if (text(object, "name") != "event") continue;
        const std::string type = text(object, "type");
        if (type == "STEP_POS" || type == "TOUCH_POS") {
            // The rectangle's corners in map space become one area condition
            // of the event it names (when the script has that event).
            const eng::Vec2 o = objectPoint(object);
            float w = valueAt(object, "width").asFloat();
            float h = valueAt(object, "height").asFloat();
            if (!std::isfinite(w)) w = 0.0f;
            if (!std::isfinite(h)) h = 0.0f;
            // The corners run round the rectangle's edge, so neighbouring entries are always
            // joined by a side. Listing them row by row would make the polygon cross itself.
            const std::vector<eng::Vec2> polygon = {
                objectMapPoint(o), objectMapPoint(eng::Vec2(o.x, o.y + h)),
                objectMapPoint(eng::Vec2(o.x + w, o.y + h)), objectMapPoint(eng::Vec2(o.x + w, o.y))};
            if (GameMsgEvent* events = GameMsgEvent::peekInstance())
                events->addEventAreaCondition(text(object, "event_id"),
                                              type == "STEP_POS" ? COND_STEP_AREA : COND_TOUCH_AREA, polygon);
            // The outline goes to the developer drawing slot when there is one.
            if (map->debugDrawNode) {
                eng::DrawNode* outline = eng::DrawNode::create();
                outline->setLineWidth(2.0f);
                outline->drawPoly(polygon.data(), static_cast<unsigned>(polygon.size()), true,
                                  eng::Color4B(255, 0, 0, 255));
                map->debugNodeAddDrawNode(outline);
            }
            continue;
        }
        if (type == "NPC_CLICK") {
            MAP_OBJ_NODE record;
            initMapObject(&record);
            // An empty node gives the click target a position in the scene without drawing
            // anything.
            eng::Node* node = eng::Node::create();
            node->setPosition(objectMapPoint(objectPoint(object)));
            map->addChild(node, 0);
            record.objNode = node;
            map->objectList.push_back(std::move(record));
            // The local record has been moved from, so later changes go through the stored
            // element. checkMapObjectB2dBody also receives a pointer to that element, not to a
            // local that dies at the end of this block.
            MAP_OBJ_NODE& placed = map->objectList.back();
            if (hasValue(object, "obj_id")) {
                placed.objId = text(object, "obj_id");
                // Runs after objId is filled in, and before the event id is.
                map->checkMapObjectB2dBody(&placed);
            }
            if (hasValue(object, "event_id")) placed.objEventId = text(object, "event_id");
        }
    }
}

// Collects named points from four groups into the parent's list, each tagged with mapName so that
// equal names in different sub-maps can be told apart. Nothing is filtered for duplicates: a name
// used twice gives two entries.
void TileMapNode::addAllMapNickPoint(TileMapCombineNode* map) {
    if (!map || !tmxMap) return;
    for (const char* name : {"dummy", "mon_spawn", "pot", "mode"}) {
        const eng::tmx::TMXObjectGroup* group = tmxMap->getObjectGroup(name);
        if (!group) continue;
        for (const eng::tmx::Value& v : group->getObjects()) {
            const ValueMap& object = v.asValueMap();
            const std::string pointName = text(object, "name");
            if (pointName.empty()) continue;
            const eng::Vec2 p = objectMapPoint(objectPoint(object));
            map->nickPointList.push_back({mapName, pointName, p.x, p.y});
        }
    }
}

// Builds one scenery object from its "object_data" row and appends it to the parent's list. Cell 6
// names a skeleton and cell 1 a sprite; the skeleton wins when both are usable. Cells 2 and 3 are
// a shift in pixels for a skeleton but an anchor point for a sprite. An unknown kind, or a
// resource that cannot be created, leaves the list unchanged.
void TileMapNode::placeDecoration(TileMapCombineNode* map, const std::string& kindKey,
                                  const eng::Vec2& subMapPoint, const std::string& instanceId,
                                  const std::string& eventId, const std::string& tag, bool setKind) {
    GameFileDataInfo* data = GameFileDataInfo::getInstance();
    if (!data->getValueDataFromValList("object_data", kindKey)) return;
    auto cell = [&](int c) { return data->getOneValueFromValList("object_data", kindKey, c); };
    const char* sprite = cell(1);
    const char* skeleton = cell(6);
    const float offX = cellFloat(cell(2));
    const float offY = cellFloat(cell(3));
    const float scale = cellFloat(cell(4));
    const char* layerCell = cell(5);
    const bool topLayer = layerCell && std::atoi(layerCell) != 0;

    MAP_OBJ_NODE record;
    initMapObject(&record);
    eng::Node* labelParent = nullptr;
    if (usable(skeleton)) {
        const std::string file = std::string(kMapObjectSkeletonDir) + skeleton;
        // The renderer is looked up on the map first and added just when missing, so objects of
        // the same kind draw on one set of skeleton data while each gets its own animation.
        eng::spine::SkeletonRenderer* renderer = map->getSpineSkeletonRenderer(file, kMapObjectAtlas);
        if (!renderer) renderer = map->addSpineSkeletonRenderer(file, kMapObjectAtlas);
        if (!renderer) return;
        eng::spine::SkeletonAnimation* animation =
            eng::spine::SkeletonAnimation::createWithData(renderer->getSkeletonData());
        if (!animation) return;
        // Set for the "deco_object" pass and not for the collision pass, whose records keep the
        // kind that initMapObject gave them.
        if (setKind) record.objKind = kindKey;
        const char* animationName = cell(7);
        if (animationName) animation->setAnimation(0, animationName, true);
        animation->setScale(scale);
        // Advances the animation by 0.0 to 0.9 seconds, so copies of one object do not move in
        // step. A draw of 37 leaves 7 after the modulo and gives 0.7.
        animation->update(static_cast<float>(uniformRand(0, 100000) % 10) / 10.0f);
        const eng::Vec2 position = subMapPoint + eng::Vec2(offX, offY) + getPosition();
        animation->setPosition(position);
        // The depth comes from the final y, so for a skeleton the offset in cell 3 also shifts its
        // drawing order. A non-zero cell 5 replaces this with the fixed top depth.
        map->addChild(animation, topLayer ? map->maxSubMapZ : map->unitZOrder(position.y) + 1);
        record.objSkeleton = animation;
        labelParent = animation;
    } else if (usable(sprite)) {
        eng::Sprite* node = eng::isSafeResourceName(sprite) ? eng::Sprite::create(sprite) : nullptr;
        // A sprite that does not load (or has no size to anchor by) is not placed.
        if (!node) return;
        const eng::Size size = node->getContentSize();
        // Written as negated comparisons so that a NaN size is refused along with zero, before it
        // is used as a divisor below.
        if (!(size.width > 0.0f) || !(size.height > 0.0f)) return;
        if (setKind) record.objKind = kindKey;
        // The offset is a pixel inside the image that should sit on the map point. For a 200x100
        // sprite, an offset of (100, 20) gives the anchor (0.5, 0.2).
        node->setAnchorPoint(eng::Vec2(offX / size.width, offY / size.height));
        node->setScale(scale);
        const eng::Vec2 position = subMapPoint + getPosition();
        node->setPosition(position);
        map->addChild(node, topLayer ? map->maxSubMapZ : map->unitZOrder(position.y) + 1);
        record.objSprite = node;
        labelParent = node;
    } else {
        return;
    }
    map->objectList.push_back(std::move(record));
    MAP_OBJ_NODE& placed = map->objectList.back();
    // Without an instance id the object stays pure scenery: no id is stored and no body check is
    // made.
    if (!instanceId.empty()) {
        placed.objId = instanceId;
        map->checkMapObjectB2dBody(&placed);
    }
    if (!eventId.empty()) placed.objEventId = eventId;
    if (!tag.empty()) {
        eng::Label* label = eng::Label::createWithSystemFont(
            tag, "Arial", 20, eng::Size(), eng::TextHAlignment::CENTER, eng::TextVAlignment::TOP);
        label->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
        label->setPosition(eng::Vec2(0.0f, 0.0f));
        // labelParent cannot be null here, since both branches that get this far have set it.
        labelParent->addChild(label, 1);
    }
}

// Passes the projected point without this node's position, because placeDecoration adds that
// itself; adding it here would shift the object twice.
void TileMapNode::addAllDecoObjdect(TileMapCombineNode* map) {
    const eng::tmx::TMXObjectGroup* group = tmxMap ? tmxMap->getObjectGroup("deco_object") : nullptr;
    if (!group || !map) return;
    for (const eng::tmx::Value& v : group->getObjects()) {
        const ValueMap& object = v.asValueMap();
        if (!hasValue(object, "map_obj_id")) continue;
        placeDecoration(map, text(object, "map_obj_id"),
                        getScreenPointIsometricTileMapObject(objectPoint(object)),
                        hasValue(object, "obj_id") ? text(object, "obj_id") : std::string(),
                        hasValue(object, "event_id") ? text(object, "event_id") : std::string(),
                        hasValue(object, "tag") ? text(object, "tag") : std::string(), true);
    }
}

// Places scenery on collision lines that carry a "map_obj_id", at the first vertex of the line.
// The instance id is read from "char_id" here, not from "obj_id" as in the other pass.
void TileMapNode::addAllDecoObjdectFromCollisionLayer(TileMapCombineNode* map) {
    const eng::tmx::TMXObjectGroup* group = tmxMap ? tmxMap->getObjectGroup("collision_line") : nullptr;
    if (!group || !map) return;
    for (const eng::tmx::Value& v : group->getObjects()) {
        const ValueMap& object = v.asValueMap();
        const eng::tmx::ValueVector& points = valueAt(object, "polylinePoints").asValueVector();
        if (points.empty() || !hasValue(object, "map_obj_id")) continue;
        const eng::tmx::ValueMap& first = points.front().asValueMap();
        float fx = valueAt(first, "x").asFloat();
        float fy = valueAt(first, "y").asFloat();
        if (!std::isfinite(fx)) fx = 0.0f;
        if (!std::isfinite(fy)) fy = 0.0f;
        const eng::Vec2 p = objectPoint(object);
        placeDecoration(map, text(object, "map_obj_id"),
                        getScreenPointIsometricTileMapObject(eng::Vec2(p.x + fx, p.y - fy)),
                        hasValue(object, "char_id") ? text(object, "char_id") : std::string(),
                        hasValue(object, "event_id") ? text(object, "event_id") : std::string(),
                        hasValue(object, "tag") ? text(object, "tag") : std::string(), false);
    }
}

// Looks for the same "hero_spawn" name that addHeroCharacterIsometricTileMap uses, so true means
// that pass will find a spawn point.
bool TileMapNode::isPossibleAddHeroCharacter() const {
    const eng::tmx::TMXObjectGroup* group = tmxMap ? tmxMap->getObjectGroup("info_object") : nullptr;
    if (!group) return false;
    for (const eng::tmx::Value& v : group->getObjects()) {
        if (text(v.asValueMap(), "name") == "hero_spawn") return true;
    }
    return false;
}

void TileMapNode::addHeroCharacterIsometricTileMap(TileMapCombineNode* map) {
    const eng::tmx::TMXObjectGroup* group = tmxMap ? tmxMap->getObjectGroup("info_object") : nullptr;
    if (!group || !map) return;
    for (const eng::tmx::Value& v : group->getObjects()) {
        const ValueMap& object = v.asValueMap();
        if (text(object, "name") != "hero_spawn") continue;
        const eng::Vec2 point = objectMapPoint(objectPoint(object));
        int index = 0;
        // Iterates by reference because the address of each hero is handed on; a copy would leave
        // a pointer to a loop variable. All heroes get the same point and are told apart by index,
        // counting from 0.
        for (ST_HERO_INFO& hero : HeroBandInfo::getInstance()->heroes) {
            addHeroB2BodyByTileMapFile(map, &hero, point, index++);
        }
        // The first spawn point takes the whole band. Going on to a second one would add every
        // hero again.
        return;
    }
}

void TileMapNode::addAllMonsterIsometricTileMap(TileMapCombineNode* map) {
    const eng::tmx::TMXObjectGroup* group = tmxMap ? tmxMap->getObjectGroup("mon_spawn") : nullptr;
    if (!group || !map) return;
    for (const eng::tmx::Value& v : group->getObjects()) {
        const ValueMap& object = v.asValueMap();
        const eng::Vec2 point = objectMapPoint(objectPoint(object));
        const std::string checkId = hasValue(object, "check_id") ? text(object, "check_id") : std::string();
        const std::string eventId = hasValue(object, "event_id") ? text(object, "event_id") : std::string();
        // A spawn point that does not give a hit status gets 1, not 0.
        const int hitStatus = hasValue(object, "hit_status") ? valueAt(object, "hit_status").asInt() : 1;
        // An object without a monster id spawns nothing, but addAllMapNickPoint can still record
        // it as a named point.
        if (hasValue(object, "mon_id")) {
            addMonB2BodyByTileMapFile(map, text(object, "mon_id"), point, checkId, hitStatus, eventId);
        }
    }
}

// Reports the request to the observer, if one is set, and then has the map create the unit. The
// observer runs first, so it cannot count on the unit existing yet. A null hero is reported with
// an empty id.
GameUnitB2DBodyNode* TileMapNode::addHeroB2BodyByTileMapFile(TileMapCombineNode* map, ST_HERO_INFO* hero,
                                                             const eng::Vec2& point, int index) {
    if (!map) return nullptr;
    if (map->spawnObserver) {
        MAP_SPAWN_REQUEST request;
        request.kind = 1;
        request.subMapName = mapName;
        request.hero = hero;
        request.id = hero ? hero->heroId : std::string();
        request.point = point;
        request.index = index;
        map->spawnObserver(request);
    }
    return map->addHeroUnit(this, hero, point, index);
}

// Follows the same order as the hero version, with kind 2 marking a monster and the character id
// taking the place of the hero pointer.
GameUnitB2DBodyNode* TileMapNode::addMonB2BodyByTileMapFile(TileMapCombineNode* map,
                                                            const std::string& charId, const eng::Vec2& point,
                                                            const std::string& checkId, int hitStatus,
                                                            const std::string& eventId) {
    if (!map) return nullptr;
    if (map->spawnObserver) {
        MAP_SPAWN_REQUEST request;
        request.kind = 2;
        request.subMapName = mapName;
        request.id = charId;
        request.point = point;
        request.checkId = checkId;
        request.hitStatus = hitStatus;
        request.eventId = eventId;
        map->spawnObserver(request);
    }
    return map->addMapMonsterUnit(this, charId, point, checkId, hitStatus, eventId);
}

// Adds half a tile to the layer's position for the tile, to reach its middle. The result does not
// include this node's position, and a missing "base" layer gives (0, 0).
eng::Vec2 TileMapNode::getMapTilePosition(int column, int row) const {
    eng::tmx::TMXLayer* layer = tmxMap ? tmxMap->getLayer("base") : nullptr;
    if (!layer) return eng::Vec2();
    return layer->getPositionAt(eng::Vec2(static_cast<float>(column), static_cast<float>(row))) +
           eng::Vec2(tileSize.width * 0.5f, tileSize.height * 0.5f);
}

// Expects a point in the parent's space and subtracts this node's position before looking up the
// tile. A negative index on either axis means the point is off the map; the grid builder applies
// the same test to its cells.
bool TileMapNode::isTileMapPoint(const eng::Vec2& p) const {
    if (!tmxMap) return false;
    const eng::Vec2 tile = GetTileCoordinateWithNodeSpacePosition(tmxMap, p - getPosition());
    return tile.x >= 0.0f && tile.y >= 0.0f;
}

void TileMapNode::setShwoAStarBlock(bool show) {
    if (blockDebugNode) blockDebugNode->setVisible(show);
}

// Uses the parent's space, like astarOrigin. All four edges count as inside.
bool TileMapNode::isInAstarRect(const eng::Vec2& p) const {
    return p.x >= astarOrigin.x && p.x <= astarOrigin.x + astarSize.width && p.y >= astarOrigin.y &&
           p.y <= astarOrigin.y + astarSize.height;
}

// Builds the walkability grid in three tests per cell: off the map, centre inside a body, then a
// wall crossing one of the sides. Every cell may visit every body in the world, so the cost grows
// with both. The refusals at the top leave gridCols and gridRows untouched.
void TileMapNode::setAstarPathFinderInfo() {
    if (!std::isfinite(astarSize.width) || !std::isfinite(astarSize.height) || astarSize.width < 0.0f ||
        astarSize.height < 0.0f || !std::isfinite(astarOrigin.x) || !std::isfinite(astarOrigin.y)) {
        return;
    }
    // The extra cell covers the remainder: a width of 640 gives floor(21.33) + 1 = 22 columns. An
    // exact multiple gets one more too, so 600 gives 21.
    const float colsF = std::floor(astarSize.width / kGridCell) + 1.0f;
    const float rowsF = std::floor(astarSize.height / kGridCell) + 1.0f;
    // Compared while still floats, because converting a float that does not fit into an int is
    // undefined.
    if (colsF > kMaxGridCells || rowsF > kMaxGridCells) return;
    // Far from the origin a float no longer tells a cell's sides apart.
    if (std::fabs(astarOrigin.x) > kMaxMapCoordinate || std::fabs(astarOrigin.y) > kMaxMapCoordinate) return;
    gridCols = colsF;
    gridRows = rowsF;
    const int cols = static_cast<int>(colsF);
    const int rows = static_cast<int>(rowsF);
    // Must come before the loops, which read each cell's position from the array prepared here.
    pathFinder.initWalkAbility2dArray(cols, rows, astarOrigin);

    for (int x = 0; x < cols; ++x) {
        for (int y = 0; y < rows; ++y) {
            const eng::Vec2 c = pathFinder.walkAbility[x][y].position;
            const eng::Vec2 tile = GetTileCoordinateWithNodeSpacePosition(tmxMap, c - getPosition());
            if (tile.x < 0.0f || tile.y < 0.0f) {
                pathFinder.setBlocked(x, y, true);
                continue;
            }
            // Without a physics world, off-map cells are still blocked and all others stay
            // walkable.
            if (!world) continue;
            const b2Vec2 centre = toMetres(c);
            bool blocked = false;
            for (b2Body* body = world->GetBodyList(); body && !blocked; body = body->GetNext()) {
                // Bodies that belong to a unit are skipped; otherwise anyone standing there during
                // loading would become a permanent wall in the grid.
                if (bodyUnit(body) != nullptr) continue;
                b2Fixture* first = body->GetFixtureList();
                if (!first) continue;
                // Box2D's TestPoint is false for edge and chain shapes, which have no inside.
                // Solid shapes are caught here, and thin lines are left to the rays below.
                if (first->GetShape()->TestPoint(body->GetTransform(), centre)) blocked = true;
            }
            if (!blocked) {
                // The first corner is repeated at the end so that side + 1 stays in range and the
                // fourth ray closes the square.
                const b2Vec2 corners[5] = {
                    toMetres(c + eng::Vec2(-15.0f, -15.0f)), toMetres(c + eng::Vec2(-15.0f, 15.0f)),
                    toMetres(c + eng::Vec2(15.0f, 15.0f)), toMetres(c + eng::Vec2(15.0f, -15.0f)),
                    toMetres(c + eng::Vec2(-15.0f, -15.0f))};
                for (int side = 0; side < 4 && !blocked; ++side) {
                    RayCastAnyCallback callback;
                    castRay(*world, &callback, corners[side], corners[side + 1]);
                    if (callback.hit) blocked = true;
                }
            }
            if (blocked) pathFinder.setBlocked(x, y, true);
        }
    }
}

// Searches for a path in bank 1 or 2 and writes it to the list. Just the target is checked against
// the path rectangle. True does not always mean a new path: when both points fall in one cell it
// is returned with the list untouched.
bool TileMapNode::tapWithPoint(std::vector<eng::Vec2>& list, int bank, const eng::Vec2& from,
                               const eng::Vec2& to) {
    if (bank != 1 && bank != 2) return false;
    if (!isInAstarRect(to)) return false;
    // The finder works relative to the grid's corner, so the origin is taken off both points.
    const int status = pathFinder.AStarFindPath(bank, from - astarOrigin, to - astarOrigin);
    if (bank < static_cast<int>(pathFinder.pathStatus.size())) pathFinder.pathStatus[bank] = status;
    if (status == ASTAR_FOUND) {
        // The start is rarely at a cell's centre, so a path that is clear on the grid can still
        // begin with a leg through a wall. The status recorded above stays ASTAR_FOUND even when
        // this refuses the path.
        if (!checkFirstPointAndSecondPoint(bank, from)) return false;
        pathFinder.ReadPath(list, bank);
        return true;
    }
    return status == ASTAR_SAME_CELL;
}

// Casts rays along the real start point and the first two path points, at most two legs. A path
// with one point gives one leg, and one with none passes unchecked.
bool TileMapNode::checkFirstPointAndSecondPoint(int bank, const eng::Vec2& from) {
    std::vector<eng::Vec2> points{from};
    for (int step = 1; step <= 2; ++step) {
        eng::Vec2 p;
        if (pathFinder.getPathOnePoint(bank, step, p)) points.push_back(p);
    }
    // With no world there are no walls to hit, so the path is accepted.
    if (!world) return true;
    for (size_t i = 1; i < points.size(); ++i) {
        // Units standing on the leg are passed through: only walls count.
        if (rayHitsWall(*world, toMetres(points[i - 1]), toMetres(points[i]))) return false;
    }
    return true;
}
