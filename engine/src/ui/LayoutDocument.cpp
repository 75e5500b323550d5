/*
 * Turns the JSON text of a layout into a LayoutDocument, a tree of NodeDesc values, and finds
 * nodes in it by slash-separated path. loadLayoutDocument reads the file and passes its text to
 * parseLayoutDocument, which has cJSON build a tree, refuses trailing text and runs a Parser over
 * the result. The Parser goes down the nodes depth first and stops at the first error, such as an
 * unknown, repeated or misplaced key. Success gives a shared const document; failure gives a null
 * pointer and a message through the optional error argument. A name table and a set of kind masks
 * decide which types exist and which properties they accept.
 */
#include "eng/ui/LayoutDocument.h"

#include <cjson/cJSON.h>

#include <cmath>
#include <cstdio>
#include <set>

#include "eng/FileUtils.h"
#include "eng/ResourceName.h"

namespace eng::ui {

namespace {

struct KindName {
    const char* name;
    WidgetKind kind;
};

// Read in both directions. "Panel" is a second spelling of Layout and must stay below "Layout",
// because widgetKindName returns the first entry that matches the kind.
constexpr KindName kKindNames[] = {
    {"Node", WidgetKind::Node},
    {"Sprite", WidgetKind::Sprite},
    {"Layout", WidgetKind::Layout},
    {"Panel", WidgetKind::Layout},
    {"Button", WidgetKind::Button},
    {"Text", WidgetKind::Text},
    {"TextBMFont", WidgetKind::TextBMFont},
    {"ImageView", WidgetKind::ImageView},
    {"LoadingBar", WidgetKind::LoadingBar},
    {"ScrollView", WidgetKind::ScrollView},
    {"TextField", WidgetKind::TextField},
    {"CheckBox", WidgetKind::CheckBox},
};

using KindMask = unsigned;
// Gives each kind its own bit, so a set of kinds is a plain OR. The enumerator values must stay
// below the bit width of unsigned, or the shift is undefined.
constexpr KindMask bit(WidgetKind k) {
    return 1u << static_cast<unsigned>(k);
}
constexpr KindMask kAll = ~0u;
// Defined by exclusion: a new kind counts as a widget, and accepts the touch and enabled
// properties, unless it is removed here as well.
constexpr KindMask kWidgets = kAll & ~bit(WidgetKind::Node) & ~bit(WidgetKind::Sprite);
constexpr KindMask kTitled = bit(WidgetKind::Button) | bit(WidgetKind::Text) | bit(WidgetKind::TextBMFont) |
                             bit(WidgetKind::TextField);
// Differs from kTitled by TextBMFont, which takes "text" and "font" but refuses "fontSize" and
// "textColor".
constexpr KindMask kTtf = bit(WidgetKind::Button) | bit(WidgetKind::Text) | bit(WidgetKind::TextField);
// Kinds that accept "image", "frame" and "plist", which all fill the one ImageRef d.image.
constexpr KindMask kImaged = bit(WidgetKind::Sprite) | bit(WidgetKind::ImageView) | bit(WidgetKind::Button) |
                             bit(WidgetKind::LoadingBar) | bit(WidgetKind::CheckBox);
// Kinds for which the file may set ignoreContentAdaptWithSize. The loader works the flag out by
// itself for the other kinds that need it.
constexpr KindMask kAdapting = bit(WidgetKind::ImageView) | bit(WidgetKind::Text) | bit(WidgetKind::Button);
constexpr KindMask kPanels = bit(WidgetKind::Layout) | bit(WidgetKind::ScrollView);

std::string quoted(std::string_view s) {
    std::string out = "\"";
    out += s;
    out += '"';
    return out;
}

// Serves one document. Its methods return false on failure after storing the message in error_,
// and callers pass that false straight up, so the first error is the one reported.
class Parser {
  public:
    explicit Parser(const std::string& file) : file_(file) {}

