/*
 * Builds the gem shop screen over the play HUD: it loads the offers of one tab into a row of cells
 * and handles taps on them as gifts or purchases. The money and inventory work is done by shared
 * sale functions, which report back through the host methods near the middle. What a box or egg
 * yields waits in a list on GameCommonInfo while an opening animation runs; the animation's end
 * handler then shows it in popups. Two popup slots are kept, popup_ for questions, messages and
 * openings, and detailPopup_ for cards on top. lock_ swallows taps that come too soon after a
 * screen change.
 */
#include "shop/HudShopNode.h"

#include <cstdio>

#include "core/CommonUtil.h"
#include "core/GameCommonInfo.h"
#include "core/GameFileDataInfo.h"
#include "core/GameProgress.h"
#include "core/GameRandom.h"
#include "core/GameSound.h"
#include "core/HeroBandInfo.h"
#include "core/ItemInven.h"
#include "core/PetSummonInfo.h"
#include "core/ShopGoods.h"
#include "core/TableCells.h"
#include "eng/Director.h"
#include "eng/Sprite.h"
#include "eng/ui/UI.h"
#include "frontend/AdServices.h"
#include "heromenu/HeroMenuUi.h"
#include "heromenu/ItemInfoPanels.h"
#include "hud/EmptyNode.h"
#include "hud/GamePlayHUDLayer.h"
#include "hud/ScreenHelpers.h"
#include "play/GamePlayScene.h"
#include "play/TileMapCombineNode.h"
#include "shop/ShopEffect.h"
#include "shop/ShopPetCard.h"
#include "units/GameUnitB2DBodyNode.h"

namespace {

constexpr const char* kTamingHeadAtlas = "res/illust/taming/taming_head.plist";
constexpr const char* kOpenSound = "sdfx_boxopen";
constexpr const char* kBoxAtlas = "boxani";
/// The daily-gift screen, whose rewarded video pays the video gifts.
constexpr int kGiftVideoScreen = 3;
constexpr float kShortMessageSeconds = 3.0f;
constexpr int kTabCount = 3;
// Buttons and titles are both indexed by tab number, so the two arrays must keep the same order:
// tab 1 is "button_weapon" and "Weapon Shop".
constexpr const char* kTabButtons[kTabCount] = {"button_all", "button_weapon", "button_costume"};
constexpr const char* kTabTitles[kTabCount] = {"Gem Shop", "Weapon Shop", "Costume Shop"};

// Takes a long long so that sums of two int counts can be printed whole. The longest value, a
// minus sign and 19 digits, fits the 32 bytes with its terminator.
std::string intText(long long value) {
    char text[32];
    std::snprintf(text, sizeof text, "%lld", value);
    return text;
}

// Decides which of the two cell layouts an entry gets, and with it which fill method runs. The ids
// keep their trailing underscore here, so "shop_gold" alone would not match.
bool isGoldGemCell(const std::string& id) {
    return id.starts_with("shop_gold_") || id.starts_with("shop_gem_");
}

const char* cellKindName(const std::string& id) {
    if (id.starts_with("shop_gold_")) return "Gold";
    if (id.starts_with("shop_gem_")) return "Gem";
    return "Item";
}

/// The skeleton of an item box's opening; other "itbox" ids (the gold
/// boxes take the bonus opening) open with the weapon box's.
const char* boxSkeleton(const std::string& id) {
    if (id == "itbox_armor") return "armoropen";
    if (id == "itbox_accessory") return "accessoryopen";
    if (id == "itbox_rune") return "runeopen";
    if (id == "itbox_card_random") return "cardopen";
    return "weaponopen";
}

// An unknown id opens with the fire skeleton, so a new gacha box still gets an animation, and its
// end code still arrives to show the results.
const char* gachaSkeleton(const std::string& id) {
    if (id == "itgacha_ice") return "gacha_iceopen";
    if (id == "itgacha_earth") return "gacha_earthopen";
    if (id == "itgacha_aurum") return "gacha_aurumopen";
    return "gacha_fireopen";
}

const char* bonusSkeleton(const std::string& id) {
    if (id == "itbox_gold_normal") return "ngoldopen";
    if (id == "itbox_gold_super") return "sgoldopen";
    return "bonusopen";
}

// These two ids also begin with "itbox", so callers must ask this before they test that prefix.
// Otherwise a gold box would take the item box opening, whose end handler shows a single inventory
// piece instead of walking the whole result list.
bool isGoldBox(const std::string& id) {
    return id == "itbox_gold_normal" || id == "itbox_gold_super";
}

eng::Node* popupBox(eng::Node* popup) {
    return eng::findPath(popup, "base/box_popup_message");
}

// Binds one handler to several buttons of a popup, passing over names the layout lacks and doing
// nothing without a box. A negative tag leaves the buttons' own tags alone.
void bindButtons(eng::Node* box, std::initializer_list<const char*> names, int tag,
                 const std::function<void()>& handler) {
    for (const char* name : names) {
        eng::Node* button = box ? box->getChildByName(name) : nullptr;
        if (!button) continue;
        if (tag >= 0) button->setTag(tag);
        heromenu::bindTouchEnded(button, handler);
    }
}

// Looks up a table cell and translates the key it holds. A missing row or column gives an empty
// string, so callers can print the result unchecked.
std::string localCell(const char* table, const std::string& key, int column) {
    const std::string* cell = tableCell(table, key, column);
    return cell ? getLocalString(*cell) : std::string();
}

// Returns the shared list by reference, so clearing it here clears it for the whole game. The end
// handlers read it after the animation, which is why it must stay untouched between the sale and
// the last result popup.
std::vector<GACHA_BOX_INFO>& pendingResults() {
    return GameCommonInfo::getInstance()->gachaBoxResultList;
}

// An item key does not tell which inventory holds the piece, so inventory 0 is searched first and
// then 1. Null means that neither has it, and callers then show no item popup.
ST_ITEM* findInventoryItem(int64_t key) {
    ItemInven* inven = ItemInven::getInstance();
    if (ST_ITEM* item = inven->getInvenItemWithPK(0, key)) return item;
    return inven->getInvenItemWithPK(1, key);
}

}  // namespace

