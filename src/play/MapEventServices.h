#pragma once
// The combined map node as the map events see it: nicks, sub-maps, tile
// positions and named points in map space, the party's moves and the level.

#include "events/EventMapServices.h"

class TileMapCombineNode;

class TileMapEventServices : public EventMapServices {
  public:
    explicit TileMapEventServices(TileMapCombineNode* map) : map_(map) {}

    void addMapNameSetting(const std::string& name, const std::string& nick) override;
    bool getMapNameByMapNick(const std::string& nick, std::string& out) const override;
    bool hasTileMapNode(const std::string& subMap) const override;
    std::optional<eng::Vec2> getTilePosition(const std::string& subMap, int column, int row) const override;
    std::optional<eng::Vec2> getNickPoint(const std::string& subMap, const std::string& point) const override;
    eng::Vec2 getPosition() const override;
    float getScale() const override;
    void changeAllHeroLocation(const std::string& subMap, const eng::Vec2& position, bool flag) override;
    int getMapLevel() const override;
    void setMapLevel(int level) override;

  private:
    TileMapCombineNode* map_;
};
