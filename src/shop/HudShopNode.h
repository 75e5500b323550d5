#pragma once
// The gem and gold shop: the HUD's shop screen. It lists the entries of one
// tab (all, weapons, costumes) from the event message and the catalogue,
// sells them for gems or gold after a question, hands out the event
// message's free gifts and video gifts, and plays the openings of boxes,
// gachas, bonus boxes and eggs with their result popups.
//
// The HUD creates it (`GamePlayHUDLayer::showHudShopNode`), builds it with
// `showGemShop`, ticks its input lock, offers it the back key and removes it
// (close button, back key, a tab change). The screen, its popups and its
// openings are children of the screen and go with it.
//
// The screen holds one popup (a question, a message or an opening) and one
// detail popup (a package piece, a result, the card popup, a pet card);
// every builder removes the open one of its slot first. Handlers act only
// on "ended" and only while the 0.5 s lock is off; until `showGemShop` has
// started the lock the screen is inert.
//
// Sales go through the shop's sale core (ShopSale.h): refusals, payment,
// grant, one save. The screen is the core's host: it redraws the gold and
// gem counts and reports the save's result. A bought or gifted egg hatches
// here and is saved once, after the hatch.

#include <list>
#include <string>

#include "core/ScreenInputLock.h"
#include "eng/Event.h"
#include "eng/Node.h"
#include "eng/ui/Widget.h"
#include "shop/ShopItemInfo.h"
#include "shop/ShopSale.h"
#include "units/AttackBulletAniEventNode.h"

class GamePlayHUDLayer;
class TileMapCombineNode;
struct GACHA_BOX_INFO;

class HudShopNode : public eng::Node, public ShopSaleHost, public ShopAniEndServices {
  public:
    using TouchType = eng::ui::Widget::TouchEventType;

    static constexpr const char* kLayoutFile = "res/ui_shop_gem.csb";
    static constexpr const char* kListLayoutFile = "res/ui_shop_scroll_gem.csb";
    static constexpr const char* kGoldCellFile = "res/ui_shop_info_gem.csb";
    static constexpr const char* kItemCellFile = "res/ui_shop_info_item.csb";
    static constexpr const char* kBuyQuestionFile = "res/popup_shop_item.csb";
    static constexpr const char* kCommonMessageFile = "res/popup_common_message.csb";
    static constexpr const char* kCommonBasicFile = "res/popup_common_basic.csb";
    static constexpr const char* kEquipInfoFile = "res/popup_equip_item_info.csb";
    static constexpr const char* kEquipInfoScrollFile = "res/part_equip_info_scroll.csb";
    static constexpr const char* kCardPopupFile = "res/popup_shop_card_open.csb";
    static constexpr const char* kCardIconFile = "res/icon_moncard.csb";
    static constexpr const char* kBannerName = "shopbottmbanner";
    /// Cell tags: bought entries carry their index, free gifts this plus
    /// the index, video gifts the second plus the index.
    static constexpr int kFreeGiftTag = 100000;
    static constexpr int kVideoGiftTag = 200000;
    /// Cards a card box shows at most.
    static constexpr int kShownCards = 5;

    static HudShopNode* create(GamePlayHUDLayer* hud);
    ~HudShopNode() override;
    bool init() override;
    /// The HUD is leaving: the screen reaches it no more.
    void cleanup() override;

    // ---- building ----
    void showGemShop(int tab);
    void showGemShopItemList();
    void showGemShopOneItemInfo(SHOP_ITEM_INFO& entry, eng::Node* cell);
    void showGemShopOneGoldInfo(SHOP_ITEM_INFO& entry, eng::Node* cell);

    // ---- taps and sales ----
    void pressGemShopItemListBuyPanel(eng::ui::Widget* panel, TouchType type);
    void oneShopItemBuyRun(int tag, const std::string& id);
    void showGemShopItemBuyAskMessagePopup(const std::string& id);
    void pressGemShopItemBuyAskYesButton(const std::string& id);
    void pressPkageitmeDetailPopupButton(int tag);
    /// A rewarded video ended while the shop is open.
    void checkAdFreeOkShopItem();
    void showCommonMessagePopup(const char* titleKey, const std::string& textKey);
    void pressGemShopItemListBuyButton() {}
    void pressShopItemListBuyPanel() {}
    void checkItemBuyButtonEnable() {}

