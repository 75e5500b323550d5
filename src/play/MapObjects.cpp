// The map objects that map events place, change and remove, the puzzle
// portals and their labels, the object look-ups and the interaction targets
// near the leader. Objects the tile maps place use the same record.

#include <algorithm>
#include <cmath>

#include "core/CommonUtil.h"
#include "core/GameFileDataInfo.h"
#include "core/TableCells.h"
#include "eng/Action.h"
#include "eng/Label.h"
#include "eng/ResourceName.h"
#include "eng/Sprite.h"
#include "eng/spine/SkeletonNodes.h"
#include "events/GameMsgEvent.h"
#include "play/B2Physics.h"
#include "play/MapSceneServices.h"
#include "play/TileMapCombineNode.h"
#include "units/CombatUtils.h"
#include "units/GameAINode.h"
#include "units/GameUnitB2DBodyNode.h"

namespace {

constexpr const char* kObjectSkeletonDir = "res/map/mapobj_effect/json/";
constexpr const char* kObjectAtlas = "res/map/mapobj_effect/image/map_obj.txt";
constexpr const char* kLightSkeleton = "res/effects/skill_effect/desperate light.json";
constexpr const char* kLightAtlas = "res/effects/skill_effect/desperate light.atlas";
constexpr float kLightSeconds = 3.0f;
/// "Near" the leader: a straight-line distance below this many pixels.
constexpr float kNearDistance = 100.0f;
/// The distance of an object without a node: never near.
constexpr float kNoNodeDistance = 1000.0f;
const eng::Color3B kDisabledTint(104, 70, 42);
/// The actions whose first text names the area a portal leads to.
constexpr int kActionMoveArea = 6;
constexpr int kActionAskBossCombat = 123;

// Both an empty string and "-1" mean "none" for skeleton names, sprite files and ids here.
bool isSet(const std::string& s) {
    return !s.empty() && s != "-1";
}

/// Whether a character id is "chmon_cm<n>" with first <= n <= last.
bool isNumberedUnit(const std::string& charId, int first, int last) {
    static const std::string prefix = "chmon_cm";
    if (charId.rfind(prefix, 0) != 0 || charId.size() == prefix.size()) return false;
    int n = 0;
    for (size_t i = prefix.size(); i < charId.size(); ++i) {
        // The check on n comes before the multiplication, so n never passes 10009 and a long run
        // of digits cannot overflow the int. "chmon_cm12" gives 1, then 12; "chmon_cm12a" fails at
        // the letter.
        if (charId[i] < '0' || charId[i] > '9' || n > 1000) return false;
        n = n * 10 + (charId[i] - '0');
    }
    return n >= first && n <= last;
}

// Key gates take numbers 12 to 16 and element gates 4 to 11. The ranges must stay apart, or an
// "ALL" action for one kind would also change gates of the other.
bool isKeyGate(const std::string& charId) {
    return isNumberedUnit(charId, 12, 16);
}
bool isElementGate(const std::string& charId) {
    return isNumberedUnit(charId, 4, 11);
}

/// Walks the gates a gate action names: every gate of the kind for "ALL",
/// else the first monsterList unit of that check id.
template <class IsKind, class Apply>
void forNamedGates(const UnitList& units, const std::string& target, IsKind isKind, Apply apply) {
    // The kind is tested only for "ALL". A unit named by its check id is changed whatever its
    // character id is, and the walk stops there.
    for (GameUnitB2DBodyNode* unit : units) {
        if (target == "ALL") {
            if (isKind(unit->charId)) apply(unit);
        } else if (unit->checkId == target) {
            apply(unit);
            return;
        }
    }
}

// Accepts ten names, the letters a to e with and without "_key": "obj_puzzle_portal_c_key" passes,
// "obj_puzzle_portal_f" does not.
bool isPuzzlePortalKind(const std::string& kind) {
    for (char c = 'a'; c <= 'e'; ++c) {
        const std::string portal = std::string("obj_puzzle_portal_") + c;
        if (kind == portal || kind == portal + "_key") return true;
    }
    return false;
}

/// The node that stands for the object: its sprite, else its node, else its skeleton.
eng::Node* objectNode(const MAP_OBJ_NODE& o) {
    if (o.objSprite) return o.objSprite;
    if (o.objNode) return o.objNode;
    return o.objSkeleton;
}

/// The visible node of the object: its sprite, else its skeleton.
eng::Node* objectShownNode(const MAP_OBJ_NODE& o) {
    if (o.objSprite) return o.objSprite;
    return o.objSkeleton;
}

}  // namespace

