#pragma once
// The key-lock popup. Click events of NPCs and characters do not run at
// once: the interaction button opens this popup, which shows a lock and the
// player's blue, red and black keys. Touching the lock tests the keys the
// event's conditions ask for: too few and the lock shakes ("nokey"), enough
// and it turns ("rotate") and opens ("open"); an event that asks for no key
// opens at once. When that animation has played the event's conditions are
// tested again, its actions are queued in the event engine and the popup
// closes. The HUD creates the popup once, hidden, and reuses it.
//
// While open the popup holds the play scene's sub-popup count once; every
// way of closing (close button, the end of the lock's animation, the HUD's
// back key) goes through `hideHoldButtonLayer`, which lowers it again only
// when this popup raised it.

#include <array>
#include <string>

#include "eng/Scene.h"

namespace eng {
class Node;
namespace spine {
class SkeletonAnimation;
}
namespace ui {
class TextBMFont;
class Widget;
}  // namespace ui
}  // namespace eng
struct ST_EVENT_DATA;

class HudActBtnOpenAniLayer : public eng::Layer {
  public:
    static constexpr const char* kLayoutFile = "res/popup_hold_open.csb";
    static constexpr const char* kBackLayoutFile = "res/ui_emty_layer.csb";
    static constexpr const char* kLockSkeleton = "res/effects/skill_effect/hold.json";
    static constexpr const char* kLockAtlas = "res/effects/skill_effect/hold.atlas";

    enum State { WAITING = 0, OPENING = 1, TURNING = 2, REFUSED = 3 };

    struct KeyRecord {
        std::string itemId;
        eng::ui::TextBMFont* countText = nullptr;
        int needed = 0;
        int held = 0;
    };

    static HudActBtnOpenAniLayer* create();
    ~HudActBtnOpenAniLayer() override;
    bool init() override;

    /// Opens the popup for a click event (trigger `tag`, 6 or 7); nothing
    /// while it is already up for this event.
    void showHoldBtnAni(const std::string& eventId, int tag);
    void pressTouchPanel();
    void pressCloseButton();
    /// Every frame while the popup exists: moves the lock on when its
    /// animation has ended.
    void frameTickUpdate(float dt);
    /// Closes the popup and lets the map move again.
    void hideHoldButtonLayer();

    /// Sets each key's needed count from the event's item conditions and
    /// those of the events it calls; each event is searched once.
    void checkEvtConditionKeyNeed(const std::string& eventId);
    /// Queues the stored event's actions when it still exists, has the
    /// stored trigger and passes its conditions now.
    void checkEventAction();
    void removeSkAniNode();

    const std::array<KeyRecord, 3>& getKeys() const { return keys_; }
    int getState() const { return state_; }
    bool isEnded() const { return ended_; }
    const std::string& getEventId() const { return eventId_; }
    eng::spine::SkeletonAnimation* getLock() const { return lock_; }
    eng::ui::Widget* getTouchPanel() const { return touchPanel_; }
    eng::Node* getBase() const { return base_; }
    bool holdsSubPopupCount() const { return raised_; }

  protected:
    HudActBtnOpenAniLayer() = default;

  private:
    void playOnce(const char* animation);

    eng::Node* base_ = nullptr;
    eng::spine::SkeletonAnimation* lock_ = nullptr;
    std::array<KeyRecord, 3> keys_{};
    std::string eventId_;
    int tag_ = 0;
    int state_ = WAITING;
    bool ended_ = false;
    eng::ui::Widget* touchPanel_ = nullptr;
    bool raised_ = false;
};
