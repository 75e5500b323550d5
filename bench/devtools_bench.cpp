// Two developer tools against their floors, each in alternating rounds of
// one run, with a "ratio" counter (measured over floor).
//
// The physics overlay's frame against its floor: the dungeon's world with 40
// unit circles, drawn once through the overlay (batches in points, circles of
// 16 vertices, fills) and once through a drawer that does nothing, on the
// same world in alternating rounds. The "ratio" counter is overlay over bare
// drawing; the goal is at most 4.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "PeerRatio.h"
#include "core/EncryptedDataFile.h"
#include "core/GameFileDataInfo.h"
#include "core/GameProgress.h"
#include "devtools/B2DebugDrawLayer.h"
#include "devtools/CheatItemInvenPopup.h"
#include "eng/FileUtils.h"
#include "eng/Ref.h"
#include "eng/ui/LayoutLoader.h"
#include "play/B2Physics.h"
#include "play/TileMapCombineNode.h"
#include "play/TileMapNode.h"

namespace {

constexpr int kUnits = 40;

class NullDraw : public b2Draw {
  public:
    void DrawPolygon(const b2Vec2*, int32, const b2Color&) override {}
    void DrawSolidPolygon(const b2Vec2*, int32, const b2Color&) override {}
    void DrawCircle(const b2Vec2&, float, const b2Color&) override {}
    void DrawSolidCircle(const b2Vec2&, float, const b2Vec2&, const b2Color&) override {}
    void DrawSegment(const b2Vec2&, const b2Vec2&, const b2Color&) override {}
    void DrawTransform(const b2Transform&) override {}
    void DrawPoint(const b2Vec2&, float, const b2Color&) override {}
};

void BM_OverlayFrameAgainstBareDebugDraw(benchmark::State& state) {
    eng::FileUtils::getInstance()->setSearchPaths({std::string(GAME_BINARY_DIR) + "/"});
    GameFileDataInfo::getInstance()->allLoadFileData();
    GameProgress::getInstance()->currentMapId = "map_dungeon_1";
    TileMapCombineNode* map = TileMapCombineNode::create();
    map->retain();
    map->loadAllSubTileMapInof();
    map->loadAllSubTmxTileMap();
    auto* layer = dynamic_cast<B2DebugDrawLayer*>(map->debugLayer);
    if (!layer || map->subMapList.empty()) {
        state.SkipWithError("the dungeon did not load");
        return;
    }

    // 40 unit circles on walkable cells spread over the grid.
    const AStarPathNode& grid = map->subMapList.front()->pathFinder;
    std::vector<eng::Vec2> open;
    for (int x = 0; x < grid.cols; ++x)
        for (int y = 0; y < grid.rows; ++y)
            if (!grid.isBlocked(x, y)) open.push_back(grid.walkAbility[x][y].position);
    for (int i = 0; i < kUnits && !open.empty(); ++i) {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position = toMetres(open[(open.size() * i) / kUnits]);
        b2CircleShape circle;
        circle.m_radius = 12.0f * kMetresPerPixel;
        map->world->CreateBody(&def)->CreateFixture(&circle, 1.0f);
    }

    NullDraw bare;
    bare.SetFlags(b2Draw::e_shapeBit | b2Draw::e_jointBit);
    b2World* world = map->world;
    GLESDebugDraw* overlay = layer->debugDraw();
    reportAgainstFloor(
        state, 20,
        [&] {
            world->SetDebugDraw(overlay);
            layer->onDraw();
            benchmark::DoNotOptimize(overlay->vertices().data());
        },
        [&] {
            world->SetDebugDraw(&bare);
            world->DebugDraw();
        });
    world->SetDebugDraw(overlay);
    state.counters["batches"] = static_cast<double>(overlay->batches().size());
}
BENCHMARK(BM_OverlayFrameAgainstBareDebugDraw)->Unit(benchmark::kMicrosecond);

}  // namespace

// The item adder over an item table of 1,000 rows (the shipped rows repeated
// under new ids) against 1,000 loads of its cell layout alone: the popup's
// whole build (both layouts, the cells' icons and places, the selection and
// the detail) over the bare cost of its cells. The goal is at most 2.
namespace {

constexpr int kItemRows = 1000;

void BM_ItemPopupAgainstCellLoads(benchmark::State& state) {
    const std::string built = std::string(GAME_BINARY_DIR) + "/";
    eng::FileUtils* files = eng::FileUtils::getInstance();
    files->setSearchPaths({built});
    GameFileDataInfo::getInstance()->allLoadFileData();
    const auto* shipped = GameFileDataInfo::getInstance()->oneKeyValDataFromValList("item_data");
    if (!shipped || shipped->empty()) {
        state.SkipWithError("no item table");
        return;
    }
    std::string table = "item_id,name_key,desc_key,group,icon,price,c6,rune_grade,dismantle_key\n";
    for (int i = 0; i < kItemRows; ++i) {
        const auto& row = (*shipped)[static_cast<size_t>(i) % shipped->size()];
        std::string line = row.empty() ? std::string("x") : row[0];
        line += "_" + std::to_string(i);
        for (size_t c = 1; c < row.size(); ++c) line += "," + row[c];
        table += line + "\n";
    }
    char folder[] = "/tmp/devtools_bench_XXXXXX";
    if (!mkdtemp(folder)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string root = std::string(folder) + "/";
    std::filesystem::create_directories(root + "res/data");
    if (!localDataFileSave(root + "res/data/item_data.csv", table)) {
        state.SkipWithError("the item table could not be written");
        return;
    }
    files->setSearchPaths({root, built});
    GameFileDataInfo::destroyInstance();
    GameFileDataInfo::getInstance()->allLoadFileData();
    const auto* rows = GameFileDataInfo::getInstance()->oneKeyValDataFromValList("item_data");
    if (!rows || rows->size() != static_cast<size_t>(kItemRows)) {
        state.SkipWithError("the long item table did not load");
        return;
    }

    eng::AutoreleasePool* pool = eng::AutoreleasePool::getInstance();
    size_t cells = 0;
    reportAgainstFloor(
        state, 1,
        [&] {
            CheatItemInvenPopup* popup = CheatItemInvenPopup::create();
            cells = popup ? popup->getRows().size() : 0;
            pool->clear();
        },
        [&] {
            for (int i = 0; i < kItemRows; ++i)
                benchmark::DoNotOptimize(eng::ui::createNode(CheatItemInvenPopup::kCellLayout));
            pool->clear();
        });
    state.counters["rows"] = static_cast<double>(cells);
    std::filesystem::remove_all(root);
    files->setSearchPaths({built});
    GameFileDataInfo::destroyInstance();
}
BENCHMARK(BM_ItemPopupAgainstCellLoads)->Unit(benchmark::kMillisecond);

}  // namespace
