/*
 * Turns the open hero menu into text and prints that text whenever it differs from the last one.
 * afterFrame reaches the menu through the play scene's HUD, describe picks the layer that is open,
 * and the layer's own function reads labels, flags and lists from the node tree by path. The text
 * is both the output and the change test, so anything added to a description also causes a print
 * when it changes. summary saves the progress, provided a menu was seen before.
 */
#include "HostHeroMenu.h"

#include <cstdio>

#include "core/GameProgress.h"
#include "core/HeroBandInfo.h"
#include "core/HeroInfo.h"
#include "core/ItemInven.h"
#include "eng/ui/ImageView.h"
#include "eng/ui/Text.h"
#include "heromenu/HudHeroBaseLayer.h"
#include "heromenu/HudPartInventoryLayer.h"
#include "heromenu/HudPartMasterLayer.h"
#include "heromenu/HudPartPetLayer.h"
#include "heromenu/HudPartQuestLayer.h"
#include "heromenu/HudPartSkillLayer.h"
#include "heromenu/InvenEquipSlotInfoNode.h"
#include "hud/GamePlayHUDLayer.h"
#include "play/GamePlayScene.h"

namespace {

// A missing node, a hidden one and a node that is no text type all give an empty string, so
// callers can test for emptiness instead of checking nodes. Visibility is asked of the found node
// alone, so a caller that cares about a parent has to test it itself.
std::string textAt(eng::Node* parent, const std::string& path) {
    eng::Node* node = eng::findPath(parent, path);
    if (!node || !node->isVisible()) return "";
    if (auto* t = dynamic_cast<eng::ui::Text*>(node)) return t->getString();
    if (auto* b = dynamic_cast<eng::ui::TextBMFont*>(node)) return b->getString();
    return "";
}

// Gives the file name without its folders, so "ui/icons/up.png" becomes "up.png" and a name
// without a slash is kept whole; a missing or hidden image gives "-", which holds its place in the
// printed line.
std::string imageAt(eng::Node* parent, const std::string& path) {
    auto* image = eng::findPath<eng::ui::ImageView>(parent, path);
    if (!image || !image->isVisible()) return "-";
    const std::string& name = image->getTextureName();
    const size_t slash = name.rfind('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

// The skill tab: every tree icon (id, level or lock, the selection) and the
// selected skill's level, number line and next-level cost.
std::string describeSkills(HudPartSkillLayer* tab) {
    std::string out = "\n  skill points " + textAt(tab->getBase(), "skill_point_panel/num") + ":";
    for (const SKILL_TREE_ICON_INFO& e : tab->getTreeIcons()) {
        eng::Node* panel = e.iconBase->getChildByName(e.heroSkill->skillId);
        const bool locked =
            panel && panel->getChildByName("lock_bg") && panel->getChildByName("lock_bg")->isVisible();
        // The selection is found by comparing addresses, so the loop must take the entries by
        // reference; a copy would match nothing.
        out += "\n    " + std::string(&e == tab->getSelectedIcon() ? "> " : "  ") + e.heroSkill->skillId +
               " " + (locked ? "locked " + textAt(panel, "open_level") : textAt(panel, "level"));
    }
    if (eng::Node* d = tab->getDetailBase()) {
        // Only the shown group's number counts.
        auto number = [&](const char* group) {
            // The group is tested here because textAt looks at the number node alone and would
            // return the text inside a hidden group.
            eng::Node* g = eng::findPath(d, std::string("skill_info_panel/") + group);
            return g && g->isVisible() ? textAt(g, "dmg_num") : std::string();
        };
        // Both groups are joined without a separator since a hidden one adds nothing: with
        // skill_attr hidden and skill_attr_a showing 35 the number is 35 and the cost stays empty.
        out +=
            "\n  detail: level " + textAt(d, "skill_info_panel/skill_level/lv_num") + ", number " +
            number("skill_attr") + number("skill_attr_a") + ", cost " +
            (number("skill_attr").empty() ? std::string() : textAt(d, "skill_info_panel/skill_attr/mp_num"));
        eng::Node* upgrade = d->getChildByName("skill_upgrade_panel");
        if (upgrade && upgrade->isVisible())
            out += ", next " + textAt(upgrade, "skill_level/lv_num") + " for " +
                   textAt(upgrade, "point_panel/num");
        const std::string unlock = textAt(d, "skill_info_panel/unlock_text");
        if (!unlock.empty()) out += ", opens: " + unlock;
    }
    return out;
}

// The quest journal: the rows in order (name, area) and the selected row's
// detail (level, status, kill count).
std::string describeQuests(HudPartQuestLayer* tab) {
    std::string out = "\n  quests:";
    for (const QUEST_LIST_POPUP_INFO& row : tab->getRows()) {
        auto* widget = static_cast<eng::Node*>(row.widget);
        out += "\n    " + std::string(&row == tab->getSelectedRow() ? "> " : "  ") +
               textAt(widget, "content_panel/name") + " @ " + textAt(widget, "content_panel/area");
    }
    eng::Node* info = tab->getBase()->getChildByName("info_panel");
    // Tested on the panel, as textAt would still read the labels below it while it is hidden.
    if (info && info->isVisible())
        out += "\n  detail: " + textAt(info, "level") + ", " + textAt(info, "quest_status") + ", " +
               textAt(info, "region") + " " + textAt(info, "count_info/count_0");
    return out;
}

// The pet tab: the count, every cell (monster, level, dead, summoned, the
// selection; the slot cell), and the selected pet's gauges, button and care
// item counts; the collection view's cells found or not.
std::string describePets(HudPartPetLayer* tab) {
    // View mode 0 lists the pets with the inventory number; another mode is printed as the
    // collection.
    std::string out = tab->getViewMode() == 0
                          ? "\n  pets " + textAt(tab->getBase(), "tree_panel/inven_num") + ":"
                          : std::string("\n  collection:");
    for (const PET_SCROLL_LIST_INFO& c : tab->getCells()) {
        if (!c.cell->isVisible()) continue;
        // The cell kinds are told apart by what they lack: no icon panel is the add-slot cell, an
        // icon panel without a pet is a collection cell, and the test for the panel comes first
        // because the later lines read from it.
        if (!c.iconPanel) {
            out += "\n    [add slot]";
            continue;
        }
        if (!c.pet) {
            out += std::string(" ") +
                   (c.iconPanel->getChildByName("bg_found")->isVisible() ? "found" : "unknown");
            continue;
        }
        eng::Node* active = c.iconPanel->getChildByName("bg_active");
        // A dead pet at level 12 that is selected and summoned reads "> ID Lv 12 dead (summoned)";
        // aliveState 1 is the living state.
        out += "\n    " + std::string(&c == tab->getSelectedCell() ? "> " : "  ") + c.pet->unitId + " Lv " +
               textAt(c.iconPanel, "level") + (c.pet->aliveState == 1 ? "" : " dead") +
               (active && active->isVisible() ? " (summoned)" : "");
    }
    if (eng::Node* info = tab->getPetInfoNode()) {
        out += "\n  detail: " + textAt(info, "name") + " Lv " + textAt(info, "gauge_exp_back/number_level") +
               ", exp " + textAt(info, "gauge_exp_back/num") + ", hp " + textAt(info, "gauge_hp_back/num") +
               ", " +
               (textAt(info, "btn_rest/text").empty() ? textAt(info, "btn_fellow/text")
                                                      : textAt(info, "btn_rest/text"));
        out += "\n  care:";
        for (const auto& b : HudPartPetLayer::kCareButtons)
            out += std::string(" ") + b.itemId + "=" +
                   textAt(info, std::string("care_panel/") + b.name + "/num");
    }
    return out;
}

// The mastery tab: every tree slot (id, level of maximum or lock, the
// selection), the selected mastery's bonus text and materials (held of
// asked), and, while open, the card popup's cards and the announcement.
std::string describeMasteries(HudPartMasterLayer* tab) {
    std::string out = "\n  masteries:";
    for (const MASTERY_TREE_SKILL_INFO& e : tab->getTreeIcons()) {
        const HERO_MASTERY_INFO& m = *e.mastery;
        // A negative level marks a locked mastery, so level 0 of 5 prints "0/5" and -1 prints
        // "locked" with the open_level label.
        out += "\n    " + std::string(&e == tab->getSelectedMastery() ? "> " : "  ") + m.masteryId + " " +
               (m.level < 0 ? "locked " + textAt(e.slot, "open_level")
                            : std::to_string(m.level) + "/" + std::to_string(m.maxLevel));
    }
    if (eng::Node* d = tab->getDetailBase()) {
        out += "\n  detail: " + textAt(d, "skill_info_panel/panel_0/text_option") + ", materials";
        for (int k = 0; k < HudPartMasterLayer::kShownMaterials; ++k) {
            eng::Node* holder = eng::findPath(d, "skill_upgrade_panel/itcard_" + std::to_string(k));
            // Holders that are absent, hidden or without a card are passed over, which also guards
            // the front() below against an empty list.
            if (!holder || !holder->isVisible() || holder->getChildren().empty()) continue;
            eng::Node* cell = holder->getChildren().front();
            out +=
                " " + textAt(cell, "base/icon_panel/num") + "/" + textAt(cell, "base/icon_panel/badge_num");
        }
        eng::Node* upgrade = d->getChildByName("skill_upgrade_panel");
        // The button is asked as well as the panel, so a shown panel whose button is hidden reads
        // "no upgrade".
        const bool open = upgrade && upgrade->isVisible() && upgrade->getChildByName("btn_upgrade") &&
                          upgrade->getChildByName("btn_upgrade")->isVisible();
        out += open ? ", upgrade" : ", no upgrade";
    }
    if (tab->getCardPopup()) {
        out += "\n  cards:";
        for (const MON_CARD_SCROLL_LIST_INFO& c : tab->getCards())
            if (c.item)
                out += std::string(" ") + (&c == tab->getSelectedCard() ? ">" : "") + c.item->itemId + " x" +
                       std::to_string(c.item->count);
    }
    if (eng::Node* popup = tab->getMaterialPopup())
        out += "\n  gained: " + textAt(popup, "base/box_popup_message/text_title");
    return out;
}

std::string describe(HudHeroBaseLayer* menu) {
    // The layer getters serve as the test for the open tab: the first that is not null decides,
    // and the inventory comes last because its description fills the rest of this function. With
    // none of them the result is just the tab number, such as "tab 3".
    std::string out = "tab " + std::to_string(menu->getCurrentTab());
    if (HudPartSkillLayer* skills = menu->getSkillLayer()) return out + describeSkills(skills);
    if (HudPartQuestLayer* quests = menu->getQuestLayer()) return out + describeQuests(quests);
    if (HudPartPetLayer* pets = menu->getPetLayer()) return out + describePets(pets);
    if (HudPartMasterLayer* masteries = menu->getMasteryLayer()) return out + describeMasteries(masteries);
    HudPartInventoryLayer* tab = menu->getInventoryLayer();
    if (!tab) return out;
    out += "\n  slots:";
    for (int i = 0; i < 6; ++i) {
        eng::Node* button =
            eng::findPath(tab->getBase(), std::string("slot_panel/") + HudPartInventoryLayer::kSlotKeys[i]);
        eng::Node* icon = button ? button->getChildByName("icon") : nullptr;
        out += std::string(" ") + HudPartInventoryLayer::kSlotKeys[i] + "=" +
               (icon && icon->isVisible() ? "worn" : "empty");
    }
    out += "\n  summary: damage " + textAt(tab->getBase(), "stat_panel/dmg_num") + " (" +
           imageAt(tab->getBase(), "stat_panel/dmg_icon") + "), defence " +
           textAt(tab->getBase(), "stat_panel/def_num") + ", hp " +
           textAt(tab->getBase(), "stat_panel/gauge_hp_back/num") + ", points " +
           textAt(tab->getBase(), "stat_panel/stat_point_panel/num");
    if (InvenEquipSlotInfoNode* list = tab->getEquipPanel()) {
        out += "\n  slot " + std::to_string(list->getSlot()) + " list, inven_num " +
               textAt(list->getBase(), "inven_num") + ":";
        for (const ITEM_INVEN_POPUP_INFO& row : list->getRows()) {
            if (!row.item) {
                out += "\n    [add slot]";
                continue;
            }
            eng::Node* panel = row.rowNode->getChildByName("equip_panel");
            // Here the selection comes from the row's mark and the worn state from the item key,
            // so one row can show both.
            const bool selected = row.selectMark && row.selectMark->isVisible();
            out += "\n    " + std::string(selected ? "> " : "  ") + textAt(panel, "name") + " " +
                   textAt(panel, "text_level") + " arrow " + imageAt(panel, "arrow") +
                   (row.item->pk == list->getEquippedKey() ? " (worn)" : "");
        }
    }
    // Being part of the text, a change of gold alone is enough for a new print while this tab is
    // open.
    out += "\n  gold " + std::to_string(ItemInven::getInstance()->getGold());
    return out;
}

}  // namespace

void HeroMenuReporter::afterFrame(int frame, GamePlayScene* play) {
    GamePlayHUDLayer* hud = play ? play->getHudLayer() : nullptr;
    HudHeroBaseLayer* menu = hud ? hud->getHeroMenu() : nullptr;
    // An empty text stands for a closed menu; it cannot be mistaken for an open one, whose text
    // starts with "tab ".
    const std::string now = menu ? describe(menu) : "";
    if (now == last_) return;
    if (menu) {
        // Stays set after the menu closes, so summary still saves then.
        used_ = true;
        std::printf("frame %d: hero menu %s\n", frame, now.c_str());
    } else {
        std::printf("frame %d: hero menu closed\n", frame);
    }
    last_ = now;
}

void HeroMenuReporter::summary() const {
    if (!used_) return;
    // The menu itself writes nothing; the next save point keeps its changes.
    const bool saved = GameProgress::getInstance()->savePlayAllData();
    std::printf("hero menu: save %s\n", saved ? "written" : "failed");
}
