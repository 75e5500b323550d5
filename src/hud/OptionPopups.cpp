/*
 * Builds the option, language and control popups from their layouts and turns touches on them into
 * changes of the game-wide options. Each show function loads a tree, hands it to the host's slot
 * and binds its buttons, whose press handlers then change the option data or the host's picked
 * language, or open another popup. The language marks and the attack-type images are looked up
 * again through the host's slots, so a popup must be in its slot before they are drawn. No state
 * is kept here: it lives in the host and in GameCommonInfo. The bound handlers hold the host by
 * reference, so it must outlive the widgets.
 */
#include "hud/OptionPopups.h"

#include <functional>

#include "core/GameCommonInfo.h"
#include "core/GameFileDataInfo.h"
#include "core/GameSound.h"
#include "core/LocalDataFiles.h"
#include "eng/Ref.h"
#include "eng/ui/LayoutLoader.h"
#include "eng/ui/UI.h"
#include "hud/GamePlayHUDLayer.h"
#include "hud/ScreenHelpers.h"

namespace option_popups {

namespace {

using TouchType = eng::ui::Widget::TouchEventType;

// The two arrays run in parallel and the index doubles as the panel's tag: index 1 is the Korean
// panel with code "ko", and pressChangeLanguageButton turns tag 1 back into "ko". A new order here
// needs the same order there.
constexpr const char* kLanguagePanels[3] = {"panel_english", "panel_korean", "panel_japanese"};
constexpr const char* kLanguageCodes[3] = {"en", "ko", "jp"};

// Binds `handler` to the touch-ended event of the widget at `path`; with
// `flagged` it acts only while the host's input flag is on and starts the
// host's lock when it does.
eng::ui::Widget* bindEnded(OptionPopupHost& host, eng::Node* parent, const char* path, bool flagged,
                           std::function<void(eng::ui::Widget*)> handler) {
    // A missing widget gives null and binds nothing, so callers that go on to use the result must
    // accept null.
    auto* widget = eng::findPath<eng::ui::Widget>(parent, path);
    if (!widget) return nullptr;
    widget->addTouchEventListener([&host, flagged, handler, widget](eng::Ref*, TouchType type) {
        if (type != TouchType::ENDED) return;
        // A touch while the flag is off is dropped, not kept for later. The lock starts before the
        // handler runs, so whatever the handler opens already comes up under the lock.
        if (flagged) {
            if (!host.isOptionInputReady()) return;
            host.setShowMinTime();
        }
        handler(widget);
    });
    return widget;
}

void setText(eng::Node* parent, const char* path, const std::string& key) {
    if (auto* t = eng::findPath<eng::ui::Text>(parent, path)) t->setString(getLocalString(key));
}

// Takes null as well, since the cast of a null pointer gives null; this lets the result of
// bindEnded be passed in directly.
void setTitle(eng::ui::Widget* widget, const std::string& key) {
    if (auto* b = dynamic_cast<eng::ui::Button*>(widget)) b->setTitleText(getLocalString(key));
}

// The popup's tree with its "base", or null without the layout.
eng::Node* loadPopup(const char* file, eng::Node** base) {
    eng::Node* tree = eng::ui::createNode(file);
    *base = tree ? tree->getChildByName("base") : nullptr;
    // A tree without "base" counts as a failed load, so a caller that gets a tree can use its base
    // without testing it.
    return *base ? tree : nullptr;
}

eng::Node* languagePanelParent(OptionPopupHost& host) {
    eng::Node* popup = host.getPopupNode();
    return popup ? eng::findPath(popup, "base/box/panel_language_setting") : nullptr;
}

// Sets all three marks on each call, so the old choice is cleared along with showing the new one.
// With "jp" picked, the third mark is shown and the first two are hidden; a code outside the table
// hides all three.
void markSelectedLanguage(OptionPopupHost& host) {
    eng::Node* parent = languagePanelParent(host);
    if (!parent) return;
    for (int i = 0; i < 3; ++i) {
        eng::Node* panel = parent->getChildByName(kLanguagePanels[i]);
        eng::Node* mark = panel ? panel->getChildByName("select_on") : nullptr;
        if (mark) mark->setVisible(host.selectedLanguage() == kLanguageCodes[i]);
    }
}

// The Hold and Stroke buttons of the open control popup.
void controlTypeButtons(OptionPopupHost& host, eng::ui::Button** hold, eng::ui::Button** stroke) {
    // Both outputs are written in every case, as null when the popup is closed or a button is
    // missing; checkBasicAttackButtonType skips null buttons.
    eng::Node* sub = host.getSubPopupNode();
    eng::Node* row = sub ? eng::findPath(sub, "base/box_option/panel_option/menu_action") : nullptr;
    *hold = row ? row->getChildByName<eng::ui::Button>("btn_hold") : nullptr;
    *stroke = row ? row->getChildByName<eng::ui::Button>("btn_strok") : nullptr;
}

void showControlType(OptionPopupHost& host) {
    eng::ui::Button* hold = nullptr;
    eng::ui::Button* stroke = nullptr;
    controlTypeButtons(host, &hold, &stroke);
    checkBasicAttackButtonType(hold, stroke, GameCommonInfo::getInstance()->getOptionData().b_atk_ctr_type);
}

}  // namespace

int languageNumber(const std::string& code) {
    if (code == "ko") return 8;
    if (code == "jp") return 9;
    return 0;
}

void showOptionPopup(OptionPopupHost& host) {
    eng::Node* base = nullptr;
    eng::Node* tree = loadPopup(kOptionFile, &base);
    // A failed load returns before the slot is touched, so a popup that is already open stays
    // open.
    if (!tree) return;
    host.putPopupNode(tree, host.optionPopupMode());
    setText(base, "title_board/text", "Option");
    // Bound without the flag, so the popup can be closed while the host's lock runs; the sign-in
    // and language panels below do wait for it.
    bindEnded(host, base, "box_option/button_back", false,
              [&host](eng::ui::Widget*) { host.closePopupSavingOptions(); });

    eng::Node* panel = eng::findPath(base, "box_option/panel_option");
    const OPTION_DATA& options = GameCommonInfo::getInstance()->getOptionData();
    struct Row {
        const char* menu;
        const char* text;
        const char* button;
        const char* title;
        int tag;
        const int* value;
    };
    // The tags are the cases of pressOptionOnOffButton. The control row has a title and no value,
    // because it opens a popup instead of switching something; the others point at the live option
    // that decides their first image.
    const Row rows[] = {
        {"menu_control", "Control", "btn_control", "Setup", 0, nullptr},
        {"menu_bgm", "BGM", "btn_bgm_on", nullptr, 1, &options.s_bgm},
        {"menu_effect", "Sound Effects", "btn_effect_on", nullptr, 2, &options.s_eff},
        {"menu_ad", "Advertisement", "btn_ad_on", nullptr, 3, &options.s_add},
    };
    for (const Row& row : rows) {
        eng::Node* menu = panel ? panel->getChildByName(row.menu) : nullptr;
        if (!menu) continue;
        if (auto* text = dynamic_cast<eng::ui::Text*>(menu)) text->setString(getLocalString(row.text));
        auto* button = menu->getChildByName<eng::ui::Button>(row.button);
        if (!button) continue;
        // The tag has to be set before the image is chosen, because checkOptionOnOffButtonImage
        // leaves a button with tag 0 as it is.
        button->setTag(row.tag);
        if (row.title) button->setTitleText(getLocalString(row.title));
        button->addTouchEventListener([&host, button](eng::Ref*, TouchType type) {
            if (type == TouchType::ENDED) pressOptionOnOffButton(host, button);
        });
        if (row.value) checkOptionOnOffButtonImage(button, *row.value);
    }

    if (eng::Node* social = base->getChildByName("panel_social")) {
        bindEnded(host, base, "panel_social", true, [&host](eng::ui::Widget*) { host.pressSocialButton(); });
        setText(social, "text_connect", "social_connect");
        setText(social, "text_disconnect", "social_disconnect");
        if (eng::Node* n = social->getChildByName("text_connect")) n->setVisible(false);
        if (eng::Node* n = social->getChildByName("text_disconnect")) n->setVisible(true);
    }
    bindEnded(host, base, "panel_language", true,
              [&host](eng::ui::Widget*) { pressLanguageSetButton(host); });
    setText(base, "panel_language/text", "language_setting");
    // Runs last, when the popup is in its slot and both sign-in texts have their starting
    // visibility, so the host has the finished panel to work on.
    host.showSocialConnectTypeString();
}

void pressOptionOnOffButton(OptionPopupHost& host, eng::ui::Button* button) {
    if (!button) return;
    OPTION_DATA& o = GameCommonInfo::getInstance()->getOptionData();
    GameSound* sound = GameSound::getInstance();
    int value = 0;
    switch (button->getTag()) {
        case 0:
            // Returns at once: this button has no on/off value, so there is no image to redraw.
            showControlPopup(host);
            return;
        case 1:
            // Only 1 counts as on, so a stored 0 or any other number becomes 1 at the next press.
            // The music starts or stops right away, with no wait for the options to be saved.
            if (o.s_bgm == 1) {
                o.s_bgm = 0;
                sound->gameStopBackgroundMusic(true);
            } else {
                o.s_bgm = 1;
                sound->gamePlayBackgroundMusic();
            }
            value = o.s_bgm;
            break;
        case 2:
            if (o.s_eff == 1) {
                o.s_eff = 0;
            } else {
                o.s_eff = 1;
                // Switching effects on plays the menu sound as an audible answer; switching them
                // off plays nothing.
                sound->gamePlayEffect("sdfx_menu", false);
            }
            value = o.s_eff;
            break;
        case 3:
            o.s_add = o.s_add == 1 ? 0 : 1;
            value = o.s_add;
            break;
        default:
            return;
    }
    checkOptionOnOffButtonImage(button, value);
}

void pressLanguageSetButton(OptionPopupHost& host) {
    // The option popup goes before the language layout is loaded, so if that load fails no popup
    // is left open.
    host.removePopUpNode();
    showLanguageSetPopup(host);
}

void showLanguageSetPopup(OptionPopupHost& host) {
    eng::Node* base = nullptr;
    eng::Node* tree = loadPopup(kLanguageFile, &base);
    if (!tree) return;
    host.putPopupNode(tree, host.languagePopupMode());
    bindEnded(host, base, "box/button_back", true,
              [&host](eng::ui::Widget*) { pressChangeLanguageCloseButton(host); });
    eng::Node* parent = eng::findPath(base, "box/panel_language_setting");
    for (int i = 0; i < 3 && parent; ++i) {
        auto* panel = parent->getChildByName<eng::ui::Widget>(kLanguagePanels[i]);
        if (!panel) continue;
        // The handler reads the tag at touch time and passes it on as the language choice, so the
        // tag must stay equal to the index in kLanguagePanels.
        panel->setTag(i);
        panel->setTouchEnabled(true);
        bindEnded(host, parent, kLanguagePanels[i], true,
                  [&host](eng::ui::Widget* w) { pressChangeLanguageButton(host, w->getTag()); });
    }
    // Shows the code the host holds at this moment; the popup does not set a starting choice
    // itself. It finds the panels through the popup slot, which was filled above.
    markSelectedLanguage(host);
}

void pressChangeLanguageButton(OptionPopupHost& host, int tag) {
    // Only the host's picked code changes here. The language itself changes when the popup is
    // closed.
    host.selectedLanguage() = tag == 1 ? "ko" : tag == 2 ? "jp" : "en";
    markSelectedLanguage(host);
}

void pressChangeLanguageCloseButton(OptionPopupHost& host) {
    // The rebuild ends the host layer: it stays alive until this returns.
    eng::RefPtr<eng::Node> keep(host.optionHostNode());
    GameCommonInfo* common = GameCommonInfo::getInstance();
    // A copy, not a reference into the host, so the comparison and the number below work from one
    // fixed value.
    const std::string selected = host.selectedLanguage();
    if (selected == common->getLanguageType()) {
        host.closeLanguagePopupUnchanged();
        return;
    }
    const int number = languageNumber(selected);
    // Stored plus 1 because 0 stands for "nothing stored" when gamePlayDataReload reads the key.
    // Picking "jp" gives 9 and stores 10, which is read back as 9; English gives 0 and stores 1.
    setIntegerForKey(kSettingLanguageKey, number + 1, LOCAL_DATA_SETTINGS);
    common->setLanguageType(number);
    // Must stay the last step: the new language is stored and set by now, and the host may not be
    // used once it has been rebuilt.
    host.rebuildForLanguage();
}

void showControlPopup(OptionPopupHost& host) {
    // Clears the sub-popup slot first, so a control popup left open is replaced and not stacked;
    // it is gone even when the new layout cannot be loaded.
    host.removeSubPopupNode();
    eng::Node* base = nullptr;
    eng::Node* tree = loadPopup(kControlFile, &base);
    if (!tree) return;
    host.putSubPopupNode(tree);
    bindEnded(host, base, "box_option/button_back", false,
              [&host](eng::ui::Widget*) { host.removeSubPopupNode(); });
    eng::Node* panel = eng::findPath(base, "box_option/panel_option");
    if (!panel) return;
    setText(panel, "menu_action", "menu_action");
    if (eng::Node* row = panel->getChildByName("menu_action")) {
        // The tags are the values of b_atk_ctr_type itself, 1 for Hold and 0 for Stroke. They can
        // be set after binding because the handler reads them only when touched.
        for (auto [name, title, tag] :
             {std::tuple{"btn_hold", "Hold", 1}, std::tuple{"btn_strok", "Stroke", 0}}) {
            eng::ui::Widget* b = bindEnded(host, row, name, false, [&host](eng::ui::Widget* w) {
                pressBasicAttackButton(host, w->getTag());
            });
            if (!b) continue;
            b->setTag(tag);
            setTitle(b, title);
        }
    }
    setText(panel, "menu_action_0", "Customize");
    // This row uses the same button names as the row above for other actions, so the buttons must
    // be looked up under their own row and not under the panel.
    if (eng::Node* row = panel->getChildByName("menu_action_0")) {
        setTitle(bindEnded(host, row, "btn_hold", true,
                           [&host](eng::ui::Widget*) { pressControlCustomizeButton(host); }),
                 "Customize");
        setTitle(bindEnded(host, row, "btn_strok", true,
                           [&host](eng::ui::Widget*) { pressControlDefaultButton(host); }),
                 "Default");
    }
    showControlType(host);
}

void pressBasicAttackButton(OptionPopupHost& host, int tag) {
    // Without an open control popup the option stays unchanged, so a late call cannot switch the
    // attack type unseen.
    if (!host.getSubPopupNode()) return;
    GameCommonInfo::getInstance()->getOptionData().b_atk_ctr_type = tag == 1 ? 1 : 0;
    showControlType(host);
}

void pressControlCustomizeButton(OptionPopupHost& host) {
    host.openCustomizeControl();
}

void pressControlDefaultButton(OptionPopupHost& host) {
    GameCommonInfo* common = GameCommonInfo::getInstance();
    // The defaults are put in place before saving, so the file receives them, and the HUD is asked
    // to check its positions only after that.
    common->initControlGameOptionData();
    common->saveOptionData();
    if (GamePlayHUDLayer* hud = host.optionHud()) hud->checkCustomizeControlPos();
}

}  // namespace option_popups
