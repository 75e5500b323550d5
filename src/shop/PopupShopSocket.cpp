// The socket shop (popup shop type 6): five tabs over one layout. Tab 0 opens
// sockets, tab 1 inserts runes (free), tab 2 upgrades runes by trained
// recipes, tab 3 teaches the recipes, tab 4 takes every rune out of an item.
// The rules and the runs are in SocketShopRuns; this file is the screen:
// lists, selections, panels, the questions and the work animation. Every run
// is whole, so the animation and its end step only redraw.

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/CommonUtil.h"
#include "core/GameCommonInfo.h"
#include "core/GameFileDataInfo.h"
#include "core/ItemGenerate.h"
#include "core/ItemInven.h"
#include "core/TableCells.h"
#include "eng/ui/Button.h"
#include "eng/ui/Layout.h"
#include "eng/ui/LayoutDocument.h"
#include "eng/ui/LayoutLoader.h"
#include "frontend/AdServices.h"
#include "heromenu/HeroMenuUi.h"
#include "heromenu/ItemInfoPanels.h"
#include "hud/EmptyNode.h"
#include "hud/ScreenHelpers.h"
#include "shop/GamePopupShopNode.h"
#include "shop/SelectionPass.h"
#include "shop/SocketShopRuns.h"
#include "shop/TrainRowList.h"
#include "shop/WorkshopRecipes.h"

namespace {

constexpr const char* kRuneIconLayout = "res/part_item_icon.csb";
constexpr const char* kAnvilEffect = "socketing_anvil";
constexpr const char* kGlowEffect = "socketing_effect_glow";

/// Tab buttons in tag order, each with its label child.
constexpr const char* kSocketTabs[5][2] = {{"btn_socket", "socketrune"},
                                           {"btn_insert", "insertrune"},
                                           {"btn_upgrade", "upgraderune"},
                                           {"btn_runetrain", "trainingrune"},
                                           {"btn_separate", "disrune"}};
constexpr const char* kSocketPanels[5] = {"socket_panel", "insert_panel", "upgrade_panel", "train_panel",
                                          "dis_panel"};

const eng::Color3B kRed(255, 0, 0);

int gold() {
    return ItemInven::getInstance()->getGold();
}

// Decides how the paid tabs ask for payment: pressPaidAction opens the tab's own question while
// this holds and goes to askGoldOrVideo otherwise. tintPrice also needs it before a video may
// stand in for missing gold.
bool adOfferOn() {
    return GameCommonInfo::getInstance()->getOptionData().s_add == 1;
}

// The number names the place a video would be shown for. The tabs here pass 7 for opening sockets,
// 8 for rune upgrades, 5 for rune training and 9 for rune removal.
bool adReady(int screen) {
    return isScrAdShowOk(screen, nullptr, nullptr);
}

/// The price label and the action button by the rule every paid tab shares:
/// gold covers the price, or a video may pay for it; otherwise red and grey.
void tintPrice(eng::Node* price, eng::Node* button, int shown, int adScreen) {
    // A price of 0 counts as covered as long as the gold is not negative, so callers whose price
    // can be 0 must grey the button again after this call.
    const bool covered = gold() >= shown || (adOfferOn() && adReady(adScreen));
    heromenu::setTextColour(price, covered ? eng::Color3B::white() : kRed);
    heromenu::tintButton(button, covered);
}

/// Empties a panel's picture holder.
void emptyPanel(eng::Node* panel) {
    if (panel) panel->removeAllChildren();
}

/// Re-places `rows` (the visible ones, in list order) at the template
/// positions of `scroll`, which first gets back its stored inner size, and
/// fits the holder as the list build does.
void relayoutRows(eng::ui::ScrollView* scroll, const eng::Size& stored, eng::Node* holder,
                  const std::vector<eng::Node*>& rows) {
    if (!scroll || !holder) return;
    // The stored size comes first because an earlier, longer list may have enlarged the container,
    // and the positions below are worked out against the stored height.
    scroll->setInnerContainerSize(stored);
    eng::Node* first = scroll->getChildByName("box_item_0");
    eng::Node* second = scroll->getChildByName("box_item_1");
    const eng::Vec2 origin = first ? first->getPosition() : eng::Vec2();
    // The pitch is the step from the first template to the second and is negative when the second
    // lies below the first. If either template is missing it is 0 and the rows all land on one
    // spot.
    const float pitch = first && second ? second->getPosition().y - origin.y : 0.f;
    // The entries are the rows' base nodes, as makeSocketRow returns them. The parent of each is
    // the root of the row's own tree, and that is what has to move.
    for (size_t n = 0; n < rows.size(); ++n)
        rows[n]->getParent()->setPosition(eng::Vec2(origin.x, origin.y + static_cast<float>(n) * pitch));
    holder->setPosition(eng::Vec2());
    const float lastY = origin.y + static_cast<float>(rows.empty() ? 0 : rows.size() - 1) * pitch;
    // With a stored height of 400, a first row at y 400 and a pitch of -100, six rows end at y
    // -100 and need 500. The container then grows to 500 and the holder rises by 100, which puts
    // the last row at 0. Five rows end at 0, need exactly 400 and change nothing.
    const float needed = stored.height - lastY;
    if (!rows.empty() && needed > stored.height) {
        scroll->setInnerContainerSize(eng::Size(stored.width, needed));
        holder->setPositionY(needed - stored.height);
    }
}

}  // namespace

// ---------------------------------------------------------------- the frame of the socket shop

bool GamePopupShopNode::showSocketShopPopup(int kind) {
    // Builds the frame, finds the two lists, wires the buttons and opens tab 0. It answers false
    // when the frame, one of the two scroll views or one of the five panels is missing, while a
    // missing detail button is tolerated.
    if (!buildShopFrame(kind)) return false;
    eng::Node* shop = root_->getChildByName("shop_panel");
    auto* boxScroll = shop ? shop->getChildByName<eng::ui::ScrollView>("box_scroll") : nullptr;
    auto* runeScroll = shop ? shop->getChildByName<eng::ui::ScrollView>("rune_scroll") : nullptr;
    if (!boxScroll || !runeScroll) return false;
    if (eng::Node* info = root_->getChildByName("btn_info")) {
        heromenu::setLabel(info, "Detail", getLocalString("Detail"));
        bindHandler(info, &GamePopupShopNode::pressShopItemDetailButton);
        info->setVisible(false);
    }
    bindTabButtons(kSocketTabs, 5, &GamePopupShopNode::pressSocketShopLeftSideButton);
    // The inner sizes are recorded before the first list is built, because the list code enlarges
    // the containers and each rebuild starts again from these values. Slot 1 belongs to the
    // equipment and recipe list, slot 2 to the rune list.
    listSizes_[1] = boxScroll->getInnerContainerSize();
    listSizes_[2] = runeScroll->getInnerContainerSize();
    runeScroll->setVisible(false);
    // The two template rows are hidden but stay in the scroll views, since relayoutRows reads the
    // origin and the pitch of a list from their positions.
    for (eng::ui::ScrollView* scroll : {boxScroll, runeScroll})
        for (const char* t : {"box_item_0", "box_item_1"}) setPathShown(scroll, t, false);

    // One panel's wiring: the title node and its text key, the label inside the buy button and its
    // text key, and the handler for that button. Node names and text keys are kept apart because
    // they differ in some panels.
    struct PanelText {
        const char* panel;
        const char* title;
        const char* titleKey;
        const char* buyLabel;
        const char* buyKey;
        void (GamePopupShopNode::*handler)(eng::ui::Widget*, TouchType);
    };
    const PanelText texts[5] = {
        {"socket_panel", "socketrune", "socketrune", "text", "create",
         &GamePopupShopNode::pressSocketCreateButton},
        {"insert_panel", "insertrune", "insertrune", "Insert", "insert",
         &GamePopupShopNode::pressSocketRuneInsertButton},
        // the layout spells this label so
        {"upgrade_panel", "upgradetrune", "upgraderune", "Upgrade", "Upgrade",
         &GamePopupShopNode::pressRuneUpgradeButton},
        {"train_panel", "trainrune", "trainrune", "text", "Train", &GamePopupShopNode::pressRuneTrainButton},
        {"dis_panel", "disrune", "disrune", "Remove", "Remove", &GamePopupShopNode::pressRuneRemoveButton},
    };
    for (const PanelText& t : texts) {
        eng::Node* panel = shop->getChildByName(t.panel);
        if (!panel) return false;
        heromenu::setLabel(panel, t.title, getLocalString(t.titleKey));
        eng::Node* buy = eng::findPath(panel, "btn_panel/btn_buy");
        heromenu::setLabel(buy, t.buyLabel, getLocalString(t.buyKey));
        bindHandler(buy, t.handler);
        heromenu::setLabel(panel, "btn_panel/gold_box/num", "0");
    }
    heromenu::setLabel(shop, "socket_panel/max_socketrune", getLocalString("msg_max_socket"));
    // The item and rune pictures of the insert panel are buttons too: pressing one takes that
    // choice back and shows the matching list again.
    bindHandler(eng::findPath(shop, "insert_panel/item_panel"),
                &GamePopupShopNode::pressSelectedInsertItemButton);
    bindHandler(eng::findPath(shop, "insert_panel/rune_panel"),
                &GamePopupShopNode::pressSelectedInsertRuneButton);
    // The runs are chosen by type_, so type_ must already be POPUP_SHOP_SOCKET here, or the four
    // socket actions would have nothing registered to carry them out.
    installSocketPetRewardRuns();
    // The common frame step has raised the sub-popup count once already.
    showSocketShopInfo(0);
    setShowMinTime();
    return true;
}

