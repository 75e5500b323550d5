// The potion shops (types 4 and 5: the shop the revive popup also opens and
// the booth) and the scroll shop (type 3). Potions sell in 1, 10 or 100
// pieces and never past 999 held pieces of one id over both inventories;
// scrolls (and the odd piece of equipment on the list) sell one entry at a
// time through the equipment shop's buy path. All three have the buy and
// sell switch; selling lists equipment only.

#include <cstdio>

#include "core/GameCommonInfo.h"
#include "core/GameFileDataInfo.h"
#include "core/ItemDrop.h"
#include "core/ItemInven.h"
#include "eng/ui/Button.h"
#include "eng/ui/Layout.h"
#include "heromenu/HeroMenuUi.h"
#include "hud/ScreenHelpers.h"
#include "shop/GamePopupShopNode.h"
#include "shop/PopupShopRuns.h"
#include "shop/SelectionPass.h"

namespace {

const eng::Color3B kShortColour(255, 0, 0);

// `code` serves as the button's tag and as the value of `potionQuantity_`; `potionQuantityAmount`
// turns it into pieces. A new quantity therefore needs an entry here and an amount for its code
// there.
struct QuantityButton {
    const char* name;
    int code;
    const char* label;
};
constexpr QuantityButton kQuantityButtons[] = {
    {"btn_buy", 1, "1 piece"}, {"btn_buy_10", 2, "10pcs"}, {"btn_buy_100", 3, "100pcs"}};

void setImage(eng::Node* button, const char* image) {
    // The cast gives null for a missing node or one that is not a button, so a layout without it
    // is simply skipped.
    if (auto* b = dynamic_cast<eng::ui::Button*>(button)) b->loadTextureNormal(image);
}

}  // namespace

// The buy and sell switch of the root's "btn_panel", shared by the three.
static void bindBuySellSwitch(eng::Node* root, const std::function<void(eng::Node*, bool)>& bindBuy) {
    eng::Node* modes = root ? root->getChildByName("btn_panel") : nullptr;
    if (!modes) return;
    eng::Node* buy = modes->getChildByName("btn_buy");
    eng::Node* sell = modes->getChildByName("btn_sell");
    // Buy is drawn as the selected side because the shop opens on its buying list.
    setImage(buy, GamePopupShopNode::kSelectedButtonImage);
    heromenu::setLabel(buy, "text", getLocalString("Buy"));
    setImage(sell, GamePopupShopNode::kOtherButtonImage);
    heromenu::setLabel(sell, "text", getLocalString("Sell"));
    // Binding is left to the callback because the handlers are members of the shop node and this
    // is a free function. Either button may be null here if the layout lacks it.
    bindBuy(buy, true);
    bindBuy(sell, false);
}

// ---------------------------------------------------------------- potion shops

bool GamePopupShopNode::showPotionShopPopup(int variant) {
    // Variant 1 is the booth and any other value the plain potion shop. `root_` is used unchecked
    // from here on, which rests on the frame having been built.
    if (!buildShopFrame(variant == 1 ? POPUP_SHOP_POTION_BOX : POPUP_SHOP_POTION)) return false;
    eng::Node* panel = root_->getChildByName("shop_panel");
    // The scroll view is only tested for here; without it the opening fails before pictures or
    // buttons are touched.
    if (!panel || !panel->getChildByName<eng::ui::ScrollView>("box_scroll")) return false;
    setPathShown(root_, "illust", variant != 1);
    setPathShown(root_, "illust_booth", variant == 1);
    bindBuySellSwitch(root_, [this](eng::Node* b, bool buy) {
        bindHandler(b, buy ? &GamePopupShopNode::pressShopTypeBuyButton
                           : &GamePopupShopNode::pressShopTypeSellButton);
    });
    // Reset before `showSelectedPotionItemPrice` below, which multiplies the price by this
    // quantity.
    potionQuantity_ = 1;
    showPotionShopItemList();
    if (eng::Node* actions = panel->getChildByName("btn_panel")) {
        for (const QuantityButton& q : kQuantityButtons) {
            eng::Node* b = actions->getChildByName(q.name);
            if (!b) continue;
            b->setTag(q.code);
            heromenu::setLabel(b, "text", getLocalString(q.label));
            bindHandler(b, &GamePopupShopNode::pressPotionShopItemBuyButton);
        }
        // This is the one-piece button inside the shop panel, not the switch's button of the same
        // name. Marking it keeps the picture in step with the quantity of 1 set above.
        setImage(actions->getChildByName("btn_buy"), kOtherButtonImage);
    }
    showSelectedPotionItemPrice(0);
    return true;
}

