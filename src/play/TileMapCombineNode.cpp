/*
 * Builds the map of one area and answers look-ups on it. The first load step creates the Box2D
 * world and bare sub-map nodes from the map-parts JSON; the next loads their tile maps and
 * measures the bounds; later steps add points, decorations, the band and the monsters, using what
 * earlier steps left in the shared lists. Look-ups walk those lists, and walks between sub-maps
 * are joined at boundary points. Units, objects, prepared bodies and sub-maps keep raw pointers to
 * the world or its bodies, so the destructor clears them before deleting the world.
 */
#include "play/TileMapCombineNode.h"

#include <cjson/cJSON.h>
#include "eng/ResourceName.h"
#include "play/SkeletonSkinMerge.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "core/EncryptedDataFile.h"
#include "core/GameCommonInfo.h"
#include "core/GameFileDataInfo.h"
#include "core/GameProgress.h"
#include "core/GameRandom.h"
#include "core/HeroBandInfo.h"
#include "core/JsonValue.h"
#include "eng/FileUtils.h"
#include "eng/ResourceName.h"
#include "eng/Sprite.h"
#include "eng/spine/SkeletonNodes.h"
#include "events/GameMsgEvent.h"
#include "play/B2Physics.h"
#include "play/MapEventServices.h"
#include "play/MapSceneServices.h"
#include "play/SkeletonSkinMerge.h"
#include "play/TileMapNode.h"
#if GAME_DEVTOOLS
#include "devtools/B2DebugDrawLayer.h"
#endif
#include "units/GameAINode.h"
#include "units/GamePlayUtilNode.h"
#include "units/GameUnitB2DBodyNode.h"

void initMapObject(MAP_OBJ_NODE* object) {
    if (!object) return;
    *object = MAP_OBJ_NODE();
}

// The position in kWords is the kind and also the index into elementalFeedbackFiles, so reordering
// the words changes which file a kind gets. For example "attack_water" gives 0 and "resist_normal"
// gives 5. The 11 here, the array size and the 0 to 10 checks elsewhere must change together.
int getSkillElementalFeedBackType(const std::string& word) {
    static const char* const kWords[] = {"attack_water",  "attack_fire",   "attack_earth", "attack_magic",
                                         "attack_poison", "resist_normal", "resist_water", "resist_fire",
                                         "resist_earth",  "resist_magic",  "resist_poison"};
    for (int i = 0; i < 11; ++i) {
        if (word == kWords[i]) return i;
    }
    return -1;
}

TileMapCombineNode* TileMapCombineNode::create() {
    return eng::createWithInit(new TileMapCombineNode());
}

// Must run before any world is loaded: the pointer is set to null here, not deleted. The state is
// reset ahead of Node::init, so a failed init still leaves empty lists for the destructor to walk.
bool TileMapCombineNode::init() {
    world = nullptr;
    mapTop = mapBottom = mapRight = mapLeft = 0.0f;
    mapLevel = 1;
    unitCounter = 0;
    maxSubMapZ = 0;
    fullMessageTime = 0.0f;
    mapId.clear();
    eventFileName.clear();
    musicKey.clear();
    startPointName.clear();
    subMapList.clear();
    preparedBodyList.clear();
    keptShapeList.clear();
    objectList.clear();
    nickNameList.clear();
    heroList.clear();
    monsterList.clear();
    bulletList.clear();
    dropList.clear();
    nickPointList.clear();
    skeletonCache.clear();
    boneParticleList.clear();
    if (!Node::init()) return false;
    utilNode = GamePlayUtilNode::create();
    if (utilNode) addChild(utilNode);
#if GAME_DEVTOOLS
    // Developer builds: a plain holder for the event-area outlines; the
    // physics layer joins it in debugLayer once the area's world exists.
    debugDrawNode = eng::Node::create();
    debugDrawNode->setVisible(false);
    addChild(debugDrawNode, kDebugOverlayZ);
#endif
    // Fill first, then load: the loader overwrites only the kinds its table names, so every other
    // kind keeps "-1" as its file name. getSkillElementalFeedbackFileName returns that text for
    // them, not null.
    elementalFeedbackFiles.fill("-1");
    loadSkillElementalFeedbackData();
    return true;
}