// Puts a paid tab's panel into its blank state (no picture, price 0, grey button) and hands back
// the parts. The show functions of tabs 0, 2, 3 and 4 start with it, so they can simply return
// when nothing valid is selected. Tab 1 has no price and clears its panel itself.
GamePopupShopNode::SHOP_TAB_PANEL GamePopupShopNode::clearTabPanel(eng::Node* panel) {
    SHOP_TAB_PANEL parts;
    if (!panel) return parts;
    parts.panel = panel;
    parts.picture = panel->getChildByName("item_panel");
    parts.price = eng::findPath(panel, "btn_panel/gold_box/num");
    parts.buy = eng::findPath(panel, "btn_panel/btn_buy");
    emptyPanel(parts.picture);
    heromenu::setLabel(parts.price, "", "0");
    heromenu::tintButton(parts.buy, false);
    return parts;
}

// Adds an item icon with its count and grade parts hidden. It returns the icon so that a caller
// who knows a grade can show those parts again, or null when the holder or the layout is missing.
eng::Node* GamePopupShopNode::placePlainItemIcon(eng::Node* picture, const std::string& iconFile) {
    eng::Node* icon = picture ? eng::ui::createNode(kRuneIconLayout) : nullptr;
    if (!icon) return nullptr;
    picture->addChild(icon);
    heromenu::loadImage(icon, "base/icon_panel/icon", "res/icon/itemicon/" + iconFile);
    for (const char* hidden : {"num", "rune_bg", "runegrade"})
        setPathShown(icon, (std::string("base/icon_panel/") + hidden).c_str(), false);
    return icon;
}

void GamePopupShopNode::placeEquipItemIcon(eng::Node* picture, const ITEM_INVEN_POPUP_INFO& record) {
    if (eng::Node* icon = picture ? eng::ui::createNode(iteminfo::kIconLayout) : nullptr) {
        picture->addChild(icon);
        setInvenEquipItemIcon(icon, "res/icon/itemicon/" + record.iconFile, record.item);
    }
}

// Ties each tab button to its index through the tag, which pressSocketShopLeftSideButton later
// reads as the tab number. A button missing from the layout is skipped without shifting the tags
// of the others. The second name of each pair serves both as the label's node name and as its text
// key.
void GamePopupShopNode::bindTabButtons(const char* const (*tabs)[2], int count,
                                       void (GamePopupShopNode::*handler)(eng::ui::Widget*, TouchType)) {
    eng::Node* panel = root_ ? root_->getChildByName("btn_panel") : nullptr;
    for (int i = 0; i < count; ++i) {
        eng::Node* button = panel ? panel->getChildByName(tabs[i][0]) : nullptr;
        if (!button) continue;
        button->setTag(i);
        heromenu::setLabel(button, tabs[i][1], getLocalString(tabs[i][1]));
        bindHandler(button, handler);
    }
}

// The records are copies of list rows while the two pointers point into the row lists, so both
// kinds are dropped together. workingRow_, the copy used by tabs 2 and 3, is reset by their load
// functions instead.
void GamePopupShopNode::clearChoice() {
    initItemInvenPopupInfo(&itemRecord_);
    initItemInvenPopupInfo(&secondItemRecord_);
    selectedRow_ = nullptr;
    selectedTrainRow_ = nullptr;
}

void GamePopupShopNode::showTabButtonImages(const char* const (*tabs)[2], int count, int tab) {
    eng::Node* panel = root_ ? root_->getChildByName("btn_panel") : nullptr;
    for (int i = 0; i < count; ++i)
        if (auto* b = panel ? panel->getChildByName<eng::ui::Button>(tabs[i][0]) : nullptr)
            b->loadTextureNormal(i == tab ? "res/button/basic_btn_2.png" : "res/button/basic_btn_1.png");
}

eng::ui::ScrollView* GamePopupShopNode::socketScroll(const char* name) const {
    eng::Node* shop = root_ ? root_->getChildByName("shop_panel") : nullptr;
    return shop ? shop->getChildByName<eng::ui::ScrollView>(name) : nullptr;
}

// A tab number outside 0 to 4 gives null, as does a missing shop panel, so callers need a single
// null test.
eng::Node* GamePopupShopNode::socketPanel(int tab) const {
    eng::Node* shop = root_ ? root_->getChildByName("shop_panel") : nullptr;
    return shop && tab >= 0 && tab < 5 ? shop->getChildByName(kSocketPanels[tab]) : nullptr;
}

// Gives the list's visible area in world coordinates, for judging where a touch ended.
eng::Rect GamePopupShopNode::socketListRect(const char* scrollName) const {
    eng::Node* shop = root_ ? root_->getChildByName("shop_panel") : nullptr;
    eng::ui::ScrollView* scroll = socketScroll(scrollName);
    if (!scroll) return eng::Rect();
    const eng::Size size = scroll->getContentSize();
    const eng::Vec2 anchor = scroll->getAnchorPoint();
    // The position refers to the anchor point, so the anchor's share of the size is taken off to
    // reach the lower left corner. A list of 200 by 100 placed at (300, 200) with anchor (0.5,
    // 0.5) starts at (200, 150). The shop panel then converts the corner, because the position is
    // given in that panel's space.
    const eng::Vec2 leftBottom(scroll->getPositionX() - size.width * anchor.x,
                               scroll->getPositionY() - size.height * anchor.y);
    return eng::Rect(shop->convertToWorldSpace(leftBottom), size);
}

// Switches to a tab by dropping all choices, hiding the five panels, clearing the lists and then
// building the list of the new tab. The build functions select the first row and draw the panel,
// so they run after everything of the old tab is gone. A tab number outside 0 to 4 changes
// nothing.
void GamePopupShopNode::showSocketShopInfo(int tab) {
    if (!root_ || tab < 0 || tab > 4) return;
    clearChoice();
    // A negative x marks that no scroll position has been noted yet, and keepListScrollPosition
    // leaves the view alone while it is negative.
    scrollPosition_ = eng::Vec2(-10.f, -10.f);
    showTabButtonImages(kSocketTabs, 5, tab);
    for (int i = 0; i < 5; ++i)
        if (eng::Node* panel = socketPanel(i)) panel->setVisible(false);
    eng::Node* shop = root_->getChildByName("shop_panel");
    heromenu::setLabel(shop, "need_train_txt", getLocalString("msg_need_train"));
    setPathShown(shop, "need_train_txt", false);
    clearSocketLists();
    setPathShown(root_, "btn_info", false);
    if (eng::Node* panel = socketPanel(tab)) panel->setVisible(true);
    // The runs compare this with their own tab, so a reward that arrives after the player has
    // moved to another tab does not act on that tab's selection.
    socketTab_ = tab;
    switch (tab) {
        case 0:
            showSocketMakeItemList();
            setPathShown(root_, "btn_info", true);
            break;
        case 1:
            showRuneInsertItemList();
            setPathShown(shop, "box_scroll", true);
            setPathShown(shop, "rune_scroll", false);
            break;
        case 2:
            showUpgradeRuneItemList();
            break;
        case 3:
            showUpgradeRuneTrainItemList();
            break;
        default:
            showSocketUseItemList();
            break;
    }
}

