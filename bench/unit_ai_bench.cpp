// A busy area frame: 200 units (heroes, summons, monsters) thinking and
// attacking on a dungeon-sized map with about 100 bullets in flight
// (projectiles, areas, barriers) hit-tested on the skeletons' polygons.
//
// BM_BusyAreaFrame runs the map tick's AI, physics and bullet stages against
// its floor in the same rounds: the bare Box2D step of the same bodies in a
// second world (a copy of the map's bodies, brought to their place, speed
// and filters before each step, untimed), the frame's ray casts (as many as the frame cast, counted by
// rayCasts()) and its random draws (as many uniformRand calls as the frame
// made). Counters: ratio (tick / floor, the goal is at most 3), ratio_step
// (tick / bare step), the AI, bullets-and-hits and physics shares of the
// tick, rays (the frame's ray casts) and apart the skeleton updates
// (skeleton_ns) and the action updates (action_ns). The map runs as it would
// in a scene: its actions play (hit tints; damage numbers rise and take
// themselves off the map) and the autorelease pool drains at the end of
// every frame (untimed), so the frame stays the same however long the
// benchmark runs.
#include <benchmark/benchmark.h>

#include <box2d/box2d.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/GameRandom.h"
#include "eng/ActionManager.h"
#include "eng/Director.h"
#include "eng/FileUtils.h"
#include "eng/Ref.h"
#include "eng/spine/SkeletonNodes.h"
#include "plat/RandomDevice.h"
#include "play/B2Physics.h"
#include "play/TileMapCombineNode.h"
#include "units/AnimationEventNode.h"
#include "units/AttackBullet.h"
#include "units/GameAINode.h"
#include "units/GamePlayUtilNode.h"
#include "units/GameSkillNode.h"
#include "units/GameUnitB2DBodyNode.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

/// Counts the draws the frame makes (each uniformRand reads the device once).
class CountingDevice : public plat::RandomDevice {
  public:
    std::uint32_t draw(const std::string&) override {
        ++draws;
        return state = state * 1664525u + 1013904223u;
    }
    std::uint32_t state = 1;
    long draws = 0;
};

COMBAT_SKILL_INFO fightSkill(int pattern, const char* effect, int loop) {
    COMBAT_SKILL_INFO s = makeCombatSkillRecord("sk_bench", 1, SKILL_KIND_SKILL);
    s.skillDistance = -1;
    s.slotType = 1;
    s.patternType = pattern;
    s.bulletCount = 1;
    // Areas and barriers do not travel: their reach is 0 in the data, or
    // they would never end.
    s.effectValue3 = pattern == 3 ? 300.0f : 0.0f;
    s.effectValue4 = 12.0f;
    s.casting.castSteps = {{"-1", "-1", "-1", "attack"}};
    s.casting.castTimeScaleA = s.casting.castTimeScaleB = 1.0f;
    s.effects = {{effect, 1, loop}};
    COMBAT_SKILL_DAMAGE_INFO d;
    d.damageType = "combat_attack";
    d.damageReal1 = pattern == 3 ? 0.0f : 0.8f;
    s.damages.push_back(d);
    return s;
}

struct Area {
    TileMapCombineNode* map = nullptr;
    b2World floorWorld{b2Vec2(0.0f, 0.0f)};
    std::unordered_map<const b2Body*, b2Body*> floorBodies;
    std::vector<eng::spine::SkeletonAnimation*> skeletons;
    std::shared_ptr<CountingDevice> device = std::make_shared<CountingDevice>();
    std::unique_ptr<plat::ScopedRandomDevice> scope;

