// Any bytes as the shop catalogue and as the event message through both
// shop-list loaders: nothing crashes, the list stays in sort order, and
// every entry the event message adds passes the offer checks.
#include <cjson/cJSON.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <list>
#include <string>

#include "shop/ShopItemInfo.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

void checkSorted(const std::list<SHOP_ITEM_INFO>& list) {
    const SHOP_ITEM_INFO* previous = nullptr;
    for (const SHOP_ITEM_INFO& e : list) {
        if (previous) check(previous->sort <= e.sort);
        previous = &e;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    cJSON* doc = cJSON_Parse(text.c_str());
    if (!doc) return 0;
    for (int mode : {0, kHudShopModeGem})
        for (int tab = 0; tab < 3; ++tab) {
            std::list<SHOP_ITEM_INFO> list;
            bool news = false;
            addEventShopItemsFromDocument(doc, mode, list, tab, tab == 0, &news);
            checkSorted(list);
            for (const SHOP_ITEM_INFO& e : list) {
                check(isSoundShopOffer(e));
                if (e.price_type != "gft_fr") check(e.price_en >= 0 && e.price_ja >= 0 && e.price_ko >= 0);
            }
            addBaseShopItemsFromDocument(doc, mode, list, tab, &news);
            checkSorted(list);
        }
    cJSON_Delete(doc);
    return 0;
}
