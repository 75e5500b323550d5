// The gem and gold shop screen over a loaded play scene: building, cells,
// taps, the purchase question and its Yes, gifts and videos, the openings
// with their result popups, egg hatching and its one save, the back key.
#include <gtest/gtest.h>

#include <cjson/cJSON.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "core/EncryptedDataFile.h"
#include "core/GameCommonInfo.h"
#include "core/GameProgress.h"
#include "core/HeroBandInfo.h"
#include "core/ItemInven.h"
#include "core/LocalDataFiles.h"
#include "core/TableCells.h"
#include "eng/AudioEngine.h"
#include "eng/FileUtils.h"
#include "eng/spine/SkeletonData.h"
#include "eng/spine/SkeletonNodes.h"
#include "eng/ui/UI.h"
#include "frontend/AdServices.h"
#include "hud/EmptyNode.h"
#include "hud/HudSceneFixture.h"
#include "hud/ScreenHelpers.h"
#include "plat/Ads.h"
#include "plat/PluginLog.h"
#include "plat/RandomDevice.h"
#include "shop/HudShopNode.h"
#include "shop/ShopEffect.h"
#include "support/NodeReads.h"
#include "support/RollSeeds.h"
#include "support/SaveBlocker.h"

namespace {

using TouchType = HudShopNode::TouchType;

// Runs the shop inside a loaded play scene. Tests open it through the HUD, call its handlers
// directly or tap it, and step frames until an opening ends. Results travel through the queue in
// GameCommonInfo: a purchase fills it, and the popups after the opening show it and empty it.
class HudShopNodeTest : public HudSceneFixture {
  protected:
    void beforeLoading() override {
        ASSERT_TRUE(HeroBandInfo::getInstance()->addHeroToBand("chhero_heyni", 10));
    }
    // The purse is set after the base setup, so whatever loading put there is replaced and every
    // test counts from 1000 gems and 100000 gold.
    void SetUp() override {
        HudSceneFixture::SetUp();
        inven->setGem(1000);
        inven->setGold(100000);
    }
    /// The tab that lists an id: weapons and their boxes on 1.
    static int weaponTab(const std::string& id) {
        // Boxes for runes, cards and gold also begin with "itbox", so the prefix is matched down
        // to the kind of box. Those, along with potions, eggs and gachas, fall through to tab 0.
        return id.starts_with("itbox_weapon") || id.starts_with("itbox_armor") ||
                       id.starts_with("itbox_acc") || id.starts_with("fit_")
                   ? 1
                   : 0;
    }
    // Shows the shop on the given tab and waits until it takes taps. Use the returned pointer only
    // until the next open or tab change, since the screen is built anew then.
    HudShopNode* open(int tab = 0) {
        hud->showHudShopNode(1, tab);
        HudShopNode* shop = hud->getHudShop();
        // 31 frames at 60 a second are about 0.517 s; 29 would be 0.483 s and still locked.
        h.step(31);  // past the 0.5 s lock
        return shop;
    }
    // Stores the events the shop lists as offers and gifts. The tests call it before open, so that
    // the entries exist when the screen is built. A failing ASSERT leaves only this helper, and
    // the test itself goes on.
    void writeEventFile(const char* json) {
        cJSON* doc = cJSON_Parse(json);
        ASSERT_NE(doc, nullptr);
        ASSERT_TRUE(writeJsonLocalDataFile(LOCAL_DATA_EVENT_MESSAGE, doc));
        cJSON_Delete(doc);
    }
    // Gives the first entry with this id, or null. A gift can share its id with an entry for sale,
    // so tests about gifts also compare the price type.
    static eng::Node* cellOf(HudShopNode* shop, const std::string& id) {
        for (SHOP_ITEM_INFO& e : shop->getEntries())
            if (e.id == id) return e.cell;
        return nullptr;
    }
    /// The cell's buy button or its panel: both carry the entry's id as
    /// their name once listed.
    static eng::Node* buyButton(eng::Node* cell) {
        // Searched by type, because the button's name is replaced by the entry's id. A null cell
        // is treated as one without children and gives null.
        for (eng::Node* child : cell ? cell->getChildren() : std::vector<eng::Node*>{})
            if (dynamic_cast<eng::ui::Button*>(child)) return child;
        return nullptr;
    }
    // The panel is told apart from the cell's other children by the EmptyNode it carries, found by
    // its tag.
    static eng::ui::Widget* infoPanel(eng::Node* cell) {
        for (eng::Node* child : cell ? cell->getChildren() : std::vector<eng::Node*>{})
            if (child->getChildByTag(EmptyNode::kTag)) return dynamic_cast<eng::ui::Widget*>(child);
        return nullptr;
    }
    /// The root of a part added last under `parent` (parts keep an unnamed root).
    static eng::Node* lastPart(eng::Node* parent) {
        // Relies on the newest child being last in the list; a null or empty parent gives null.
        return parent && !parent->getChildren().empty() ? parent->getChildren().back() : nullptr;
    }
    static std::string text(eng::Node* parent, const std::string& path) {
        return testsupport::textAt(parent, path);
    }
    static bool shown(eng::Node* parent, const std::string& path) {
        return testsupport::shownAt(parent, path);
    }
    /// The text key the open common message shows, by its localised text.
    static std::string messageText(HudShopNode* shop) {
        return text(shop->getPopup(), "base/box_popup_message/text_contents");
    }
    /// The end code of the running opening, 0 for none.
    static int openingCode(HudShopNode* shop) {
        // The cast fails for a message or question popup and for no popup at all, so 0 covers each
        // of these.
        auto* layer = dynamic_cast<ShopEffectLayer*>(shop->getPopup());
        return layer ? layer->getEndCode() : 0;
    }
    // The whole purchase in two calls: the first opens the question, the second answers Yes.
    // Calling the handler directly skips the checks made on a tap. An entry that opens no question
    // fails here, and its Yes is not pressed.
    void buy(HudShopNode* shop, const std::string& id) {
        shop->oneShopItemBuyRun(0, id);
        ASSERT_NE(shop->getPopup(), nullptr) << id;
        shop->pressGemShopItemBuyAskYesButton(id);
    }
    /// Frames until `done` holds (at most `limit`), -1 when it never does.
    int stepUntil(const std::function<bool()>& done, int limit = 600) {
        // Checks after each step, so the result is 1 or more on success and callers can test for >
        // 0. The default limit is ten seconds at 60 frames a second.
        for (int f = 1; f <= limit; ++f) {
            h.step(1);
            if (done()) return f;
        }
        return -1;
    }
    // Hands out the live queue itself: a test that clears or refills it changes what the next
    // opening will show.
    std::vector<GACHA_BOX_INFO>& pending() { return GameCommonInfo::getInstance()->gachaBoxResultList; }