TileMapCombineNode::~TileMapCombineNode() {
    // The event engine outlives no map it reads, but must not keep pointing here.
    if (GameMsgEvent* events = GameMsgEvent::peekInstance();
        events && events->mapNode == eventServices_.get())
        events->mapNode = nullptr;
    // The world goes first and takes every body with it; nothing that
    // survives it may still point at a body.
    clearBodyPointers();
    // The overlay was created with a pointer to the world, so it has to go while the world still
    // exists.
    removeDebugLayer();
    delete world;
    world = nullptr;
    // Each entry holds its own reference to both nodes, which keeps them alive apart from their
    // parents; this gives those references back.
    for (BONE_PARTICLE_INFO& entry : boneParticleList) {
        if (entry.skeleton) entry.skeleton->release();
        if (entry.particle) entry.particle->release();
    }
    boneParticleList.clear();
    // Balances the retain in addSpineSkeletonRenderer, one release for each cached entry.
    for (SPINE_ANI_DATA& entry : skeletonCache) {
        if (entry.renderer) entry.renderer->release();
    }
    skeletonCache.clear();
}

// Covers each list in this class whose entries point at the world or at a body in it. A new list
// of that sort needs a line here, or its entries would dangle once the world is deleted. The unit
// and sub-map lists are walked without null checks, so they must never hold a null.
void TileMapCombineNode::clearBodyPointers() {
    for (GameUnitB2DBodyNode* unit : heroList) unit->body = nullptr;
    for (GameUnitB2DBodyNode* unit : monsterList) unit->body = nullptr;
    for (MAP_OBJ_NODE& object : objectList) object.objBody = nullptr;
    for (PREPARED_BODY_INFO& entry : preparedBodyList) entry.body = nullptr;
    for (TileMapNode* subMap : subMapList) subMap->world = nullptr;
}

void TileMapCombineNode::loadSkillElementalFeedbackData() {
    const DataRowList* rows =
        GameFileDataInfo::getInstance()->oneKeyValDataFromValList("skill_elemental_feedback_data");
    if (!rows) return;
    for (const DataRow& row : *rows) {
        // A row needs a word and a file name. Rows that are too short or have an unknown word are
        // skipped, and when a word appears twice the later row wins.
        if (row.size() < 2) continue;
        const int kind = getSkillElementalFeedBackType(row[0]);
        if (kind >= 0 && kind <= 10) elementalFeedbackFiles[kind] = row[1];
    }
}

const std::string* TileMapCombineNode::getSkillElementalFeedbackFileName(int kind) const {
    if (kind < 0 || kind > 10) return nullptr;
    return &elementalFeedbackFiles[kind];
}

// ---- loading ----

void TileMapCombineNode::loadAllSubTileMapInof() {
    removeDebugLayer();
    delete world;
    // Gravity is zero because the map is seen from above: a body moves only by the velocity or
    // force it is given.
    world = new b2World(b2Vec2(0.0f, 0.0f));
    world->SetAllowSleeping(true);
    world->SetContinuousPhysics(true);
    // The world keeps only a raw pointer to this node as its listener. That holds because this
    // node owns the world and deletes it in its own destructor.
    world->SetContactListener(this);
#if GAME_DEVTOOLS
    // The world takes one debug drawer: the overlay at (0, 0) of this node.
    if (B2DebugDrawLayer* layer = B2DebugDrawLayer::create(world, B2DebugDrawLayer::kMapRatio)) {
        layer->setPosition(0.0f, 0.0f);
        layer->setVisible(false);
        addChild(layer, kDebugOverlayZ);
        debugLayer = layer;
    }
#endif

    GameCommonInfo::getInstance()->initSetElement();
    mapId = GameProgress::getInstance()->currentMapId;

    GameFileDataInfo* data = GameFileDataInfo::getInstance();
    const DataRow* row = data->getValueDataFromValList("map_data", mapId);
    // The row serves only as an existence check; the columns are read by key below. From here on
    // an early return leaves a valid, empty world and no sub-maps, so the later load steps simply
    // find nothing to walk.
    if (!row) return;
    const char* partsFile = data->getOneValueFromValList("map_data", mapId, 2);
    const char* start = data->getOneValueFromValList("map_data", mapId, 4);
    startPointName = start ? start : "";
    // The name comes from a data table and is joined into a path, so it is checked before use. The
    // start point is stored before this check and is therefore set even when the parts file is
    // refused.
    if (!partsFile || !eng::isSafeResourceName(partsFile)) return;
    char path[512];
    std::snprintf(path, sizeof(path), "res/mjson/%s", partsFile);

    std::string text;
    if (!getFileDataText(eng::FileUtils::getInstance()->fullPathForFilename(path), text)) return;
    readMapPartsText(text);
}

