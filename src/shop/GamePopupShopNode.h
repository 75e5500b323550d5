#pragma once
// The popup shop: the one screen behind every shop keeper of the map (the
// stat and skill reset shop, weapons, armour, scrolls, the two potion
// shops, sockets, the workshop and the pet hatchery). The HUD opens it by
// type (`GamePlayHUDLayer::showPopupShopNode`); one exists at a time and a
// new one replaces it.
//
// This file is the frame every type shares: the type table, the close
// button and back key, the 0.5 s input lock, the gold-and-gem panel, one
// slot for a question popup, one slot for an effect animation and the
// relay of effect ends to the tabs. The weapon and armour shop lives in
// PopupShopEquip.cpp, the sell and dismantle lists in ShopEquipItemPart.
//
// Adding a type (the plug-in point)
// ---------------------------------
// 1. Write the builder `bool showXxxShopPopup()` as a member in its own
//    source file. It starts with `buildShopFrame(type)` (layout, "base" as
//    the root, close button, title, "vc_panel"), builds its tab and answers
//    false when a widget it needs is missing (the HUD then drops the node).
// 2. Enter it in `runTypeBuilder` (GamePopupShopNode.cpp). The HUD asks
//    `hasTypeBuilder(type)` and opens this class for every type that has
//    one; until then it keeps its plain stand-in for that type.
// 3. Effects: call `showEffectAnimation` with the stage (`shopSkillEffect`,
//    ShopEffect.h) and override the ShopAniEndServices handlers of its end
//    code in this class (each end step ends with `removeAniPopupNode()` or
//    closes the shop).
// 4. A question or information popup goes through `setPopupNode`, which
//    removes the open one first.
// Each type keeps its fields and operations in its own section below.

#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "core/ItemKeyValues.h"
#include "core/ItemRecord.h"
#include "core/ScreenInputLock.h"
#include "eng/Event.h"
#include "eng/Math.h"
#include "eng/Node.h"
#include "eng/ui/Widget.h"
#include "frontend/AdServices.h"
#include "heromenu/ItemListRecords.h"
#include "shop/PetHatchRuns.h"
#include "shop/PopupShopRunHost.h"
#include "shop/SelectionPass.h"
#include "shop/ShopEffect.h"
#include "shop/ShopEquipItemPart.h"
#include "units/AttackBulletAniEventNode.h"

class GamePlayHUDLayer;
namespace eng::ui {
class ScrollView;
class Text;
struct LayoutDocument;
}  // namespace eng::ui

/// The nine kinds of the popup shop.
enum POPUP_SHOP_TYPE {
    POPUP_SHOP_SKILL_STAT_RESET = 0,
    POPUP_SHOP_WEAPON = 1,
    POPUP_SHOP_ARMOR = 2,
    POPUP_SHOP_SCROLL = 3,
    POPUP_SHOP_POTION = 4,  ///< also opened by the revive popup
    POPUP_SHOP_POTION_BOX = 5,
    POPUP_SHOP_SOCKET = 6,
    POPUP_SHOP_MAKER = 7,
    POPUP_SHOP_PET_HATCH = 8,
    POPUP_SHOP_TYPE_COUNT = 9,
};

/// The layout and title key of a type; both null outside 0..8.
struct POPUP_SHOP_TYPE_INFO {
    const char* layout;
    const char* titleKey;
};
POPUP_SHOP_TYPE_INFO popupShopTypeInfo(int type);

