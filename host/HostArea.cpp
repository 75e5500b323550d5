#include "HostArea.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>

#include "core/CommonUtil.h"
#include "core/GameFileDataInfo.h"
#include "core/GameProgress.h"
#include "core/HeroBandInfo.h"
#include "eng/ActionManager.h"
#include "eng/Director.h"
#include "eng/Ref.h"
#include "eng/Scene.h"
#include "eng/spine/SkeletonNodes.h"
#include "plat/RandomDevice.h"
#include "play/B2Physics.h"
#include "play/MapSceneServices.h"
#include "play/TileMapCombineNode.h"
#include "play/TileMapNode.h"
#include "units/AttackBullet.h"
#include "units/DropItemNode.h"
#include "units/GameAINode.h"
#include "units/GameSkillNode.h"
#include "units/GameUnitB2DBodyNode.h"

namespace {

/// The scene the report's map hangs under: it keeps the leader and the pet
/// the creators hand it, and offers no HUD.
class ReportScene : public eng::Node, public MapSceneServices {
  public:
    GameUnitB2DBodyNode* getLeaderUnit() const override { return leader; }
    void setLeaderUnit(GameUnitB2DBodyNode* unit) override { leader = unit; }
    void setPetUnit(GameUnitB2DBodyNode* unit) override { pet = unit; }
    const std::vector<int>& getHeldKeys() const override { return keys; }
    bool hasHudLayer() const override { return false; }
    virtualPadLayer* getVirtualPad() const override { return nullptr; }
    void setActionButtonShow(bool, std::vector<ACTION_BUTTON_SHOW_UNIT_INFO>*) override {}
    void setGamePlaySceneBgColorBgImg(const std::string&, const std::string&) override {}

    // A plain pointer that holds no reference. It stays null until setLeaderUnit is called, and
    // playLeader does nothing while it is null.
    GameUnitB2DBodyNode* leader = nullptr;
    GameUnitB2DBodyNode* pet = nullptr;
    // Stays empty, so no key ever counts as held; the leader moves through playLeader instead.
    std::vector<int> keys;
};

const char* bodyTypeName(const b2Body* body) {
    if (!body) return "none";
    switch (body->GetType()) {
        case b2_staticBody:
            return "static";
        case b2_kinematicBody:
            return "kinematic";
        default:
            return "dynamic";
    }
}

/// The animation on the skeleton of the unit's facing, or "-".
std::string currentAnimation(const GameUnitB2DBodyNode& unit) {
    // The mask keeps the index within the eight directions for any stored facing: 9 reads slot 1
    // and -1 reads slot 7.
    const eng::spine::SkeletonAnimation* sk = unit.directionSkeletons[unit.unitDirection & 7].skeleton;
    const eng::spine::TrackEntry* entry = sk ? sk->getCurrent(0) : nullptr;
    return entry && entry->animation ? entry->animation->name : "-";
}

void printUnits(const TileMapCombineNode& map) {
    // The monster list can also hold units of AI_TYPE_NPC, which nearestLiveMonster has to filter
    // out, so the second count is not a count of enemies.
    std::printf("units: %zu heroes, %zu on the monster list\n", map.heroList.size(), map.monsterList.size());
    for (const auto* list : {&map.heroList, &map.monsterList}) {
        for (const GameUnitB2DBodyNode* u : *list) {
            std::printf(
                "  [%d] kind %d side %d %s level %d hp %.0f/%.0f body %s at (%.0f, %.0f) facing %d %s\n",
                u->unitSerial, u->unitType, u->unitSide, u->charId.c_str(), u->unitLevel, u->unitHp, u->maxHp,
                bodyTypeName(u->body), u->getPositionX(), u->getPositionY(), u->unitDirection,
                currentAnimation(*u).c_str());
        }
    }
}

// Counts every body in the world without asking for its type. The word "static" in the output
// rests on the call coming before heroes and monsters are loaded, so keep that order in
// runAreaReport. The world must already exist.
void printBodies(const TileMapCombineNode& map) {
    int bodies = 0, polygons = 0, edges = 0, others = 0;
    for (b2Body* body = map.world->GetBodyList(); body; body = body->GetNext()) {
        ++bodies;
        for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
            // The nested conditional selects one of the three counters as an lvalue, so each
            // fixture is added exactly once; circles and chains fall under others.
            const b2Shape::Type t = f->GetType();
            (t == b2Shape::e_polygon ? polygons : t == b2Shape::e_edge ? edges : others) += 1;
        }
    }
    std::printf("bodies: %d static (%d polygon fixtures, %d edges, %d other)\n", bodies, polygons, edges,
                others);
    std::printf("kept shapes: %zu", map.keptShapeList.size());
    for (const KEPT_SHAPE_INFO& k : map.keptShapeList) std::printf(" %s", k.name.c_str());
    std::printf("\nprepared bodies: %zu", map.preparedBodyList.size());
    for (const PREPARED_BODY_INFO& p : map.preparedBodyList) std::printf(" %s", p.name.c_str());
    std::printf("\n");
}