// Empties the three row lists together with the pointers into them and the node holders they were
// drawn in. The rows keep raw pointers to nodes under those holders, so one must not outlive the
// other. The holders are set to null so that the next build does not remove them a second time.
void GamePopupShopNode::clearSocketLists() {
    shopRows_.clear();
    runeRows_.clear();
    trainRows_.clear();
    selectedRow_ = nullptr;
    selectedTrainRow_ = nullptr;
    if (eng::ui::ScrollView* box = socketScroll("box_scroll")) box->setInnerContainerSize(listSizes_[1]);
    if (eng::ui::ScrollView* rune = socketScroll("rune_scroll")) {
        rune->setInnerContainerSize(listSizes_[2]);
        rune->setVisible(false);
    }
    if (listHolder_) listHolder_->removeFromParent();
    if (runeListHolder_) runeListHolder_->removeFromParent();
    listHolder_ = runeListHolder_ = nullptr;
}

// A tab cannot be changed while an animation layer is up, because the animation's end step redraws
// the selected row and the panel of the tab it started on. Pressing the current tab does nothing,
// which keeps its selection.
void GamePopupShopNode::pressSocketShopLeftSideButton(eng::ui::Widget* widget, TouchType type) {
    if (type != TouchType::ENDED || !lock_.ready || !widget || aniLayer_) return;
    if (widget->getTag() == socketTab_) return;
    showSocketShopInfo(widget->getTag());
    setShowMinTime();
}

// ---------------------------------------------------------------- lists

eng::Node* GamePopupShopNode::makeSocketRow(const eng::ui::LayoutDocument* doc, int index, bool etc,
                                            void (GamePopupShopNode::*handler)(eng::ui::Widget*, TouchType),
                                            eng::ui::Widget** mark, std::vector<eng::Node*>* rows) {
    // Builds one row from the already parsed document and shows either its equipment half or its
    // other-items half. The index is written as tag on both the touch panel and the selection
    // mark, so a tapped panel leads to its row.
    eng::Node* tree = doc ? eng::ui::createNodeFromDocument(*doc) : nullptr;
    eng::Node* base = tree ? tree->getChildByName("base") : nullptr;
    // On this path mark is not written and rows gets no entry. The callers then skip the item
    // without raising their index, which keeps tags and list positions in step.
    if (!base) return nullptr;
    auto* panel = base->getChildByName<eng::ui::Widget>(etc ? "etc_panel" : "equip_panel");
    if (eng::Node* other = base->getChildByName(etc ? "equip_panel" : "etc_panel")) other->setVisible(false);
    if (panel) {
        panel->setVisible(true);
        panel->setTouchEnabled(true);
        panel->setTag(index);
        panel->addChild(EmptyNode::create());
        // Touches are passed on so that a drag that begins on a row can still scroll the list.
        panel->setSwallowTouches(false);
        bindHandler(panel, handler);
    }
    *mark = base->getChildByName<eng::ui::Widget>("box_select");
    if (*mark) {
        (*mark)->setVisible(false);
        (*mark)->setTag(index);
    }
    // The whole tree is collected for placing, while the base is returned as the row's node. This
    // is why relayoutRows later moves the parent of each row node.
    rows->push_back(tree);
    return base;
}

// Shared list build of tabs 0, 1 and 4, which differ in the filter and the tap handler. It redraws
// box_scroll from the equipment inventory and selects the first row. With no match, selectedRow_
// is null and itemRecord_ stays as it was, which is blank after showSocketShopInfo.
void GamePopupShopNode::buildSocketItemList(bool (*filter)(const ST_ITEM&),
                                            void (GamePopupShopNode::*handler)(eng::ui::Widget*, TouchType)) {
    shopRows_.clear();
    selectedRow_ = nullptr;
    eng::ui::ScrollView* scroll = socketScroll("box_scroll");
    if (!scroll) return;
    scroll->setInnerContainerSize(listSizes_[1]);
    scroll->setVisible(true);
    if (listHolder_) listHolder_->removeFromParent();
    listHolder_ = nullptr;
    // The row document is read once per list.
    const std::shared_ptr<const eng::ui::LayoutDocument> doc = eng::ui::loadLayoutDocument(kRowLayout);
    std::vector<eng::Node*> rows;
    int i = 0;
    for (ST_ITEM& item : ItemInven::getInstance()->getItemInvenP(0)->items) {
        if (!filter(item)) continue;
        ITEM_INVEN_POPUP_INFO row;
        initItemInvenPopupInfo(&row);
        eng::Node* base = makeSocketRow(doc.get(), i, false, handler, &row.selectMark, &rows);
        if (!base) continue;
        // The row points at the inventory entry itself and not at a copy, so redrawing the row
        // after a run shows the changed sockets and runes.
        row.item = &item;
        row.iconFile = iteminfo::itemIconName(item.itemId);
        row.price = getShopItemPrice(&item) / 10;
        row.rowNode = base;
        shopRows_.push_back(row);
        // Drawn from the stored record and not from the local one, so anything the call writes
        // into the record stays with the list.
        setInvenEquipItemSimpleInfo(&shopRows_.back(), base->getChildByName("equip_panel"));
        ++i;
    }
    listHolder_ = layoutListRows(scroll, "box_item_0", "box_item_1", rows);
    if (!shopRows_.empty()) {
        ITEM_INVEN_POPUP_INFO& first = shopRows_.front();
        if (first.selectMark) first.selectMark->setVisible(true);
        // The address is taken after the last push_back, so adding rows cannot move the record it
        // points to. itemRecord_ is a separate copy, and the panels and runs work from that.
        selectedRow_ = &first;
        itemRecord_ = first;
    }
}

void GamePopupShopNode::showSokcetSelectedItem(int tag) {
    selectedRow_ = markRowWithTag<ITEM_INVEN_POPUP_INFO>(shopRows_, tag, true);
}

// Turns a finished tap into a selection: the mark moves, selectedRow_ points at the row and
// itemRecord_ receives a copy. False means that the caller has nothing to redraw, and itemRecord_
// then keeps its former content.
bool GamePopupShopNode::selectTappedItemRow(eng::ui::Widget* widget, TouchType type) {
    if (!socketRowTapped(widget, type, "box_scroll")) return false;
    showSokcetSelectedItem(widget->getTag());
    if (!selectedRow_) return false;
    itemRecord_ = *selectedRow_;
    return true;
}

// The start of a touch is handed to listRowTouchBegan and judged when the touch ends, so this
// answers true at the earliest on ENDED. The end point, the list's visible area and the lock all
// go into that decision.
bool GamePopupShopNode::socketRowTapped(eng::ui::Widget* widget, TouchType type, const char* scroll) {
    if (!widget) return false;
    if (type == TouchType::BEGAN) {
        listRowTouchBegan(widget);
        return false;
    }
    if (type != TouchType::ENDED) return false;
    return isListRowTapped(widget, heromenu::touchEndOf(widget), socketListRect(scroll), lock_.ready);
}

// ---------------------------------------------------------------- tab 0: sockets

