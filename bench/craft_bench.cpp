// The workshop's crafting list against its floor in the same program: 50
// learned two-material recipes laid out as list rows (each filled with its
// name, icon node and grade) and then tinted by their affordability over an
// other-items inventory of 1000 entries, against building the same row
// trees (row plus icon node) from their cached documents without filling
// or tinting anything (the documents the layout loader keeps). Goal: ratio
// below 2.
//
// And the socket shop's tab switch against its floor: the
// socket tab rebuilt over 60 equipment pieces (each row filled with its
// name, level, icon node and socket marks, the first selected and the panel
// drawn), against building the same row trees (row plus icon node) from
// their cached documents without filling anything. Goal: ratio below 2.
#include <benchmark/benchmark.h>

#include <list>
#include <memory>
#include <string>

#include "BenchDirector.h"
#include "PeerRatio.h"
#include "core/GameCommonInfo.h"
#include "core/ItemInven.h"
#include "eng/Director.h"
#include "eng/Ref.h"
#include "eng/Scene.h"
#include "eng/ui/Layout.h"
#include "eng/ui/LayoutDocument.h"
#include "eng/ui/LayoutLoader.h"
#include "heromenu/ItemInfoPanels.h"
#include "shop/GamePopupShopNode.h"
#include "shop/TrainRowList.h"
#include "shop/WorkshopRecipes.h"
#include "support/GameDataScope.h"

namespace {

constexpr int kRecipes = 50;
constexpr int kOtherItems = 1000;

std::list<RUNE_UPGRADE_TRAIN_INFO> twoMaterialRecipes() {
    static const char* const kMade[] = {"fit_iron_helm", "fit_loop_sword", "fit_fan_charm", "itpthp_l",
                                        "itboost_pet"};
    std::list<RUNE_UPGRADE_TRAIN_INFO> rows;
    for (int i = 0; i < kRecipes; ++i) {
        RUNE_UPGRADE_TRAIN_INFO row;
        initRuneUpgradeTrainInfo(&row);
        row.id = kMade[i % 5];
        row.name = "Recipe " + std::to_string(i);
        row.goldCost = 100 * (i + 1);
        // Half the materials are held, half are missing: both tints are drawn.
        row.materials = {{"itmat_bench_" + std::to_string(i * 13 % kOtherItems), 1},
                         {"itmat_missing_" + std::to_string(i), 2}};
        if (i % 2) row.materials.back().key = "itmat_bench_" + std::to_string(i * 7 % kOtherItems);
        row.icon = "icon_iron.png";
        rows.push_back(std::move(row));
    }
    return rows;
}

void fillOtherItems() {
    ITEM_INVEN_INFO* box = ItemInven::getInstance()->getItemInvenP(1);
    for (int i = 0; i < kOtherItems; ++i) {
        ST_ITEM item;
        initItem(&item);
        item.itemId = "itmat_bench_" + std::to_string(i);
        item.count = 1 + i % 3;
        item.groupType = ITY_MATERIAL;
        box->items.push_back(item);
    }
    ItemInven::getInstance()->setGold(2500);
}

constexpr int kPieces = 60;
/// The rows one switch builds: the removal tab's 40 pieces that hold a rune,
/// then the socket tab's 60.
constexpr int kSwitchRows = kPieces + 2 * kPieces / 3;

void fillSocketablePieces() {
    ItemInven* inven = ItemInven::getInstance();
    inven->getItemInvenP(0)->maxSize = kPieces;
    for (int i = 0; i < kPieces; ++i) {
        ST_ITEM item;
        initItem(&item);
        item.itemId = i % 2 ? "rit_sickle_0" : "rit_armor_0";
        item.itemName = "Piece " + std::to_string(i);
        item.count = 1;
        item.groupType = ITY_EQUIP;
        item.equipType = i % 2 ? EQT_SICKLE : EQT_ARMOR;
        item.grade = i % 5;
        item.level = 1 + i;
        item.maxSockets = 3;
        item.openSockets = i % 3;
        if (item.openSockets > 0) item.runes.push_back({"itrune_fire_0", "attack_fire", 3.f});
        item.options = {{"attack_normal", 10.f + i}, {"hp_max", 5.f}};
        inven->addaddItemToEquipItemInven(&item, true);
    }
    inven->setGold(100000);
}

}  // namespace