// ---- placing and removing ----

MAP_OBJ_NODE* TileMapCombineNode::addEvtOneObject(const std::string& id, const std::string& eventId,
                                                  const std::string& spriteFile, const eng::Vec2& anchor,
                                                  const eng::Vec2& position, float scale, bool topLayer,
                                                  const std::string& skeletonName,
                                                  const std::string& animationName, float lifetime,
                                                  bool bodyFlag, const std::string& kind) {
    // Starts as the given id, so the id itself stands whenever the look-up writes no map name for
    // it.
    std::string resolved = id;
    getMapNameByMapNick(id, resolved);

    MAP_OBJ_NODE record;
    initMapObject(&record);
    record.objKind = kind;
    // An object outside the top layer is drawn one step above a unit standing at the same height.
    const int z = topLayer ? maxSubMapZ : unitZOrder(position.y) + 1;
    // A set skeleton name rules the sprite out. If the skeleton cannot be made, the sprite file is
    // not tried and the record is still listed, without a visible node.
    if (isSet(skeletonName)) {
        const std::string file = kObjectSkeletonDir + skeletonName;
        // The renderer cache is asked first and the files are loaded only on a miss. The new
        // animation is built from the renderer's skeleton data, so objects with the same skeleton
        // share that data.
        eng::spine::SkeletonRenderer* renderer = getSpineSkeletonRenderer(file, kObjectAtlas);
        if (!renderer) renderer = addSpineSkeletonRenderer(file, kObjectAtlas);
        if (auto* animation = renderer
                                  ? eng::spine::SkeletonAnimation::createWithData(renderer->getSkeletonData())
                                  : nullptr) {
            animation->setAnimation(0, animationName, true);
            animation->setScale(scale);
            animation->setPosition(position);
            addChild(animation, z);
            record.objSkeleton = animation;
        }
    } else if (isSet(spriteFile)) {
        if (eng::Sprite* sprite =
                eng::isSafeResourceName(spriteFile) ? eng::Sprite::create(spriteFile) : nullptr) {
            sprite->setAnchorPoint(anchor);
            sprite->setScale(scale);
            sprite->setPosition(position);
            addChild(sprite, z);
            record.objSprite = sprite;
        }
    }
    // Runs after the node is in place and before the bodyFlag test below, because a body set on
    // the record here makes the fixed box unnecessary.
    if (resolved != "-1") {
        record.objId = resolved;
        checkMapObjectB2dBody(&record);
    }
    if (eventId != "-1") {
        record.objEventId = eventId;
        // The label becomes a child of the object's node, so this step has to follow the creation
        // of the sprite or skeleton.
        checkAddPotalMoveAreaName(&record);
    }
    if (bodyFlag && !record.objBody) makeEvtOneObjectB2dBody(&record, position);

    // The list is a std::list, so the address of the stored record stays valid while others are
    // added or erased. The local record is moved from here on; only `placed` may be used.
    objectList.push_back(std::move(record));
    MAP_OBJ_NODE& placed = objectList.back();
    // The flip finds its object by id in the map's records, so it can only run once the record is
    // in the list.
    if (isSet(placed.objId)) checkOneObjectFlip(placed.objKind, placed.objId);
    // A lifetime of zero or less means the object stays until something else removes it. Otherwise
    // an invisible child node carries the delay, and the callback passes that node rather than the
    // id, since several objects may share one id.
    if (lifetime > 0.0f) {
        eng::Node* timer = eng::Node::create();
        timer->setName(resolved);
        timer->setVisible(false);
        addChild(timer);
        placed.objTimer = timer;
        timer->runAction(
            eng::Sequence::create(eng::DelayTime::create(lifetime),
                                  eng::CallFunc::create([this, timer] { mapObjRemoveAction(timer); })));
    }
    return &placed;
}

