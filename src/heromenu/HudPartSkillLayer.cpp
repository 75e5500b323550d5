/*
 * Draws the leader hero's skill tree, shows the details of one skill and spends skill points on
 * it. showSkillTree puts an icon into each slot of the layout and records the visible ones in
 * icons_; a tap hands the icon's tag to showSkillTreeOneSkillInfo, which rebuilds the detail panel
 * through drawDetail. Levels and points live in the hero's data, while damage and cost figures
 * come from the combat record of the leader's unit, so a level-up changes the hero first and then
 * copies the level to the record. selected_ points into icons_, which must therefore not grow
 * while a skill is selected.
 */
#include "heromenu/HudPartSkillLayer.h"

#include <cstdio>
#include <cstring>

#include "core/ExpTables.h"
#include "core/GameFileDataInfo.h"
#include "core/HeroInfo.h"
#include "core/HeroSkillRules.h"
#include "core/TableCells.h"
#include "eng/ui/ImageView.h"
#include "eng/ui/Layout.h"
#include "eng/ui/LayoutLoader.h"
#include "eng/ui/Text.h"
#include "heromenu/HeroMenuHost.h"
#include "heromenu/HeroMenuUi.h"
#include "heromenu/HudHeroBaseLayer.h"
#include "units/CombatSkillInfo.h"
#include "units/GameUnitB2DBodyNode.h"

namespace {

using TouchType = eng::ui::Widget::TouchEventType;

constexpr const char* kPassivePattern = "pattern_passive";

// The format must hold exactly one int conversion; output beyond 63 characters is cut.
std::string formatInt(const char* format, int value) {
    char buf[64];
    std::snprintf(buf, sizeof buf, format, value);
    return buf;
}

std::string levelRatio(int level, int maxLevel) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%d/%d", level, maxLevel);
    return buf;
}

// A skill without a row or cell here counts as active.
bool isPassiveSkill(const std::string& skillId) {
    const std::string* pattern = tableCell("skill_data", skillId, 8);
    return pattern && *pattern == kPassivePattern;
}

// The passive skills whose number adds a value of the skill they belong to.
struct PassiveExtra {
    // Skill id that gets the extra; compared in full, so the "_i" variants need entries of their
    // own.
    const char* passive;
    // Row id of the linked skill inside the table below. For "a_lifespore" the extra is column 7
    // of the row "skd_spore_bomb" in "skill_damage_data".
    const char* linked;
    const char* table;
    int column;
};
constexpr PassiveExtra kPassiveExtras[] = {
    {"a_morespore", "skd_spore_bomb", "skill_summon_data", 1},
    {"a_morespore_i", "skd_spore_bomb_ice", "skill_summon_data", 1},
    {"a_lifespore", "skd_spore_bomb", "skill_damage_data", 7},
    {"a_lifespore_i", "skd_spore_bomb_ice", "skill_damage_data", 7},
    {"a_moredagger", "skd_dagger_rain", "skill_effect_data", 1},
    {"a_lifelinetrap", "skd_line_trap", "skill_damage_data", 7},
};

// A missing row or cell of the linked skill adds 0; a real cell counts its
// digits before the point.
int passiveExtra(const std::string& skillId) {
    for (const auto& e : kPassiveExtras)
        if (skillId == e.passive) return tableCellInt(e.table, e.linked, e.column, 0);
    return 0;
}

// Cuts toward zero and does not round: 7.9 gives 7 and -0.5 gives 0. The value must fit an int.
int intPart(float value) {
    return static_cast<int>(value);
}

// Shows a number line in its group of `panel`; true when the line went
// into "skill_attr" (the group that also carries the cost).
bool drawNumberLine(eng::Node* panel, const heromenu::SkillNumberLine& line) {
    // An empty group name is how skillNumberLine says that a skill has no number; then nothing is
    // shown and the groups stay hidden.
    eng::Node* group = panel && !line.group.empty() ? panel->getChildByName(line.group) : nullptr;
    if (!group) return false;
    group->setVisible(true);
    heromenu::setLabel(group, "dmg_num", line.text);
    // The two groups read the label differently: "skill_attr_a" prints it as finished text, while
    // "skill_attr" takes it as an attribute key that selects the icon. skillNumberLine fills the
    // label to match.
    if (line.group == "skill_attr_a") {
        heromenu::setLabel(group, "attr_desc", line.label);
        return false;
    }
    setAttribute_Icon_ValTxt(group->getChildByName<eng::ui::ImageView>("attribute_icon"),
                             group->getChildByName<eng::ui::TextBMFont>("dmg_num"), line.label.c_str());
    return true;
}

