/*
 * Reads a TMX tile map from XML into a TMXMapInfo, using tinyxml2 for the document. parse() checks
 * the root, then TMXReader takes the map's own attributes first, because layers and object groups
 * depend on its sizes, and walks the children in file order. Two exception types set how far an
 * error reaches: Failure refuses the map, while NonFinite inside an object costs just that object.
 * Tile numbers are kept for plain encodings, and a layer in a compressed or chunked form stays
 * without them.
 */
#include "eng/tmx/TMXMapInfo.h"

#include <tinyxml2.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "eng/Application.h"
#include "eng/ResourceName.h"

namespace eng::tmx {

namespace {

using tinyxml2::XMLElement;

constexpr int kMaxTiles = 1 << 16;  // per axis; keeps W*H well inside 32 bits

struct Failure {
    std::string why;
};

// A number that reads but is not finite (NaN, an infinity, or beyond the
// float range). Inside an object it skips that object; anywhere else it
// refuses the map.
struct NonFinite {
    std::string why;
};

// Trailing white space is allowed, other trailing text is not: "12.5 " reads as 12.5 and "12px"
// throws Failure. "1e50" is a proper number but becomes infinite as a float, so it throws
// NonFinite instead.
float floatAttr(const XMLElement* e, const char* name, float fallback = 0.f) {
    const char* text = e->Attribute(name);
    if (!text) return fallback;
    char* end = nullptr;
    float v = std::strtof(text, &end);
    while (end && *end && std::isspace(static_cast<unsigned char>(*end))) ++end;
    if (end == text || (end && *end)) throw Failure{std::string("bad number in attribute ") + name};
    if (!std::isfinite(v)) throw NonFinite{std::string("non-finite number in attribute ") + name};
    return v;
}

// Decimal whole numbers only: "3.5", an empty value and trailing spaces are all refused.
int intAttr(const XMLElement* e, const char* name, int fallback = 0) {
    const char* text = e->Attribute(name);
    if (!text) return fallback;
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    if (end == text || *end || v > 2147483647L || v < -2147483647L) {
        throw Failure{std::string("bad integer in attribute ") + name};
    }
    return static_cast<int>(v);
}

// A missing attribute and an empty one look the same to the caller.
std::string strAttr(const XMLElement* e, const char* name) {
    const char* text = e->Attribute(name);
    return text ? text : "";
}

// Keys the reader sets itself on an object; a custom property of such a name
// is dropped so it can never pose as a point list or a coordinate.
bool isBuiltInObjectKey(const std::string& name) {
    static const char* const keys[] = {"name", "type",     "x",   "y",      "width",         "height",
                                       "id",   "rotation", "gid", "points", "polylinePoints"};
    for (const char* k : keys) {
        if (name == k) return true;
    }
    return false;
}

// Stores values as strings, whatever type the property declares. If a name occurs twice, the later
// one wins. With objectKeys set, the names that readObject fills in itself are left out.
void readProperties(const XMLElement* owner, ValueMap& out, bool objectKeys = false) {
    for (const XMLElement* props = owner->FirstChildElement("properties"); props;
         props = props->NextSiblingElement("properties")) {
        for (const XMLElement* p = props->FirstChildElement("property"); p;
             p = p->NextSiblingElement("property")) {
            std::string name = strAttr(p, "name");
            if (name.empty() || (objectKeys && isBuiltInObjectKey(name))) continue;
            const char* value = p->Attribute("value");
            if (!value) value = p->GetText();  // multi-line text properties
            out[name] = Value(std::string(value ? value : ""));
        }
    }
}

// "x1,y1 x2,y2 ..." -> list of {"x","y"} maps.
ValueVector readPoints(const char* text) {
    ValueVector points;
    // No attribute gives an empty list rather than an error.
    if (!text) return points;
    const char* p = text;
    while (*p) {
        while (*p && std::isspace(static_cast<unsigned char>(*p))) ++p;
        if (!*p) break;
        char* end = nullptr;
        float x = std::strtof(p, &end);
        // The comma must follow x directly, while strtof skips spaces before y: "1, 2" is read and
        // "1 ,2" is refused.
        if (end == p || *end != ',') throw Failure{"bad point list"};
        p = end + 1;
        float y = std::strtof(p, &end);
        if (end == p) throw Failure{"bad point list"};
        p = end;
        // A point must end at white space or at the end of the text; otherwise "1,2,3,4" could
        // pass as something other than two points.
        if (*p && !std::isspace(static_cast<unsigned char>(*p))) throw Failure{"bad point list"};
        // Tested after the syntax of the point, so a malformed point still refuses the map, while
        // a well-formed infinite one costs just its object.
        if (!std::isfinite(x) || !std::isfinite(y)) throw NonFinite{"non-finite number in a point list"};
        ValueMap point;
        point["x"] = Value(x);
        point["y"] = Value(y);
        points.emplace_back(std::move(point));
    }
    return points;
}

// Maps a character of the standard alphabet to its 6-bit value, or to -1 if it is not part of it.
int base64Digit(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// Collects 6 bits per character and emits a byte whenever 8 are ready. "AQAAAA==" has six digits,
// so 36 bits: four bytes 1, 0, 0, 0 come out and the last 4 bits are dropped. Null text gives no
// bytes.
std::vector<uint8_t> decodeBase64(const char* text) {
    std::vector<uint8_t> out;
    uint32_t acc = 0;
    int bits = 0;
    for (const char* p = text; p && *p; ++p) {
        unsigned char c = static_cast<unsigned char>(*p);
        if (std::isspace(c)) continue;
        if (c == '=') break;
        int d = base64Digit(static_cast<char>(c));
        if (d < 0) throw Failure{"bad base64 tile data"};
        // Old bits fall off the top of the 32-bit value without harm, because those not yet
        // emitted sit at the bottom.
        acc = (acc << 6) | static_cast<uint32_t>(d);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<uint8_t>((acc >> bits) & 0xFF));
        }
    }
    return out;
}

}  // namespace

