#pragma once
// What every developer popup shares: the HUD it sits under (popups live in
// the HUD's cheat container), closing that container, the dim background
// and touch-ended bindings.

#include <utility>

#include "eng/ui/Widget.h"

namespace eng {
class Node;
}
class GamePlayHUDLayer;

/// The dim background layout under every developer page.
constexpr const char* kCheatDimLayout = "res/ui_emty_layer.csb";

/// The first HUD layer among the ancestors of `node`, or null.
GamePlayHUDLayer* cheatHudOf(const eng::Node* node);
/// Removes the HUD's cheat container above `node` (which goes with it);
/// nothing without a HUD. Nothing of `node` may be used after.
void closeCheatContainer(const eng::Node* node);
/// Adds the dim background (its "base" at opacity 100) to `parent`; nothing
/// when the layout is missing.
void addCheatDimBackground(eng::Node* parent);

/// Binds `handler()` to touch ended on `widget` (may be null).
template <class Handler>
void bindTouchEnded(eng::ui::Widget* widget, Handler handler) {
    if (!widget) return;
    widget->addTouchEventListener(
        [handler = std::move(handler)](eng::Ref*, eng::ui::Widget::TouchEventType type) {
            if (type == eng::ui::Widget::TouchEventType::ENDED) handler();
        });
}