// Gives the object a static box 50 pixels wide and 30 high, set off to the left of its position.
// For an object at (300, 200) it spans x 248 to 298 and y 192 to 222. Without a visible node the
// requested position is used. The body is not tied to the node, so moving the node later leaves
// the box behind.
void TileMapCombineNode::makeEvtOneObjectB2dBody(MAP_OBJ_NODE* object, const eng::Vec2& position) {
    if (!object || !world) return;
    eng::Node* node = objectShownNode(*object);
    const eng::Vec2 p = node ? node->getPosition() : position;
    const std::vector<b2Vec2> corners = {
        toMetres(eng::Vec2(p.x - 52.0f, p.y - 8.0f)), toMetres(eng::Vec2(p.x - 52.0f, p.y + 22.0f)),
        toMetres(eng::Vec2(p.x - 2.0f, p.y + 22.0f)), toMetres(eng::Vec2(p.x - 2.0f, p.y - 8.0f))};
    b2PolygonShape shape;
    // Corners that form no valid polygon leave the object without a body.
    if (!makeConvexPolygon(corners, shape)) return;
    shape.m_radius = 0.01f;
    b2BodyDef def;
    def.type = b2_staticBody;
    // The corners are already in world metres, so the body sits at the origin; placing it at the
    // object would add the offset twice.
    def.position.Set(0.0f, 0.0f);
    b2Body* body = world->CreateBody(&def);
    // The map-geometry filter of the tile maps' walls.
    FixtureDef fixture;
    fixture.def.shape = &shape;
    fixture.def.filter.maskBits = 0x0003;
    // In Box2D, two fixtures with the same positive group index collide whatever their mask bits
    // say; the mask decides for the rest.
    fixture.def.filter.groupIndex = 1;
    // Box2D copies the shape into the fixture, so the local polygon may go out of scope
    // afterwards.
    body->CreateFixture(&fixture.def);
    object->objBody = body;
}

// The one place where a record leaves the list, used by both the removal by id and the lifetime
// timer. It returns the iterator after the erased record, so a caller can go on walking the list.
std::list<MAP_OBJ_NODE>::iterator TileMapCombineNode::eraseMapObject(std::list<MAP_OBJ_NODE>::iterator it) {
    MAP_OBJ_NODE& o = *it;
    // The scene must hear of it while the record still exists: interaction targets hold its plain
    // address, which dangles after the erase below.
    if (MapSceneServices* scene = getGamePlayScene()) scene->forgetActionTarget(&o, nullptr);
    for (eng::Node* node : {static_cast<eng::Node*>(o.objSprite), static_cast<eng::Node*>(o.objSkeleton),
                            o.objNode, o.objTimer}) {
        if (node) node->removeFromParentAndCleanup(true);
    }
    // The world owns the body, so it is destroyed through the world; dropping the record alone
    // would leave an invisible obstacle.
    if (o.objBody && world) world->DestroyBody(o.objBody);
    o.objQuestIds.clear();
    return objectList.erase(it);
}

// With `all` false only the first record of that id goes; with true every one does. An unknown id
// changes nothing.
void TileMapCombineNode::delMapObject(const std::string& id, bool all) {
    for (auto it = objectList.begin(); it != objectList.end();) {
        if (it->objId != id) {
            ++it;
            continue;
        }
        it = eraseMapObject(it);
        if (!all) return;
    }
}

void TileMapCombineNode::mapObjRemoveAction(eng::Node* timer) {
    if (!timer) return;
    // eraseMapObject takes the timer off the map while the timer's own action is still calling
    // this method. The extra reference keeps the node alive until the method returns.
    eng::RefPtr<eng::Node> keep(timer);
    // The record this timer belongs to, whatever its id: ids repeat, and
    // "-1" names none.
    for (auto it = objectList.begin(); it != objectList.end(); ++it) {
        if (it->objTimer == timer) {
            eraseMapObject(it);
            return;
        }
    }
    // Reached when no record holds this timer; the node is then simply taken off the map.
    timer->removeFromParentAndCleanup(true);
}

