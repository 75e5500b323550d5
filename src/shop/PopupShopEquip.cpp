// The weapon and armour shop (popup shop types 1 and 2): one layout, two
// lists made and kept by the game data, a buy question, the item's
// details, and the buy / sell / dismantle switch the scroll and potion
// shops share.

#include <cstdio>

#include "core/CommonUtil.h"
#include "core/GameCommonInfo.h"
#include "core/GameFileDataInfo.h"
#include "core/ItemDrop.h"
#include "core/ItemGenerate.h"
#include "core/ItemInven.h"
#include "eng/ui/Button.h"
#include "eng/ui/Layout.h"
#include "eng/ui/LayoutLoader.h"
#include "heromenu/HeroMenuUi.h"
#include "heromenu/ItemInfoPanels.h"
#include "hud/EmptyNode.h"
#include "hud/GamePlayHUDLayer.h"
#include "hud/ScreenHelpers.h"
#include "shop/GamePopupShopNode.h"
#include "shop/SelectionPass.h"
#include "units/GameUnitB2DBodyNode.h"

namespace {

// The cast gives null both for a null node and for a node that is not a Button, so callers can
// hand over the result of getChildByName untested. In either case no picture changes.
void setButtonImage(eng::Node* button, bool selected) {
    if (auto* b = dynamic_cast<eng::ui::Button*>(button))
        b->loadTextureNormal(selected ? GamePopupShopNode::kSelectedButtonImage
                                      : GamePopupShopNode::kOtherButtonImage);
}

eng::Node* shopButtons(eng::Node* root) {
    return root ? root->getChildByName("btn_shop") : nullptr;
}

}  // namespace

// ---------------------------------------------------------------- building

bool GamePopupShopNode::showWeaponShopPopup() {
    // The armour shop arrives here too, with the same constant as argument. Which list is filled
    // and which switch button is lit depends on type_, read further down. root_ is used without a
    // test from here on, so a failed frame has to end the build.
    if (!buildShopFrame(POPUP_SHOP_WEAPON)) return false;
    eng::Node* panel = root_->getChildByName("shop_panel");
    // The item rows live in box_scroll. Without it the popup reports failure before any handler is
    // bound or any list is touched.
    if (!panel || !panel->getChildByName<eng::ui::ScrollView>("box_scroll")) return false;
    eng::Node* buttons = shopButtons(root_);
    if (buttons) {
        eng::Node* weapon = buttons->getChildByName("btn_weapon");
        eng::Node* armor = buttons->getChildByName("btn_armor");
        heromenu::setLabel(weapon, "text", getLocalString("weapon"));
        bindHandler(weapon, &GamePopupShopNode::pressWeaponShopButton);
        heromenu::setLabel(armor, "text", getLocalString("Armor"));
        bindHandler(armor, &GamePopupShopNode::pressArmorShopButton);
        setButtonImage(weapon, type_ == POPUP_SHOP_WEAPON);
        setButtonImage(armor, type_ == POPUP_SHOP_ARMOR);
    }
    // The popup opens on buying, so Buy starts lit and the other two dark.
    // hideShopBuyEquipItemList relights the same three buttons whenever the mode changes.
    if (eng::Node* modes = root_->getChildByName("btn_panel")) {
        eng::Node* buy = modes->getChildByName("btn_buy");
        eng::Node* sell = modes->getChildByName("btn_sell");
        eng::Node* dismantle = modes->getChildByName("btn_dismantle");
        setButtonImage(buy, true);
        heromenu::setLabel(buy, "text", getLocalString("Buy"));
        bindHandler(buy, &GamePopupShopNode::pressShopTypeBuyButton);
        setButtonImage(sell, false);
        heromenu::setLabel(sell, "text", getLocalString("Sell"));
        bindHandler(sell, &GamePopupShopNode::pressShopTypeSellButton);
        setButtonImage(dismantle, false);
        heromenu::setLabel(dismantle, "Dismantle", getLocalString("Dismantle"));
        bindHandler(dismantle, &GamePopupShopNode::pressShopTypeDismantleButton);
    }
    // Filling the list also selects its first row, which sets the price and the tint of the buy
    // and detail buttons. The lines after this add only handlers and texts.
    if (type_ == POPUP_SHOP_ARMOR)
        showArmorShopItemList();
    else
        showWeaponShopItemList();
    // This btn_panel is a child of shop_panel and acts on the selected row. The one found under
    // root_ above has the same name but holds the mode switch.
    if (eng::Node* actions = panel->getChildByName("btn_panel")) {
        eng::Node* buy = actions->getChildByName("btn_buy");
        eng::Node* info = actions->getChildByName("btn_info");
        bindHandler(buy, &GamePopupShopNode::pressShopItemBuyButton);
        heromenu::setLabel(buy, "text", getLocalString("Buy"));
        bindHandler(info, &GamePopupShopNode::pressShopItemDetailButton);
        heromenu::setLabel(info, "text", getLocalString("Detail"));
    }
    return true;
}

