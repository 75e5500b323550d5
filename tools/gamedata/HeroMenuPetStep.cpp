// gamedata check, hero menu: the data the hero menu's tabs read. The pet
// tab's rows and frames (PetMenuCheck.cpp).
#include "CheckRegistry.h"
#include "PetMenuCheck.h"

namespace {

void checkHeroMenu(const gamedata::CheckContext& ctx) {
    gamedata::checkHeroMenuPets(ctx);
}

}  // namespace

GAMEDATA_REGISTER_CHECK("hero menu", checkHeroMenu);
