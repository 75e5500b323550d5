#pragma once
// Tab 1 of the hero menu: the leader's skill tree as laid out in
// "res/ui_menu_skill.csb" (every child of "tree_scroll" whose tag is not 1
// is a slot named by the id of the skill it holds), the free skill points,
// and the detail of the selected skill with its level-up button.
//
// A skill shows in the tree when the leader has it and its tree flag (the
// third value of its entry in the hero's unit file, `ST_HERO_SKILL::unlocked`)
// is not 0. A level-up costs skill_level_data cell 2 and stops at cell 1;
// it saves nothing: the hero record goes out with the next play-data save.

#include <list>
#include <string>

#include "core/ScreenInputLock.h"
#include "eng/Event.h"
#include "eng/Scene.h"
#include "eng/ui/Widget.h"

class HudHeroBaseLayer;
class GameUnitB2DBodyNode;
struct ST_HERO_INFO;
struct ST_HERO_SKILL;
struct COMBAT_SKILL_INFO;

/// One skill icon shown in the tree.
struct SKILL_TREE_ICON_INFO {
    eng::ui::Widget* iconBase = nullptr;  // owned by the scene tree
    ST_HERO_SKILL* heroSkill = nullptr;   // the leader's record; not owned
};

namespace heromenu {

/// The number line of a skill's detail at `level`: the group that shows it
/// ("skill_attr" with the attribute icon, "skill_attr_a" with a text label;
/// empty: none), its label (the attribute name for "skill_attr", the
/// localised text for "skill_attr_a") and the number text. A record without
/// damage rows, or without the row a rule reads, gives none. Active numbers
/// are shown as computed, passive ones never below 0.
struct SkillNumberLine {
    std::string group;
    std::string label;
    std::string text;
};
SkillNumberLine skillNumberLine(const std::string& skillId, bool passive, const COMBAT_SKILL_INFO& record,
                                int level);

}  // namespace heromenu

class HudPartSkillLayer : public eng::Layer {
  public:
    static constexpr const char* kLayoutFile = "res/ui_menu_skill.csb";
    static constexpr const char* kIconFile = "res/part_skill_icon.csb";
    static constexpr const char* kDetailFile = "res/part_skill_info_desc.csb";
    static constexpr const char* kSkillIconDir = "res/icon/skillicon/";

    static HudPartSkillLayer* create();
    bool init() override;

    void setHeroBaseLayer(HudHeroBaseLayer* frame) { frame_ = frame; }
    HudHeroBaseLayer* getHeroBaseLayer() const { return frame_; }
    /// The frame is going: forget it.
    void detachFromFrame() { frame_ = nullptr; }

    /// Builds the tree, shows the free points and selects the first icon.
    void showSkillTree();
    void setSkillTreeOneSkillIcon(eng::Node* iconBase, const std::string& skillId, int index);
    /// Redraws level and lock of every icon above level 0.
    void refreshSkillTree();
    /// Selects the icon whose "icon_panel" has `tag` and draws its detail.
    void showSkillTreeOneSkillInfo(int tag);

    void pressTreeSkillButton(eng::ui::Widget* widget, eng::ui::Widget::TouchEventType type);
    void pressSkillLvUpButton(eng::ui::Widget* widget, eng::ui::Widget::TouchEventType type);

    void checkShowMinTime(float dt) { lock_.tick(dt); }
    void setShowMinTime() { lock_.start(); }
    /// The back key is left to the frame.
    bool checkOnKeyReleased(eng::KeyCode, eng::Event*) { return false; }

    eng::Node* getBase() const { return base_; }
    const std::list<SKILL_TREE_ICON_INFO>& getTreeIcons() const { return icons_; }
    const SKILL_TREE_ICON_INFO* getSelectedIcon() const { return selected_; }
    eng::Node* getDetailBase() const { return detailBase_; }
    bool isInputReady() const { return lock_.ready; }

  protected:
    HudPartSkillLayer() = default;

  private:
    COMBAT_SKILL_INFO* combatRecord(const std::string& skillId) const;
    void showFreePoints();
    void drawDetail(const ST_HERO_SKILL& skill);

    HudHeroBaseLayer* frame_ = nullptr;
    eng::Node* base_ = nullptr;
    ScreenInputLock lock_;
    std::list<SKILL_TREE_ICON_INFO> icons_;
    SKILL_TREE_ICON_INFO* selected_ = nullptr;
    eng::Node* detailBase_ = nullptr;
};
