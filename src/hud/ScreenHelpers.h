#pragma once
// Helpers every screen shares: the tap test of scrolling list rows, the
// reset of the game data before a return to the last save, and the images
// of option buttons.

#include <functional>
#include <string>
#include <vector>

#include "eng/Math.h"

namespace eng {
class Node;
namespace ui {
class Button;
class ScrollView;
}  // namespace ui
}  // namespace eng

/// Touch began on a list row: its row holder (the child with the tag
/// 1000011) stores its world position. Nothing without a holder.
void listRowTouchBegan(eng::Node* row);

/// Touch ended on a list row: a tap only while the screen's lock is off,
/// when the end point (its y lowered by the tall-screen half height) lies in
/// `listRect` (world space) and the holder moved no more than 10 points
/// along each axis since the touch began (the list did not scroll).
bool isListRowTapped(eng::Node* row, const eng::Vec2& endPoint, const eng::Rect& listRect, bool lockOff);

/// The node's rectangle in world space: its position (through its parent)
/// and its content size. Empty without a node.
eng::Rect worldRectOf(eng::Node* node);

/// Lays `rows` out in a new holder node at (0, 0) inside `list`: row n at
/// the first template's position plus n times the pitch between the two
/// templates (both stay hidden). When the rows need more height than the
/// list's inner container, the container grows by the difference and the
/// holder moves up by it, so the first row stays at the top. Returns the
/// holder (null without a list).
eng::Node* layoutListRows(eng::ui::ScrollView* list, const char* firstTemplate, const char* secondTemplate,
                          const std::vector<eng::Node*>& rows);
/// The same placement for rows already in `holder` (a list laid out again
/// after rows were hidden: the rows given are placed one under the other,
/// the others keep their places).
void placeListRows(eng::ui::ScrollView* list, const char* firstTemplate, const char* secondTemplate,
                   eng::Node* holder, const std::vector<eng::Node*>& rows);

/// Rebuilds the game-data singletons before a return to the last save: the
/// event engine, the band, the inventory, the game-wide state and the tables
/// that exist are destroyed (none is made to be destroyed); sound,
/// statistics and progress stay. Then the tall-screen half height, the
/// language ("currentLanguageType" n > 0 is language n - 1; absent, the
/// device language is used and stored plus 1), the options and the
/// first-load flag, so the next loading reloads everything.
void gamePlayDataReload();

/// An option button's image by its value: tag 0 keeps its image; else
/// "res/button/on.png" for 1 and "res/button/off.png" for anything else.
void checkOptionOnOffButtonImage(eng::ui::Button* button, int value);

/// The two basic-attack choice buttons: type 1 lights the first.
void checkBasicAttackButtonType(eng::ui::Button* first, eng::ui::Button* second, int type);

/// The shared yes/no question ("res/popup_common_yesno.csb") with `contents`
/// in its text and "Yes" / "No" titled and bound to the two handlers (touch
/// ended); null without the layout. The caller adds it.
eng::Node* createYesNoPopup(const std::string& contents, std::function<void()> onYes,
                            std::function<void()> onNo);

/// The gold-or-video question of paid actions ("res/popup_ads_extrainven.csb")
/// with `contents` in its text: "button_gold" shows `cost` and is enabled
/// only when the gold covers it; "button_ad" is titled "Free" and enabled
/// only while a rewarded video is ready for the ad screen `adScreen`;
/// "button_close" closes. Each handler runs on touch ended; null without
/// the layout. The caller adds it. The tints are a look only: the handlers
/// test their conditions again.
eng::Node* createGoldOrVideoPopup(const std::string& contents, int cost, int adScreen,
                                  std::function<void()> onGold, std::function<void()> onVideo,
                                  std::function<void()> onClose);

/// Starts the rewarded video of the "everything else" placement kind on the
/// first network that has one ready; false when none is ready.
bool startEtcRewardVideo();

/// The end of a run paid by `source`: after an Appnext reward (2) Appnext is
/// asked to cache its next video for the "everything else" placement.
void cacheNextEtcVideoAfter(int source);

/// Sets the text of the label at `path` under `parent`; false when no label
/// is there.
bool setPathText(eng::Node* parent, const char* path, const std::string& text);

/// Shows or hides the node at `path` under `parent`, when there is one.
void setPathShown(eng::Node* parent, const char* path, bool shown);

/// The localised name of a map_data area, or "" when it has no row.
std::string localMapName(const std::string& mapId);
