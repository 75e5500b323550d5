#pragma once
// The row records of the item lists that the hero menu and the shops share.

#include <list>
#include <string>

#include "core/ItemKeyValues.h"

namespace eng {
class Node;
namespace ui {
class Widget;
}
}  // namespace eng
struct ST_ITEM;
struct ST_PET_UNIT_INFO;

/// One row of an item list. The screen showing the list owns the records
/// (by value, in a list); the item belongs to an inventory.
struct ITEM_INVEN_POPUP_INFO {
    ST_ITEM* item = nullptr;                ///< none for the add-slot row
    std::string iconFile;                   ///< item_data cell 4, "-1" for the add-slot row
    int price = 100;                        ///< the shop price in item lists
    eng::ui::Widget* selectMark = nullptr;  ///< "box_select", tagged with the row index
    eng::Node* rowNode = nullptr;           ///< the row's "base"
};

/// Resets a row record (the row node stays as it was).
void initItemInvenPopupInfo(ITEM_INVEN_POPUP_INFO* info);

/// One row of the recipe, recipe-training, crafting, rune, egg and
/// pet-growth lists.
struct RUNE_UPGRADE_TRAIN_INFO {
    std::string id;
    std::string name;
    int goldCost = 0;
    int state = 0;  ///< 0 open, 1 done, 2 locked
    int requiredLevel = 0;
    std::string prerequisite;
    std::list<ST_KEY_INT_VALUE_INFO> materials;
    ST_ITEM* item = nullptr;          ///< not owned
    ST_PET_UNIT_INFO* pet = nullptr;  ///< not owned
    std::string icon;
    eng::ui::Widget* selectMark = nullptr;
    eng::Node* rowNode = nullptr;
};
