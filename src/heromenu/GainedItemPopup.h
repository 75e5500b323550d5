#pragma once
// Pictures of cards and materials, and the announcement of one gained item
// over a hero-menu tab: the basic message popup with the item's name,
// description and icon.

#include <functional>
#include <string>

#include "eng/ui/Widget.h"

namespace eng {
class Node;
namespace ui {
class ImageView;
}
}  // namespace eng

namespace heromenu {

/// The frame list of monster portraits, cards and materials.
constexpr const char* kTamingFrameList = "res/illust/taming/taming_head.plist";

/// The sprite frame of a card or material cell: item_data cell 4 without its
/// last four characters (its file ending). Empty, naming no frame, when the
/// item has no cell 4 or one of four characters or fewer.
std::string cellFrameName(const std::string& itemId);

/// The item's picture in `image`: a card (item_data cell 3 "ity_card") shows
/// its sprite frame from the taming frame list (hidden when its cell names
/// no frame), any other item the file "res/icon/itemicon/" + cell 4.
void loadItemPicture(eng::ui::ImageView* image, const std::string& itemId);

/// "res/popup_common_basic.csb" for `itemId`: "text_title" the localised
/// item_data cell 1, "text_contents" cell 2 (both left as they are without
/// a row), "text_message" hidden, and "icon" the item's picture: for a card
/// (cell 3 "ity_card") its sprite frame from the taming frame list (cell 4
/// without its ending; hidden when that names no frame), for any other item
/// the file "res/icon/itemicon/" + cell 4. "button_ok" and "button_close"
/// both run `onButton` with every touch event; the message box grows from
/// scale 0 to 1 in 0.3 s. Null without the layout; the caller places and
/// adds it.
eng::Node* createGainedItemPopup(
    const std::string& itemId,
    std::function<void(eng::ui::Widget*, eng::ui::Widget::TouchEventType)> onButton);

}  // namespace heromenu