// Answers 1 or 0 in three ways. By position with an empty id, any object whose visible node is
// exactly at the point counts. By position with an id, the id must match and only sprites are
// compared. Without position, a matching non-empty id is enough. The id "-1" never matches.
int TileMapCombineNode::isMapSameObjectExist(const std::string& id, const eng::Vec2& point, bool byPosition) {
    if (id == "-1") return 0;
    for (const MAP_OBJ_NODE& o : objectList) {
        if (byPosition) {
            if (id.empty()) {
                const eng::Node* node = objectShownNode(o);
                if (node && node->getPosition() == point) return 1;
            } else if (o.objId == id && o.objSprite && o.objSprite->getPosition() == point) {
                return 1;
            }
        } else if (!id.empty() && o.objId == id) {
            return 1;
        }
    }
    return 0;
}

// Plays the light once at the point. An empty holder node carries both the drawing order and the
// removal delay, so it disappears after three seconds even when the skeleton could not be loaded.
void TileMapCombineNode::addLightAni(const eng::Vec2& point) {
    eng::Node* holder = eng::Node::create();
    holder->setPosition(point);
    addChild(holder, unitZOrder(point.y) + 1);
    eng::spine::SkeletonRenderer* renderer = getSpineSkeletonRenderer(kLightSkeleton, kLightAtlas);
    if (!renderer) renderer = addSpineSkeletonRenderer(kLightSkeleton, kLightAtlas);
    if (renderer) {
        if (auto* light = eng::spine::SkeletonAnimation::createWithData(renderer->getSkeletonData())) {
            light->setAnimation(0, "stand", false);
            holder->addChild(light);
        }
    }
    holder->runAction(
        eng::Sequence::create(eng::DelayTime::create(kLightSeconds), eng::RemoveSelf::create()));
}

// ---- setters of the map events ----

void TileMapCombineNode::changeObjectAlpha(const std::string& id, float alpha) {
    MAP_OBJ_NODE* o = getMapObjectInfo(id);
    eng::Node* node = o ? objectShownNode(*o) : nullptr;
    if (!node) return;
    // Out-of-range values stop at the ends instead of wrapping around.
    const float v = std::isfinite(alpha) ? std::clamp(alpha * 255.0f, 0.0f, 255.0f) : 0.0f;
    // The product is cut, not rounded: 0.5 gives 127.5 and so 127, while 1.5 is held at 255. An
    // infinite or NaN alpha gives 0, fully transparent.
    node->setOpacity(static_cast<uint8_t>(static_cast<int>(v)));
}

void TileMapCombineNode::changeObjectRotation(const std::string& id, float degrees) {
    MAP_OBJ_NODE* o = getMapObjectInfo(id);
    if (eng::Node* node = o ? objectShownNode(*o) : nullptr) node->setRotation(degrees);
}

// Only turns flips on: a value other than 1 leaves that axis as it is, so a flip cannot be undone
// here. Objects without a sprite are left alone.
void TileMapCombineNode::changeObjectFlipXY(const std::string& id, int flipX, int flipY) {
    MAP_OBJ_NODE* o = getMapObjectInfo(id);
    if (!o || !o->objSprite) return;
    if (flipX == 1) o->objSprite->setFlippedX(true);
    if (flipY == 1) o->objSprite->setFlippedY(true);
}

void TileMapCombineNode::checkOneObjectFlip(const std::string& kind, const std::string& id) {
    // The object's kind picks the row: 1 flips X, 2 flips Y, 3 flips both. The fallback -1 matches
    // none of these, so the object stays unflipped.
    const int flip = tableCellInt("object_data", kind, 8, -1);
    if (flip == 1) changeObjectFlipXY(id, 1, 0);
    if (flip == 2) changeObjectFlipXY(id, 0, 1);
    if (flip == 3) changeObjectFlipXY(id, 1, 1);
}

void TileMapCombineNode::changeObjectAnimation(const std::string& id, const std::string& name) {
    MAP_OBJ_NODE* o = getMapObjectInfo(id);
    if (!o || !o->objSkeleton) return;
    // Going back to the setup pose first keeps bones and slots that the new animation does not
    // move from staying where the old one left them. The update by zero seconds then applies the
    // new pose at once rather than on the next frame.
    o->objSkeleton->setToSetupPose();
    o->objSkeleton->setAnimation(0, name, true);
    o->objSkeleton->update(0.0f);
}

