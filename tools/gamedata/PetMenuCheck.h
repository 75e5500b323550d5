#pragma once
// The pet tab's part of the "hero menu" step of `gamedata check`.

#include "CheckRegistry.h"

namespace gamedata {

/// Every tame_mon_data farewell row (cell 2) is a dismantle_data row of at
/// least five candidates, each an item_data row or "CARD" with a card
/// (cell 3) that item_data knows; every portrait (cell 1) is a frame of
/// "illust/taming/taming_head.plist"; every skill a pet can roll
/// (tame_mon_random_option) has its icon under "icon/attributeicon/".
void checkHeroMenuPets(const CheckContext& ctx);

}  // namespace gamedata