// Fills the map in place through a reference. After an exception the map is half filled, and
// parse() discards it.
class TMXReader {
  public:
    explicit TMXReader(TMXMapInfo& map) : map_(map) {}

    // Checks and stores the sizes before reading children: a layer without a size takes the map's,
    // and object groups use the pixel height. A missing orientation counts as orthogonal.
    void readMap(const XMLElement* root) {
        std::string orientation = strAttr(root, "orientation");
        if (orientation.empty() || orientation == "orthogonal") {
            map_.orientation_ = TMXOrientationOrtho;
        } else if (orientation == "isometric") {
            map_.orientation_ = TMXOrientationIso;
        } else if (orientation == "hexagonal") {
            map_.orientation_ = TMXOrientationHex;
        } else if (orientation == "staggered") {
            map_.orientation_ = TMXOrientationStaggered;
        } else {
            throw Failure{"unknown orientation " + orientation};
        }
        // The fallback of -1 makes a missing attribute fail the range test below.
        int w = intAttr(root, "width", -1), h = intAttr(root, "height", -1);
        int tw = intAttr(root, "tilewidth", -1), th = intAttr(root, "tileheight", -1);
        if (w < 1 || h < 1 || w > kMaxTiles || h > kMaxTiles) throw Failure{"bad map size"};
        if (tw < 1 || th < 1 || tw > kMaxTiles || th > kMaxTiles) throw Failure{"bad tile size"};
        map_.mapSize_ = Size(static_cast<float>(w), static_cast<float>(h));
        map_.tileSize_ = Size(static_cast<float>(tw), static_cast<float>(th));
        readProperties(root, map_.properties_);
        readChildren(root, 0);
    }

