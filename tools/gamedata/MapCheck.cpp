// gamedata check, areas: every map_data row names a map-parts file under
// mjson/ that exists and parses with an "info" array; every "mapinfo" id of
// it names a TMX file under map/ that is isometric and has a "base" layer;
// and every polygon of a "collision_line" group is convex with 3 to 8 points
// (the static-body builder skips anything else).
#include <cjson/cJSON.h>

#include <cmath>
#include <cstdio>
#include <memory>

#include "CheckRegistry.h"
#include "GameDataTool.h"
#include "core/DataTable.h"
#include "eng/ResourceName.h"
#include "eng/tmx/TMXMapInfo.h"
#include "eng/tmx/TMXTiledMap.h"

namespace {

using gamedata::CheckContext;

// Reads with the built-in keys, since a check has no command line options to take others from. The
// areas table, the map-parts files and the TMX maps all come through here.
bool readDoc(const std::string& path, std::string& text, std::string& error) {
    return gamedata::readDocument(path, EncryptedDataKeys::builtIn(), text, error);
}

/// Whether the points wind one way only (every turn strictly left or every
/// turn strictly right).
bool isStrictlyConvex(const std::vector<eng::Vec2>& p) {
    // Takes the cross product of each pair of neighbouring edges, with the indices wrapping so
    // that the last corners are tested too. For (0,0), (1,0), (1,1) it is 1*1 - 0*0 = 1, a left
    // turn with y up. The first turn fixes the sign that the rest must share. An empty list would
    // return true, so the caller tests the number of points first.
    const size_t n = p.size();
    int sign = 0;
    for (size_t i = 0; i < n; ++i) {
        const eng::Vec2& a = p[i];
        const eng::Vec2& b = p[(i + 1) % n];
        const eng::Vec2& c = p[(i + 2) % n];
        const float cross = (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x);
        // Zero means three points on one line or a repeated point. NaN has to be caught here,
        // because it fails every comparison and would otherwise count as a right turn.
        if (!std::isfinite(cross) || cross == 0.0f) return false;
        const int s = cross > 0 ? 1 : -1;
        if (sign == 0) sign = s;
        if (s != sign) return false;
    }
    return true;
}

// Only a file that cannot be read or parsed ends the check early. A wrong orientation or a missing
// base layer is reported and the collision polygons are still examined, so one run can show
// several problems of the same map.
void checkTmx(const CheckContext& ctx, const std::string& file) {
    std::string text, error;
    if (!readDoc(file, text, error)) {
        ctx.problem(file, 0, "missing map file");
        return;
    }
    eng::RefPtr<eng::tmx::TMXTiledMap> map(eng::tmx::TMXTiledMap::createWithXML(text));
    if (!map) {
        ctx.problem(file, 0, "not a readable TMX map");
        return;
    }
    if (map->getMapOrientation() != eng::tmx::TMXOrientationIso) ctx.problem(file, 0, "map is not isometric");
    if (!map->getLayer("base")) ctx.problem(file, 0, "no tile layer \"base\"");
    const eng::tmx::TMXObjectGroup* group = map->getObjectGroup("collision_line");
    // A map without a "collision_line" group is accepted, as not every map needs collision lines.
    if (!group) return;
    for (const eng::tmx::Value& value : group->getObjects()) {
        const eng::tmx::ValueMap& object = value.asValueMap();
        const std::string type = eng::tmx::valueAt(object, "type").asString();
        // Circles, rectangles and objects without a point list are no polygons, so the rules on
        // point count and winding do not apply to them.
        if (type == "Circle" || type == "Rect" || !eng::tmx::hasValue(object, "points")) continue;
        std::vector<eng::Vec2> points;
        for (const eng::tmx::Value& p : eng::tmx::valueAt(object, "points").asValueVector()) {
            const eng::tmx::ValueMap& pm = p.asValueMap();
            points.emplace_back(eng::tmx::valueAt(pm, "x").asFloat(), eng::tmx::valueAt(pm, "y").asFloat());
        }
        // The reader counts y up from the map's bottom; name the place as the file has it.
        const float fileY = map->getMapSize().height * map->getTileSize().height -
                            eng::tmx::valueAt(object, "y").asFloat() -
                            eng::tmx::valueAt(object, "height").asFloat();
        char where[96];
        std::snprintf(where, sizeof(where), "collision polygon at (%g, %g)",
                      eng::tmx::valueAt(object, "x").asFloat(), fileY);
        // The count is tested before the winding, so isStrictlyConvex gets at least three points
        // and a polygon yields one problem at most.
        if (points.size() < 3 || points.size() > 8) {
            ctx.problem(
                file, 0,
                std::string(where) + " has " + std::to_string(points.size()) + " points (3 to 8 are built)");
        } else if (!isStrictlyConvex(points)) {
            ctx.problem(file, 0, std::string(where) + " is not convex");
        }
    }
}

// Follows the references from table row to map-parts file to TMX map. A broken link is reported
// and skipped with continue, so the remaining rows and sub-maps are still checked.
void checkAreas(const CheckContext& ctx) {
    const std::string tablePath = ctx.root() + "data/map_data.csv";
    std::string table, error;
    if (!readDoc(tablePath, table, error)) return;  // the table check reports a missing table
    DataRowList rows;
    DataTable::parse(table.data(), table.size(), rows);
    std::vector<std::string> checkedParts, checkedMaps;
    for (const DataRow& row : rows) {
        if (row.size() < 3) continue;
        const std::string& partsName = row[2];
        // Several areas can share one map-parts file. The name is recorded before the file is
        // checked, so a bad file is reported once, under the first area that names it.
        if (std::find(checkedParts.begin(), checkedParts.end(), partsName) != checkedParts.end()) continue;
        checkedParts.push_back(partsName);
        const std::string partsPath = ctx.root() + "mjson/" + partsName;
        if (!eng::isSafeResourceName(partsName)) {
            ctx.problem(tablePath, 0, "area \"" + row[0] + "\" names an unsafe map-parts file");
            continue;
        }
        std::string text;
        if (!readDoc(partsPath, text, error)) {
            ctx.problem(partsPath, 0, "missing map-parts file of area \"" + row[0] + "\"");
            continue;
        }
        // The smart pointer frees the whole JSON tree on every continue below. The info, first,
        // mapInfo, entry and id pointers all point into that tree and must not outlive this pass
        // of the loop.
        std::unique_ptr<cJSON, void (*)(cJSON*)> doc(cJSON_ParseWithLength(text.data(), text.size()),
                                                     cJSON_Delete);
        const cJSON* info = doc ? cJSON_GetObjectItem(doc.get(), "info") : nullptr;
        const cJSON* first = cJSON_IsArray(info) ? cJSON_GetArrayItem(info, 0) : nullptr;
        // The cJSON type tests return false for null, so failed parsing, a missing "info", an
        // "info" of another type and an empty array all end up here. Only the message tells the
        // failed parse from the others.
        if (!cJSON_IsObject(first)) {
            ctx.problem(partsPath, 0, doc ? "no \"info\" array with an object" : "not valid JSON");
            continue;
        }
        const cJSON* mapInfo = cJSON_GetObjectItem(first, "mapinfo");
        if (!cJSON_IsArray(mapInfo) || cJSON_GetArraySize(mapInfo) == 0) {
            ctx.problem(partsPath, 0, "no \"mapinfo\" sub-maps");
            continue;
        }
        const cJSON* entry = nullptr;
        cJSON_ArrayForEach(entry, mapInfo) {
            const cJSON* id = cJSON_GetObjectItem(entry, "id");
            if (!cJSON_IsString(id) || !eng::isSafeResourceName(id->valuestring)) {
                ctx.problem(partsPath, 0, "a \"mapinfo\" entry without a safe \"id\"");
                continue;
            }
            const std::string mapPath = ctx.root() + "map/" + id->valuestring;
            // The list lives outside the row loop, so a map named by several map-parts files is
            // opened and reported only once.
            if (std::find(checkedMaps.begin(), checkedMaps.end(), mapPath) != checkedMaps.end()) continue;
            checkedMaps.push_back(mapPath);
            checkTmx(ctx, mapPath);
        }
    }
}

}  // namespace

GAMEDATA_REGISTER_CHECK("areas", checkAreas);