void GamePopupShopNode::showSocketMakeItemList() {
    // The filter is passed as a plain function pointer, so this lambda and those of the other tabs
    // cannot capture anything.
    buildSocketItemList([](const ST_ITEM& item) { return canMakeSocket(&item); },
                        &GamePopupShopNode::pressSocketMakeItemSelectButton);
    showSelectedSoketMakeEquipItem();
}

void GamePopupShopNode::pressSocketMakeItemSelectButton(eng::ui::Widget* widget, TouchType type) {
    if (!selectTappedItemRow(widget, type)) return;
    showSelectedSoketMakeEquipItem();
    setShowMinTime();
}

int GamePopupShopNode::getSockMakeGold() {
    // The leading colons reach the free function. Without them the lookup would stop at this
    // member, which takes no argument.
    return ::getSockMakeGold(itemRecord_.item);
}

void GamePopupShopNode::showSelectedSoketMakeEquipItem() {
    const SHOP_TAB_PANEL tabPanel = clearTabPanel(socketPanel(0));
    if (!tabPanel.panel) return;
    eng::Node* panel = tabPanel.panel;
    eng::Node* picture = tabPanel.picture;
    eng::Node* num = tabPanel.price;
    eng::Node* buy = tabPanel.buy;
    setPathShown(panel, "max_socketrune", false);
    ST_ITEM* item = itemRecord_.item;
    if (!item) return;
    placeEquipItemIcon(picture, itemRecord_);
    // A full item is still drawn, with the maximum message in place of a usable price. This
    // matters right after the last socket was opened, when the item is still selected.
    const bool full = item->openSockets >= item->maxSockets;
    int shown = getSockMakeGold();
    if (shown < 1 || full) shown = 0;
    heromenu::setLabel(num, "", std::to_string(shown));
    tintPrice(num, buy, shown, 7);
    // tintPrice lights the button for a price of 0, even with no gold at all, because 0 covers 0.
    // Greying it here keeps an item without a valid price from looking buyable.
    if (shown == 0) heromenu::tintButton(buy, false);
    if (full) {
        setPathShown(panel, "max_socketrune", true);
        heromenu::tintButton(buy, false);
    }
}

void GamePopupShopNode::pressSocketCreateButton(eng::ui::Widget* /*widget*/, TouchType type) {
    if (type != TouchType::ENDED || !lock_.ready || aniLayer_) return;
    // The selection is tested again at the press, since an item that has just received its last
    // socket stays in the list until the tab is rebuilt.
    if (!canMakeSocket(itemRecord_.item)) return;
    pressPaidAction(POPUP_SHOP_SOCKET_MAKE_RUN, getSockMakeGold(), [this] { showSocketMakeAdPopup(); });
}

// Common end of the four paid buttons. With the video offer on, the tab's own question opens and
// cost is not used here. Otherwise askGoldOrVideo receives the action and the cost. The action is
// the key under which installSocketPetRewardRuns registered the run.
void GamePopupShopNode::pressPaidAction(POPUP_SHOP_REWARD_ACTION action, int cost,
                                        const std::function<void()>& ask) {
    if (adOfferOn()) {
        ask();
        setShowMinTime();
        return;
    }
    askGoldOrVideo(action, std::string(), cost);  // gold at once when it covers a price above 0
}

// Links each paid action to the member that carries it out. The source passed along tells the run
// how it was paid, so one run serves both gold and video. The lambdas capture this and therefore
// must not be called after the node is gone. Shop types other than these two register nothing.
void GamePopupShopNode::installSocketPetRewardRuns() {
    if (type_ == POPUP_SHOP_SOCKET) {
        setRewardRun(POPUP_SHOP_SOCKET_MAKE_RUN, [this](int source) { socketMakeRun(source); });
        setRewardRun(POPUP_SHOP_RUNE_UPGRADE_RUN, [this](int source) { runeUpgradeRun(source); });
        setRewardRun(POPUP_SHOP_RUNE_TRAIN_RUN, [this](int source) { runeTrainRun(source); });
        setRewardRun(POPUP_SHOP_RUNE_REMOVE_RUN, [this](int source) { runeRemoveRun(source); });
    } else if (type_ == POPUP_SHOP_PET_HATCH) {
        setRewardRun(POPUP_SHOP_PET_GROW_RUN, [this](int source) { petGrowRun(source); });
        setRewardRun(POPUP_SHOP_PET_EGG_OPEN_RUN, [this](int source) { petEggOpenRun(source); });
    }
}

void GamePopupShopNode::socketMakeRun(int source) {
    // The question is closed before anything else, so it disappears on the refused path as well.
    removePopupNode();
    // A video's reward can arrive after the tab has changed or while an animation plays. Nothing
    // is made then, but the run is still finished so that the counts are redrawn and the next
    // video can be cached.
    if (socketTab_ != 0 || aniLayer_) {
        finishPopupShopRun(this, source);
        return;
    }
    if (::socketMakeRun(itemRecord_.item, source, this)) showSocketMakeAni(1);
}

void GamePopupShopNode::showSocketMakeAni(int stage) {
    if (!itemRecord_.item) return;
    showSocketWorkAni(0, 0, stage);
}

// Plays a work effect over the item picture of a tab: the anvil for stage 1, the glow for any
// other stage. The sum of base and stage keeps the tabs' effects apart, since stage 1 gives 1,
// 101, 401 and 601 for the bases 0, 100, 400 and 600.
void GamePopupShopNode::showSocketWorkAni(int tab, int base, int stage) {
    eng::Node* shop = root_ ? root_->getChildByName("shop_panel") : nullptr;
    eng::Node* panel = socketPanel(tab);
    eng::Node* picture = panel ? panel->getChildByName("item_panel") : nullptr;
    // This test covers shop as well, because socketPanel finds the panel through the same
    // shop_panel node.
    if (!picture) return;
    const eng::Size size = picture->getContentSize();
    // The nested positions are added up and half the picture's size brings the effect to its
    // middle. This is exact only while the shop, the panel and the picture are unscaled and
    // anchored at their lower left corners.
    const eng::Vec2 at = shop->getPosition() + panel->getPosition() + picture->getPosition() +
                         eng::Vec2(size.width / 2.f, size.height / 2.f);
    showEffectAnimation(
        shopSkillEffect(stage == 1 ? kAnvilEffect : kGlowEffect, "", stage == 1, base + stage, at));
}

// Redraws the row and the panel from the item, which already has its new socket. Skipping this
// step would lose nothing but the refreshed view.
void GamePopupShopNode::socketMakeAniEnd() {
    if (selectedRow_ && selectedRow_->rowNode)
        setInvenEquipItemSimpleInfo(selectedRow_, selectedRow_->rowNode->getChildByName("equip_panel"));
    showSelectedSoketMakeEquipItem();
    removeAniPopupNode();
}

// ---------------------------------------------------------------- tab 1: insertion

void GamePopupShopNode::showRuneInsertItemList() {
    // Lists the equipment with a free open socket and selects the first. The rune list is not
    // opened yet: it appears once a row is tapped, so the rune picture starts empty and the button
    // grey.
    buildSocketItemList([](const ST_ITEM& item) { return hasFreeOpenSocket(&item); },
                        &GamePopupShopNode::pressRuneInsertItemSelectButton);
    showSelectedInsertItem();
    showSelectedInsertRune();
}

void GamePopupShopNode::pressRuneInsertItemSelectButton(eng::ui::Widget* widget, TouchType type) {
    if (!selectTappedItemRow(widget, type)) return;
    showSelectedInsertItem();
    // Comes after the item is drawn, because it drops the former rune, selects the first fitting
    // one and lights the button through showSelectedInsertRune.
    showInsertRuneList();
    setShowMinTime();
}

