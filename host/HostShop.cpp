/*
 * Plays a fixed shopping script against the running game and prints what the shop shows while it
 * happens. After each frame, afterFrame reads the shop into one line of text, prints it if it
 * differs from the last one, and then calls step. The report therefore shows the state before that
 * frame's taps, and their effects appear in a later report. step carries out at most one stage or
 * dismisses one popup per call, and step_ remembers the next stage between frames.
 */
#include "HostShop.h"

#include <cstdio>
#include <string>

#include "core/GameCommonInfo.h"
#include "core/HeroBandInfo.h"
#include "core/ItemInven.h"
#include "core/TableCells.h"
#include "eng/Director.h"
#include "eng/ui/UI.h"
#include "hud/GamePlayHUDLayer.h"
#include "play/GamePlayScene.h"
#include "shop/HudShopNode.h"
#include "shop/ShopEffect.h"

namespace {

constexpr int kPurseGems = 300;
constexpr int kPurseGold = 30000;
/// Steps of the script, in order.
enum Step { kOpen, kBuyGems, kBuyGacha, kBuyEgg, kClose, kDone };
// Indexed by Step, so the order must match the enum: kBuyGems is 1 and gives "shop_gem_50". Slot 0
// belongs to kOpen and is never looked up; kClose (4) lies past the end, so step must handle it
// before indexing.
constexpr const char* kBuys[] = {"", "shop_gem_50", "itgacha_fire", "itegg_white"};

std::string textAt(eng::Node* parent, const std::string& path) {
    auto* t = eng::findPath<eng::ui::Text>(parent, path);
    return t && t->isVisible() ? t->getString() : "";
}

// Sends began and ended at the node's centre within the same call, with the same touch id, through
// the normal dispatcher. A null node is ignored, so callers can pass a failed lookup.
void tapNode(eng::Node* node) {
    if (!node) return;
    const eng::Size size = node->getContentSize();
    const eng::Vec2 at = node->convertToWorldSpace(eng::Vec2(size.width * 0.5f, size.height * 0.5f));
    eng::EventDispatcher* events = eng::Director::getInstance()->getEventDispatcher();
    events->handleTouchBegan(0, at);
    events->handleTouchEnded(0, at);
}

int cellTag(HudShopNode* shop, const std::string& id) {
    int i = 0;
    for (const SHOP_ITEM_INFO& e : shop->getEntries()) {
        // Skipped "gft_fr" entries still advance i, because the tag is the position in the full
        // list. If entry 0 is the "gft_fr" form of an id and entry 1 the priced one, the result is
        // 1.
        if (e.id == id && e.price_type != "gft_fr") return i;
        ++i;
    }
    return -1;
}

std::string popupText(HudShopNode* shop) {
    eng::Node* popup = shop->getPopup();
    if (!popup) return "none";
    if (auto* layer = dynamic_cast<ShopEffectLayer*>(popup))
        return "opening " + std::to_string(layer->getEndCode());
    if (eng::findPath(popup, "base/item_buy_panel"))
        return "question \"" + textAt(popup, "base/item_buy_panel/name") + "\"";
    return "message \"" + textAt(popup, "base/box_popup_message/text_contents") + "\"";
}

std::string detailText(HudShopNode* shop) {
    eng::Node* detail = shop->getDetailPopup();
    if (!detail) return "none";
    if (eng::findPath(detail, "base/equip_info_panel")) return "equipment";
    if (eng::Node* cards = eng::findPath(detail, "base/card_panel")) {
        int n = 0;
        // Adds a bool, so only visible cards are counted.
        for (eng::Node* card : cards->getChildren()) n += card->isVisible();
        return "cards " + std::to_string(n);
    }
    eng::Node* box = eng::findPath(detail, "base/box_popup_message");
    if (!box) return "popup";
    // back() needs a non-empty list. The pet panel is looked for in the box's last child only;
    // otherwise the box is reported as a plain result.
    if (box->getChildren().size() > 0)
        if (eng::Node* info = eng::findPath(box->getChildren().back(), "base/info_panel")) {
            int stars = 0;
            for (int i = 0; i < 4; ++i) {
                eng::Node* star = eng::findPath(info, "star_panel/star_" + std::to_string(i));
                stars += star && star->isVisible();
            }
            return "pet \"" + textAt(info, "name") + "\" " + std::to_string(stars) + " stars level " +
                   textAt(info, "stat_panel/number_level") + " hp " + textAt(info, "gauge_hp_back/num");
        }
    return "result \"" + textAt(box, "text_title") + "\" \"" + textAt(box, "text_contents") + "\"";
}

}  // namespace