// Must run before drawNumberLine, which only switches its own group on and never the other one
// off.
void hideGroups(eng::Node* panel) {
    if (!panel) return;
    for (const char* name : {"skill_attr", "skill_attr_a"})
        if (eng::Node* g = panel->getChildByName(name)) g->setVisible(false);
}

// The unlock conditions of a skill the leader's unit does not have yet.
void drawUnlockText(eng::Node* label, const std::string& skillId) {
    const auto* row = tableRow("skill_unlock_data", skillId);
    if (!label || !row) return;
    // A level below 1 drops the level line, and "-1" as the first skill drops the skill line. With
    // level 5 and a required skill both lines show, level first; with neither, the label is left
    // untouched.
    const int level = rowCellInt(row, 1, 0);
    const std::string first = rowCellText(row, 2);
    char levelLine[256];
    std::snprintf(levelLine, sizeof levelLine, "%s : %d", getLocalString("sk_unlock_level").c_str(), level);
    const std::string skillLine = getLocalString("sk_pre_skill") + " : " + getLocalString(first);
    std::string text;
    if (first == "-1")
        text = level >= 1 ? levelLine : "";
    else
        text = level >= 1 ? std::string(levelLine) + "\n" + skillLine : skillLine;
    if (text.empty()) return;
    heromenu::setLabel(label, "", text);
    label->setVisible(true);
}

// Finds the tappable panel of an icon by skill id. This works because setSkillTreeOneSkillIcon
// renames the layout's "icon_panel" to the id, so the lookup and that renaming have to change
// together.
eng::Node* iconPanelOf(const SKILL_TREE_ICON_INFO& entry) {
    return entry.iconBase && entry.heroSkill ? entry.iconBase->getChildByName(entry.heroSkill->skillId)
                                             : nullptr;
}

}  // namespace

// Chooses which figure of a skill is shown and in which group, computed for the given level, which
// callers pass with bonus levels included. A line with an empty group means there is nothing to
// show; that is the result for a record without damage rows and for active skills not named below.
heromenu::SkillNumberLine heromenu::skillNumberLine(const std::string& id, bool passive,
                                                    const COMBAT_SKILL_INFO& record, int level) {
    SkillNumberLine line;
    const auto& rows = record.damages;
    if (rows.empty()) return line;
    // Figures grow linearly. At level 3, with 5 per level and a base of 20, the int line gives 35;
    // with 0.5 per level and a base of 2.0, the real line gives 3.5, shown as 3.
    auto intLine = [&](std::size_t i) { return level * rows[i].damagePerLevel + rows[i].damageBase; };
    auto realLine = [&](std::size_t i) { return intPart(level * rows[i].damageReal2 + rows[i].damageReal1); };
    auto is = [&](std::initializer_list<const char*> ids) {
        for (const char* s : ids)
            if (id == s) return true;
        return false;
    };
    auto set = [&](const char* group, const std::string& label, const std::string& text) {
        line.group = group;
        line.label = label;
        line.text = text;
    };
    if (passive) {
        int number = 0;
        std::string label;
        // This skill takes its duration from the real columns whatever its attribute says; other
        // passives do so only when the attribute is "lifetime".
        if (id == "a_howling") {
            label = getLocalString("lifetime");
            number = realLine(0);
        } else {
            label = getLocalString(rows[0].damageAttr);
            const int extra = passiveExtra(id);
            // The linked skill's value is added before negative totals are raised to 0, so an
            // extra of 4 and an own value of -1 show 3.
            number = extra + (rows[0].damageAttr == "lifetime" ? realLine(0) : intLine(0));
        }
        set("skill_attr_a", label, formatInt("%d", number < 0 ? 0 : number));
    } else if (is({"skd_melee_whip", "skd_melee_sickle", "skd_melee_flail"})) {
        set("skill_attr", rows[0].damageAttr, formatInt("%d(%%)", intLine(0)));
    } else if (is({"skd_demonroar", "skd_dagger_rain", "skd_blood_spike", "skd_line_trap"})) {
        set("skill_attr", rows[0].damageAttr, formatInt("%d", intLine(0)));
    } else if (id == "skd_demon_rage") {
        // The figure sits in the second damage row, so a record with just one row shows no number.
        if (rows.size() >= 2) set("skill_attr", rows[1].damageAttr, formatInt("%d", intLine(1)));
    } else if (id == "skd_spore_bomb" || id == "skd_spore_bomb_ice") {
        std::string key;
        // The number and its attribute key come from the linked skill and not from the record,
        // which only had to have a damage row to get this far.
        const int number = getLinkSkillDmg(id.c_str(), level, &key);
        if (id == "skd_spore_bomb")
            set("skill_attr", key, formatInt("%d", number));
        else
            set("skill_attr_a", getLocalString(key), formatInt("%d", number));
    } else if (is({"skd_purple_skin", "skd_cashu_ooze"})) {
        set("skill_attr_a", getLocalString("lifetime"), formatInt("%d", realLine(0)));
    } else if (id == "skd_green_mist") {
        if (rows.size() >= 2)
            set("skill_attr_a", getLocalString(rows[1].damageAttr), formatInt("%d", intLine(1)));
    }
    return line;
}