// Cuts the link to the event in every record that has it, while the objects stay on the map.
// Afterwards they give no event entry near the leader and are not found by that event id.
void TileMapCombineNode::deleteObjectEvent(const std::string& eventId) {
    for (MAP_OBJ_NODE& o : objectList)
        if (o.objEventId == eventId) o.objEventId.clear();
}

void TileMapCombineNode::setKeyPortalEnable(const std::string& state, const std::string& target) {
    // Only the exact text "OFF" disables; any other state enables.
    const int value = state == "OFF" ? 0 : 1;
    for (MAP_OBJ_NODE& o : objectList) {
        if (target == "ALL") {
            if (!isPuzzlePortalKind(o.objKind)) continue;
        } else if (o.objId != target) {
            continue;
        }
        o.objEnabled = value;
        changeMapObjectColor(&o);
        // A named target ends at its first match, as ids may repeat, while "ALL" goes on to the
        // remaining puzzle portals.
        if (target != "ALL") return;
    }
}

void TileMapCombineNode::changeMapObjectColor(MAP_OBJ_NODE* object) {
    if (!object) return;
    // The plain node comes first here, then the skeleton, then the sprite, which differs from the
    // order in objectNode.
    eng::Node* node = object->objNode ? object->objNode : object->objSkeleton;
    if (!node) node = object->objSprite;
    if (!node) return;
    // White is the neutral tint and brings back the normal colours. A state other than 0 or 1
    // leaves the colour alone.
    if (object->objEnabled == 0) node->setColor(kDisabledTint);
    if (object->objEnabled == 1) node->setColor(eng::Color3B(255, 255, 255));
}

void TileMapCombineNode::setKeyGateEnable(const std::string& state, const std::string& target) {
    const int value = state == "OFF" ? 0 : 1;
    // The gate's colours are redrawn here once the unit's skeleton colours exist.
    forNamedGates(monsterList, target, isKeyGate,
                  [value](GameUnitB2DBodyNode* unit) { unit->gateState = value; });
}

// "OFF" makes the gate invincible and any other state makes it normal. checkMonsterTouch accepts
// only normal and dormant units, so this also decides whether the gate can be picked by touch.
void TileMapCombineNode::setElementGateAtkAvailable(const std::string& state, const std::string& target) {
    const int value = state == "OFF" ? HIT_STATUS_INVINCIBLE : HIT_STATUS_NORMAL;
    // The gate's colours and hp bar follow here once the unit's skeleton
    // colours and hp bar exist.
    forNamedGates(monsterList, target, isElementGate,
                  [value](GameUnitB2DBodyNode* unit) { unit->hitStatus = value; });
}

// ---- portal labels ----

void TileMapCombineNode::showPotalMoveAreaName() {
    // Can be called repeatedly: objects that already have a label are skipped, and those that
    // could not get one earlier, for instance because the event engine did not exist yet, are
    // tried again.
    for (MAP_OBJ_NODE& o : objectList)
        if (isSet(o.objEventId)) checkAddPotalMoveAreaName(&o);
}

void TileMapCombineNode::checkAddPotalMoveAreaName(MAP_OBJ_NODE* object) {
    if (!object || object->objAreaLabel) return;
    GameMsgEvent* events = GameMsgEvent::peekInstance();
    ST_EVENT_DATA* event = events ? events->getOneStageEventData(object->objEventId) : nullptr;
    if (!event || (event->trigger != NPC_POS && event->trigger != DIRECT_NPC_CLICK)) return;
    // The first action of either kind settles it. If that action has no text the object gets no
    // label, even when a later one names an area.
    for (const ST_EVENT_ACTION& action : event->actions) {
        if (action.kind != kActionMoveArea && action.kind != kActionAskBossCombat) continue;
        if (!action.texts.empty()) addPotalMoveAreaLabel(object, action.texts[0]);
        return;
    }
}

