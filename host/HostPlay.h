#pragma once
// What the host shows of the loading and the play scene: the gauge's
// milestones and load steps, the title, the Play touch and the play state.

#include <string>
#include <vector>

#include "HostHeroMenu.h"
#include "HostOptions.h"
#include "HostPopupShop.h"

namespace eng {
class Scene;
}

/// The running scene's name for the host's report: its own name, else the
/// kind of the game layer it holds.
std::string hostSceneName(eng::Scene* scene);

/// Before frame `frame`: the taps and back keys due, through the engine's
/// dispatch, each printed with what it hit.
void sendHostInputs(const std::vector<HostOptions::Input>& inputs, int frame);
class GamePlayScene;

class PlayReporter {
  public:
    explicit PlayReporter(int playAt) : playAt_(playAt) {}
    /// Before frame `frame`: touches the title's Play when it is due.
    void beforeFrame(int frame);
    /// After frame `frame`: prints what changed.
    void afterFrame(int frame);
    /// The last line: where the play scene stands.
    void summary() const;

  private:
    int playAt_;
    int lastProgress_ = -1;
    bool sawLoading_ = false;
    bool touched_ = false;
    int nextTry_ = 0;
    int lastState_ = -1;
    int lastPopups_ = -1;
    bool lastTitle_ = false;
    // The event message and its pages.
    int lastRequestState_ = 0;
    size_t lastBanners_ = 0;
    size_t lastCostumes_ = 0;
    const void* lastWebview_ = nullptr;
    int lastPage_ = -1;
    // What the HUD showed last.
    std::string lastBanner_;
    std::string lastButton_;
    std::string lastPad_;
    std::string lastPopup_;
    HeroMenuReporter heroMenu_;
    PopupShopReporter popupShop_;
    void reportHud(int frame, GamePlayScene* play);
};
