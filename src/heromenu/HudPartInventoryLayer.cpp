/*
 * Draws the inventory tab and keeps one list panel, for an equipment slot or an item kind, in its
 * information area. equipSlotButtonRun and notEquipSlotButtonRun both clear the old panel through
 * removeInfoNode before they build theirs. compare_ carries the main option of the worn item from
 * the slot icons to the list, so it has to be filled before the list is drawn. The stat point
 * panel hangs on the frame but is ticked, closed and forgotten from here. The leader is reached
 * through frame_, which setHeroBaseLayer must set before the show calls.
 */
#include "heromenu/HudPartInventoryLayer.h"

#include <cstdio>

#include "core/CommonUtil.h"
#include "core/GameFileDataInfo.h"
#include "core/HeroInfo.h"
#include "core/HeroSkillRules.h"
#include "core/ItemInven.h"
#include "core/TableCells.h"
#include "core/UnitVocab.h"
#include "eng/ui/ImageView.h"
#include "eng/ui/LayoutLoader.h"
#include "heromenu/HeroMenuHost.h"
#include "heromenu/HeroMenuUi.h"
#include "heromenu/HudHeroBaseLayer.h"
#include "heromenu/InvenEquipSlotInfoNode.h"
#include "heromenu/InvenNotEquipSlotInfoNode.h"
#include "heromenu/InvenStatDetailInfoNode.h"
#include "heromenu/ItemInfoPanels.h"
#include "units/GameUnitB2DBodyNode.h"

namespace {

std::string ratio(float a, float b) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%d/%d", static_cast<int>(a), static_cast<int>(b));
    return buf;
}

// A maximum of 0 or less shows an empty gauge.
float percentOf(float value, float max) {
    return max > 0.f ? value / max * 100.f : 0.f;
}

// The bar uses the exact values while the text cuts both numbers toward zero: 45.7 of 60 fills the
// gauge to about 76.2 percent and reads "45/60".
void setGauge(eng::Node* back, float value, float max) {
    if (!back) return;
    if (auto* bar = back->getChildByName<eng::ui::LoadingBar>("gauge"))
        bar->setPercent(percentOf(value, max));
    heromenu::setLabel(back, "num", ratio(value, max));
}

}  // namespace

HudPartInventoryLayer* HudPartInventoryLayer::create() {
    return eng::createWithInit(new HudPartInventoryLayer());
}

bool HudPartInventoryLayer::init() {
    if (!eng::Layer::init()) return false;
    lock_.time = 0.f;
    lock_.ready = false;
    base_ = heromenu::addLayoutBase(this, kLayoutFile);
    if (!base_) return false;
    slotPanel_ = base_->getChildByName("slot_panel");
    infoPanel_ = base_->getChildByName("info_panel");
    statPanelNode_ = base_->getChildByName("stat_panel");
    if (!slotPanel_ || !infoPanel_) return false;
    for (int i = 0; i < static_cast<int>(kSlotKeys.size()); ++i) {
        eng::Node* button = slotPanel_->getChildByName(kSlotKeys[i]);
        if (!button) continue;
        button->setTag(i);
        heromenu::bindTouchEnded(button, [this, i] {
            if (lock_.ready) pressEquipSlotButton(i);
        });
        heromenu::setLabel(button, "text", getLocalString(kSlotKeys[i]));
        // A slot starts in its empty look, background shown and item icon hidden.
        // showAllEquipSlotEquipItemIcon skips slots without an item, so it relies on this state
        // being there already.
        if (eng::Node* bg = button->getChildByName("bg_icon")) bg->setVisible(true);
        if (eng::Node* icon = button->getChildByName("icon")) {
            icon->setVisible(false);
            heromenu::loadImage(icon, "", iteminfo::kIconPlaceholder);
        }
    }
    for (int i = 0; i < static_cast<int>(kKindKeys.size()); ++i) {
        eng::Node* button = slotPanel_->getChildByName(kKindKeys[i]);
        if (!button) continue;
        button->setTag(i);
        heromenu::bindTouchEnded(button, [this, i] {
            if (lock_.ready) pressNotEquipSlotButton(i);
        });
        heromenu::setLabel(button, "text", getLocalString(kKindKeys[i]));
    }
    heromenu::bindTouchEnded(statPanelNode_, [this] {
        if (lock_.ready) pressStatPanelButton();
    });
    setShowMinTime();
    return true;
}