void TileMapCombineNode::readMapPartsText(const std::string& text) {
    // The length is passed along, so the payload needs no terminating zero. The info and mapInfo
    // pointers below are borrowed from doc and end with it; what is kept afterwards lives in
    // strings and numbers of our own.
    cJSON* doc = cJSON_ParseWithLength(text.data(), text.size());
    if (!doc) return;
    const cJSON* infoArray = cJSON_GetObjectItem(doc, "info");
    const cJSON* info = cJSON_IsArray(infoArray) ? cJSON_GetArrayItem(infoArray, 0) : nullptr;
    if (!cJSON_IsObject(info)) {
        cJSON_Delete(doc);
        return;
    }
    cJSON_GetObjectItemValue(info, "level", mapLevel);
    cJSON_GetObjectItemValue(info, "event", eventFileName);
    cJSON_GetObjectItemValue(info, "sound", musicKey);
    // The area's event script, read before the sub-maps add their event
    // areas to its events.
    GameMsgEvent::getInstance()->loadEventFileData(eventFileName, eventServices());

    std::string bgColour, bgImage;
    cJSON_GetObjectItemValue(info, "bgcolor", bgColour);
    cJSON_GetObjectItemValue(info, "bgimg", bgImage);
    // There is no scene while this node is not yet attached two levels below one, or when a tool
    // loads the text directly; the background is then skipped.
    if (MapSceneServices* scene = getGamePlayScene()) scene->setGamePlaySceneBgColorBgImg(bgColour, bgImage);

    const cJSON* mapInfo = cJSON_GetObjectItem(info, "mapinfo");
    if (cJSON_IsArray(mapInfo)) {
        const cJSON* entry = nullptr;
        cJSON_ArrayForEach(entry, mapInfo) {
            if (!cJSON_IsObject(entry)) continue;
            std::string id;
            int x = 0, y = 0, z = 0;
            cJSON_GetObjectItemValue(entry, "id", id);
            cJSON_GetObjectItemValue(entry, "x", x);
            cJSON_GetObjectItemValue(entry, "y", y);
            cJSON_GetObjectItemValue(entry, "zorder", z);
            // The maximum starts from 0, so negative z-orders never lower it: sub-maps at -1, 3
            // and 2 give 3, and a single one at -1 gives 0.
            maxSubMapZ = std::max(maxSubMapZ, z);
            TileMapNode* subMap = TileMapNode::create();
            if (!subMap) continue;
            subMap->setPosition(static_cast<float>(x), static_cast<float>(y));
            addChild(subMap, z);
            subMap->mapName = id;
            // The list order is the order of the file, and it matters later: where sub-maps
            // overlap, the position look-ups take the first one that matches.
            subMapList.push_back(subMap);
        }
    }
    cJSON_Delete(doc);
    setShowB2DebugDrawLayer(false);
}

// Needs the world and the sub-map nodes of the step before. The bounds become the box around all
// sub-maps, and unitZOrder measures depth from mapTop, so depths asked for before this step would
// be counted from 0. Without sub-maps the bounds stay at 0.
void TileMapCombineNode::loadAllSubTmxTileMap() {
    bool first = true;
    for (TileMapNode* subMap : subMapList) {
        char path[256];
        std::snprintf(path, sizeof(path), "res/map/%s", subMap->mapName.c_str());
        subMap->loadIsolTileMap(this, path, world);
        const eng::Vec2 p = subMap->getPosition();
        const eng::Size s = subMap->getContentSize();
        // The first sub-map sets the bounds outright instead of being compared with the initial
        // zeros. Two sub-maps at y 200 and 400, each 300 high, give bottom 200 and top 700;
        // compared with zero, the bottom would wrongly stay 0.
        if (first) {
            mapTop = p.y + s.height;
            mapBottom = p.y;
            mapRight = p.x + s.width;
            mapLeft = p.x;
            first = false;
        } else {
            mapTop = std::max(mapTop, p.y + s.height);
            mapBottom = std::min(mapBottom, p.y);
            mapRight = std::max(mapRight, p.x + s.width);
            mapLeft = std::min(mapLeft, p.x);
        }
    }
}

