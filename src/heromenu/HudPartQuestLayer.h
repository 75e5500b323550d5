#pragma once
// Tab 3 of the hero menu, the quest journal: every unlocked, accepted,
// reward and completed quest, grouped by state and newest first, and the
// details of the tapped row (name, level, area, region, description, state
// and kill progress). It changes no game state.

#include <vector>

#include "core/ScreenInputLock.h"
#include "eng/Event.h"
#include "eng/Scene.h"
#include "eng/ui/Widget.h"
#include "events/QuestFunctions.h"

class HudHeroBaseLayer;

namespace heromenu {

/// Inserts a copy of `row` into `rows` at its journal place: accepted and
/// reward quests first, then unlocked, then completed ones; newest time stamp
/// first inside a group. A row goes before the first row of its own group
/// that is not newer, or of a later group, so among equal stamps the one
/// inserted later stands first.
void insertQuestRowByTime(std::vector<QUEST_LIST_POPUP_INFO>& rows, const QUEST_LIST_POPUP_INFO& row);

/// The level a quest shows on `difficulty`: +100 on nightmare, +200 on hell,
/// unless the quest keeps its level on every difficulty.
int questJournalLevel(const QUEST_INFO& quest, int difficulty);

}  // namespace heromenu

class HudPartQuestLayer : public eng::Layer {
  public:
    static constexpr const char* kLayoutFile = "res/ui_menu_quest.csb";
    static constexpr const char* kRowFile = "res/part_quest_list.csb";

    static HudPartQuestLayer* create();
    bool init() override;

    void setHeroBaseLayer(HudHeroBaseLayer* frame) { frame_ = frame; }
    void detachFromFrame() { frame_ = nullptr; }

    void setQuestInfoList();
    void addQuestListPopupInfoListByTime(QUEST_LIST_POPUP_INFO* row);
    void showQuestList();
    void pressQuestSelectButton(eng::ui::Widget* widget, eng::ui::Widget::TouchEventType type);
    void showSelectedQuestInfo(int tag);

    void checkShowMinTime(float dt) { lock_.tick(dt); }
    void setShowMinTime() { lock_.start(); }
    /// The back key is left to the frame.
    bool checkOnKeyReleased(eng::KeyCode, eng::Event*) { return false; }

    eng::Node* getBase() const { return base_; }
    const std::vector<QUEST_LIST_POPUP_INFO>& getRows() const { return rows_; }
    const QUEST_LIST_POPUP_INFO* getSelectedRow() const { return selected_; }
    bool isInputReady() const { return lock_.ready; }

  protected:
    HudPartQuestLayer() = default;

  private:
    HudHeroBaseLayer* frame_ = nullptr;
    eng::Node* base_ = nullptr;
    ScreenInputLock lock_;
    std::vector<QUEST_LIST_POPUP_INFO> rows_;
    QUEST_LIST_POPUP_INFO* selected_ = nullptr;
};