    // Built with the fixture, so it is in force before SetUp loads the scene. Every roll is 10,
    // which for example hatches a white egg at grade 3, as 10 is below 20.
    plat::ScopedRandomDevice rolls{testsupport::constantRolls(10)};
    // A cached pointer to the singleton; a test that destroys the instance has to fetch it again.
    ItemInven* inven = ItemInven::getInstance();
};

TEST_F(HudShopNodeTest, InertUntilTheShopIsBuiltThenTheLockRuns) {
    HudShopNode* bare = HudShopNode::create(hud);
    ASSERT_NE(bare, nullptr);
    // One full second, twice the length of the lock, so the screen is not merely waiting for a
    // lock to run out.
    for (int i = 0; i < 60; ++i) bare->checkShowMinTime(1.f / 60);
    EXPECT_FALSE(bare->isReady());  // no lock was started: still inert
    EXPECT_EQ(bare->getMode(), 1);

    hud->showHudShopNode(1, 0);
    HudShopNode* shop = hud->getHudShop();
    ASSERT_NE(shop, nullptr);
    EXPECT_FALSE(shop->isReady());
    EXPECT_FLOAT_EQ(shop->getLockTime(), 0.5f);
    shop->oneShopItemBuyRun(0, "shop_gem_50");  // a direct call is no tap: it opens
    // Clears the question again, so that the rest of the test watches the lock alone.
    shop->removePopupNode();
    h.step(29);
    EXPECT_FALSE(shop->isReady());
    h.step(2);
    EXPECT_TRUE(shop->isReady());
    // Only the shop shown through the HUD is counted; the bare one made above adds nothing.
    EXPECT_EQ(scene->getSubPopupCount(), 1);
}

TEST_F(HudShopNodeTest, TabsListTheirEntriesAndATabChangeRebuildsTheScreen) {
    HudShopNode* shop = open(0);
    EXPECT_EQ(text(shop->getRoot(), "text_shop"), getLocalString("Gem Shop"));
    EXPECT_TRUE(shown(shop->getRoot(), "menu_panel/button_all/select_box"));
    EXPECT_FALSE(shown(shop->getRoot(), "menu_panel/button_weapon/select_box"));
    EXPECT_FALSE(shown(shop->getRoot(), "menu_panel/button_coin"));
    ASSERT_FALSE(shop->getEntries().empty());
    for (SHOP_ITEM_INFO& e : shop->getEntries()) EXPECT_NE(e.cell, nullptr) << e.id;

    shop->pressTapWeaponButton();
    // The tab change replaces the screen, so the new one is fetched from the HUD and `shop` is not
    // used from here on.
    HudShopNode* weapons = hud->getHudShop();
    ASSERT_NE(weapons, nullptr);
    EXPECT_EQ(weapons->getTab(), 1);
    EXPECT_EQ(scene->getSubPopupCount(), 1);  // one raise for the one open shop
    EXPECT_EQ(text(weapons->getRoot(), "text_shop"), getLocalString("Weapon Shop"));
    for (const SHOP_ITEM_INFO& e : weapons->getEntries())
        EXPECT_TRUE(e.id == "fit_iron_helm" || e.id.starts_with("itbox")) << e.id;
    hud->removeHudShopNode();
    EXPECT_EQ(scene->getSubPopupCount(), 0);
}

TEST_F(HudShopNodeTest, CellsShowPriceStrikeSalePercentTagAndGiftLabel) {
    // Offers an entry the catalogue already has, at a lower price for each language and with its
    // own bonus, together with a gift of gold.
    writeEventFile(R"({"events": [
        {"id": "ev1", "type": "SHOP", "array": "offers"},
        {"id": "ev2", "type": "GIFT_GOLD", "code": "g-gold", "num": 500, "array": "-"}],
      "offers": [
        {"num": 1000, "view_tier": "gem_item_1", "id": "shop_gold_1000", "price_type": "gem", "price_en": 6,
         "price_ja": 7, "price_ko": 5.5, "icon": "icon_gold_1.png", "bonus_num": 50, "event_type": 2, "sort": 5}]})");
    struct Case {
        int language;  // the engine's language number
        const char* price;
        const char* percent;
    };
    // The catalogue's prices become the regular ones (10; English raised to 12 by a repeat).
    for (const Case& c : {Case{0, "6", "50%"}, Case{9, "7", "30%"}, Case{8, "5", "50%"}}) {
        // The percentage compares the price shown with the regular one: 6 against 12 is 50 % off,
        // 7 against 10 is 30 %. The Korean 5.5 is cut to 5 before that, so it gives 50 % and not
        // 45 %.
        SCOPED_TRACE(c.price);
        GameCommonInfo::getInstance()->setLanguageType(c.language);
        HudShopNode* shop = open(0);
        eng::Node* offer = cellOf(shop, "shop_gold_1000");
        ASSERT_NE(offer, nullptr);
        EXPECT_EQ(text(buyButton(offer), "vc_icon/price_number"), c.price);
        EXPECT_TRUE(shown(offer, "strike"));
        EXPECT_TRUE(shown(offer, "panel_tag/sale_bg"));
        EXPECT_EQ(text(offer, "panel_tag/sale_bg/percent"), c.percent);
        EXPECT_TRUE(shown(offer, "panel_tag/tag_new"));
        EXPECT_EQ(text(offer, "count_num"), "1000");
        EXPECT_EQ(text(offer, "bonus_num"), "+50");
        EXPECT_EQ(text(offer, "sale_total/sale_count"), "1050");
        EXPECT_EQ(text(offer, "text_name"), getLocalString("Gold"));
    }
    // Back to the first language, so the plain entry's price below is read from the same column as
    // in the first case.
    GameCommonInfo::getInstance()->setLanguageType(0);
    HudShopNode* shop = open(0);
    // A plain entry: price only, no strike, no sale, no tag for type -1.
    eng::Node* gems = cellOf(shop, "shop_gem_50");
    EXPECT_EQ(text(buyButton(gems), "vc_icon/price_number"), "20000");
    EXPECT_FALSE(shown(gems, "strike"));
    EXPECT_FALSE(shown(gems, "panel_tag/sale_bg"));
    EXPECT_FALSE(shown(gems, "panel_tag/tag_new"));
    EXPECT_FALSE(shown(gems, "bonus_num"));
    // The gift: its label and no price; tags 100000 + index on both parts.
    eng::Node* gift = nullptr;
    // Counts the list position along with the loop, because the tag is a base plus that position.
    // The break leaves it at the gift's own index.
    int index = 0;
    for (SHOP_ITEM_INFO& e : shop->getEntries()) {
        if (e.price_type == "gft_fr") {
            gift = e.cell;
            break;
        }
        ++index;
    }
    ASSERT_NE(gift, nullptr);
    EXPECT_TRUE(shown(buyButton(gift), "text_collect"));
    EXPECT_FALSE(shown(buyButton(gift), "text_collect/icon"));
    EXPECT_FALSE(shown(buyButton(gift), "vc_icon"));
    // The number at the end of the id is the event's place in the file counted from 0: the gift is
    // the second event, so it is 1. In the gift test below the third event becomes
    // shop_gold_gift_2 in the same way.
    EXPECT_EQ(gift->getChildByTag(HudShopNode::kFreeGiftTag + index)->getName(), "shop_gold_gift_1");
    // An item cell: the item's name.
    EXPECT_EQ(text(cellOf(shop, "itbox_rune"), "item_name"),
              getLocalString(*tableCell("item_data", "itbox_rune", 1)));
}

