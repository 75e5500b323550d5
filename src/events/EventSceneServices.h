#pragma once
// What map events ask of the play scene and of the map objects it shows:
// event flags and sequences, area changes and delayed steps, wave play, and
// the placement and changes of map objects.

#include <optional>
#include <string>

#include "core/PlaySceneServices.h"
#include "core/StoryState.h"
#include "eng/Math.h"

struct ST_EVENT_ACTION;

/// One object an action places (the object record of the map).
struct EventObjectPlacement {
    std::string id;       // instance name
    std::string eventId;  // click event, "-1" for none
    std::string image;    // image file or "-1"
    eng::Vec2 anchor;
    eng::Vec2 position;
    float scale = 1.0f;
    int topLayer = 0;
    std::string skeleton;    // skeleton file or "-1"
    std::string animation;   // skeleton animation
    float lifetime = -1.0f;  // seconds, -1 for good
    bool body = false;       // gets a physics body
    std::string kind;        // the object_data key
    bool light = false;      // a light effect plays at the position
};

class EventSceneServices : public GamePlaySceneServices {
  public:
    // ---- event flags (the game-wide list is searched first, then the play-scope list) ----
    /// The flag of that name, or null when neither list holds it.
    virtual EVENT_FLAGE_DATA* isGetEventFlageArrayOneData(const std::string& name) = 0;
    /// Sets a flag's value; false when neither list holds it.
    virtual bool setEventFlageArrayOneData(const std::string& name, int value) = 0;
    virtual bool addEventFlageArrayOneData(const std::string& name, int amount) = 0;
    /// Every play-scope flag to 0.
    virtual void resetPlayEventFlageArrayData() = 0;
    /// Sets a sequence flag and, when it exists, runs the sequence events.
    virtual void setEventSequenceArrayOneData(const std::string& name, int value) = 0;

    // ---- flow ----
    virtual void moveArea(const std::string& mapId) = 0;
    /// Calls the event `id` by its id after `seconds`.
    virtual void addNextEventDataNode(const std::string& id, float seconds) = 0;

    // ---- wave play ----
    /// Wave mode on, then the wave record filled from the action's waves.
    virtual void startWavePlay(const ST_EVENT_ACTION& action) = 0;
    /// Resets the wave record.
    virtual void initWavePlayInfo() = 0;
    /// The current wave index of the wave record (-1 before the first wave).
    virtual int currentWaveIndex() const = 0;

    // ---- map objects ----
    /// Whether an object with that instance name exists (exactly at
    /// `position` when `atPosition` is set).
    virtual bool isMapSameObjectExist(const std::string& id, const eng::Vec2& position, bool atPosition) = 0;
    virtual void addEvtOneObject(const EventObjectPlacement& object) = 0;
    virtual void delMapObject(const std::string& id, bool effect) = 0;
    virtual void changeObjectAlpha(const std::string& id, float alpha) = 0;
    virtual void changeObjectRotation(const std::string& id, float degrees) = 0;
    virtual void changeObjectFlipXY(const std::string& id, int flipX, int flipY) = 0;
    virtual void changeObjectAnimation(const std::string& id, const std::string& animation) = 0;
    virtual void deleteObjectEvent(const std::string& eventId) = 0;
    virtual void setElementGateAtkAvailable(const std::string& state, const std::string& target) = 0;
    virtual void setKeyGateEnable(const std::string& state, const std::string& target) = 0;
    virtual void setKeyPortalEnable(const std::string& state, const std::string& target) = 0;
    /// The position of the object with that instance name, or none.
    virtual std::optional<eng::Vec2> isGetObjectPoint(const std::string& id) = 0;
    /// Adds a quest to the quest list of the map object `objectId` and shows
    /// `icon` ("" for none) as its quest symbol; false without that object.
    virtual bool addNpcObjectQuest(const std::string& objectId, const std::string& questId,
                                   const std::string& icon) = 0;
    /// The size of an image file, or none when it cannot be measured.
    virtual std::optional<eng::Size> measureImage(const std::string& file) = 0;
};