    Area() {
        eng::FileUtils::getInstance()->setDefaultResourceRoot(std::string(GAME_BINARY_DIR) + "/");
        scope = std::make_unique<plat::ScopedRandomDevice>(device);
        map = TileMapCombineNode::create();
        map->retain();
        // On the stage, as under a running scene: actions run unpaused.
        map->onEnter();
        map->world = new b2World(b2Vec2(0.0f, 0.0f));
        map->mapTop = 4000.0f;
        for (const char* id : {"chhero_bench", "chmon_bench"}) {
            ST_ANI_INFO names;
            names.charId = id;
            const char* kinds[9] = {"stand", "move",  "attack", "casting", "hit",
                                    "dead",  "stand", "stand",  "falldown"};
            for (int k = 0; k < 9; ++k) names.names[k] = kinds[k];
            map->utilNode->aniInfoList.push_back(names);
        }
        int serial = 0;
        for (int i = 0; i < 200; ++i) {
            const bool hero = i < 60;
            auto* u = GameUnitB2DBodyNode::create();
            u->unitType = hero ? (i == 0   ? UNIT_TYPE_LEADER
                                  : i < 40 ? UNIT_TYPE_HERO
                                           : UNIT_TYPE_SUMMON)
                               : UNIT_TYPE_MONSTER;
            u->unitSide = hero ? UNIT_SIDE_HERO : UNIT_SIDE_MONSTER;
            u->aiType = hero ? 0 : 1;
            u->charId = hero ? "chhero_bench" : "chmon_bench";
            u->unitSerial = ++serial;
            u->unitSize = 40.0f;
            u->maxHp = u->unitHp = 1e9f;
            u->maxMp = u->unitMp = 1e9f;
            u->attackDistance = 120.0f;
            u->sightDistance = 300.0f;
            u->attackInterval = 1.0f;
            // A dungeon-sized field: pairs of foes 60 px apart in a grid.
            const int cell = i % 100;
            const eng::Vec2 p(200.0f + 160.0f * static_cast<float>(cell % 10),
                              200.0f + 160.0f * static_cast<float>(cell / 10) + (hero ? 0.0f : 60.0f));
            u->setPosition(p);
            u->lastPosition = p;
            map->addChild(u);
            (hero ? map->heroList : map->monsterList).push_back(u);
            u->setReviveB2DBody(map->world);
            rig(u);
            const int kind = i % 3;
            u->skillList.push_back(kind == 0   ? fightSkill(3, "skill_bolt.json", 1)
                                   : kind == 1 ? fightSkill(10, "skill_area.json", 0)
                                               : fightSkill(1, "skill_area.json", 1));
        }
    }
    ~Area() { map->release(); }

    void rig(GameUnitB2DBodyNode* u) {
        auto* sk = eng::spine::SkeletonAnimation::createWithFile("res/effects/char_effect/bat_n.json",
                                                                 "res/effects/char_effect/bat_n.atlas");
        if (!sk) return;
        u->addChild(sk);
        u->skeletonList.push_back({"bat_n.json", "", sk});
        for (DIRECTION_SKELETON& d : u->directionSkeletons) d.skeleton = sk;
        u->bindSkeletonToRelay(sk);
        sk->setAnimation(0, "stand", true);
        skeletons.push_back(sk);
    }

    /// Brings the floor world to the map world's state: one body per map
    /// body, with its fixtures, and this frame's place, velocity, filter and
    /// awake state. Untimed; the floor then steps exactly the bodies the map
    /// stepped, as they stand, without the game around them.
    void syncFloor() {
        std::unordered_map<const b2Body*, b2Body*> kept;
        kept.swap(floorBodies);
        for (b2Body* src = map->world->GetBodyList(); src; src = src->GetNext()) {
            b2Body* dst = nullptr;
            if (auto it = kept.find(src); it != kept.end()) {
                dst = it->second;
                kept.erase(it);
            } else {
                dst = mirrorBody(src);
            }
            floorBodies[src] = dst;
            dst->SetTransform(src->GetPosition(), src->GetAngle());
            dst->SetLinearVelocity(src->GetLinearVelocity());
            dst->SetAngularVelocity(src->GetAngularVelocity());
            for (b2Fixture *a = src->GetFixtureList(), *b = dst->GetFixtureList(); a && b;
                 a = a->GetNext(), b = b->GetNext()) {
                const b2Filter& fa = a->GetFilterData();
                const b2Filter& fb = b->GetFilterData();
                if (fa.categoryBits != fb.categoryBits || fa.maskBits != fb.maskBits ||
                    fa.groupIndex != fb.groupIndex)
                    b->SetFilterData(fa);
            }
            dst->SetEnabled(src->IsEnabled());
            dst->SetAwake(src->IsAwake());
        }
        for (auto& [src, dst] : kept) floorWorld.DestroyBody(dst);
    }

