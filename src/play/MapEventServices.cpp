/*
 * Passes the calls of map events on to one TileMapCombineNode and turns its null pointers and
 * integers into optionals and bools. Sub-maps are looked up by name on every call and nothing is
 * cached, so a missing one shows up as nullopt, false or no action. The map pointer is not owned:
 * it must be non-null and outlive this object.
 */
#include "play/MapEventServices.h"

#include "play/TileMapCombineNode.h"
#include "play/TileMapNode.h"

void TileMapEventServices::addMapNameSetting(const std::string& name, const std::string& nick) {
    map_->addMapNameSetting(name, nick);
}

bool TileMapEventServices::getMapNameByMapNick(const std::string& nick, std::string& out) const {
    return map_->getMapNameByMapNick(nick, out) != 0;
}

bool TileMapEventServices::hasTileMapNode(const std::string& subMap) const {
    return map_->getOneTileMapNode(subMap) != nullptr;
}

std::optional<eng::Vec2> TileMapEventServices::getTilePosition(const std::string& subMap, int column,
                                                               int row) const {
    const TileMapNode* node = map_->getOneTileMapNode(subMap);
    if (!node) return std::nullopt;
    // The tile position is local to its sub-map; adding the sub-map's own position gives map
    // space, so a tile at (96, 64) in a sub-map at (1000, 0) gives (1096, 64).
    return node->getMapTilePosition(column, row) + node->getPosition();
}

std::optional<eng::Vec2> TileMapEventServices::getNickPoint(const std::string& subMap,
                                                            const std::string& point) const {
    const MAP_NICK_POINT_INFO* info = map_->getOneMapNickPointInfo(subMap, point, 3);
    if (!info) return std::nullopt;
    return eng::Vec2(info->x, info->y);
}

eng::Vec2 TileMapEventServices::getPosition() const {
    return map_->getPosition();
}

float TileMapEventServices::getScale() const {
    return map_->getScale();
}

void TileMapEventServices::changeAllHeroLocation(const std::string& subMap, const eng::Vec2& position,
                                                 bool flag) {
    if (TileMapNode* node = map_->getOneTileMapNode(subMap))
        map_->changeAllHeroLocation(node, position, flag ? 1 : 0);
}

int TileMapEventServices::getMapLevel() const {
    return map_->mapLevel;
}

void TileMapEventServices::setMapLevel(int level) {
    map_->mapLevel = level;
}
