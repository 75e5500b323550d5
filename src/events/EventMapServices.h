#pragma once
// What map events ask of the combined map node: the nick table, sub-maps and
// their positions, the party's moves and the map level.

#include <optional>
#include <string>

#include "eng/Math.h"

class EventMapServices {
  public:
    virtual ~EventMapServices() = default;

    /// Registers `nick` as standing for `name`; a nick keeps its first name.
    virtual void addMapNameSetting(const std::string& name, const std::string& nick) = 0;
    /// The name a registered nick stands for, written to `out`; false (and
    /// `out` unchanged) for any other text.
    virtual bool getMapNameByMapNick(const std::string& nick, std::string& out) const = 0;

    /// Whether the sub-map exists (a nick of one counts).
    virtual bool hasTileMapNode(const std::string& subMap) const = 0;
    /// The centre of tile (column, row) of the sub-map in map space (the
    /// sub-map's own position added); none without that sub-map.
    virtual std::optional<eng::Vec2> getTilePosition(const std::string& subMap, int column,
                                                     int row) const = 0;
    /// The named point of a sub-map in map space; none when either is missing.
    virtual std::optional<eng::Vec2> getNickPoint(const std::string& subMap,
                                                  const std::string& point) const = 0;
    /// The map node's position and scale.
    virtual eng::Vec2 getPosition() const = 0;
    virtual float getScale() const = 0;

    /// Moves every hero-side unit to `position` on `subMap`.
    virtual void changeAllHeroLocation(const std::string& subMap, const eng::Vec2& position, bool flag) = 0;

    virtual int getMapLevel() const = 0;
    virtual void setMapLevel(int level) = 0;
};