void GamePopupShopNode::showSelectedInsertItem() {
    eng::Node* panel = socketPanel(1);
    if (!panel) return;
    eng::Node* picture = panel->getChildByName("item_panel");
    eng::Node* buy = eng::findPath(panel, "btn_panel/btn_buy");
    emptyPanel(picture);
    // Insertion costs nothing, so the price box is hidden and no price is tested.
    setPathShown(panel, "btn_panel/gold_box", false);
    heromenu::setLabel(panel, "btn_panel/gold_box/num", "0");
    heromenu::tintButton(buy, false);
    if (!hasFreeOpenSocket(itemRecord_.item)) return;
    placeEquipItemIcon(picture, itemRecord_);
    // Both halves of the choice are needed: an item without a rune leaves the button grey.
    heromenu::tintButton(buy, secondItemRecord_.item != nullptr);
}

// Takes the item choice back. The rune choice goes with it, because the runes on offer were picked
// to fit that item, and the equipment list returns.
void GamePopupShopNode::pressSelectedInsertItemButton(eng::ui::Widget* /*widget*/, TouchType type) {
    if (type != TouchType::ENDED || !lock_.ready || !itemRecord_.item || aniLayer_) return;
    // The marks are cleared before the records are reset, because selectedRuneRow finds its row
    // through the mark stored in secondItemRecord_.
    for (ITEM_INVEN_POPUP_INFO* row : {selectedRow_, selectedRuneRow()})
        if (row && row->selectMark) row->selectMark->setVisible(false);
    setPathShown(root_, "shop_panel/box_scroll", true);
    setPathShown(root_, "shop_panel/rune_scroll", false);
    selectedRow_ = nullptr;
    initItemInvenPopupInfo(&itemRecord_);
    initItemInvenPopupInfo(&secondItemRecord_);
    showSelectedInsertItem();
    showSelectedInsertRune();
    setShowMinTime();
}

// secondItemRecord_ is a copy, so the list row it came from is found again by the selection mark,
// which each row has for itself. Returns null when no rune is chosen or the chosen row has no
// mark.
ITEM_INVEN_POPUP_INFO* GamePopupShopNode::selectedRuneRow() {
    if (!secondItemRecord_.selectMark) return nullptr;
    for (ITEM_INVEN_POPUP_INFO& row : runeRows_)
        if (row.selectMark == secondItemRecord_.selectMark) return &row;
    return nullptr;
}

// Replaces the equipment list on screen with the runes that fit the chosen item. The equipment
// list is merely hidden and keeps its rows, so selectedRow_ stays valid for the end of the
// animation.
void GamePopupShopNode::showInsertRuneList() {
    if (!itemRecord_.item) return;
    runeRows_.clear();
    initItemInvenPopupInfo(&secondItemRecord_);
    setPathShown(root_, "shop_panel/box_scroll", false);
    eng::ui::ScrollView* scroll = socketScroll("rune_scroll");
    if (!scroll) return;
    scroll->setInnerContainerSize(listSizes_[2]);
    scroll->setVisible(true);
    if (runeListHolder_) runeListHolder_->removeFromParent();
    runeListHolder_ = nullptr;
    const std::shared_ptr<const eng::ui::LayoutDocument> doc = eng::ui::loadLayoutDocument(kRowLayout);
    std::vector<eng::Node*> rows;
    int i = 0;
    for (ST_ITEM& rune : ItemInven::getInstance()->getItemInvenP(1)->items) {
        // Inventory 1 holds other things besides runes, so the type is tested before the fit.
        if (rune.groupType != ITY_RUNE || !runeFitsEquipment(itemRecord_.item, &rune)) continue;
        ITEM_INVEN_POPUP_INFO row;
        initItemInvenPopupInfo(&row);
        eng::Node* base = makeSocketRow(doc.get(), i, true, &GamePopupShopNode::pressInsertRuneSelectButton,
                                        &row.selectMark, &rows);
        if (!base) continue;
        row.item = &rune;
        row.iconFile = iteminfo::itemIconName(rune.itemId);
        row.rowNode = base;
        runeRows_.push_back(row);
        setInvenEtcItemSimpleInfo(&runeRows_.back(), base->getChildByName("etc_panel"));
        ++i;
    }
    runeListHolder_ = layoutListRows(scroll, "box_item_0", "box_item_1", rows);
    // With no fitting rune the record stays blank from the reset above, and the call below then
    // leaves the picture empty and the button grey.
    if (!runeRows_.empty()) {
        ITEM_INVEN_POPUP_INFO& first = runeRows_.front();
        if (first.selectMark) first.selectMark->setVisible(true);
        secondItemRecord_ = first;
    }
    showSelectedInsertRune();
}

void GamePopupShopNode::pressInsertRuneSelectButton(eng::ui::Widget* widget, TouchType type) {
    if (!socketRowTapped(widget, type, "rune_scroll")) return;
    showSokcetSelectedRune(widget->getTag());
    if (!secondItemRecord_.item) return;
    showSelectedInsertRune();
    setShowMinTime();
}

void GamePopupShopNode::showSokcetSelectedRune(int tag) {
    // Reset first, so a tag that matches no row leaves no rune chosen instead of the former one.
    initItemInvenPopupInfo(&secondItemRecord_);
    if (ITEM_INVEN_POPUP_INFO* row = markRowWithTag<ITEM_INVEN_POPUP_INFO>(runeRows_, tag, true))
        secondItemRecord_ = *row;
}

void GamePopupShopNode::showSelectedInsertRune() {
    eng::Node* panel = socketPanel(1);
    if (!panel) return;
    eng::Node* picture = panel->getChildByName("rune_panel");
    eng::Node* buy = eng::findPath(panel, "btn_panel/btn_buy");
    emptyPanel(picture);
    setPathShown(panel, "btn_panel/gold_box", false);
    heromenu::tintButton(buy, false);
    // A rune is shown just when an item is chosen as well. Returning here keeps the blank picture
    // and the grey button set above.
    if (!itemRecord_.item || !secondItemRecord_.item) return;
    if (eng::Node* icon = picture ? eng::ui::createNode(kRuneIconLayout) : nullptr) {
        picture->addChild(icon);
        // The icon lies on top of rune_panel, which is itself a button. With its own touch turned
        // off it does not take the press meant to undo the choice.
        if (auto* iconPanel = eng::findPath<eng::ui::Widget>(icon, "base/icon_panel"))
            iconPanel->setTouchEnabled(false);
        heromenu::loadImage(icon, "base/icon_panel/icon", "res/icon/itemicon/" + secondItemRecord_.iconFile);
        heromenu::setLabel(icon, "base/icon_panel/num", std::to_string(secondItemRecord_.item->count));
        setPathShown(icon, "base/icon_panel/rune_bg", true);
        heromenu::setLabel(icon, "base/icon_panel/runegrade",
                           std::to_string(secondItemRecord_.item->runeGrade));
    }
    heromenu::tintButton(buy, true);
}

// Takes back the rune alone: the item stays chosen and the rune list is shown for another pick. As
// with the item, the mark is cleared while the record can still lead to its row.
void GamePopupShopNode::pressSelectedInsertRuneButton(eng::ui::Widget* /*widget*/, TouchType type) {
    if (type != TouchType::ENDED || !lock_.ready || !secondItemRecord_.item || aniLayer_) return;
    if (ITEM_INVEN_POPUP_INFO* row = selectedRuneRow())
        if (row->selectMark) row->selectMark->setVisible(false);
    setPathShown(root_, "shop_panel/box_scroll", false);
    setPathShown(root_, "shop_panel/rune_scroll", true);
    initItemInvenPopupInfo(&secondItemRecord_);
    showSelectedInsertRune();
    setShowMinTime();
}

void GamePopupShopNode::pressSocketRuneInsertButton(eng::ui::Widget* /*widget*/, TouchType type) {
    if (type != TouchType::ENDED || !lock_.ready || aniLayer_) return;
    if (!itemRecord_.item || !secondItemRecord_.item || !hasFreeOpenSocket(itemRecord_.item)) return;
    // The rune's piece goes inside the run; a refusal (no option to give)
    // shows no animation and takes nothing.
    const RUNE_INSERT_RESULT result = socketRuneInsertRun(itemRecord_.item, secondItemRecord_.item, this);
    if (!result.inserted) return;
    // When the last piece was used, the inventory entry is gone and the row must not point at it
    // any longer. The row is looked up before secondItemRecord_ is reset, since the lookup needs
    // that record. Hiding the row while keeping it in runeRows_ leaves the other rows and their
    // tags in place.
    if (result.runeUsedUp) {
        if (ITEM_INVEN_POPUP_INFO* row = selectedRuneRow()) {
            row->item = nullptr;
            if (row->rowNode) row->rowNode->setVisible(false);
        }
        initItemInvenPopupInfo(&secondItemRecord_);
    }
    showSocketRuneInsertAni(1);
    setShowMinTime();
}