bool GamePopupShopNode::showArmorShopPopup() {
    // Both types share one layout and one builder; the type picks the list
    // and the look of the two switch buttons.
    return showWeaponShopPopup();
}

void GamePopupShopNode::showWeaponShopItemList() {
    fillShopEquipItemList(getWeaponShopItemList());
}

void GamePopupShopNode::showArmorShopItemList() {
    fillShopEquipItemList(getArmorShopItemList());
}

// Row tags count from zero, so selecting tag 0 right after the fill picks the first row that was
// built and brings the price box in line with it. The fill itself leaves no row selected.
void GamePopupShopNode::fillShopEquipItemList(std::list<ST_ITEM>* list) {
    fillShopItemList(list, SHOP_ROW_PANEL_EQUIP, &GamePopupShopNode::pressShopItemSelectButton);
    showSelectedItemPrice(0);
}

// Rebuilds the rows from scratch and may be called again on an open popup. The panels argument
// decides how a row looks: SHOP_ROW_PANEL_EQUIP gives each row the equipment panel,
// SHOP_ROW_PANEL_BY_GROUP gives it only to items of group ITY_EQUIP, and another value gives the
// etc panel. onSelect becomes the touch handler of the panel that shows.
void GamePopupShopNode::fillShopItemList(std::list<ST_ITEM>* list, SHOP_ROW_PANEL panels,
                                         void (GamePopupShopNode::*onSelect)(eng::ui::Widget*, TouchType)) {
    // selectedRow_ refers to a record inside shopRows_, so the two are reset together. A selection
    // kept past the clear would point at a destroyed record.
    shopRows_.clear();
    selectedRow_ = nullptr;
    eng::Node* panel = root_ ? root_->getChildByName("shop_panel") : nullptr;
    auto* scroll = panel ? panel->getChildByName<eng::ui::ScrollView>("box_scroll") : nullptr;
    if (!scroll) return;
    // The first fill saves the inner size the layout came with. Later fills drop the old rows and
    // put that size back, so a short list after a long one does not inherit the longer scroll
    // range.
    if (listHolder_) {
        listHolder_->removeFromParent();
        scroll->setInnerContainerSize(listSizes_[0]);
    } else {
        listSizes_[0] = scroll->getInnerContainerSize();
    }
    const ROW_GRID grid = rowGridFromTemplates(scroll);
    listHolder_ = eng::Node::create();
    std::vector<eng::Node*> placed;
    int i = 0;
    if (list) {
        for (ST_ITEM& item : *list) {
            eng::Node* rowRoot = eng::ui::createNode(kRowLayout);
            eng::Node* base = rowRoot ? rowRoot->getChildByName("base") : nullptr;
            // A row whose layout fails is skipped before the counter moves, so tags stay without
            // gaps and match the positions in shopRows_ and placed. If the second of three items
            // fails, the third gets tag 1.
            if (!base) continue;
            listHolder_->addChild(rowRoot);
            auto* equipPanel = base->getChildByName<eng::ui::Widget>("equip_panel");
            auto* etcPanel = base->getChildByName<eng::ui::Widget>("etc_panel");
            // Both panels start hidden and tagged; the row's kind picks the
            // one that shows and takes the touch.
            for (eng::ui::Widget* p : {equipPanel, etcPanel}) {
                if (!p) continue;
                p->setVisible(false);
                p->setTag(i);
            }
            const bool equipment = panels == SHOP_ROW_PANEL_EQUIP ||
                                   (panels == SHOP_ROW_PANEL_BY_GROUP && item.groupType == ITY_EQUIP);
            eng::ui::Widget* touched = equipment ? equipPanel : etcPanel;
            if (touched) {
                touched->setVisible(true);
                touched->setTouchEnabled(true);
                touched->addChild(EmptyNode::create());
                // The row does not swallow its touch, so a drag that starts on it can still reach
                // what lies beneath. The handler judges at the end of the touch whether it was a
                // tap.
                touched->setSwallowTouches(false);
                bindHandler(touched, onSelect);
            }
            ITEM_INVEN_POPUP_INFO row;
            initItemInvenPopupInfo(&row);
            // A std::list keeps the address of an entry while others are added or erased, so this
            // pointer holds until this very entry is removed from the shop's list.
            row.item = &item;  // the shop's own list entry, not a copy
            // The price is worked out once per fill. The price box, the gold tests and the payment
            // all read this stored number, so they agree with each other.
            row.price = getShopItemPrice(&item);
            row.iconFile = iteminfo::itemIconName(item.itemId);
            row.selectMark = base->getChildByName<eng::ui::Widget>("box_select");
            // The mark carries the same tag as the panels. The purchase code reads it back from
            // here to select the row again, because it has the record at hand but not its index.
            if (row.selectMark) {
                row.selectMark->setVisible(false);
                row.selectMark->setTag(i);
            }
            // The record is stored first and the info functions then get the address of the stored
            // one. The local row is gone at the end of this pass of the loop.
            shopRows_.push_back(row);
            if (equipment)
                setInvenEquipItemSimpleInfo(&shopRows_.back(), touched);
            else
                setInvenEtcItemSimpleInfo(&shopRows_.back(), touched);
            placed.push_back(base);
            ++i;
        }
    }
    scroll->addChild(listHolder_);
    placeRowsThreeToAColumn(scroll, grid, listSizes_[0], placed);
}