void GamePopupShopNode::showPotionShopItemList() {
    fillShopItemList(&GameCommonInfo::getInstance()->potionShopList, SHOP_ROW_PANEL_ETC,
                     &GamePopupShopNode::pressShopPotionItemSelectButton);
}

void GamePopupShopNode::pressShopPotionItemSelectButton(eng::ui::Widget* widget, TouchType type) {
    if (!isShopRowTapped(widget, type)) return;
    showSelectedPotionItemPrice(widget->getTag());
    setShowMinTime();
}

void GamePopupShopNode::showSelectedPotionItemPrice(int tag) {
    // The selection is updated even if the button panel is missing, because the buy handlers work
    // from `selectedRow_`.
    selectedRow_ = markRowWithTag<ITEM_INVEN_POPUP_INFO>(shopRows_, tag, false);
    eng::Node* actions = root_ ? eng::findPath(root_, "shop_panel/btn_panel") : nullptr;
    if (!actions) return;
    eng::Node* num = eng::findPath(actions, "gold_box/num");
    // Back to white first, or the red of an earlier shortage would stay on a price that can now be
    // paid.
    heromenu::setTextColour(num, eng::Color3B::white());
    if (!selectedRow_ || !selectedRow_->item) {
        heromenu::setLabel(num, "", "0");
        for (const QuantityButton& q : kQuantityButtons)
            heromenu::tintButton(actions->getChildByName(q.name), false);
        return;
    }
    // Held in 64 bits so that the products below are too: 50,000,000 a piece times 100 is beyond a
    // 32-bit integer.
    const int64_t price = selectedRow_->price;
    heromenu::setLabel(num, "", std::to_string(price * potionQuantityAmount(potionQuantity_)));
    const int64_t gold = ItemInven::getInstance()->getGold();
    const int64_t held = ItemInven::getInstance()->getItemTotalCountWithID(selectedRow_->item->itemId);
    // Each button is greyed on its own: by the gold and by the stack limit.
    for (const QuantityButton& q : kQuantityButtons) {
        // With a price of 300, 5000 gold and 995 held, one piece passes; ten cost 3000, which is
        // covered, but would make 1005 held, past the limit of 999; a hundred fail on both counts.
        const int amount = potionQuantityAmount(q.code);
        const bool goldShort = gold < price * amount;
        heromenu::tintButton(actions->getChildByName(q.name),
                             !goldShort && held + amount <= kPotionStackLimit);
        // Only the chosen quantity's shortage of gold colours the price. A full stack greys the
        // button and leaves the number white.
        if (goldShort && q.code == potionQuantity_) heromenu::setTextColour(num, kShortColour);
    }
}

void GamePopupShopNode::pressPotionShopItemBuyButton(eng::ui::Widget* widget, TouchType type) {
    if (type != TouchType::ENDED || !lock_.ready || !widget || !selectedRow_ || !selectedRow_->item) return;
    const int code = widget->getTag();
    // Stands before both branches, so a quantity that cannot be bought is neither chosen nor asked
    // about.
    if (!canBuyPotionAmount(*selectedRow_->item, selectedRow_->price, potionQuantityAmount(code))) return;
    // The first tap on another quantity chooses it and a second tap asks. From the starting 1,
    // buying ten takes two taps on the ten button, buying one takes a single tap.
    if (code == potionQuantity_) {
        showPotionShopItemBuyAskPopup();
        setShowMinTime();
        return;
    }
    // Another quantity is chosen only when it could be bought now.
    if (eng::Node* actions = eng::findPath(root_, "shop_panel/btn_panel"))
        for (const QuantityButton& q : kQuantityButtons)
            setImage(actions->getChildByName(q.name),
                     q.code == code ? kOtherButtonImage : "res/button/basic_btn_0.png");
    potionQuantity_ = code;
    // The row is selected by tag, so the current row's tag is read back from its mark to keep the
    // same row while the price is redrawn.
    showSelectedPotionItemPrice(selectedRow_->selectMark ? selectedRow_->selectMark->getTag() : -1);
}

