#pragma once
// What map events ask of the drops: the drops of a drop table placed at a
// point of the map.

#include <string>

#include "eng/Math.h"

class EventDropServices {
  public:
    virtual ~EventDropServices() = default;
    virtual void makeEvtDropItems(const std::string& dropId, int level, const eng::Vec2& position) = 0;
};