// ---------------------------------------------------------------- switches

void GamePopupShopNode::pressWeaponShopButton(eng::ui::Widget* /*widget*/, TouchType type) {
    if (type != TouchType::ENDED || !lock_.ready || !HUD) return;
    // By the time this call returns the node may have been replaced, so it has to stay the last
    // statement and no member may be used after it.
    HUD->showPopupShopNode(POPUP_SHOP_WEAPON);  // replaces this node
}

void GamePopupShopNode::pressArmorShopButton(eng::ui::Widget* /*widget*/, TouchType type) {
    if (type != TouchType::ENDED || !lock_.ready || !HUD) return;
    HUD->showPopupShopNode(POPUP_SHOP_ARMOR);  // replaces this node
}

void GamePopupShopNode::pressShopTypeBuyButton(eng::ui::Widget* /*widget*/, TouchType type) {
    if (type != TouchType::ENDED || !lock_.ready) return;
    // The first call brings the shop panel back and lights Buy, but leaves the dismantle button as
    // it was. The second call, with mode 0, is the one that darkens it.
    showShopBuyEquipItemList();
    hideShopBuyEquipItemList(0);
    setShowMinTime();
}

void GamePopupShopNode::showShopBuyEquipItemList() {
    if (!root_) return;
    setPathShown(root_, "shop_panel", true);
    if (type_ == POPUP_SHOP_WEAPON || type_ == POPUP_SHOP_ARMOR) {
        setPathShown(root_, "btn_shop/btn_weapon", true);
        setPathShown(root_, "btn_shop/btn_armor", true);
    }
    if (eng::Node* modes = root_->getChildByName("btn_panel")) {
        setButtonImage(modes->getChildByName("btn_buy"), true);
        setButtonImage(modes->getChildByName("btn_sell"), false);
    }
    removeEquipItemSellNode();
}

