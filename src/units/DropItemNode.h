#pragma once
// One item or pile of gold lying on the map after a death or a map event:
// it owns the dropped item and plays the scatter when it is placed, the
// blink before it vanishes and the short flight into the leader. The map's
// drop pass counts its life time down and picks it up.

#include <string>

#include "core/ItemRecord.h"
#include "eng/Math.h"
#include "eng/Node.h"

class TileMapCombineNode;
struct DROP_ITEM_ROLL;

/// The states of a drop (set by the map and by the drop's own actions).
enum DROP_ITEM_STATE {
    DROP_ITEM_NEW = 0,
    DROP_ITEM_SCATTERING = 1,
    DROP_ITEM_LYING = 2,
    DROP_ITEM_FLYING = 3,
};

class DropItemNode : public eng::Node {
  public:
    static DropItemNode* create();
    bool init() override;
    ~DropItemNode() override;

    /// The scatter: the scale grows from 0.3 to 1.0 in 0.3 s while the drop
    /// moves `distance` px along `angle` degrees in 0.2 s; 0.7 s later it lies.
    void setDropCreateMoveAction(float angle, float distance);
    void dropItemMoveEnd();
    /// Starts the endless blink (5 times a second), once.
    void startBlinkAction();
    /// The flight to the leader: 0.1 s to `point`, 0.1 s wait, then lying again.
    void setDropItemHeroGetMoveAction(const eng::Vec2& point);

    int gold = 0;  ///< 0 for an item drop
    ST_ITEM item;
    bool blinking = false;
    float lifeTime = 15.0f;  ///< seconds until the map removes it
    int state = DROP_ITEM_NEW;
};

/// Places one rolled drop on the map at `position`: its icon (and shadow for
/// items), depth by height, the map's drop list and the scatter. The node is
/// placed at `position` also when its icon file is missing.
DropItemNode* placeDropItem(TileMapCombineNode* map, const DROP_ITEM_ROLL& drop, const eng::Vec2& position);

/// The drops of a dead monster (its char id, drop key and level), scattered
/// around `position`.
void makeDropItems(const char* charId, const char* dropKey, int level, TileMapCombineNode* map,
                   const eng::Vec2& position);
/// The drops of a map object, for the event that makes drops.
void makeEvtDropItems(const char* objectId, int level, TileMapCombineNode* map, const eng::Vec2& position);
