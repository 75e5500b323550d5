/*
 * Drives and reports the loading and the play scene, frame by frame. Before a frame is stepped,
 * sendHostInputs looks up named widgets in the running scene and sends taps and back keys through
 * the event dispatcher, and PlayReporter::beforeFrame touches the title's Play button. After the
 * step, PlayReporter::afterFrame compares the play scene with the values kept from its last look
 * and prints a line where they differ. It then hands over to reportHud, which does the same for
 * the HUD and ends with the hero menu's reporter. One reporter must live for the whole run, since
 * those kept values are what suppress repeated lines.
 */
#include "HostPlay.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "core/GameCommonInfo.h"
#include "eng/Director.h"
#include "eng/Scene.h"
#include "eng/net/HttpRequest.h"
#include "eng/ui/Button.h"
#include "eng/ui/UI.h"
#include "eng/ui/Widget.h"
#include "frontend/PopupWebviewNode.h"
#include "frontend/QuenmarkLogoScene.h"
#include "frontend/TitleLayer.h"
#include "hud/GamePlayHUDLayer.h"
#include "hud/HudActBtnOpenAniLayer.h"
#include "hud/VirtualPadLayer.h"
#include "play/GamePlayScene.h"
#include "play/LoadingLayer.h"
#include "play/LoadingScene.h"
#include "play/TileMapCombineNode.h"
#include "units/GameUnitB2DBodyNode.h"

// A scene without a name of its own is told by the tagged child it holds, tested in this order.
// The result is never empty, even for a null scene, so a caller can compare it with the last one
// to notice a change.
std::string hostSceneName(eng::Scene* scene) {
    if (!scene) return "(none)";
    if (!scene->getName().empty()) return scene->getName();
    if (scene->getChildByTag<QuenmarkLogoScene>(QuenmarkLogoScene::kLayerTag)) return "QuenmarkLogoScene";
    if (scene->getChildByTag<LoadingScene>(LoadingScene::kLayerTag)) return "LoadingScene";
    if (scene->getChildByTag<GamePlayScene>(GamePlayScene::kSceneTag)) return "GamePlayScene";
    return "(unnamed scene)";
}

namespace {

// The front-most visible widget named `name` below `node` (later children
// and higher z are in front).
eng::ui::Widget* findFrontWidget(eng::Node* node, const std::string& name) {
    // An invisible node takes its whole subtree out of the search, so a widget on a hidden panel
    // is not found even if its own flag is set.
    if (!node || !node->isVisible()) return nullptr;
    // Sorted as a copy, so the node's own child order stays untouched. The stable sort keeps equal
    // z in child order, and walking it backwards meets the front one first: with z values 0, 1, 1
    // the third child is searched first, then the second, then the first.
    std::vector<eng::Node*> children(node->getChildren().begin(), node->getChildren().end());
    std::stable_sort(children.begin(), children.end(),
                     [](eng::Node* a, eng::Node* b) { return a->getLocalZOrder() < b->getLocalZOrder(); });
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (eng::ui::Widget* w = findFrontWidget(*it, name)) return w;
    // The node itself comes last, so a parent that shares the name is returned only when nothing
    // below it matches.
    auto* self = dynamic_cast<eng::ui::Widget*>(node);
    return self && node->getName() == name ? self : nullptr;
}

// A list row outside its scroll view's window is scrolled (as a drag
// would) until its centre stands in the middle of the view.
void scrollIntoView(eng::ui::Widget* w, const eng::Vec2& centre) {
    // Only the nearest scroll view above the widget is considered; a widget outside of one is left
    // where it is.
    for (eng::Node* p = w->getParent(); p; p = p->getParent()) {
        auto* view = dynamic_cast<eng::ui::ScrollView*>(p);
        if (!view) continue;
        const eng::Vec2 at = view->convertToNodeSpace(w->convertToWorldSpace(centre));
        const eng::Size shown = view->getContentSize();
        if (at.y >= 0.f && at.y <= shown.height) return;
        // Moving the inner container by dy moves the row by the same amount. In a view 400 high, a
        // row centred at y = -100 gives dy = 200 + 100 = 300 and ends at 200. Only y is corrected.
        const float dy = shown.height * 0.5f - at.y;
        view->setInnerContainerPosition(view->getInnerContainerPosition() + eng::Vec2(0.f, dy));
        return;
    }
}

}  // namespace

