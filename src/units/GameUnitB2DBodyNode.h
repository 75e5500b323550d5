#pragma once
// A creature on the map: for now only what the map tick and the path
// queries read and write. The unit's stats, skeletons and walking come with
// the unit code; the functions below that belong to it do nothing yet.

#include <list>
#include <string>
#include <vector>

#include "eng/Node.h"

class b2Body;
class GameAINode;
class GameSkillNode;
class TileMapNode;
struct ST_SUMMON_UNIT_INFO;

/// Kind codes of map units.
enum UNIT_TYPE {
    UNIT_TYPE_NONE = 0,
    UNIT_TYPE_HERO = 1,
    UNIT_TYPE_LEADER = 2,
    UNIT_TYPE_SUMMON = 3,
    UNIT_TYPE_SKILL_SUMMON = 4,
    UNIT_TYPE_PET = 5,
    UNIT_TYPE_SPECIAL_PET = 6,
    UNIT_TYPE_MONSTER = 7,
    UNIT_TYPE_BOSS = 8,
    UNIT_TYPE_JAR = 9,
    UNIT_TYPE_JAR_CHILD = 10,
};

/// Side codes of map units.
enum UNIT_SIDE { UNIT_SIDE_NONE = 0, UNIT_SIDE_HERO = 1, UNIT_SIDE_MONSTER = 2 };

/// One leg of a unit's walk: the sub-map it lies on and its points
/// (map-node coordinates), in order.
struct MOVE_POINT_INFO {
    TileMapNode* subMap = nullptr;
    std::vector<eng::Vec2> points;
};

class GameUnitB2DBodyNode : public eng::Node {
  public:
    static GameUnitB2DBodyNode* create();
    /// Start values; makes and adds the AI and skill children.
    bool init() override;

    /// Drops every planned walk.
    void removeMovePointInfoList();
    /// Starts walking `movePointList` (the walk itself comes with the unit code).
    virtual void setMoveAction();
    /// Shows the skeleton of a facing; for now the facing is only stored.
    virtual void changeMoveDirectionAnimation(int direction);
    /// Refreshes the developer stat label (none is built in play).
    virtual void debugShowStatTTF() {}
    /// Moves the unit's barriers along (the barrier code fills it).
    virtual void changeBarrierPosition() {}

    int unitType = UNIT_TYPE_NONE;
    int unitSide = UNIT_SIDE_NONE;
    std::string charId;
    std::string checkId;
    int unitSerial = -1;
    /// The unit's body in the map's world, not owned (the world owns it).
    b2Body* body = nullptr;
    GameAINode* aiNode = nullptr;
    GameSkillNode* skillNode = nullptr;
    ST_SUMMON_UNIT_INFO* summonInfo = nullptr;
    eng::Vec2 lastPosition;
    eng::Vec2 followPosition;
    float followTime = 0.0f;
    eng::Vec2 homePosition;
    /// Degrees counter-clockwise from the positive x axis.
    float facingAngle = 270.0f;
    int unitDirection = 0;
    /// Ground arrow under a hero-side unit, or none.
    eng::Node* partyArrow = nullptr;
    /// Empty node on the map layer that follows the unit, or none.
    eng::Node* mapAnchorNode = nullptr;
    /// The sub-map the unit stands on, or none.
    TileMapNode* subMap = nullptr;
    std::list<MOVE_POINT_INFO> movePointList;
};
