#pragma once
// What the item rules read of the hero band: the first hero's level (the base
// of leader-scaled items) and whether a hero wears an item. The band module
// installs its answers; until it does there is no band.

#include <cstdint>

struct ItemBandView {
    /// Level of the band's first hero, 0 when the band has none.
    int (*firstHeroLevel)() = nullptr;
    /// Whether any hero of the band has the key in an equipment slot.
    bool (*wearsItemKey)(int64_t key) = nullptr;
};

void setItemBandView(const ItemBandView& view);
const ItemBandView& itemBandView();
