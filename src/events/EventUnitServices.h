#pragma once
// What map events ask of the units on the map: the leader and the party,
// monster, gate, NPC and hero spawns, and the unit setters of the map.

#include <string>

#include "eng/Math.h"

/// What the conditions and actions read of the leader.
struct EventLeaderInfo {
    std::string charId;
    int level = 0;
    eng::Vec2 position;      // where it stands now
    eng::Vec2 lastPosition;  // where the camera comes back to
};

/// One unit an action places, with what the action does to it at once.
struct EventUnitSpawn {
    std::string charId;
    std::string checkId = "-1";
    int level = 1;
    int hitStatus = 1;
    std::string subMap;
    eng::Vec2 position;
    std::string eventId;      // the event the unit carries ("" for none)
    float hiddenStay = -1;    // >= 0: placed hidden, comes out after this idle stay
    float dropHeight = -1;    // >= 0: raised by this height without a body and falls in
    bool spawnLight = false;  // the monster spawn light plays
    int unitType = 0;         // jar kind (9 or 10) with 1 hit point; 0 keeps the unit's own
};

class EventUnitServices {
  public:
    virtual ~EventUnitServices() = default;

    /// The leader; false when there is none.
    virtual bool getLeaderInfo(EventLeaderInfo& out) const = 0;
    /// Where the leader stands; false when there is none (the step areas
    /// read only this).
    virtual bool getLeaderPosition(eng::Vec2& out) const = 0;
    /// Whether a unit of the map's hero list has that character id.
    virtual bool hasPartyHero(const std::string& charId) const = 0;
    /// Units of the monster list with that check id that are not removed.
    virtual int isGetMonsterRemainNumberOneData(const std::string& checkId) const = 0;
    /// Monsters with that character or check id.
    virtual int isMapSameMonsterExist(const std::string& id) const = 0;

    virtual void addEvtOneMonster(const EventUnitSpawn& spawn) = 0;
    virtual void addEvtOneHero(const EventUnitSpawn& spawn) = 0;
    virtual void delMapMonster(const std::string& id, bool effect) = 0;
    virtual void getChangeHitStatusMonster(const std::string& checkId, int status) = 0;
    virtual void eventChangeMonsterAni(const std::string& checkId, const std::string& animation) = 0;
    virtual void eventChangeMonsterDirection(const std::string& checkId, const std::string& direction) = 0;
    /// 1 hit points, 2 mana of the party.
    virtual void runRecoverHpMp(int which) = 0;
    virtual void allMonsterSettingMoveToPoint(const std::string& subMap, const std::string& point) = 0;
    /// Every unit stops and stands while a dialogue runs.
    virtual void runDialogAllCharacterChangeIdleState() = 0;
    /// The leader plays `animation` looped and stands still.
    virtual void changeHeroAnimation(const std::string& animation) = 0;
    /// The leader goes back to its own state and animation and may move again.
    virtual void resetHeroAnimation() = 0;
    /// Adds a quest to the NPC unit of that character id and shows `icon`
    /// ("" for none) as its quest symbol; false without that unit.
    virtual bool addNpcUnitQuest(const std::string& charId, const std::string& questId,
                                 const std::string& icon) = 0;
};