void GamePopupShopNode::showSocketRuneInsertAni(int stage) {
    if (!itemRecord_.item) return;
    showSocketWorkAni(1, 100, stage);
}

// Sets up the next insertion. While the item still has a free socket, the rune list stays open and
// its row is redrawn. Otherwise the item's row is hidden, both choices are dropped and the
// equipment list returns. Both lists are closed up before the panels are drawn.
void GamePopupShopNode::socketRuneInsertAniEnd() {
    eng::Node* shop = root_ ? root_->getChildByName("shop_panel") : nullptr;
    if (hasFreeOpenSocket(itemRecord_.item)) {
        setPathShown(shop, "box_scroll", false);
        setPathShown(shop, "rune_scroll", true);
        if (selectedRow_ && selectedRow_->rowNode)
            setInvenEquipItemSimpleInfo(selectedRow_, selectedRow_->rowNode->getChildByName("equip_panel"));
    } else {
        if (selectedRow_ && selectedRow_->rowNode) selectedRow_->rowNode->setVisible(false);
        selectedRow_ = nullptr;
        initItemInvenPopupInfo(&itemRecord_);
        initItemInvenPopupInfo(&secondItemRecord_);
        setPathShown(shop, "box_scroll", true);
        setPathShown(shop, "rune_scroll", false);
    }
    // This may switch back to the equipment list and drop the rune choice, when no rune row is
    // left, so the panels are drawn after it.
    changeInsertRuneListButtonLocation();
    changeRuneInsertItemListButtonLocation();
    showSelectedInsertItem();
    showSelectedInsertRune();
    removeAniPopupNode();
}

void GamePopupShopNode::changeInsertRuneListButtonLocation() {
    std::vector<eng::Node*> placed;
    for (ITEM_INVEN_POPUP_INFO& row : runeRows_) {
        // A used-up rune has a null item, and skipping its row here is what makes reading the
        // count below valid.
        if (!row.rowNode || !row.rowNode->isVisible() || !row.item) continue;
        heromenu::setLabel(row.rowNode, "etc_panel/num", std::to_string(row.item->count));
        placed.push_back(row.rowNode);
    }
    relayoutRows(socketScroll("rune_scroll"), listSizes_[2], runeListHolder_, placed);
    // With no rune left to offer, the equipment list is shown again. The chosen item is kept.
    if (placed.empty()) {
        setPathShown(root_, "shop_panel/box_scroll", true);
        setPathShown(root_, "shop_panel/rune_scroll", false);
        initItemInvenPopupInfo(&secondItemRecord_);
        showSelectedInsertRune();
    }
}

// Closes the gaps left by items whose sockets are now filled. Hidden rows stay in shopRows_, so
// the tags of the others still match.
void GamePopupShopNode::changeRuneInsertItemListButtonLocation() {
    std::vector<eng::Node*> placed;
    for (ITEM_INVEN_POPUP_INFO& row : shopRows_)
        if (row.rowNode && row.rowNode->isVisible()) placed.push_back(row.rowNode);
    relayoutRows(socketScroll("box_scroll"), listSizes_[1], listHolder_, placed);
}

// ---------------------------------------------------------------- tab 4: removal

void GamePopupShopNode::showSocketUseItemList() {
    // An item qualifies when it has an open socket and at least one rune in it.
    buildSocketItemList([](const ST_ITEM& item) { return item.openSockets > 0 && !item.runes.empty(); },
                        &GamePopupShopNode::pressRuneRemoveItemSelectButton);
    showSelectedRemoveRuneItem();
}

void GamePopupShopNode::pressRuneRemoveItemSelectButton(eng::ui::Widget* widget, TouchType type) {
    if (!selectTappedItemRow(widget, type)) return;
    showSelectedRemoveRuneItem();
    setShowMinTime();
}

void GamePopupShopNode::showSelectedRemoveRuneItem() {
    const SHOP_TAB_PANEL tabPanel = clearTabPanel(socketPanel(4));
    if (!tabPanel.panel) return;
    eng::Node* picture = tabPanel.picture;
    eng::Node* num = tabPanel.price;
    eng::Node* buy = tabPanel.buy;
    ST_ITEM* item = itemRecord_.item;
    // The same condition as the list filter, tested again because the item can lose its runes
    // while it is selected. The panel then stays blank, as clearTabPanel left it.
    if (!item || item->runes.empty() || item->openSockets < 1) return;
    placeEquipItemIcon(picture, itemRecord_);
    heromenu::setLabel(num, "", std::to_string(kRuneRemovePrice));
    tintPrice(num, buy, kRuneRemovePrice, 9);
}

void GamePopupShopNode::pressRuneRemoveButton(eng::ui::Widget* /*widget*/, TouchType type) {
    if (type != TouchType::ENDED || !lock_.ready || aniLayer_) return;
    if (!itemRecord_.item || itemRecord_.item->runes.empty()) return;
    pressPaidAction(POPUP_SHOP_RUNE_REMOVE_RUN, kRuneRemovePrice, [this] { showRuneRemoveAdPopup(); });
}

void GamePopupShopNode::runeRemoveRun(int source) {
    removePopupNode();
    // As in the other runs, a late reward on another tab or during an animation removes nothing
    // and goes straight to the finishing step.
    if (socketTab_ != 4 || aniLayer_) {
        finishPopupShopRun(this, source);
        return;
    }
    // The free function answers with a number, and a result of 0 or less starts no animation.
    if (::runeRemoveRun(itemRecord_.item, source, this) > 0) showSocketRuneRemoveAni(1);
}

void GamePopupShopNode::showSocketRuneRemoveAni(int stage) {
    if (!itemRecord_.item) return;
    showSocketWorkAni(4, 600, stage);
}

void GamePopupShopNode::socketRuneRemoveAniEnd() {
    // An item without runes no longer belongs in this list, so its row is hidden and the selection
    // passes to another one.
    if (selectedRow_ && selectedRow_->rowNode && selectedRow_->item && selectedRow_->item->runes.empty()) {
        selectedRow_->rowNode->setVisible(false);
        changeUserItemListButtonLocation();
    } else if (selectedRow_ && selectedRow_->rowNode) {
        // A rune whose id makes no item stayed socketed: the row stays, with
        // its socket marks drawn again.
        setInvenEquipItemSimpleInfo(selectedRow_, selectedRow_->rowNode->getChildByName("equip_panel"));
    }
    showSelectedRemoveRuneItem();
    removeAniPopupNode();
}

// Closes up the list after a row was hidden and picks the row that takes over the selection,
// moving the mark and itemRecord_ along with it.
void GamePopupShopNode::changeUserItemListButtonLocation() {
    std::vector<ITEM_INVEN_POPUP_INFO*> rows;
    std::vector<eng::Node*> placed;
    int selected = -1;
    for (ITEM_INVEN_POPUP_INFO& row : shopRows_) {
        // The index counts hidden rows too, because the row that was selected has usually just
        // been hidden and its place is the starting point for the search. Without a selected row
        // it stays -1.
        if (&row == selectedRow_) selected = static_cast<int>(rows.size());
        rows.push_back(&row);
        if (row.rowNode && row.rowNode->isVisible()) placed.push_back(row.rowNode);
    }
    relayoutRows(socketScroll("box_scroll"), listSizes_[1], listHolder_, placed);
    // The visibility test keeps hidden rows from being chosen. A negative result means that no row
    // is left, and the item record is then blanked so the panel empties.
    const int next = passSelection(rows.size(), selected, SelectionPass::AfterElseBefore,
                                   [&](int i) { return rows[i]->rowNode && rows[i]->rowNode->isVisible(); });
    for (ITEM_INVEN_POPUP_INFO* row : rows)
        if (row->selectMark) row->selectMark->setVisible(false);
    selectedRow_ = next >= 0 ? rows[next] : nullptr;
    if (selectedRow_) {
        if (selectedRow_->selectMark) selectedRow_->selectMark->setVisible(true);
        itemRecord_ = *selectedRow_;
    } else {
        initItemInvenPopupInfo(&itemRecord_);
    }
}