HudShopNode* HudShopNode::create(GamePlayHUDLayer* hud) {
    return eng::createWithInit(new HudShopNode(hud));
}

HudShopNode::~HudShopNode() = default;

bool HudShopNode::init() {
    root_ = listRoot_ = nullptr;
    mode_ = kHudShopModeGem;
    tab_ = 0;
    lock_.time = 0.f;
    lock_.ready = false;
    entries_.clear();
    popup_ = detailPopup_ = nullptr;
    selected_ = nullptr;
    pendingVideoGift_.clear();
    if (!eng::Node::init()) return false;
    language_ = GameCommonInfo::getInstance()->getLanguageType();
    // The banner is optional: without one ready the shop opens the same way, and bannerShown_ is
    // set just when this screen asked for it.
    if (adMobIsAvailable(kBannerName)) {
        showAdMobScreen(kBannerName);
        bannerShown_ = true;
    }
    return true;
}

void HudShopNode::cleanup() {
    // The HUD pointer is dropped before the base cleanup, so a callback that still arrives during
    // teardown finds null and skips the HUD. This is why the methods below test hud_ each time.
    hud_ = nullptr;
    eng::Node::cleanup();
}

TileMapCombineNode* HudShopNode::mapNode() const {
    return hud_ ? hud_->getMapNode() : nullptr;
}

// ---------------------------------------------------------------- building

void HudShopNode::showGemShop(int tab) {
    // The tab is stored first because both the button highlight and the two entry loaders below
    // read tab_.
    tab_ = tab;
    eng::Node* tree = eng::ui::createNode(kLayoutFile);
    if (tree) {
        addChild(tree);
        root_ = tree->getChildByName("base");
    }
    if (root_) {
        // These parts are shifted to the top edge and the gold and gem panel further down to the
        // bottom edge, so the layout follows the real screen height.
        for (const char* name : {"box_text", "button_back", "text_shop", "menu_panel"})
            if (eng::Node* node = root_->getChildByName(name)) nodeMoveToTopPos(node, false);
        heromenu::bindTouchEnded(root_->getChildByName("button_back"), [this] {
            if (lock_.ready) pressCloseButton();
        });
        // A tab outside 0..2 falls back to the first title. tab_ keeps the odd value, so in that
        // case no tab button is highlighted.
        setPathText(root_, "text_shop", getLocalString(kTabTitles[tab >= 0 && tab < kTabCount ? tab : 0]));
        eng::Node* menu = root_->getChildByName("menu_panel");
        setPathShown(menu, "button_coin", false);
        if (menu) {
            heromenu::setLabelShrunk(eng::findPath(menu, "button_all/text"), getLocalString("Collections"));
            setPathText(menu, "button_weapon/text", getLocalString("weapon"));
            setPathText(menu, "button_costume/text", getLocalString("costume"));
            heromenu::bindTouchEnded(menu->getChildByName("button_all"), [this] {
                if (lock_.ready) pressTapAllButton();
            });
            heromenu::bindTouchEnded(menu->getChildByName("button_weapon"), [this] {
                if (lock_.ready) pressTapWeaponButton();
            });
            heromenu::bindTouchEnded(menu->getChildByName("button_costume"), [this] {
                if (lock_.ready) pressTapCostumeButton();
            });
        }
        refreshTabButtons();
        if (eng::Node* vc = root_->getChildByName("vc_panel")) {
            nodeMoveToBottomPos(vc, false);
            ShowVcPanelGoldNumGemNumInfo(vc);
        }
    }
    mode_ = kHudShopModeGem;
    // The list is emptied before both loaders run on it, so entries of an earlier tab cannot mix
    // with the new ones. Cells are built from the finished list afterwards, since each cell writes
    // its name and icon path back into its entry.
    entries_.clear();
    loadEventShopItemListByJsonFile(mode_, entries_, tab_);
    loadBaseShopItemListByJsonFile(mode_, entries_, tab_);
    showGemShopItemList();
    // The lock starts once everything is built, so the touch that opened the shop cannot also
    // press something on the new screen.
    setShowMinTime();
}

void HudShopNode::refreshTabButtons() {
    eng::Node* menu = root_ ? root_->getChildByName("menu_panel") : nullptr;
    for (int i = 0; i < kTabCount; ++i) {
        eng::Node* button = menu ? menu->getChildByName(kTabButtons[i]) : nullptr;
        // Exactly the button whose index equals tab_ shows its frame. The alert marks are switched
        // off for each button.
        setPathShown(button, "select_box", i == tab_);
        setPathShown(button, "alert", false);
    }
}

