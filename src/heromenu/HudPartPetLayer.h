#pragma once
// Tab 4 of the hero menu, the pets. The fellow view is a grid of the band's
// pets, four to a row (with one more cell that buys pet slots while the
// slot mastery can still grow), the selected pet's detail (portrait, stars,
// gauges, attack, defence, abilities), summon ("Company") and rest
// ("Deactive"), the care panel (revive, experience, level and potion items),
// the farewell for a random gift, and the slot questions. The collection
// view shows every tameable monster, six to a row, found or not. Changes go
// to the band's records in memory; the next save keeps them.

#include <list>
#include <string>

#include "core/ItemKeyValues.h"
#include "core/ScreenInputLock.h"
#include "eng/Event.h"
#include "eng/Math.h"
#include "eng/Scene.h"
#include "eng/ui/Widget.h"

class HudHeroBaseLayer;
class GameUnitB2DBodyNode;
struct HERO_MASTERY_INFO;
struct ST_PET_UNIT_INFO;

namespace eng::ui {
class ScrollView;
}

/// One cell of a pet grid. The extra-slot cell has no icon panel, mark or
/// pet; collection cells carry no pet.
struct PET_SCROLL_LIST_INFO {
    eng::ui::Widget* cell = nullptr;       // "base" of the cell layout
    eng::ui::Widget* iconPanel = nullptr;  // the tap target
    eng::Node* selectMark = nullptr;
    ST_PET_UNIT_INFO* pet = nullptr;  // into the band's pet list
};

namespace heromenu {

/// The gift index of a farewell roll r (0..99): 1 below 30, 2 below 45, 3
/// below 55, 4 below 60, else 0 (weights 40/30/15/10/5 over the first five
/// candidates). With fewer candidates than the index needs, the roll falls
/// back to the first candidate.
int petFarewellPick(int roll, int candidates);

/// A gauge's percent: value / maximum x 100; 0 when the maximum is 0 or less.
float gaugePercent(float value, float maximum);

}  // namespace heromenu

class HudPartPetLayer : public eng::Layer {
  public:
    static constexpr const char* kFellowLayout = "res/ui_menu_pet.csb";
    static constexpr const char* kCollectLayout = "res/ui_menu_pet_collect.csb";
    static constexpr const char* kPetCellLayout = "res/part_pet_icon.csb";
    static constexpr const char* kAddCellLayout = "res/part_pet_invenadd.csb";
    static constexpr const char* kCollectCellLayout = "res/part_pet_collect_icon.csb";
    static constexpr const char* kInfoLayout = "res/part_pet_info.csb";
    static constexpr const char* kPortraitAtlas = "res/illust/taming/taming_head.plist";
    static constexpr const char* kSlotMastery = "mastery_pet_inven";
    static constexpr const char* kSpecialPet = "chhero_cashu";
    static constexpr int kAddCellTag = 100000;
    static constexpr int kPetLevelCap = 300;
    /// The experience maximum of a level without a usable row.
    static constexpr float kMissingMaxExp = 2268300.f;

    /// The care panel's buttons, in kind order (0 revive, 1/3/5 experience
    /// and level, 2/4/6 potions).
    struct CareButton {
        const char* name;
        const char* itemId;
    };
    static constexpr CareButton kCareButtons[7] = {
        {"btn_healing", "itrevive_pet"}, {"btn_exp", "itboost_pet"},      {"btn_toy", "itpet_potion_s"},
        {"btn_exp_0", "itboost_pet_2"},  {"btn_toy_0", "itpet_potion_m"}, {"btn_exp_1", "itboost_pet_3"},
        {"btn_toy_1", "itpet_potion_l"},
    };

    static HudPartPetLayer* create();
    bool init() override;

    void setHeroBaseLayer(HudHeroBaseLayer* frame) { frame_ = frame; }
    /// The frame is going: the tab's popups (children of the frame) go with
    /// it, and nothing reaches back into it any more.
    void detachFromFrame();

    // ---- views ----
    void showPetFellow();
    void showPetCollection();
    void showPetFellowList();
    void showPetCollectionList();
    void petFellowListPetIconBtnRePotion();
    void showPetInvenCountInfo();
    void showPetFellowListOnePetInfo();

    // ---- touches (act on "ended" with the input lock off) ----
    void pressPetFellowListButton(eng::ui::Widget* widget, eng::ui::Widget::TouchEventType type);
    void pressPetCollectionListButton(eng::ui::Widget* widget, eng::ui::Widget::TouchEventType type);
    void pressBottomFellowButton();
    void pressBottomCollectButton();
    void pressPetFellowButton();
    void pressPetRestButton();
    void pressAskPopupNoButton();