// ---------------------------------------------------------------- tabs 2 and 3: upgrades and trainings

void GamePopupShopNode::loadUpgradeRuneInfo() {
    // The pointer is dropped before trainRows_ is refilled, since it points into that list. The
    // blank working copy keeps the panel empty when the refill yields no rows.
    selectedTrainRow_ = nullptr;
    initRuneUpgradeTrainInfo(&workingRow_);
    ::loadUpgradeRuneInfo(&trainRows_);
}

void GamePopupShopNode::loadUpgradeRuneTrainInfo() {
    // The same order as for the upgrades: first the pointer and the copy, then the refill of the
    // shared list.
    selectedTrainRow_ = nullptr;
    initRuneUpgradeTrainInfo(&workingRow_);
    ::loadUpgradeRuneTrainInfo(&trainRows_);
}

// Feeds the tint of the row names. Upgrade rows are tested as recipes and training rows as
// trainings, although both use the same record type.
bool GamePopupShopNode::runeRowAffordable(const RUNE_UPGRADE_TRAIN_INFO& row, bool upgrade) const {
    return checkOneMakeMaterial(row, upgrade ? MAKE_MODE_RECIPE : MAKE_MODE_TRAINING);
}

// Shared by tabs 2 and 3. The rows must be loaded into trainRows_ beforehand, and the first one
// becomes the selection at the end.
void GamePopupShopNode::buildRuneTrainList(bool upgrade) {
    if (listHolder_) listHolder_->removeFromParent();
    listHolder_ = nullptr;
    auto handler = upgrade ? &GamePopupShopNode::pressUpgradeRuneSelectButton
                           : &GamePopupShopNode::pressUpgradeRuneTrainSelectButton;
    listHolder_ = showTrainRowList(
        socketScroll("box_scroll"), listSizes_[1], trainRows_,
        [this, upgrade](RUNE_UPGRADE_TRAIN_INFO& row, eng::Node* panel) {
            // The icon name is stored in the row itself, before selectFirstTrainRow or a tap
            // copies the row into workingRow_, because the panel later draws its picture from that
            // copy.
            row.icon = iteminfo::itemIconName(row.id);
            setUpgradeTrainRuneSimpleInfo(&row, panel);
            tintTrainRowName(row, runeRowAffordable(row, upgrade));
        },
        [this, handler](eng::ui::Widget* w, TouchType t) { (this->*handler)(w, t); });
    selectFirstTrainRow();
}

void GamePopupShopNode::showUpgradeRuneItemList() {
    loadUpgradeRuneInfo();
    buildRuneTrainList(true);
    // An empty list on this tab means that there is no recipe to upgrade with, so the hint about
    // training takes its place.
    setPathShown(root_, "shop_panel/need_train_txt", trainRows_.empty());
    showSelectedUpgradeRune();
}

void GamePopupShopNode::showUpgradeRuneTrainItemList() {
    loadUpgradeRuneTrainInfo();
    buildRuneTrainList(false);
    showSelectedTrainRune();
}

void GamePopupShopNode::pressUpgradeRuneSelectButton(eng::ui::Widget* widget, TouchType type) {
    if (!socketRowTapped(widget, type, "box_scroll")) return;
    showSokcetSelectedTrainItem(widget->getTag());
    if (!selectedTrainRow_) return;
    // The panel and the upgrade run work from this copy, so it has to be renewed before the panel
    // is drawn.
    workingRow_ = *selectedTrainRow_;
    showSelectedUpgradeRune();
    setShowMinTime();
}

void GamePopupShopNode::pressUpgradeRuneTrainSelectButton(eng::ui::Widget* widget, TouchType type) {
    // Noted on each touch event of a row, even when it turns out not to be a tap, so that the list
    // can be put back near this position after a training shortens it.
    if (eng::ui::ScrollView* scroll = socketScroll("box_scroll"))
        scrollPosition_ = scroll->getInnerContainerPosition();
    if (!socketRowTapped(widget, type, "box_scroll")) return;
    showSokcetSelectedTrainItem(widget->getTag());
    if (!selectedTrainRow_) return;
    workingRow_ = *selectedTrainRow_;
    showSelectedTrainRune();
    setShowMinTime();
}

// Shows the chosen upgrade with its first material as held and needed counts, its grade and its
// price. The button ends up lit only when the price is above 0, enough of that material is held,
// and either gold or a ready video can pay.
void GamePopupShopNode::showSelectedUpgradeRune() {
    const SHOP_TAB_PANEL tabPanel = clearTabPanel(socketPanel(2));
    if (!tabPanel.panel) return;
    eng::Node* panel = tabPanel.panel;
    eng::Node* picture = tabPanel.picture;
    eng::Node* price = tabPanel.price;
    eng::Node* buy = tabPanel.buy;
    eng::Node* count = panel->getChildByName("num");
    setPathShown(panel, "num", false);
    // A blank working row has no materials, so this is also the test for no selection.
    if (workingRow_.materials.empty()) return;
    eng::Node* icon = placePlainItemIcon(picture, workingRow_.icon);
    // Only the first material is shown; the button tests them all.
    const ST_KEY_INT_VALUE_INFO& first = workingRow_.materials.front();
    const ST_ITEM* held = ItemInven::getInstance()->getInvenItemWithId(1, first.key);
    const int heldCount = countOtherItems(first.key);
    char text[64];
    std::snprintf(text, sizeof text, "%d/%d", held ? heldCount : 0, first.value);
    heromenu::setLabel(count, "", text);
    // The grade comes from the held rune if there is one and otherwise from column 7 of the item
    // table, where -1 stands for no grade. In that case the grade parts stay hidden.
    std::string grade;
    if (held) {
        grade = std::to_string(held->runeGrade);
    } else {
        const std::string* cell = tableCell("item_data", first.key, 7);
        if (cell && *cell != "-1") grade = *cell;
    }
    if (icon && !grade.empty()) {
        heromenu::setLabel(icon, "base/icon_panel/runegrade", grade);
        setPathShown(icon, "base/icon_panel/rune_bg", true);
        setPathShown(icon, "base/icon_panel/runegrade", true);
    }
    // With 3 held of 5 needed the text reads 3/5 in red and the button ends up grey, however much
    // gold there is.
    const bool ready = held && heldCount >= first.value;
    heromenu::setTextColour(count, ready ? eng::Color3B::white() : kRed);
    setPathShown(panel, "num", true);
    const int shown = workingRow_.goldCost < 0 ? 0 : workingRow_.goldCost;
    heromenu::setLabel(price, "", std::to_string(shown));
    if (gold() >= shown) {
        heromenu::setTextColour(price, eng::Color3B::white());
        heromenu::tintButton(buy, true);
    } else if (adOfferOn() && adReady(8)) {
        heromenu::setTextColour(price, eng::Color3B::white());
        heromenu::tintButton(buy, ready);
    } else {
        heromenu::setTextColour(price, kRed);
        heromenu::tintButton(buy, false);
    }
    // Has the last word over the branches above: the gold branch lights the button without looking
    // at the materials, and a price of 0 would pass as covered.
    if (shown == 0 || !ready) heromenu::tintButton(buy, false);
}

