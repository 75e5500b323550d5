// A package purchase in the gem shop against one save of the same state.
// The purchase is the whole sale: its checks, the payment, the grant with
// its new keys and the one save; the floor is savePlayAllData alone. The
// state holds 60 equipment pieces (capacity 63, so the package's three
// contents fit) and 40 pets. Each measured step also takes the three new
// items back out and returns the price, so every round buys into the same
// state; that undo is a few list operations. Goal: ratio below 1.5.
#include <benchmark/benchmark.h>

#include <list>
#include <memory>
#include <string>

#include "BenchDataFolder.h"
#include "PeerRatio.h"
#include "core/GameProgress.h"
#include "core/PetSummonInfo.h"
#include "shop/ShopSale.h"
#include "support/RichSaveState.h"
#include "support/TempFolder.h"

namespace {

struct Leader : ShopSaleHost {
    ST_HERO_INFO* shopLeaderHero() override { return &HeroBandInfo::getInstance()->heroes.front(); }
};

class ShopState {
  public:
    ShopState() {
        folder_ = makeBenchDataFolder();
        if (!testsupport::buildRichSaveState()) return;
        ITEM_INVEN_INFO* equip = ItemInven::getInstance()->getItemInvenP(0);
        for (int i = static_cast<int>(equip->items.size()); i < 60; ++i)
            testsupport::addItem(testsupport::equipment(("fit_more_" + std::to_string(i)).c_str(), 1, 10));
        equip->maxSize = 63;
        HeroBandInfo* band = HeroBandInfo::getInstance();
        band->petCapacity = 50;
        const ST_PET_UNIT_INFO model = band->pets.empty() ? ST_PET_UNIT_INFO{} : band->pets.front();
        for (int i = static_cast<int>(band->pets.size()); i < 40; ++i) {
            ST_PET_UNIT_INFO pet = model;
            pet.petKey = getUserItemPKey();
            band->pets.push_back(pet);
        }
        loadBaseShopItemListByJsonFile(0, entries, 0);
        ItemInven::getInstance()->setGem(10000);
        ready_ = getOneShopItemInfo("itpkg_starter", entries) != nullptr;
    }
    bool ready() const { return ready_; }
    std::list<SHOP_ITEM_INFO> entries;

  private:
    std::unique_ptr<testsupport::TempFolder> folder_;
    bool ready_ = false;
};

void BM_PackagePurchaseAgainstOneSave(benchmark::State& state) {
    static ShopState shop;
    if (!shop.ready()) {
        state.SkipWithError("could not build the shop state");
        return;
    }
    Leader host;
    ItemInven* inven = ItemInven::getInstance();
    reportAgainstFloor(
        state, 4,
        [&] {
            const ShopSale sale = buyGemShopEntry("itpkg_starter", shop.entries, &host, "en");
            benchmark::DoNotOptimize(sale.saved);
            // Back to the same state for the next round.
            for (int which = 0; which < 2; ++which) {
                auto& items = inven->getItemInvenP(which)->items;
                while (which == 0 && items.size() > 60) items.pop_back();
            }
            inven->delInvenItemWithID(1, "itpthp_s", 5);
            inven->addGem(sale.price);
        },
        [&] { benchmark::DoNotOptimize(GameProgress::getInstance()->savePlayAllData()); });
}
BENCHMARK(BM_PackagePurchaseAgainstOneSave)->Unit(benchmark::kMicrosecond);

}  // namespace