    // The loop only collects and screens the keys; version and root are judged afterwards, so
    // their order in the file does not matter.
    bool parseDocument(const cJSON* json, LayoutDocument& doc) {
        if (!cJSON_IsObject(json)) return failTop("the document must be a JSON object");
        const cJSON* version = nullptr;
        const cJSON* root = nullptr;
        std::set<std::string> seen;
        for (const cJSON* item = json->child; item; item = item->next) {
            std::string key = item->string ? item->string : "";
            // cJSON keeps repeated keys as separate items. Without this test the last one would
            // silently win.
            if (!seen.insert(key).second) return failTop("key " + quoted(key) + " appears twice");
            if (key == "version") {
                version = item;
            } else if (key == "root") {
                root = item;
            } else if (key == "comment") {
                if (!cJSON_IsString(item)) return failTop("\"comment\" must be a string");
            } else {
                return failTop("unknown key " + quoted(key) +
                               " (expected \"version\", \"root\", \"comment\")");
            }
        }
        if (!version) return failTop("missing \"version\" (write \"version\": 1)");
        // The value is compared as a number, so 1 and 1.0 pass while 1.5 and the string "1" are
        // refused.
        if (!cJSON_IsNumber(version) || version->valuedouble != 1.0)
            return failTop("unsupported \"version\" (only 1 is known)");
        if (!root) return failTop("missing \"root\" node");
        if (!cJSON_IsObject(root)) return failTop("\"root\" must be a node object");
        // The index -1 marks the root, which gets an empty path.
        return parseNode(root, "", -1, doc.root);
    }

    const std::string& error() const { return error_; }

  private:
    // Returns false so that a caller can report and leave in one statement; fail and failProp work
    // the same way.
    bool failTop(const std::string& msg) {
        error_ = file_ + ": " + msg;
        return false;
    }
    // Uses d.path, so parseNode must set the path before anything can fail. A message reads like:
    // a.csb: node "base/btn": property "size" must not be negative.
    bool fail(const NodeDesc& d, const std::string& msg) {
        error_ = file_ + ": node " + quoted(d.path.empty() ? "(root)" : d.path) + ": " + msg;
        return false;
    }
    bool failProp(const NodeDesc& d, const std::string& key, const std::string& msg) {
        return fail(d, "property " + quoted(key) + " " + msg);
    }

    // JSON has no infinity, but a number such as 1e999 overflows to it when it is converted to
    // double, so the type test alone is not enough.
    static bool isFinite(const cJSON* v) { return cJSON_IsNumber(v) && std::isfinite(v->valuedouble); }

