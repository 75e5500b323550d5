/*
 * Prints changes in the developer popup, the debug switches and the physics overlay by comparing a
 * frame's values with those kept in State. The constructor registers a renderer with the director
 * and the destructor takes it out, so the reporter has to live across the frames it watches.
 * Builds without GAME_DEVTOOLS get an empty State and methods that do nothing.
 */
#include "HostDevtools.h"

#include <cstdio>
#include <functional>
#include <vector>

#if GAME_DEVTOOLS
#include "core/GameCommonInfo.h"
#include "devtools/AdTestNode.h"
#include "devtools/B2DebugDrawLayer.h"
#include "devtools/CheatItemInvenPopup.h"
#include "devtools/CheatMainPopup.h"
#include "devtools/CheatMapInfoPopup.h"
#include "devtools/GLESDebugDraw.h"
#include "eng/Director.h"
#include "eng/Node.h"
#include "hud/GamePlayHUDLayer.h"
#include "play/GamePlayScene.h"
#include "play/TileMapCombineNode.h"
#endif

#if GAME_DEVTOOLS

namespace {

// Draws nothing but runs the custom commands the nodes queue, so the
// physics overlay records what it would draw.
class OverlayRenderer : public eng::Renderer {
  public:
    void drawNode(eng::Node*, const eng::AffineTransform&) override {}
    void addCustomCommand(std::function<void()> command) override {
        if (command) command();
    }
};

/// The developer popup shown and its page: "main menu" (with the page's
/// first row word), "map switches", "item adder", "ad test".
std::string cheatPopupName(GamePlayHUDLayer* hud) {
    // No HUD or no container gives an empty string, which afterFrame prints as closed; a container
    // without children gives "empty" instead, so the two can be told apart.
    eng::Node* holder = hud ? hud->getCheatNode() : nullptr;
    if (!holder) return "";
    if (holder->getChildren().empty()) return "empty";
    eng::Node* popup = holder->getChildren().front();
    if (dynamic_cast<CheatMapInfoPopup*>(popup)) return "map switches";
    if (dynamic_cast<CheatItemInvenPopup*>(popup)) return "item adder";
    auto* menu = dynamic_cast<CheatMainPopup*>(popup);
    if (!menu) return "other";
    for (eng::Node* child : menu->getChildren())
        if (dynamic_cast<AdTestNode*>(child)) return "main menu: ad test";
    if (menu->getBaseNode() && menu->getBaseNode()->getChildByName("hide_bg"))
        return "main menu: number page";
    // Row names are tried before row buttons, so a page that has both is reported by its names:
    // three rows starting with "gold" give main menu: 3 rows from "gold".
    const auto& rows = menu->getRowNames();
    if (!rows.empty())
        return "main menu: " + std::to_string(rows.size()) + " rows from \"" + rows.front() + "\"";
    if (!menu->getRowButtons().empty()) return "main menu: waypoint list";
    return "main menu: list page";
}

std::string switchText() {
    std::string text;
    for (int s : GameCommonInfo::getInstance()->debugSwitch) text += std::to_string(s);
    return text;
}

}  // namespace

struct DevtoolsReporter::State {
    // Owned here because the director is handed its address; the heap-allocated State keeps that
    // address fixed.
    OverlayRenderer renderer;
    std::string popup;
    std::string switches;
    size_t batches = 0, vertices = 0;
};

DevtoolsReporter::DevtoolsReporter() : state_(std::make_unique<State>()) {
    eng::Director::getInstance()->setRenderer(&state_->renderer);
    // Starting from the current switches keeps the first frame from reporting them as a change.
    state_->switches = switchText();
}

DevtoolsReporter::~DevtoolsReporter() {
    // Runs before state_ is destroyed, so the director is not left with a pointer to a dead
    // renderer.
    eng::Director::getInstance()->setRenderer(nullptr);
}

void DevtoolsReporter::afterFrame(int frame) {
    GamePlayScene* play = GamePlayScene::getRunningPlayScene();
    GamePlayHUDLayer* hud = play ? play->getHudLayer() : nullptr;
    const std::string popup = cheatPopupName(hud);
    if (popup != state_->popup) {
        std::printf("frame %d: developer popup %s\n", frame, popup.empty() ? "closed" : popup.c_str());
        state_->popup = popup;
    }
    const std::string switches = switchText();
    if (switches != state_->switches) {
        std::printf("frame %d: debug switches %s\n", frame, switches.c_str());
        state_->switches = switches;
    }
    TileMapCombineNode* map = play ? play->getMapNode() : nullptr;
    auto* layer = map ? dynamic_cast<B2DebugDrawLayer*>(map->debugLayer) : nullptr;
    // A missing map, another layer type or a hidden layer all give null and thus counts of zero,
    // so hiding an overlay that had 4 batches prints the hidden line once.
    const GLESDebugDraw* draw = layer && layer->isVisible() ? layer->debugDraw() : nullptr;
    const size_t batches = draw ? draw->batches().size() : 0;
    const size_t vertices = draw ? draw->vertices().size() : 0;
    if (batches != state_->batches || vertices != state_->vertices) {
        if (draw)
            std::printf("frame %d: physics overlay %zu batches, %zu vertices\n", frame, batches, vertices);
        else
            std::printf("frame %d: physics overlay hidden\n", frame);
        state_->batches = batches;
        state_->vertices = vertices;
    }
}

#else

// unique_ptr needs a complete type to destroy, even though state_ stays null in this build.
struct DevtoolsReporter::State {};

DevtoolsReporter::DevtoolsReporter() = default;
DevtoolsReporter::~DevtoolsReporter() = default;
void DevtoolsReporter::afterFrame(int) {}

#endif