HudPartSkillLayer* HudPartSkillLayer::create() {
    return eng::createWithInit(new HudPartSkillLayer());
}

bool HudPartSkillLayer::init() {
    if (!eng::Layer::init()) return false;
    frame_ = nullptr;
    base_ = nullptr;
    lock_.time = 0.f;
    lock_.ready = false;
    icons_.clear();
    selected_ = nullptr;
    detailBase_ = nullptr;
    base_ = heromenu::addLayoutBase(this, kLayoutFile);
    if (!base_) return false;
    setShowMinTime();
    return true;
}

// Null without a leader unit or when the unit has no record of the skill. drawDetail relies on
// this to choose between the figures and the unlock conditions.
COMBAT_SKILL_INFO* HudPartSkillLayer::combatRecord(const std::string& skillId) const {
    GameUnitB2DBodyNode* unit = heroMenuLeader(frame_);
    return unit ? unit->getSelectedSkillInfo(skillId) : nullptr;
}

void HudPartSkillLayer::showFreePoints() {
    eng::Node* panel = base_->getChildByName("skill_point_panel");
    ST_HERO_INFO* h = heroMenuLeaderHero(frame_);
    if (!panel) return;
    heromenu::setLabel(panel, "text", getLocalString("Skill Point"));
    // Without a leader hero the number keeps its last text.
    if (h) heromenu::setLabel(panel, "num", formatInt("%d", h->freeSkillPoints));
}

void HudPartSkillLayer::showSkillTree() {
    eng::Node* scroll = eng::findPath(base_, "tree_panel/tree_scroll");
    if (scroll) {
        // Slots are filled in child order; the copy keeps the walk stable
        // while slots get their icon parts.
        const std::vector<eng::Node*> children = scroll->getChildren();
        int index = 0;
        for (eng::Node* slot : children) {
            // Children with tag 1 are not skill slots; they keep their content and use up no
            // index.
            if (slot->getTag() == 1) continue;
            if (auto* layout = dynamic_cast<eng::ui::Layout*>(slot)) layout->setBackGroundColorOpacity(0);
            slot->removeAllChildren();
            eng::Node* part = eng::ui::createNode(kIconFile);
            eng::Node* iconBase = part ? part->getChildByName("base") : nullptr;
            if (part) slot->addChild(part);
            if (iconBase) {
                // The icon part is centred in its slot, which needs the anchor to count for the
                // position.
                iconBase->setIgnoreAnchorPointForPosition(false);
                iconBase->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
                const eng::Size size = slot->getContentSize();
                iconBase->setPosition(eng::Vec2(size.width / 2.f, size.height / 2.f));
                // The slot's node name in the layout is the skill id, so the layout decides which
                // skill stands where.
                setSkillTreeOneSkillIcon(iconBase, slot->getName(), index);
            }
            // Counts hidden skills too, so tags can have gaps and are not positions in icons_. If
            // the second of three slots is hidden, icons_ holds two entries with tags 0 and 2;
            // lookups must compare tags.
            ++index;
        }
    }
    showFreePoints();
    // Opens with the first visible skill selected. This comes after the loop because adding to
    // icons_ may move its entries and leave selected_ dangling.
    if (!icons_.empty())
        if (eng::Node* panel = iconPanelOf(icons_.front())) showSkillTreeOneSkillInfo(panel->getTag());
}