// Mode 0 is buying, 1 selling and 2 dismantling. With mode 1 the shop panel and the weapon and
// armour switch disappear, only Sell is lit and the sell node is made. Mode 2 hides the same parts
// and lights Dismantle.
void GamePopupShopNode::hideShopBuyEquipItemList(int mode) {
    if (!root_) return;
    setPathShown(root_, "shop_panel", mode == 0);
    if (type_ == POPUP_SHOP_WEAPON || type_ == POPUP_SHOP_ARMOR) {
        setPathShown(root_, "btn_shop/btn_weapon", mode == 0);
        setPathShown(root_, "btn_shop/btn_armor", mode == 0);
    }
    if (eng::Node* modes = root_->getChildByName("btn_panel")) {
        setButtonImage(modes->getChildByName("btn_buy"), mode == 0);
        setButtonImage(modes->getChildByName("btn_sell"), mode == 1);
        setButtonImage(modes->getChildByName("btn_dismantle"), mode == 2);
    }
    // The old sell node goes first in every mode, so pressing Sell twice leaves one such node and
    // not two.
    removeEquipItemSellNode();
    // Selling lists the equipment; the dismantle switch shows nothing here
    // (the workshop dismantles).
    if (mode == 1) showEquipItemSellNode();
}

// ---------------------------------------------------------------- rows

eng::Rect GamePopupShopNode::shopListRect() const {
    eng::Node* panel = root_ ? root_->getChildByName("shop_panel") : nullptr;
    auto* scroll = panel ? panel->getChildByName<eng::ui::ScrollView>("box_scroll") : nullptr;
    if (!scroll) return eng::Rect();
    const eng::Size size = scroll->getContentSize();
    const eng::Vec2 anchor = scroll->getAnchorPoint();
    const eng::Vec2 leftBottom(scroll->getPositionX() - size.width * anchor.x,
                               scroll->getPositionY() - size.height * anchor.y);
    return eng::Rect(panel->convertToWorldSpace(leftBottom), size);
}

// Must see the start of a touch as well as its end: BEGAN is only noted and answers false, and
// ENDED is then judged against the list area and the lock. Moves and cancelled touches answer
// false.
bool GamePopupShopNode::isShopRowTapped(eng::ui::Widget* widget, TouchType type) {
    if (!widget) return false;
    if (type == TouchType::BEGAN) {
        listRowTouchBegan(widget);
        return false;
    }
    return type == TouchType::ENDED &&
           isListRowTapped(widget, heromenu::touchEndOf(widget), shopListRect(), lock_.ready);
}

void GamePopupShopNode::pressShopItemSelectButton(eng::ui::Widget* widget, TouchType type) {
    if (!isShopRowTapped(widget, type)) return;
    showSelectedItemPrice(widget->getTag());
    setShowMinTime();
}

// Makes the row with this tag the selected one and redraws the price box from it. Without such a
// row the price reads 0 and both buttons are shown as off.
void GamePopupShopNode::showSelectedItemPrice(int tag) {
    selectedRow_ = markRowWithTag<ITEM_INVEN_POPUP_INFO>(shopRows_, tag, false);
    eng::Node* actions = root_ ? eng::findPath(root_, "shop_panel/btn_panel") : nullptr;
    if (!actions) return;
    eng::Node* num = eng::findPath(actions, "gold_box/num");
    eng::Node* buy = actions->getChildByName("btn_buy");
    eng::Node* info = actions->getChildByName("btn_info");
    if (!selectedRow_) {
        heromenu::setLabel(num, "", "0");
        heromenu::setTextColour(num, eng::Color3B::white());
        heromenu::tintButton(buy, false);
        heromenu::tintButton(info, false);
        return;
    }
    heromenu::setLabel(num, "", std::to_string(selectedRow_->price));
    heromenu::tintButton(info, true);
    // Gold equal to the price is enough. For a price of 500, holding 500 gives a white number and
    // a lit Buy; holding 499 gives a red number and a dark Buy, while Detail stays lit.
    const bool covered = ItemInven::getInstance()->getGold() >= selectedRow_->price;
    heromenu::setTextColour(num, covered ? eng::Color3B::white() : eng::Color3B(255, 0, 0));
    heromenu::tintButton(buy, covered);
}