// Looks up the area's name key in column 1 of "map_data" and shows its localised text. An unknown
// map id or an object without any node leaves the label unset, so a later call can try again.
void TileMapCombineNode::addPotalMoveAreaLabel(MAP_OBJ_NODE* object, const std::string& targetMapId) {
    if (!object || object->objAreaLabel) return;
    const std::string* nameKey = tableCell("map_data", targetMapId, 1);
    eng::Node* parent = object ? objectNode(*object) : nullptr;
    if (!nameKey || !parent) return;
    eng::Label* label = eng::Label::createWithSystemFont(getLocalString(*nameKey), "Arial", 26);
    if (!label) return;
    label->enableOutline(eng::Color4B(0, 0, 0, 255), 2);
    // Over the sprite's top edge; at the origin of a node or skeleton.
    if (object->objSprite) {
        // The label's position is in the sprite's own coordinates: on an 80 by 120 sprite it sits
        // at (40, 120), the middle of the top edge.
        const eng::Size size = object->objSprite->getContentSize();
        label->setPosition(eng::Vec2(size.width * 0.5f, size.height));
    }
    // As a child of the object's node the label moves with it and leaves the map with it.
    parent->addChild(label, 1);
    object->objAreaLabel = label;
}

// ---- look-ups ----

int TileMapCombineNode::isGetObjectPoint(const std::string& name, eng::Vec2& out) {
    // Units are searched before objects, so a unit wins when both have the name. `out` is written
    // only when the answer is 1.
    for (GameUnitB2DBodyNode* unit : monsterList) {
        if (unit->checkId == name) {
            out = unit->getPosition();
            return 1;
        }
    }
    for (const MAP_OBJ_NODE& o : objectList) {
        // The skeleton is preferred to the sprite here. An object with neither has no point, and
        // the search goes on to the next record of the same id.
        eng::Node* node = o.objSkeleton ? static_cast<eng::Node*>(o.objSkeleton) : o.objSprite;
        if (o.objId == name && node) {
            out = node->getPosition();
            return 1;
        }
    }
    return 0;
}

int TileMapCombineNode::isGetObjectPointByEvtId(const std::string& eventId, eng::Vec2& out, bool& outFlag) {
    for (GameUnitB2DBodyNode* unit : monsterList) {
        if (unit->eventId == eventId) {
            out = unit->getPosition();
            // The flag tells whether the unit's gate or the object is switched on. Like the point,
            // it keeps its old value when nothing is found.
            outFlag = unit->gateState != 0;
            return 1;
        }
    }
    for (const MAP_OBJ_NODE& o : objectList) {
        eng::Node* node = o.objSkeleton ? static_cast<eng::Node*>(o.objSkeleton) : o.objSprite;
        if (o.objEventId == eventId && node) {
            out = node->getPosition();
            outFlag = o.objEnabled != 0;
            return 1;
        }
    }
    return 0;
}

GameUnitB2DBodyNode* TileMapCombineNode::getNpcUnitBodyNode(const std::string& charId) {
    for (GameUnitB2DBodyNode* unit : monsterList)
        if (unit->aiType == AI_TYPE_NPC && unit->charId == charId) return unit;
    return nullptr;
}

// Goes by the quest ids alone and, unlike getNpcUnitBodyNode, does not ask for the NPC AI type.
GameUnitB2DBodyNode* TileMapCombineNode::getNpcUnitBodyNodeByQuestId(const std::string& questId) {
    for (GameUnitB2DBodyNode* unit : monsterList) {
        const auto& ids = unit->npcQuestIds;
        if (std::find(ids.begin(), ids.end(), questId) != ids.end()) return unit;
    }
    return nullptr;
}

MAP_OBJ_NODE* TileMapCombineNode::getNpcObjectNode(const std::string& id) {
    return getMapObjectInfo(id);
}

MAP_OBJ_NODE* TileMapCombineNode::getNpcObjectNodeByQuestId(const std::string& questId) {
    // The pointer returned refers to the record in the list and is valid only until that record is
    // erased.
    for (MAP_OBJ_NODE& o : objectList)
        if (std::find(o.objQuestIds.begin(), o.objQuestIds.end(), questId) != o.objQuestIds.end()) return &o;
    return nullptr;
}