void HudPartSkillLayer::setSkillTreeOneSkillIcon(eng::Node* iconBase, const std::string& skillId, int index) {
    auto* base = dynamic_cast<eng::ui::Widget*>(iconBase);
    if (!base) return;
    ST_HERO_SKILL* skill = getHeroSkillDataWithId(heroMenuLeaderHero(frame_), skillId.c_str());
    eng::Node* panel = base->getChildByName("icon_panel");
    // A skill the hero lacks or has not been given yet is hidden and gets no entry in icons_, so
    // it can be neither selected nor refreshed.
    if (!skill || skill->unlocked == 0 || !panel) {
        base->setVisible(false);
        return;
    }
    panel->setTag(index);
    // From here on the panel is found by skill id and no longer as "icon_panel"; see iconPanelOf.
    panel->setName(skillId);
    eng::Node* slotbg = panel->getChildByName("slotbg");
    eng::Node* slotbgB = panel->getChildByName("slotbg_b");
    if (slotbg) slotbg->setVisible(false);
    if (slotbgB) slotbgB->setVisible(false);
    if (eng::Node* bg = isPassiveSkill(skillId) ? slotbgB : slotbg) bg->setVisible(true);
    eng::Node* lockBg = panel->getChildByName("lock_bg");
    eng::Node* openLevel = panel->getChildByName("open_level");
    for (eng::Node* n : {lockBg, openLevel, panel->getChildByName("select")})
        if (n) n->setVisible(false);
    auto showOpenLevel = [&] {
        const std::string* level = tableCell("skill_unlock_data", skillId, 1);
        if (!level || !openLevel) return;
        heromenu::setLabel(openLevel, "", *level);
        openLevel->setVisible(true);
    };
    const std::string* iconFile = tableCell("skill_data", skillId, 3);
    // Without an icon file the skill is drawn as locked and gets no touch handler, though it still
    // enters icons_.
    if (!iconFile) {
        if (eng::Node* icon = panel->getChildByName("icon")) icon->setVisible(false);
        if (lockBg) lockBg->setVisible(true);
        showOpenLevel();
    } else {
        heromenu::bindTouch(panel,
                            [this](eng::ui::Widget* w, TouchType type) { pressTreeSkillButton(w, type); });
        heromenu::loadImage(panel, "icon", std::string(kSkillIconDir) + *iconFile);
        // A negative base level means locked. Such an icon stays tappable, so that its details can
        // be read. Level 0 is open but not learned and shows a ratio such as "0/10".
        if (skill->baseLevel < 0) {
            if (lockBg) lockBg->setVisible(true);
            showOpenLevel();
        } else if (eng::Node* level = panel->getChildByName("level")) {
            heromenu::setLabel(
                level, "",
                levelRatio(skill->baseLevel + skill->bonusLevel, getSkillMaxLevelInfo(skillId.c_str())));
            level->setVisible(true);
        }
    }
    icons_.push_back({base, skill});
}

// Brings the lock and level of every learned skill up to date, not just the selected one. The
// ratio includes bonus levels, so base 3 with bonus 2 and a maximum of 10 reads "5/10"; skills at
// level 0 or below are left as drawn.
void HudPartSkillLayer::refreshSkillTree() {
    for (const auto& entry : icons_) {
        eng::Node* panel = iconPanelOf(entry);
        const ST_HERO_SKILL* skill = entry.heroSkill;
        if (!panel || skill->baseLevel <= 0) continue;
        if (eng::Node* lockBg = panel->getChildByName("lock_bg")) lockBg->setVisible(false);
        if (eng::Node* level = panel->getChildByName("level")) {
            heromenu::setLabel(level, "",
                               levelRatio(skill->baseLevel + skill->bonusLevel,
                                          getSkillMaxLevelInfo(skill->skillId.c_str())));
            level->setVisible(true);
        }
    }
}

void HudPartSkillLayer::pressTreeSkillButton(eng::ui::Widget* widget, TouchType type) {
    if (type != TouchType::ENDED || !lock_.ready || !widget) return;
    showSkillTreeOneSkillInfo(widget->getTag());
    // Restarts the input lock, so that a quick second tap is ignored.
    setShowMinTime();
}