void sendHostInputs(const std::vector<HostOptions::Input>& inputs, int frame) {
    eng::Director* director = eng::Director::getInstance();
    eng::EventDispatcher* events = director->getEventDispatcher();
    // The whole list is scanned for each frame, so it need not be sorted; inputs due in the same
    // frame go out in list order.
    for (const HostOptions::Input& in : inputs) {
        if (in.frame != frame) continue;
        // An input without a widget name stands for the back key, pressed and released within the
        // same frame.
        if (in.widget.empty()) {
            events->handleKeyPressed(eng::KeyCode::KEY_BACK);
            events->handleKeyReleased(eng::KeyCode::KEY_BACK);
            std::printf("frame %d: back key\n", frame);
            continue;
        }
        eng::ui::Widget* w = findFrontWidget(director->getRunningScene(), in.widget);
        if (!w) {
            std::printf("frame %d: tap on \"%s\": no such widget shown\n", frame, in.widget.c_str());
            continue;
        }
        const eng::Size size = w->getContentSize();
        const eng::Vec2 centre(size.width * 0.5f, size.height * 0.5f);
        scrollIntoView(w, centre);
        // Converted only now, because scrollIntoView may have moved the widget; a point taken
        // before it would miss the row.
        const eng::Vec2 at = w->convertToWorldSpace(centre);
        events->handleTouchBegan(0, at);
        events->handleTouchEnded(0, at);
        std::printf("frame %d: tap on \"%s\" at (%g, %g)\n", frame, in.widget.c_str(), at.x, at.y);
    }
}

void PlayReporter::beforeFrame(int frame) {
    GamePlayScene* play = GamePlayScene::getRunningPlayScene();
    TitleLayer* title = play ? play->getTitleLayer() : nullptr;
    // Nothing is sent without a title, after Play has been taken, or before the frame set for the
    // next try.
    if (!title || touched_ || frame < nextTry_) return;
    // By default the host waits until the loading screen has gone and the
    // title takes touches; --play-at touches at that frame whatever covers it.
    const bool due = playAt_ >= 0 ? frame >= playAt_ : title->isInputReady() && !play->getLoadingLayer();
    eng::ui::Button* button = title->getPlayButton();
    if (!due || !button) return;
    const eng::Size size = button->getContentSize();
    const eng::Vec2 at = button->convertToWorldSpace(eng::Vec2(size.width * 0.5f, size.height * 0.5f));
    eng::EventDispatcher* events = eng::Director::getInstance()->getEventDispatcher();
    events->handleTouchBegan(0, at);
    events->handleTouchEnded(0, at);
    // Whether Play was taken is read from the title layer being gone as soon as the touch has
    // ended, not from the touch itself.
    touched_ = !play->getTitleLayer();
    std::printf("frame %d: touch on \"btn_play\" at (%g, %g): %s\n", frame, at.x, at.y,
                touched_ ? "Play" : "no effect, tried again in 30 frames");
    // A touch at frame 120 that left the title up is repeated at frame 150 at the earliest, which
    // keeps the log from filling with tries.
    if (!touched_) nextTry_ = frame + 30;
}

