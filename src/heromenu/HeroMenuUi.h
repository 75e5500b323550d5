#pragma once
// Small widget steps every hero-menu screen repeats: binding a touch
// handler, writing a label, shrinking a label back to its width, button
// tints, the input lock pair, and loading a screen's layout.

#include <functional>
#include <string>

#include "eng/Math.h"
#include "eng/ui/Widget.h"

namespace eng {
class Node;
}

namespace heromenu {

using TouchType = eng::ui::Widget::TouchEventType;

/// Installs `handler` (called with the widget and the touch type) on `node`
/// when it is a widget; false otherwise. A handler that holds no more than a
/// pointer or two is kept without an allocation of its own (lists bind one
/// per row).
template <class Handler>
bool bindTouch(eng::Node* node, Handler handler) {
    auto* widget = dynamic_cast<eng::ui::Widget*>(node);
    if (!widget) return false;
    widget->setTouchEnabled(true);
    widget->addTouchEventListener(
        [widget, handler = std::move(handler)](eng::Ref*, TouchType type) { handler(widget, type); });
    return true;
}
/// The same, called only for touch ended.
bool bindTouchEnded(eng::Node* node, std::function<void()> handler);

/// Writes `text` into the Text, TextBMFont or Button title at `path`
/// below `parent` (`path` empty: `parent` itself). False when none is there.
bool setLabel(eng::Node* parent, const std::string& path, const std::string& text);
/// Writes the text and, when the label came out wider than it was before,
/// scales it on x by old width / new width.
void setLabelShrunk(eng::Node* label, const std::string& text);
/// Colours a Text (its text colour) or any other node.
void setTextColour(eng::Node* label, const eng::Color3B& colour);
/// White when `on`, (80, 80, 80) otherwise.
void tintButton(eng::Node* button, bool on);
/// The image at `path` below `parent` loads `file`.
void loadImage(eng::Node* parent, const std::string& path, const std::string& file);

/// Loads the layout `file`, adds it to `parent` and answers its "base"
/// node. Null when `parent` is null (nothing is loaded), the file does not
/// load (nothing is added), or the layout has no "base" (it stays added).
eng::Node* addLayoutBase(eng::Node* parent, const std::string& file);

/// A widget's touch-end point in world space.
eng::Vec2 touchEndOf(eng::ui::Widget* widget);

/// The question of a slot purchase for gold: "res/popup_common_yesno.csb"
/// reading "%s\n(%d %s)" of the localised `questionKey`, the price and
/// "Gold"; Yes is enabled only while the gold covers the price. Null without
/// the layout; the caller adds it.
eng::Node* createGoldSlotQuestion(const std::string& questionKey, int price, std::function<void()> onYes,
                                  std::function<void()> onNo);
/// The same question with gold or a video: "res/popup_ads_extrainven.csb"
/// with the price on "button_gold" (enabled while the gold covers it) and
/// "button_ad" titled "Free", enabled while the video of `adScreen` is ready.
eng::Node* createGoldOrVideoSlotQuestion(const std::string& questionKey, int price, int adScreen,
                                         std::function<void()> onGold, std::function<void()> onVideo,
                                         std::function<void()> onClose);

}  // namespace heromenu