/// A sample walk: from the start point (else the first named point) to the
/// last named point elsewhere, preferring one on another sub-map.
void printSamplePath(TileMapCombineNode& map) {
    if (map.nickPointList.empty()) return;
    // The lookup may find nothing, for instance when the area names no start point; the first
    // named point then stands in, which the check for an empty list above makes possible.
    const MAP_NICK_POINT_INFO* start = map.getOneMapNickPointInfo("", map.startPointName, 2);
    if (!start) start = &map.nickPointList.front();
    const MAP_NICK_POINT_INFO* target = nullptr;
    for (const MAP_NICK_POINT_INFO& p : map.nickPointList) {
        // Skips every point that shares the start's name, not just the start itself.
        if (p.pointName == start->pointName) continue;
        // The first candidate is always taken. After that a point on another sub-map replaces any
        // target, while one on the start's sub-map replaces only a target that lies there too.
        // With the start on A and the points B1, A2, B3 in list order, B1 is taken, A2 is passed
        // over and B3 wins.
        if (!target || p.mapName != start->mapName || target->mapName == start->mapName) target = &p;
    }
    if (!target) return;
    const eng::Vec2 from(start->x, start->y), goal(target->x, target->y);
    std::printf("sample path: %s (%.0f, %.0f) -> %s (%.0f, %.0f): ", start->pointName.c_str(), from.x, from.y,
                target->pointName.c_str(), goal.x, goal.y);
    // A throwaway unit that carries the start position into the path query and the resulting legs
    // out in movePointList. It is not put on the hero or monster list, so printUnits and the fight
    // never see it.
    eng::RefPtr<GameUnitB2DBodyNode> probe(GameUnitB2DBodyNode::create());
    probe->setPosition(from);
    probe->lastPosition = from;
    map.checkMoveTileMapNode(probe.get());
    std::printf("%s\n", map.checkHeroPointWithLeaderPoint(probe.get(), goal) ? "found" : "none");
    for (const MOVE_POINT_INFO& leg : probe->movePointList) {
        std::printf("  leg on %s: %zu points, ends at (%.0f, %.0f)\n", leg.subMap->mapName.c_str(),
                    leg.points.size(), leg.points.back().x, leg.points.back().y);
    }
}

// Indexed directly by aiState, so the order has to follow the values of the AI states.
const char* const kStateNames[] = {"IDLE",
                                   "MOVE",
                                   "MOVE_TARGET",
                                   "ATTACK",
                                   "HIT",
                                   "HIT_BLOWN",
                                   "DEAD",
                                   "CASTING",
                                   "REMOVED",
                                   "HERO_REMOVED",
                                   "TRANSFORM_CASTING",
                                   "HATCH_CASTING",
                                   "FALLDOWN"};

const char* stateName(int state) {
    // Any state outside 0 to 12 prints as "?" instead of reading past the table. The 13 is the
    // length of kStateNames and has to change with it.
    return state >= 0 && state < 13 ? kStateNames[state] : "?";
}

/// The leader's basic attack, as the player's attack button queues it:
/// its first kind-0 skill the leader can pay for.
COMBAT_SKILL_INFO* leaderBasicAttack(GameUnitB2DBodyNode& leader) {
    // List order decides between several affordable basic skills. The result points into the
    // leader's own skillList, so it is good only as long as that entry stays in place.
    for (COMBAT_SKILL_INFO& s : leader.skillList) {
        if (s.skillKind == SKILL_KIND_BASIC && leader.isSkillRunEnoughValue(&s)) return &s;
    }
    return nullptr;
}