    bool getNumber(const NodeDesc& d, const cJSON* v, const std::string& key, float& out) {
        if (!isFinite(v)) return failProp(d, key, "must be a number");
        out = static_cast<float>(v->valuedouble);
        return true;
    }
    // Accepts 3 and 3.0 but not 3.5. The range test must come before the cast, because converting
    // a double that does not fit to int is undefined.
    bool getInt(const NodeDesc& d, const cJSON* v, const std::string& key, long lo, long hi, int& out) {
        if (!isFinite(v) || v->valuedouble != std::floor(v->valuedouble) || v->valuedouble < lo ||
            v->valuedouble > hi)
            return failProp(
                d, key, "must be a whole number from " + std::to_string(lo) + " to " + std::to_string(hi));
        out = static_cast<int>(v->valuedouble);
        return true;
    }
    // Goes through getInt so that 256 is refused instead of wrapping round to 0 in the narrowing
    // cast.
    bool getByte(const NodeDesc& d, const cJSON* v, const std::string& key, uint8_t& out) {
        int i = 0;
        if (!getInt(d, v, key, 0, 255, i)) return false;
        out = static_cast<uint8_t>(i);
        return true;
    }
    bool getBool(const NodeDesc& d, const cJSON* v, const std::string& key, bool& out) {
        if (!cJSON_IsBool(v)) return failProp(d, key, "must be true or false");
        out = cJSON_IsTrue(v);
        return true;
    }
    bool getString(const NodeDesc& d, const cJSON* v, const std::string& key, std::string& out) {
        if (!cJSON_IsString(v)) return failProp(d, key, "must be a string");
        out = v->valuestring;
        return true;
    }
    // cJSON arrays are linked lists, so the size test has to come first: it guarantees that child
    // and child->next exist.
    bool getPair(const NodeDesc& d, const cJSON* v, const std::string& key, float& a, float& b) {
        if (!cJSON_IsArray(v) || cJSON_GetArraySize(v) != 2 || !isFinite(v->child) ||
            !isFinite(v->child->next))
            return failProp(d, key, "must be an array of two numbers");
        a = static_cast<float>(v->child->valuedouble);
        b = static_cast<float>(v->child->next->valuedouble);
        return true;
    }
    // Zero is allowed in either direction; only negative sides are refused. out is already written
    // by then, which does no harm because a failure abandons the whole document.
    bool getSize(const NodeDesc& d, const cJSON* v, const std::string& key, Size& out) {
        if (!getPair(d, v, key, out.width, out.height)) return false;
        if (out.width < 0.f || out.height < 0.f) return failProp(d, key, "must not be negative");
        return true;
    }
    // Takes "#RRGGBB" or an array of three whole numbers. A string of the wrong shape falls
    // through to the message at the end.
    bool getColor(const NodeDesc& d, const cJSON* v, const std::string& key, Color3B& out) {
        if (cJSON_IsString(v)) {
            std::string s = v->valuestring;
            unsigned rgb = 0;
            int used = 0;
            // %n stores how many characters were read. For "#12G456" the scan stops after "12"
            // with used at 2, so the string is refused even though sscanf reports a converted
            // value.
            if (s.size() == 7 && s[0] == '#' && std::sscanf(s.c_str() + 1, "%6x%n", &rgb, &used) == 1 &&
                used == 6) {
                // "#FF8000" gives 0xFF8000: shifted by 16 it is 0xFF (255), shifted by 8 and cut
                // to a byte it is 0x80 (128), and the lowest byte is 0.
                out = Color3B(static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8),
                              static_cast<uint8_t>(rgb));
                return true;
            }
        } else if (cJSON_IsArray(v) && cJSON_GetArraySize(v) == 3) {
            // The size test above keeps i within 0 to 2 here.
            int c[3];
            int i = 0;
            for (const cJSON* e = v->child; e; e = e->next, ++i) {
                if (!isFinite(e) || e->valuedouble != std::floor(e->valuedouble) || e->valuedouble < 0 ||
                    e->valuedouble > 255)
                    return failProp(d, key, "must be [r, g, b] with whole numbers 0-255 or \"#RRGGBB\"");
                c[i] = static_cast<int>(e->valuedouble);
            }
            out = Color3B(static_cast<uint8_t>(c[0]), static_cast<uint8_t>(c[1]), static_cast<uint8_t>(c[2]));
            return true;
        }
        return failProp(d, key, "must be [r, g, b] with whole numbers 0-255 or \"#RRGGBB\"");
    }
    /// A file named by the layout stays inside the resource tree.
    bool getFileName(const NodeDesc& d, const cJSON* v, const std::string& key, std::string& out) {
        if (!getString(d, v, key, out)) return false;
        // An empty name passes, so "font" and "plist" may be blank. getImagePath refuses it for
        // images.
        if (!out.empty() && !isSafeResourceName(out))
            return failProp(d, key, "must be a relative name without \"..\" steps");
        return true;
    }
    // Clears the frame flag and leaves out.plist alone, as "plist" may have been read already. For
    // d.image, parseNode sets the flag after all keys are read; the pressed, disabled and cross
    // images stay plain files.
    bool getImagePath(const NodeDesc& d, const cJSON* v, const std::string& key, ImageRef& out) {
        if (!getFileName(d, v, key, out.name)) return false;
        if (out.name.empty()) return failProp(d, key, "must not be empty");
        out.frame = false;
        return true;
    }