void HudPartSkillLayer::pressSkillLvUpButton(eng::ui::Widget*, TouchType type) {
    if (type != TouchType::ENDED || !lock_.ready || !selected_) return;
    ST_HERO_INFO* h = heroMenuLeaderHero(frame_);
    ST_HERO_SKILL* skill = selected_->heroSkill;
    if (!h || !skill) return;
    const std::string id = skill->skillId;
    const auto* row = tableRow("skill_level_data", id);
    if (!row) return;
    // A missing maximum counts as 0, which refuses every level-up below.
    const int maxLevel = rowCellInt(row, 1, 0);
    const int cost = rowCellInt(row, 2, 0);
    // A locked skill is refused here too, not only by its hidden panel.
    if (skill->baseLevel < 0) return;
    // The maximum limits the base level alone; bonus levels do not use it up. With base 4, maximum
    // 5, cost 2 and 3 free points, one press gives base 5 and 1 free point, and the next press is
    // refused.
    if (h->freeSkillPoints < cost || skill->baseLevel >= maxLevel) return;
    skill->baseLevel += 1;
    // The cost moves from free to spent points, so their sum stays the same; the three changes
    // belong together.
    skill->spentPoints += cost;
    h->freeSkillPoints -= cost;
    // The detail is drawn anew: it replaces the point panel whose touch runs
    // this handler, so nothing of it is touched from here on.
    eng::Node* panel = iconPanelOf(*selected_);
    // The icon panel is fetched before this call because the call resets selected_. It belongs to
    // the tree and not to the detail, so it outlives the redraw. Tags start at 0, so -1 matches no
    // icon and just clears the detail.
    showSkillTreeOneSkillInfo(panel ? panel->getTag() : -1);
    if (panel)
        if (eng::Node* level = panel->getChildByName("level")) {
            heromenu::setLabel(level, "", levelRatio(skill->baseLevel + skill->bonusLevel, maxLevel));
            level->setVisible(true);
        }
    showFreePoints();
    GameUnitB2DBodyNode* unit = heroMenuLeader(frame_);
    if (COMBAT_SKILL_INFO* record = combatRecord(id)) {
        // The combat record carries base and bonus as one level, so both are written here;
        // otherwise the unit would keep the old level.
        record->skillLevel = skill->baseLevel + skill->bonusLevel;
        if (frame_ && frame_->host()) frame_->host()->allSkillBtnTouch();
    }
    if (unit) unit->checkSkillUnlock();
    // Runs after the unlock check, so that any skill levels changed by it are drawn as well.
    refreshSkillTree();
}

// Rebuilds the detail from nothing for the icon with this tag. The old detail and both pointers
// are dropped first, so an unknown tag leaves an empty panel and no selection.
void HudPartSkillLayer::showSkillTreeOneSkillInfo(int tag) {
    eng::Node* infoPanel = base_->getChildByName("info_panel");
    if (infoPanel) infoPanel->removeAllChildren();
    selected_ = nullptr;
    detailBase_ = nullptr;
    if (icons_.empty()) return;
    // No early exit: each icon has to be visited so that the previous selection mark is switched
    // off.
    for (auto& entry : icons_) {
        eng::Node* panel = iconPanelOf(entry);
        eng::Node* select = panel ? panel->getChildByName("select") : nullptr;
        const bool match = panel && panel->getTag() == tag;
        if (select) select->setVisible(match);
        if (match) selected_ = &entry;
    }
    if (!selected_ || !infoPanel) return;
    detailBase_ = heromenu::addLayoutBase(infoPanel, kDetailFile);
    // drawDetail uses detailBase_ unchecked and so runs only when the layout has loaded.
    if (detailBase_) drawDetail(*selected_->heroSkill);
}