// ---------------------------------------------------------------- buying

void GamePopupShopNode::pressShopItemBuyButton(eng::ui::Widget* /*widget*/, TouchType type) {
    if (type != TouchType::ENDED || !lock_.ready) return;
    // The conditions are tested again here, so the purchase does not depend on how the button is
    // tinted.
    if (!selectedRow_ || !selectedRow_->item || ItemInven::getInstance()->getGold() < selectedRow_->price)
        return;
    showItemBuyAskPopup();
    setShowMinTime();
}

void GamePopupShopNode::showItemBuyAskPopup() {
    removePopupNode();
    if (!selectedRow_ || !selectedRow_->item) return;
    char text[512];
    // The translated text is itself the format and gets the item name as its one argument, so each
    // translation needs exactly one string placeholder. A result longer than 511 characters is
    // cut.
    std::snprintf(text, sizeof text, getLocalString("ask_shop_item_buy").c_str(),
                  selectedRow_->item->itemName.c_str());
    // The popup's callbacks pass a null widget, so both handlers have to do without it.
    eng::Node* popup = createYesNoPopup(
        text, [this] { pressShopItemBuyAskPopupYesButton(nullptr, TouchType::ENDED); },
        [this] { pressCommonMsgPopUpNoButton(nullptr, TouchType::ENDED); });
    setPopupNode(popup);
}

void GamePopupShopNode::pressShopItemBuyAskPopupYesButton(eng::ui::Widget* /*widget*/, TouchType type) {
    if (type != TouchType::ENDED || !lock_.ready) return;
    setShowMinTime();
    ItemInven* inven = ItemInven::getInstance();
    if (selectedRow_ && selectedRow_->item && inven->getGold() >= selectedRow_->price) {
        // The key is written to a copy. The shop's own entry keeps its key and stays on sale, and
        // the piece in the inventory gets one of its own.
        ST_ITEM bought = *selectedRow_->item;
        bought.pk = getUserItemPKey();
        // The piece goes in first and the price is taken only when it fit;
        // a full inventory shows its own "msg_inven_full".
        if (inven->addaddItemToInven(&bought, false))
            inven->addGold(-static_cast<int64_t>(selectedRow_->price));
        refreshVcPanel();
        // Selecting the same row again compares its price with the gold that is left: with 900
        // gold and a price of 500, 400 remain and the number turns red. A row without a mark
        // passes -1, a tag no row is given.
        showSelectedItemPrice(selectedRow_->selectMark ? selectedRow_->selectMark->getTag() : -1);
    }
    removePopupNode();
}

// ---------------------------------------------------------------- details

void GamePopupShopNode::pressShopItemDetailButton(eng::ui::Widget* /*widget*/, TouchType type) {
    if (type != TouchType::ENDED || !lock_.ready || !selectedRow_) return;
    setShowMinTime();
    showItemDetailInfoPopup();
}

void GamePopupShopNode::showItemDetailInfoPopup() {
    removePopupNode();
    if (!selectedRow_) return;
    eng::Node* popup = eng::ui::createNode(kDetailPopupLayout);
    if (!popup) return;
    // The popup is registered before its parts are filled in, so it can still be removed through
    // removePopupNode when a later step returns early.
    setPopupNode(popup);
    eng::Node* box = eng::findPath(popup, "base/box_popup_message");
    if (!box) return;
    for (const char* name : {"button_close", "button_ok"})
        bindHandler(box->getChildByName(name), &GamePopupShopNode::pressCommonMsgPopUpNoButton);
    // The detail panel sits beside the message box in this layout.
    eng::Node* place = eng::findPath(popup, "base/equip_info_panel");
    // The detail layout is created only when there is a place for it, so a non-null part also
    // proves that place can take it.
    eng::Node* part = place ? eng::ui::createNode(kDetailScrollLayout) : nullptr;
    if (!part) return;
    place->addChild(part);
    auto* scroll = eng::findPath<eng::ui::ScrollView>(part, "base/info_scroll");
    if (scroll) showScrollItemDetailInfo(scroll, selectedRow_, nullptr, nullptr);
}
