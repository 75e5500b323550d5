#pragma once
// The option screens: the option popup (control setup, music, sound
// effects, ad offers, game-services sign-in, language), the language popup
// and the control popup (basic-attack type, layout editor, default layout).
// They are written once here and shown by a host screen (the pause menu, and
// the title screen), which keeps the state they use: the popup slot with its
// mode, the sub-popup slot for the control popup, the language picked in the
// language popup, the input flag and lock, the editor, and what a language
// change rebuilds.
//
// Options change in the game-wide state; they are written only when the
// option popup closes (its back button or the back key), by Default and by
// the layout editor's Save. Toggling, leaving for the language popup and
// closing the language popup write nothing.

#include <string>

#include "eng/ui/Widget.h"

namespace eng {
class Node;
namespace ui {
class Button;
}
}  // namespace eng
class GamePlayHUDLayer;

class OptionPopupHost {
  public:
    virtual ~OptionPopupHost() = default;

    /// The host's layer: popups are its children and a language change
    /// keeps it alive until the handler that rebuilds it returns.
    virtual eng::Node* optionHostNode() = 0;
    /// The popup mode that means "the option popup is open" (2 pause, 1 title).
    virtual int optionPopupMode() const = 0;

    /// The one open popup and its mode.
    virtual eng::Node* getPopupNode() const = 0;
    virtual int getPopupMode() const = 0;
    /// Puts `node` into the popup slot (the open popup is removed first) in `mode`.
    virtual void putPopupNode(eng::Node* node, int mode) = 0;
    /// The mode the host keeps while the language popup is open.
    virtual int languagePopupMode() const = 0;
    virtual void removePopUpNode() = 0;
    /// The control popup over the option popup.
    virtual eng::Node* getSubPopupNode() const = 0;
    virtual void putSubPopupNode(eng::Node* node) = 0;
    virtual void removeSubPopupNode() = 0;

    /// The language code picked in the language popup.
    virtual std::string& selectedLanguage() = 0;
    /// The input flag and the host's lock.
    virtual bool isOptionInputReady() const = 0;
    virtual void setShowMinTime() = 0;

    /// The option popup's back button: saves when the option popup is open, closes it.
    virtual void closePopupSavingOptions() = 0;
    /// Sign-in panel and its texts.
    virtual void pressSocialButton() = 0;
    virtual void showSocialConnectTypeString() = 0;
    /// Opens a fresh layout editor over the host.
    virtual void openCustomizeControl() = 0;
    /// The language popup closed with the current language.
    virtual void closeLanguagePopupUnchanged() = 0;
    /// The language changed: the host builds itself anew.
    virtual void rebuildForLanguage() = 0;
    /// The HUD whose controls follow the layout (null when none).
    virtual GamePlayHUDLayer* optionHud() = 0;
};

namespace option_popups {

inline constexpr const char* kOptionFile = "res/popup_opiton.csb";
inline constexpr const char* kLanguageFile = "res/popup_language_setting.csb";
inline constexpr const char* kControlFile = "res/popup_opiton_control.csb";
inline constexpr const char* kSettingLanguageKey = "currentLanguageType";

/// The engine's language number of a language code ("ko" 8, "jp" 9, else 0).
int languageNumber(const std::string& code);

void showOptionPopup(OptionPopupHost& host);
/// The four option buttons by tag: 0 control popup, 1 music, 2 effects, 3 ad offers.
void pressOptionOnOffButton(OptionPopupHost& host, eng::ui::Button* button);
void pressLanguageSetButton(OptionPopupHost& host);
void showLanguageSetPopup(OptionPopupHost& host);
/// A language panel by tag: 1 Korean, 2 Japanese, any other English.
void pressChangeLanguageButton(OptionPopupHost& host, int tag);
void pressChangeLanguageCloseButton(OptionPopupHost& host);
void showControlPopup(OptionPopupHost& host);
/// Hold (tag 1) or Stroke (any other tag), only while the control popup is open.
void pressBasicAttackButton(OptionPopupHost& host, int tag);
void pressControlCustomizeButton(OptionPopupHost& host);
void pressControlDefaultButton(OptionPopupHost& host);

}  // namespace option_popups