// While it is still the frame's inventory tab, a tab that goes drops any
// unapplied stat preview; the stat panel (a child of the frame) goes with it.
void HudPartInventoryLayer::cleanup() {
    // The link tells an ordinary tab change from a frame that is going: in the second case
    // detachFromFrame has cleared frame_ and this block is skipped. leader() needs frame_ too,
    // which is why the link is dropped only afterwards.
    if (frame_ && frame_->getInventoryLayer() == this) {
        if (statPanel_) removeStatDetailInfoNode();
        if (GameUnitB2DBodyNode* unit = leader()) unit->changeUnitStat();
    }
    frame_ = nullptr;
    eng::Layer::cleanup();
}

void HudPartInventoryLayer::detachFromFrame() {
    if (statPanel_) statPanel_->setHeroBaseLayer(nullptr);
    if (equipPanel_) equipPanel_->setHeroBaseLayer(nullptr);
    if (notEquipPanel_) notEquipPanel_->setHeroBaseLayer(nullptr);
    frame_ = nullptr;
}

GameUnitB2DBodyNode* HudPartInventoryLayer::leader() const {
    return frame_ && frame_->host() ? frame_->host()->getLeaderUnit() : nullptr;
}

eng::Node* HudPartInventoryLayer::slotButton(int slot) const {
    return slot >= 0 && slot < 6 ? slotPanel_->getChildByName(kSlotKeys[slot]) : nullptr;
}

eng::Node* HudPartInventoryLayer::kindButton(int kind) const {
    return kind >= 0 && kind < 3 ? slotPanel_->getChildByName(kKindKeys[kind]) : nullptr;
}

// Each member is cleared before its panel is removed, so anything that runs during the removal
// already finds no panel here. Resetting both choices matters for the tap checks: after slot 2 and
// then the potion button, a tap on slot 2 must find chosenSlot_ at -1, or it would be taken for a
// repeat.
void HudPartInventoryLayer::removeInfoNode() {
    if (equipPanel_) {
        InvenEquipSlotInfoNode* panel = equipPanel_;
        equipPanel_ = nullptr;
        panel->removeFromParent();
    }
    if (notEquipPanel_) {
        InvenNotEquipSlotInfoNode* panel = notEquipPanel_;
        notEquipPanel_ = nullptr;
        panel->removeFromParent();
    }
    chosenSlot_ = -1;
    chosenKind_ = -1;
}

// The order is fixed by compare_. It is emptied first, so an empty slot leaves nothing to compare
// with; chosenSlot_ is set next, since showAllEquipSlotEquipItemIcon fills compare_ only for that
// slot; the list is drawn last, once compare_ holds the worn item's main option. Icons and marker
// are still updated when the panel cannot be created.
void HudPartInventoryLayer::equipSlotButtonRun(int slot) {
    removeInfoNode();
    compare_ = ST_KEY_VALUE_INFO();
    chosenSlot_ = slot;
    InvenEquipSlotInfoNode* panel = InvenEquipSlotInfoNode::create();
    if (panel) {
        infoPanel_->addChild(panel);
        equipPanel_ = panel;
        panel->setHeroBaseLayer(frame_);
    }
    showAllEquipSlotEquipItemIcon();
    if (panel) panel->showEquipSlotInfo(slot);
    eng::Node* marker = slotPanel_->getChildByName("box_select");
    if (eng::Node* button = slotButton(slot); marker && button) marker->setPosition(button->getPosition());
}

void HudPartInventoryLayer::pressEquipSlotButton(int tag) {
    if (tag < 0 || tag > 5 || tag == chosenSlot_) return;
    equipSlotButtonRun(tag);
    setShowMinTime();
}

void HudPartInventoryLayer::notEquipSlotButtonRun(int kind) {
    removeInfoNode();
    chosenKind_ = kind;
    InvenNotEquipSlotInfoNode* panel = InvenNotEquipSlotInfoNode::create();
    if (panel) {
        infoPanel_->addChild(panel);
        notEquipPanel_ = panel;
        panel->setHeroBaseLayer(frame_);
        panel->showNotEquipSlotInfo(kind);
    }
    eng::Node* marker = slotPanel_->getChildByName("box_select");
    if (eng::Node* button = kindButton(kind); marker && button) marker->setPosition(button->getPosition());
}

void HudPartInventoryLayer::pressNotEquipSlotButton(int tag) {
    if (tag < 0 || tag > 2 || tag == chosenKind_) return;
    notEquipSlotButtonRun(tag);
    setShowMinTime();
}

