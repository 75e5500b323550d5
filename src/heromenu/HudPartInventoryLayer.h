#pragma once
// Tab 0 of the hero menu: the leader's six equipment slots with the worn
// items' icons, the three buttons of the other item kinds, the summary of
// the leader's fighting numbers (a tap opens the stat point panel over the
// whole menu) and the information area holding one list panel: the chosen
// slot's equipment list or the chosen kind's grid.

#include <array>

#include "core/ItemKeyValues.h"
#include "core/ScreenInputLock.h"
#include "eng/Event.h"
#include "eng/Scene.h"

class HudHeroBaseLayer;
class InvenEquipSlotInfoNode;
class InvenNotEquipSlotInfoNode;
class InvenStatDetailInfoNode;
class GameUnitB2DBodyNode;
struct ITEM_INVEN_POPUP_INFO;

class HudPartInventoryLayer : public eng::Layer {
  public:
    static constexpr const char* kLayoutFile = "res/ui_menu_inventory.csb";
    static constexpr std::array<const char*, 6> kSlotKeys = {"weapon", "armor",    "helmet",
                                                             "ring",   "necklace", "costume"};
    static constexpr std::array<const char*, 3> kKindKeys = {"potion", "rune", "material"};

    static HudPartInventoryLayer* create();
    bool init() override;
    void cleanup() override;

    void setHeroBaseLayer(HudHeroBaseLayer* frame) { frame_ = frame; }
    HudHeroBaseLayer* getHeroBaseLayer() const { return frame_; }
    /// The frame is going: forget it and let the stat panel forget it too.
    void detachFromFrame();

    void equipSlotButtonRun(int slot);
    void notEquipSlotButtonRun(int kind);
    void showStatPanelDetailInfo();
    void showEquipSlotItemIcon(int slot, ITEM_INVEN_POPUP_INFO* row, int equipped);
    void showAllEquipSlotEquipItemIcon();
    void removeInfoNode();
    void removeStatDetailInfoNode();
    void checkShowMinTime(float dt);
    void setShowMinTime() { lock_.start(); }
    bool checkOnKeyReleased(eng::KeyCode code, eng::Event* event);

    void pressEquipSlotButton(int tag);
    void pressNotEquipSlotButton(int tag);
    void pressStatPanelButton();

    eng::Node* getBase() const { return base_; }
    InvenEquipSlotInfoNode* getEquipPanel() const { return equipPanel_; }
    InvenNotEquipSlotInfoNode* getNotEquipPanel() const { return notEquipPanel_; }
    InvenStatDetailInfoNode* getStatPanel() const { return statPanel_; }
    int getChosenSlot() const { return chosenSlot_; }
    int getChosenKind() const { return chosenKind_; }
    /// The main option of the item worn in the chosen slot (empty key and 0
    /// for an empty slot): what the list and the detail view compare with.
    const ST_KEY_VALUE_INFO& getCompareInfo() const { return compare_; }
    GameUnitB2DBodyNode* leader() const;
    bool isInputReady() const { return lock_.ready; }

  protected:
    HudPartInventoryLayer() = default;

  private:
    eng::Node* slotButton(int slot) const;
    eng::Node* kindButton(int kind) const;
    void buildSlotIcon(int slot, const std::string& iconName, const struct ST_ITEM* item);

    HudHeroBaseLayer* frame_ = nullptr;
    eng::Node* base_ = nullptr;
    eng::Node* slotPanel_ = nullptr;
    eng::Node* infoPanel_ = nullptr;
    eng::Node* statPanelNode_ = nullptr;
    ScreenInputLock lock_;
    InvenEquipSlotInfoNode* equipPanel_ = nullptr;
    InvenNotEquipSlotInfoNode* notEquipPanel_ = nullptr;
    InvenStatDetailInfoNode* statPanel_ = nullptr;
    int chosenSlot_ = -1;
    int chosenKind_ = -1;
    ST_KEY_VALUE_INFO compare_;
};
