#pragma once
// What map events ask of the play HUD: messages, popups, the waypoint and
// shop screens, the target list and the cut-scene covers.

#include <string>
#include <vector>

class EventHudServices {
  public:
    virtual ~EventHudServices() = default;

    /// A short message: layout 0 standard, 2 big; `icon` may be empty and
    /// is a card portrait when `cardPortrait` is set.
    virtual void showMessage(int layout, const std::string& text, int colour, float seconds,
                             const std::string& icon, bool cardPortrait) = 0;
    virtual void startAreaNameAni(const std::string& nameKey) = 0;
    virtual void showEventCommonMsgPopup(const std::string& a, const std::string& b,
                                         const std::string& c) = 0;
    virtual bool isVisible() const = 0;
    virtual void setVisible(bool visible) = 0;
    /// Hides (false) the interaction button.
    virtual void setActionButtonShow(bool show) = 0;
    virtual void showWayPointListPopup(const std::string& text) = 0;
    virtual void showWaveInfoPopUp() = 0;
    /// Opens the popup shop of that kind (0 reset, 1 weapons, 2 armour,
    /// 3 scrolls, 4 potions, 5 potion boxes, 6 sockets, 7 crafting, 8 hatching).
    virtual void showPopupShopNode(int type) = 0;
    virtual void showCutsceneCover(bool on) = 0;
    virtual void showEvtCoverNode(int kind) = 0;
    virtual void showEvtHelpPopup(const std::string& name, int value) = 0;
    /// Shows the target list and turns the target mode on.
    virtual void showTargetInfo(const std::vector<std::string>& names, const std::string& text) = 0;
};