void HudShopNode::showGemShopItemList() {
    eng::Node* tree = eng::ui::createNode(kListLayoutFile);
    if (!tree) return;
    addChild(tree);
    listRoot_ = tree->getChildByName("base");
    auto* scroll = eng::findPath<eng::ui::ScrollView>(listRoot_, "inven_scroll_view");
    if (!scroll) return;
    eng::Size inner = scroll->getInnerContainerSize();
    // The layout's own "hero0" to "hero3" are placeholders. They are hidden, but the first two
    // still supply the start position and the spacing of the real cells, so both must stay in the
    // layout.
    for (int i = 0; i < 4; ++i) setPathShown(scroll, ("hero" + std::to_string(i)).c_str(), false);
    eng::Node* first = scroll->getChildByName("hero0");
    eng::Node* second = scroll->getChildByName("hero1");
    const eng::Vec2 origin = first ? first->getPosition() : eng::Vec2();
    // Without both placeholders the step is 0 and the cells would all land on the same spot. With
    // "hero0" at x 10 and "hero1" at x 210 the step is 200.
    const float step = first && second ? second->getPosition().x - first->getPosition().x : 0.f;

    eng::Node* holder = eng::Node::create();
    holder->setPosition(eng::Vec2());
    holder->setContentSize(eng::Size(inner.width, 1));
    scroll->addChild(holder);

    int index = 0;
    float right = 0.f;
    for (SHOP_ITEM_INFO& entry : entries_) {
        const bool goldCell = isGoldGemCell(entry.id);
        eng::Node* tree = eng::ui::createNode(goldCell ? kGoldCellFile : kItemCellFile);
        eng::Node* cell = tree ? tree->getChildByName("base") : nullptr;
        if (!cell) {
            // The index still advances when a cell's layout does not load, so the later cells keep
            // their place in the row and their tag, and a gap marks the absent one.
            ++index;
            continue;
        }
        entry.cell = dynamic_cast<eng::ui::Widget*>(cell);
        if (goldCell)
            showGemShopOneGoldInfo(entry, cell);
        else
            showGemShopOneItemInfo(entry, cell);
        // The tag tells the tap handler what kind of entry it has: a plain index is a sale, while
        // the two offsets mark a free gift and a video gift. The entry itself is found by id,
        // which travels in the node's name, so the index part is not used for the lookup.
        int tag = index;
        if (entry.price_type == "gft_fr") tag += entry.adGift ? kVideoGiftTag : kFreeGiftTag;
        eng::Node* buyButton = cell->getChildByName("btn_buy");
        auto* panel = dynamic_cast<eng::ui::Widget*>(cell->getChildByName("info_panel"));
        for (eng::Node* node : {buyButton, static_cast<eng::Node*>(panel)}) {
            if (!node) continue;
            node->setTag(tag);
            node->setName(entry.id);
        }
        heromenu::bindTouchEnded(buyButton, [this] { pressGemShopItemListBuyButton(); });
        if (panel) {
            panel->addChild(EmptyNode::create());
            // Touches pass through the panel to the scroll view, so a drag that starts on a cell
            // still scrolls the list. The listener therefore needs both the start and the end of a
            // touch, to tell a tap from a drag.
            panel->setSwallowTouches(false);
            panel->addTouchEventListener(
                [this, panel](eng::Ref*, TouchType type) { pressGemShopItemListBuyPanel(panel, type); });
        }
        // The cell moves from its loaded tree to the shared holder. Cleanup is off because the
        // cell lives on with the handlers just bound to it.
        tree->removeChild(cell, false);
        cell->setPosition(eng::Vec2(origin.x + step * static_cast<float>(index), origin.y));
        holder->addChild(cell);
        right = cell->getPosition().x + cell->getContentSize().width;
        ++index;
    }
    // The scroll area grows only when the cells need it, with the left margin repeated on the
    // right. With origin 10, step 200, five cells of width 180: the last starts at 810 and ends at
    // 990, so a width of 900 becomes 1000, while 1200 stays.
    if (right + origin.x > inner.width) {
        inner.width = right + origin.x;
        scroll->setInnerContainerSize(inner);
    }
}

namespace {

/// The parts both cells share: frame, tag, price or gift label.
void fillCellCommon(SHOP_ITEM_INFO& entry, eng::Node* cell, const std::string& language) {
    const bool gift = entry.price_type == "gft_fr";
    heromenu::loadImage(cell, "box", gift ? "res/slot/shopslot_p.png" : "res/slot/shopslot_y.png");
    setPathShown(cell, "panel_tag/sale_bg", false);
    auto* tag = eng::findPath<eng::ui::ImageView>(cell, "panel_tag/tag_new");
    if (tag) {
        // Types 0 to 5 and 7 have a tag picture; type 6 and anything else hide the tag.
        const int type = entry.event_type;
        if ((type >= 0 && type <= 5) || type == 7)
            setEventTypeIcon(tag, type);
        else
            tag->setVisible(false);
    }
    setPathShown(cell, "strike", false);
    for (const char* path :
         {"btn_buy/cash_icon", "btn_buy/text_collect", "btn_buy/text_collect/icon", "btn_buy/vc_icon"})
        setPathShown(cell, path, false);
    // A gift has no price, so it returns before the price part, with the strike and the currency
    // icon already hidden above. The small icon beside the label appears for gifts that are paid
    // with a video.
    if (gift) {
        setPathShown(cell, "btn_buy/text_collect", true);
        setPathText(cell, "btn_buy/text_collect", getLocalString("gift"));
        setPathShown(cell, "btn_buy/text_collect/icon", entry.adGift == 1);
        return;
    }
    setPathShown(cell, "btn_buy/vc_icon", true);
    int regular = 0;
    const int current = shopEntryPrice(entry, language, &regular);
    setPathText(cell, "btn_buy/vc_icon/price_number", intText(current));
    // The old price is struck through when it exists and differs from the current one, but the
    // sale tag needs a real reduction. Regular 100 and current 80 show both; regular 100 and
    // current 120 show just the strike.
    if (regular >= 1 && regular != current) {
        setPathShown(cell, "strike", true);
        setPathText(cell, "strike/num", intText(regular));
        if (current < regular) {
            setPathShown(cell, "panel_tag/sale_bg", true);
            setPathText(cell, "panel_tag/sale_bg/percent", intText(shopSalePercent(current, regular)) + "%");
        }
    }
    heromenu::loadImage(cell, "btn_buy/vc_icon",
                        entry.price_type == "gem" ? "res/icon/icon_crystal.png" : "res/icon/icon_gold.png");
}

}  // namespace

void HudShopNode::showGemShopOneGoldInfo(SHOP_ITEM_INFO& entry, eng::Node* cell) {
    fillCellCommon(entry, cell, language_);
    std::string iconPath;
    // A gift takes its icon file straight from the entry. For a sale the icon "N" means that the
    // item table's own icon is used. The name, description and icon path written into the entry
    // are read again by the purchase question.
    if (entry.price_type == "gft_fr") {
        iconPath = "res/icon/" + entry.icon;
    } else if (const auto* row = tableRow("item_data", entry.id)) {
        entry.name = getLocalString(rowCellText(row, 1));
        entry.description = getLocalString(rowCellText(row, 2));
        iconPath = "res/icon/" + (entry.icon == "N" ? rowCellText(row, 4) : entry.icon);
    }
    if (!iconPath.empty()) {
        entry.iconPath = iconPath;
        heromenu::loadImage(cell, "info_panel/icon", iconPath);
    }
    setPathText(cell, "text_name", getLocalString(cellKindName(entry.id)));
    setPathText(cell, "count_num", intText(entry.num));
    setPathShown(cell, "sale_total", false);
    // With num 1000 and bonus 200 the cell shows "1000", "+200" and the total "1200". The sum is
    // widened before adding, so two large ints cannot overflow. The total is written twice, for
    // the text and its shadow.
    if (entry.bonus_num >= 1) {
        setPathShown(cell, "bonus_num", true);
        setPathText(cell, "bonus_num", "+" + intText(entry.bonus_num));
        setPathShown(cell, "sale_total", true);
        const std::string total = intText(static_cast<long long>(entry.num) + entry.bonus_num);
        setPathText(cell, "sale_total/sale_count_shadow", total);
        setPathText(cell, "sale_total/sale_count", total);
    } else {
        setPathShown(cell, "bonus_num", false);
    }
}

