#pragma once
// The two event-flag lists a play scene reads and writes: the game-wide
// list of GameCommonInfo, searched first, and the scene's own play-scope
// list, filled from event_flag_data when the scene loads.

#include <list>
#include <string>

#include "core/StoryState.h"

class EventFlagLists {
  public:
    /// Fills the play-scope list from event_flag_data (all values 0).
    void loadPlayFlags();

    /// The flag of that name, game-wide first; null when neither list holds it.
    EVENT_FLAGE_DATA* find(const std::string& name);
    /// Sets or raises a flag; false when neither list holds it.
    bool set(const std::string& name, int value);
    bool add(const std::string& name, int amount);
    /// Every play-scope flag to 0.
    void resetPlay();

    std::list<EVENT_FLAGE_DATA> playFlags;
};
