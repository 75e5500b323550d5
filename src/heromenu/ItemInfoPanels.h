#pragma once
// The item views the hero menu, the shops and the quest-reward popups share:
// an item's icon with its grade frame and socket marks, the one-line rows of
// equipment, other items and training/recipe/egg entries, the scrolling
// detail view of an equipment item and the comparison arrows of a list.
// They keep no state: each fills the layout node it is given.

#include <list>
#include <memory>
#include <string>
#include <string_view>

#include "eng/Math.h"
#include "heromenu/ItemListRecords.h"

namespace eng {
class Node;
namespace ui {
class ImageView;
struct LayoutDocument;
class ScrollView;
}  // namespace ui
}  // namespace eng
class UnitCombatInfo;
struct ST_ITEM;

namespace iteminfo {
constexpr const char* kIconLayout = "res/part_item_icon_equip.csb";
constexpr const char* kIconPlaceholder = "res/icon/icon_tmp.png";
constexpr const char* kBasicSectionLayout = "res/part_equip_info_base.csb";
constexpr const char* kOptionSectionLayout = "res/part_equip_info_option.csb";
constexpr const char* kRuneSectionLayout = "res/part_equip_rune_slot_info.csb";
constexpr int kOptionLines = 10;
constexpr int kSocketLines = 5;

/// Keys whose values an arrow may compare: "" and the six attacks, and
/// normal defence.
bool isComparableKey(const std::string& key);
/// The socket image of a rune id ("res/slot/rune_fire.png" for
/// "itrune_fire_3"); "" for a rune the table does not know.
std::string runeSocketImage(const std::string& runeId);
/// The grade frame image of an item grade; "" outside 0..4.
std::string gradeFrameImage(int grade);
/// The attribute icon of a main option key; "" hides the icon.
std::string attributeIconFile(const std::string& key);
/// The name colour of a grade; false (keep the layout's) outside 0..4.
bool gradeColour(int grade, eng::Color3B* out);
/// The arrow image of an item's main option against a compare record
/// (`compareOk` false: none or not comparable); "" hides the arrow.
std::string compareArrowImage(const ST_KEY_VALUE_INFO& main, const ST_KEY_VALUE_INFO* compare);
/// "res/icon/itemicon/" + item_data cell 4 of `itemId`, "" without a row.
std::string itemIconFile(const std::string& itemId);
/// The item_data cell 4 of `itemId`, "" without a row.
std::string itemIconName(const std::string& itemId);
}  // namespace iteminfo

/// An item's picture in `image`: a card (item_data group "ity_card") shows
/// the sprite frame named by its icon cell without the last four characters
/// (from the taming portrait atlas; a cell of four characters or fewer names
/// none and hides the image), any other item the file "res/icon/itemicon/"
/// plus its icon cell.
void loadItemPicture(eng::ui::ImageView* image, const std::string& itemId);

/// Fills one "res/part_item_icon_equip.csb" node.
void setInvenEquipItemIcon(eng::Node* iconNode, const std::string& iconPath, const ST_ITEM* item);
/// Where a row's fill gets the row's icon node from.
struct ItemIconSource {
    /// The icon layout's parsed document (`eng::ui::cachedLayoutDocument` of
    /// `iteminfo::kIconLayout`), so a list that places many icons builds
    /// each without a look-up by name; null loads it by name.
    const eng::ui::LayoutDocument* layout = nullptr;
    /// The row was built from a layout made by `layoutWithItemIcon`: its
    /// icon image already holds a fresh icon node, which is filled in place
    /// of a new one.
    bool builtIn = false;
};

/// Empties `iconImage`, gives it the placeholder texture and centres a new
/// icon node for `iconFileName` (an item_data icon name) in it. The icon
/// node is returned (null when its layout is missing). With
/// `source.builtIn` the icon node the image already holds (from a fresh row)
/// is filled and centred instead; an image without one gets a new one.
eng::Node* placeItemIconInImage(eng::Node* iconImage, const std::string& iconFileName, const ST_ITEM* item,
                                const ItemIconSource& source = {});

/// A copy of the row layout `row` whose image at `iconImagePath` holds the
/// icon layout `icon` as its only child, so that a list builds each row and
/// its icon in one pass (and fills it with `ItemIconSource::builtIn`). The
/// icon's grade frame and picture carry no image (the fill loads both). Null
/// when the path names no node of `row`.
std::shared_ptr<const eng::ui::LayoutDocument> layoutWithItemIcon(const eng::ui::LayoutDocument& row,
                                                                  std::string_view iconImagePath,
                                                                  const eng::ui::LayoutDocument& icon);

/// Fills an equipment row's "equip_panel"; its icon as `placeItemIconInImage`
/// places it from `icon`.
void setInvenEquipItemSimpleInfo(ITEM_INVEN_POPUP_INFO* info, eng::Node* panel,
                                 const ItemIconSource& icon = {});
void setInvenEtcItemSimpleInfo(ITEM_INVEN_POPUP_INFO* info, eng::Node* panel);
void setUpgradeTrainRuneSimpleInfo(RUNE_UPGRADE_TRAIN_INFO* info, eng::Node* panel);
void setRecipeMakeItemSimpleInfo(RUNE_UPGRADE_TRAIN_INFO* info, eng::Node* panel);
void setPetEggSimpleInfo(RUNE_UPGRADE_TRAIN_INFO* info, eng::Node* panel);

/// The detail view of an equipment item in `scroll` ("info_scroll" of
/// "res/part_equip_info_scroll.csb"). `compare` (may be null) is the main
/// option to compare with; `leader` (may be null: shops, rewards) decides
/// the red level and requirement lines. Answers the running height.
float showScrollItemDetailInfo(eng::ui::ScrollView* scroll, ITEM_INVEN_POPUP_INFO* info,
                               const ST_KEY_VALUE_INFO* compare, const UnitCombatInfo* leader);
void showSelectedItemBasicInfo(eng::Node* section, ITEM_INVEN_POPUP_INFO* info,
                               const ST_KEY_VALUE_INFO* compare, const UnitCombatInfo* leader);
/// Both trim the unused lower part of their section off `height`.
void showSelectedItemOptionInfo(eng::Node* section, const ST_ITEM* item, float* height);
void showSelectedItemSocketRuneInfo(eng::Node* section, const ST_ITEM* item, float* height);

/// The arrow of every item row ("base/equip_panel/arrow", reached from the
/// select mark) against `compare` (may be null).
void setEquipItemListFirstOptValArrow(const ST_KEY_VALUE_INFO* compare,
                                      std::list<ITEM_INVEN_POPUP_INFO>& rows);

/// Whether the leader may wear the item: level and the stat requirement,
/// both compared by their integer parts. Without a leader: yes.
bool leaderMeetsLevel(const UnitCombatInfo* leader, const ST_ITEM* item);
bool leaderMeetsRequirement(const UnitCombatInfo* leader, const ST_ITEM* item);
