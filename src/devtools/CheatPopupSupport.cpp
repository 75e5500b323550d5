/*
 * Finds the HUD above a popup by following parent links, closes the cheat container through it and
 * supplies the dim background.
 */
#include "devtools/CheatPopupSupport.h"

#include "eng/ui/LayoutLoader.h"
#include "hud/GamePlayHUDLayer.h"

namespace {

constexpr int kDimOpacity = 100;

}  // namespace

GamePlayHUDLayer* cheatHudOf(const eng::Node* node) {
    // The walk starts at the parent, so a HUD passed as the node itself is not its own result.
    for (eng::Node* p = node ? node->getParent() : nullptr; p; p = p->getParent()) {
        if (auto* hud = dynamic_cast<GamePlayHUDLayer*>(p)) return hud;
    }
    return nullptr;
}

void closeCheatContainer(const eng::Node* node) {
    if (GamePlayHUDLayer* hud = cheatHudOf(node)) hud->removeCheatNode();
}

void addCheatDimBackground(eng::Node* parent) {
    if (!parent) return;
    eng::Node* dim = eng::ui::createNode(kCheatDimLayout);
    if (!dim) return;
    if (eng::Node* base = dim->getChildByName("base")) base->setOpacity(kDimOpacity);
    parent->addChild(dim);
}
