#pragma once
// The short message popup: a coloured line (and an optional icon) over the
// play scene that removes itself after a few seconds.

#include <string>

namespace eng {
class Node;
}

/// The layouts by kind: 1 boxed, 2 big, any other the standard one.
const char* shortMessageLayoutFile(int kind);

/// Puts a short message over `scene` at z-order 100, moved down by the
/// tall-screen half height. The text goes into "text_contents" in `colour`
/// (0xRRGGBB); a non-empty `icon` shows in "icon" (a frame of the taming
/// head atlas when `iconFromAtlas` is set, else "res/icon/itemicon/" +
/// icon), growing from scale 0 to 2 over a fifth of the time. The message
/// removes itself after `seconds`. Returns the message's root, or null when
/// there is no scene or the layout cannot be loaded.
eng::Node* showShortMessage(eng::Node* scene, int kind, const std::string& text, int colour, float seconds,
                            const std::string& icon, bool iconFromAtlas);
