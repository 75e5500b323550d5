#pragma once
// The stat point panel over the whole hero menu: the six stats, the free
// points and 24 attribute lines. Points go first into a preview (a tap, or
// one every 0.1 s after holding a stat for a second); the leader shows the
// preview at once, and the hero record changes only on Apply. Cancel,
// closing the panel or closing the menu drops the preview.

#include <array>
#include <vector>

#include "core/ScreenInputLock.h"
#include "core/UnitVocab.h"
#include "eng/Event.h"
#include "eng/Node.h"
#include "eng/ui/Widget.h"

class HudHeroBaseLayer;
class HudPartInventoryLayer;
class GameUnitB2DBodyNode;

class InvenStatDetailInfoNode : public eng::Node {
  public:
    static constexpr const char* kLayoutFile = "res/part_stat_detail.csb";
    static constexpr const char* kLineLayout = "res/part_stat_detail_attr_text.csb";
    static constexpr float kHoldSeconds = 1.0f;
    static constexpr float kRepeatSeconds = 0.1f;
    static constexpr std::array<const char*, 24> kAttributes = {
        "attack_normal",        "attack_water",         "attack_fire",    "attack_earth",
        "attack_magic",         "defence_normal",       "hitpoint",       "manapoint",
        "criticalchance_ratio", "criticaldamage_ratio", "block_ratio",    "dodge_ratio",
        "armor_penetrate",      "resist_normal",        "resist_water",   "resist_fire",
        "resist_earth",         "resist_magic",         "hp_regen",       "mp_regen",
        "reflect_dmg_r",        "ext_dmg_human",        "ext_dmg_undead", "ext_dmg_beast"};

    static InvenStatDetailInfoNode* create();
    bool init() override;
    void cleanup() override;

    void setHeroBaseLayer(HudHeroBaseLayer* frame) { frame_ = frame; }
    void showPointStatInfo();
    void showAttributeList();
    void runStatUp();
    void changePointStataInfo();
    void changeAttributeListText();
    void checkShowButtonUp();
    void checkShowApplyCancelButton(bool on);
    void upBtnTickUpdate(float dt);
    void checkShowMinTime(float dt) { lock_.tick(dt); }
    void setShowMinTime() { lock_.start(); }
    bool checkOnKeyReleased(eng::KeyCode /*code*/, eng::Event* /*event*/) { return false; }

    void pressStatUpLayout(eng::ui::Widget* row, eng::ui::Widget::TouchEventType type);
    void pressApplyButton();
    void pressCancelButton();
    void pressCloseButton();

    /// The spent points of the six stats, preview included
    /// (`changeUnitStatChangeAttrShow` reads them).
    const int* previewPoints() const { return points_.data(); }
    int previewFreePoints() const { return freePoints_; }
    int heldStat() const { return held_; }
    float holdTime() const { return holdTime_; }
    eng::Node* getBase() const { return base_; }
    const std::vector<eng::Node*>& attributeTexts() const { return attrTexts_; }
    bool isInputReady() const { return lock_.ready; }

  protected:
    InvenStatDetailInfoNode() = default;

  private:
    GameUnitB2DBodyNode* leader() const;
    HudPartInventoryLayer* inventory() const;
    void refreshSummary();

    HudHeroBaseLayer* frame_ = nullptr;
    eng::Node* base_ = nullptr;
    eng::Node* statPanel_ = nullptr;
    ScreenInputLock lock_;
    std::array<int, STAT_COUNT> points_{};
    int freePoints_ = 0;
    std::vector<eng::Node*> attrTexts_;
    float holdTime_ = 0.f;
    int held_ = -1;
};