    b2Body* mirrorBody(const b2Body* src) {
        b2BodyDef def;
        def.type = src->GetType();
        def.position = src->GetPosition();
        def.angle = src->GetAngle();
        def.fixedRotation = src->IsFixedRotation();
        def.bullet = src->IsBullet();
        def.linearDamping = src->GetLinearDamping();
        def.angularDamping = src->GetAngularDamping();
        def.gravityScale = src->GetGravityScale();
        b2Body* dst = floorWorld.CreateBody(&def);
        for (const b2Fixture* f = src->GetFixtureList(); f; f = f->GetNext()) {
            b2FixtureDef fd;
            fd.shape = f->GetShape();
            fd.density = f->GetDensity();
            fd.friction = f->GetFriction();
            fd.restitution = f->GetRestitution();
            fd.isSensor = f->IsSensor();
            fd.filter = f->GetFilterData();
            dst->CreateFixture(&fd);
        }
        b2MassData mass;
        src->GetMassData(&mass);
        dst->SetMassData(&mass);
        return dst;
    }

    void actionsStep() { eng::Director::getInstance()->getActionManager()->update(kDt); }
    static void drainPool() { eng::AutoreleasePool::getInstance()->clear(); }

    void skeletonsStep() {
        for (auto* sk : skeletons) sk->update(kDt);
        for (AttackBullet* b : map->bulletList) {
            for (BULLET_PART_INFO& part : b->parts) part.animation->update(kDt);
        }
    }
};

double since(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
}

void BM_BusyAreaFrame(benchmark::State& state) {
    Area area;
    // Warm up until the fight is on and bullets fly.
    for (int i = 0; i < 120; ++i) {
        area.actionsStep();
        area.skeletonsStep();
        area.map->frameTickUpdate(nullptr, kDt);
        Area::drainPool();
    }
    double aiNs = 0, physicsNs = 0, bulletNs = 0, floorNs = 0, stepNs = 0, skeletonNs = 0, actionNs = 0;
    long frames = 0, bullets = 0, raysCast = 0;
    std::vector<b2Vec2> origins;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        TileMapCombineNode* map = area.map;
        auto t = Clock::now();
        area.actionsStep();
        actionNs += since(t);
        t = Clock::now();
        area.skeletonsStep();
        skeletonNs += since(t);

        const long drawsBefore = area.device->draws;
        const std::uint64_t raysBefore = rayCasts();
        t = Clock::now();
        map->heroLeaderFollowMoveing(kDt);
        map->monsterMoveing(kDt);
        aiNs += since(t);
        t = Clock::now();
        map->check_b2dbody_posion_info(kDt);
        physicsNs += since(t);
        t = Clock::now();
        map->checkAttackBullets(kDt);
        bulletNs += since(t);
        const long draws = area.device->draws - drawsBefore;
        const std::uint64_t rays = rayCasts() - raysBefore;
        bullets += static_cast<long>(map->bulletList.size());
        raysCast += static_cast<long>(rays);
        // The floor's rays start where the bullets are (cycling through
        // them when the frame cast more rays than bullets fly).
        origins.clear();
        for (AttackBullet* b : map->bulletList) origins.push_back(toMetres(b->getPosition()));
        if (origins.empty()) origins.push_back(toMetres(map->heroList.front()->getPosition()));

        // The floor: the bare step of the map's bodies as they stand after
        // the frame, as many rays as the frame cast, the same draws.
        area.syncFloor();
        t = Clock::now();
        area.floorWorld.Step(kDt, 8, 3);
        stepNs += since(t);
        for (std::uint64_t i = 0; i < rays; ++i) {
            const b2Vec2 a = origins[i % origins.size()];
            RayCastWallCallback cb;
            area.floorWorld.RayCast(&cb, a, a + b2Vec2(0.5f, 0.0f));
        }
        for (long i = 0; i < draws; ++i) benchmark::DoNotOptimize(uniformRand(0, 100000));
        floorNs += since(t);
        ++frames;
        Area::drainPool();
    }
    const double tick = aiNs + physicsNs + bulletNs;
    state.counters["tick_ns"] = tick / frames;
    state.counters["floor_ns"] = floorNs / frames;
    state.counters["ratio"] = floorNs > 0 ? tick / floorNs : 0;
    state.counters["ratio_step"] = stepNs > 0 ? tick / stepNs : 0;
    state.counters["ai_share"] = tick > 0 ? aiNs / tick : 0;
    state.counters["bullets_share"] = tick > 0 ? bulletNs / tick : 0;
    state.counters["physics_share"] = tick > 0 ? physicsNs / tick : 0;
    state.counters["skeleton_ns"] = skeletonNs / frames;
    state.counters["action_ns"] = actionNs / frames;
    state.counters["bullets_in_flight"] = static_cast<double>(bullets) / frames;
    state.counters["rays"] = static_cast<double>(raysCast) / frames;
}
BENCHMARK(BM_BusyAreaFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