    // Fills d from one JSON object, then calls itself for the children. json must be an object,
    // which both callers check, and d must hold its default values, because properties missing
    // from the file keep them. On failure d is left half filled.
    bool parseNode(const cJSON* json, const std::string& parentPath, int index, NodeDesc& d) {
        // Kind and name come first: the path names the node in every later message.
        const cJSON* typeItem = nullptr;
        const cJSON* nameItem = nullptr;
        for (const cJSON* item = json->child; item; item = item->next) {
            // Takes the first "type" and "name"; a repeated one is caught by the seen set in the
            // main loop.
            if (!typeItem && item->string && std::string_view(item->string) == "type") typeItem = item;
            if (!nameItem && item->string && std::string_view(item->string) == "name") nameItem = item;
        }
        // The root's path is empty (shown as "(root)"); the paths below it are
        // the lookup paths the game uses, such as "base/btn_close".
        const bool isRoot = index < 0;
        // An empty name counts as no name, so the node gets an index step in its path.
        if (nameItem && cJSON_IsString(nameItem) && nameItem->valuestring[0] != '\0')
            d.name = nameItem->valuestring;
        if (!isRoot) {
            // The third child of "base", if unnamed, gets the path "base/[2]". That step serves
            // messages: findDesc compares names, not positions.
            std::string step = d.name.empty() ? "[" + std::to_string(index) + "]" : d.name;
            d.path = parentPath.empty() ? step : parentPath + "/" + step;
        }
        // Checked only after the path is built, so the message can point at the node by its index.
        if (nameItem && !cJSON_IsString(nameItem)) return failProp(d, "name", "must be a string");
        // Lookups split paths at '/', so such a name could never be found.
        if (d.name.find('/') != std::string::npos) return failProp(d, "name", "must not hold a '/'");
        if (typeItem) {
            if (!cJSON_IsString(typeItem)) return failProp(d, "type", "must be a string");
            auto kind = widgetKindFromName(typeItem->valuestring);
            if (!kind) return fail(d, "unknown type " + quoted(typeItem->valuestring));
            d.kind = *kind;
        }
        // These defaults depend on the kind, so they are set once it is known and before the main
        // loop, where a key in the file overrides them.
        d.anchor = defaultAnchor(d.kind);
        d.touchEnabled = defaultTouchEnabled(d.kind);
        d.clipping = d.kind == WidgetKind::ScrollView;  // a scroll view clips unless told otherwise

        const cJSON* children = nullptr;
        bool ignoreGiven = false;
        bool sawImage = false;
        bool sawFrame = false;
        const cJSON* plistItem = nullptr;
        std::set<std::string> seen;
        for (const cJSON* item = json->child; item; item = item->next) {
            const std::string key = item->string ? item->string : "";
            if (!seen.insert(key).second) return failProp(d, key, "appears twice");
            // Stores its own error message. In the tests below, || skips the getter when the kind
            // is wrong, so that message is not replaced. d.kind is already final here, even if
            // "type" comes last in the file.
            auto allowed = [&](KindMask mask) {
                if (mask & bit(d.kind)) return true;
                failProp(d, key, std::string("does not apply to a ") + widgetKindName(d.kind));
                return false;
            };
            if (key == "type" || key == "name") {
                // Already handled above; the keys pass through this loop only for the duplicate
                // test.
                continue;
            } else if (key == "comment") {
                // The text is thrown away, but it must still be a string.
                std::string ignored;
                if (!getString(d, item, key, ignored)) return false;
            } else if (key == "tag") {
                // The lowest int is written as a subtraction, because 2147483648 does not fit a
                // 32-bit long before the minus is applied.
                if (!getInt(d, item, key, -2147483647L - 1, 2147483647L, d.tag)) return false;
            } else if (key == "position") {
                if (!getPair(d, item, key, d.position.x, d.position.y)) return false;
            } else if (key == "anchor") {
                if (!getPair(d, item, key, d.anchor.x, d.anchor.y)) return false;
            } else if (key == "size") {
                if (!getSize(d, item, key, d.size)) return false;
                // Tells a size given in the file from the default one, even if it is [0, 0]. The
                // adapt rule below and the loader depend on it.
                d.hasSize = true;
            } else if (key == "scale") {
                if (cJSON_IsNumber(item)) {
                    if (!getNumber(d, item, key, d.scaleX)) return false;
                    // One number scales both axes: 2 gives 2 and 2, while [2, 1] sets them apart.
                    d.scaleY = d.scaleX;
                } else if (!getPair(d, item, key, d.scaleX, d.scaleY)) {
                    // Replaces the message from getPair, which would not mention that a single
                    // number is allowed too.
                    return failProp(d, key, "must be a number or an array of two numbers");
                }
            } else if (key == "rotation") {
                if (!getNumber(d, item, key, d.rotation)) return false;
            } else if (key == "visible") {
                if (!getBool(d, item, key, d.visible)) return false;
            } else if (key == "opacity") {
                if (!getByte(d, item, key, d.opacity)) return false;
            } else if (key == "color") {
                if (!getColor(d, item, key, d.color)) return false;
            } else if (key == "z") {
                if (!getInt(d, item, key, -1000000, 1000000, d.localZ)) return false;
            } else if (key == "cascadeOpacity") {
                if (!getBool(d, item, key, d.cascadeOpacity)) return false;
            } else if (key == "touchEnabled") {
                if (!allowed(kWidgets) || !getBool(d, item, key, d.touchEnabled)) return false;
            } else if (key == "swallowTouches") {
                if (!allowed(kWidgets) || !getBool(d, item, key, d.swallowTouches)) return false;
            } else if (key == "enabled") {
                if (!allowed(kWidgets) || !getBool(d, item, key, d.enabled)) return false;
            } else if (key == "bright") {
                if (!allowed(kWidgets) || !getBool(d, item, key, d.bright)) return false;
            } else if (key == "text") {
                if (!allowed(kTitled) || !getString(d, item, key, d.text)) return false;
            } else if (key == "font") {
                if (!allowed(kTitled) || !getFileName(d, item, key, d.font)) return false;
            } else if (key == "fontSize") {
                if (!allowed(kTtf) || !getNumber(d, item, key, d.fontSize)) return false;
                if (d.fontSize <= 0.f) return failProp(d, key, "must be greater than 0");
            } else if (key == "textColor") {
                if (!allowed(kTtf) || !getColor(d, item, key, d.textColor)) return false;
            } else if (key == "placeholder") {
                if (!allowed(bit(WidgetKind::TextField)) || !getString(d, item, key, d.placeholder))
                    return false;
            } else if (key == "maxLength") {
                if (!allowed(bit(WidgetKind::TextField)) || !getInt(d, item, key, 0, 1000000, d.maxLength))
                    return false;
            } else if (key == "image") {
                if (!allowed(kImaged) || !getImagePath(d, item, key, d.image)) return false;
                // "image" and "frame" write to the same d.image.name, so only these two flags can
                // show later that both were given.
                sawImage = true;
            } else if (key == "frame") {
                if (!allowed(kImaged) || !getImagePath(d, item, key, d.image)) return false;
                sawFrame = true;
            } else if (key == "plist") {
                if (!allowed(kImaged) || !getFileName(d, item, key, d.image.plist)) return false;
                // Kept as a mark that the key was present; the value itself is already in
                // d.image.plist.
                plistItem = item;
            } else if (key == "pressedImage") {
                if (!allowed(bit(WidgetKind::Button)) || !getImagePath(d, item, key, d.pressedImage))
                    return false;
            } else if (key == "disabledImage") {
                if (!allowed(bit(WidgetKind::Button)) || !getImagePath(d, item, key, d.disabledImage))
                    return false;
            } else if (key == "crossImage") {
                if (!allowed(bit(WidgetKind::CheckBox)) || !getImagePath(d, item, key, d.crossImage))
                    return false;
            } else if (key == "ignoreContentAdaptWithSize") {
                if (!allowed(kAdapting) || !getBool(d, item, key, d.ignoreContentAdaptWithSize)) return false;
                // Keeps the default worked out after the loop from overriding the file. Without
                // this key, a Button with a size ends up with false and one without a size with
                // true.
                ignoreGiven = true;
            } else if (key == "percent") {
                if (!allowed(bit(WidgetKind::LoadingBar)) || !getNumber(d, item, key, d.percent))
                    return false;
                // Both ends are allowed, so 0 and 100 pass.
                if (d.percent < 0.f || d.percent > 100.f) return failProp(d, key, "must lie from 0 to 100");
            } else if (key == "direction") {
                // One key with two meanings: the kind decides which words are valid and whether
                // barDirection or scrollDirection is set.
                if (!allowed(bit(WidgetKind::LoadingBar) | bit(WidgetKind::ScrollView))) return false;
                std::string s;
                if (!getString(d, item, key, s)) return false;
                if (d.kind == WidgetKind::LoadingBar) {
                    if (s == "left")
                        d.barDirection = BarDirection::LeftToRight;
                    else if (s == "right")
                        d.barDirection = BarDirection::RightToLeft;
                    else
                        return failProp(d, key, "of a LoadingBar must be \"left\" or \"right\"");
                } else {
                    if (s == "vertical")
                        d.scrollDirection = ScrollDirection::Vertical;
                    else if (s == "horizontal")
                        d.scrollDirection = ScrollDirection::Horizontal;
                    else if (s == "both")
                        d.scrollDirection = ScrollDirection::Both;
                    else if (s == "none")
                        d.scrollDirection = ScrollDirection::None;
                    else
                        return failProp(
                            d, key,
                            "of a ScrollView must be \"vertical\", \"horizontal\", \"both\" or \"none\"");
                }
            } else if (key == "selected") {
                if (!allowed(bit(WidgetKind::CheckBox)) || !getBool(d, item, key, d.selected)) return false;
            } else if (key == "clipping") {
                if (!allowed(kPanels) || !getBool(d, item, key, d.clipping)) return false;
            } else if (key == "backgroundColor") {
                if (!allowed(kPanels) || !getColor(d, item, key, d.backgroundColor)) return false;
                // The loader turns on a solid background only when this is set, so
                // "backgroundOpacity" alone does not bring up a fill.
                d.hasBackgroundColor = true;
            } else if (key == "backgroundOpacity") {
                if (!allowed(kPanels) || !getByte(d, item, key, d.backgroundOpacity)) return false;
            } else if (key == "innerSize") {
                if (!allowed(bit(WidgetKind::ScrollView)) || !getSize(d, item, key, d.innerSize))
                    return false;
                // Without this flag the loader uses the node's own size for the inner area.
                d.hasInnerSize = true;
            } else if (key == "scrollBarEnabled") {
                if (!allowed(bit(WidgetKind::ScrollView)) || !getBool(d, item, key, d.scrollBarEnabled))
                    return false;
            } else if (key == "scrollBarAutoHideTime") {
                if (!allowed(bit(WidgetKind::ScrollView)) ||
                    !getNumber(d, item, key, d.scrollBarAutoHideTime))
                    return false;
                if (d.scrollBarAutoHideTime < 0.f) return failProp(d, key, "must not be negative");
            } else if (key == "scrollBarOpacity") {
                if (!allowed(bit(WidgetKind::ScrollView)) || !getByte(d, item, key, d.scrollBarOpacity))
                    return false;
            } else if (key == "scrollBarColor") {
                if (!allowed(bit(WidgetKind::ScrollView)) || !getColor(d, item, key, d.scrollBarColor))
                    return false;
            } else if (key == "children") {
                if (!cJSON_IsArray(item)) return failProp(d, key, "must be an array of nodes");
                // Only remembered here. The children are parsed after the node's own properties
                // have passed, so a fault in the parent is reported before one in a child.
                children = item;
            } else {
                return fail(d, "unknown property " + quoted(key));
            }
        }
        // Rules that span several keys wait until the loop is over, because the keys may come in
        // any order.
        if (sawImage && sawFrame) return fail(d, "give either \"image\" or \"frame\", not both");
        if (sawFrame) d.image.frame = true;
        // The reverse is accepted: a "frame" may stand without a "plist".
        if (plistItem && !sawFrame) return failProp(d, "plist", "needs a \"frame\"");
        // A given size is the content size of an image or button unless the file
        // says otherwise; a Text keeps measuring its string (the game reads the
        // measured width) unless the file turns that off.
        if (!ignoreGiven && d.kind != WidgetKind::Text && (kAdapting & bit(d.kind)))
            d.ignoreContentAdaptWithSize = !d.hasSize;

        if (children) {
            int i = 0;
            for (const cJSON* c = children->child; c; c = c->next, ++i) {
                NodeDesc child;
                if (!cJSON_IsObject(c)) {
                    // parseNode does not run for this entry, so the path is put together here. A
                    // bad second child of "base" shows up as "base/[1]".
                    child.path = (d.path.empty() ? "" : d.path + "/") + "[" + std::to_string(i) + "]";
                    return fail(child, "a child must be a node object");
                }
                // The index counts all entries from 0, named or not, so "[2]" is the third entry
                // of the array.
                if (!parseNode(c, d.path, i, child)) return false;
                d.children.push_back(std::move(child));
            }
        }
        return true;
    }