/// Prints and holds the bullets of the map the report has not seen yet.
void noteBullets(TileMapCombineNode& map, int frame,
                 std::vector<std::pair<eng::RefPtr<AttackBullet>, int>>& held) {
    for (AttackBullet* b : map.bulletList) {
        // Comparing addresses is enough because held keeps a reference to each bullet: none of
        // them can be freed, so a new bullet cannot turn up at an address already noted.
        const bool known =
            std::any_of(held.begin(), held.end(), [b](const auto& e) { return e.first.get() == b; });
        if (known) continue;
        std::printf("  %4d [%d] fires %s at (%.0f, %.0f) angle %.0f\n", frame, b->ownerSerial,
                    b->skill.skillId.c_str(), b->getPositionX(), b->getPositionY(), b->angle);
        // The current hit total is stored as the baseline, and runFight reports only what is added
        // to it later.
        held.emplace_back(eng::RefPtr<AttackBullet>(b), b->hitTotal);
    }
}

/// The nearest monster a hero could hit, or none.
GameUnitB2DBodyNode* nearestLiveMonster(TileMapCombineNode& map, const GameUnitB2DBodyNode& leader) {
    GameUnitB2DBodyNode* best = nullptr;
    float bestDistance = 0.0f;
    for (GameUnitB2DBodyNode* m : map.monsterList) {
        // A monster without an AI node counts as idle and so stays a possible target.
        const int st = m->aiNode ? m->aiNode->aiState : AI_STATE_IDLE;
        if (st == AI_STATE_DEAD || st == AI_STATE_REMOVED || m->aiType == AI_TYPE_NPC ||
            (m->hitStatus != HIT_STATUS_NORMAL && m->hitStatus != HIT_STATUS_DORMANT))
            continue;
        const float d = m->getPosition().distance(leader.getPosition());
        // The strict comparison keeps the earlier monster on the list when two are equally far
        // away.
        if (!best || d < bestDistance) {
            best = m;
            bestDistance = d;
        }
    }
    return best;
}

/// The nearest drop lying on the map, or none.
const DropItemNode* nearestLyingDrop(TileMapCombineNode& map, const GameUnitB2DBodyNode& leader) {
    const DropItemNode* best = nullptr;
    for (const DropItemNode* d : map.dropList) {
        // Drops in any other state, such as those still in motion, are no goal to walk to.
        if (d->state != DROP_ITEM_LYING) continue;
        if (!best || d->getPosition().distance(leader.getPosition()) <
                         best->getPosition().distance(leader.getPosition()))
            best = d;
    }
    return best;
}

/// The walk the player's stand-in steers the leader along.
struct LeaderRoute {
    std::vector<eng::Vec2> points;
    // Lies far enough back that a plan is due from the start: at frame 1 the difference is 1001,
    // well over the 60 frames between plans.
    int plannedAt = -1000;
};

/// The player's stand-in: an idle or walking leader walks (steered as the
/// pad would, along a path of its sub-map planned again every second)
/// towards the nearest monster it could hit and, once that monster is
/// within its attack distance (at most 50 px), stands and presses the
/// attack button (queues its basic attack and runs it).
void playLeader(TileMapCombineNode& map, GameUnitB2DBodyNode* leader, int frame, LeaderRoute& route) {
    if (!leader || !leader->aiNode || !leader->skillNode || !leader->skillNode->runQueue.empty()) return;
    GameAINode* ai = leader->aiNode;
    if (ai->aiState != AI_STATE_IDLE && ai->aiState != AI_STATE_MOVE) return;
    GameUnitB2DBodyNode* m = nearestLiveMonster(map, *leader);
    // With the monsters gone it fetches the drops still lying about.
    const DropItemNode* drop = m ? nullptr : nearestLyingDrop(map, *leader);
    // Nothing is left to walk to, so a walking leader is put back to idle; otherwise it would stay
    // in the walking state without a goal.
    if (!m && !drop) {
        if (ai->aiState == AI_STATE_MOVE) ai->changeAiStat(AI_STATE_IDLE);
        return;
    }
    // For a monster the closing distance is the smaller of attackDistance and 50: a reach of 120
    // gives 50, a reach of 30 stays 30. A drop has no such distance, so the leader keeps walking
    // at it until it is no longer lying there.
    const eng::Vec2 goal = m ? m->getPosition() : drop->getPosition();
    // A swing reaches about a body's length: the stand-in closes in to 50 px.
    if (!m || goal.distance(leader->getPosition()) > std::min(leader->attackDistance, 50.0f)) {
        // Monsters move, so the path is renewed after 60 frames even if points remain. A path that
        // has run out is planned again at once.
        if (leader->subMap && (route.points.empty() || frame - route.plannedAt >= 60)) {
            route.points.clear();
            leader->subMap->tapWithPoint(route.points, 1, leader->getPosition(), goal);
            route.plannedAt = frame;
        }
        // Passes over every leading point closer than 12 px, possibly several in one frame, so the
        // leader does not turn back for a point it has all but reached. If none remains it heads
        // straight for the goal.
        while (!route.points.empty() && route.points.front().distance(leader->getPosition()) < 12.0f)
            route.points.erase(route.points.begin());
        const eng::Vec2 to = route.points.empty() ? goal : route.points.front();
        // The angle is written into facingAngle through the last argument, and showFacing must
        // come after it to show the new direction. The point looked at comes first, the leader's
        // own position second.
        getAngleTwoPoint(to, leader->getPosition(), leader->facingAngle);
        ai->showFacing();
        if (ai->aiState != AI_STATE_MOVE) ai->changeAiStat(AI_STATE_MOVE);
        return;
    }
    // The old path is useless once the leader stands in range. Clearing it makes the next chase
    // plan afresh instead of following stale points.
    route.points.clear();
    getAngleTwoPoint(m->getPosition(), leader->getPosition(), leader->facingAngle);
    ai->showFacing();
    if (ai->aiState == AI_STATE_MOVE) ai->changeAiStat(AI_STATE_IDLE);
    // Without an affordable basic skill the leader just stands facing the monster and tries again
    // next frame.
    if (COMBAT_SKILL_INFO* s = leaderBasicAttack(*leader)) {
        leader->skillNode->addRunSkill(s);
        leader->skillNode->runSkillAction();
    }
}