  private:
    // Flattens groups: their layers and object groups land in the same lists as top-level ones, in
    // file order, and the attributes of the group itself are not read. Unknown tags are skipped.
    void readChildren(const XMLElement* parent, int depth) {
        // The map's own children are at depth 0, so 32 nested groups pass and a 33rd is refused.
        // This bounds the recursion.
        if (depth > 32) throw Failure{"groups nested too deeply"};
        for (const XMLElement* e = parent->FirstChildElement(); e; e = e->NextSiblingElement()) {
            const char* tag = e->Name();
            if (std::strcmp(tag, "tileset") == 0) {
                readTileset(e);
            } else if (std::strcmp(tag, "layer") == 0) {
                readLayer(e);
            } else if (std::strcmp(tag, "objectgroup") == 0) {
                readObjectGroup(e);
            } else if (std::strcmp(tag, "group") == 0) {
                readChildren(e, depth + 1);
            }
        }
    }

    // Records what the element says and does not open the file named by source, so fields absent
    // here keep 0 or empty text.
    void readTileset(const XMLElement* e) {
        TMXTilesetInfo ts;
        int first = intAttr(e, "firstgid", 1);
        // Tested while still signed; the conversion below would turn -1 into a huge gid.
        if (first < 0) throw Failure{"bad firstgid"};
        ts.firstGid = static_cast<uint32_t>(first);
        ts.source = strAttr(e, "source");
        ts.name = strAttr(e, "name");
        ts.tileSize = Size(floatAttr(e, "tilewidth"), floatAttr(e, "tileheight"));
        ts.spacing = intAttr(e, "spacing");
        ts.margin = intAttr(e, "margin");
        if (const XMLElement* img = e->FirstChildElement("image")) {
            ts.imageSource = strAttr(img, "source");
            ts.imageSize = Size(floatAttr(img, "width"), floatAttr(img, "height"));
        }
        map_.tilesets_.push_back(std::move(ts));
    }

    // A layer without a data element is still added, with no gids.
    void readLayer(const XMLElement* e) {
        TMXLayerInfo layer;
        layer.name = strAttr(e, "name");
        int w = intAttr(e, "width", static_cast<int>(map_.mapSize_.width));
        int h = intAttr(e, "height", static_cast<int>(map_.mapSize_.height));
        if (w < 1 || h < 1 || w > kMaxTiles || h > kMaxTiles) throw Failure{"bad layer size"};
        layer.layerSize = Size(static_cast<float>(w), static_cast<float>(h));
        layer.offset = Vec2(floatAttr(e, "offsetx"), floatAttr(e, "offsety"));
        layer.opacity = floatAttr(e, "opacity", 1.f);
        layer.visible = intAttr(e, "visible", 1) != 0;
        readProperties(e, layer.properties);
        // Both factors are widened before the multiplication, since 65536 times 65536 does not fit
        // an int.
        if (const XMLElement* data = e->FirstChildElement("data"))
            readTileData(data, layer, size_t(w) * size_t(h));
        map_.layers_.push_back(std::move(layer));
    }

