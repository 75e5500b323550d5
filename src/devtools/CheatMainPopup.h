#pragma once
// The developer menu over the play screen: a scrolling list of named rows,
// some with a number field, that change gold, gems, difficulty, skill points
// and the basic-attack control type, save or wipe the play data, and open
// the other developer pages. The list pages (maps, quests, waypoints, event
// flags, tameable monsters) and the two number pages (leader level, monster
// level) are built inside this same popup and replace the main list; every
// close button removes the whole cheat container of the HUD.
//
// The popup sits in the HUD's cheat container (popup, container, HUD); the
// play scene is the HUD's parent. Rows act without checks: numbers are
// stored as typed (gold is capped by the inventory), except the two level
// pages and the taming level, which keep to the records' range 1..300.
//
// Every list, the main one included, is laid out by one row builder from
// the two hidden template rows "panel_0" and "panel_1" of its scroll view.

#include <functional>
#include <string>
#include <vector>

#include "eng/Scene.h"
#include "eng/ui/Widget.h"

namespace eng {
class Ref;
namespace ui {
class Button;
class ScrollView;
}  // namespace ui
}  // namespace eng
class GamePlayHUDLayer;
class GamePlayScene;
class TileMapCombineNode;

class CheatMainPopup : public eng::Layer {
  public:
    using TouchType = eng::ui::Widget::TouchEventType;

    /// Row words of the main list, in display order.
    static const std::vector<std::string>& mainRowWords();
    /// Levels the number pages and the taming page keep to.
    static constexpr int kMinLevel = 1;
    static constexpr int kMaxLevel = 300;
    /// How long the saved message and the taming image stay.
    static constexpr float kNoticeSeconds = 3.f;
    static constexpr const char* kMainLayout = "res/popup_cheat_main.csb";
    static constexpr const char* kMainRowLayout = "res/popup_cheat_main_button.csb";
    static constexpr const char* kSuccessImage = "res/custom/success.png";
    static constexpr const char* kTamingAtlas = "res/illust/taming/taming_head.plist";

    static CheatMainPopup* create();
    ~CheatMainPopup() override;
    bool init() override;

    /// Builds the rows of the main list.
    void setCheatList();
    /// Every row button of the main list: acts on "ended" by the button's name.
    void pressCheatButton(eng::Ref* widget, TouchType type);
    /// The close handler of every page: removes the HUD's cheat container.
    void pressCloseButton(eng::Ref* widget, TouchType type);

    // ---- pages (each replaces what the popup shows) ----
    void showMoveMapList();
    void setMoveMapList();
    void showQuestList();
    void setQuestList();
    void showWaypointList();
    void setWaypointList();
    void showGlobalEvtFlagList();
    void showLocalEvtFlagList();
    void showCheatPetTamingNode();
    void showHeroInfoPopup();
    void showMonsterInfoPopup();
    /// The ad test page: the dim background, then a new AdTestNode.
    void showAdTestNode();

    // ---- row handlers ----
    void pressMapListMoveButton(eng::Ref* widget, TouchType type);
    void pressChangeQuestStatusButton(eng::Ref* widget, TouchType type);
    void pressChangeWaypointStatusButton(eng::Ref* widget, TouchType type);
    void pressChangeEvtFlagButton(eng::Ref* widget, TouchType type);
    void pressCheatPetTamingButton(eng::Ref* widget, TouchType type);

    // ---- page buttons ----
    void pressQuestStatusApplyButton(eng::Ref* widget, TouchType type);
    void pressWaypointStatusAllOpenButton(eng::Ref* widget, TouchType type);
    void pressWaypointStatusApplyButton(eng::Ref* widget, TouchType type);
    void pressLevelChangeButton(eng::Ref* widget, TouchType type);
    void pressHeroInfoApplyButton(eng::Ref* widget, TouchType type);
    void pressMonsterInfoApplyButton(eng::Ref* widget, TouchType type);

    /// "base" of the page shown (null while a page without one shows).
    eng::Node* getBaseNode() const { return baseNode_; }
    const std::vector<std::string>& getRowNames() const { return rowNames_; }
    const std::vector<eng::ui::Button*>& getRowButtons() const { return rowButtons_; }

    /// The word a quest state shows: "locked" to "completed"; "" outside 0..4.
    static const char* questStatusWord(int status);
    /// The grade class of a tamed pet for a roll r in 0..99: 2 below 5, 1
    /// below 55, else 0.
    static int tamingGradeClass(int roll);
    /// Wipes the play data and starts over at the maker's logo as a first
    /// start. The files, the game data and the statistics are reset only as
    /// the logo scene enters, once the play scene is gone: its last frame
    /// and its destructor still find their records and write nothing back.
    static void restartAsFirstStart();

  private:
    using RowFiller = std::function<void(eng::Node* rowBase, int index)>;
    using RowHandler = void (CheatMainPopup::*)(eng::Ref*, TouchType);

    CheatMainPopup() = default;
    GamePlayHUDLayer* hud() const;
    GamePlayScene* playScene() const;
    TileMapCombineNode* mapNode() const;
    /// Forgets the page shown and removes every child.
    void clearPage();
    /// The dim background and `layout`; its "base" becomes the base node.
    eng::Node* addPageLayout(const char* layout);
    /// Binds "base/box/button_close" of the page to the close handler.
    void bindPageClose();
    /// The one row builder: `count` rows of `rowLayout` stacked from the top
    /// of "base/box/ScrollView" by its two template rows; `fill` gets each
    /// row's "base" and index. Answers the holder of the rows.
    eng::Node* buildListRows(const char* rowLayout, int count, const RowFiller& fill);
    /// Names and binds a row's "button_0" with the row's "base" as its user
    /// data; a null `title` keeps the laid-out title, tag -1 the laid-out tag.
    eng::ui::Button* bindRowButton(eng::Node* row, const std::string& name, const std::string* title, int tag,
                                   RowHandler handler);
    /// Shared by the two flag pages.
    void showEvtFlagList(bool global);
    /// Shared by the two number pages.
    void showValuePage(int value, RowHandler apply);
    int valuePageNumber() const;
    void setWaypointRowState(eng::ui::Button* button, int state);
    void saveAndShowSaved();

    eng::Node* baseNode_ = nullptr;
    std::vector<std::string> rowNames_;
    std::vector<eng::ui::Button*> rowButtons_;
};