/// Prints every applied hit (its code, nine amounts and damage), counted
/// death, experience, level and pick-up of the map as it happens.
void watchCombat(TileMapCombineNode& map, const int& frame) {
    // The callbacks capture the caller's counter by reference, so each line carries the frame in
    // which it happens. That counter is a local of runFight, which therefore has to remove the
    // observers before it returns.
    map.combatObserver.hit = [&frame](const GameUnitB2DBodyNode* attacker,
                                      const GameUnitB2DBodyNode* receiver, int code,
                                      const std::vector<int>& amounts, float damage) {
        std::printf("  %4d [%d] hit [%d]: code %d, amounts", frame, attacker->unitSerial,
                    receiver->unitSerial, code);
        for (int a : amounts) std::printf(" %d", a);
        std::printf(", damage %.0f\n", damage);
    };
    map.combatObserver.death = [&frame](const GameUnitB2DBodyNode* dead) {
        std::printf("  %4d [%d] %s dies\n", frame, dead->unitSerial, dead->charId.c_str());
    };
    map.combatObserver.experience = [&frame](const GameUnitB2DBodyNode* unit, float amount) {
        std::printf("  %4d [%d] gains %.0f xp\n", frame, unit->unitSerial, amount);
    };
    map.combatObserver.levelUp = [&frame](const GameUnitB2DBodyNode* unit, int level) {
        std::printf("  %4d [%d] reaches level %d (%.0f / %.0f xp)\n", frame, unit->unitSerial, level,
                    unit->unitExp, unit->maxExp);
    };
    map.combatObserver.pickup = [&frame](const std::string& itemId, int gold) {
        // An empty item id marks a gold pick-up; only then is the amount printed.
        if (itemId.empty()) {
            std::printf("  %4d picks up %d gold\n", frame, gold);
        } else {
            std::printf("  %4d picks up %s\n", frame, itemId.c_str());
        }
    };
}

