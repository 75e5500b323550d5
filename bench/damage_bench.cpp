// One area skill hitting 20 monsters (each hit applied by its bullet: the
// damage calculation, the application with its reactions, the numbers, the
// element feedback, the hit flash and the hit effect; apart, the hit effects
// alone) and one monster death with its drop
// ring (rolls and placed nodes), each against its floor: the random draws the same work requires,
// as that many calls of uniformRand (each seeds a fresh generator from the
// system device). The ratio counters are the figures to watch (goal: at
// most 2); draws_per_hit and draws_per_death report how many draws the work
// takes.
#include <benchmark/benchmark.h>

#include <atomic>
#include <memory>

#include "PeerRatio.h"
#include "core/GameRandom.h"
#include "core/ItemDrop.h"
#include "core/UnitVocab.h"
#include "plat/RandomDevice.h"
#include "play/TileMapCombineNode.h"
#include "support/GameDataScope.h"
#include "units/AnimationEventNode.h"
#include "units/AttackBullet.h"
#include "units/CombatSkillInfo.h"
#include "units/DamageCalc.h"
#include "units/DamageNumbers.h"
#include "units/DropItemNode.h"
#include "units/GameAINode.h"
#include "units/GameSkillNode.h"
#include "units/GameUnitB2DBodyNode.h"

namespace {

// The system device, counting its draws.
class CountingDevice : public plat::RandomDevice {
  public:
    std::uint32_t draw(const std::string& token) override {
        ++draws;
        return system.draw(token);
    }
    plat::SystemRandomDevice system;
    std::atomic<std::uint64_t> draws{0};
};

struct Arena {
    Arena() {
        map = TileMapCombineNode::create();
        map->retain();
        map->mapTop = 2000.0f;
        attacker = GameUnitB2DBodyNode::create();
        attacker->retain();
        attacker->unitType = UNIT_TYPE_HERO;
        attacker->unitSide = UNIT_SIDE_HERO;
        attacker->unitSerial = 1;
        map->addChild(attacker, 10);
        map->heroList.push_back(attacker);
        attacker->unitAttr[ATTR_ATTACK_NORMAL] = 120;
        attacker->unitAttr[ATTR_ATTACK_NORMAL + 2] = 40;  // fire
        attacker->unitAttr[ATTR_CRITICALCHANCE_RATIO] = 20;
        attacker->unitAttr[ATTR_CRITICALDAMAGE_RATIO] = 50;
        attacker->unitAttr[26] = 5;  // armour piercing
        for (int i = 0; i < 20; ++i) {
            GameUnitB2DBodyNode* m = GameUnitB2DBodyNode::create();
            m->unitType = UNIT_TYPE_MONSTER;
            m->unitSide = UNIT_SIDE_MONSTER;
            m->unitAttr[ATTR_DEFENCE_NORMAL] = 300;
            m->unitAttr[ATTR_RESIST_NORMAL + 2] = 20;
            m->unitSerial = 2 + i;
            m->maxHp = m->unitHp = 1.0e9f;
            m->setPosition(eng::Vec2(40.0f * i, 300.0f));
            map->addChild(m, 10);
            map->monsterList.push_back(m);
            monsters.push_back(m);
        }
        entry.damageType = "magic_attack";
        entry.damageAttr = "attack_normal";
        entry.damageBase = 120;
        entry.damagePerLevel = 10;
        COMBAT_SKILL_INFO skill = makeCombatSkillRecord("sk_area", 3, SKILL_KIND_SKILL);
        skill.patternType = SKILL_PATTERN_AREA_SPLASH;
        skill.damageKind = 1;
        skill.damages = {entry};
        bullet = AttackBullet::create();
        bullet->skill = skill;
        bullet->side = UNIT_SIDE_HERO;
        bullet->ownerSerial = attacker->unitSerial;
        bullet->attackType = ATTACK_TYPE_MELEE_SPLASH;
        bullet->setPosition(eng::Vec2(400, 300));
        bullet->skill.hitEffect = "hit_normal.json";
        map->addAttackBullet(bullet, 0);
        effectBullet = AttackBullet::create();
        effectBullet->retain();
        effectBullet->skill.hitEffect = "hit_normal.json";
    }
    ~Arena() {
        effectBullet->release();
        attacker->release();
        map->release();
    }
    // One area hit: the bullet's skill applied to each of the 20.
    void areaHit() {
        for (GameUnitB2DBodyNode* m : monsters) {
            bool hit = false;
            bullet->applyAttackDamage(&bullet->skill, m, HIT_POINT{m->getPositionX(), 300, 360}, &hit,
                                      nullptr);
            m->unitHp = m->maxHp;
        }
        clearShown();
    }
    // The hit effects of one area hit: an effect skeleton and its watcher on
    // each of the 20 (four draws each for the jitter).
    void hitEffects() {
        for (GameUnitB2DBodyNode* m : monsters) {
            const size_t before = m->getChildrenCount();
            m->makeHitEffectAnimation(HIT_POINT{m->getPositionX(), 300, 360}, effectBullet);
            if (m->getChildrenCount() > before) m->getChildren().back()->removeFromParent();
        }
    }
    // One death of the boss with its 16 to 24 drops placed on the map.
    void death() {
        makeDropItems("chmon_dmlord", "mon_boss", 30, map, eng::Vec2(400, 300));
        for (DropItemNode* d : map->dropList) d->removeFromParent();
        map->dropList.clear();
    }
    // Numbers, feedback effects and flashes go again (the bench runs no
    // frames for them to end by themselves).
    void clearShown() {
        std::vector<eng::Node*> children(map->getChildren().begin(), map->getChildren().end());
        for (eng::Node* n : children)
            if (!dynamic_cast<GameUnitB2DBodyNode*>(n) && n != bullet) n->removeFromParent();
        for (GameUnitB2DBodyNode* m : monsters) {
            m->stopAllActions();
            std::vector<eng::Node*> own(m->getChildren().begin(), m->getChildren().end());
            for (eng::Node* n : own)
                if (n != m->aiNode && n != m->skillNode && n != m->animEventNode) n->removeFromParent();
        }
    }