void HudShopNode::showGemShopOneItemInfo(SHOP_ITEM_INFO& entry, eng::Node* cell) {
    fillCellCommon(entry, cell, language_);
    if (const auto* row = tableRow("item_data", entry.id)) {
        entry.name = getLocalString(rowCellText(row, 1));
        entry.description = getLocalString(rowCellText(row, 2));
        entry.iconPath = "res/icon/itemicon/" + (entry.icon == "N" ? rowCellText(row, 4) : entry.icon);
        heromenu::loadImage(cell, "info_panel/icon", entry.iconPath);
    }
    setPathText(cell, "text_name", getLocalString(cellKindName(entry.id)));
    setPathText(cell, "item_name", entry.name);
    // Unlike the gold and gem cells, the bonus is shown by itself: a bonus of 3 reads "+3", with
    // no total.
    if (entry.bonus_num < 1) {
        setPathShown(cell, "sale_total", false);
    } else {
        setPathShown(cell, "sale_total", true);
        const std::string bonus = "+" + intText(entry.bonus_num);
        setPathText(cell, "sale_total/sale_count_shadow", bonus);
        setPathText(cell, "sale_total/sale_count", bonus);
    }
}

// ---------------------------------------------------------------- taps and sales

void HudShopNode::pressGemShopItemListBuyPanel(eng::ui::Widget* panel, TouchType type) {
    if (!panel) return;
    // The start of the touch is recorded on the panel and the end is judged against it, so a BEGAN
    // must come first. The end must also lie inside the visible list, and the lock must be over.
    if (type == TouchType::BEGAN) {
        listRowTouchBegan(panel);
        return;
    }
    if (type != TouchType::ENDED) return;
    eng::Node* scroll = eng::findPath(listRoot_, "inven_scroll_view");
    eng::Vec2 end = panel->getTouchEndPosition();
    if (!isListRowTapped(panel, end, worldRectOf(scroll), lock_.ready)) return;
    ItemInven* inven = ItemInven::getInstance();
    // Above either limit a tap does nothing, gifts included. A count exactly at the limit still
    // passes.
    if (inven->getGem() > kShopGemLimit || inven->getGold() > kShopGoldLimit) return;
    oneShopItemBuyRun(panel->getTag(), panel->getName());
}

void HudShopNode::oneShopItemBuyRun(int tag, const std::string& id) {
    ItemInven* inven = ItemInven::getInstance();
    // Sales end in a question popup and nothing is paid yet; gifts skip the question and are taken
    // at once. Tags from kVideoGiftTag up are video gifts, and those between the two offsets are
    // free ones.
    if (tag < kFreeGiftTag) {
        SHOP_ITEM_INFO* entry = getOneShopItemInfo(id, entries_);
        if (!entry) return;
        // Gold that would push the player past the limit is refused before the question opens. The
        // addition is done in long long, so a large grant on top of a large balance cannot wrap
        // around and pass the test.
        if (entry->id.starts_with("shop_gold") &&
            static_cast<long long>(shopEntryGrantCount(*entry)) + inven->getGold() > kShopGoldLimit)
            return;
        showGemShopItemBuyAskMessagePopup(id);
        return;
    }
    const bool video = tag >= kVideoGiftTag;
    SHOP_ITEM_INFO* gift =
        video ? getAdFreeOneShopItemInfo(id, entries_) : getFreeOneShopItemInfo(id, entries_);
    if (gift && gift->taken != 1) selected_ = gift;
    // The pending id is handed over by pointer. For a video gift the grant waits until the video
    // has been watched, and checkAdFreeOkShopItem finishes it using that id.
    const ShopGiftResult result = takeShopGift(id, entries_, this, video, &pendingVideoGift_);
    switch (result) {
        case ShopGiftResult::InventoryFull:
        case ShopGiftResult::PetRoomFull:
            showCommonMessagePopup(nullptr, "warning_inven_full");
            break;
        case ShopGiftResult::VideoStarted:
            refreshShopCounts();
            break;
        case ShopGiftResult::Granted:
            refreshShopCounts();
            // A gift that has an opening of its own shows its result through that; the others get
            // a plain success message.
            if (!startGiftOpening(id, false)) showCommonMessagePopup(nullptr, "msg_gift_success");
            break;
        default:
            break;
    }
}

// Starts the opening that fits a granted gift and answers false when there is none, so the caller
// can show a message. Bonus boxes, gold boxes and eggs open for both kinds of gift, whereas item
// boxes and gacha boxes open here just for video gifts. The gold boxes are tested first because
// their ids also start with "itbox".
bool HudShopNode::startGiftOpening(const std::string& id, bool videoGift) {
    if (id == "itbonus_box" || isGoldBox(id)) {
        removePopupNode();
        showBonusBoxOpenAnimation(id);
        return true;
    }
    if (videoGift && id.starts_with("itbox")) {
        removePopupNode();
        showBoxOpenAnimation(id);
        return true;
    }
    if (videoGift && id.starts_with("itgacha_")) {
        removePopupNode();
        showGachaBoxOpenAnimation(id);
        return true;
    }
    if (id.starts_with("itegg_")) {
        removePopupNode();
        // The egg id must be set before the hatching, which reads it to choose the odds. The pets
        // are made and saved before the animation starts, so the animation merely reveals what the
        // player already owns.
        eggId_ = id;
        addShopPetEggOpen();
        showPetEggOpenAnimation(1);
        return true;
    }
    return false;
}

