// The map tick on the dungeon's static bodies with 40 units that a test AI
// moves every frame, against its floor: the same world, built the same way,
// stepped bare (Step(1/60, 8, 3)) with the same moves. The "ratio" counter
// is tick over bare step; the goal is at most 1.25.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <cmath>
#include <vector>

#include "PeerRatio.h"
#include "core/GameFileDataInfo.h"
#include "core/GameProgress.h"
#include "eng/FileUtils.h"
#include "play/B2Physics.h"
#include "play/TileMapCombineNode.h"
#include "play/TileMapNode.h"
#include "units/GameAINode.h"
#include "units/GameUnitB2DBodyNode.h"

namespace {

constexpr int kUnits = 40;
constexpr float kDt = 1.0f / 60.0f;

/// The move of unit i in frame n: a slow circle, 1.5 pixels a frame.
eng::Vec2 moveOf(int i, int frame) {
    // The heading turns 0.05 radians a frame, so a full circle takes about 126 frames and has a
    // radius of 1.5 / 0.05 = 30 pixels. Units start 0.7 radians apart and do not all move the same
    // way.
    const float a = 0.05f * static_cast<float>(frame) + 0.7f * static_cast<float>(i);
    return eng::Vec2(1.5f * std::cos(a), 1.5f * std::sin(a));
}

// Stands in for a unit's AI and only applies moveOf. It reads the frame through a pointer, so all
// units share one counter, which must outlive them; unit, index and frame have to be set before
// the first update.
class CircleAI : public GameAINode {
  public:
    void gameAiUpdate(float) override { unit->setPosition(unit->getPosition() + moveOf(index, (*frame))); }
    int index = 0;
    const int* frame = nullptr;
};

TileMapCombineNode* loadDungeon() {
    GameProgress::getInstance()->currentMapId = "map_dungeon_1";
    TileMapCombineNode* map = TileMapCombineNode::create();
    // The map is never added to a parent, so this reference keeps it alive; the benchmark gives it
    // back with release() at the end.
    map->retain();
    map->loadAllSubTileMapInof();
    map->loadAllSubTmxTileMap();
    return map;
}

/// Walkable cell centres spread over the dungeon's grid.
std::vector<eng::Vec2> unitPoints(const TileMapCombineNode& map) {
    std::vector<eng::Vec2> open;
    const AStarPathNode& grid = map.subMapList.front()->pathFinder;
    for (int x = 0; x < grid.cols; ++x) {
        for (int y = 0; y < grid.rows; ++y) {
            if (!grid.isBlocked(x, y)) open.push_back(grid.walkAbility[x][y].position);
        }
    }
    std::vector<eng::Vec2> points;
    // Picks are spread evenly over the open cells: with 1,000 of them, every 25th is taken, from 0
    // to 975. With fewer than 40 open cells some points repeat, and with none the result is empty.
    for (int i = 0; i < kUnits && !open.empty(); ++i) points.push_back(open[(open.size() * i) / kUnits]);
    return points;
}

b2Body* addCircle(b2World* world, const eng::Vec2& p, GameUnitB2DBodyNode* unit) {
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position = toMetres(p);
    // The link to the unit goes into the definition, so it must be set before CreateBody reads it.
    // The bare world passes null here.
    setBodyUnit(def, unit);
    b2Body* body = world->CreateBody(&def);
    b2CircleShape circle;
    circle.m_radius = 12.0f * kMetresPerPixel;
    b2FixtureDef fd;
    fd.shape = &circle;
    fd.density = 1.0f;
    fd.filter.categoryBits = 0x0002;
    // Box2D lets fixtures with the same positive group collide whatever their mask bits say, so
    // the circles push each other in both worlds.
    fd.filter.groupIndex = 1;
    body->CreateFixture(&fd);
    return body;
}

void BM_MapTickAgainstBareStep(benchmark::State& state) {
    eng::FileUtils::getInstance()->setSearchPaths({std::string(GAME_BINARY_DIR) + "/"});
    GameFileDataInfo::getInstance()->allLoadFileData();

    int tickFrame = 0, bareFrame = 0;
    TileMapCombineNode* map = loadDungeon();
    const std::vector<eng::Vec2> points = unitPoints(*map);
    for (size_t i = 0; i < points.size(); ++i) {
        GameUnitB2DBodyNode* unit = GameUnitB2DBodyNode::create();
        unit->unitType = UNIT_TYPE_MONSTER;
        unit->unitSide = UNIT_SIDE_MONSTER;
        // The unit's own AI node is taken off before the pointer is overwritten, as it could not
        // be reached through the unit afterwards.
        unit->removeChild(unit->aiNode);
        auto* ai = new CircleAI();
        ai->init();
        // The pool takes over the reference from new; addChild below keeps the node alive after
        // that.
        ai->autorelease();
        ai->unit = unit;
        ai->index = static_cast<int>(i);
        ai->frame = &tickFrame;
        unit->aiNode = ai;
        unit->addChild(ai);
        unit->setPosition(points[i]);
        // The last position starts equal to the current one, so the unit does not seem to have
        // jumped to its place from elsewhere.
        unit->lastPosition = points[i];
        unit->body = addCircle(map->world, points[i], unit);
        map->addChild(unit);
        map->monsterList.push_back(unit);
    }

    // The floor: a second load of the same area, bodies without units.
    TileMapCombineNode* bare = loadDungeon();
    std::vector<b2Body*> bodies;
    for (const eng::Vec2& p : points) bodies.push_back(addCircle(bare->world, p, nullptr));

    reportAgainstFloor(
        state, 60,
        [&] {
            map->frameTickUpdate(nullptr, kDt);
            // Both counters start at 0 and rise once per call of their own side, so the n-th tick
            // and the n-th bare step use the same moves.
            ++tickFrame;
        },
        [&] {
            for (size_t i = 0; i < bodies.size(); ++i) {
                b2Body* body = bodies[i];
                const b2Vec2 p = body->GetPosition() + toMetres(moveOf(static_cast<int>(i), bareFrame));
                body->SetTransform(p, body->GetAngle());
                // Box2D wakes a sleeping body only for a velocity that is not zero, hence the tiny
                // value. It also wipes out the speed that contacts gave the body in the step
                // before.
                body->SetLinearVelocity(b2Vec2(0.0f, 0.0001f));
            }
            bare->world->Step(kDt, 8, 3);
            ++bareFrame;
        });
    state.counters["units"] = static_cast<double>(points.size());
    // The moving circles are subtracted, which leaves the bodies that came with the dungeon.
    state.counters["static_bodies"] = static_cast<double>(bare->world->GetBodyCount() - bodies.size());
    map->release();
    bare->release();
    GameFileDataInfo::destroyInstance();
}
BENCHMARK(BM_MapTickAgainstBareStep)->Unit(benchmark::kMillisecond);

}  // namespace