    TileMapCombineNode* map = nullptr;
    GameUnitB2DBodyNode* attacker = nullptr;
    std::vector<GameUnitB2DBodyNode*> monsters;
    COMBAT_SKILL_DAMAGE_INFO entry;
    AttackBullet* bullet = nullptr;  // a child of the map
    AttackBullet* effectBullet = nullptr;
};

template <typename Work>
double drawsOf(const std::shared_ptr<CountingDevice>& device, Work&& work, int times) {
    const std::uint64_t before = device->draws;
    for (int i = 0; i < times; ++i) work();
    return static_cast<double>(device->draws - before) / times;
}

// Runs `work` against as many uniformRand calls as it draws, and reports the
// draws per `units` of work under `counter`.
template <typename Work>
void againstItsDraws(benchmark::State& state, Work&& work, double units, const char* counter) {
    testsupport::GameDataScope data;
    auto device = std::make_shared<CountingDevice>();
    plat::ScopedRandomDevice scope(device);
    Arena arena;
    const double draws = drawsOf(
        device, [&] { work(arena); }, 200);
    const int floorDraws = static_cast<int>(draws + 0.5);
    reportAgainstFloor(
        state, 4, [&] { work(arena); },
        [&] {
            for (int i = 0; i < floorDraws; ++i) benchmark::DoNotOptimize(uniformRand(0, 100000));
        });
    state.counters[counter] = draws / units;
}

void BM_AreaSkillOn20MonstersAgainstDraws(benchmark::State& state) {
    againstItsDraws(
        state, [](Arena& arena) { arena.areaHit(); }, 20.0, "draws_per_hit");
}
BENCHMARK(BM_AreaSkillOn20MonstersAgainstDraws);

void BM_MonsterDeathDropsAgainstDraws(benchmark::State& state) {
    againstItsDraws(
        state, [](Arena& arena) { arena.death(); }, 1.0, "draws_per_death");
}
BENCHMARK(BM_MonsterDeathDropsAgainstDraws);

}  // namespace

void BM_AreaHitEffectsOn20MonstersAgainstDraws(benchmark::State& state) {
    againstItsDraws(
        state, [](Arena& arena) { arena.hitEffects(); }, 20.0, "draws_per_hit");
}
BENCHMARK(BM_AreaHitEffectsOn20MonstersAgainstDraws);