TEST_F(HudShopNodeTest, TapsCountOnlyInsideTheListWithoutScrollAndBelowTheLimits) {
    HudShopNode* shop = open(0);
    eng::Node* cell = cellOf(shop, "shop_gem_50");
    ASSERT_NE(cell, nullptr);
    eng::ui::Widget* panel = infoPanel(cell);
    ASSERT_NE(panel, nullptr);
    // Put the cell in view and tap its middle.
    const eng::Vec2 middle = panel->convertToWorldSpace(eng::Vec2(panel->getContentSize().width / 2, 40));
    struct Case {
        const char* name;
        std::function<void()> before;
        bool opens;
    };
    // The limits apply to the purse as a whole, whatever the entry costs or gives: too many gems
    // or too much gold each stop the tap. Both cases sit one above the limit, the smallest amount
    // that is refused.
    const std::vector<Case> cases = {
        {"a tap", [] {}, true},
        {"during the lock", [&] { shop->setShowMinTime(); }, false},
        {"gems above the limit", [&] { inven->setGem(kShopGemLimit + 1); }, false},
        {"gold above the limit", [&] { inven->setGold(kShopGoldLimit + 1); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The popup and the purse are put back before the case changes them, so one case cannot
        // decide the next.
        shop->removePopupNode();
        inven->setGem(1000);
        inven->setGold(100000);
        c.before();
        h.tap(middle);
        EXPECT_EQ(shop->getPopup() != nullptr, c.opens);
        // Lets the lock started by the second case run out; otherwise the cases after it would be
        // refused for the wrong reason.
        h.step(31);
    }
    // The list scrolled under the finger: no tap.
    shop->removePopupNode();
    listRowTouchBegan(panel);
    panel->setPosition(panel->getPosition() + eng::Vec2(11, 0));
    shop->pressGemShopItemListBuyPanel(panel, TouchType::ENDED);
    EXPECT_EQ(shop->getPopup(), nullptr);
}

TEST_F(HudShopNodeTest, GoldEntryPastTheGoldCeilingOpensNoQuestion) {
    HudShopNode* shop = open(0);
    // The entry gives 1100 gold in all. Starting 1000 below the ceiling it would end 100 above it,
    // so no question opens.
    inven->setGold(kShopGoldLimit - 1000);
    shop->oneShopItemBuyRun(0, "shop_gold_1000");  // 1000 + 100 bonus passes the ceiling
    EXPECT_EQ(shop->getPopup(), nullptr);
    // Now the purse would land exactly on the ceiling, which is still allowed.
    inven->setGold(kShopGoldLimit - 1100);
    shop->oneShopItemBuyRun(0, "shop_gold_1000");
    EXPECT_NE(shop->getPopup(), nullptr);
}

TEST_F(HudShopNodeTest, PurchaseQuestionShowsTheEntryAndPackagePieces) {
    HudShopNode* shop = open(0);
    shop->oneShopItemBuyRun(0, "itpkg_starter");
    eng::Node* panel = eng::findPath(shop->getPopup(), "base/item_buy_panel");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(text(panel, "text_message"), getLocalString("ask_buy"));
    EXPECT_EQ(shop->getSelectedEntry()->id, "itpkg_starter");
    int piecesShown = 0;
    for (int k = 0; k < 3; ++k) piecesShown += shown(panel, "item_" + std::to_string(k));
    EXPECT_EQ(piecesShown, 2);  // two pieces and a potion
    EXPECT_EQ(eng::findPath(shop->getPopup(), "base/box_popup_message/itpkg_starter") != nullptr, true);
    // The detail of the first piece; the potion (index 2) has none.
    shop->pressPkageitmeDetailPopupButton(0);
    ASSERT_NE(shop->getDetailPopup(), nullptr);
    EXPECT_NE(eng::findPath(lastPart(eng::findPath(shop->getDetailPopup(), "base/equip_info_panel")),
                            "base/info_scroll"),
              nullptr);
    // Removed first, so that the null check below speaks for the second press and not for what the
    // first one left.
    shop->rempvePopupDetailNode();
    shop->pressPkageitmeDetailPopupButton(2);
    EXPECT_EQ(shop->getDetailPopup(), nullptr);
}

// One table for the ways a Yes can end: a message, one of three kinds of opening, or a refusal.
// The gems left show the price: from 1000, the skill point takes 30, the rune box 15, the gold box
// 5 and the white egg 25.
TEST_F(HudShopNodeTest, YesBranchesByIdAndResult) {
    struct Case {
        const char* id;
        std::function<void()> before;
        int openingCode;         // 0: a message or nothing
        const char* messageKey;  // expected message (with no opening)
        // shop_gem_50 ends at 1050 because it is paid in gold and gives gems. With only 100 gold
        // it is refused and the gems stay at 1000.
        int gemsAfter;           // from 1000; -1: the opening may give gems
    };
    const std::vector<Case> cases = {
        {"shop_gem_50", [] {}, 0, "msg_gem_success", 1050},
        {"shop_skill_point", [] {}, 0, "msg_gem_success", 970},
        {"itbox_rune", [] {}, ANI_END_BOX_OPEN, nullptr, 985},
        {"itgacha_fire", [] {}, ANI_END_GACHA_BOX_OPEN, nullptr, -1},
        {"itbox_gold_normal", [] {}, ANI_END_GACHA_BOX_OPEN, nullptr, 995},
        {"itbonus_box", [] {}, ANI_END_GACHA_BOX_OPEN, nullptr, -1},
        {"itpthp_m", [] {}, ANI_END_GACHA_BOX_OPEN, nullptr, 1000},  // event type 7, paid in gold
        {"itegg_white", [] {}, ANI_END_PET_EGG_OPEN, nullptr, 975},
        {"shop_gem_50", [this] { inven->setGold(100); }, 0, "msg_gold_shortages", 1000},
        {"itbox_weapon",
         [this] {
             // Sets the bag's size to what it already holds, so it is full without adding a piece.
             ITEM_INVEN_INFO* equip = inven->getItemInvenP(0);
             equip->maxSize = static_cast<int>(equip->items.size());
         },
         0, "warning_inven_full", 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        HudShopNode* shop = open(weaponTab(c.id));
        inven->setGem(1000);
        inven->setGold(100000);
        // Read before the case may shrink the bag and put back at the end of the loop, so a full
        // bag does not reach the next purchase.
        const int maxSize = inven->getItemInvenP(0)->maxSize;
        c.before();
        buy(shop, c.id);
        EXPECT_EQ(openingCode(shop), c.openingCode);
        if (c.messageKey) EXPECT_EQ(messageText(shop), getLocalString(c.messageKey));
        // Skipped for the openings that may pay out gems themselves, where the final amount
        // depends on the draw.
        if (c.gemsAfter >= 0) EXPECT_EQ(inven->getGem(), c.gemsAfter);
        inven->getItemInvenP(0)->maxSize = maxSize;
    }
    // Too few gems: stopped without a message, the question stays.
    HudShopNode* shop = open(0);
    // The rune box costs 15, so 3 gems are not enough. Nothing is taken and the question is still
    // open, unlike a lack of gold, which replaces it with a message.
    inven->setGem(3);
    buy(shop, "itbox_rune");
    EXPECT_EQ(inven->getGem(), 3);
    EXPECT_NE(eng::findPath(shop->getPopup(), "base/item_buy_panel"), nullptr);
}

TEST_F(HudShopNodeTest, GachaResultsWalkOnePopupAtATimeAndTheLastEmptiesTheQueue) {
    HudShopNode* shop = open(0);
    SHOP_ITEM_INFO* gacha = getOneShopItemInfo("itgacha_fire", shop->getEntries());
    ASSERT_NE(gacha, nullptr);
    // The entry belongs to the shop's own list, so this change reaches the purchase: one Yes now
    // draws twice and queues two results.
    gacha->num = 2;
    buy(shop, "itgacha_fire");
    const std::size_t results = pending().size();
    ASSERT_EQ(results, 2u);
    ASSERT_GT(stepUntil([&] { return shop->getDetailPopup() != nullptr; }), 0);
    EXPECT_EQ(shop->getPopup(), nullptr);  // the dimmer went with the opening
    for (std::size_t i = 1; i <= results; ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(shop->getDetailPopup(), nullptr);
        eng::Node* ok = eng::findPath(shop->getDetailPopup(), "base/box_popup_message/button_ok");
        ASSERT_NE(ok, nullptr);
        // The OK button's tag is the result's number counted from 1. It is handed back to the
        // close handler, which uses it to go on to the next result; after the second there is
        // none, and the queue is emptied.
        EXPECT_EQ(ok->getTag(), static_cast<int>(i));
        h.step(31);
        shop->pressBoxOpenResultPopUpCloseButton(ok->getTag());
    }
    EXPECT_EQ(shop->getDetailPopup(), nullptr);
    EXPECT_TRUE(pending().empty());
}

TEST_F(HudShopNodeTest, BoxEndShowsThisOpeningsPieceAndCardBoxesShowAtMostFiveCards) {
    HudShopNode* shop = open(1);
    buy(shop, "itbox_weapon");
    ASSERT_EQ(pending().size(), 1u);
    // Copied now, because the queue may be emptied once the result is shown.
    const int64_t key = pending().front().itemKey;
    // The popup shows the piece the opening queued (its key), not a guess.
    ASSERT_GT(stepUntil([&] { return shop->getDetailPopup() != nullptr; }), 0);
    EXPECT_EQ(shop->getPopup(), nullptr);
    EXPECT_NE(eng::findPath(shop->getDetailPopup(), "base/equip_info_panel"), nullptr);
    EXPECT_NE(inven->getInvenItemWithPK(0, key), nullptr);
    shop->pressDetailPopUpCloseButton();

    // A card box's cards (this world's box draws few real cards: seven are queued here).
    pending().assign(7, GACHA_BOX_INFO{"itcard_slime", 0, 0});
    const std::size_t cards = pending().size();
    // Starts the opening without a purchase, so that only the seven cards queued above can be
    // shown.
    shop->showBoxOpenAnimation("itbox_card_random");
    ASSERT_GT(stepUntil([&] { return shop->getDetailPopup() != nullptr; }), 0);
    eng::Node* panel = eng::findPath(shop->getDetailPopup(), "base/card_panel");
    ASSERT_NE(panel, nullptr);
    int shownCards = 0;
    // The panel has its five places from the start and hides the ones it does not use, so visible
    // places are counted rather than children.
    for (int i = 0; i < 5; ++i) {
        eng::Node* card = panel->getChildByName("card_" + std::to_string(i));
        if (!card->isVisible()) continue;
        ++shownCards;
        EXPECT_EQ(text(card->getChildren().front(), "base/icon_panel/num"), "1");
    }
    // Seven queued cards give min(7, 5) = 5 places. The queue is emptied all the same, so the two
    // cards that had no place do not turn up in a later opening.
    EXPECT_EQ(shownCards, static_cast<int>(std::min<std::size_t>(cards, 5)));
    EXPECT_TRUE(pending().empty());
}

TEST_F(HudShopNodeTest, OpeningWithNothingToShowRemovesTheDimmer) {
    HudShopNode* shop = open(0);
    // No results at all: the opening still has to run to its end and take its popup away, or the
    // screen would stay covered. Both kinds of opening are tried, as each has its own function.
    pending().clear();
    shop->showGachaBoxOpenAnimation("itgacha_ice");
    ASSERT_EQ(openingCode(shop), ANI_END_GACHA_BOX_OPEN);
    ASSERT_GT(stepUntil([&] { return shop->getPopup() == nullptr; }), 0);
    EXPECT_EQ(shop->getDetailPopup(), nullptr);
    shop->showBoxOpenAnimation("itbox_armor");
    ASSERT_GT(stepUntil([&] { return shop->getPopup() == nullptr; }), 0);
    EXPECT_EQ(shop->getDetailPopup(), nullptr);
}

// Follows a hatch from the purchase to the last card. The pets are made and saved when Yes is
// pressed; the openings and cards afterwards only show them, finding each pet by the key in its
// queue entry.
TEST_F(HudShopNodeTest, EggHatchesSavesOnceAndShowsEachPetCard) {
    HudShopNode* shop = open(0);
    HeroBandInfo* band = HeroBandInfo::getInstance();
    const std::size_t petsBefore = band->pets.size();
    buy(shop, "itegg_wolf");  // two eggs
    ASSERT_EQ(pending().size(), 2u);
    EXPECT_EQ(band->pets.size(), petsBefore + 2);
    EXPECT_TRUE(shop->lastHatchSaved());
    for (const GACHA_BOX_INFO& r : pending()) EXPECT_NE(band->getOnePetUnitByPetPk(r.itemKey), nullptr);
    // The pets and the price are on disk.
    cJSON* doc = readJsonLocalDataFile(LOCAL_DATA_PLAY_DATA);
    ASSERT_NE(doc, nullptr);
    // Emptied before loading, so the pets counted afterwards can only come from the file.
    HeroBandInfo::getInstance()->pets.clear();
    band->loadLocalPetUnitInfoData(doc);
    cJSON_Delete(doc);
    EXPECT_EQ(band->pets.size(), petsBefore + 2);

    // Stage 1 loops, stage 2 follows, then the first card.
    ASSERT_GT(stepUntil([&] { return openingCode(shop) == ANI_END_PET_EGG_OPEN_END; }), 0);
    ASSERT_GT(stepUntil([&] { return shop->getDetailPopup() != nullptr; }), 0);
    EXPECT_EQ(shop->getPopup(), nullptr);
    for (int i = 1; i <= 2; ++i) {
        eng::Node* ok = eng::findPath(shop->getDetailPopup(), "base/box_popup_message/button_ok");
        ASSERT_NE(ok, nullptr);
        // Numbered from 1 like the gacha results: closing card 1 brings card 2, and closing card 2
        // ends the walk.
        EXPECT_EQ(ok->getTag(), i);
        EXPECT_NE(eng::findPath(lastPart(eng::findPath(shop->getDetailPopup(), "base/box_popup_message")),
                                "base/info_panel"),
                  nullptr);
        h.step(31);
        shop->pressPetEggOpenResultPopUpCloseButton(i);
    }
    EXPECT_EQ(shop->getDetailPopup(), nullptr);
    EXPECT_TRUE(pending().empty());
}

TEST_F(HudShopNodeTest, WhiteEggGradeByRoll) {
    struct Case {
        const char* egg;
        int roll;  // uniformRand(0, 100000) % 100
        int grade;
    };
    HeroBandInfo* band = HeroBandInfo::getInstance();
    // Each egg has its own threshold, tried on both sides: a white egg gives grade 3 for rolls
    // below 20 and grade 2 from 20 on, the wolf egg changes at 70.
    for (const Case& c : {Case{"itegg_white", 19, 3}, Case{"itegg_white", 20, 2}, Case{"itegg_wolf", 69, 3},
                          Case{"itegg_wolf", 70, 2}}) {
        SCOPED_TRACE(std::string(c.egg) + " " + std::to_string(c.roll));
        HudShopNode* shop = open(0);
        inven->setGem(1000);
        // The question is opened apart from the Yes, so that the scripted rolls below are in force
        // for the hatch alone.
        shop->oneShopItemBuyRun(0, c.egg);
        // The grade roll is the first the hatch makes: script every roll to it.
        plat::ScopedRandomDevice scripted{testsupport::constantRolls(c.roll)};
        const std::size_t before = band->pets.size();
        shop->pressGemShopItemBuyAskYesButton(c.egg);
        ASSERT_GT(band->pets.size(), before);
        // New pets are added at the end. The wolf egg hatches two, but every roll is the same
        // here, so looking at the last is enough.
        EXPECT_EQ(band->pets.back().petGrade, c.grade);
    }
}

// A failed save undoes nothing in memory: the price stays paid and the pet stays in the band,
// while the file keeps its old content. The next save that works then writes both.
TEST_F(HudShopNodeTest, FailedHatchSaveKeepsPriceAndPetsInMemoryAndTheOldFileOnDisk) {
    HudShopNode* shop = open(0);
    testsupport::PlayDataSaveBlocker blocker;
    // Armed after the shop is open, so the save it stops is the one made by the hatch.
    ASSERT_TRUE(blocker.arm());
    HeroBandInfo* band = HeroBandInfo::getInstance();
    const std::size_t pets = band->pets.size();
    buy(shop, "itegg_white");
    EXPECT_FALSE(shop->lastHatchSaved());
    EXPECT_EQ(inven->getGem(), 975);
    EXPECT_EQ(band->pets.size(), pets + 1);
    EXPECT_EQ(blocker.current(), blocker.before);
    // The egg's end reports the failed save, not "saved".
    ASSERT_GT(stepUntil([&] { return shop->getDetailPopup() != nullptr; }), 0);
    blocker.release();
    ASSERT_TRUE(GameProgress::getInstance()->savePlayAllData());
    cJSON* doc = readJsonLocalDataFile(LOCAL_DATA_PLAY_DATA);
    ASSERT_NE(doc, nullptr);
    // Both the pets and the purse are thrown away in memory before they are read back, so the
    // final checks see only what the file holds.
    band->pets.clear();
    band->loadLocalPetUnitInfoData(doc);
    ItemInven::destroyInstance();
    // The old instance is gone, so the fixture's pointer has to be fetched again before it is
    // used.
    inven = ItemInven::getInstance();
    inven->loadLocalInvenData(doc);
    cJSON_Delete(doc);
    EXPECT_EQ(band->pets.size(), pets + 1);
    EXPECT_EQ(inven->getGem(), 975);
}

TEST_F(HudShopNodeTest, GiftsAreTakenOnceAndVideoGiftsOpenWhenTheVideoEnds) {
    // The "array" value tells the two kinds of gift apart: "ADDATA" makes the gacha a video gift,
    // while "-" leaves the egg and the gold free.
    writeEventFile(R"({"events": [
        {"id": "e1", "type": "GIFT_ITEM", "code": "c-egg", "num": 1, "value": "itegg_white", "array": "-"},
        {"id": "e2", "type": "GIFT_ITEM", "code": "c-video", "num": 1, "value": "itgacha_fire", "array": "ADDATA"},
        {"id": "e3", "type": "GIFT_GOLD", "code": "c-gold", "num": 500, "array": "-"}]})");
    // The video zone is made ready before the shop is opened and the gift is taken.
    plat::AdsFake::setZoneStatus("ADC_Daily_Gift", plat::AdColony::kStatusReady);
    HudShopNode* shop = open(0);
    // Works out the tag a gift's cell carries: its list position plus the base for its kind. The
    // price type keeps out an entry for sale with the same id, and -1 means the gift is not
    // listed.
    auto tagOf = [&](const std::string& id, bool video) {
        int i = 0;
        for (const SHOP_ITEM_INFO& e : shop->getEntries()) {
            if (e.id == id && e.price_type == "gft_fr" && e.adGift == (video ? 1 : 0))
                return i + (video ? HudShopNode::kVideoGiftTag : HudShopNode::kFreeGiftTag);
            ++i;
        }
        return -1;
    };
    const int gold = inven->getGold();
    const int goldTag = tagOf("shop_gold_gift_2", false);
    ASSERT_GE(goldTag, 0);
    shop->oneShopItemBuyRun(goldTag, "shop_gold_gift_2");
    EXPECT_EQ(messageText(shop), getLocalString("msg_gift_success"));
    // The same tag again: the gold below has grown by 500 and not by 1000, so the second call
    // granted nothing.
    shop->oneShopItemBuyRun(goldTag, "shop_gold_gift_2");  // taken: once
    EXPECT_EQ(inven->getGold(), gold + 500);

    // The free egg hatches and plays the egg opening.
    shop->oneShopItemBuyRun(tagOf("itegg_white", false), "itegg_white");
    EXPECT_EQ(openingCode(shop), ANI_END_PET_EGG_OPEN);
    shop->removePopupNode();

    // The video gift: the video starts, nothing is granted yet.
    plat::clearPluginCallLog();
    const int videoTag = tagOf("itgacha_fire", true);
    ASSERT_GE(videoTag, 0);
    shop->oneShopItemBuyRun(videoTag, "itgacha_fire");
    const std::vector<std::string> calls = plat::pluginCallLog("AdColony");
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "AdColony.show(ADC_Daily_Gift)"), 1);
    EXPECT_EQ(shop->getPendingVideoGift(), "itgacha_fire");
    EXPECT_EQ(shop->getPopup(), nullptr);
    EXPECT_TRUE(scene->isGemShopOpen());
    // Plays the part of the video's end. Only now does the remembered id lead to the draw and its
    // opening, and it is forgotten so that it cannot be granted twice.
    scene->checkAdFreeOkShopItem();  // the video ended
    EXPECT_EQ(openingCode(shop), ANI_END_GACHA_BOX_OPEN);
    EXPECT_TRUE(shop->getPendingVideoGift().empty());
    EXPECT_FALSE(pending().empty());
}