// Map objects come first: once one carries the quest, units are not searched, even if the object
// shows no symbol. Only the symbol goes; the quest id stays in its list. Clearing the pointer
// keeps a second call from removing the same sprite again.
void TileMapCombineNode::delQuestSymbolSprite(const std::string& questId) {
    if (MAP_OBJ_NODE* o = getNpcObjectNodeByQuestId(questId)) {
        if (o->objQuestSymbol) o->objQuestSymbol->removeFromParentAndCleanup(true);
        o->objQuestSymbol = nullptr;
        return;
    }
    if (GameUnitB2DBodyNode* unit = getNpcUnitBodyNodeByQuestId(questId)) {
        if (unit->questSymbol) unit->questSymbol->removeFromParentAndCleanup(true);
        unit->questSymbol = nullptr;
    }
}

GameUnitB2DBodyNode* TileMapCombineNode::checkMonsterTouch(const eng::Vec2& touchEnd) {
    // The touch point is converted once into the map's coordinates, the space in which the unit
    // positions and polygons below are given.
    const eng::Vec2 at = getCombineNodeTouchPos(touchEnd);
    GameUnitB2DBodyNode* answer = nullptr;
    std::vector<eng::Vec2> box;
    std::vector<eng::Vec2> polygon;
    for (GameUnitB2DBodyNode* unit : monsterList) {
        const int state = unit->unitAiState();
        // NPCs are left out because they are reached through the action button's list; dead and
        // removed units may still be in monsterList.
        if (unit->aiType == AI_TYPE_NPC || state == AI_STATE_DEAD || state == AI_STATE_REMOVED) continue;
        if (unit->hitStatus != HIT_STATUS_NORMAL && unit->hitStatus != HIT_STATUS_DORMANT) continue;
        // The direction indexes the skeleton list, so it is checked before use; a unit whose
        // direction has no skeleton cannot be touched.
        if (unit->unitDirection < 0 ||
            unit->unitDirection >= static_cast<int>(unit->directionSkeletons.size()))
            continue;
        eng::spine::SkeletonAnimation* skeleton = unit->directionSkeletons[unit->unitDirection].skeleton;
        eng::spine::Slot* slot = skeleton ? skeleton->findSlot("touch_box") : nullptr;
        // A skeleton without a "touch_box" slot makes its unit untouchable.
        if (!slot) continue;
        box.clear();
        getDefaultSkinBoundingboxPoint(skeleton, "touch_box", "touch_box", box);
        // Box points are relative to the slot's bone (its place in skeleton space).
        polygon.clear();
        const eng::Vec2 origin = unit->getPosition();
        for (const eng::Vec2& p : box) {
            // With the unit at (500, 300), the bone at (0, 40), the point (-30, 20) and scale 0.5,
            // the corner is at (485, 330). A mirrored X scale of -0.5 moves it to (515, 330).
            polygon.emplace_back(origin.x + (slot->bone->worldX + p.x) * skeleton->getScaleX(),
                                 origin.y + (slot->bone->worldY + p.y) * skeleton->getScaleY());
        }
        if (posInPoly(at, polygon)) answer = unit;  // the last one holding the point
    }
    return answer;
}

// Marks the units inside the effect's "pull_box", placed around `centre`, by storing their pull
// angle and distance. It moves nobody itself. `onMonsters` picks monsters over heroes as the ones
// pulled.
void TileMapCombineNode::checkRunPullAction(eng::spine::SkeletonAnimation* skeleton,
                                            GameUnitB2DBodyNode* centre, bool onMonsters) {
    if (!skeleton || !centre) return;
    std::vector<eng::Vec2> box;
    getDefaultSkinBoundingboxPoint(skeleton, "pull_box", "pull_box", box);
    // Fewer than three points enclose no area, so nothing is pulled.
    if (box.size() < 3) return;
    // Box points lie around the slot's bone and turn with the effect's
    // scale (a mirrored effect pulls from its mirrored box).
    eng::Vec2 bone;
    if (eng::spine::Slot* slot = skeleton->findSlot("pull_box"))
        bone = eng::Vec2(slot->bone->worldX, slot->bone->worldY);
    const eng::Vec2 at = centre->getPosition();
    std::vector<eng::Vec2> polygon;
    polygon.reserve(box.size());
    for (const eng::Vec2& p : box)
        polygon.emplace_back(at.x + (bone.x + p.x) * skeleton->getScaleX(),
                             at.y + (bone.y + p.y) * skeleton->getScaleY());
    for (GameUnitB2DBodyNode* unit : onMonsters ? monsterList : heroList) {
        // Only units with a body that is not static and a knock-back class of 1 are pulled; the
        // rest keep their earlier pull values.
        if (!unit->body || unit->hasStaticBody() || unit->knockBackClass != 1) continue;
        const eng::Vec2 p = unit->getPosition();
        if (!posInPoly(p, polygon)) continue;
        getAngleTwoPoint(at, p, unit->pullAngle);
        unit->pullDistance = p.distance(at);
    }
}