// Has to run before the band is placed, because placeBandAtEntry searches the named points for the
// start point.
void TileMapCombineNode::loadAllSubMapDecoObjdect() {
    for (TileMapNode* subMap : subMapList) {
        subMap->addAllMapNickPoint(this);
        subMap->addAllDecoObjdect(this);
        subMap->addAllDecoObjdectFromCollisionLayer(this);
    }
}

// The band goes first because scroll summons and the pet are placed beside its leader. A negative
// summonedPetKey means no pet is out, and a key without a matching pet is ignored.
void TileMapCombineNode::loadAllHeroCharacter() {
    placeBandAtEntry();
    loadAllScrollSummonCharacter();
    HeroBandInfo* band = HeroBandInfo::getInstance();
    if (band->summonedPetKey >= 0) {
        if (ST_PET_UNIT_INFO* pet = band->getOnePetUnitByPetPk(band->summonedPetKey))
            runPetUnitSummon(pet, false);
    }
}

void TileMapCombineNode::placeBandAtEntry() {
    bool placed = false;
    // Only the first sub-map that can take the band is used; going on would create the heroes a
    // second time.
    for (TileMapNode* subMap : subMapList) {
        if (subMap->isPossibleAddHeroCharacter()) {
            subMap->addHeroCharacterIsometricTileMap(this);
            placed = true;
            break;
        }
    }
    // The start point is searched by point name alone, in every sub-map. If it or its sub-map is
    // not found, a band already placed stays at its spawn, and a band not yet placed is not
    // created here.
    const MAP_NICK_POINT_INFO* start = getOneMapNickPointInfo("", startPointName, 2);
    if (!start) return;
    TileMapNode* startMap = getOneTileMapNode(start->mapName);
    if (!startMap) return;
    const eng::Vec2 point(start->x, start->y);
    // The heroes already exist, so they are moved, not created again.
    if (placed) {
        changeAllHeroLocation(startMap, point, 0);
        return;
    }
    int index = 0;
    for (ST_HERO_INFO& hero : HeroBandInfo::getInstance()->heroes) {
        // The index follows the band order from 0, and index 0 makes the leader.
        startMap->addHeroB2BodyByTileMapFile(this, &hero, point, index++);
    }
}

void TileMapCombineNode::loadAllSubMapMonster() {
    for (TileMapNode* subMap : subMapList) subMap->addAllMonsterIsometricTileMap(this);
}

// ---- look-ups ----

MapSceneServices* TileMapCombineNode::getGamePlayScene() const {
    // Both parents may be absent while the map is being built or used on its own. dynamic_cast
    // turns a null or a node of another kind into null, so callers have to test the result.
    eng::Node* holder = getParent();
    eng::Node* scene = holder ? holder->getParent() : nullptr;
    return dynamic_cast<MapSceneServices*>(scene);
}

GameUnitB2DBodyNode* TileMapCombineNode::getHeroLeaderB2DBodyNode() const {
    for (GameUnitB2DBodyNode* unit : heroList) {
        if (unit->unitType == UNIT_TYPE_LEADER) return unit;
    }
    return nullptr;
}

// Created on first use and then kept, so the event engine gets the same pointer each time. The
// destructor compares that pointer to decide whether the engine is still bound to this map.
EventMapServices* TileMapCombineNode::eventServices() {
    if (!eventServices_) eventServices_ = std::make_unique<TileMapEventServices>(this);
    return eventServices_.get();
}

// The first sub-map to claim a nick name keeps it; later claims are ignored.
void TileMapCombineNode::addMapNameSetting(const std::string& mapName, const std::string& nickName) {
    for (const MAP_NICK_NAME_SETTING_INFO& entry : nickNameList) {
        if (entry.nickName == nickName) return;
    }
    nickNameList.push_back({mapName, nickName});
}