void PlayReporter::afterFrame(int frame) {
    GamePlayScene* play = GamePlayScene::getRunningPlayScene();
    if (!play) return;
    // While a loading layer exists its progress is followed; the first look without one after that
    // prints the closing line once.
    if (LoadingLayer* loading = play->getLoadingLayer()) {
        sawLoading_ = true;
        const int p = loading->getProgress();
        if (p != lastProgress_) {
            const int step = LoadingLayer::loadStepAt(p);
            // The gauge is printed for its first values up to 6, for each value that begins a load
            // step, and for the event value. Step 1 is a milestone too, but its number is not
            // added to the line.
            const bool milestone = p <= 6 || step > 0 || p == LoadingLayer::kEventProgress;
            if (milestone) {
                std::printf("frame %d: loading %d%%", frame, p);
                if (step > 1) std::printf(", load step %d", step);
                if (p == LoadingLayer::kEventProgress) std::printf(", quest and start events");
                if (loading->isWorkerInFlight()) std::printf(", first-play worker running");
                std::printf("\n");
            }
            // Kept for the values that were not printed as well, so a gauge standing still is
            // judged only once.
            lastProgress_ = p;
        }
    } else if (sawLoading_) {
        // Both are set back so that a later loading is reported from its first value again, even
        // if that equals the last one seen here.
        sawLoading_ = false;
        lastProgress_ = -1;
        GamePlayHUDLayer* hud = play->getHudLayer();
        std::printf("frame %d: loading done; title %s, HUD %s\n", frame,
                    play->getTitleLayer() ? "up" : "not up",
                    hud && hud->isHudMenuShown() ? "shown" : "hidden");
    }
    // State, popup count and title share one line, so a change in one of them prints all three.
    const bool title = play->getTitleLayer() != nullptr;
    if (play->getPlayState() != lastState_ || play->getSubPopupCount() != lastPopups_ ||
        title != lastTitle_) {
        std::printf("frame %d: play state %d, sub-popups %d, title %s\n", frame, play->getPlayState(),
                    play->getSubPopupCount(), title ? "up" : "not up");
        lastState_ = play->getPlayState();
        lastPopups_ = play->getSubPopupCount();
        lastTitle_ = title;
    }

    if (TitleLayer* t = play->getTitleLayer()) {
        // The kept state starts at 0, so a request state of 0 prints nothing until it has been
        // something else.
        if (t->getRequestState() != lastRequestState_) {
            std::printf("frame %d: event message request state %d", frame, t->getRequestState());
            if (t->getRequestState() == 1 && t->getHttpRequest())
                std::printf(", sent to %s", t->getHttpRequest()->getUrl().c_str());
            std::printf(", indicator %s\n", t->isIndicatorShown() ? "up" : "down");
            lastRequestState_ = t->getRequestState();
        }
    }
    GameCommonInfo* common = GameCommonInfo::getInstance();
    // Only the two sizes are compared; a list replaced by another of the same length prints
    // nothing.
    if (common->bannerPageIds.size() != lastBanners_ || common->eventCostumeList.size() != lastCostumes_) {
        lastBanners_ = common->bannerPageIds.size();
        lastCostumes_ = common->eventCostumeList.size();
        std::printf("frame %d: event message: %zu banner pages, %zu costumes\n", frame, lastBanners_,
                    lastCostumes_);
    }
    PopupWebviewNode* web = play->getWebviewPopup();
    // Page -1 stands for no web view. Together with the null pointer it matches the starting
    // values, so no "closed" line appears before a first page was open.
    const int page = web ? web->getPageIndex() : -1;
    if (web != lastWebview_ || page != lastPage_) {
        if (web)
            std::printf("frame %d: web view page %d: %s\n", frame, page, web->getPageAddress().c_str());
        else
            std::printf("frame %d: web view closed\n", frame);
        // Kept only to compare addresses; it is never followed, so it may outlive the popup it
        // pointed to.
        lastWebview_ = web;
        lastPage_ = page;
    }
    reportHud(frame, play);
}

