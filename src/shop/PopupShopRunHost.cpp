#include "shop/PopupShopRunHost.h"

#include "core/GameConstants.h"
#include "core/ItemInven.h"
#include "plat/Ads.h"

void finishPopupShopRun(PopupShopRunHost* host, int source) {
    if (host) host->refreshRunCounts();
    if (source == REWARD_SOURCE_APPNEXT) plat::Appnext::cacheVideo(ANT_ETC);
}

ST_ITEM* inventoryEntryAt(int which, const ST_ITEM* item) {
    ITEM_INVEN_INFO* box = item ? ItemInven::getInstance()->getItemInvenP(which) : nullptr;
    if (!box) return nullptr;
    for (ST_ITEM& entry : box->items)
        if (&entry == item) return &entry;
    return nullptr;
}
