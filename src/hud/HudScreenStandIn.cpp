/*
 * Builds a named screen layer with its opening page and starts its input lock after init succeeds.
 */
#include "hud/HudScreenStandIn.h"

HudScreenStandIn* HudScreenStandIn::create(const std::string& kind, int page) {
    HudScreenStandIn* screen = eng::createWithInit(new HudScreenStandIn());
    if (!screen) return nullptr;
    screen->kind_ = kind;
    screen->page_ = page;
    screen->inputLock_.start();
    return screen;
}