void GamePopupShopNode::pressRuneUpgradeButton(eng::ui::Widget* /*widget*/, TouchType type) {
    if (type != TouchType::ENDED || !lock_.ready || aniLayer_) return;
    // Tests the whole row, while the panel compared just the first material, so a lit button can
    // still be refused here.
    if (!hasRowMaterials(workingRow_)) return;
    pressPaidAction(POPUP_SHOP_RUNE_UPGRADE_RUN, workingRow_.goldCost, [this] { showRuneUpgradeAdPopup(); });
}

void GamePopupShopNode::runeUpgradeRun(int source) {
    removePopupNode();
    // Without a selected row the working copy may be blank, so the run is finished without making
    // anything.
    if (socketTab_ != 2 || aniLayer_ || !selectedTrainRow_) {
        finishPopupShopRun(this, source);
        return;
    }
    // The materials go inside the run: a shop closed during the animation
    // keeps the made rune and has paid for it.
    if (::runeUpgradeRun(&workingRow_, source, this, &part_.gainedItems())) showUpgradeRuneAni(1);
}

void GamePopupShopNode::showUpgradeRuneAni(int stage) {
    if (workingRow_.materials.empty()) return;
    showSocketWorkAni(2, 400, stage);
}

// Shows what was gained and tints all the rows again, because the gold and materials just spent
// may have been needed by other recipes. No row is removed: a recipe can be used repeatedly, and
// the panel shows the new held count.
void GamePopupShopNode::upgradeRuneAniEnd() {
    if (!part_.gainedItems().empty()) part_.showAddMatItemInfo();
    for (RUNE_UPGRADE_TRAIN_INFO& row : trainRows_) tintTrainRowName(row, runeRowAffordable(row, true));
    showSelectedUpgradeRune();
    removeAniPopupNode();
}

void GamePopupShopNode::showSelectedTrainRune() {
    const SHOP_TAB_PANEL tabPanel = clearTabPanel(socketPanel(3));
    if (!tabPanel.panel) return;
    eng::Node* picture = tabPanel.picture;
    eng::Node* price = tabPanel.price;
    eng::Node* buy = tabPanel.buy;
    // A finished training is treated like no selection and leaves the panel blank.
    if (workingRow_.materials.empty() || workingRow_.state == 1) return;
    if (eng::Node* icon = placePlainItemIcon(picture, workingRow_.icon)) {
        const std::string* grade = tableCell("item_data", workingRow_.id, 7);
        if (grade && *grade != "-1") {
            heromenu::setLabel(icon, "base/icon_panel/runegrade", *grade);
            setPathShown(icon, "base/icon_panel/rune_bg", true);
            setPathShown(icon, "base/icon_panel/runegrade", true);
        }
    }
    const int shown = workingRow_.goldCost < 0 ? 0 : workingRow_.goldCost;
    heromenu::setLabel(price, "", std::to_string(shown));
    tintPrice(price, buy, shown, 5);
    // Needed because tintPrice takes a price of 0 as covered.
    if (shown == 0) heromenu::tintButton(buy, false);
}

void GamePopupShopNode::pressRuneTrainButton(eng::ui::Widget* /*widget*/, TouchType type) {
    if (type != TouchType::ENDED || !lock_.ready || aniLayer_) return;
    if (!selectedTrainRow_ || workingRow_.state == 1) return;
    pressPaidAction(POPUP_SHOP_RUNE_TRAIN_RUN, workingRow_.goldCost, [this] { showRuneTrainAdPopup(); });
}

// Carries out a training and updates the list at once, since this tab plays no work animation.
void GamePopupShopNode::runeTrainRun(int source) {
    removePopupNode();
    if (socketTab_ != 3 || !selectedTrainRow_) {
        finishPopupShopRun(this, source);
        return;
    }
    // The list row itself is passed, not the working copy, so the done state is kept in trainRows_
    // and the row counts as closed from here on.
    if (!::runeTrainRun(selectedTrainRow_, source, this)) return;
    workingRow_.state = 1;
    // The row is hidden before the list is closed up, and the working copy is blanked before a new
    // selection is made. The next open row then fills the copy, or it stays blank and the panel
    // empties.
    if (selectedTrainRow_->rowNode) selectedTrainRow_->rowNode->setVisible(false);
    initRuneUpgradeTrainInfo(&workingRow_);
    changeUpgradeRuneTrainListButtonLocation();
    showSelectedTrainRune();
}

void GamePopupShopNode::changeUpgradeRuneTrainListButtonLocation() {
    std::vector<RUNE_UPGRADE_TRAIN_INFO*> rows;
    std::vector<eng::Node*> placed;
    int selected = -1;
    // A row counts as open while it is visible and not done. The same test decides which rows are
    // placed and which may take over the selection.
    const auto open = [](const RUNE_UPGRADE_TRAIN_INFO* r) {
        return r->rowNode && r->rowNode->isVisible() && r->state != 1;
    };
    for (RUNE_UPGRADE_TRAIN_INFO& row : trainRows_) {
        // Done rows are counted as well, so the index points at the training just finished and the
        // search for a successor starts from its place.
        if (&row == selectedTrainRow_) selected = static_cast<int>(rows.size());
        rows.push_back(&row);
        if (!open(&row)) continue;
        placed.push_back(row.rowNode);
        // The gold has just dropped, so the rows that remain are tinted again for what can still
        // be afforded.
        tintTrainRowName(row, runeRowAffordable(row, false));
    }
    eng::ui::ScrollView* scroll = socketScroll("box_scroll");
    relayoutRows(scroll, listSizes_[1], listHolder_, placed);
    eng::Node* first = scroll ? scroll->getChildByName("box_item_0") : nullptr;
    eng::Node* second = scroll ? scroll->getChildByName("box_item_1") : nullptr;
    // Follows relayoutRows, because the inner size it compares with the stored one is the size for
    // the shortened list.
    keepListScrollPosition(scroll, listSizes_[1],
                           first && second ? second->getPosition().y - first->getPosition().y : 0.f);
    passTrainRowSelection(rows, selected, SelectionPass::AfterElseBefore, open);
}

void GamePopupShopNode::keepListScrollPosition(eng::ui::ScrollView* scroll, const eng::Size& stored,
                                               float pitch) {
    // The view stays put as the list shortens.
    if (!scroll || scrollPosition_.x < 0.f || scroll->getInnerContainerSize().height <= stored.height) return;
    // The pitch is negative for rows that run downwards, so subtracting it raises the container by
    // one row. With a pitch of -100, a noted y of -250 becomes -150, matching an inner height that
    // shrank by 100. A list that fits its stored height needs no shift and has returned above.
    scrollPosition_.y -= pitch;
    scroll->setInnerContainerPosition(scrollPosition_);
}

// Moves the selection to the row found by passSelection among those the open test accepts. All
// marks are cleared first, so at most one is shown afterwards. When no row qualifies, the pointer
// becomes null and the working copy blank, which the buttons and the panels read as no selection.
void GamePopupShopNode::passTrainRowSelection(
    const std::vector<RUNE_UPGRADE_TRAIN_INFO*>& rows, int selected, SelectionPass policy,
    const std::function<bool(const RUNE_UPGRADE_TRAIN_INFO*)>& open) {
    const int next = passSelection(rows.size(), selected, policy, [&](int i) { return open(rows[i]); });
    for (RUNE_UPGRADE_TRAIN_INFO* row : rows)
        if (row->selectMark) row->selectMark->setVisible(false);
    selectedTrainRow_ = next >= 0 ? rows[next] : nullptr;
    if (selectedTrainRow_) {
        if (selectedTrainRow_->selectMark) selectedTrainRow_->selectMark->setVisible(true);
        workingRow_ = *selectedTrainRow_;
    } else {
        initRuneUpgradeTrainInfo(&workingRow_);
    }
}

void GamePopupShopNode::selectFirstTrainRow() {
    // An empty list leaves the null pointer and the blank copy that the load functions have set.
    if (trainRows_.empty()) return;
    RUNE_UPGRADE_TRAIN_INFO& first = trainRows_.front();
    if (first.selectMark) first.selectMark->setVisible(true);
    selectedTrainRow_ = &first;
    workingRow_ = first;
}