/// Runs the map's tick (and the engine's actions and skeletons, which the
/// director would step) and prints what changes: states, casts, bullets,
/// their hits, deaths, experience, levels and pick-ups, until the frames
/// are used up or no monster is left and every drop is gone.
void runFight(TileMapCombineNode& map, MapSceneServices* scene, int frames) {
    // The step is fixed, not measured, so 60 frames are one second of game time however long they
    // take to compute.
    constexpr float dt = 1.0f / 60.0f;
    std::printf("fight: %d frames (the leader walks to the nearest monster and attacks it)\n", frames);
    // The last state and running skill of each unit. The keys are only compared, never followed,
    // so an entry may outlast its unit.
    std::map<const GameUnitB2DBodyNode*, std::pair<int, const COMBAT_SKILL_INFO*>> seen;
    // Each bullet with the number of its hits already reported. The reference keeps a bullet
    // readable after the map has taken it off its list.
    std::vector<std::pair<eng::RefPtr<AttackBullet>, int>> held;
    size_t bullets = 0;
    int frame = 0;
    LeaderRoute route;
    watchCombat(map, frame);
    for (frame = 1; frame <= frames; ++frame) {
        // Actions and animations advance first, then the leader decides, then the map ticks, so
        // the comparisons below see the outcome of one whole frame.
        eng::Director::getInstance()->getActionManager()->update(dt);
        for (auto* list : {&map.heroList, &map.monsterList}) {
            for (GameUnitB2DBodyNode* u : *list) {
                for (SPIN_ANI_DATA& sk : u->skeletonList) {
                    if (sk.node) sk.node->update(dt);
                }
            }
        }
        for (AttackBullet* b : map.bulletList) {
            for (BULLET_PART_INFO& part : b->parts) part.animation->update(dt);
        }
        playLeader(map, scene ? scene->getLeaderUnit() : nullptr, frame, route);
        // New bullets (sword swings come from the skeleton events above) are
        // held until the tick has stepped them, so a bullet that hits and
        // ends in the same frame still reports its hits.
        noteBullets(map, frame, held);
        map.frameTickUpdate(scene, dt);
        // The second pass catches bullets created during the tick itself; those noted before it
        // are recognised and not printed twice.
        noteBullets(map, frame, held);
        for (auto* list : {&map.heroList, &map.monsterList}) {
            for (const GameUnitB2DBodyNode* u : *list) {
                if (!u->aiNode || !u->skillNode) continue;
                auto it = seen.find(u);
                const int state = u->aiNode->aiState;
                const COMBAT_SKILL_INFO* skill = u->skillNode->runningSkill;
                // A unit not seen before is printed with its first state, so units that appear
                // during the fight are announced as well.
                if (it == seen.end() || it->second.first != state) {
                    std::printf("  %4d [%d] %s %s at (%.0f, %.0f)\n", frame, u->unitSerial, u->charId.c_str(),
                                stateName(state), u->getPositionX(), u->getPositionY());
                }
                // A cast is printed when the running skill changes to another one. Frames without
                // a skill are stored as null, so the same skill is reported again after such a
                // gap, but not while it simply keeps running.
                if (skill && (it == seen.end() || it->second.second != skill)) {
                    std::printf("  %4d [%d] casts %s\n", frame, u->unitSerial, skill->skillId.c_str());
                }
                seen[u] = {state, skill};
            }
        }
        for (auto it = held.begin(); it != held.end();) {
            AttackBullet* bullet = it->first.get();
            // Only the last unit hit is known, so several hits in one frame share a line. With 1
            // reported and a total of 3, the line names the last serial, adds "and more", and 3
            // becomes the new baseline.
            if (bullet->hitTotal > it->second) {
                std::printf("  %4d %s hits [%d]%s\n", frame, bullet->skill.skillId.c_str(),
                            bullet->lastHitSerial, bullet->hitTotal - it->second > 1 ? " and more" : "");
                it->second = bullet->hitTotal;
            }
            // Checked after the hits are printed, so a bullet that ended this frame still gets its
            // line before its reference is given up. erase returns the next entry, which keeps the
            // loop valid.
            const bool alive =
                std::find(map.bulletList.begin(), map.bulletList.end(), bullet) != map.bulletList.end();
            it = alive ? std::next(it) : held.erase(it);
        }
        if (map.bulletList.size() != bullets) {
            bullets = map.bulletList.size();
            std::printf("  %4d bullets in flight: %zu\n", frame, bullets);
        }
        // Bullets still in flight hold the end back too, even when monsters and drops are gone.
        if (map.monsterList.empty() && map.dropList.empty() && map.bulletList.empty()) {
            std::printf("  %4d the field is cleared\n", frame);
            break;
        }
    }
    // Removes the callbacks while frame still exists; left in place, they would refer to a dead
    // local on the map's next event.
    map.combatObserver = MAP_COMBAT_OBSERVER{};
}

}  // namespace