void ShopReporter::afterFrame(int frame) {
    // A start frame of zero or less turns the whole run off.
    if (startAt_ <= 0 || frame < startAt_) return;
    GamePlayScene* play = GamePlayScene::getRunningPlayScene();
    GamePlayHUDLayer* hud = play ? play->getHudLayer() : nullptr;
    if (!hud) return;
    if (HudShopNode* shop = hud->getHudShop()) {
        ItemInven* inven = ItemInven::getInstance();
        // Negative means no save yet, zero a failed one, and positive a written one.
        const int saved = shop->lastSaveResult();
        const std::string state =
            "gems " + std::to_string(inven->getGem()) + " gold " + std::to_string(inven->getGold()) +
            ", popup " + popupText(shop) + ", detail " + detailText(shop) + ", pending " +
            std::to_string(GameCommonInfo::getInstance()->gachaBoxResultList.size()) + ", pets " +
            std::to_string(HeroBandInfo::getInstance()->pets.size()) + ", save " +
            (saved < 0 ? "none"
             : saved   ? "written"
                       : "failed");
        if (state != last_) {
            std::printf("frame %d: gem shop tab %d: %s\n", frame, shop->getTab(), state.c_str());
            last_ = state;
        }
        auto* layer = dynamic_cast<ShopEffectLayer*>(shop->getPopup());
        const int code = layer ? layer->getEndCode() : 0;
        // Prints only when a non-zero code is left behind: 0 to 3 is silent, while 3 to 0 prints
        // that opening 3 ended.
        if (code != lastCode_) {
            if (lastCode_) std::printf("frame %d: gem shop opening %d ended\n", frame, lastCode_);
            lastCode_ = code;
        }
    } else if (!last_.empty() && last_ != "closed") {
        std::printf("frame %d: gem shop closed, sub-popups %d\n", frame, play->getSubPopupCount());
        // This marker keeps the closing line from printing again on every later frame.
        last_ = "closed";
    }
    step(frame);
}

// Relies on afterFrame having checked that the play scene and its HUD exist; the shop may still be
// null here.
void ShopReporter::step(int frame) {
    GamePlayScene* play = GamePlayScene::getRunningPlayScene();
    GamePlayHUDLayer* hud = play->getHudLayer();
    HudShopNode* shop = hud->getHudShop();
    if (step_ == kOpen) {
        if (!hud->isHudMenuShown() || !hud->isInputReady() || play->getSubPopupCount() > 0) return;
        eng::Node* button = eng::findPath(hud->getTopPanel(), "button_shop");
        eng::Node* alert = eng::findPath(button, "alert_new");
        std::printf("frame %d: shop button: news mark %s (flag %d)\n", frame,
                    alert && alert->isVisible() ? "shown" : "hidden",
                    GameCommonInfo::getInstance()->shopNewsFlag);
        ItemInven* inven = ItemInven::getInstance();
        // The purse is set before the tap, so the shop opens with these amounts.
        inven->setGem(kPurseGems);
        inven->setGold(kPurseGold);
        std::printf("frame %d: host purse: %d gems, %d gold; tap on \"button_shop\"\n", frame, kPurseGems,
                    kPurseGold);
        tapNode(button);
        step_ = kBuyGems;
        return;
    }
    if (!shop || step_ >= kDone || !shop->isReady()) return;
    if (dynamic_cast<ShopEffectLayer*>(shop->getPopup())) return;  // an opening plays
    // Close what is shown first: a result walks on, a message goes.
    if (eng::Node* detail = shop->getDetailPopup()) {
        eng::Node* ok = eng::findPath(detail, "base/box_popup_message/button_ok");
        if (!ok) ok = eng::findPath(detail, "base/popup_panel/button_ok");
        std::printf("frame %d: tap on the result's \"button_ok\"\n", frame);
        tapNode(ok);
        return;
    }
    if (eng::Node* popup = shop->getPopup()) {
        // The purchase question keeps its Yes button under the same box path, so item_buy_panel is
        // what tells it from a plain message.
        if (eng::Node* box = eng::findPath(popup, "base/box_popup_message");
            box && !eng::findPath(popup, "base/item_buy_panel")) {
            std::printf("frame %d: tap on the message's \"button_ok\"\n", frame);
            tapNode(box->getChildByName("button_ok"));
            return;
        }
    }
    // Nothing open: give the results a moment to come, then the next step.
    if (++idleFrames_ < 10) return;
    idleFrames_ = 0;
    if (step_ == kClose) {
        std::printf("frame %d: tap on \"button_back\"\n", frame);
        tapNode(eng::findPath(shop->getRoot(), "button_back"));
        step_ = kDone;
        return;
    }
    const std::string id = kBuys[step_];
    const int tag = cellTag(shop, id);
    std::printf("frame %d: tap on the cell of %s (tag %d)\n", frame, id.c_str(), tag);
    shop->oneShopItemBuyRun(tag, id);
    // The popup is read straight after the call, so the question has to exist by the time
    // oneShopItemBuyRun returns. Its Yes button is named after the item id.
    eng::Node* yes = eng::findPath(shop->getPopup(), "base/box_popup_message/" + id);
    std::printf("frame %d: tap on Yes\n", frame);
    tapNode(yes);
    ++step_;
}

void ShopReporter::summary() const {
    if (startAt_ <= 0) return;
    // "stopped at step 2" means the gacha purchase was still to come. "done" says the script
    // reached its end, not that each purchase succeeded.
    std::printf("gem shop run: %s\n",
                step_ >= kDone ? "done" : ("stopped at step " + std::to_string(step_)).c_str());
}
