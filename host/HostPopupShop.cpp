/*
 * Prints the state of the popup shop whenever it differs from the frame before. afterFrame finds
 * the shop through the HUD and lets describe turn it into one text, which is compared with the
 * text kept in last_. describe reads the rows and labels on screen through rowLine and textAt, and
 * leaves the socket shop and the hatchery to describeSocketOrHatchery. Whatever is put into the
 * text is thereby also watched for changes.
 */
#include "HostPopupShop.h"

#include <cstdio>

#include "core/HeroBandInfo.h"
#include "core/ItemInven.h"
#include "eng/ui/Text.h"
#include "hud/GamePlayHUDLayer.h"
#include "play/GamePlayScene.h"
#include "shop/GamePopupShopNode.h"

namespace {

// Gives an empty string for a null parent, a missing path, a hidden node or one that is not a
// text, so callers can chain lookups without checks. Only the node at the end of the path is asked
// whether it is visible.
std::string textAt(eng::Node* parent, const std::string& path) {
    eng::Node* node = parent ? eng::findPath(parent, path) : nullptr;
    if (!node || !node->isVisible()) return "";
    auto* t = dynamic_cast<eng::ui::Text*>(node);
    return t ? t->getString() : "";
}

std::string rowLine(const ITEM_INVEN_POPUP_INFO& row, bool selected) {
    // The panel is looked up beside the selection mark when the row has one, else below the row
    // node. If it is missing, the row still gets its line, with empty name and level.
    eng::Node* base = row.selectMark ? row.selectMark->getParent() : row.rowNode;
    eng::Node* panel = base ? base->getChildByName("equip_panel") : nullptr;
    return std::string("\n    ") + (selected ? "> " : "  ") + textAt(panel, "name") + " " +
           textAt(panel, "text_level");
}

/// The socket shop and the hatchery: the tab, a running animation, an open
/// question, then the goods their actions move: gold, the equipment with its
/// open sockets and runes, the other items and the pets.
std::string describeSocketOrHatchery(GamePopupShopNode* shop) {
    std::string out =
        "type " + std::to_string(shop->getType()) + " tab " + std::to_string(shop->rewardSubTab());
    if (shop->getAnimationLayer()) out += ", animation";
    if (eng::Node* popup = shop->getPopup())
        out += "\n  question: " + textAt(popup, "base/box_popup_message/text_contents");
    ItemInven* inven = ItemInven::getInstance();
    out += "\n  gold " + std::to_string(inven->getGold()) + "\n  equipment:";
    // An item with 1 of 3 sockets open and one rune reads "id (sockets 1/3 rune)", so opening a
    // socket and setting a rune each change the text.
    for (const ST_ITEM& item : inven->getItemInvenP(0)->items) {
        out += " " + item.itemId + " (sockets " + std::to_string(item.openSockets) + "/" +
               std::to_string(item.maxSockets);
        for (const SOCKET_RUN_INFO& rune : item.runes) out += " " + rune.runeId;
        out += ")";
    }
    out += "\n  other items:";
    for (const ST_ITEM& item : inven->getItemInvenP(1)->items)
        out += " " + item.itemId + " x" + std::to_string(item.count);
    out += "\n  pets:";
    for (const ST_PET_UNIT_INFO& pet : HeroBandInfo::getInstance()->pets)
        out +=
            " " + pet.unitId + " Lv " + std::to_string(pet.level) + " grade " + std::to_string(pet.petGrade);
    return out;
}

// The result always begins with the shop's type and is never empty; afterFrame relies on this to
// tell an open shop from none.
std::string describe(GamePopupShopNode* shop) {
    if (shop->getType() == POPUP_SHOP_SOCKET || shop->getType() == POPUP_SHOP_PET_HATCH)
        return describeSocketOrHatchery(shop);
    const ShopEquipItemPart& part = shop->equipPart();
    eng::Node* root = shop->getRoot();
    std::string out = "type " + std::to_string(shop->getType());
    out += part.mode() == ShopEquipItemPart::PART_SELL        ? ", selling"
           : part.mode() == ShopEquipItemPart::PART_DISMANTLE ? ", dismantling"
                                                              : ", buying";
    if (part.mode() == ShopEquipItemPart::PART_NONE) {
        out += ":";
        // The selected row is recognised by its address, so the loop has to walk the rows by
        // reference; a copy would never match.
        for (const ITEM_INVEN_POPUP_INFO& row : shop->getShopRows())
            out += rowLine(row, &row == shop->getSelectedRow()) + " for " + std::to_string(row.price);
        out += "\n  price " + textAt(root, "shop_panel/btn_panel/gold_box/num");
    } else {
        out += ":";
        for (const ITEM_INVEN_POPUP_INFO& row : part.rows()) {
            // Rows without a node or with a hidden one are left out. A row that has no item is
            // marked as worn.
            if (!row.rowNode || !row.rowNode->isVisible()) continue;
            out += rowLine(row, row.selectMark && row.selectMark->isVisible()) + (row.item ? "" : " (worn)");
        }
        out += "\n  total " + textAt(part.getPartRoot(), "shop_panel/btn_panel/btn_sell/num");
    }
    if (eng::Node* popup = shop->getPopup())
        out += "\n  question: " + textAt(popup, "base/box_popup_message/text_contents");
    ItemInven* inven = ItemInven::getInstance();
    // The inventory's gold stands beside the number shown on the panel, so a panel that lags
    // behind can be seen in the line.
    out += "\n  gold " + std::to_string(inven->getGold()) + " (panel " +
           textAt(root, "vc_panel/gold_box/num") + "), equipment " +
           std::to_string(inven->getItemInvenP(0)->items.size());
    // The other items by id and count: what potions, scrolls, crafting and
    // trainings take and give.
    out += "\n  items";
    for (const ST_ITEM& item : inven->getItemInvenP(1)->items)
        out += " " + item.itemId + "x" + std::to_string(item.count);
    return out;
}

}  // namespace

void PopupShopReporter::afterFrame(int frame, GamePlayScene* play) {
    GamePlayHUDLayer* hud = play ? play->getHudLayer() : nullptr;
    GamePopupShopNode* shop = hud ? hud->getPopupShopNode() : nullptr;
    // Empty stands for no shop. last_ starts empty too, so nothing is printed until a shop has
    // been opened.
    const std::string now = shop ? describe(shop) : "";
    if (now == last_) return;
    if (shop)
        std::printf("frame %d: popup shop %s\n", frame, now.c_str());
    else
        std::printf("frame %d: popup shop closed\n", frame);
    last_ = now;
}