void HudShopNode::checkAdFreeOkShopItem() {
    // An empty id means that no video gift is waiting, so a call without one has no effect.
    if (pendingVideoGift_.empty()) return;
    // The id is copied because the call below receives a pointer to the pending one and may change
    // it, while the opening still needs it afterwards.
    const std::string id = pendingVideoGift_;
    ::checkAdFreeOkShopItem(entries_, this, &pendingVideoGift_);
    if (!startGiftOpening(id, true)) showCommonMessagePopup(nullptr, "msg_gift_success");
}

void HudShopNode::showGemShopItemBuyAskMessagePopup(const std::string& id) {
    SHOP_ITEM_INFO* entry = getOneShopItemInfo(id, entries_);
    if (!entry) return;
    removePopupNode();
    selected_ = entry;
    popup_ = eng::ui::createNode(kBuyQuestionFile);
    if (!popup_) return;
    addChild(popup_);
    eng::Node* panel = eng::findPath(popup_, "base/item_buy_panel");
    setPathText(panel, "text_message", getLocalString("ask_buy"));
    heromenu::loadImage(panel, "icon", entry->iconPath);
    setPathText(panel, "name", entry->name);
    setPathText(panel, "text_contents", entry->description);
    setPathShown(panel, "text_contents", !entry->description.empty());
    // The three content slots start hidden, and their number is bound into the handler. That
    // number is the position in the package's contents, not a count of the visible slots.
    for (int k = 0; k < 3; ++k) {
        eng::Node* slot = panel ? panel->getChildByName("item_" + std::to_string(k)) : nullptr;
        if (!slot) continue;
        slot->setTag(k);
        slot->setVisible(false);
        heromenu::bindTouchEnded(slot, [this, k] {
            if (lock_.ready) pressPkageitmeDetailPopupButton(k);
        });
    }
    // k advances for each content, equipment or not, so slot numbers match what
    // pressPkageitmeDetailPopupButton counts. For a package of sword, potion and armour, slots 0
    // and 2 appear and slot 1 stays hidden. Contents after the third are not shown.
    if (entry->id.starts_with("itpkg")) {
        int k = 0;
        for (ST_ITEM& content : entry->contents) {
            if (k >= 3) break;
            eng::Node* slot = panel ? panel->getChildByName("item_" + std::to_string(k)) : nullptr;
            if (slot && content.groupType == ITY_EQUIP) {
                if (eng::Node* icon = eng::ui::createNode(iteminfo::kIconLayout)) {
                    slot->addChild(icon);
                    setInvenEquipItemIcon(icon, iteminfo::itemIconFile(content.itemId), &content);
                }
                slot->setVisible(true);
            }
            ++k;
        }
    }
    eng::Node* box = eng::findPath(popup_, "base/box_popup_message");
    if (eng::Node* yes = box ? box->getChildByName("button_yes") : nullptr) {
        heromenu::setLabel(yes, "", getLocalString("Yes"));
        yes->setName(entry->id);
        // The handler keeps its own copy of the id and looks the entry up again when pressed, so
        // it does not hold a pointer to the entry.
        const std::string entryId = entry->id;
        heromenu::bindTouchEnded(yes, [this, entryId] {
            if (lock_.ready) pressGemShopItemBuyAskYesButton(entryId);
        });
    }
    if (eng::Node* no = box ? box->getChildByName("button_no") : nullptr) {
        heromenu::setLabel(no, "", getLocalString("No"));
        heromenu::bindTouchEnded(no, [this] {
            if (lock_.ready) pressPopupCloseButton();
        });
    }
}

void HudShopNode::pressPkageitmeDetailPopupButton(int tag) {
    // Needs the entry that the open question selected. A tag outside 0..2 or an entry that is not
    // a package is ignored.
    if (!selected_ || !selected_->id.starts_with("itpkg") || tag < 0 || tag >= 3) return;
    int k = 0;
    for (ST_ITEM& content : selected_->contents) {
        if (k++ != tag) continue;
        if (content.groupType != ITY_EQUIP) return;
        showEquipInfoPopup(&content, [this] { pressDetailPopUpCloseButton(); });
        return;
    }
}

void HudShopNode::pressGemShopItemBuyAskYesButton(const std::string& id) {
    SHOP_ITEM_INFO* entry = getOneShopItemInfo(id, entries_);
    if (!entry) return;
    // The sale checks room and money itself and reports one result. Every result but Sold leaves
    // this method here, so the count refresh and the openings below run for a completed purchase
    // alone.
    const ShopSale sale = buyGemShopEntry(id, entries_, this, language_);
    switch (sale.result) {
        case ShopBuyResult::InventoryFull:
        case ShopBuyResult::PetRoomFull:
            showCommonMessagePopup(nullptr, "warning_inven_full");
            return;
        case ShopBuyResult::TooLittleGold:
            showCommonMessagePopup(nullptr, "msg_gold_shortages");
            return;
        case ShopBuyResult::Sold:
            break;
        default:
            return;
    }
    refreshShopCounts();
    // The order of these tests matters: gold boxes come before the general "itbox" test because
    // they share its prefix. The extra bonus box is considered last, so a purchase with an opening
    // of its own shows that one.
    if (isGoldBox(id)) {
        // Bought gold boxes open like gifted ones.
        removePopupNode();
        showBonusBoxOpenAnimation(id);
    } else if (id.starts_with("itbox")) {
        removePopupNode();
        showBoxOpenAnimation(id);
    } else if (id.starts_with("itgacha_")) {
        removePopupNode();
        showGachaBoxOpenAnimation(id);
    } else if (id.starts_with("itegg_")) {
        removePopupNode();
        eggId_ = id;
        addShopPetEggOpen();
        showPetEggOpenAnimation(1);
    } else if (sale.bonusBox) {
        // The sale opened the extra bonus box and saved it.
        removePopupNode();
        showBonusBoxOpenAnimation("itbonus_box");
    } else {
        showCommonMessagePopup(nullptr, "msg_gem_success");
    }
    // After a sale the leader's potion button is set again, since the purchase may have changed
    // the stock behind it. Without a HUD or a leader there is no button to update.
    if (hud_)
        if (GameUnitB2DBodyNode* leader = hud_->getLeaderUnit()) hud_->setHUDLeaderPotionButton(leader);
}