// The icon layout's base is stretched to the button's size on each axis separately: a base of 100
// by 80 on a button of 120 by 120 gets scales 1.2 and 1.5. It is then centred in the icon node,
// which needs the anchor to count for its position. Callers clear the icon's old children first,
// as this only adds one.
void HudPartInventoryLayer::buildSlotIcon(int slot, const std::string& iconName, const ST_ITEM* item) {
    eng::Node* button = slotButton(slot);
    eng::Node* icon = button ? button->getChildByName("icon") : nullptr;
    if (!icon) return;
    eng::Node* iconNode = eng::ui::createNode(iteminfo::kIconLayout);
    if (!iconNode) return;
    icon->addChild(iconNode);
    setInvenEquipItemIcon(iconNode, "res/icon/itemicon/" + iconName, item);
    if (eng::Node* base = iconNode->getChildByName("base")) {
        const eng::Size b = base->getContentSize();
        const eng::Size s = button->getContentSize();
        // A base without a size keeps its scale, which avoids a division by zero.
        if (b.width > 0.f && b.height > 0.f) {
            base->setScaleX(s.width / b.width);
            base->setScaleY(s.height / b.height);
        }
        base->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
        base->setIgnoreAnchorPointForPosition(false);
        const eng::Size is = icon->getContentSize();
        base->setPosition(eng::Vec2(is.width * 0.5f, is.height * 0.5f));
    }
}

void HudPartInventoryLayer::showAllEquipSlotEquipItemIcon() {
    GameUnitB2DBodyNode* unit = leader();
    if (!unit || !unit->heroInfo) return;
    ItemInven* inven = ItemInven::getInstance();
    for (int i = 0; i < 6; ++i) {
        // A negative key marks an empty slot. A key whose item is not found in box 0 is treated
        // the same, and the slot is passed over without being reset.
        const int64_t key = unit->heroInfo->equipSlots[i];
        ST_ITEM* item = key >= 0 ? inven->getInvenItemWithPK(0, key) : nullptr;
        eng::Node* button = slotButton(i);
        if (!item || !button) continue;
        if (eng::Node* bg = button->getChildByName("bg_icon")) bg->setVisible(false);
        eng::Node* icon = button->getChildByName("icon");
        if (!icon) continue;
        icon->removeAllChildren();
        const std::string iconName = iteminfo::itemIconName(item->itemId);
        if (tableRow("item_data", item->itemId)) {
            buildSlotIcon(i, iconName, item);
            if (i == chosenSlot_) getEquipItemFirstOptionVal(&compare_, item);
        }
        icon->setVisible(true);
    }
}

// Updates one slot instead of redrawing all six: equipped 1 puts on the row's item, 0 empties the
// slot, and another value only refreshes the panels. compare_ is rewritten for whatever slot is
// passed, so it describes the chosen slot only if that is the one passed.
void HudPartInventoryLayer::showEquipSlotItemIcon(int slot, ITEM_INVEN_POPUP_INFO* row, int equipped) {
    if (slot < 0 || slot > 5) return;
    eng::Node* button = slotButton(slot);
    if (equipped == 1) {
        if (!row || !row->item) return;
        if (button) {
            if (eng::Node* bg = button->getChildByName("bg_icon")) bg->setVisible(false);
            if (eng::Node* icon = button->getChildByName("icon")) {
                icon->removeAllChildren();
                buildSlotIcon(slot, row->iconFile, row->item);
                icon->setVisible(true);
            }
        }
        getEquipItemFirstOptionVal(&compare_, row->item);
    } else if (equipped == 0) {
        if (button) {
            if (eng::Node* bg = button->getChildByName("bg_icon")) bg->setVisible(true);
            if (eng::Node* icon = button->getChildByName("icon")) {
                icon->setVisible(false);
                icon->removeAllChildren();
            }
        }
        compare_ = ST_KEY_VALUE_INFO();
    }
    // compare_ is settled by now, so the list is refreshed against the newly worn item or the
    // emptied slot.
    if (equipPanel_) {
        equipPanel_->refreshArrows();
        if (row && row->selectMark) equipPanel_->showSelectedItemInfo(row->selectMark->getTag());
    }
    showStatPanelDetailInfo();
}