    // layer.gids is assigned at the very end, so it holds either count entries or none. Callers
    // must expect an empty list, as the early returns for chunks and compression leave one.
    static void readTileData(const XMLElement* data, TMXLayerInfo& layer, size_t count) {
        std::string encoding = strAttr(data, "encoding");
        std::string compression = strAttr(data, "compression");
        if (data->FirstChildElement("chunk")) return;  // infinite map: not needed headless
        std::vector<uint32_t> gids;
        // Commas and white space are skipped alike, so line breaks and a trailing comma do no
        // harm: "1,2,", a new line and "3" give three tiles.
        if (encoding == "csv") {
            const char* p = data->GetText();
            while (p && *p) {
                while (*p && (std::isspace(static_cast<unsigned char>(*p)) || *p == ',')) ++p;
                if (!*p) break;
                char* end = nullptr;
                unsigned long v = std::strtoul(p, &end, 10);
                if (end == p || v > 0xFFFFFFFFul) throw Failure{"bad csv tile data"};
                // Checked before adding, so a long list cannot grow beyond the size of the layer.
                if (gids.size() >= count) throw Failure{"too many tiles in layer"};
                gids.push_back(static_cast<uint32_t>(v));
                p = end;
            }
        } else if (encoding == "base64") {
            if (!compression.empty()) return;  // zlib/gzip/zstd: gids not needed headless
            std::vector<uint8_t> bytes = decodeBase64(data->GetText());
            // Four bytes per tile: a layer of 10 by 10 needs exactly 400. The indexing below
            // relies on this test.
            if (bytes.size() != count * 4) throw Failure{"base64 tile data of the wrong size"};
            gids.resize(count);
            for (size_t i = 0; i < count; ++i) {
                // The lowest byte comes first, so 1, 0, 0, 0 is gid 1. Each byte is widened to
                // unsigned before shifting, because a top byte of 128 or more would reach the sign
                // bit of an int.
                gids[i] = uint32_t(bytes[4 * i]) | uint32_t(bytes[4 * i + 1]) << 8 |
                          uint32_t(bytes[4 * i + 2]) << 16 | uint32_t(bytes[4 * i + 3]) << 24;
            }
        } else if (encoding.empty()) {
            for (const XMLElement* t = data->FirstChildElement("tile"); t;
                 t = t->NextSiblingElement("tile")) {
                if (gids.size() >= count) throw Failure{"too many tiles in layer"};
                // Read as 64 bits so that gids above the int range survive and negative ones can
                // be refused. A tile without a gid counts as 0.
                int64_t v = t->Int64Attribute("gid", 0);
                if (v < 0 || v > 0xFFFFFFFFll) throw Failure{"bad tile gid"};
                gids.push_back(static_cast<uint32_t>(v));
            }
        } else {
            throw Failure{"unknown tile data encoding " + encoding};
        }
        // Catches csv and tile lists that end too early; too many entries were refused on the way.
        if (gids.size() != count) throw Failure{"tile data do not fill the layer"};
        layer.gids = std::move(gids);
    }

    // The try covers one object at a time, so a non-finite number there skips that object and the
    // rest are kept. In the group's own offset it is outside the try and refuses the map.
    void readObjectGroup(const XMLElement* e) {
        TMXObjectGroup group;
        group.setGroupName(strAttr(e, "name"));
        group.setPositionOffset(Vec2(floatAttr(e, "offsetx"), floatAttr(e, "offsety")));
        readProperties(e, group.getProperties());
        const float mapPixelHeight = map_.mapSize_.height * map_.tileSize_.height;
        int index = 0;
        // The index also counts skipped objects, so the message gives the object's position in the
        // file, starting at 0.
        for (const XMLElement* o = e->FirstChildElement("object"); o;
             o = o->NextSiblingElement("object"), ++index) {
            try {
                group.getObjects().emplace_back(readObject(o, mapPixelHeight));
            } catch (const NonFinite& f) {
                std::string where = "object " + std::to_string(index);
                if (const char* name = o->Attribute("name")) where += std::string(" \"") + name + "\"";
                map_.skipped_.push_back(where + " of group \"" + group.getGroupName() +
                                        "\" skipped: " + f.why);
                logLine("tmx", map_.skipped_.back());
            }
        }
        map_.objectGroups_.push_back(std::move(group));
    }