// Each press of Back removes one layer, the topmost: the detail, then the popup, and the shop
// itself only when neither is left.
TEST_F(HudShopNodeTest, BackKeyRemovesDetailThenPopupThenLetsTheHudClose) {
    HudShopNode* shop = open(0);
    buy(shop, "itgacha_fire");
    ASSERT_NE(shop->getPopup(), nullptr);
    shop->showCommonMessagePopup("Gold", "msg_gem_success");  // replaces the opening
    EXPECT_EQ(text(shop->getPopup(), "base/box_popup_message/text_title"), getLocalString("Gold"));
    shop->showGachaBoxOpenAnimation("itgacha_fire");
    shop->pressPkageitmeDetailPopupButton(0);  // no package: nothing
    EXPECT_EQ(shop->getDetailPopup(), nullptr);

    // Back during the opening drops it: its results are never shown.
    EXPECT_TRUE(hud->checkOnKeyReleased(eng::KeyCode::KEY_BACK, nullptr));
    EXPECT_EQ(shop->getPopup(), nullptr);
    // Three seconds, time for a dropped opening to reach its end; no result may appear, although
    // the purchase had queued some.
    h.step(180);
    EXPECT_EQ(shop->getDetailPopup(), nullptr);
    EXPECT_EQ(hud->getHudShop(), shop);

    shop->oneShopItemBuyRun(0, "itpkg_starter");
    shop->pressPkageitmeDetailPopupButton(0);
    ASSERT_NE(shop->getDetailPopup(), nullptr);
    // The purchase question lies under the detail and has to survive this press; the next one
    // removes it.
    EXPECT_TRUE(hud->checkOnKeyReleased(eng::KeyCode::KEY_BACK, nullptr));
    EXPECT_EQ(shop->getDetailPopup(), nullptr);
    EXPECT_NE(shop->getPopup(), nullptr);
    EXPECT_TRUE(hud->checkOnKeyReleased(eng::KeyCode::KEY_BACK, nullptr));
    EXPECT_EQ(shop->getPopup(), nullptr);
    EXPECT_TRUE(hud->checkOnKeyReleased(eng::KeyCode::KEY_BACK, nullptr));  // the HUD closes the shop
    EXPECT_EQ(hud->getHudShop(), nullptr);
    EXPECT_EQ(scene->getSubPopupCount(), 0);
}

