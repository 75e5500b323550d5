#pragma once
// A loaded play scene with its leader (the hero-menu fixture) and helpers
// for the popup shop: opening a type with its lock run out, and finding
// and tapping its widgets.

#include <string>

#include "core/ItemDrop.h"
#include "core/ItemGenerate.h"
#include "core/ItemInven.h"
#include "eng/Node.h"
#include "heromenu/HeroMenuFixture.h"
#include "shop/GamePopupShopNode.h"
#include "support/EquipItems.h"

class PopupShopFixture : public HeroMenuFixture {
  protected:
    void TearDown() override {
        getWeaponShopItemList()->clear();
        getArmorShopItemList()->clear();
        HeroMenuFixture::TearDown();
    }
    /// Opens the shop of `type` and lets its input lock run out.
    GamePopupShopNode* openShop(int type) {
        hud->showPopupShopNode(type);
        h.step(31);
        return hud->getPopupShopNode();
    }
    GamePopupShopNode* shop() const { return hud->getPopupShopNode(); }
    /// A node under the shop's root ("base").
    eng::Node* at(const std::string& path) const {
        return shop() && shop()->getRoot() ? eng::findPath(shop()->getRoot(), path) : nullptr;
    }
    /// Taps the node and lets the lock run out again.
    void tapAndWait(eng::Node* node) {
        tapNode(node);
        h.step(31);
    }
    /// `count` pieces of a fixed item of `id`, added forced (eggs are one
    /// entry each).
    void giveItem(const std::string& id, int count) {
        ST_ITEM item;
        ASSERT_TRUE(setFixedItem(&item, id.c_str())) << id;
        item.count = count;
        ASSERT_TRUE(ItemInven::getInstance()->addaddItemToInven(&item, true));
    }
    /// A sickle for a shop list (not in the inventory); its price is
    /// getShopItemPrice's, 198 x level at grade 0.
    static ST_ITEM shopWeapon(const std::string& id, int level = 1) {
        return testsupport::equipItem(id, {.optionValue = 5.f, .level = level});
    }
};