int runAreaReport(const HostOptions& options) {
    // Comes before any loading, so whatever draws on the random device repeats for the same seed.
    plat::setRandomDevice(std::make_shared<plat::SeededRandomDevice>(options.seed));
    GameFileDataInfo* data = GameFileDataInfo::getInstance();
    data->allLoadFileData();
    // The language has to be set before the local strings are loaded, since that call takes no
    // language of its own.
    GameFileDataInfo::setLanguageCode(options.language);
    data->loadLocalKeyStringData();
    // An unknown area ends the report with 1 before any map or band is built.
    if (!data->getValueDataFromValList("map_data", options.area)) {
        std::printf("area %s: no map_data row\n", options.area.c_str());
        return 1;
    }
    // The map loaders below take no area argument, so the current map has to be set before they
    // run.
    GameProgress::getInstance()->currentMapId = options.area;
    // A new game's band: the starting hero and the special pet.
    HeroBandInfo* band = HeroBandInfo::getInstance();
    if (band->heroes.empty()) {
        band->addHeroToBand("chhero_heyni", 1);
        band->addCashuToBand(nullptr);
    }
    // The RefPtr takes its own reference and autorelease gives up the one from new, which leaves
    // the scene held by this function until it returns.
    eng::RefPtr<ReportScene> scene(new ReportScene());
    scene->init();
    scene->autorelease();
    eng::Node* holder = eng::Node::create();
    scene->addChild(holder);
    eng::RefPtr<TileMapCombineNode> map(TileMapCombineNode::create());
    holder->addChild(map.get());
    // Set before the spawn loaders run, because each request is printed as it is made. Kind 2 is a
    // monster; any other kind is printed as a hero by its index in the band.
    map->spawnObserver = [](const MAP_SPAWN_REQUEST& r) {
        if (r.kind == 2) {
            std::printf("  monster %s at (%.0f, %.0f) on %s, check \"%s\", event \"%s\", hit status %d\n",
                        r.id.c_str(), r.point.x, r.point.y, r.subMapName.c_str(), r.checkId.c_str(),
                        r.eventId.c_str(), r.hitStatus);
        } else {
            std::printf("  band hero %d at (%.0f, %.0f) on %s\n", r.index, r.point.x, r.point.y,
                        r.subMapName.c_str());
        }
    };
    map->loadAllSubTileMapInof();
    map->loadAllSubTmxTileMap();
    map->loadAllSubMapDecoObjdect();

    std::printf("area %s (%s): level %d, music %s, events %s, start point %s\n", options.area.c_str(),
                getLocalString(data->getOneValueFromValList("map_data", options.area, 1)).c_str(),
                map->mapLevel, map->musicKey.c_str(), map->eventFileName.c_str(),
                map->startPointName.c_str());
    std::printf("sub-maps: %zu\n", map->subMapList.size());
    for (const TileMapNode* s : map->subMapList) {
        int blocked = 0;
        // A sub-map without a loaded map has an empty grid, so the loops do nothing and it reports
        // 0 blocked cells.
        for (int x = 0; x < s->pathFinder.cols; ++x) {
            for (int y = 0; y < s->pathFinder.rows; ++y) blocked += s->pathFinder.isBlocked(x, y) ? 1 : 0;
        }
        std::printf("  %s at (%.0f, %.0f) z %d, %.0f x %.0f px%s\n", s->mapName.c_str(), s->getPositionX(),
                    s->getPositionY(), s->getLocalZOrder(), s->mapPixelSize.width, s->mapPixelSize.height,
                    s->tmxMap ? "" : " (no map loaded)");
        std::printf("    path rectangle (%.0f, %.0f) %.0f x %.0f, grid %d x %d, %d blocked\n",
                    s->astarOrigin.x, s->astarOrigin.y, s->astarSize.width, s->astarSize.height,
                    s->pathFinder.cols, s->pathFinder.rows, blocked);
        for (const BOUNDARY_POINT_INFO& b : s->boundaryPoints) {
            std::printf("    boundary point to %s at (%.0f, %.0f)\n", b.boundaryMap.c_str(), b.x, b.y);
        }
    }
    std::printf("bounds: left %.0f, right %.0f, bottom %.0f, top %.0f\n", map->mapLeft, map->mapRight,
                map->mapBottom, map->mapTop);
    printBodies(*map);
    std::printf("named points: %zu\n", map->nickPointList.size());
    for (const MAP_NICK_POINT_INFO& p : map->nickPointList) {
        std::printf("  %s on %s at (%.0f, %.0f)\n", p.pointName.c_str(), p.mapName.c_str(), p.x, p.y);
    }
    std::printf("map objects: %zu\n", map->objectList.size());
    // The heading goes out before the two loaders because their spawn lines come from the observer
    // while they run.
    std::printf("spawns:\n");
    map->loadAllHeroCharacter();
    map->loadAllSubMapMonster();
    printUnits(*map);
    printSamplePath(*map);
    if (options.fightFrames > 0) {
        // The map's tree runs from now on, so the actions placed on its
        // nodes (drops scattering and flying, effects ending) play.
        scene->onEnter();
        runFight(*map, scene.get(), options.fightFrames);
        // Balances onEnter above, so the tree is no longer running when the references to map and
        // scene are released.
        scene->onExit();
    }
    return 0;
}