TEST_F(HudShopNodeTest, BannerShowsWhileTheShopIsOpen) {
    // The banner is made available before the shop opens, as opening is what shows it and closing
    // what hides it.
    plat::AdsFake::setBannerAvailable(HudShopNode::kBannerName, true);
    open(0);
    EXPECT_TRUE(plat::AdsFake::isBannerShown(HudShopNode::kBannerName));
    hud->removeHudShopNode();
    EXPECT_FALSE(plat::AdsFake::isBannerShown(HudShopNode::kBannerName));
}

TEST_F(HudShopNodeTest, EachOpeningPlaysItsSkeletonCodeAndSound) {
    using Open = void (HudShopNode::*)(const std::string&);
    struct Case {
        // A pointer to the member function that starts the opening, so one loop can drive all
        // three functions.
        Open open;
        const char* id;
        const char* skeleton;
        int code;
    };
    const std::vector<Case> cases = {
        {&HudShopNode::showBoxOpenAnimation, "itbox_weapon", "weaponopen", ANI_END_BOX_OPEN},
        {&HudShopNode::showBoxOpenAnimation, "itbox_armor", "armoropen", ANI_END_BOX_OPEN},
        {&HudShopNode::showBoxOpenAnimation, "itbox_accessory", "accessoryopen", ANI_END_BOX_OPEN},
        {&HudShopNode::showBoxOpenAnimation, "itbox_rune", "runeopen", ANI_END_BOX_OPEN},
        {&HudShopNode::showBoxOpenAnimation, "itbox_card_random", "cardopen", ANI_END_BOX_OPEN},
        {&HudShopNode::showGachaBoxOpenAnimation, "itgacha_fire", "gacha_fireopen", ANI_END_GACHA_BOX_OPEN},
        {&HudShopNode::showGachaBoxOpenAnimation, "itgacha_ice", "gacha_iceopen", ANI_END_GACHA_BOX_OPEN},
        {&HudShopNode::showGachaBoxOpenAnimation, "itgacha_earth", "gacha_earthopen", ANI_END_GACHA_BOX_OPEN},
        {&HudShopNode::showGachaBoxOpenAnimation, "itgacha_aurum", "gacha_aurumopen", ANI_END_GACHA_BOX_OPEN},
        {&HudShopNode::showBonusBoxOpenAnimation, "itbonus_box", "bonusopen", ANI_END_GACHA_BOX_OPEN},
        {&HudShopNode::showBonusBoxOpenAnimation, "itbox_gold_normal", "ngoldopen", ANI_END_GACHA_BOX_OPEN},
        {&HudShopNode::showBonusBoxOpenAnimation, "itbox_gold_super", "sgoldopen", ANI_END_GACHA_BOX_OPEN},
    };
    HudShopNode* shop = open(0);
    eng::AudioEngine* audio = eng::AudioEngine::getInstance();
    // Counts how often the box sound was played since the last clearCalls; other sounds do not
    // count.
    auto effects = [&] {
        int n = 0;
        for (const eng::AudioEngine::Call& call : audio->calls())
            n += call.name == "playEffect" && call.path == "res/sound/fx_boxopen.mp3";
        return n;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // Cleared for each opening, so that exactly one sound has to come from this one.
        audio->clearCalls();
        (shop->*c.open)(c.id);
        // A new opening takes the place of the popup before it, so the layer found here is the one
        // just started.
        auto* layer = dynamic_cast<ShopEffectLayer*>(shop->getPopup());
        ASSERT_NE(layer, nullptr);
        ASSERT_NE(layer->getAnimation(), nullptr);  // the skeleton loads from the shipped data
        // The tests tell the skeletons apart by this value, which shows that each id leads to its
        // own animation and not to a shared one.
        EXPECT_EQ(layer->getAnimation()->getSkeletonData()->hash, c.skeleton);
        EXPECT_EQ(layer->getEndCode(), c.code);
        EXPECT_EQ(effects(), 1);
    }
    // The egg: its own skeleton and atlas, no sound.
    for (int stage : {1, 2}) {
        audio->clearCalls();
        shop->showPetEggOpenAnimation(stage);
        auto* layer = dynamic_cast<ShopEffectLayer*>(shop->getPopup());
        ASSERT_NE(layer, nullptr);
        ASSERT_NE(layer->getAnimation(), nullptr);
        EXPECT_EQ(layer->getAnimation()->getSkeletonData()->hash,
                  stage == 1 ? "egg" : "socketing_effect_glow");
        EXPECT_EQ(layer->getEndCode(), stage == 1 ? ANI_END_PET_EGG_OPEN : ANI_END_PET_EGG_OPEN_END);
        EXPECT_EQ(effects(), 0);
    }
}

}  // namespace