void HudPartSkillLayer::drawDetail(const ST_HERO_SKILL& skill) {
    const std::string& id = skill.skillId;
    const int level = skill.baseLevel + skill.bonusLevel;
    const int maxLevel = getSkillMaxLevelInfo(id.c_str());
    eng::Node* info = detailBase_->getChildByName("skill_info_panel");
    eng::Node* upgrade = detailBase_->getChildByName("skill_upgrade_panel");
    bool passive = false;
    if (const auto* row = tableRow("skill_data", id)) {
        heromenu::setLabel(info, "skill_name", getLocalString(rowCellText(row, 1)));
        heromenu::setLabel(info, "skill_desc", getLocalString(rowCellText(row, 2)));
        heromenu::loadImage(info, "skill_icon_box/icon_skill",
                            std::string(kSkillIconDir) + rowCellText(row, 3));
        passive = rowCellText(row, 8) == kPassivePattern;
    }
    if (info) {
        if (eng::Node* group = info->getChildByName("skill_level")) {
            // The group depends on the base level, so a skill that has bonus levels but was never
            // learned shows no level.
            if (skill.baseLevel < 1) {
                group->setVisible(false);
            } else {
                heromenu::setLabel(group, "text_level", getLocalString("Skill Level"));
                eng::Node* num = group->getChildByName("lv_num");
                heromenu::setLabel(num, "", levelRatio(level, maxLevel));
                if (skill.bonusLevel > 0) heromenu::setTextColour(num, eng::Color3B(255, 255, 0));
            }
        }
        // Both number groups start hidden, so a skill without a combat record shows only its
        // unlock text.
        hideGroups(info);
    }
    const COMBAT_SKILL_INFO* record = combatRecord(id);
    if (!record) {
        drawUnlockText(info ? info->getChildByName("unlock_text") : nullptr, id);
    } else {
        // The number line is drawn for passives too; the order of the two tests matters. A true
        // result proves that info and its "skill_attr" group exist, which is why they are used
        // below without a check.
        if (drawNumberLine(info, heromenu::skillNumberLine(id, passive, *record, level)) && !passive) {
            eng::Node* attr = info->getChildByName("skill_attr");
            eng::Node* icon = attr->getChildByName("mp_icon");
            eng::Node* label = attr->getChildByName("mp");
            eng::Node* num = attr->getChildByName("mp_num");
            // Type 1 costs mana and type 2 health; any other type hides the cost. At base level 3,
            // with 1.5 per level and a base cost of 10, the sum 14.5 is shown as 14.
            if (record->consumeType == 1 || record->consumeType == 2) {
                const bool mana = record->consumeType == 1;
                heromenu::loadImage(icon, "",
                                    mana ? "res/icon/attributeicon/mp.png" : "res/icon/attributeicon/hp.png");
                heromenu::setLabel(label, "", mana ? "MP" : "HP");
                // The cost follows the learned level alone.
                heromenu::setLabel(
                    num, "",
                    formatInt("%d", intPart(skill.baseLevel * record->costPerLevel + record->costBase)));
            } else {
                for (eng::Node* n : {icon, label, num})
                    if (n) n->setVisible(false);
            }
        }
    }
    if (!upgrade) return;
    hideGroups(upgrade);
    // There is no next level for a locked skill or one whose base level is at the maximum, so the
    // upgrade part goes away, together with its button.
    if (skill.baseLevel < 0 || skill.baseLevel >= maxLevel) {
        upgrade->setVisible(false);
        return;
    }
    if (eng::Node* group = upgrade->getChildByName("skill_level")) {
        heromenu::setLabel(group, "text_level", getLocalString("Next Level"));
        heromenu::setLabel(group, "lv_num", formatInt("%d", skill.baseLevel + 1));
    }
    // The label counts learned levels, but the figure includes the bonus so that it compares with
    // the current one above. With base 3 and bonus 2 the label says 4 while the number is worked
    // out for level 6.
    if (record) drawNumberLine(upgrade, heromenu::skillNumberLine(id, passive, *record, level + 1));
    eng::Node* point = upgrade->getChildByName("point_panel");
    if (!point) return;
    // The point panel is new with each detail, so its handler has to be bound on every draw.
    heromenu::bindTouch(point, [this](eng::ui::Widget* w, TouchType type) { pressSkillLvUpButton(w, type); });
    heromenu::setLabel(point, "text", getLocalString("Skill Level up Point"));
    eng::Node* num = point->getChildByName("num");
    eng::Node* button = point->getChildByName("btn_up");
    const std::string* cost = tableCell("skill_level_data", id, 2);
    ST_HERO_INFO* h = heroMenuLeaderHero(frame_);
    if (!cost) {
        if (num) num->setVisible(false);
        heromenu::tintButton(button, false);
        return;
    }
    const int points = tableCellInt("skill_level_data", id, 2, 0);
    heromenu::setLabel(num, "", formatInt("%d", points));
    // Having exactly the needed points is enough. The tint and red number only inform; the panel
    // still takes touches, and pressSkillLvUpButton checks the points again itself.
    if (h && points > h->freeSkillPoints) {
        heromenu::tintButton(button, false);
        heromenu::setTextColour(num, eng::Color3B(255, 0, 0));
    }
}