void GamePopupShopNode::showPotionShopItemBuyAskPopup() {
    if (!selectedRow_ || !selectedRow_->item) return;
    char text[512];
    // The localised text is the format string, so every translation has to hold exactly one `%s`
    // for the item's name. A result longer than 511 bytes is cut.
    std::snprintf(text, sizeof text, getLocalString("ask_shop_item_buy").c_str(),
                  selectedRow_->item->itemName.c_str());
    setPopupNode(createYesNoPopup(
        text, [this] { pressPotionShopItemBuyAskPopupYesButton(nullptr, TouchType::ENDED); },
        [this] { pressCommonMsgPopUpNoButton(nullptr, TouchType::ENDED); }));
}

void GamePopupShopNode::pressPotionShopItemBuyAskPopupYesButton(eng::ui::Widget* /*widget*/, TouchType type) {
    if (type != TouchType::ENDED || !lock_.ready) return;
    // The lock starts before the checks, so a refused tap also has to wait before the next one
    // counts.
    setShowMinTime();
    if (!selectedRow_ || !selectedRow_->item) return;
    const int amount = potionQuantityAmount(potionQuantity_);
    // Short of gold or room the question stays open.
    if (!canBuyPotionAmount(*selectedRow_->item, selectedRow_->price, amount)) return;
    // Gold and stack were checked again just above, since they may have changed while the question
    // was open.
    buyPotionPieces(selectedRow_->item, selectedRow_->price, amount, this);
    // The purchase changed both gold and held pieces, so price colour and button tints are worked
    // out anew for the same row.
    showSelectedPotionItemPrice(selectedRow_->selectMark ? selectedRow_->selectMark->getTag() : -1);
    refreshVcPanel();
    removePopupNode();
}

// ---------------------------------------------------------------- scroll shop

bool GamePopupShopNode::showScrollShopPopup() {
    if (!buildShopFrame(POPUP_SHOP_SCROLL)) return false;
    eng::Node* panel = root_->getChildByName("shop_panel");
    // The same precondition as in the potion shop: no scroll view, no shop, and the buttons stay
    // unbound.
    if (!panel || !panel->getChildByName<eng::ui::ScrollView>("box_scroll")) return false;
    bindBuySellSwitch(root_, [this](eng::Node* b, bool buy) {
        bindHandler(b, buy ? &GamePopupShopNode::pressShopTypeBuyButton
                           : &GamePopupShopNode::pressShopTypeSellButton);
    });
    showScrollShopItemList();
    if (eng::Node* actions = panel->getChildByName("btn_panel")) {
        eng::Node* buy = actions->getChildByName("btn_buy");
        eng::Node* info = actions->getChildByName("btn_info");
        heromenu::setLabel(buy, "text", getLocalString("Buy"));
        bindHandler(buy, &GamePopupShopNode::pressShopItemBuyButton);
        heromenu::setLabel(info, "text", getLocalString("Detail"));
        bindHandler(info, &GamePopupShopNode::pressShopItemDetailButton);
    }
    // Comes after the buttons are set up, because choosing the row with tag 0 also decides whether
    // `btn_info` is shown.
    showSelectedScrollItemPrice(0);
    return true;
}

void GamePopupShopNode::showScrollShopItemList() {
    fillShopItemList(getScrollShopItemList(), SHOP_ROW_PANEL_BY_GROUP,
                     &GamePopupShopNode::pressShopScrollItemSelectButton);
}

void GamePopupShopNode::pressShopScrollItemSelectButton(eng::ui::Widget* widget, TouchType type) {
    if (!isShopRowTapped(widget, type)) return;
    showSelectedScrollItemPrice(widget->getTag());
    setShowMinTime();
}

void GamePopupShopNode::showSelectedScrollItemPrice(int tag) {
    // Runs first because the test below has to see the newly chosen row in `selectedRow_`. With no
    // row or no item the test is false and the button is hidden.
    showSelectedItemPrice(tag);
    // Details exist for equipment only.
    setPathShown(root_, "shop_panel/btn_panel/btn_info",
                 selectedRow_ && selectedRow_->item && selectedRow_->item->groupType == ITY_EQUIP);
}
