#pragma once
// The hero menu: a full-screen layer over the play scene with five tabs
// (inventory, skills, mastery, quests, pets), one tab layer at a time in
// its middle panel, the gold and gem panel (opens the gem shop) and a close
// button. The HUD creates it, opens one tab, ticks it and offers it the
// back key; the menu reaches the HUD and the scene only through its host.
//
// All five tabs exist.

#include <array>
#include <string>

#include "core/ScreenInputLock.h"
#include "eng/Event.h"
#include "eng/Scene.h"

class GameUnitB2DBodyNode;
class HeroMenuHost;
class HudPartInventoryLayer;
class HudPartMasterLayer;
class HudPartPetLayer;
class HudPartQuestLayer;
class HudPartSkillLayer;
class InvenEquipSlotInfoNode;
struct ST_HERO_INFO;

class HudHeroBaseLayer : public eng::Layer {
  public:
    static constexpr const char* kLayoutFile = "res/ui_menu_hero_base.csb";
    static constexpr int kTabCount = 5;
    /// Tab keys: node names of the tab buttons and string keys of their labels.
    static constexpr std::array<const char*, kTabCount> kTabKeys = {"inventory", "skill", "mastery", "quest",
                                                                    "fellow"};

    /// Two-step create; null when `init` fails.
    static HudHeroBaseLayer* create(HeroMenuHost* host);
    bool init() override;
    void cleanup() override;

    /// Shows tab `tab` (any value outside 0..4 leaves the middle panel empty).
    void heroBaseTopTapButtonRun(int tab);
    void removeMiddleInfoNode();
    void checkShowMinTime(float dt);
    void setShowMinTime() { lock_.start(); }
    /// True when the open tab took the back key.
    bool checkOnKeyReleased(eng::KeyCode code, eng::Event* event);

    void pressTopTapButton(int tag);
    void pressCloseButton();
    void pressVcPanelButton();

    HeroMenuHost* host() const { return host_; }
    eng::Node* getBase() const { return base_; }
    eng::Node* getMiddlePanel() const { return middlePanel_; }
    /// The gold and gem panel; the tabs write it again after a payment.
    eng::Node* getVcPanel() const { return vcPanel_; }
    int getCurrentTab() const { return currentTab_; }
    HudPartInventoryLayer* getInventoryLayer() const { return inventory_; }
    HudPartSkillLayer* getSkillLayer() const { return skill_; }
    HudPartMasterLayer* getMasteryLayer() const { return master_; }
    HudPartQuestLayer* getQuestLayer() const { return quest_; }
    HudPartPetLayer* getPetLayer() const { return pet_; }
    bool isInputReady() const { return lock_.ready; }
    /// The inventory tab's equipment list while its slot question is open
    /// (a rewarded video pays it), else none.
    InvenEquipSlotInfoNode* getEquipSlotQuestionOwner() const;
    /// The pet tab while its slot question is open, else none.
    HudPartPetLayer* getPetSlotQuestionOwner() const;

  protected:
    explicit HudHeroBaseLayer(HeroMenuHost* host) : host_(host) {}

  private:
    HeroMenuHost* host_ = nullptr;
    eng::Node* base_ = nullptr;
    eng::Node* topPanel_ = nullptr;
    eng::Node* middlePanel_ = nullptr;
    eng::Node* vcPanel_ = nullptr;
    ScreenInputLock lock_;
    int currentTab_ = 0;
    HudPartInventoryLayer* inventory_ = nullptr;
    HudPartSkillLayer* skill_ = nullptr;
    HudPartMasterLayer* master_ = nullptr;
    HudPartQuestLayer* quest_ = nullptr;
    HudPartPetLayer* pet_ = nullptr;
};

/// The band's leader on the map and its hero record, as the tabs of `frame`
/// reach them through its host; none without a frame, host or leader.
GameUnitB2DBodyNode* heroMenuLeader(const HudHeroBaseLayer* frame);
ST_HERO_INFO* heroMenuLeaderHero(const HudHeroBaseLayer* frame);