void HudPartInventoryLayer::showStatPanelDetailInfo() {
    GameUnitB2DBodyNode* unit = leader();
    if (!unit || !statPanelNode_) return;
    eng::Node* panel = statPanelNode_;
    heromenu::loadImage(panel, "dmg_icon", "res/icon/attributeicon/dps.png");
    eng::Color3B colour = eng::Color3B::white();
    float damage = 0.f;
    bool decided = false;
    ST_ITEM* weapon = nullptr;
    if (unit->heroInfo && unit->heroInfo->equipSlots[0] >= 0)
        weapon = ItemInven::getInstance()->getInvenItemWithPK(0, unit->heroInfo->equipSlots[0]);
    // A weapon whose main option has an attribute index from 5 to 9 decides number, icon and
    // colour by itself, even when the leader's value there is 0.
    if (weapon) {
        ST_KEY_VALUE_INFO main;
        getEquipItemFirstOptionVal(&main, weapon);
        const int index = getAttributeIndex(main.key.c_str());
        if (index >= 5 && index <= 9) {
            damage = unit->unitAttr[index];
            heromenu::loadImage(panel, "dmg_icon", getAttributeicon(main.key.c_str()));
            colour = getAttriColor(main.key);
            decided = true;
        }
    }
    // Otherwise the first attack above 0 in this order wins, not the highest: normal 0, water 12
    // and fire 30 show 12 in water's colour. Normal attack keeps the white number and the dps
    // icon. With nothing above 0 the poison value set beforehand stays, also in white.
    if (!decided) {
        static constexpr const char* kOrder[] = {"attack_normal", "attack_water", "attack_fire",
                                                 "attack_earth",  "attack_magic", "attack_poison"};
        damage = unit->unitAttr[ATTR_ATTACK_POISON];
        for (const char* key : kOrder) {
            const float value = unit->unitAttr[getAttributeIndex(key)];
            if (value > 0.f) {
                damage = value;
                if (std::string(key) != "attack_normal") {
                    heromenu::loadImage(panel, "dmg_icon", getAttributeicon(key));
                    colour = getAttriColor(key);
                }
                break;
            }
        }
    }
    if (eng::Node* num = panel->getChildByName("dmg_num")) {
        heromenu::setLabel(num, "", std::to_string(static_cast<int>(damage)));
        heromenu::setTextColour(num, colour);
    }
    heromenu::setLabel(panel, "def_num",
                       std::to_string(static_cast<int>(unit->unitAttr[ATTR_DEFENCE_NORMAL])));
    setGauge(panel->getChildByName("gauge_hp_back"), unit->unitHp, unit->maxHp);
    setGauge(panel->getChildByName("gauge_mp_back"), unit->unitMp, unit->maxMp);
    if (eng::Node* exp = panel->getChildByName("gauge_exp_back")) {
        setGauge(exp, unit->unitExp, unit->maxExp);
        heromenu::setLabel(exp, "number_level", std::to_string(unit->unitLevel));
    }
    const int points = unit->heroInfo ? unit->heroInfo->freeStatPoints : 0;
    heromenu::setLabel(panel, "stat_point_panel/num", std::to_string(points));
    heromenu::setLabel(panel, "stat_point_panel/text", getLocalString("Stat Point"));
}

void HudPartInventoryLayer::pressStatPanelButton() {
    if (statPanel_ || !frame_) return;
    InvenStatDetailInfoNode* panel = InvenStatDetailInfoNode::create();
    if (!panel) return;
    // The panel is hung on the frame so that it lies over the whole menu, not just the middle
    // panel. It gets its frame link before the two show calls.
    frame_->addChild(panel);
    statPanel_ = panel;
    panel->setHeroBaseLayer(frame_);
    panel->showPointStatInfo();
    panel->showAttributeList();
    setShowMinTime();
}

// Serves the back key as well as cleanup. An open equipment list shows its selected item again and
// rechecks its buttons once the stat panel has gone.
void HudPartInventoryLayer::removeStatDetailInfoNode() {
    if (statPanel_) {
        InvenStatDetailInfoNode* panel = statPanel_;
        panel->removeFromParent();
        statPanel_ = nullptr;
    }
    if (equipPanel_) {
        equipPanel_->reshowSelectedItem();
        equipPanel_->checkAllButtonTouchEnable();
    }
}

// The stat panel lies on top, so it takes the key first; only without it is the open list asked.
bool HudPartInventoryLayer::checkOnKeyReleased(eng::KeyCode code, eng::Event* event) {
    if (code != eng::KeyCode::KEY_BACK) return false;
    if (statPanel_) {
        removeStatDetailInfoNode();
        return true;
    }
    if (equipPanel_) return equipPanel_->checkOnKeyReleased(code, event);
    if (notEquipPanel_) return notEquipPanel_->checkOnKeyReleased(code, event);
    return false;
}

// The frame ticks only the tabs, so the panels opened from this tab, the stat panel on the frame
// included, get their time from here.
void HudPartInventoryLayer::checkShowMinTime(float dt) {
    if (equipPanel_) equipPanel_->checkShowMinTime(dt);
    if (notEquipPanel_) notEquipPanel_->checkShowMinTime(dt);
    if (statPanel_) statPanel_->checkShowMinTime(dt);
    lock_.tick(dt);
}
