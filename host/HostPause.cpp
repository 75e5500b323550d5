/*
 * Watches the pause menu, the title and what opens over them, and prints a line when one of them
 * differs from the frame before. afterFrame reads the current state from the running play scene,
 * compares it with the members that hold the last seen values, and then stores it. Without a play
 * scene, menus and popups read as closed and slots as empty, so leaving the scene is reported as
 * their closing. The helpers turn the popups and slots into text, which makes a plain string
 * comparison enough.
 */
#include "HostPause.h"

#include <cstdio>

#include "core/GameCommonInfo.h"
#include "eng/Director.h"
#include "eng/ui/UI.h"
#include "frontend/TitleLayer.h"
#include "hud/GamePlayHUDLayer.h"
#include "hud/HudPauseLayer.h"
#include "hud/HudQuickSlotNode.h"
#include "play/GamePlayScene.h"
#include "units/GameUnitB2DBodyNode.h"

namespace {

// The mode is consulted only while a popup node exists. Modes without a case of their own are
// reported as the language popup, so a new mode needs a case here.
std::string popupName(const HudPauseLayer* pause) {
    if (!pause || !pause->getPopupNode()) return "none";
    switch (pause->getPopupMode()) {
        case PAUSE_POPUP_LOAD:
            return "load question";
        case PAUSE_POPUP_QUIT:
            return "quit question";
        case PAUSE_POPUP_OPTION:
            return "options";
        case PAUSE_POPUP_STATISTICS:
            return "statistics";
        default:
            return "language";
    }
}

std::string titlePopupName(const TitleLayer* title) {
    if (!title || !title->getPopupNode()) return "none";
    switch (title->getPopupMode()) {
        case TITLE_POPUP_OPTION:
            return "options";
        case TITLE_POPUP_QUIT:
            return "quit question";
        case TITLE_POPUP_MODE_WARNING:
            return "difficulty warning";
        default:
            // The language popup is recognised by a panel in its node tree, not by its mode. If
            // that path changes in the layout, the popup is reported as "other".
            return eng::findPath(title->getPopupNode(), "base/box/panel_language_setting") ? "language"
                                                                                           : "other";
    }
}

// The leader's skill and item slot keys.
std::string slotText(GamePlayScene* play) {
    GameUnitB2DBodyNode* leader = play ? play->getLeaderUnit() : nullptr;
    // Empty means that there is no leader or no hero data, which afterFrame treats differently
    // from a change of slots.
    if (!leader || !leader->heroInfo) return "";
    std::string text = "skills";
    // Keys are listed in slot order, so moving a skill to another slot counts as a change: "skills
    // 5 0" becomes "skills 0 5".
    for (long long key : leader->heroInfo->skillSlots) text += " " + std::to_string(key);
    text += ", items";
    for (long long key : leader->heroInfo->potionSlots) text += " " + std::to_string(key);
    return text;
}

}  // namespace

void PauseReporter::afterFrame(int frame) {
    GamePlayScene* play = GamePlayScene::getRunningPlayScene();
    GamePlayHUDLayer* hud = play ? play->getHudLayer() : nullptr;
    HudPauseLayer* pause = hud ? hud->getPauseLayer() : nullptr;
    // Compares the objects, not just whether a menu is open, so a menu replaced between two
    // reports is noticed. The stored pointer serves only for this comparison and must not be
    // followed, as its menu may be gone.
    if (pause != pause_) {
        // a language switch replaces the open menu by a fresh one
        const char* what = !pause ? "closed" : pause_ ? "rebuilt" : "opened";
        std::printf("frame %d: pause menu %s, director %s\n", frame, what,
                    eng::Director::getInstance()->isPaused() ? "paused" : "running");
        pause_ = pause;
    }
    const std::string popup = popupName(pause);
    if (popup != popup_) {
        std::printf("frame %d: pause popup %s\n", frame, popup.c_str());
        popup_ = popup;
    }
    TitleLayer* title = play ? play->getTitleLayer() : nullptr;
    // Only a swap of one title for another is printed; a title that appears or goes away is just
    // stored.
    if (title && title_ && title != title_) std::printf("frame %d: title rebuilt\n", frame);
    title_ = title;
    const std::string onTitle = titlePopupName(title);
    if (onTitle != titlePopup_) {
        std::printf("frame %d: title popup %s\n", frame, onTitle.c_str());
        titlePopup_ = onTitle;
    }
    // the control popup and the editor open over the pause menu or the title
    const bool control = (pause && pause->getSubPopupNode()) || (title && title->getSubPopupNode());
    if (control != controlPopup_) {
        std::printf("frame %d: control popup %s\n", frame, control ? "opened" : "closed");
        controlPopup_ = control;
    }
    const bool editor = (pause && pause->getEditorNode()) || (title && title->getEditorNode());
    if (editor != editor_) {
        std::printf("frame %d: layout editor %s\n", frame, editor ? "opened" : "closed");
        editor_ = editor;
    }
    // Without an instance the last known language is used, so the comparison finds no change.
    const std::string language =
        GameCommonInfo::hasInstance() ? GameCommonInfo::getInstance()->getLanguageType() : language_;
    if (language != language_) {
        // The first language seen is stored without a line, because there is no earlier one it
        // could have changed from.
        if (!language_.empty()) std::printf("frame %d: language %s\n", frame, language.c_str());
        language_ = language;
    }
    const bool quick = play && play->getQuickSlotNode();
    const std::string slots = slotText(play);
    if (quick != quickSlot_) {
        std::printf("frame %d: quick slots %s\n", frame, quick ? "opened" : "closed");
        quickSlot_ = quick;
    }
    if (slots != slots_) {
        // Printed only when slots were known both before and now. A leader that appears or
        // disappears is stored silently, so slots changed during such a gap are not reported.
        if (!slots.empty() && !slots_.empty())
            std::printf("frame %d: leader slots %s\n", frame, slots.c_str());
        slots_ = slots;
    }
}
