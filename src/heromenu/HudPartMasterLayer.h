#pragma once
// Tab 2 of the hero menu: the leader's sixteen masteries as a horizontal
// tree ("res/ui_menu_mastery.csb": every child of "tree_scroll" but
// "select" is a slot named by its mastery id), the selected mastery's
// detail with the materials one level-up consumes, and the monster card
// popup opened from the materials panel, where a card is broken down into
// one material drawn from its dismantle_data row.
//
// A level-up asks the same materials at every level (mastery_craft_data,
// pairs of material id and count from cell 1 on; no row: free) and sets the
// bonus to mastery_level_data cell 2 x the new level. Nothing here saves:
// the hero record and the inventory go out with the next play-data save.

#include <list>
#include <string>
#include <vector>

#include "core/ItemKeyValues.h"
#include "core/ScreenInputLock.h"
#include "eng/Event.h"
#include "eng/Math.h"
#include "eng/Scene.h"
#include "eng/ui/Widget.h"

class HudHeroBaseLayer;
class GameUnitB2DBodyNode;
struct ST_HERO_INFO;
struct ST_ITEM;
struct HERO_MASTERY_INFO;
namespace eng::ui {
class ImageView;
class ScrollView;
}  // namespace eng::ui

/// One listed slot of the mastery tree.
struct MASTERY_TREE_SKILL_INFO {
    eng::ui::Widget* slot = nullptr;       // owned by the scene tree
    HERO_MASTERY_INFO* mastery = nullptr;  // the leader's record; not owned
    std::vector<ST_KEY_INT_VALUE_INFO> materials;
};

/// One card cell of the monster card popup.
struct MON_CARD_SCROLL_LIST_INFO {
    eng::ui::Widget* cell = nullptr;       // the cell's "base"; owned by the scene tree
    eng::ui::Widget* iconPanel = nullptr;  // tagged with the card's primary key
    eng::Node* select = nullptr;
    ST_ITEM* item = nullptr;  // in the other-items inventory; null once used up
};

namespace heromenu {

/// The materials one level-up of `masteryId` consumes: mastery_craft_data
/// from cell 1 on, pairs of item id and count. Pairs with an empty or "-1"
/// id are skipped, and so is a last id without its count. No row: none.
std::vector<ST_KEY_INT_VALUE_INFO> masteryCraftMaterials(const std::string& masteryId);

/// How many of `itemId` the other-items inventory holds (all its entries).
int heldMaterialCount(const std::string& itemId);

/// True when the other-items inventory covers every material. Counts of the
/// same id are added up first, so two pairs of one id need both counts.
bool masteryMaterialsHeld(const std::vector<ST_KEY_INT_VALUE_INFO>& materials);

/// The number of a mastery's bonus text at `level`: the value one level on,
/// the integer part of perLevel x (level + 1); the summon mastery shows one
/// more.
int masteryBonusNumber(const std::string& masteryId, float perLevel, int level);

/// The card grid of the popup, from its three hidden templates: "card_0"
/// (first card), "card_1" (second of a row), "card_2" (first of row two);
/// five cards a row.
struct MonCardGrid {
    static constexpr int kColumns = 5;
    eng::Vec2 origin;
    float columnStep = 0.f;
    float rowStep = 0.f;    // negative: rows go down
    float topMargin = 0.f;  // from the area's top to the first card's top
    float cellHeight = 0.f;

    static MonCardGrid fromTemplates(eng::Node* scroll, float areaHeight);
    eng::Vec2 place(int index) const;
    /// The inner height the cells need when the lowest cell below 0 left
    /// `depth` (0: none below).
    float neededHeight(float depth) const { return depth + topMargin - (rowStep + cellHeight); }
};

}  // namespace heromenu

class HudPartMasterLayer : public eng::Layer {
  public:
    static constexpr const char* kLayoutFile = "res/ui_menu_mastery.csb";
    static constexpr const char* kDetailFile = "res/part_mastery_info.csb";
    static constexpr const char* kMaterialCellFile = "res/icon_moncard.csb";
    static constexpr const char* kCardPopupFile = "res/part_inven_card.csb";
    static constexpr const char* kMasteryIconDir = "res/icon/mastery/";
    static constexpr int kShownMaterials = 6;

    static HudPartMasterLayer* create();
    bool init() override;

    void setHeroBaseLayer(HudHeroBaseLayer* frame) { frame_ = frame; }
    HudHeroBaseLayer* getHeroBaseLayer() const { return frame_; }
    /// The frame is going: forget it.
    void detachFromFrame() { frame_ = nullptr; }