void HudShopNode::showCommonMessagePopup(const char* titleKey, const std::string& textKey) {
    // popup_ holds one node, so the old one is removed before the slot is filled. If the layout
    // does not load, the slot stays null and nothing is shown.
    removePopupNode();
    popup_ = eng::ui::createNode(kCommonMessageFile);
    if (!popup_) return;
    addChild(popup_);
    eng::Node* box = popupBox(popup_);
    if (titleKey)
        setPathText(box, "text_title", getLocalString(titleKey));
    else
        setPathShown(box, "text_title", false);
    setPathText(box, "text_contents", getLocalString(textKey));
    bindButtons(box, {"button_close", "button_ok"}, -1, [this] { pressPopupCloseButton(); });
}

// ---------------------------------------------------------------- frame

void HudShopNode::pressTapAllButton() {
    // The lock starts before the HUD is called, and nothing in this node is touched after that
    // call. The tab change goes through the HUD instead of reloading the list in place; the two
    // methods below work the same way.
    setShowMinTime();
    if (hud_) hud_->showHudShopNode(kHudShopModeGem, 0);
}

void HudShopNode::pressTapWeaponButton() {
    setShowMinTime();
    if (hud_) hud_->showHudShopNode(kHudShopModeGem, 1);
}

void HudShopNode::pressTapCostumeButton() {
    setShowMinTime();
    if (hud_) hud_->showHudShopNode(kHudShopModeGem, 2);
}

void HudShopNode::pressCloseButton() {
    if (hud_) hud_->removeHudShopNode();
}

void HudShopNode::pressPopupCloseButton() {
    removePopupNode();
}

void HudShopNode::pressDetailPopUpCloseButton() {
    rempvePopupDetailNode();
}

void HudShopNode::removePopupNode() {
    if (!popup_) return;
    eng::Node* popup = popup_;
    // The slot is cleared before the node leaves the tree, so a call that comes back here during
    // the removal finds it empty and does not remove the popup twice.
    popup_ = nullptr;
    popup->removeFromParent();
}

void HudShopNode::rempvePopupDetailNode() {
    if (!detailPopup_) return;
    eng::Node* popup = detailPopup_;
    detailPopup_ = nullptr;
    popup->removeFromParent();
}

void HudShopNode::setDetailPopup(eng::Node* popup) {
    // The previous detail popup goes first. A null argument is allowed and simply leaves the slot
    // empty, so callers may pass the result of a failed layout load.
    rempvePopupDetailNode();
    detailPopup_ = popup;
    if (popup) addChild(popup);
}

void HudShopNode::setShowMinTime() {
    lock_.start();
}

void HudShopNode::checkShowMinTime(float dt) {
    lock_.tick(dt);
}

bool HudShopNode::checkOnKeyReleased(eng::KeyCode code, eng::Event* /*event*/) {
    if (code != eng::KeyCode::KEY_BACK || !isVisible()) return false;
    // The back key closes one layer per press, the detail popup first because it lies over the
    // question. False tells the caller that nothing was open here, so the key is still free for
    // another use.
    if (detailPopup_) {
        rempvePopupDetailNode();
        return true;
    }
    if (popup_) {
        removePopupNode();
        return true;
    }
    return false;
}

// ---------------------------------------------------------------- ShopSaleHost

ST_HERO_INFO* HudShopNode::shopLeaderHero() {
    GameUnitB2DBodyNode* leader = hud_ ? hud_->getLeaderUnit() : nullptr;
    return leader ? leader->heroInfo : nullptr;
}

void HudShopNode::refreshShopCounts() {
    if (eng::Node* vc = root_ ? root_->getChildByName("vc_panel") : nullptr) ShowVcPanelGoldNumGemNumInfo(vc);
}

void HudShopNode::showShopSaveResult(bool saved) {
    // The result is recorded even when there is no scene to show the message.
    saveResult_ = saved ? 1 : 0;
    GamePlaySceneServices* scene = hud_ ? hud_->getSceneServices() : nullptr;
    if (!scene) return;
    scene->showShortMessage(0, getLocalString(saved ? "msg_data_saved" : "msg_data_save_failed"),
                            getCommonColor("color_gold"), kShortMessageSeconds, "", false);
}

bool HudShopNode::startGiftVideo() {
    int provider = 0, kind = 0;
    // True means that a video was requested, not that it was watched; the gift follows later.
    // False means that no network offers one for the gift screen.
    if (!isScrAdShowOk(kGiftVideoScreen, &provider, &kind)) return false;
    adShowScreen(provider, kind);
    return true;
}

// ---------------------------------------------------------------- openings

eng::Vec2 HudShopNode::openingPosition() const {
    // The centre of the window, lowered by the tall-screen half difference. A 720 by 1280 window
    // with a difference of 40 gives (360, 600).
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    return eng::Vec2(win.width / 2.f,
                     win.height / 2.f - GameCommonInfo::getInstance()->getNodeMoveToHalfDiffHeight());
}

void HudShopNode::startOpening(const std::string& skeleton, const std::string& atlas, bool loop, int endCode,
                               bool sound) {
    // The effect layer takes the popup slot, so removePopupNode also ends an opening. The slot is
    // overwritten without a test, which is why each caller empties it first.
    popup_ = ShopEffectLayer::show(this, this, mapNode(),
                                   shopSkillEffect(skeleton, atlas, loop, endCode, openingPosition()));
    if (sound) GameSound::getInstance()->gamePlayEffect(kOpenSound, false);
}

void HudShopNode::showBoxOpenAnimation(const std::string& id) {
    removePopupNode();
    // The end handler receives no id, so the box is remembered here; boxOpenAniEnd reads it to
    // tell the card box from the others.
    openingId_ = id;
    startOpening(boxSkeleton(id), kBoxAtlas, false, ANI_END_BOX_OPEN, true);
}