    // ---- frame ----
    void pressTapAllButton();
    void pressTapWeaponButton();
    void pressTapCostumeButton();
    void pressCloseButton();
    void pressPopupCloseButton();
    void pressDetailPopUpCloseButton();
    void removePopupNode();
    void rempvePopupDetailNode();
    void setShowMinTime();
    void checkShowMinTime(float dt);
    bool checkOnKeyReleased(eng::KeyCode code, eng::Event* event);

    // ---- openings ----
    void showBoxOpenAnimation(const std::string& id);
    void showGachaBoxOpenAnimation(const std::string& id);
    void showBonusBoxOpenAnimation(const std::string& id);
    void showPetEggOpenAnimation(int stage) override;
    /// Hatches a pet for every pending egg result, then saves once.
    void addShopPetEggOpen();
    void boxOpenAniEnd() override;
    void gachaBoxOpenAniEnd() override;
    void shopPetEggOpenAniEnd() override;
    void showBoxOpenResult(int index);
    void showPetEggOpenResult(int index);
    void pressBoxOpenResultPopUpCloseButton(int tag);
    void pressPetEggOpenResultPopUpCloseButton(int tag);

    // ---- ShopSaleHost ----
    ST_HERO_INFO* shopLeaderHero() override;
    void refreshShopCounts() override;
    void showShopSaveResult(bool saved) override;
    bool startGiftVideo() override;

    // ---- state ----
    int getMode() const { return mode_; }
    int getTab() const { return tab_; }
    bool isReady() const { return lock_.ready; }
    float getLockTime() const { return lock_.time; }
    const std::string& getLanguage() const { return language_; }
    std::list<SHOP_ITEM_INFO>& getEntries() { return entries_; }
    eng::Node* getRoot() const { return root_; }
    eng::Node* getListRoot() const { return listRoot_; }
    eng::Node* getPopup() const { return popup_; }
    eng::Node* getDetailPopup() const { return detailPopup_; }
    const SHOP_ITEM_INFO* getSelectedEntry() const { return selected_; }
    const std::string& getPendingVideoGift() const { return pendingVideoGift_; }
    /// The result of the last hatch's save (true before any hatch).
    bool lastHatchSaved() const { return hatchSaved_; }
    /// The last save this screen made or reported: -1 none, 0 failed, 1 written.
    int lastSaveResult() const { return saveResult_; }

  protected:
    explicit HudShopNode(GamePlayHUDLayer* hud) : hud_(hud) {}

  private:
    TileMapCombineNode* mapNode() const;
    eng::Vec2 openingPosition() const;
    void startOpening(const std::string& skeleton, const std::string& atlas, bool loop, int endCode,
                      bool sound);
    /// The openings after a gift or a video by id; false for none.
    bool startGiftOpening(const std::string& id, bool videoGift);
    void startEggOpening();
    void setDetailPopup(eng::Node* popup);
    /// The equipment detail popup of `item` as the detail popup, its two
    /// buttons calling `onClose`.
    void showEquipInfoPopup(ST_ITEM* item, std::function<void()> onClose);
    /// The basic popup of an item id (name, description, icon; the count
    /// after the name when it is 2 or more).
    void showItemBasicPopup(const std::string& itemId, int count, std::function<void()> onClose);
    void showCardOpenPopup();
    /// Removes the popup; the index-th pending result, or none (past the end
    /// the queue is emptied).
    const GACHA_BOX_INFO* resultToShow(int index);
    void refreshTabButtons();

    GamePlayHUDLayer* hud_ = nullptr;
    eng::Node* root_ = nullptr;
    eng::Node* listRoot_ = nullptr;
    int mode_ = kHudShopModeGem;
    int tab_ = 0;
    ScreenInputLock lock_;
    std::list<SHOP_ITEM_INFO> entries_;
    eng::Node* popup_ = nullptr;
    eng::Node* detailPopup_ = nullptr;
    SHOP_ITEM_INFO* selected_ = nullptr;
    std::string pendingVideoGift_;
    std::string language_;
    /// The id of the running opening (the box that made the pending results).
    std::string openingId_;
    /// The egg being hatched ("itegg_white" hatches rarer pets less often).
    std::string eggId_;
    bool hatchSaved_ = true;
    int saveResult_ = -1;
    bool bannerShown_ = false;
};