class GamePopupShopNode : public eng::Node,
                          public ShopAniEndServices,
                          public ShopEquipItemPartHost,
                          public PopupShopRunHost {
  public:
    using TouchType = eng::ui::Widget::TouchEventType;

    static constexpr const char* kYesNoLayout = "res/popup_common_yesno.csb";
    static constexpr const char* kDetailPopupLayout = "res/popup_equip_item_info.csb";
    static constexpr const char* kDetailScrollLayout = "res/part_equip_info_scroll.csb";
    static constexpr const char* kRowLayout = "res/part_item_simpleinfo.csb";
    static constexpr const char* kSelectedButtonImage = "res/button/basic_btn_1.png";
    static constexpr const char* kOtherButtonImage = "res/button/basic_btn_2.png";
    /// Gold a stat or a skill reset costs.
    static constexpr int kResetCost = 25000;

    static GamePopupShopNode* create();
    ~GamePopupShopNode() override;
    bool init() override;

    /// Whether `type` has a builder in this class yet.
    static bool hasTypeBuilder(int type);
    /// Runs the builder of the node's type; false when the type has none or
    /// its layout is incomplete. The opener sets the HUD and the type first.
    bool runTypeBuilder();

    // ---- frame ----
    void setHud(GamePlayHUDLayer* hud) { HUD = hud; }
    GamePlayHUDLayer* getHud() const { return HUD; }
    void setType(int type) { type_ = type; }
    int getType() const { return type_; }

    void setShowMinTime();
    void checkShowMinTime(float dt);
    /// The per-frame work of the open tab (the pet growth tab's hold).
    void frameTickUpdate(float dt);
    bool isReady() const { return lock_.ready; }
    float getLockTime() const { return lock_.time; }

    void pressShopNodeRemoveButton(eng::ui::Widget* widget, TouchType type);
    /// The back key offered by the HUD; false when the HUD should close the shop.
    bool checkOnKeyReleased(eng::KeyCode code, eng::Event* event);
    void pressVcPanelButton(eng::ui::Widget* widget, TouchType type);
    /// Writes the gold and gem counts into "vc_panel".
    void refreshVcPanel();

    void removePopupNode();
    void removeAniPopupNode();
    void removeAddMatItemPopupNode();
    void pressCommonMsgPopUpNoButton(eng::ui::Widget* widget, TouchType type);
    void pressPopupCloseButton(eng::ui::Widget* widget, TouchType type);

    /// Puts `popup` in the single popup slot (the open one is removed first),
    /// above the layout. Null just empties the slot.
    void setPopupNode(eng::Node* popup);

    /// The single effect-animation slot: removes a running animation, then
    /// shows the stage (the shared shop effect layer: dimmer, skeleton,
    /// watcher) at z 1 over the layout; its end code comes back to this
    /// shop's ShopAniEndServices handlers. A skeleton that does not load
    /// still relays its end code, so the player is never stuck behind the
    /// dimmer. Answers the layer.
    eng::Node* showEffectAnimation(const SHOP_EFFECT_INFO& info);

    eng::Node* getRoot() const { return root_; }
    eng::Node* getPopup() const { return popup_; }
    eng::Node* getAnimationLayer() const { return aniLayer_; }
    eng::Node* getVcPanel() const { return vcPanel_; }

    // ---- the sell and dismantle part (ShopEquipItemPart) ----
    ShopEquipItemPart& equipPart() { return part_; }
    void showEquipItemSellNode() { part_.showEquipItemSellNode(root_); }
    void showMakerShopEquipItemDismantleNode() { part_.showMakerShopEquipItemDismantleNode(root_); }
    void removeEquipItemSellNode() { part_.removeEquipItemSellNode(); }
    void pressShopTypeSellButton(eng::ui::Widget* widget, TouchType type);
    void pressShopTypeDismantleButton(eng::ui::Widget* widget, TouchType type);

    // ShopEquipItemPartHost
    eng::Node* partPopupParent() override { return this; }
    bool isPartInputReady() const override { return lock_.ready; }
    void startPartInputLock() override { setShowMinTime(); }
    void refreshPartGold() override { refreshVcPanel(); }
    float partSellBonusPercent() const override;
    void showPartMessage(const std::string& text, int colour, float seconds) override;

    // PopupShopRunHost: the runs of every tab report through the shop.
    ST_HERO_INFO* runLeaderHero() override;
    GameUnitB2DBodyNode* runLeaderUnit() override;
    void refreshRunCounts() override { refreshVcPanel(); }
    void showRunMessage(const std::string& text, int colour, float seconds) override {
        showPartMessage(text, colour, seconds);
    }

    // ---- paid actions: the gold-or-video question and the reward rows (PopupShopAdAsk.cpp) ----
    /// A tab's paid action with its source (0 gold, 1 or 2 a video).
    using RewardRun = std::function<void(int source)>;
    /// The sub-tab a video reward lands on: the socket, workshop or pet tab
    /// of those shops, -1 for the other kinds.
    int rewardSubTab() const;
    /// A tab installs the run of its action when it is built; the reward
    /// dispatch and the question's gold button call it.
    void setRewardRun(POPUP_SHOP_REWARD_ACTION action, RewardRun run);
    /// Removes the open popup, then runs the action with `source`; false
    /// (and nothing else) when no tab installed it.
    bool runRewardAction(POPUP_SHOP_REWARD_ACTION action, int source);
    /// The button of a paid action: with the advertisement option on, the
    /// gold-or-video question and the lock; else, when the gold covers a
    /// price above 0, the run with gold at once and the lock; else nothing.
    void askGoldOrVideo(POPUP_SHOP_REWARD_ACTION action, const std::string& text, int cost);
    /// The question ("res/popup_ads_extrainven.csb") for `action`: its gold
    /// button shows `cost`, is enabled when the gold covers it and runs the
    /// action with gold (the Yes handlers of every action are this one); its
    /// video button is enabled while a video is ready for the action's ad
    /// screen (5, 5, 7, 8, 8, 8, 11, 12 in the reward table's order).
    void showGoldOrVideoPopup(POPUP_SHOP_REWARD_ACTION action, const std::string& text, int cost);
    /// The question's text of each action, from the tab's working records:
    /// the training's description, a rune's or item's name and description,
    /// an item's name with "socketrune" or "disrune", "petgrow" with the
    /// pet's name.
    void showMakeTrainAdPopup();
    void showRuneTrainAdPopup();
    void showSocketMakeAdPopup();
    void showRuneUpgradeAdPopup();
    void showRuneRemoveAdPopup();
    void showMakerCreateAdPopup();
    void showPetGrowAdPopup(int cost);
    void showPetEggOpenAdPopup();
    /// The gold button of the question (touch ended, while ready).
    void pressGoldOrVideoYesButton(POPUP_SHOP_REWARD_ACTION action);
    /// The video button of every question: a video of the "everything else"
    /// kind on the first network that has one, then the lock; the reward
    /// comes back through the dispatch.
    void pressGoldOrVideoAdButton();
    /// The ad screen that offers a video for `action`.
    static int goldOrVideoAdScreen(POPUP_SHOP_REWARD_ACTION action);

    // ---- stat and skill reset shop, type 0 (PopupShopReset.cpp) ----
    bool showSkillStatResetShopPopup();
    void pressStatResetButton(eng::ui::Widget* widget, TouchType type);
    void showStatResetAskPopup();
    void pressStatResetAskPopupYesButton(eng::ui::Widget* widget, TouchType type);
    void pressSkillResetButton(eng::ui::Widget* widget, TouchType type);
    void showSkillResetAskPopup();
    void pressSkillResetAskPopupYesButton(eng::ui::Widget* widget, TouchType type);
    void showStatPointResetAni(int stage) override;
    void statPointResetAniEnd() override;
    void showSkillPointResetAni(int stage) override;
    void skillPointResetAniEnd() override;

    // ---- potion shops (4, 5) and scroll shop (3) (PopupShopConsumables.cpp) ----
    bool showPotionShopPopup(int variant);
    void showPotionShopItemList();
    void pressShopPotionItemSelectButton(eng::ui::Widget* widget, TouchType type);
    void showSelectedPotionItemPrice(int tag);
    void pressPotionShopItemBuyButton(eng::ui::Widget* widget, TouchType type);
    void showPotionShopItemBuyAskPopup();
    void pressPotionShopItemBuyAskPopupYesButton(eng::ui::Widget* widget, TouchType type);
    int getPotionQuantity() const { return potionQuantity_; }
    bool showScrollShopPopup();
    void showScrollShopItemList();
    void pressShopScrollItemSelectButton(eng::ui::Widget* widget, TouchType type);
    void showSelectedScrollItemPrice(int tag);

    // ---- workshop, type 7 (PopupShopMaker.cpp): crafting, dismantling, recipe training ----
    bool showMakerShopPopup(int type);
    void pressMakerShopLeftSideButton(eng::ui::Widget* widget, TouchType type);
    void showMakerShopInfo(int tab);
    int getWorkshopTab() const { return workshopTab_; }
    const std::list<RUNE_UPGRADE_TRAIN_INFO>& getTrainRows() const { return trainRows_; }
    const RUNE_UPGRADE_TRAIN_INFO& getWorkingRow() const { return workingRow_; }
    RUNE_UPGRADE_TRAIN_INFO* getSelectedTrainRow() const { return selectedTrainRow_; }
    /// Selects, among the shown train rows, the one whose mark has `tag`.
    void showSokcetSelectedTrainItem(int tag);
    void showRecipeMakeItemList();
    void pressRecipeMakeItemSelectButton(eng::ui::Widget* widget, TouchType type);
    void showSelectedMakeItemRecipe();
    /// Acts on any touch type while ready, but once per touch: a finger held
    /// past the lock does not craft again until it is lifted.
    void pressMakerCreateButton(eng::ui::Widget* widget, TouchType type);
    void makerCreateRun(int source);
    void showRecipeMakeItemAni(int stage) override;
    void recipeMakeItemAniEnd() override;
    void showMakerTrainList();
    void setMakeTrainItemSimpleInfo(RUNE_UPGRADE_TRAIN_INFO* row, eng::Node* panel);
    void pressMakeRecipeTrainSelectButton(eng::ui::Widget* widget, TouchType type);
    void showSelectedTrainMakeRecipe();
    void pressMakerTrainButton(eng::ui::Widget* widget, TouchType type);
    void makeTrainRun(int source);
    void changeMakerTrainListButtonLocation();

    // ---- weapon and armour shop, types 1 and 2 (PopupShopEquip.cpp) ----
    bool showWeaponShopPopup();
    bool showArmorShopPopup();
    void showWeaponShopItemList();
    void showArmorShopItemList();
    void pressWeaponShopButton(eng::ui::Widget* widget, TouchType type);
    void pressArmorShopButton(eng::ui::Widget* widget, TouchType type);
    void pressShopTypeBuyButton(eng::ui::Widget* widget, TouchType type);
    void showShopBuyEquipItemList();
    /// The buy (0), sell (1) and dismantle (2) switch of types 1 to 5.
    void hideShopBuyEquipItemList(int mode);
    void pressShopItemSelectButton(eng::ui::Widget* widget, TouchType type);
    void showSelectedItemPrice(int tag);
    void pressShopItemBuyButton(eng::ui::Widget* widget, TouchType type);
    void showItemBuyAskPopup();
    void pressShopItemBuyAskPopupYesButton(eng::ui::Widget* widget, TouchType type);
    void pressShopItemDetailButton(eng::ui::Widget* widget, TouchType type);
    void showItemDetailInfoPopup();

    const std::list<ITEM_INVEN_POPUP_INFO>& getShopRows() const { return shopRows_; }
    ITEM_INVEN_POPUP_INFO* getSelectedRow() const { return selectedRow_; }
    eng::Node* getShopHolder() const { return listHolder_; }
    /// The buy list's rectangle in world space ("box_scroll" offset by
    /// "shop_panel").
    eng::Rect shopListRect() const;

    // ---- socket shop, type 6 (PopupShopSocket.cpp) ----
    bool showSocketShopPopup(int kind);
    void showSocketShopInfo(int tab);
    void pressSocketShopLeftSideButton(eng::ui::Widget* widget, TouchType type);
    int getSocketTab() const { return socketTab_; }
    // tab 0: sockets
    void showSocketMakeItemList();
    void pressSocketMakeItemSelectButton(eng::ui::Widget* widget, TouchType type);
    void showSokcetSelectedItem(int tag);
    void showSelectedSoketMakeEquipItem();
    int getSockMakeGold();
    void pressSocketCreateButton(eng::ui::Widget* widget, TouchType type);
    void socketMakeRun(int source);
    void showSocketMakeAni(int stage) override;
    void socketMakeAniEnd() override;
    // tab 1: insertion
    void showRuneInsertItemList();
    void pressRuneInsertItemSelectButton(eng::ui::Widget* widget, TouchType type);
    void showSelectedInsertItem();
    void pressSelectedInsertItemButton(eng::ui::Widget* widget, TouchType type);
    void showInsertRuneList();
    void pressInsertRuneSelectButton(eng::ui::Widget* widget, TouchType type);
    void showSokcetSelectedRune(int tag);
    void showSelectedInsertRune();
    void pressSelectedInsertRuneButton(eng::ui::Widget* widget, TouchType type);
    void pressSocketRuneInsertButton(eng::ui::Widget* widget, TouchType type);
    void showSocketRuneInsertAni(int stage) override;
    void socketRuneInsertAniEnd() override;
    void changeInsertRuneListButtonLocation();
    void changeRuneInsertItemListButtonLocation();
    // tab 2: rune upgrades
    void loadUpgradeRuneInfo();
    void showUpgradeRuneItemList();
    void pressUpgradeRuneSelectButton(eng::ui::Widget* widget, TouchType type);
    void showSelectedUpgradeRune();
    void pressRuneUpgradeButton(eng::ui::Widget* widget, TouchType type);
    void runeUpgradeRun(int source);
    void showUpgradeRuneAni(int stage) override;
    void upgradeRuneAniEnd() override;
    // tab 3: rune trainings
    void loadUpgradeRuneTrainInfo();
    void showUpgradeRuneTrainItemList();
    void pressUpgradeRuneTrainSelectButton(eng::ui::Widget* widget, TouchType type);
    void showSelectedTrainRune();
    void pressRuneTrainButton(eng::ui::Widget* widget, TouchType type);
    void runeTrainRun(int source);
    void changeUpgradeRuneTrainListButtonLocation();
    // tab 4: removal
    void showSocketUseItemList();
    void pressRuneRemoveItemSelectButton(eng::ui::Widget* widget, TouchType type);
    void showSelectedRemoveRuneItem();
    void pressRuneRemoveButton(eng::ui::Widget* widget, TouchType type);
    void runeRemoveRun(int source);
    void showSocketRuneRemoveAni(int stage) override;
    void socketRuneRemoveAniEnd() override;
    /// Re-lays out the visible shop rows; the selection passes to the first
    /// visible row after the selected one, else the last before it.
    void changeUserItemListButtonLocation();

    const std::list<ITEM_INVEN_POPUP_INFO>& getRuneRows() const { return runeRows_; }
    const ITEM_INVEN_POPUP_INFO& getItemRecord() const { return itemRecord_; }
    const ITEM_INVEN_POPUP_INFO& getSecondItemRecord() const { return secondItemRecord_; }

    // ---- pet hatchery, type 8 (PopupShopPet.cpp) ----
    bool showPetHatchShopPopup(int type);
    void showPetShopInfo(int tab);
    void pressPetHatchShopLeftSideButton(eng::ui::Widget* widget, TouchType type);
    int getPetTab() const { return petTab_; }
    void showGrowthPetList();
    void showPetEggList();
    void pressGrowthPetSelectButton(eng::ui::Widget* widget, TouchType type);
    void pressPetEggSelectButton(eng::ui::Widget* widget, TouchType type);
    void showSelectedGrowthPet();
    void showSelectedPetEgg();
    /// The growth cost of the levels to add.
    int getPetGrowLevelCost(ST_PET_UNIT_INFO* pet);
    /// The level buttons: "began", "ended" and "cancelled", no lock test.
    void pressGrowLevelMinusButton(eng::ui::Widget* widget, TouchType type);
    void pressGrowLevelPlusButton(eng::ui::Widget* widget, TouchType type);
    void pressPetGrowButton(eng::ui::Widget* widget, TouchType type);
    void petGrowRun(int source);
    void pressEggButton(eng::ui::Widget* widget, TouchType type);
    void petEggOpenRun(int source);
    void showPetEggAni(int stage) override;
    void petEggRemoveAniEnd() override;
    void showHatchPetInfoPopup();
    void changePetEggListButtonLocation();
    const PetGrowLevelPicker& getPetLevelPicker() const { return petPicker_; }

    // PopupShopRunHost, for the pet growth
    GameUnitB2DBodyNode* runPetUnit() override;
    void showHudPetUnitIcon() override;

  protected:
    GamePopupShopNode() = default;

    /// The steps every builder starts with: the type's layout added, its
    /// "base" kept as the root, "btn_close" bound, the title written,
    /// "vc_panel" moved down by the tall-screen half height, filled and bound.
    /// False when the layout or its "base" is missing.
    bool buildShopFrame(int type);
    void bindHandler(eng::Node* node, void (GamePopupShopNode::*handler)(eng::ui::Widget*, TouchType));
    /// The equipment list of types 1 and 2 from a shop list (not copied).
    void fillShopEquipItemList(std::list<ST_ITEM>* list);
    /// Which panel of a buy-list row shows and takes the touch.
    enum SHOP_ROW_PANEL { SHOP_ROW_PANEL_EQUIP, SHOP_ROW_PANEL_ETC, SHOP_ROW_PANEL_BY_GROUP };
    /// The buy list's rows from a shop list (not copied), three to a column,
    /// each row's panel bound to `onSelect`; nothing is selected yet.
    void fillShopItemList(std::list<ST_ITEM>* list, SHOP_ROW_PANEL panels,
                          void (GamePopupShopNode::*onSelect)(eng::ui::Widget*, TouchType));
    /// A touch on a buy-list row: "began" stores the row's place, and
    /// "ended" answers whether it counts as a tap (list convention).
    bool isShopRowTapped(eng::ui::Widget* widget, TouchType type);

    // ---- frame fields ----
    GamePlayHUDLayer* HUD = nullptr;  ///< the owner, set by the opener
    eng::Node* root_ = nullptr;       ///< "base" of the type's layout
    eng::Node* popup_ = nullptr;      ///< the one question or information popup
    ScreenInputLock lock_;
    int type_ = -1;
    eng::Node* vcPanel_ = nullptr;
    eng::Node* aniLayer_ = nullptr;  ///< the one running effect animation with its dimmer

    // ---- tab selections (socket 0..4, workshop 0..2, pet 0..1) ----
    int socketTab_ = 0;
    int workshopTab_ = 0;
    int petTab_ = 0;

    // ---- list rows ----
    std::list<ITEM_INVEN_POPUP_INFO> shopRows_;  ///< buy lists, the socket shop's equipment list
    std::list<ITEM_INVEN_POPUP_INFO> runeRows_;  ///< the socket shop's rune list
    std::list<RUNE_UPGRADE_TRAIN_INFO> trainRows_;
    ITEM_INVEN_POPUP_INFO* selectedRow_ = nullptr;
    RUNE_UPGRADE_TRAIN_INFO* selectedTrainRow_ = nullptr;
    /// Inner sizes of scroll views as first laid out: the buy list, the
    /// vertical lists of the workshop and the socket shop's "box_scroll",
    /// the socket shop's "rune_scroll".
    eng::Size listSizes_[3];
    /// Holders of the rows of the buy and vertical lists, and of "rune_scroll".
    eng::Node* listHolder_ = nullptr;
    eng::Node* runeListHolder_ = nullptr;

    // ---- working records of the socket, potion and reset tabs ----
    int potionQuantity_ = 1;  ///< 1 one piece, 2 ten, 3 a hundred
    ITEM_INVEN_POPUP_INFO itemRecord_;
    ITEM_INVEN_POPUP_INFO secondItemRecord_;
    RUNE_UPGRADE_TRAIN_INFO workingRow_;
    int skillResetCost_ = kResetCost;
    int statResetCost_ = kResetCost;

    // ---- pet tabs ----
    /// The growth panel's level label and cost label.
    eng::Node* petLabels_[2] = {nullptr, nullptr};
    /// The growth tab's held button (none, minus, plus), levels to add and
    /// hold time.
    PetGrowLevelPicker petPicker_;

    // ---- socket shop and hatchery helpers ----
    /// A tab panel's picture ("item_panel"), price ("btn_panel/gold_box/num")
    /// and action button ("btn_panel/btn_buy").
    struct SHOP_TAB_PANEL {
        eng::Node* panel = nullptr;
        eng::Node* picture = nullptr;
        eng::Node* price = nullptr;
        eng::Node* buy = nullptr;
    };
    /// The parts of `panel`, cleared: the picture emptied, the price "0" and
    /// the button grey. All null without a panel.
    static SHOP_TAB_PANEL clearTabPanel(eng::Node* panel);
    /// "res/part_item_icon.csb" in `picture` with the icon of an item_data
    /// icon file name, its count, rune frame and grade hidden; null without.
    static eng::Node* placePlainItemIcon(eng::Node* picture, const std::string& iconFile);
    /// After a list shortened: a stored scroll position (x 0 or more) of a
    /// list taller than `stored` moves down by `pitch` and the view goes back
    /// there, so it stays put.
    void keepListScrollPosition(eng::ui::ScrollView* scroll, const eng::Size& stored, float pitch);
    /// Passes the train-row selection by `policy` among `rows` (list order;
    /// `selected` the index of the selected one, or -1): marks, the selected
    /// train row and the working row follow; none when no row is open.
    void passTrainRowSelection(const std::vector<RUNE_UPGRADE_TRAIN_INFO*>& rows, int selected,
                               SelectionPass policy,
                               const std::function<bool(const RUNE_UPGRADE_TRAIN_INFO*)>& open);
    /// The first train row, when there is one, is selected and copied into
    /// the working row.
    void selectFirstTrainRow();
    /// The tab buttons of "btn_panel" (name and label key in tag order):
    /// tagged, labelled and bound to `handler`.
    void bindTabButtons(const char* const (*tabs)[2], int count,
                        void (GamePopupShopNode::*handler)(eng::ui::Widget*, TouchType));
    /// The shown tab's button gets "res/button/basic_btn_2.png", the others
    /// "res/button/basic_btn_1.png".
    void showTabButtonImages(const char* const (*tabs)[2], int count, int tab);
    /// Forgets the chosen item records and rows when a tab is (re)shown.
    void clearChoice();
    /// The equipment icon of a list row in `picture`.
    static void placeEquipItemIcon(eng::Node* picture, const ITEM_INVEN_POPUP_INFO& record);
    eng::ui::ScrollView* socketScroll(const char* name) const;
    eng::Node* socketPanel(int tab) const;
    /// The rectangle (world space) of the list `scrollName` in "shop_panel".
    eng::Rect socketListRect(const char* scrollName) const;
    void clearSocketLists();
    eng::Node* makeSocketRow(const eng::ui::LayoutDocument* doc, int index, bool etc,
                             void (GamePopupShopNode::*handler)(eng::ui::Widget*, TouchType),
                             eng::ui::Widget** mark, std::vector<eng::Node*>* rows);
    void buildSocketItemList(bool (*filter)(const ST_ITEM&),
                             void (GamePopupShopNode::*handler)(eng::ui::Widget*, TouchType));
    bool socketRowTapped(eng::ui::Widget* widget, TouchType type, const char* scroll);
    /// The button of a paid tab's action: with the advertisement option on,
    /// `ask` opens the action's gold-or-video question (and the lock);
    /// otherwise the gold path of `askGoldOrVideo`.
    void pressPaidAction(POPUP_SHOP_REWARD_ACTION action, int cost, const std::function<void()>& ask);
    /// Installs the runs of the socket shop's or the hatchery's reward rows.
    void installSocketPetRewardRuns();
    /// A tapped row of the equipment list becomes the selected row and the
    /// item record; false for a touch that is no tap or hits no row.
    bool selectTappedItemRow(eng::ui::Widget* widget, TouchType type);
    void showSocketWorkAni(int tab, int base, int stage);
    ITEM_INVEN_POPUP_INFO* selectedRuneRow();
    bool runeRowAffordable(const RUNE_UPGRADE_TRAIN_INFO& row, bool upgrade) const;
    void buildRuneTrainList(bool upgrade);
    eng::ui::ScrollView* petShopScroll(bool eggs) const;
    void fitPetShopHolder(eng::ui::ScrollView* scroll, const eng::Size& stored, float lowestY);
    bool petRowTapped(eng::ui::Widget* widget, TouchType type, bool eggs);
    void showPetGrowLabels();
    /// The small pet panel ("res/part_pet_small_info.csb") of `pet` in
    /// `picture`, as the growth panel shows it.
    void showSelectedGrowthPetCard(eng::Node* picture, const ST_PET_UNIT_INFO& pet);
    /// The hatched pet's card in the basic popup, closed by its two buttons.
    eng::Node* createHatchedPetCard(const ST_PET_UNIT_INFO& pet);
    void pressGrowLevelButton(int which, TouchType type);
    /// The held repeat of the growth tab's level buttons (from frameTickUpdate).
    void petGrowFrameTick(float dt);

    /// Inner-container position of the rune-training or egg list at the last
    /// touch; (-10, -10) for none.
    eng::Vec2 scrollPosition_{-10.f, -10.f};
    /// The key of the pet the last hatching made (-1 before any).
    int64_t hatchedPetKey_ = -1;

    /// The sell and dismantle part with its rows, guard taps and gained items.
    ShopEquipItemPart part_{this};

    /// The workshop's create button has acted on the touch now down.
    bool makerCreateTouchUsed_ = false;

    /// The installed runs of the reward rows, by action.
    RewardRun rewardRuns_[8];
};