// On a miss `out` is left as it was. Callers rely on this: they preset it with the name they were
// given, so a real map name passes through unchanged.
int TileMapCombineNode::getMapNameByMapNick(const std::string& nickName, std::string& out) const {
    for (const MAP_NICK_NAME_SETTING_INFO& entry : nickNameList) {
        if (entry.nickName == nickName) {
            out = entry.mapName;
            return 1;
        }
    }
    return 0;
}

TileMapNode* TileMapCombineNode::getOneTileMapNode(const std::string& name) const {
    std::string resolved = name;
    getMapNameByMapNick(name, resolved);
    for (TileMapNode* subMap : subMapList) {
        if (subMap->mapName == resolved) return subMap;
    }
    return nullptr;
}

const MAP_NICK_POINT_INFO* TileMapCombineNode::getOneMapNickPointInfo(const std::string& mapName,
                                                                      const std::string& pointName,
                                                                      int mode) const {
    // An empty key is refused, as it would otherwise match entries whose own name is empty. Mode 1
    // compares the map name, mode 2 the point name, and any other mode needs both. Names are
    // compared as they stand, without resolving nick names.
    if (mode == 1 && mapName.empty()) return nullptr;
    if (mode == 2 && pointName.empty()) return nullptr;
    if (mode != 1 && mode != 2 && (mapName.empty() || pointName.empty())) return nullptr;
    for (const MAP_NICK_POINT_INFO& entry : nickPointList) {
        const bool mapMatch = entry.mapName == mapName;
        const bool pointMatch = entry.pointName == pointName;
        if ((mode == 1 && mapMatch) || (mode == 2 && pointMatch) ||
            (mode != 1 && mode != 2 && mapMatch && pointMatch)) {
            return &entry;
        }
    }
    return nullptr;
}

int TileMapCombineNode::unitZOrder(float y) const {
    // Units lower on the map get a higher order and are drawn in front. With mapTop 1000 and y 755
    // the level is 24.5, cut to 24, and the order is 48. Doubling keeps units on even numbers and
    // leaves the odd ones between them free.
    const float level = (mapTop - y) / 10.0f;
    // Converting a NaN, an infinity or a float beyond the int range is undefined in C++. The limit
    // of 1e8 also leaves room for the doubling.
    if (!std::isfinite(level) || std::fabs(level) > 1e8f) return 0;
    return 2 * static_cast<int>(level);
}

void TileMapCombineNode::changeAllHeroLocation(TileMapNode* subMap, const eng::Vec2& point, int /*flag*/) {
    if (world) {
        // Walks the bodies of the world, not heroList, so a hero-side unit without a body is not
        // moved.
        for (b2Body* body = world->GetBodyList(); body; body = body->GetNext()) {
            GameUnitB2DBodyNode* unit = bodyUnit(body);
            if (!unit || unit->unitSide != UNIT_SIDE_HERO) continue;
            if (unit->aiNode) unit->aiNode->targetUnit = nullptr;
            // Old targets and paths belong to the place being left; a kept path would make the
            // unit walk back towards it.
            unit->removeMovePointInfoList();
            unit->subMap = subMap;
            unit->lastPosition = point;
            unit->setPosition(point);
            // Node and body are set together. Box2D works in metres, so the point is converted,
            // while the body keeps its angle.
            body->SetTransform(toMetres(point), body->GetAngle());
            unit->setLocalZOrder(unitZOrder(point.y));
            // Box2D wakes a sleeping body only for a velocity other than zero, so this tiny one
            // wakes it without visible movement.
            body->SetLinearVelocity(b2Vec2(0.0f, 0.0001f));
            if (unit->aiNode) unit->aiNode->changeAiStat(AI_STATE_IDLE);
        }
    }
    if (MapSceneServices* scene = getGamePlayScene()) scene->setActionButtonShow(false, nullptr);
}

// Tests the unit's lastPosition, not its node position. When no sub-map holds the point, 0 is
// returned and the unit keeps the sub-map it had.
int TileMapCombineNode::checkMoveTileMapNode(GameUnitB2DBodyNode* unit) {
    if (!unit) return 0;
    for (TileMapNode* subMap : subMapList) {
        if (subMap->isInAstarRect(unit->lastPosition) && subMap->isTileMapPoint(unit->lastPosition)) {
            unit->subMap = subMap;
            return 1;
        }
    }
    return 0;
}