// The HUD's banner, interaction button and pad, each when it changes.
void PlayReporter::reportHud(int frame, GamePlayScene* play) {
    GamePlayHUDLayer* hud = play->getHudLayer();
    // Without a HUD or its top panel the rest is skipped, the hero menu's report included, and the
    // kept values stay as they were.
    if (!hud || !hud->getTopPanel()) return;
    eng::Node* panel = hud->getTopPanel()->getChildByName("area_name_panel");
    auto* name = panel ? panel->getChildByName<eng::ui::Text>("area_name") : nullptr;
    // A hidden banner counts as empty text. Its disappearance is stored without a line, so the
    // same area name prints again when it comes back.
    const std::string banner = panel && panel->isVisible() && name ? name->getString() : "";
    if (banner != lastBanner_) {
        if (!banner.empty()) std::printf("frame %d: area banner \"%s\"\n", frame, banner.c_str());
        lastBanner_ = banner;
    }
    // Tag, name and label go into one string, so a button that stays up but changes its label is
    // reported as a change.
    std::string button;
    if (eng::ui::Button* b = hud->getInteractionButton(); b && b->isVisible()) {
        eng::ui::Text* label = hud->getInteractionLabel();
        button = "tag " + std::to_string(b->getTag()) + " \"" + b->getName() + "\" label \"" +
                 (label && label->isVisible() ? label->getString() : "") + "\"";
    }
    if (button != lastButton_) {
        std::printf("frame %d: interaction button %s\n", frame, button.empty() ? "hidden" : button.c_str());
        lastButton_ = button;
    }
    // the HUD's popups: the popup node (by its title), the question over it
    // and the key-lock popup
    std::string popup;
    if (eng::Node* node = hud->getPopupNode()) {
        eng::ui::Text* title = nullptr;
        // Searches the popup's tree depth first with a stack of its own, the last child first. A
        // node of that name that is not a text makes the cast null, and the search goes on.
        std::vector<eng::Node*> stack = {node};
        while (!stack.empty() && !title) {
            eng::Node* n = stack.back();
            stack.pop_back();
            if (n->getName() == "text_title") title = dynamic_cast<eng::ui::Text*>(n);
            for (eng::Node* c : n->getChildren()) stack.push_back(c);
        }
        popup = title ? "popup \"" + title->getString() + "\"" : "popup";
    }
    if (hud->getAskPopup()) popup += " question";
    if (HudActBtnOpenAniLayer* lock = hud->getHoldLayer(); lock && lock->isVisible())
        popup += " key lock \"" + lock->getEventId() + "\"";
    if (popup != lastPopup_) {
        std::printf("frame %d: HUD %s, sub-popups %d\n", frame,
                    popup.empty() ? "popups closed" : popup.c_str(), play->getSubPopupCount());
        lastPopup_ = popup;
    }
    virtualPadLayer* p = hud->getVirtualPad();
    const std::string pad = !p ? "none" : p->touching ? (p->moving ? "dragging" : "touched") : "idle";
    // lastPad_ starts empty, which none of the four words equals, so the first look prints. The
    // leader's position goes with each change, so the lines at the start and end of a drag show
    // how far it walked.
    if (pad != lastPad_) {
        std::printf("frame %d: pad %s", frame, pad.c_str());
        if (GameUnitB2DBodyNode* leader = play->getLeaderUnit())
            std::printf(", leader at (%.0f, %.0f)", leader->getPositionX(), leader->getPositionY());
        std::printf("\n");
        lastPad_ = pad;
    }
    heroMenu_.afterFrame(frame, play);
}

void PlayReporter::summary() const {
    GamePlayScene* play = GamePlayScene::getRunningPlayScene();
    if (!play) return;
    // The map may be missing while the scene runs; the line is then printed with a placeholder and
    // 0 sub-maps.
    const TileMapCombineNode* map = play->getMapNode();
    std::printf("play: area %s (%zu sub-maps), state %d, sub-popups %d, %d map ticks, play time %.3f s\n",
                map ? map->mapId.c_str() : "(no map)", map ? map->subMapList.size() : size_t{0},
                play->getPlayState(), play->getSubPopupCount(), play->mapTickCount(),
                play->getPlayTimeSeconds());
    heroMenu_.summary();
}