static void BM_RecipeListWithTint(benchmark::State& state) {
    setUpBenchDirector();
    testsupport::GameDataScope data;
    GameCommonInfo::getInstance()->getOptionData().s_add = 0;
    fillOtherItems();
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    eng::Node* shop = eng::ui::createNode("res/ui_shop_maker.csb");
    auto* list = shop ? eng::findPath<eng::ui::ScrollView>(shop, "base/shop_panel/box_scroll") : nullptr;
    const auto rowDoc = eng::ui::cachedLayoutDocument(kTrainRowLayout);
    const auto iconDoc = eng::ui::cachedLayoutDocument(iteminfo::kIconLayout);
    if (!list || !rowDoc || !iconDoc) {
        state.SkipWithError("the workshop layouts are missing");
        return;
    }
    scene->addChild(shop);
    const eng::Size size = list->getInnerContainerSize();
    std::list<RUNE_UPGRADE_TRAIN_INFO> rows = twoMaterialRecipes();
    reportAgainstFloor(
        state, 1,
        [&] {
            eng::Node* holder = showTrainRowList(
                list, size, rows,
                [](RUNE_UPGRADE_TRAIN_INFO& row, eng::Node* panel) {
                    setRecipeMakeItemSimpleInfo(&row, panel);
                },
                nullptr);
            reCheckAlllMakeMaterial(rows, MAKE_MODE_RECIPE);
            benchmark::DoNotOptimize(rows.front().rowNode);
            holder->removeFromParent();
            eng::AutoreleasePool::getInstance()->clear();  // the frame's end frees the rows
        },
        [&] {
            eng::Node* holder = eng::Node::create();
            list->addChild(holder);
            for (int i = 0; i < kRecipes; ++i) {
                eng::Node* row = eng::ui::createNodeFromDocument(*rowDoc);
                eng::Node* icon = eng::findPath(row, "base/etc_panel/backbox/icon");
                (icon ? icon : row)->addChild(eng::ui::createNodeFromDocument(*iconDoc));
                holder->addChild(row);
            }
            holder->removeFromParent();
            eng::AutoreleasePool::getInstance()->clear();
        });
    int affordable = 0;
    for (const RUNE_UPGRADE_TRAIN_INFO& row : rows) affordable += checkOneMakeMaterial(row, MAKE_MODE_RECIPE);
    state.counters["affordable_rows"] = affordable;
    shop->removeFromParent();
    eng::Director::getInstance()->stepFrame(1.f / 60.f);  // drains the pool
}
BENCHMARK(BM_RecipeListWithTint)->Unit(benchmark::kMillisecond);

static void BM_SocketTabSwitch(benchmark::State& state) {
    setUpBenchDirector();
    testsupport::GameDataScope data;
    GameCommonInfo::getInstance()->getOptionData().s_add = 0;
    fillSocketablePieces();
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    GamePopupShopNode* shop = GamePopupShopNode::create();
    shop->setType(POPUP_SHOP_SOCKET);
    scene->addChild(shop);
    const auto rowDoc = eng::ui::loadLayoutDocument(GamePopupShopNode::kRowLayout);
    const auto iconDoc = eng::ui::loadLayoutDocument(iteminfo::kIconLayout);
    if (!shop->runTypeBuilder() || !rowDoc || !iconDoc) {
        state.SkipWithError("the socket shop's layouts are missing");
        return;
    }
    reportAgainstFloor(
        state, 1,
        [&] {
            shop->showSocketShopInfo(4);  // away, then back: the switch rebuilds tab 0
            shop->showSocketShopInfo(0);
            benchmark::DoNotOptimize(shop->getShopRows().size());
            eng::AutoreleasePool::getInstance()->clear();  // the frame's end frees the rows
        },
        [&] {
            eng::Node* holder = eng::Node::create();
            scene->addChild(holder);
            for (int i = 0; i < kSwitchRows; ++i) {
                eng::Node* row = eng::ui::createNodeFromDocument(*rowDoc);
                row->addChild(eng::ui::createNodeFromDocument(*iconDoc));
                holder->addChild(row);
            }
            holder->removeFromParent();
            eng::AutoreleasePool::getInstance()->clear();
        });
    shop->removeFromParent();
    eng::Director::getInstance()->stepFrame(1.f / 60.f);  // drains the pool
}
BENCHMARK(BM_SocketTabSwitch)->Unit(benchmark::kMillisecond);
