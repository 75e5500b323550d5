// The popup shop's frame: one shop at a time with one raise of the
// sub-popup count, the input lock, the close button, the back key, the
// gold-and-gem panel and the single popup and animation slots.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "eng/ui/Text.h"
#include "hud/HudScreenStandIn.h"
#include "shop/PopupShopFixture.h"

namespace {

class PopupShopFrameTest : public PopupShopFixture {
  protected:
    /// Map shops that are children of the HUD.
    int shopsOnHud() const {
        int n = 0;
        for (eng::Node* child : hud->getChildren()) {
            n += dynamic_cast<GamePopupShopNode*>(child) != nullptr;
            auto* standIn = dynamic_cast<HudScreenStandIn*>(child);
            n += standIn && standIn->kind() == "popup_shop";
        }
        return n;
    }
};

SHOP_EFFECT_INFO effect(int endCode, bool loop) {
    return shopSkillEffect("dummyeffect", "", loop, endCode, {640.f, 360.f});
}

// A shop that records the end codes its effect watcher hands back.
class EndProbeShop : public GamePopupShopNode {
  public:
    static EndProbeShop* create() { return eng::createWithInit(new EndProbeShop()); }
    void showSocketMakeAni(int stage) override { steps.push_back(stage); }
    void socketMakeAniEnd() override {
        steps.push_back(0);
        removeAniPopupNode();
    }
    std::vector<int> steps;
};

TEST_F(PopupShopFrameTest, OneShopAtATimeRaisesTheCountOnce) {
    struct Case {
        const char* name;
        std::vector<int> types;
        bool real;  // the last one is the popup shop itself
    };
    for (const Case& c : {Case{"weapons", {1}, true}, Case{"weapons, then armour", {1, 2}, true},
                          Case{"armour, potions, weapons", {2, 4, 1}, true},
                          Case{"weapons, then the socket shop", {1, 6}, true},
                          Case{"weapons, then an unknown type", {1, 9}, true}}) {
        SCOPED_TRACE(c.name);
        for (int type : c.types) {
            hud->showPopupShopNode(type);
            EXPECT_EQ(shopsOnHud(), 1);
            EXPECT_EQ(scene->getSubPopupCount(), 1);
        }
        EXPECT_EQ(shop() != nullptr, c.real);
        if (shop()) EXPECT_EQ(shop()->getType(), c.types.back() == 9 ? 1 : c.types.back());
        hud->removePopupShopNode();
        hud->removePopupShopNode();
        EXPECT_EQ(shopsOnHud(), 0);
        EXPECT_EQ(scene->getSubPopupCount(), 0);
    }
}

TEST_F(PopupShopFrameTest, CloseButtonActsOnlyAfterTheLock) {
    hud->showPopupShopNode(POPUP_SHOP_WEAPON);
    ASSERT_NE(shop(), nullptr);
    eng::Node* close = at("btn_close");
    tapNode(close);
    h.step(29);  // 0.48 s: still locked
    tapNode(close);
    ASSERT_NE(shop(), nullptr);
    h.step(1);
    tapNode(close);
    EXPECT_EQ(shop(), nullptr);
    EXPECT_EQ(scene->getSubPopupCount(), 0);
}

TEST_F(PopupShopFrameTest, TitleAndGoldPanelFollowTheInventory) {
    ItemInven::getInstance()->setGold(1234);
    ItemInven::getInstance()->setGem(56);
    ASSERT_NE(openShop(POPUP_SHOP_ARMOR), nullptr);
    auto text = [&](const char* path) {
        auto* t = dynamic_cast<eng::ui::Text*>(at(path));
        return t ? t->getString() : std::string("?");
    };
    EXPECT_EQ(text("text_title"), getLocalString("title_weapon_shop"));
    EXPECT_EQ(text("vc_panel/gold_box/num"), "1234");
    EXPECT_EQ(text("vc_panel/gem_box/num"), "56");
    tapAndWait(at("vc_panel"));
    EXPECT_NE(hud->getHudShop(), nullptr);  // the gem shop over the popup shop
    EXPECT_NE(shop(), nullptr);
}

TEST_F(PopupShopFrameTest, BackKeyTakesTheAnimationThenThePopupsThenTheShop) {
    ASSERT_NE(openShop(POPUP_SHOP_WEAPON), nullptr);
    auto back = [&] { return hud->checkOnKeyReleased(eng::KeyCode::KEY_BACK, nullptr); };
    ASSERT_NE(shop()->showEffectAnimation(effect(ANI_END_SOCKET_MAKE_END, false)), nullptr);
    shop()->setPopupNode(eng::Node::create());
    EXPECT_TRUE(back());
    EXPECT_NE(shop()->getPopup(), nullptr);  // nothing while the animation runs
    EXPECT_NE(shop()->getAnimationLayer(), nullptr);
    shop()->removeAniPopupNode();

    EXPECT_TRUE(back());
    EXPECT_EQ(shop()->getPopup(), nullptr);
    shop()->equipPart().gainedItems().push_back({"itmat_iron", 1});
    shop()->equipPart().showAddMatItemInfo();
    ASSERT_NE(shop()->equipPart().getGainedPopup(), nullptr);
    EXPECT_TRUE(back());
    EXPECT_EQ(shop()->equipPart().getGainedPopup(), nullptr);
    EXPECT_NE(shop(), nullptr);
    EXPECT_TRUE(back());  // the HUD closes the shop
    EXPECT_EQ(shop(), nullptr);
    EXPECT_EQ(scene->getSubPopupCount(), 0);
}

TEST_F(PopupShopFrameTest, PopupSlotHoldsOneAndTheEffectSlotRelaysEndCodes) {
    ASSERT_NE(openShop(POPUP_SHOP_WEAPON), nullptr);
    eng::Node* first = eng::Node::create();
    shop()->setPopupNode(first);
    shop()->setPopupNode(eng::Node::create());
    EXPECT_EQ(first->getParent(), nullptr);

    // A stage-1 code loops and asks for stage 2 once after its second loop;
    // a stage-2 code reports its end once the animation ends.
    EndProbeShop* probe = EndProbeShop::create();
    probe->setHud(hud);
    hud->addChild(probe);
    ASSERT_NE(probe->showEffectAnimation(effect(ANI_END_SOCKET_MAKE, true)), nullptr);
    eng::Node* layer = probe->getAnimationLayer();
    ASSERT_NE(probe->showEffectAnimation(effect(ANI_END_SOCKET_MAKE, true)), nullptr);
    EXPECT_EQ(layer->getParent(), nullptr);  // the slot holds one
    h.step(90);
    EXPECT_EQ(probe->steps, std::vector<int>{2});
    ASSERT_NE(probe->showEffectAnimation(effect(ANI_END_SOCKET_MAKE_END, false)), nullptr);
    h.step(60);
    EXPECT_EQ(probe->steps, (std::vector<int>{2, 0}));
    EXPECT_EQ(probe->getAnimationLayer(), nullptr);
    // A stage whose skeleton is missing still ends, so nobody waits behind the dimmer.
    probe->showEffectAnimation(shopSkillEffect("no_such_effect", "", false, ANI_END_SOCKET_MAKE_END, {}));
    h.step(10);
    EXPECT_EQ(probe->steps, (std::vector<int>{2, 0, 0}));
    EXPECT_EQ(probe->getAnimationLayer(), nullptr);
    probe->removeFromParent();
}

}  // namespace
