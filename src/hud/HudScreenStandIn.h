#pragma once
// The in-play screens that grow with later parts of the game (the map
// shop popup): a plain
// layer that knows what it is and which page it opened on, with the entry
// points the HUD drives (its input lock and the back-key offer).

#include <string>

#include "core/ScreenInputLock.h"
#include "eng/Event.h"
#include "eng/Scene.h"

class HudScreenStandIn : public eng::Layer {
  public:
    /// `kind` names the screen ("popup_shop").
    static HudScreenStandIn* create(const std::string& kind, int page);

    const std::string& kind() const { return kind_; }
    /// The tab, shop mode or shop type it opened with.
    int page() const { return page_; }
    void checkShowMinTime(float dt) { inputLock_.tick(dt); }
    /// The screen's own frame work (the popup shop's).
    void frameTickUpdate(float /*dt*/) {}
    /// The screen's own back-key handling: none yet, so the HUD closes it.
    bool checkOnKeyReleased(eng::KeyCode /*code*/, eng::Event* /*event*/) { return false; }

  protected:
    HudScreenStandIn() = default;

  private:
    std::string kind_;
    int page_ = 0;
    ScreenInputLock inputLock_;
};
