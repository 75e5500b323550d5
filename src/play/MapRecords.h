#pragma once
// The plain records the combined map node keeps in its lists.

#include <memory>
#include <string>
#include <vector>

#include <box2d/box2d.h>

#include "eng/Math.h"

namespace eng {
class Node;
class Sprite;
class Label;
namespace spine {
class Bone;
class SkeletonAnimation;
class SkeletonRenderer;
}  // namespace spine
}  // namespace eng

class GameUnitB2DBodyNode;
struct ST_EVENT_DATA;

/// A fixture definition that owns its shape (polygon, chain or edge list).
/// Box2D's own definition points at a shape; this one keeps the shape with
/// it, so a kept shape can wait for its unit.
struct FixtureDef {
    b2FixtureDef def;
    std::unique_ptr<b2Shape> shape;
    /// Extra two-sided edges of a polyline (each becomes one fixture).
    std::vector<b2EdgeShape> edges;
    FixtureDef() {
        def.friction = 0.2f;
        def.restitution = 0.0f;
        def.density = 0.0f;
        def.isSensor = false;
        def.filter.categoryBits = 0x0001;
        def.filter.maskBits = 0xFFFF;
        def.filter.groupIndex = 0;
    }
};

/// A "collision_line" shape left unbuilt for the unit of that name.
struct KEPT_SHAPE_INFO {
    std::unique_ptr<FixtureDef> fixture;
    std::string name;
    float x = 0.0f, y = 0.0f;  // body position, metres
};

/// A static body built for the map object or unit of that name.
struct PREPARED_BODY_INFO {
    std::string name;
    b2Body* body = nullptr;  // not owned: the world owns it
};

struct MAP_NICK_NAME_SETTING_INFO {
    std::string mapName;
    std::string nickName;
};

struct MAP_NICK_POINT_INFO {
    std::string mapName;
    std::string pointName;
    float x = 0.0f, y = 0.0f;
};

/// A particle that follows a skeleton bone.
struct BONE_PARTICLE_INFO {
    int state = 0;                                      // 1 follow the bone
    eng::spine::SkeletonAnimation* skeleton = nullptr;  // retained by the entry
    eng::spine::Bone* bone = nullptr;                   // a bone of that skeleton
    eng::Node* particle = nullptr;                      // retained by the entry
    float secondsLeft = 0.0f;
};

/// One cached skeleton renderer.
struct SPINE_ANI_DATA {
    std::string skeletonFile;
    std::string atlasFile;
    std::string skin;
    eng::spine::SkeletonRenderer* renderer = nullptr;  // one reference held by the cache
};

/// One map object.
struct MAP_OBJ_NODE {
    std::string objId;
    std::string objKind;
    eng::Sprite* objSprite = nullptr;
    eng::Node* objNode = nullptr;
    std::string objEventId;
    b2Body* objBody = nullptr;
    int objEnabled = 1;
    eng::Sprite* objQuestSymbol = nullptr;
    eng::Label* objAreaLabel = nullptr;
    eng::spine::SkeletonAnimation* objSkeleton = nullptr;
    std::vector<std::string> objQuestIds;
    /// The lifetime timer of an object placed by an event, or none: it
    /// removes this record (ids repeat) and goes with it.
    eng::Node* objTimer = nullptr;
};

/// Resets a map object record.
void initMapObject(MAP_OBJ_NODE* object);

/// One interaction target near the leader.
struct ACTION_BUTTON_SHOW_UNIT_INFO {
    int kind = 0;  // 1 unit, 2 map object with quests, 3 map object with an event
    GameUnitB2DBodyNode* unit = nullptr;
    MAP_OBJ_NODE* object = nullptr;
    float distance = 0.0f;
    ST_EVENT_DATA* event = nullptr;
};
