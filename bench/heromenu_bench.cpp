// Opening the weapon list of 60 items with the first item's detail view,
// against its floor in the same program: building the same 60 row trees
// (row plus icon node) and one detail view (scroll, basic and option
// sections) from their layouts, without filling anything.
#include <benchmark/benchmark.h>

#include "BenchDirector.h"
#include "PeerRatio.h"
#include "core/ItemInven.h"
#include "eng/Director.h"
#include "eng/GLView.h"
#include "eng/Scene.h"
#include "eng/ui/LayoutLoader.h"
#include "heromenu/InvenEquipSlotInfoNode.h"
#include "heromenu/ItemInfoPanels.h"
#include "support/GameDataScope.h"

namespace {

constexpr int kItems = 60;

void fillWeapons() {
    ItemInven* inven = ItemInven::getInstance();
    inven->getItemInvenP(0)->maxSize = 60;
    for (int i = 0; i < kItems; ++i) {
        ST_ITEM item;
        initItem(&item);
        item.itemId = i % 2 ? "rit_sickle_0" : "rit_whip_0";
        item.itemName = "Weapon " + std::to_string(i);
        item.count = 1;
        item.groupType = ITY_EQUIP;
        item.equipType = i % 2 ? EQT_SICKLE : EQT_WHIP;
        item.grade = i % 5;
        item.level = 1 + i;
        item.openSockets = i % 4;
        item.options = {{"attack_normal", 10.f + i}, {"hp_max", 5.f}, {"critical_rate", 1.5f}};
        inven->addaddItemToEquipItemInven(&item, true);
    }
}

}  // namespace

static void BM_OpenWeaponListWithDetail(benchmark::State& state) {
    setUpBenchDirector();
    testsupport::GameDataScope data;
    fillWeapons();
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    reportAgainstFloor(
        state, 1,
        [&] {
            InvenEquipSlotInfoNode* panel = InvenEquipSlotInfoNode::create();
            scene->addChild(panel);
            panel->showEquipSlotInfo(0);
            benchmark::DoNotOptimize(panel->getRows().size());
            panel->removeFromParent();
        },
        [&] {
            eng::Node* holder = eng::Node::create();
            scene->addChild(holder);
            holder->addChild(eng::ui::createNode(InvenEquipSlotInfoNode::kLayoutFile));
            for (int i = 0; i < kItems; ++i) {
                eng::Node* row = eng::ui::createNode(InvenEquipSlotInfoNode::kRowLayout);
                row->addChild(eng::ui::createNode(iteminfo::kIconLayout));
                holder->addChild(row);
            }
            eng::Node* detail = eng::ui::createNode(InvenEquipSlotInfoNode::kDetailLayout);
            detail->addChild(eng::ui::createNode(iteminfo::kIconLayout));
            detail->addChild(eng::ui::createNode(iteminfo::kBasicSectionLayout));
            detail->addChild(eng::ui::createNode(iteminfo::kOptionSectionLayout));
            holder->addChild(detail);
            holder->removeFromParent();
        });
    eng::Director::getInstance()->stepFrame(1.f / 60.f);  // drains the pool
}
BENCHMARK(BM_OpenWeaponListWithDetail)->Unit(benchmark::kMillisecond);