eng::Vec2 TileMapCombineNode::getCombineNodeTouchPos(const eng::Vec2& end) const {
    const float scale = getScale();
    // A zero scale cannot be inverted, so the point is returned as it came. Otherwise the node's
    // offset and scale are undone: with the node at (100, 50) and scale 2, a touch at (300, 250)
    // becomes (100, 100).
    if (scale == 0.0f) return end;
    return eng::Vec2((end.x - getPositionX()) / scale, (end.y - getPositionY()) / scale);
}

void TileMapCombineNode::removeDebugLayer() {
    // The overlay goes before its world: its drawer must not outlive it.
    if (!debugLayer) return;
    debugLayer->removeFromParent();
    debugLayer = nullptr;
}

void TileMapCombineNode::setShowB2DebugDrawLayer(bool show) {
    if (debugLayer) debugLayer->setVisible(show);
    if (debugDrawNode) debugDrawNode->setVisible(show);
}

void TileMapCombineNode::debugNodeAddDrawNode(eng::Node* drawNode) {
    if (debugDrawNode && drawNode) debugDrawNode->addChild(drawNode);
}

// The pointer goes into a std::list, so adding or removing other objects leaves it valid; it ends
// when this record is erased.
MAP_OBJ_NODE* TileMapCombineNode::getMapObjectInfo(const std::string& id) {
    for (MAP_OBJ_NODE& object : objectList) {
        if (object.objId == id) return &object;
    }
    return nullptr;
}

void TileMapCombineNode::checkMapObjectB2dBody(MAP_OBJ_NODE* object) {
    if (!object) return;
    for (auto it = preparedBodyList.begin(); it != preparedBodyList.end(); ++it) {
        if (it->name == object->objId) {
            object->objBody = it->body;
            // The entry is erased so that a body is handed out once. When several entries share a
            // name, the next object with that id gets the next body. An object without a match
            // keeps the objBody it had.
            preparedBodyList.erase(it);
            return;
        }
    }
}

// ---- paths across sub-maps ----

bool TileMapCombineNode::getTileMapBounderPoint(TileMapNode* subMap, eng::Vec2& point,
                                                const std::string& name, int type) const {
    // Collects the points of subMap that lead to the sub-map called `name`, which has to be the
    // real name, as only the points' side is resolved from nick names. `point` is written only on
    // success, and type 2 also reads it first as the place to measure from.
    if (!subMap) return false;
    std::vector<const BOUNDARY_POINT_INFO*> matching;
    for (const BOUNDARY_POINT_INFO& bp : subMap->boundaryPoints) {
        std::string resolved = bp.boundaryMap;
        getMapNameByMapNick(bp.boundaryMap, resolved);
        if (resolved == name) matching.push_back(&bp);
    }
    if (matching.empty()) return false;
    if (type == 1) {
        // Type 1 picks any matching point: with three matches a roll of 100 gives index 1.
        const int r = uniformRand(0, 100000) % static_cast<int>(matching.size());
        point = eng::Vec2(matching[r]->x, matching[r]->y);
        return true;
    }
    if (type == 2) {
        const BOUNDARY_POINT_INFO* best = nullptr;
        float bestDistance = std::numeric_limits<float>::infinity();
        for (const BOUNDARY_POINT_INFO* bp : matching) {
            const float d = eng::Vec2(bp->x, bp->y).distance(point);
            // Testing !best accepts the first candidate whatever its distance, so best is never
            // null after the loop. On equal distances the earlier point stays. From (10, 0), the
            // point (14, 0) at distance 4 beats (0, 0) at distance 10.
            if (!best || d < bestDistance) {
                best = bp;
                bestDistance = d;
            }
        }
        point = eng::Vec2(best->x, best->y);
        return true;
    }
    return false;
}

