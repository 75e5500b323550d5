// Two shop figures, each against its floor in the same program.
//
// A package purchase in the gem shop against one save of the same state.
// The purchase is the whole sale: its checks, the payment, the grant with
// its new keys and the one save; the floor is savePlayAllData alone. The
// state holds 60 equipment pieces (capacity 63, so the package's three
// contents fit) and 40 pets. Each measured step also takes the three new
// items back out and returns the price, so every round buys into the same
// state; that undo is a few list operations. Goal: ratio below 1.5.
//
// The popup shop's sell list of 60 equipment pieces, built, then ten sales
// of one marked piece each, every sale laying the rows out again, against
// building 60 bare rows from the kept row document into the scene (the
// floor: what any list of 60 rows costs). Both are timed to the finished
// list; taking it down and putting the ten pieces back is not timed. Goal:
// ratio below 2.
#include <benchmark/benchmark.h>

#include <chrono>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "BenchDataFolder.h"
#include "BenchDirector.h"
#include "PeerRatio.h"
#include "core/GameProgress.h"
#include "core/PetSummonInfo.h"
#include "eng/ui/Layout.h"
#include "eng/ui/LayoutLoader.h"
#include "shop/ShopEquipItemPart.h"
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

struct SellHost : ShopEquipItemPartHost {
    eng::Node* parent = nullptr;
    eng::Node* partPopupParent() override { return parent; }
    bool isPartInputReady() const override { return true; }
    void startPartInputLock() override {}
    void refreshPartGold() override {}
    float partSellBonusPercent() const override { return 10.f; }
    void showPartMessage(const std::string&, int, float) override {}
};

ST_ITEM sellPiece(int i) {
    ST_ITEM item;
    initItem(&item);
    item.itemId = "fit_tuto_flail";
    item.itemName = "piece " + std::to_string(i);
    item.count = 1;
    item.groupType = ITY_EQUIP;
    item.equipType = EQT_FLAIL;
    item.level = 1 + i % 30;
    item.grade = i % 3;
    item.options.push_back({"attack_normal", 4.f});
    return item;
}

void BM_SellListOfSixtyWithTenSalesAgainstSixtyRows(benchmark::State& state) {
    static std::unique_ptr<testsupport::TempFolder> folder = makeBenchDataFolder();
    setUpBenchDirector();
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    eng::Node* root = eng::Node::create();
    eng::Node* panel = eng::ui::Layout::create();
    panel->setName("shop_panel");
    root->addChild(panel);
    scene->addChild(root);
    SellHost host;
    host.parent = scene;
    ShopEquipItemPart part(&host);
    ItemInven* inven = ItemInven::getInstance();
    ITEM_INVEN_INFO* equip = inven->getItemInvenP(0);
    equip->items.clear();
    equip->maxSize = 60;
    for (int i = 0; i < 60; ++i) {
        const ST_ITEM piece = sellPiece(i);
        inven->addaddItemToEquipItemInven(&piece, true);
    }
    std::vector<ST_ITEM> sold;
    for (int sale = 0; sale < 10; ++sale) sold.push_back(*std::next(equip->items.begin(), sale * 6));
    const auto rowDoc = eng::ui::cachedLayoutDocument(ShopEquipItemPart::kRowLayout);
    if (!rowDoc || !part.showEquipItemSellNode(root) || part.rows().size() != 60) {
        state.SkipWithError("could not build the sell list");
        return;
    }
    // Both sides are timed up to the finished list; taking the rows down
    // again (and putting the sold pieces back) is left out of both.
    using Clock = std::chrono::steady_clock;
    double measuredNs = 0, floorNs = 0;
    long long rounds = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        eng::Node* holder = eng::Node::create();
        for (int i = 0; i < 60; ++i) holder->addChild(eng::ui::createNodeFromDocument(*rowDoc));
        root->addChild(holder);  // a list shows its rows
        benchmark::DoNotOptimize(holder);
        const auto t1 = Clock::now();
        holder->removeFromParent();
        eng::Director::getInstance()->stepFrame(0.f);  // drains the pool

        inven->setGold(0);
        const auto t2 = Clock::now();
        part.showEquipItemSellNode(root);
        for (int sale = 0; sale < 10; ++sale) {
            part.showSelectedSellItemTotalPrice(sale * 6);
            part.pressItemSellButton(nullptr, eng::ui::Widget::TouchEventType::ENDED);
        }
        benchmark::DoNotOptimize(inven->getGold());
        const auto t3 = Clock::now();
        part.removeEquipItemSellNode();
        // The sold pieces go back with their keys (no new keys issued).
        for (const ST_ITEM& piece : sold) equip->items.push_back(piece);
        eng::Director::getInstance()->stepFrame(0.f);

        floorNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        measuredNs += std::chrono::duration<double, std::nano>(t3 - t2).count();
        ++rounds;
    }
    state.counters["measured_ns"] = rounds ? measuredNs / static_cast<double>(rounds) : 0;
    state.counters["floor_ns"] = rounds ? floorNs / static_cast<double>(rounds) : 0;
    state.counters["ratio"] = floorNs > 0 ? measuredNs / floorNs : 0;
    part.removeEquipItemSellNode();
    root->removeFromParent();
}
BENCHMARK(BM_SellListOfSixtyWithTenSalesAgainstSixtyRows)->Unit(benchmark::kMicrosecond);

}  // namespace