    // Turns the object into a value map with y measured upward from the bottom of the map. It is
    // built completely before the caller adds it, so a throw leaves nothing behind in the group.
    static Value readObject(const XMLElement* o, float mapPixelHeight) {
        ValueMap obj;
        // The built-in names must be filtered here, not just overwritten later: id, rotation, gid
        // and the point lists are set only when present, so a property called "gid" would
        // otherwise remain.
        readProperties(o, obj, true);
        std::string type = strAttr(o, "type");
        if (type.empty()) type = strAttr(o, "class");
        float x = floatAttr(o, "x"), y = floatAttr(o, "y");
        float w = floatAttr(o, "width"), h = floatAttr(o, "height");
        // The result is the object's lower edge. On a map 320 pixels high, y 64 and height 32 give
        // 320 - 64 - 32 = 224.
        const float flippedY = mapPixelHeight - y - h;
        // Finite inputs can still overflow when subtracted, so the result needs its own test.
        if (!std::isfinite(flippedY)) throw NonFinite{"y beyond the float range once flipped"};
        obj["name"] = Value(strAttr(o, "name"));
        obj["type"] = Value(type);
        obj["x"] = Value(x);
        obj["y"] = Value(flippedY);
        obj["width"] = Value(w);
        obj["height"] = Value(h);
        if (o->Attribute("id")) obj["id"] = Value(intAttr(o, "id"));
        if (o->Attribute("rotation")) obj["rotation"] = Value(floatAttr(o, "rotation"));
        if (const char* gid = o->Attribute("gid")) {
            // Not read with intAttr, which refuses values above 2147483647. A gid with its top bit
            // set comes out negative: 2147483649 is stored as -2147483647.
            obj["gid"] = Value(static_cast<int>(std::strtoul(gid, nullptr, 10)));
        }
        if (const XMLElement* poly = o->FirstChildElement("polygon")) {
            // Points are stored as written; unlike the object's own y, their y is not flipped.
            obj["points"] = Value(readPoints(poly->Attribute("points")));
        }
        if (const XMLElement* line = o->FirstChildElement("polyline")) {
            obj["polylinePoints"] = Value(readPoints(line->Attribute("points")));
        }
        return Value(std::move(obj));
    }

    TMXMapInfo& map_;
};

// Returns a copy of the first object with this name, or an empty map if there is none.
ValueMap TMXObjectGroup::getObject(const std::string& objectName) const {
    for (const Value& v : objects_) {
        const ValueMap& m = v.asValueMap();
        if (valueAt(m, "name").asString() == objectName) return m;
    }
    return {};
}

// Returns null with a reason when the map is refused. Skipped objects do not count as an error;
// they are listed in skipped_ on the returned map.
std::unique_ptr<TMXMapInfo> TMXMapInfo::parse(std::string_view xml, std::string* error) {
    tinyxml2::XMLDocument doc;
    if (doc.Parse(xml.data(), xml.size()) != tinyxml2::XML_SUCCESS) {
        if (error) *error = "not well-formed XML";
        return nullptr;
    }
    const XMLElement* root = doc.RootElement();
    if (!root || std::strcmp(root->Name(), "map") != 0) {
        if (error) *error = "no <map> element";
        return nullptr;
    }
    auto map = std::make_unique<TMXMapInfo>();
    try {
        TMXReader(*map).readMap(root);
    } catch (const Failure& f) {
        if (error) *error = f.why;
        // Leaving here frees the partly filled map.
        return nullptr;
    } catch (const NonFinite& f) {
        // Arrives here just for numbers outside objects, since readObjectGroup handles those
        // inside.
        if (error) *error = f.why;
        return nullptr;
    }
    return map;
}

std::unique_ptr<TMXMapInfo> TMXMapInfo::createFromFile(const std::string& path, std::string* error) {
    std::string text;
    if (!readResourceText(path, "map", text, error)) return nullptr;
    return parse(text, error);
}

// The first layer with the name wins. The pointer leads into the map's own list, so it must not
// outlive the map.
const TMXLayerInfo* TMXMapInfo::getLayer(const std::string& name) const {
    for (const auto& l : layers_) {
        if (l.name == name) return &l;
    }
    return nullptr;
}

const TMXObjectGroup* TMXMapInfo::getObjectGroup(const std::string& name) const {
    for (const auto& g : objectGroups_) {
        if (g.getGroupName() == name) return &g;
    }
    return nullptr;
}

// Places a tile in a diamond layout with y pointing up. For a 10 by 10 layer of 64 by 32 tiles,
// tile (0, 0) is at 32 * 9 = 288, 16 * 18 = 288, and tile (9, 9) at 288, 0. One column more moves
// it by +32, -16.
Vec2 isoTilePosition(const Size& layerSize, const Size& tileSize, float col, float row) {
    return Vec2(tileSize.width / 2.f * (layerSize.width + col - row - 1.f),
                tileSize.height / 2.f * ((layerSize.height * 2.f - col - row) - 2.f));
}

}  // namespace eng::tmx