void HudShopNode::showGachaBoxOpenAnimation(const std::string& id) {
    removePopupNode();
    openingId_ = id;
    startOpening(gachaSkeleton(id), kBoxAtlas, false, ANI_END_GACHA_BOX_OPEN, true);
}

void HudShopNode::showBonusBoxOpenAnimation(const std::string& id) {
    removePopupNode();
    openingId_ = id;
    // Bonus and gold boxes use the gacha end code on purpose of their content: they may hold
    // several rewards, gold and gems among them, which the gacha result popups show one after
    // another.
    startOpening(bonusSkeleton(id), kBoxAtlas, false, ANI_END_GACHA_BOX_OPEN, true);
}

void HudShopNode::showPetEggOpenAnimation(int stage) {
    removePopupNode();
    // Stage 1 is the looping egg and any other stage is the closing glow, which plays once. Each
    // has its own end code, so the egg's results are shown by the handler of the second.
    if (stage == 1)
        startOpening("egg", "", true, ANI_END_PET_EGG_OPEN, false);
    else
        startOpening("socketing_effect_glow", "", false, ANI_END_PET_EGG_OPEN_END, false);
}

void HudShopNode::addShopPetEggOpen() {
    std::vector<GACHA_BOX_INFO>& results = pendingResults();
    TileMapCombineNode* map = mapNode();
    auto* scene = dynamic_cast<GamePlayScene*>(hud_ ? hud_->getSceneServices() : nullptr);
    HeroBandInfo* band = HeroBandInfo::getInstance();
    const bool whiteEgg = eggId_ == "itegg_white";
    // Each pending result becomes a pet through a temporary unit that is placed hidden on the map,
    // just to carry the id, side and type into addPetUnitInfo. Without a map or a scene the loop
    // stops, but the save after it still runs.
    for (GACHA_BOX_INFO& result : results) {
        if (!map || !scene) break;
        GameUnitB2DBodyNode* unit = GameUnitB2DBodyNode::create();
        if (!unit) continue;
        unit->charId = result.id;
        unit->setVisible(false);
        map->addChild(unit);
        unit->unitSide = UNIT_SIDE_HERO;
        unit->unitType = UNIT_TYPE_PET;
        // r lies in 0..99. A white egg gives grade 3 for r 0 to 19 and grade 2 otherwise; the
        // other eggs give grade 3 for r 0 to 69. So r 50 means grade 2 from a white egg and grade
        // 3 from another.
        const int r = uniformRand(0, 100000) % 100;
        const int grade = r < (whiteEgg ? 20 : 70) ? 3 : 2;
        const std::size_t before = band->pets.size();
        scene->addPetUnitInfo(unit, 1, grade);
        // The list is compared with its size before the call, so the key is taken just when a pet
        // was really added. The result popups find the pet by this key.
        if (band->pets.size() > before) result.itemKey = band->pets.back().petKey;
        unit->removeFromParent();
    }
    // The egg's price was taken and the egg granted unsaved: this one save
    // keeps price and pets together (also when the egg hatched nothing).
    hatchSaved_ = GameProgress::getInstance()->savePlayAllData();
    saveResult_ = hatchSaved_ ? 1 : 0;
}

void HudShopNode::showEquipInfoPopup(ST_ITEM* item, std::function<void()> onClose) {
    eng::Node* popup = eng::ui::createNode(kEquipInfoFile);
    setDetailPopup(popup);
    if (!popup) return;
    bindButtons(popupBox(popup), {"button_close", "button_ok"}, -1, onClose);
    eng::Node* panel = eng::findPath(popup, "base/equip_info_panel");
    eng::Node* part = eng::ui::createNode(kEquipInfoScrollFile);
    // The popup is already in its slot with working buttons at this point, so a missing panel or
    // part leaves a frame that can still be closed.
    if (!panel || !part) return;
    panel->addChild(part);
    if (auto* scroll = eng::findPath<eng::ui::ScrollView>(part, "base/info_scroll")) {
        ITEM_INVEN_POPUP_INFO row;
        row.item = item;
        row.iconFile = iteminfo::itemIconName(item->itemId);
        showScrollItemDetailInfo(scroll, &row, nullptr, nullptr);
    }
}

void HudShopNode::showItemBasicPopup(const std::string& itemId, int count, std::function<void()> onClose) {
    eng::Node* popup = eng::ui::createNode(kCommonBasicFile);
    setDetailPopup(popup);
    if (!popup) return;
    eng::Node* box = popupBox(popup);
    bindButtons(box, {"button_close", "button_ok"}, -1, onClose);
    setPathShown(box, "text_message", false);
    std::string title = localCell("item_data", itemId, 1);
    // The count is added from two pieces up: three pieces give the item name followed by " X 3",
    // while one piece shows the bare name.
    if (count >= 2) title += " X " + intText(count);
    setPathText(box, "text_title", title);
    setPathText(box, "text_contents", localCell("item_data", itemId, 2));
    heromenu::loadImage(box, "icon", iteminfo::itemIconFile(itemId));
}