    // ---- care, farewell and slots ----
    void checkPetHealingItemUse(eng::Node* button, int kind);
    void pressPetHealingButton();
    void pressPetExpButton();
    void pressPetExpButton1();
    void pressPetExpButton2();
    void pressPetToyButton();
    void pressPetToyButton1();
    void pressPetToyButton2();
    bool petLevelUpCheck(ST_PET_UNIT_INFO* pet);
    void showPetAddHpExpNum(int amount, int kind);
    void pressPetDeleteButton();
    void addItemByPetDelete(ST_PET_UNIT_INFO* pet);
    void showAddMatItemInfo();
    void pressAddMatItemInfoPopUpCloseButton();
    void showAddPetInvenSlotPopup();
    void showAddPetInvenSlotAdPopup();
    void pressAddPetInvenSlotAskPopupYesButton();
    void pressAddPetInvenSlotAskPopupAdButton();
    /// Buys one slot level; `source` is 0 gold, 1 or 2 a watched video.
    void addPetInvenSlotRun(int source);
    /// The gold price of the next slot level (0 without a row or mastery).
    int addPetSlotPrice() const;

    void removeAskPopupNode();
    void removeAddMatItemPopupNode();

    void checkShowMinTime(float dt) { lock_.tick(dt); }
    void setShowMinTime() { lock_.start(); }
    /// The back key closes the slot question, else the gained-item popup.
    bool checkOnKeyReleased(eng::KeyCode code, eng::Event* event);

    // ---- what tests and the host read ----
    eng::Node* getBase() const { return base_; }
    int getViewMode() const { return viewMode_; }
    const std::list<PET_SCROLL_LIST_INFO>& getCells() const { return cells_; }
    const PET_SCROLL_LIST_INFO* getSelectedCell() const { return selected_; }
    eng::Node* getAskPopup() const { return askPopup_; }
    eng::Node* getGainedItemPopup() const { return gainedPopup_; }
    eng::Node* getPetInfoNode() const { return petInfo_; }
    const std::list<ST_KEY_INT_VALUE_INFO>& getGainedItems() const { return gained_; }
    HERO_MASTERY_INFO* getSlotMastery() const { return slotMastery_; }
    bool isInputReady() const { return lock_.ready; }
    /// The grid cell of a pet, or none.
    PET_SCROLL_LIST_INFO* cellOf(const ST_PET_UNIT_INFO* pet);

  protected:
    HudPartPetLayer() = default;

  private:
    eng::ui::ScrollView* scroll() const;
    bool buildView(const char* layout);
    /// The grid's scroll view with its templates hidden, its laid-out inner
    /// size kept and a new empty cell holder; null without the view.
    eng::ui::ScrollView* beginGrid();
    void placeCell(eng::Node* cell, int index, int perRow) const;
    void growGrid(int perRow);
    void selectCell(PET_SCROLL_LIST_INFO* cell);
    bool isSummoned(const ST_PET_UNIT_INFO* pet) const;
    /// The selected pet when a care button may act on it, else none.
    ST_PET_UNIT_INFO* carePet() const;
    void showPortrait(eng::Node* iconPanel, const ST_PET_UNIT_INFO* pet) const;
    void writeCellLevel(const ST_PET_UNIT_INFO* pet);
    void refreshSummonedUnitAfterLevel(ST_PET_UNIT_INFO* pet);
    void feedExperience(int amount);
    void drinkPotion(const char* itemId, float amount);
    void refreshVcPanel();
    void showDetailSummoned(bool summoned);

    HudHeroBaseLayer* frame_ = nullptr;
    eng::Node* base_ = nullptr;
    ScreenInputLock lock_;
    int viewMode_ = 0;
    eng::Node* askPopup_ = nullptr;
    eng::Size innerSize_;
    eng::Node* holder_ = nullptr;
    std::list<PET_SCROLL_LIST_INFO> cells_;
    PET_SCROLL_LIST_INFO* selected_ = nullptr;
    HERO_MASTERY_INFO* slotMastery_ = nullptr;
    int reviveItemsNeeded_ = 1;
    int expItemsNeeded_ = 1;
    std::list<ST_KEY_INT_VALUE_INFO> gained_;
    eng::Node* gainedPopup_ = nullptr;
    eng::Node* petInfo_ = nullptr;
};