    // A reference, so the string given to the constructor must outlive the parser.
    const std::string& file_;
    std::string error_;
};

void lineAndColumn(std::string_view text, size_t offset, int& line, int& column) {
    line = 1;
    column = 1;
    for (size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
}

}  // namespace

// Gives the main spelling, so a node written as "Panel" is called "Layout" in messages. A kind
// without a table entry gives "?".
const char* widgetKindName(WidgetKind kind) {
    for (const auto& k : kKindNames)
        if (k.kind == kind) return k.name;
    return "?";
}

// The match is exact, including upper and lower case; an unknown name gives an empty result and
// leaves the error text to the caller.
std::optional<WidgetKind> widgetKindFromName(std::string_view name) {
    for (const auto& k : kKindNames)
        if (name == k.name) return k.kind;
    return std::nullopt;
}

bool isWidgetKind(WidgetKind kind) {
    return (kWidgets & bit(kind)) != 0;
}

// Containers are anchored at (0, 0), the other kinds at their centre. parseNode applies this
// before it reads an "anchor" key.
Vec2 defaultAnchor(WidgetKind kind) {
    switch (kind) {
        case WidgetKind::Node:
        case WidgetKind::Layout:
        case WidgetKind::ScrollView:
            return {0.f, 0.f};
        default:
            return {0.5f, 0.5f};
    }
}

// Kinds that accept touches unless "touchEnabled" in the file says otherwise.
bool defaultTouchEnabled(WidgetKind kind) {
    return kind == WidgetKind::Button || kind == WidgetKind::CheckBox || kind == WidgetKind::TextField ||
           kind == WidgetKind::ScrollView;
}

// Works on memory only: file serves for messages and as doc->file. error may be null and is not
// touched on success. Line and column in messages count from after a byte-order mark.
std::shared_ptr<const LayoutDocument> parseLayoutDocument(std::string_view text, const std::string& file,
                                                          std::string* error) {
    // Editors may save a byte-order mark; it is not part of the document.
    if (text.size() >= 3 && text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.remove_prefix(3);
    // cJSON sets this to where parsing stopped, on success and on failure alike. The last argument
    // is false because the view need not end in a zero byte, so the trailing text is checked by
    // the loop below.
    const char* end = nullptr;
    cJSON* json = cJSON_ParseWithLengthOpts(text.data(), text.size(), &end, false);
    if (!json) {
        if (error) {
            size_t offset = end && end >= text.data() ? static_cast<size_t>(end - text.data()) : 0;
            int line = 0;
            int column = 0;
            lineAndColumn(text, offset, line, column);
            *error = file + ": line " + std::to_string(line) + ", column " + std::to_string(column) +
                     ": malformed JSON";
        }
        return nullptr;
    }
    // Only white space may follow the document.
    for (const char* p = end; p && p < text.data() + text.size(); ++p) {
        if (*p != ' ' && *p != '\t' && *p != '\r' && *p != '\n') {
            // The cJSON tree is owned here, so every way out after a successful parse has to free
            // it.
            cJSON_Delete(json);
            if (error) {
                int line = 0;
                int column = 0;
                lineAndColumn(text, static_cast<size_t>(p - text.data()), line, column);
                *error = file + ": line " + std::to_string(line) + ", column " + std::to_string(column) +
                         ": text after the end of the document";
            }
            return nullptr;
        }
    }
    auto doc = std::make_shared<LayoutDocument>();
    doc->file = file;
    Parser parser(file);
    bool ok = parser.parseDocument(json, *doc);
    // The document holds its own copies of the strings, so the tree can go before the result is
    // looked at.
    cJSON_Delete(json);
    if (!ok) {
        if (error) *error = parser.error();
        return nullptr;
    }
    return doc;
}

// Tests for existence first, so that a missing file and an empty or unreadable one give different
// messages. error may be null.
std::shared_ptr<const LayoutDocument> loadLayoutDocument(const std::string& file, std::string* error) {
    auto* fu = FileUtils::getInstance();
    if (!fu->isFileExist(file)) {
        if (error) *error = file + ": no such layout file";
        return nullptr;
    }
    std::string text = fu->getStringFromFile(file);
    if (text.empty()) {
        if (error) *error = file + ": the file is empty or cannot be read";
        return nullptr;
    }
    return parseLayoutDocument(text, file, error);
}

// Returns a pointer into the tree of from, valid only while that tree lives. An empty path gives
// from itself. The first child with a matching name is taken without going back: if two children
// are called "row" and only the second holds "icon", "row/icon" is not found.
const NodeDesc* findDesc(const NodeDesc& from, std::string_view path) {
    const NodeDesc* cur = &from;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view step = path.substr(0, slash);
        // The path is shortened before the step is looked at, so the continue below still makes
        // progress.
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        // Empty steps are skipped, so "/base//btn" finds the same node as "base/btn". This also
        // keeps unnamed children from matching an empty step.
        if (step.empty()) continue;
        const NodeDesc* next = nullptr;
        for (const auto& c : cur->children) {
            if (c.name == step) {
                next = &c;
                break;
            }
        }
        if (!next) return nullptr;
        cur = next;
    }
    return cur;
}

}  // namespace eng::ui