void HudShopNode::showCardOpenPopup() {
    eng::Node* popup = eng::ui::createNode(kCardPopupFile);
    setDetailPopup(popup);
    std::vector<GACHA_BOX_INFO>& results = pendingResults();
    if (popup) {
        eng::Node* panel = eng::findPath(popup, "base/popup_panel");
        bindButtons(panel, {"button_close", "button_ok"}, -1, [this] { pressDetailPopUpCloseButton(); });
        setPathShown(panel, "text_message", false);
        eng::Node* cards = eng::findPath(popup, "base/card_panel");
        for (int i = 0; i < kShownCards; ++i)
            setPathShown(cards, ("card_" + std::to_string(i)).c_str(), false);
        // The atlas must be loaded before the loop, because the card pictures are taken from it by
        // frame name and not from single files.
        eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kTamingHeadAtlas);
        for (int i = 0; i < kShownCards && i < static_cast<int>(results.size()); ++i) {
            eng::Node* card = cards ? cards->getChildByName("card_" + std::to_string(i)) : nullptr;
            eng::Node* icon = eng::ui::createNode(kCardIconFile);
            if (!card || !icon) continue;
            card->addChild(icon);
            if (auto* iconPanel = eng::findPath<eng::ui::Widget>(icon, "base/icon_panel"))
                iconPanel->setTouchEnabled(false);
            std::string frame = iteminfo::itemIconName(results[i].id);
            // The frame name is the icon file name without its last four characters, so "abc.png"
            // becomes "abc". A name of four characters or fewer gives an empty frame name instead
            // of a wrapped length.
            frame = frame.size() > 4 ? frame.substr(0, frame.size() - 4) : std::string();
            if (auto* image = eng::findPath<eng::ui::ImageView>(icon, "base/icon_panel/icon"))
                image->loadTexture(frame, eng::ui::TextureResType::PLIST);
            setPathText(icon, "base/icon_panel/num", "1");
            card->setVisible(true);
        }
    }
    // The results are used up even when the popup could not be loaded, so they cannot appear again
    // in the next opening.
    results.clear();
}

void HudShopNode::boxOpenAniEnd() {
    removePopupNode();
    std::vector<GACHA_BOX_INFO>& results = pendingResults();
    if (results.empty()) return;
    if (openingId_ == "itbox_card_random") {
        showCardOpenPopup();
        return;
    }
    // The piece this opening made (the first it left pending).
    const GACHA_BOX_INFO result = results.front();
    results.clear();
    ST_ITEM* item = findInventoryItem(result.itemKey);
    if (!item) return;
    if (item->groupType == ITY_EQUIP)
        showEquipInfoPopup(item, [this] { pressDetailPopUpCloseButton(); });
    else
        showItemBasicPopup(item->itemId, 1, [this] { pressDetailPopUpCloseButton(); });
}

void HudShopNode::gachaBoxOpenAniEnd() {
    if (pendingResults().empty()) {
        // Nothing came out: the dimmer goes.
        removePopupNode();
        return;
    }
    // Results are shown one at a time, starting here with index 0; each close button leads to the
    // next.
    showBoxOpenResult(0);
}

void HudShopNode::shopPetEggOpenAniEnd() {
    removePopupNode();
    if (pendingResults().empty()) return;
    // The save was done before the animation, but its message waits until now so that it does not
    // give away the result early.
    showShopSaveResult(hatchSaved_);
    showPetEggOpenResult(0);
}

// Shared end test of both result chains. A valid index gives a pointer into the pending list, good
// until that list changes. An index past the end clears the list and gives null, which finishes
// the chain. With two results the indices run 0, 1, 2, and the 2 clears.
const GACHA_BOX_INFO* HudShopNode::resultToShow(int index) {
    removePopupNode();
    std::vector<GACHA_BOX_INFO>& results = pendingResults();
    if (index >= 0 && index < static_cast<int>(results.size()))
        return &results[static_cast<std::size_t>(index)];
    results.clear();
    return nullptr;
}

void HudShopNode::showBoxOpenResult(int index) {
    const GACHA_BOX_INFO* pendingResult = resultToShow(index);
    if (!pendingResult) return;
    const GACHA_BOX_INFO result = *pendingResult;
    const int next = index + 1;
    auto onClose = [this, next] {
        if (lock_.ready) pressBoxOpenResultPopUpCloseButton(next);
    };
    // Gold and gem rewards are handled before the inventory lookup, because they are amounts and
    // not pieces with a key. The text joins count and unit, such as "500 Gold" in English.
    if (result.id == "rwt_gold" || result.id == "rwt_gem") {
        const bool gold = result.id == "rwt_gold";
        eng::Node* popup = eng::ui::createNode(kCommonBasicFile);
        setDetailPopup(popup);
        if (!popup) return;
        eng::Node* box = popupBox(popup);
        bindButtons(box, {"button_close", "button_ok"}, next, onClose);
        setPathShown(box, "text_message", false);
        const std::string unit = getLocalString(gold ? "Gold" : "Gem");
        setPathText(box, "text_title", unit);
        setPathText(box, "text_contents", intText(result.count) + " " + unit);
        heromenu::loadImage(box, "icon", gold ? "res/icon/icon_gold_1.png" : "res/icon/icon_gem_2.png");
        return;
    }
    ST_ITEM* item = findInventoryItem(result.itemKey);
    if (!item) return;
    if (item->groupType == ITY_EQUIP) {
        showEquipInfoPopup(item, onClose);
    } else {
        showItemBasicPopup(item->itemId, item->count, onClose);
    }
    // The tags are set afterwards because the two popup methods above bind their buttons without
    // one. The handler itself carries the next index in its capture.
    if (eng::Node* box = popupBox(detailPopup_)) {
        for (const char* name : {"button_close", "button_ok"})
            if (eng::Node* button = box->getChildByName(name)) button->setTag(next);
    }
}

void HudShopNode::showPetEggOpenResult(int index) {
    const GACHA_BOX_INFO* result = resultToShow(index);
    if (!result) return;
    ST_PET_UNIT_INFO* pet = HeroBandInfo::getInstance()->getOnePetUnitByPetPk(result->itemKey);
    if (!pet) return;
    rempvePopupDetailNode();
    // The card hands its tag back when it closes, so index + 1 passed here is the index of the
    // next pet to show.
    setDetailPopup(createPetCardPopup(pet, index + 1, [this](int tag) {
        if (lock_.ready) pressPetEggOpenResultPopUpCloseButton(tag);
    }));
}

void HudShopNode::pressBoxOpenResultPopUpCloseButton(int tag) {
    // The lock restarts before the next popup opens, so a quick double tap cannot skip a reward
    // the player has not seen. The pet version below follows the same order.
    setShowMinTime();
    rempvePopupDetailNode();
    showBoxOpenResult(tag);
}

void HudShopNode::pressPetEggOpenResultPopUpCloseButton(int tag) {
    setShowMinTime();
    rempvePopupDetailNode();
    showPetEggOpenResult(tag);
}