    /// Builds the tree and shows the first listed mastery's detail.
    void showMasteryTree();
    void setMasteryTreeOneMasteryIcon(eng::Node* slot, const std::string& masteryId, int index);
    /// Selects the slot tagged `tag` and draws its detail.
    void showMasteryTreeOneMasteryInfo(int tag);

    void pressTreeMasteryButton(eng::ui::Widget* widget, eng::ui::Widget::TouchEventType type);
    void pressMasterLvUpButton(eng::ui::Widget* widget, eng::ui::Widget::TouchEventType type);
    void pressUpgradeMaterialCard(eng::ui::Widget* widget, eng::ui::Widget::TouchEventType type);

    // The monster card popup.
    void showMonCardPopupNode();
    void removeMonCardPopupNode();
    void showMonsterCardList();
    void changeMonsterCardLocation();
    void showMonsterCardListOneCardInfo();
    void pressMonsterCardListButton(eng::ui::Widget* widget, eng::ui::Widget::TouchEventType type);
    void pressMonCardDismantleButton(eng::ui::Widget* widget, eng::ui::Widget::TouchEventType type);
    void addMaterialByMonCardDismantle(ST_ITEM* card);
    void pressMonCardPopupCloseButton(eng::ui::Widget* widget, eng::ui::Widget::TouchEventType type);

    // The announcement of a gained material.
    void showAddMatItemInfo();
    void pressAddMatItemInfoPopUpCloseButton(eng::ui::Widget* widget, eng::ui::Widget::TouchEventType type);
    void removeAddMatItemPopupNode();

    void checkShowMinTime(float dt) { lock_.tick(dt); }
    void setShowMinTime() { lock_.start(); }
    /// The back key: closes the announcement, else the card popup (true);
    /// false with neither open, and the frame closes the menu.
    bool checkOnKeyReleased(eng::KeyCode code, eng::Event* event);

    eng::Node* getBase() const { return base_; }
    eng::Node* getTreeMarker() const { return treeMarker_; }
    const std::list<MASTERY_TREE_SKILL_INFO>& getTreeIcons() const { return icons_; }
    const MASTERY_TREE_SKILL_INFO* getSelectedMastery() const { return selected_; }
    eng::Node* getDetailBase() const { return detailBase_; }
    eng::Node* getCardPopup() const { return cardPopup_; }
    eng::Node* getCardPopupBase() const { return cardPopupBase_; }
    eng::Node* getCardHolder() const { return cardHolder_; }
    const std::list<MON_CARD_SCROLL_LIST_INFO>& getCards() const { return cards_; }
    const MON_CARD_SCROLL_LIST_INFO* getSelectedCard() const { return selectedCard_; }
    const std::list<ST_KEY_INT_VALUE_INFO>& getGainedMaterials() const { return gained_; }
    eng::Node* getMaterialPopup() const { return materialPopup_; }
    bool isInputReady() const { return lock_.ready; }

  protected:
    HudPartMasterLayer() = default;

  private:
    eng::Vec2 middlePanelPosition() const;
    void drawDetail(const MASTERY_TREE_SKILL_INFO& entry);
    void drawMaterial(eng::Node* holder, const ST_KEY_INT_VALUE_INFO& material);
    eng::ui::ScrollView* cardScroll() const;
    /// Places the visible cells on the grid and sizes the scroll view's
    /// inner container from the card area size.
    void layoutCards();
    void selectCard(MON_CARD_SCROLL_LIST_INFO* card);

    HudHeroBaseLayer* frame_ = nullptr;
    eng::Node* base_ = nullptr;
    ScreenInputLock lock_;
    eng::Node* treeMarker_ = nullptr;
    eng::Node* cardPopup_ = nullptr;
    eng::Node* cardPopupBase_ = nullptr;
    std::list<MASTERY_TREE_SKILL_INFO> icons_;
    MASTERY_TREE_SKILL_INFO* selected_ = nullptr;
    eng::Node* detailBase_ = nullptr;
    eng::Size cardAreaSize_;
    eng::Node* cardHolder_ = nullptr;
    std::list<MON_CARD_SCROLL_LIST_INFO> cards_;
    MON_CARD_SCROLL_LIST_INFO* selectedCard_ = nullptr;
    std::list<ST_KEY_INT_VALUE_INFO> gained_;
    eng::Node* materialPopup_ = nullptr;
};
