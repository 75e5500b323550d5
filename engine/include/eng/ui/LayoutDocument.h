#pragma once
// The layout document: the parsed, validated description of one ".csb" layout
// file, before any node exists. The loader (eng/ui/LayoutLoader.h) turns it
// into a node tree; the data tool checks it without building nodes.
//
// The file format is JSON and is described in engine/docs/layout-format.md.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "eng/Math.h"

namespace eng::ui {

/// The node kinds a layout can hold.
enum class WidgetKind {
    Node,
    Sprite,
    Layout,  // also written "Panel"
    Button,
    Text,
    TextBMFont,
    ImageView,
    LoadingBar,
    ScrollView,
    TextField,
    CheckBox,
};

/// The name a layout file uses for a kind ("Layout" for Layout/Panel).
const char* widgetKindName(WidgetKind kind);
/// Kind from its name in a file; "Panel" is the same as "Layout".
std::optional<WidgetKind> widgetKindFromName(std::string_view name);
/// Everything but Node and Sprite is a widget: it can take touches.
bool isWidgetKind(WidgetKind kind);

enum class ScrollDirection { None, Vertical, Horizontal, Both };
/// Which way a loading bar fills as its percent grows.
enum class BarDirection { LeftToRight, RightToLeft };

/// An image named by file path or by sprite-frame name.
struct ImageRef {
    std::string name;  // file path, or the frame name when `frame` is set
    bool frame = false;
    std::string plist;  // optional frame list that holds the frame
    bool empty() const { return name.empty(); }
};

/// One node of a layout with every property the format knows. Properties a
/// kind does not use keep their defaults (the parser rejects them in files).
struct NodeDesc {
    WidgetKind kind = WidgetKind::Node;
    std::string name;
    int tag = -1;
    /// Where the node sits in the document, for messages: names from the
    /// root joined by '/', "[i]" for an unnamed child at index i.
    std::string path;

    Vec2 position;
    Vec2 anchor;  // default depends on the kind (see defaultAnchor)
    bool hasSize = false;
    Size size;
    float scaleX = 1.f;
    float scaleY = 1.f;
    float rotation = 0.f;
    bool visible = true;
    uint8_t opacity = 255;
    Color3B color = Color3B::white();
    int localZ = 0;
    bool cascadeOpacity = true;

    // Widgets.
    bool touchEnabled = false;  // default depends on the kind
    bool swallowTouches = true;
    bool enabled = true;
    bool bright = true;

    // Texts (Text, TextBMFont, TextField, the title of a Button).
    std::string text;
    std::string font;
    float fontSize = 20.f;
    Color3B textColor = Color3B::white();
    std::string placeholder;  // TextField
    int maxLength = 0;        // TextField; 0 = no limit

    // Images.
    ImageRef image;                          // Sprite, ImageView, Button (normal), LoadingBar, CheckBox (box)
    ImageRef pressedImage;                   // Button
    ImageRef disabledImage;                  // Button
    ImageRef crossImage;                     // CheckBox
    bool ignoreContentAdaptWithSize = true;  // ImageView, Text, Button: size from content

    float percent = 100.f;  // LoadingBar, 0..100
    BarDirection barDirection = BarDirection::LeftToRight;

    bool selected = false;  // CheckBox

    // Layout and ScrollView.
    bool clipping = false;  // on by default for a ScrollView
    bool hasBackgroundColor = false;
    Color3B backgroundColor = Color3B::white();
    uint8_t backgroundOpacity = 255;
    ScrollDirection scrollDirection = ScrollDirection::Vertical;
    bool hasInnerSize = false;
    Size innerSize;
    bool scrollBarEnabled = true;
    float scrollBarAutoHideTime = 0.2f;
    uint8_t scrollBarOpacity = 100;
    Color3B scrollBarColor = Color3B(52, 65, 87);

    std::vector<NodeDesc> children;
};

/// The whole document of one file.
struct LayoutDocument {
    std::string file;  // the name it was loaded under, used in messages
    NodeDesc root;
};

Vec2 defaultAnchor(WidgetKind kind);
bool defaultTouchEnabled(WidgetKind kind);

/// Parses and validates a document. On failure returns null and, when
/// `error` is given, stores one message that names the file and, for a
/// fault inside a node, the node's path and the property.
std::shared_ptr<const LayoutDocument> parseLayoutDocument(std::string_view text, const std::string& file,
                                                          std::string* error = nullptr);

/// Reads `file` through FileUtils and parses it; a missing file is an error.
std::shared_ptr<const LayoutDocument> loadLayoutDocument(const std::string& file,
                                                         std::string* error = nullptr);

/// The node at `path` ("a/b/c", children by name, first match) below `from`;
/// null at the first missing step. An empty path is `from` itself.
const NodeDesc* findDesc(const NodeDesc& from, std::string_view path);

}  // namespace eng::ui