// ---- interaction targets ----

void TileMapCombineNode::checkActBtnShowUnitInClickDist(std::vector<ACTION_BUTTON_SHOW_UNIT_INFO>& list) {
    // Entries are added to whatever the list already holds. Without a leader the list stays as it
    // was.
    GameUnitB2DBodyNode* leader = getHeroLeaderB2DBodyNode();
    if (!leader) return;
    const eng::Vec2 at = leader->getPosition();
    GameMsgEvent* events = GameMsgEvent::peekInstance();
    for (GameUnitB2DBodyNode* unit : monsterList) {
        if (unit->aiType != AI_TYPE_NPC) continue;
        const float d = unit->getPosition().distance(at);
        // Exactly 100 pixels is no longer near, and a NaN distance fails the test too.
        const bool near = d >= 0.0f && d < kNearDistance;
        // Near NPCs other than "chmon_cm0" to "chmon_cm3" turn to the leader
        // here once the unit's facings exist.
        if (near && !unit->npcQuestIds.empty()) list.push_back({1, unit, nullptr, d, nullptr});
        // Quest entries are added before this test, so a unit with quests is listed even when its
        // gate is off or there is no event engine. Only its event depends on them.
        if (!near || unit->eventId.empty() || unit->gateState != 1 || !events) continue;
        ST_EVENT_DATA* event = events->getOneStageEventData(unit->eventId);
        if (!event) continue;
        // Position triggers are handed to the event engine as soon as the leader is near, while
        // click triggers only become an entry for the action button. The click test is a range
        // over the trigger enum, so it depends on the order of its values from NPC_CLICK to
        // DIRECT_NPC_CLICK.
        if (event->trigger == NPC_POS || event->trigger == CHAR_POS) {
            events->checkNearEvent(unit->eventId);
        } else if (event->trigger >= NPC_CLICK && event->trigger <= DIRECT_NPC_CLICK &&
                   events->checkStageEventCondition(event, nullptr)) {
            // One entry per unit: a later click event replaces the earlier one.
            if (ACTION_BUTTON_SHOW_UNIT_INFO* entry = getOneActButtonUnitInfo(list, unit))
                entry->event = event;
            else
                list.push_back({1, unit, nullptr, d, event});
        }
    }
    // Unlike units, an object may get two entries. With quests and a click event whose condition
    // holds, at distance 40, it is listed once as kind 2 without an event and once as kind 3 with
    // it. Both entries keep the record's address, which eraseMapObject has the scene forget.
    for (MAP_OBJ_NODE& o : objectList) {
        eng::Node* node = objectNode(o);
        const float d = node ? node->getPosition().distance(at) : kNoNodeDistance;
        const bool near = d >= 0.0f && d < kNearDistance;
        if (near && !o.objQuestIds.empty()) list.push_back({2, nullptr, &o, d, nullptr});
        // The object must be enabled with exactly 1, so a portal switched off by
        // setKeyPortalEnable offers no event, though its quests are still listed.
        if (!near || o.objEventId.empty() || o.objEnabled != 1 || !events) continue;
        ST_EVENT_DATA* event = events->getOneStageEventData(o.objEventId);
        if (!event) continue;
        if (event->trigger == NPC_POS || event->trigger == CHAR_POS) {
            // Runs every frame while near and holding: scripts switch their
            // own condition off.
            events->checkNearEvent(o.objEventId);
        } else if (event->trigger >= NPC_CLICK && event->trigger <= DIRECT_NPC_CLICK) {
            if (events->checkStageEventCondition(event, nullptr)) list.push_back({3, nullptr, &o, d, event});
        }
    }
}