bool TileMapCombineNode::checkAddMoveHeroInfoList(GameUnitB2DBodyNode* unit, TileMapNode* target,
                                                  const eng::Vec2& point) {
    if (!unit || !target) return false;
    TileMapNode* source = unit->subMap;
    // Every failure drops the whole path list. The first leg is queued before the second is known,
    // and without this the unit would keep half a path.
    auto fail = [unit] {
        unit->removeMovePointInfoList();
        return false;
    };
    if (!source) return fail();
    eng::Vec2 exitPoint;
    // The two sub-maps must share a boundary directly; no route through a third one is searched.
    if (!getTileMapBounderPoint(source, exitPoint, target->mapName, 1)) return fail();
    std::vector<eng::Vec2> leg1;
    if (!source->tapWithPoint(leg1, 1, unit->getPosition(), exitPoint) || leg1.empty()) return fail();
    unit->movePointList.push_back({source, leg1});
    // The exit is the starting guess for the entry: type 2 then finds the target's boundary point
    // nearest to it, so the two legs meet at the same crossing.
    eng::Vec2 entryPoint = exitPoint;
    if (!getTileMapBounderPoint(target, entryPoint, source->mapName, 2)) return fail();
    std::vector<eng::Vec2> leg2;
    if (!target->tapWithPoint(leg2, 1, entryPoint, point) || leg2.empty()) return fail();
    unit->movePointList.push_back({target, leg2});
    // Started only once both legs are queued, in walking order. The legs are appended, so the
    // caller has to clear older paths first.
    unit->setMoveAction();
    return true;
}

bool TileMapCombineNode::checkHeroPointWithLeaderPoint(GameUnitB2DBodyNode* unit, const eng::Vec2& point) {
    TileMapNode* found = nullptr;
    for (TileMapNode* subMap : subMapList) {
        if (subMap->isInAstarRect(point) && subMap->isTileMapPoint(point)) {
            found = subMap;
            break;
        }
    }
    if (!found || !unit) return false;
    // The old path is kept when the point lies on no sub-map, but from here on it is gone, even if
    // no new path is found.
    unit->removeMovePointInfoList();
    if (found == unit->subMap) {
        std::vector<eng::Vec2> list;
        if (found->tapWithPoint(list, 1, unit->getPosition(), point) && !list.empty()) {
            unit->movePointList.push_back({found, list});
            unit->setMoveAction();
            return true;
        }
        return false;
    }
    return checkAddMoveHeroInfoList(unit, found, point);
}

// ---- skeleton cache ----

eng::spine::SkeletonRenderer* TileMapCombineNode::getSpineSkeletonRenderer(const std::string& skeletonFile,
                                                                           const std::string& atlasFile,
                                                                           const std::string& skin) const {
    for (const SPINE_ANI_DATA& entry : skeletonCache) {
        if (entry.skeletonFile != skeletonFile || entry.atlasFile != atlasFile) continue;
        // An empty skin matches any entry for the two files, whatever skin it was cached with; the
        // oldest such entry is returned. The cache keeps its reference, so a caller that stores
        // the renderer beyond the map's life must retain it.
        if (!skin.empty() && entry.skin != skin) continue;
        return entry.renderer;
    }
    return nullptr;
}

eng::spine::SkeletonRenderer* TileMapCombineNode::addSpineSkeletonRenderer(const std::string& skeletonFile,
                                                                           const std::string& atlasFile,
                                                                           const std::string& skin) {
    eng::spine::SkeletonRenderer* renderer = nullptr;
    if (skin.empty()) {
        renderer = eng::spine::SkeletonRenderer::createWithFile(skeletonFile, atlasFile, 1.0f);
    } else {
        // A costume skin lives in the skeleton's companion file: merge it in
        // and read the skeleton from the merged text.
        std::string skeletonText, companionText, merged;
        if (eng::readResourceText(skeletonFile, "skeleton", skeletonText, nullptr) &&
            eng::readResourceText(skeletonSkinFileName(skeletonFile), "skeleton skin", companionText,
                                  nullptr) &&
            mergeSkeletonSkin(skeletonText, companionText, skin, &merged)) {
            renderer = eng::spine::SkeletonRenderer::createRendererFromJsonText(merged, atlasFile, 1.0f);
        }
    }
    // Failures are not cached, so a later call tries the files again.
    if (!renderer) return nullptr;
    // The cache's own reference, without which the stored pointer could outlive the renderer. No
    // check for an existing entry is made here, so callers should ask getSpineSkeletonRenderer
    // first.
    renderer->retain();
    skeletonCache.push_back({skeletonFile, atlasFile, skin, renderer});
    return renderer;
}
