#pragma once
// The vertical lists of table rows in the workshop (recipes, recipe
// trainings) and the socket shop (rune upgrades, rune trainings): one
// "res/part_item_simpleinfo.csb" per row, its other-item panel as the
// touchable row, laid out one under the other from the list's two
// templates, and the name tint that tells an affordable row from one that
// is not.

#include <functional>
#include <list>

#include "eng/Math.h"
#include "eng/ui/Widget.h"
#include "heromenu/ItemListRecords.h"

namespace eng::ui {
class ScrollView;
}

/// The row layout of the lists.
inline constexpr const char* kTrainRowLayout = "res/part_item_simpleinfo.csb";

/// Builds the list: `list` gets `innerSize` back and is shown, its
/// templates "box_item_0" and "box_item_1" are hidden and a fresh holder
/// takes the rows. The row document is read once per list. In row i,
/// "equip_panel" is hidden; "etc_panel" is shown, touchable, tagged i,
/// carries a row holder, lets touches through (the list scrolls) and calls
/// `onTouch`; "box_select" is hidden and tagged i (the row's select mark);
/// "base" is the row node; `fill` fills the "etc_panel". When the rows reach
/// below the container it grows and the holder rises, so the first row
/// stays at the top. Answers the holder (null without a list).
eng::Node* showTrainRowList(
    eng::ui::ScrollView* list, const eng::Size& innerSize, std::list<RUNE_UPGRADE_TRAIN_INFO>& rows,
    const std::function<void(RUNE_UPGRADE_TRAIN_INFO&, eng::Node*)>& fill,
    const std::function<void(eng::ui::Widget*, eng::ui::Widget::TouchEventType)>& onTouch);

/// Selects, among the rows whose row node is visible, the one whose mark
/// has `tag` (mark shown) and hides the others' marks. Answers the selected
/// row, or null when none has the tag.
RUNE_UPGRADE_TRAIN_INFO* selectVisibleTrainRow(std::list<RUNE_UPGRADE_TRAIN_INFO>& rows, int tag);

/// The row's "etc_panel"/"name" in white when `affordable`, else red.
void tintTrainRowName(const RUNE_UPGRADE_TRAIN_INFO& row, bool affordable);
