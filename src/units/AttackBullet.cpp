/*
 * Flies a skill's bullet across the map, plays its effect animations and decides which units it
 * hits. checkBulletStateRun drives one frame: it waits out the show delay, runs the branch of the
 * skill's pattern, drops ended animations and finally switches the bullet off. Flights and attack
 * events turn the attack boxes of the animations into polygons in map space, and runHitTest
 * compares these with the units' hit boxes and applies the damage. Owner and target are held as
 * serials and looked up on every use, so their absence has to be handled each time. The box
 * shapes, the grid and the scratch buffers are unlocked statics shared by all bullets, which ties
 * this code to one thread.
 */
#include "units/AttackBullet.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <unordered_map>
#include <utility>

#include "core/CommonUtil.h"
#include "core/GameCommonInfo.h"
#include "core/GameRandom.h"
#include "core/HeroBandInfo.h"
#include "core/UnitVocab.h"
#include "eng/DrawNode.h"
#include "eng/spine/SkeletonNodes.h"
#include "play/B2Physics.h"
#include "play/MapSceneServices.h"
#include "play/TileMapCombineNode.h"
#include "units/CombatUtils.h"
#include "units/DamageNumbers.h"
#include "units/GameAINode.h"
#include "units/GameUnitB2DBodyNode.h"

namespace {

// The longest way in pixels that a bullet goes in one frame. At 60 frames a second it takes effect
// above 1200 pixels a second. Without it a long frame could carry the attack box past a unit
// between two hit tests.
constexpr float kFlightStepCap = 20.0f;

bool isStraight(int p) {
    return p == SKILL_PATTERN_BULLET || p == SKILL_PATTERN_BULLET_DOUBLE;
}

// A unit without an AI node counts as idle, so the hit tests treat it as alive.
int stateOf(const GameUnitB2DBodyNode* u) {
    return u->aiNode ? u->aiNode->aiState : AI_STATE_IDLE;
}

// Turns counter-clockwise with y pointing up: (1, 0) at 90 degrees becomes (0, 1). The factor
// converts degrees to radians.
eng::Vec2 rotate(const eng::Vec2& v, float degrees) {
    const float r = degrees * 0.017453292f;
    const float c = std::cos(r), s = std::sin(r);
    return eng::Vec2(v.x * c - v.y * s, v.x * s + v.y * c);
}

/// Keeps the nearest fixture a ray meets, whatever it belongs to.
class NearestFixtureCallback : public b2RayCastCallback {
  public:
    float ReportFixture(b2Fixture* f, const b2Vec2& p, const b2Vec2&, float fraction) override {
        fixture = f;
        point = p;
        return fraction;
    }
    b2Fixture* fixture = nullptr;
    b2Vec2 point{0.0f, 0.0f};
};

/// Keeps the nearest wall a ray meets (unit bodies pass).
class NearestWallOnlyCallback : public b2RayCastCallback {
  public:
    float ReportFixture(b2Fixture* f, const b2Vec2& p, const b2Vec2&, float fraction) override {
        // For Box2D, -1 means ignore this fixture and go on. Returning the fraction below cuts the
        // ray at the wall just found, so a later report can only be nearer and the last point
        // stored is the nearest.
        if (bodyUnit(f->GetBody()) != nullptr) return -1.0f;
        hit = true;
        point = p;
        return fraction;
    }
    bool hit = false;
    b2Vec2 point{0.0f, 0.0f};
};

/// A bounding box of a skeleton's default skin: its slot and vertices,
/// looked up once per skeleton data and attachment.
struct BoxShape {
    std::weak_ptr<const eng::spine::SkeletonData> data;
    int slotIndex = -1;
    std::vector<eng::Vec2> vertices;
    eng::Vec2 low, high;  // the vertices' bounding rectangle
};

// Finds the shape by the data's address first and then by names. Entries are not erased; when an
// address comes back for other data, the owner test below notices and the shape is filled again in
// place. A reference returned here therefore stays valid, but what it describes can change.
const BoxShape& boxShape(eng::spine::SkeletonAnimation* sk, const std::string& slot,
                         const std::string& attachment) {
    // Per skeleton data, the few (slot, attachment) boxes asked for.
    struct Entry {
        std::string slot, attachment;
        BoxShape shape;
    };
    // A deque keeps the shapes in place as entries are added (the hit-box
    // memo below keeps pointers to them).
    static std::unordered_map<const void*, std::deque<Entry>> cache;
    // Remembers the last data asked for, so a run of calls for the same skeleton skips the hash
    // lookup. Keeping the pointer is sound because an unordered_map does not move its elements
    // when it rehashes.
    static const void* lastKey = nullptr;
    static std::deque<Entry>* lastEntries = nullptr;
    const std::shared_ptr<const eng::spine::SkeletonData>& data = sk->getSkeletonData();
    if (data.get() != lastKey || !lastEntries) {
        lastKey = data.get();
        lastEntries = &cache[lastKey];
    }
    std::deque<Entry>& entries = *lastEntries;
    Entry* entry = nullptr;
    for (Entry& e : entries) {
        if (e.attachment == attachment && e.slot == slot) {
            entry = &e;
            break;
        }
    }
    if (!entry) {
        entries.push_back(Entry{slot, attachment, BoxShape()});
        entry = &entries.back();
    }
    BoxShape& shape = entry->shape;
    // The weak reference keeps the control block alive, so the same owner
    // means the same live data (no atomic operation on the way).
    const bool same = !shape.data.owner_before(data) && !data.owner_before(shape.data);
    if (!same) {
        shape = BoxShape();
        shape.data = data;
        shape.slotIndex = sk->findSlotIndex(slot);
        getDefaultSkinBoundingboxPoint(sk, slot, attachment, shape.vertices);
        // Starting from the first vertex keeps the origin out of the rectangle. With x values from
        // 10 to 30 the low side has to be 10, not 0.
        if (!shape.vertices.empty()) shape.low = shape.high = shape.vertices.front();
        for (const eng::Vec2& v : shape.vertices) {
            shape.low = eng::Vec2(std::min(shape.low.x, v.x), std::min(shape.low.y, v.y));
            shape.high = eng::Vec2(std::max(shape.high.x, v.x), std::max(shape.high.y, v.y));
        }
    }
    return shape;
}

/// The "hit_box" shape of a skeleton: the hit tests ask for it for every
/// unit they try, so it is remembered per skeleton data without comparing
/// names, in a small open-addressing table over the data's address (linear
/// probing, at most half full). An entry whose data has gone and whose
/// address came back for other data is looked up again (the owner test).
const BoxShape& hitBoxShape(eng::spine::SkeletonAnimation* sk) {
    static const std::string kHitBox = "hit_box";
    struct Memo {
        const void* key = nullptr;
        const BoxShape* shape = nullptr;
    };
    // The size must stay a power of two, since the probing masks with size - 1; 64 is only ever
    // doubled. Keys are not removed, so a probe chain has no gaps and the first empty slot proves
    // that a key is absent.
    static std::vector<Memo> table(64);
    static std::size_t used = 0;
    auto home = [](const void* key, std::size_t size) {
        const auto bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(key));
        // The shift drops the low address bits, which alignment tends to make equal. The
        // multiplication spreads the remaining ones, and the slot is taken from the upper half of
        // the product.
        return static_cast<std::size_t>((bits >> 4) * 0x9E3779B97F4A7C15ull >> 32) & (size - 1);
    };
    const std::shared_ptr<const eng::spine::SkeletonData>& data = sk->getSkeletonData();
    const void* key = data.get();
    std::size_t i = home(key, table.size());
    while (table[i].key && table[i].key != key) i = (i + 1) & (table.size() - 1);
    if (!table[i].key) {
        // Checked before the insertion, so free slots remain and each probe loop ends. With 64
        // slots the 32nd key still fits (2 * 32 is not above 64), and the 33rd gives 66 and
        // doubles the table.
        if (2 * (used + 1) > table.size()) {
            std::vector<Memo> grown(table.size() * 2);
            for (const Memo& m : table) {
                if (!m.key) continue;
                std::size_t j = home(m.key, grown.size());
                while (grown[j].key) j = (j + 1) & (grown.size() - 1);
                grown[j] = m;
            }
            table.swap(grown);
            // The slot found before belongs to the old size, so the key's place has to be searched
            // again in the grown table.
            i = home(key, table.size());
            while (table[i].key) i = (i + 1) & (table.size() - 1);
        }
        table[i].key = key;
        ++used;
    }
    const BoxShape*& shape = table[i].shape;
    // A new slot has no shape yet, and a known one may describe data that has since been replaced.
    // Both cases go through boxShape, which looks the box up and refreshes it.
    if (!shape || shape->data.owner_before(data) || data.owner_before(shape->data))
        shape = &boxShape(sk, kHitBox, kHitBox);
    return *shape;
}

/// The position of the bone of a slot (0, 0 without one).
eng::Vec2 slotBonePosition(eng::spine::SkeletonAnimation* sk, int slotIndex) {
    std::vector<eng::spine::Slot>& slots = sk->getSkeleton()->getSlots();
    if (slotIndex < 0 || slotIndex >= static_cast<int>(slots.size()) || !slots[slotIndex].bone)
        return eng::Vec2();
    return eng::Vec2(slots[slotIndex].bone->worldX, slots[slotIndex].bone->worldY);
}

// Starts inverted, so the first point added sets all four sides and a Bounds without points
// overlaps nothing. Rectangles that only share an edge do count as overlapping, so this test never
// drops a pair the polygon test could accept.
struct Bounds {
    float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
    void add(const eng::Vec2& p) {
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    bool overlaps(const Bounds& o) const {
        return minX <= o.maxX && o.minX <= maxX && minY <= o.maxY && o.minY <= maxY;
    }
};

/// Where a unit's hit box is: its present skeleton, the box's shape and the
/// position of the box's slot bone.
struct HitBoxPlace {
    eng::spine::SkeletonAnimation* sk = nullptr;
    const BoxShape* shape = nullptr;
    eng::Vec2 bone;
};

/// False without a skeleton or polygon.
bool hitBoxPlace(GameUnitB2DBodyNode* u, HitBoxPlace& place) {
    place.sk = u ? u->getPresentSkeleton() : nullptr;
    if (!place.sk) return false;
    place.shape = &hitBoxShape(place.sk);
    if (place.shape->vertices.empty()) return false;
    // The bone is read in its present pose, so a place describes this moment only and must be
    // taken again once the animation has moved on.
    place.bone = slotBonePosition(place.sk, place.shape->slotIndex);
    return true;
}

/// The bounding rectangle of the unit's hit box (it holds the polygon).
void addHitBoxRect(GameUnitB2DBodyNode* u, const HitBoxPlace& place, Bounds& own) {
    const eng::Vec2& b = place.bone;
    const BoxShape& shape = *place.shape;
    const float sx = place.sk->getScaleX(), sy = place.sk->getScaleY();
    // Bounds::add sorts the corners, which a mirrored skeleton needs. With a scale of -1, a bone
    // at 0 and a box from 10 to 30, the corners land at -10 and -30 and the rectangle still runs
    // from -30 to -10.
    own.add(u->getPosition() + eng::Vec2(sx * (b.x + shape.low.x), sy * (b.y + shape.low.y)));
    own.add(u->getPosition() + eng::Vec2(sx * (b.x + shape.high.x), sy * (b.y + shape.high.y)));
}

/// The unit's hit box polygon (appended), the centre of its bounding
/// rectangle and its top.
void hitBoxPoints(GameUnitB2DBodyNode* u, const HitBoxPlace& place, std::vector<eng::Vec2>& polygon,
                  eng::Vec2& centre, float& top) {
    const eng::Vec2& b = place.bone;
    const float sx = place.sk->getScaleX(), sy = place.sk->getScaleY();
    float minX = 1e30f, maxX = -1e30f, minY = 1e30f, maxY = -1e30f;
    for (const eng::Vec2& v : place.shape->vertices) {
        const eng::Vec2 p = u->getPosition() + eng::Vec2(sx * (b.x + v.x), sy * (b.y + v.y));
        // Points are appended to whatever the vector holds, so a caller that reuses a buffer has
        // to empty it first, as runHitTest does.
        polygon.push_back(p);
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    centre = eng::Vec2(minX + (maxX - minX) / 2.0f, minY + (maxY - minY) / 2.0f);
    top = maxY;
}

/// The bounding rectangle of the unit's hit box; false without a skeleton
/// or polygon.
bool hitBoxRect(GameUnitB2DBodyNode* u, Bounds& own) {
    HitBoxPlace place;
    if (!hitBoxPlace(u, place)) return false;
    addHitBoxRect(u, place, own);
    return true;
}

/// The hit boxes of the bullet stage. While the map steps its bullets no
/// unit moves, joins or leaves (hits only change states and hit points), so
/// the hit boxes' rectangles are taken once at the start of the stage and
/// bucketed in square cells; a hit test then tries only the units whose
/// rectangle, widened by a margin, meets its attack rectangle, in list
/// order. The exact polygon test still decides every hit. Outside the stage
/// (or when a list changed size) the hit test tries every unit.
class HitStageGrid {
  public:
    // Side of a square cell in map units. A rectangle that begins 300 to the right of the grid's
    // left edge starts in column 2.
    static constexpr float kCell = 128.0f;
    static constexpr float kMargin = 64.0f;

    void build(TileMapCombineNode* m) {
        map = m;
        for (int side = 0; side < 2; ++side) {
            Side& g = sides[side];
            const UnitList& list = side == 0 ? m->heroList : m->monsterList;
            // candidates compares this size with the list it is given and declines when they
            // differ, because the entries would no longer match the list.
            g.listSize = list.size();
            g.entries.clear();
            int index = 0;
            for (GameUnitB2DBodyNode* u : list) {
                Bounds own;
                // Units without a hit box are left out. The full test would skip them as well, so
                // the result is the same.
                if (hitBoxRect(u, own)) g.entries.push_back({u, index, own, 0});
                ++index;
            }
            // The cells keep their buffers from stage to stage; only the
            // first cols x rows of them are in use.
            for (std::vector<int>& cell : g.cells) cell.clear();
            g.cols = g.rows = 0;
            if (g.entries.empty()) continue;
            g.minX = g.entries.front().rect.minX, g.minY = g.entries.front().rect.minY;
            float maxX = g.minX, maxY = g.minY;
            for (const Entry& e : g.entries) {
                g.minX = std::min(g.minX, e.rect.minX), g.minY = std::min(g.minY, e.rect.minY);
                maxX = std::max(maxX, e.rect.maxX), maxY = std::max(maxY, e.rect.maxY);
            }
            // The 1 added covers the last, partly filled cell: a width of 300 gives 300 / 128 = 2,
            // so 3 columns.
            g.cols = static_cast<int>((maxX - g.minX) / kCell) + 1;
            g.rows = static_cast<int>((maxY - g.minY) / kCell) + 1;
            const size_t used = static_cast<size_t>(g.cols) * static_cast<size_t>(g.rows);
            if (g.cells.size() < used) g.cells.resize(used);
            for (int i = 0; i < static_cast<int>(g.entries.size()); ++i) {
                int x0, y0, x1, y1;
                g.span(g.entries[i].rect, x0, y0, x1, y1);
                // A unit is entered in each cell its rectangle touches, row by row at y * cols +
                // x. A query may therefore meet the same entry several times, which the stamp in
                // candidates sorts out.
                for (int y = y0; y <= y1; ++y) {
                    for (int x = x0; x <= x1; ++x) g.cells[static_cast<size_t>(y * g.cols + x)].push_back(i);
                }
            }
        }
    }

    /// The units of `list` whose hit rectangle meets `attack`, in list
    /// order; false when the grid does not hold that list as it is.
    bool candidates(const TileMapCombineNode* m, const UnitList& list, const Bounds& attack,
                    std::vector<GameUnitB2DBodyNode*>& out) {
        // Outside the stage map is null, so the answer is false and the caller goes through the
        // whole list.
        if (m != map || !map) return false;
        // The side is told by the address of the list. Anything other than the map's own heroList
        // is taken for the monsters, so pass one of the map's two lists and not a copy.
        Side& g = sides[&list == &map->heroList ? 0 : 1];
        if (list.size() != g.listSize) return false;
        out.clear();
        // This return has to come before span: without entries cols and rows are 0, and the clamp
        // there would get an upper limit of -1, below its lower one.
        if (g.entries.empty()) return true;
        // Each query has its own number, so an entry counts as seen only if it carries the present
        // one and no marks need clearing between queries. build sets the marks to 0, a number the
        // first query has already passed.
        ++stamp;
        picked.clear();
        // The margin covers a hit box that a hit reaction's animation or a
        // turn moved a little after the stage began.
        Bounds wide = attack;
        wide.minX -= kMargin, wide.minY -= kMargin, wide.maxX += kMargin, wide.maxY += kMargin;
        int x0, y0, x1, y1;
        g.span(wide, x0, y0, x1, y1);
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                for (int i : g.cells[static_cast<size_t>(y * g.cols + x)]) {
                    Entry& e = g.entries[static_cast<size_t>(i)];
                    // Sharing a cell only means being near, so the rectangles are compared as
                    // well.
                    if (e.stamp == stamp || !e.rect.overlaps(wide)) continue;
                    e.stamp = stamp;
                    picked.push_back(i);
                }
            }
        }
        std::sort(picked.begin(), picked.end());  // entries are in list order
        for (int i : picked) out.push_back(g.entries[static_cast<size_t>(i)].unit);
        return true;
    }

    TileMapCombineNode* map = nullptr;

  private:
    struct Entry {
        GameUnitB2DBodyNode* unit;
        int index;
        Bounds rect;
        unsigned stamp;
    };
    struct Side {
        size_t listSize = 0;
        std::vector<Entry> entries;
        std::vector<std::vector<int>> cells;
        float minX = 0, minY = 0;
        int cols = 0, rows = 0;
        // Gives the first and last cells a rectangle covers, limited to the grid. Parts beyond the
        // edge fall into the border cells: an attack that starts 50 left of the grid gives
        // floor(-0.39) = -1, which becomes column 0. The overlap test in candidates then discards
        // units that are not really near.
        void span(const Bounds& b, int& x0, int& y0, int& x1, int& y1) const {
            auto clampCol = [this](float v) {
                return std::clamp(static_cast<int>(std::floor(v)), 0, cols - 1);
            };
            auto clampRow = [this](float v) {
                return std::clamp(static_cast<int>(std::floor(v)), 0, rows - 1);
            };
            x0 = clampCol((b.minX - minX) / kCell), x1 = clampCol((b.maxX - minX) / kCell);
            y0 = clampRow((b.minY - minY) / kCell), y1 = clampRow((b.maxY - minY) / kCell);
        }
    };
    Side sides[2];
    unsigned stamp = 0;
    std::vector<int> picked;
};

HitStageGrid& hitStageGrid() {
    // There is a single grid, so only one map can be in its bullet stage at a time.
    static HitStageGrid grid;
    return grid;
}

}  // namespace

void AttackBullet::beginHitStage(TileMapCombineNode* map) {
    // Takes a snapshot of the hit boxes, so it belongs before the first bullet of the stage and
    // after the units have moved. endHitStage has to follow before they move again, or the tests
    // would choose from old positions.
    if (map) hitStageGrid().build(map);
}

void AttackBullet::endHitStage() {
    // Dropping the map is enough to make candidates decline. The buffers stay for the next stage,
    // and the unit pointers in them are not read until build has replaced them.
    hitStageGrid().map = nullptr;
}

eng::spine::SkeletonAnimation* makeEffectAnimationFromFiles(TileMapCombineNode* map, const std::string& path,
                                                            const std::string& atlas) {
    if (!map) return nullptr;
    // The map's renderer serves only as the holder of the skeleton data. It is added on the first
    // request for a path, and later animations from the same file share its data. The result is
    // null without a map or when no renderer can be had.
    eng::spine::SkeletonRenderer* renderer = map->getSpineSkeletonRenderer(path, atlas);
    if (!renderer) renderer = map->addSpineSkeletonRenderer(path, atlas);
    if (!renderer) return nullptr;
    return eng::spine::SkeletonAnimation::createWithData(renderer->getSkeletonData());
}

// The file name needs its ".json" ending, because four characters are cut without a check:
// "fire.json" leaves "fire." and becomes "fire.atlas".
eng::spine::SkeletonAnimation* makeSkillEffectAnimation(TileMapCombineNode* map, const std::string& file) {
    const std::string path = "res/effects/skill_effect/" + file;
    // The atlas: the skeleton's path with its last four characters (".json")
    // turned into "atlas".
    const std::string atlas = path.size() > 4 ? path.substr(0, path.size() - 4) + "atlas" : path;
    return makeEffectAnimationFromFiles(map, path, atlas);
}

// ---------------------------------------------------------------- bullet

AttackBullet* AttackBullet::create() {
    return eng::createWithInit(new AttackBullet());
}

bool AttackBullet::init() {
    attackType = side = -1;
    mayHitGates = 0;
    // With no travel, no life and no parts, a fresh bullet already satisfies isFinished unless hit
    // entries hold it back. It has to be given one of them before anything asks.
    travelLeft = lifeTotal = lifeLeft = showDelay = 0.0f;
    splash = 0;
    partOffset = eng::Vec2();
    spreadValue = 0;
    attackPolygon.clear();
    targetSerial = ownerSerial = -1;
    angle = 0.0f;
    parts.clear();
    hitList.clear();
    novaFired = 0;
    active = 1;
    return Node::init();
}

AttackBullet::~AttackBullet() {
    if (debugNode) debugNode->removeFromParent();
    for (BULLET_PART_INFO& part : parts) {
        // The animations are children of the map, not of the bullet, so they do not go away with
        // it. The release gives back the reference that addPart took.
        if (part.animation) {
            part.animation->removeFromParent();
            part.animation->release();
        }
    }
}

TileMapCombineNode* AttackBullet::mapNode() const {
    return map;
}

GameUnitB2DBodyNode* AttackBullet::getOwner() const {
    // Null without a map or when the lookup finds no such unit, so callers have to check the
    // result.
    return map ? map->findUnitBySerial(ownerSerial) : nullptr;
}

GameUnitB2DBodyNode* AttackBullet::getTarget() const {
    return map ? map->findUnitBySerial(targetSerial) : nullptr;
}

bool AttackBullet::checkWallMovePassSkill() const {
    return skill.skillKind == SKILL_KIND_PET_ABILITY || skill.skillId == "skd_taming_catch";
}

bool AttackBullet::checkAttackedB2dBodyId(int serial) const {
    return std::find(hitList.begin(), hitList.end(), serial) != hitList.end();
}

bool AttackBullet::isFinished() const {
    // All three have to be used up. A part that plays once keeps the bullet alive after its
    // flight, until its watcher reports the end.
    if (travelLeft > 0.0f || lifeLeft > 0.0f || !parts.empty()) return false;
    // A splash waits for the hit effects it carries.
    return std::all_of(hitEntries.begin(), hitEntries.end(),
                       [](const HIT_SPLASH_ENTRY& e) { return !e.watcher || e.watcher->finished; });
}

void AttackBullet::detachFromOwner() {
    GameUnitB2DBodyNode* owner = getOwner();
    if (!owner) return;
    owner->removeBarrierAtkBullet(this);
    // Cleared only if it still points to this bullet, so a buff bullet that has taken its place is
    // left alone. The AI holds a plain pointer, which would dangle if the bullet were destroyed
    // without this.
    if (owner->aiNode && owner->aiNode->shamanBuffBullet == this) owner->aiNode->shamanBuffBullet = nullptr;
}

// ---------------------------------------------------------------- parts

void AttackBullet::makeBulletAnimation(int z) {
    for (const COMBAT_SKILL_EFFECT_INFO& entry : skill.effects) {
        // Both "-1" and an empty name mean that the entry has no effect animation.
        if (entry.effectName != "-1" && !entry.effectName.empty()) settingBulletAnimation(entry, z);
    }
}

void AttackBullet::settingBulletAnimation(const COMBAT_SKILL_EFFECT_INFO& entry, int z) {
    if (!map) return;
    std::string file = entry.effectName;
    // The sickle picks its file by combo step: step 0 takes the second bullet file and step 1 the
    // first. At other steps, or without an owner, the name from the skill's table stays.
    if (skill.skillId == "skd_melee_sickle") {
        if (GameUnitB2DBodyNode* owner = getOwner(); owner && owner->aiNode) {
            if (owner->aiNode->comboIndex == 0) file = "attack_sickle_bullet2.json";
            if (owner->aiNode->comboIndex == 1) file = "attack_sickle_bullet1.json";
        }
    }
    eng::spine::SkeletonAnimation* anim = makeSkillEffectAnimation(map, file);
    if (!anim) return;
    // In the effect entry effectInt2 equal to 1 makes the animation loop, and effectInt1 selects
    // the drawing order that addPart works out.
    addPart(anim, entry.effectInt2 == 1, entry.effectInt1, z);
}

void AttackBullet::makeSwordCBulletAnimation(const std::string& name) {
    if (!map) return;
    const std::string base = "res/effects/skill_effect/";
    // The weapon combos share one atlas per weapon.
    std::string atlas = base + name + ".atlas";
    if (name.rfind("attack_frail", 0) == 0) atlas = base + "frail_effect.atlas";
    if (name.rfind("attack_whip", 0) == 0) atlas = base + "whip_effect.atlas";
    eng::spine::SkeletonAnimation* anim = makeEffectAnimationFromFiles(map, base + name + ".json", atlas);
    if (!anim) return;
    if (GameUnitB2DBodyNode* owner = getOwner()) {
        if (eng::spine::SkeletonAnimation* sk = owner->getPresentSkeleton()) {
            // Copying the scale with its sign makes the effect face the same way as its owner.
            anim->setScaleX(sk->getScaleX());
            anim->setScaleY(sk->getScaleY());
        }
    }
    addPart(anim, false, 1, map->maxSubMapZ);
}

// Takes a reference on the animation, gives it a watcher and puts it on the map. The bullet's
// position, angle and show delay must be set before this call, since they are read here for the
// place, the drawing order and the first animation.
void AttackBullet::addPart(eng::spine::SkeletonAnimation* anim, bool looping, int zMode, int z) {
    BULLET_PART_INFO part;
    part.looping = looping;
    part.zMode = zMode;
    part.animation = anim;
    // This reference keeps the animation alive for parts even after it has been taken off the map.
    // Each way of dropping a part has to release it once.
    anim->retain();
    part.watcher = AttackBulletAniEventNode::create(0, this);
    addChild(part.watcher);
    // Map, unit and leader flag are set before the animation is bound, so that an event raised by
    // the setAnimation calls below finds them in place.
    part.watcher->map = map;
    GameUnitB2DBodyNode* owner = getOwner();
    part.watcher->setUnit(owner);
    part.watcher->leaderEffect = owner && owner->unitType == UNIT_TYPE_LEADER && owner->aiNode &&
                                 owner->aiNode->aiState != AI_STATE_DEAD &&
                                 owner->aiNode->aiState != AI_STATE_REMOVED;
    part.watcher->bindAnimation(anim);
    if (showDelay > 0.0f) {
        anim->setAnimation(0, "hide", part.looping);
        anim->setVisible(false);
    } else {
        anim->setAnimation(0, "stand", part.looping);
    }
    int order = z;
    // -9999 asks for an automatic order. Mode 1 then draws the part just above a unit standing at
    // the bullet's height on the map, and other modes use maxSubMapZ. Any other z is taken as it
    // is.
    if (z == -9999) {
        order = part.zMode == 1 ? map->unitZOrder(getPosition().y) + 1 : map->maxSubMapZ;
    }
    anim->setPosition(getPosition());
    // The node's rotation runs against the direction of angle, hence the minus sign. Other
    // patterns are drawn upright.
    if (isStraight(skill.patternType) || skill.patternType == SKILL_PATTERN_LASER) anim->setRotation(-angle);
    map->addChild(anim, order);
    parts.push_back(part);
}

void AttackBullet::showBulletAnimation() {
    for (BULLET_PART_INFO& part : parts) {
        part.animation->setAnimation(0, "stand", part.looping);
        part.animation->setVisible(true);
    }
}

void AttackBullet::checkEndAnimationRemove() {
    for (auto it = parts.begin(); it != parts.end();) {
        // Looping parts stay, whatever their watcher says. For the others the order matters: the
        // bone particles are told first, while the animation still exists, and the entry is erased
        // last because the calls before it read through the iterator.
        if (!it->looping && it->watcher && it->watcher->finished) {
            if (map) map->setSpBonFollowParticleStat(it->animation, 0);
            it->animation->removeFromParent();
            it->animation->release();
            removeChild(it->watcher, true);
            it = parts.erase(it);
        } else {
            ++it;
        }
    }
}

bool AttackBullet::check_all_bullet_ani_loop_true() const {
    // Also true without any parts, in which case removeAttackBulletInfo has nothing to do.
    return std::all_of(parts.begin(), parts.end(), [](const BULLET_PART_INFO& p) { return p.looping; });
}

void AttackBullet::removeAttackBulletInfo() {
    for (BULLET_PART_INFO& part : parts) {
        if (map) map->setSpBonFollowParticleStat(part.animation, 0);
        part.animation->removeFromParent();
        part.animation->release();
        if (part.watcher) removeChild(part.watcher, true);
    }
    parts.clear();
}

// ---------------------------------------------------------------- placement

namespace {

// Draws a random delay in hundredths below the maximum: 0.5 gives top = 49 and so at most 0.49.
// The result is never 0, so a bullet placed with a delay always begins hidden and is shown by
// checkBulletStateRun.
float drawDelay(float maxDelay) {
    if (maxDelay <= 0.02f) return 0.001f;
    const int top = static_cast<int>(maxDelay * 100.0f) - 1;
    float d = top > 1 ? static_cast<float>(uniformRand(1, top)) / 100.0f : 0.0f;
    if (d <= 0.0f) d = 0.001f;
    return std::min(d, maxDelay);
}

}  // namespace

void AttackBullet::setHideTimePos(float maxDelay, float range, const eng::Vec2& point, int code) {
    showDelay = drawDelay(maxDelay);
    const int r = static_cast<int>(range);
    // A range below 1 gives no offset (nothing to draw a remainder from).
    if (r < 1) {
        setPosition(point);
        return;
    }
    const float h = static_cast<float>(uniformRand(0, 100000) % r);
    const float f = static_cast<float>(uniformRand(0, 100000) % r);
    eng::Vec2 offset;
    // A negative code scatters the bullet over a square around the point, with a random sign for
    // each axis. With a range of 50 each offset lies between -49 and 49.
    if (code < 0) {
        const float sx = uniformRand(0, 100000) % 100 >= 50 ? 1.0f : -1.0f;
        const float sy = uniformRand(0, 100000) % 100 >= 50 ? 1.0f : -1.0f;
        offset = eng::Vec2(sx * h, sy * f);
    } else {
        // code % 8 chooses one of eight sectors of 45 degrees, and the random part a direction
        // inside it. Code 10 gives sector 2, which is 90 to 134 degrees, so bullets with
        // successive codes spread around the point.
        const float a = static_cast<float>((code % 8) * 45 + uniformRand(0, 100000) % 45) * 0.017453292f;
        const float ring = range * static_cast<float>(code / 8);
        offset = eng::Vec2(ring + h * std::cos(a), ring + f * std::sin(a));
    }
    setPosition(point + offset);
}

void AttackBullet::setHideTimePosType2(float maxDelay, float range, const eng::Vec2& point, int code) {
    showDelay = drawDelay(maxDelay);
    eng::Vec2 offset;
    // Codes 0 and 1 land exactly on the point. Higher codes land at the full range from it: code 3
    // draws 135 to 179 degrees, and the two random signs may then mirror the offset into another
    // quadrant.
    if (code >= 2) {
        const float a = static_cast<float>((code % 8) * 45 + uniformRand(0, 100000) % 45) * 0.017453292f;
        const float s1 = uniformRand(0, 100000) % 100 < 50 ? 1.0f : -1.0f;
        const float s2 = uniformRand(0, 100000) % 100 < 50 ? 1.0f : -1.0f;
        offset = eng::Vec2(range * s1 * std::cos(a), range * s2 * std::sin(a));
    }
    setPosition(point + offset);
}

// ---------------------------------------------------------------- the frame

void AttackBullet::checkBulletStateRun(float dt) {
    // While the delay runs the bullet neither flies, hits nor loses life. The frame in which it
    // ends only shows the animations, and the flight starts with the next one.
    if (showDelay > 0.0f) {
        showDelay -= dt;
        if (showDelay <= 0.0f) {
            showDelay = 0.0f;
            showBulletAnimation();
        }
        return;
    }
    if (active) {
        const int p = skill.patternType;
        if (p == SKILL_PATTERN_BUFF && skill.controlType == 1) {
            skillPatternBuffOrDeBuffRun();
            // This buff works once. With its life set to 0 and no travel left, the bullet is
            // switched off further down in the same frame.
            lifeLeft = 0.0f;
        } else if (isStraight(p)) {
            straightFlight(dt);
        } else if (p == SKILL_PATTERN_SWORD_EFFECT) {
            skillPatternSwordEffectRun();
        } else if (p == SKILL_PATTERN_MOVE_BOMB) {
            wanderingFlight(dt);
        }
    }
    // Runs for inactive bullets too, because animations that play once may end after the bullet
    // has been switched off.
    checkEndAnimationRemove();
    lifeLeft = std::max(0.0f, lifeLeft - dt);
    if (active && travelLeft <= 0.0f && lifeLeft <= 0.0f) {
        // The looping part is changed to a single "dead" animation before the loop check below.
        // The check then fails, and the part stays until that animation has ended.
        if (skill.skillId == "skcrawler_p" && !parts.empty() && parts.front().looping) {
            parts.front().looping = false;
            parts.front().animation->setAnimation(0, "dead", false);
        }
        travelLeft = lifeLeft = 0.0f;
        active = 0;
        // If every part loops, none would end by itself, so they are removed at once. A part that
        // plays once is left for checkEndAnimationRemove.
        if (check_all_bullet_ani_loop_true()) removeAttackBulletInfo();
    }
}

void AttackBullet::straightFlight(float dt) {
    float step = std::min(dt * skill.effectValue4 * kPixelsPerMetre, kFlightStepCap);
    // The full step is charged even if a wall shortens the move.
    travelLeft -= step;
    const eng::Vec2 dir = rotate(eng::Vec2(1.0f, 0.0f), angle);
    const eng::Vec2 from = getPosition();
    eng::Vec2 next = from + dir * step;
    // Skills that pass walls skip the ray. So does a step of 0, because Box2D does not accept a
    // ray without length.
    if (!checkWallMovePassSkill() && map && map->world && step > 0.0f) {
        // The nearest wall on the way, whatever units stand before it.
        NearestWallOnlyCallback cb;
        castRay(*map->world, &cb, toMetres(from), toMetres(next));
        if (cb.hit) {
            const eng::Vec2 hit = toPixels(cb.point);
            // A wall this close ends the flight without a move or a hit test. With a step of 20
            // and a wall 15 pixels ahead, the bullet first goes 13 pixels and tests its hits
            // there; in the next frame the wall is 2 pixels away and the flight ends.
            if (from.distance(hit) <= 10.0f) {
                travelLeft = 0.0f;
                return;
            }
            // Stop 2 px short of the wall along the flight.
            next = hit - dir * 2.0f;
        }
    }
    // The move comes first, since partPolygons builds the attack boxes from the bullet's present
    // position.
    setPosition(next);
    checkBulletHitMonsterOrHero(partPolygons("attack_box", 0));
}

void AttackBullet::wanderingFlight(float dt) {
    const float step = std::min(dt * skill.effectValue4 * kPixelsPerMetre, kFlightStepCap);
    travelLeft -= step;
    // One leg is used up. While life remains a new leg is drawn and the course turns by up to 29
    // degrees to either side. With an effectValue3 of 100 and an owner's range of 50, the leg is
    // 150 to 249 long. Without an owner no length is drawn, so the course turns in each frame
    // until the life ends. This flight does not look for walls.
    if (travelLeft <= 0.0f) {
        if (lifeLeft <= 0.0f) {
            travelLeft = 0.0f;
        } else {
            if (GameUnitB2DBodyNode* owner = getOwner()) {
                // The attribute's index is looked up once and kept; a negative one means there is
                // no such attribute, and the range adds nothing.
                static const int range = getAttributeIndex("attack_range");
                travelLeft = skill.effectValue3 + static_cast<float>(uniformRand(0, 100000) % 100) +
                             (range >= 0 ? owner->unitAttr[range] : 0.0f);
            }
            const float turn = static_cast<float>(uniformRand(0, 100000) % 30);
            angle += uniformRand(0, 100000) % 100 > 49 ? turn : -turn;
        }
    }
    setPosition(getPosition() + rotate(eng::Vec2(1.0f, 0.0f), angle) * step);
    checkBulletHitMonsterOrHero(partPolygons("attack_box", 1));
}

// ---------------------------------------------------------------- polygons

std::vector<std::vector<eng::Vec2>> AttackBullet::partPolygons(const std::string& attachment, int mode) {
    // mode 0: straight flight (rotated, part scale); 1: wandering (part and
    // root scale, not rotated); 2: an "attack" event (rotated for lasers).
    std::vector<std::vector<eng::Vec2>> out;
    for (BULLET_PART_INFO& part : parts) {
        eng::spine::SkeletonAnimation* a = part.animation;
        // The animation is the map's child and does not follow the bullet by itself, so each
        // request for polygons also moves it along.
        a->setPosition(getPosition());
        const BoxShape& shape = boxShape(a, "attack_box", attachment);
        const std::vector<eng::Vec2>& vertices = shape.vertices;
        if (vertices.empty()) continue;
        eng::spine::Bone* root = a->getSkeleton()->getRootBone();
        const eng::Vec2 b = slotBonePosition(a, shape.slotIndex);
        float sx = a->getScaleX(), sy = a->getScaleY();
        if (mode != 0 && root) {
            sx *= root->scaleX;
            sy *= root->scaleY;
        }
        const bool rotated = mode == 0 || (mode == 2 && skill.patternType == SKILL_PATTERN_LASER);
        std::vector<eng::Vec2> polygon;
        for (const eng::Vec2& v : vertices) {
            // Scaling comes before turning, and the bullet's position is added last. A vertex at
            // (10, 0) with the bone at the origin, scale 2 and angle 90 becomes (20, 0), then (0,
            // 20) from the bullet.
            eng::Vec2 p((v.x + b.x) * sx, (v.y + b.y) * sy);
            if (rotated) p = rotate(p, angle);
            polygon.push_back(getPosition() + p);
        }
        out.push_back(std::move(polygon));
    }
    // A splash hits with the hit effects it carries (children of the bullet).
    for (HIT_SPLASH_ENTRY& e : hitEntries) {
        eng::spine::SkeletonAnimation* a = e.effect;
        // An effect that no longer has a parent is no longer shown, so it does not hit either.
        if (!a || !a->getParent()) continue;
        const BoxShape& shape = boxShape(a, "attack_box", attachment);
        if (shape.vertices.empty()) continue;
        // The difference of the two world positions is the effect's offset from the bullet. Added
        // to the bullet's own position it gives the effect's place in the space in which units are
        // compared.
        const eng::Vec2 origin = getPosition() + a->getParent()->convertToWorldSpace(a->getPosition()) -
                                 convertToWorldSpace(eng::Vec2());
        const eng::Vec2 b = slotBonePosition(a, shape.slotIndex);
        std::vector<eng::Vec2> polygon;
        for (const eng::Vec2& v : shape.vertices)
            polygon.push_back(origin + eng::Vec2((v.x + b.x) * a->getScaleX(), (v.y + b.y) * a->getScaleY()));
        out.push_back(std::move(polygon));
    }
    return out;
}

void AttackBullet::getHitBoxPtArray(GameUnitB2DBodyNode* unit, std::vector<eng::Vec2>& polygon,
                                    eng::Vec2& centre, float& top) {
    HitBoxPlace place;
    // Without a hit box all three outputs keep the values the caller gave them.
    if (hitBoxPlace(unit, place)) hitBoxPoints(unit, place, polygon, centre, top);
}

bool AttackBullet::checkContactSkillAtkBoxHitBox(const std::vector<eng::Vec2>& a,
                                                 const std::vector<eng::Vec2>& b) {
    if (a.empty() || b.empty()) return false;
    // The corner tests find overlaps in which one polygon reaches into or encloses the other. The
    // edge test further down is needed for shapes that cross like a plus sign, with no corner
    // inside the other.
    for (const eng::Vec2& p : a) {
        if (posInPoly(p, b)) return true;
    }
    for (const eng::Vec2& p : b) {
        if (posInPoly(p, a)) return true;
    }
    const size_t na = a.size(), nb = b.size();
    for (size_t i = 0; i < na; ++i) {
        const eng::Vec2& a1 = a[i];
        const eng::Vec2& a2 = a[(i + 1) % na];
        for (size_t j = 0; j < nb; ++j) {
            const eng::Vec2& b1 = b[j];
            const eng::Vec2& b2 = b[(j + 1) % nb];
            const float d = (b2.y - b1.y) * (a2.x - a1.x) - (b2.x - b1.x) * (a2.y - a1.y);
            // d is 0 for parallel edges, which have no single crossing point, and dividing by it
            // has to be avoided.
            if (d == 0.0f) continue;
            const float ua = ((b2.x - b1.x) * (a1.y - b1.y) - (b2.y - b1.y) * (a1.x - b1.x)) / d;
            const float ub = ((a2.x - a1.x) * (a1.y - b1.y) - (a2.y - a1.y) * (a1.x - b1.x)) / d;
            // ua and ub tell how far along each edge the crossing lies. For (0,0)-(10,0) and
            // (5,-5)-(5,5), d is 100 and both are 0.5, so the edges cross. The limits are strict,
            // so edges that merely meet at an end do not count here.
            if (ua > 0.0f && ua < 1.0f && ub > 0.0f && ub < 1.0f) return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------- hit tests

void AttackBullet::checkBulletHitMonsterOrHero(const std::vector<std::vector<eng::Vec2>>& polygons) {
    runHitTest(polygons, nullptr);
}

void AttackBullet::checkBulletHitOpponent(const std::vector<std::vector<eng::Vec2>>& polygons,
                                          COMBAT_SKILL_INFO* applied) {
    // For runHitTest a null skill means the bullet's own, so a null must not be passed on from
    // here.
    if (applied) runHitTest(polygons, applied);
}

void AttackBullet::runHitTest(const std::vector<std::vector<eng::Vec2>>& polygons,
                              COMBAT_SKILL_INFO* applied) {
    // Reset before the early return, so a test that cannot run does not leave the previous result
    // standing.
    lastTestHit = false;
    GameUnitB2DBodyNode* owner = getOwner();
    if (!owner || !map || polygons.empty()) return;
    debugShowBulletAtkBoxNode(polygons);
    const bool buff = isBuffSkillPattern(skill.patternType);
    // heroSide == buff below selects heroList for a hero's buff and a monster's attack, and
    // monsterList for a hero's attack and a monster's buff.
    const bool heroSide = side == UNIT_SIDE_HERO;
    // The opponent test always takes the other side.
    const UnitList& list = applied ? (heroSide ? map->monsterList : map->heroList)
                                   : (heroSide == buff ? map->heroList : map->monsterList);
    // A straight bullet with neither effectValue2 nor spread ends its flight at the first unit it
    // hits. Others go on through the rest of the list.
    const bool stops = isStraight(skill.patternType) && skill.effectValue2 == 0.0f && spreadValue == 0;
    const bool taming = !applied && skill.skillId == "skd_taming_catch";
    // Exact pre-test: a hit box whose bounding rectangle misses every
    // attack polygon's cannot touch them.
    Bounds attack;
    for (const auto& polygon : polygons) {
        for (const eng::Vec2& p : polygon) attack.add(p);
    }
    bool hit = false;
    // In the bullet stage only the units whose hit rectangle meets the
    // attack's are tried; the order stays the list's.
    // A hit may run a linked skill's hit test inside this one, so each
    // nesting depth has its own buffers (kept from call to call).
    struct Scratch {
        std::vector<GameUnitB2DBodyNode*> tried;
        std::vector<eng::Vec2> hitBox;
    };
    // A nested test may add a level while the outer one still holds references to its own buffers.
    // A deque keeps these valid when it grows at the end, which a vector would not.
    static std::deque<Scratch> scratch;
    static std::size_t depth = 0;
    struct Nest {
        // Tied to the scope, so depth falls again on every way out of the function.
        Nest() { ++depth; }
        ~Nest() { --depth; }
    } nest;
    if (scratch.size() < depth) scratch.emplace_back();
    Scratch& own = scratch[depth - 1];
    std::vector<GameUnitB2DBodyNode*>& tried = own.tried;
    if (!hitStageGrid().candidates(map, list, attack, tried)) tried.assign(list.begin(), list.end());
    for (GameUnitB2DBodyNode* u : tried) {
        const int st = stateOf(u);
        // A fallen hero taken off the map waits for its revival: no hit
        // may kill it again.
        if (st == AI_STATE_DEAD || st == AI_STATE_REMOVED || st == AI_STATE_HERO_REMOVED) continue;
        if (heroSide && !mayHitGates && isGateMonster(u)) continue;
        if (u->getPosition().distance(getPosition()) >= 800.0f) continue;
        if (u->unitSide != UNIT_SIDE_HERO &&
            ((u->hitStatus != HIT_STATUS_NORMAL && u->hitStatus != HIT_STATUS_DORMANT) ||
             u->aiType == AI_TYPE_NPC))
            continue;
        // A unit is hit once as long as its serial is in hitList. This is what lets a flight test
        // its box in every frame without striking the same unit again.
        if (checkAttackedB2dBodyId(u->unitSerial)) continue;
        // The skeleton, shape and bone are looked up once for the
        // rectangle and the polygon.
        HitBoxPlace place;
        // The order runs from cheap to costly: state and distance first, then the rectangles, and
        // the polygons only for units that are left.
        if (!hitBoxPlace(u, place)) continue;
        Bounds rect;
        addHitBoxRect(u, place, rect);
        if (!rect.overlaps(attack)) continue;
        std::vector<eng::Vec2>& hitBox = own.hitBox;
        hitBox.clear();
        eng::Vec2 centre;
        float top;
        hitBoxPoints(u, place, hitBox, centre, top);
        Bounds box;
        for (const eng::Vec2& p : hitBox) box.add(p);
        if (!box.overlaps(attack)) continue;
        bool touched = false;
        for (const auto& polygon : polygons) {
            if (checkContactSkillAtkBoxHitBox(polygon, hitBox)) {
                touched = true;
                break;
            }
        }
        if (!touched) continue;
        if (taming) {
            // Only the monster the band is taming counts; the play scene rolls
            // the attempt while the game-wide state names a target.
            if (u->unitType == UNIT_TYPE_BOSS || u->unitType == UNIT_TYPE_JAR ||
                u->unitType == UNIT_TYPE_JAR_CHILD)
                continue;
            // The band keeps the serial the catch aimed at (serials start at
            // 1); before any catch aimed, the game-wide attempt names it.
            const int marked =
                GameCommonInfo::hasInstance() ? GameCommonInfo::getInstance()->tamingBodyId : -1;
            const int kept = HeroBandInfo::hasInstance() ? HeroBandInfo::getInstance()->tamingTouch.state : 0;
            if ((kept > 0 ? kept : marked) != u->unitSerial) continue;
            hitList.push_back(u->unitSerial);
            if (marked >= 0) {
                if (MapSceneServices* scene = map->getGamePlayScene()) scene->checkPetTamingByb2dBodyId(u);
            }
        } else {
            // Skipped before anything is counted, so such a unit neither enters hitList nor stops
            // the bullet.
            if (u->unitType == UNIT_TYPE_SPECIAL_PET) continue;
            const HIT_POINT at{centre.x, centre.y, top};
            ++hitTotal;
            lastHitSerial = u->unitSerial;
            if (applied) {
                applyAttackDamage(applied, u, at, &hit, &polygons);
            } else {
                applyAttackDamage(&skill, u, at, &hit, &polygons);
                for (COMBAT_SKILL_INFO* linked : skill.passiveSkills) {
                    if (!linked) continue;
                    // This linked skill gets a hit test of its own over all opponents. It shares
                    // hitList, so units it hits are skipped when the outer loop reaches them in
                    // the same list. The present unit is entered only after this loop, so the
                    // nested test can strike it as well.
                    if (linked->skillId == "a_redskin") {
                        checkBulletHitOpponent(polygons, linked);
                    } else {
                        // The null result pointer keeps a linked skill from deciding whether the
                        // bullet's own test counts as a hit.
                        applyAttackDamage(linked, u, at, nullptr, nullptr);
                    }
                }
            }
            hitList.push_back(u->unitSerial);
        }
        if (stops) {
            travelLeft = 0.0f;
            break;
        }
    }
    // Written after the loop, so the outer result replaces the one a nested test has left.
    lastTestHit = hit;
    // The owner's counters rise by one per successful test, however many units were hit, and
    // fallDownHitCount stops at 100.
    if (hit) {
        static const int accNova = getAttributeIndex("acc_nova_count");
        if (accNova >= 0 && owner->unitAttr[accNova] > 0.0f) ++owner->accNovaHitCount;
        owner->fallDownHitCount = std::min(100, owner->fallDownHitCount + 1);
    }
}

void AttackBullet::applySkillAttackRun(const std::string& attachment) {
    checkBulletHitMonsterOrHero(partPolygons(attachment, 2));
    // Each "attack" event may hit the same units again.
    hitList.clear();
}

void AttackBullet::skillPatternSwordEffectRun() {
    // attackPolygon is already in map space and is tested as it stands in each active frame;
    // hitList keeps the repeats from hitting twice.
    if (attackPolygon.empty()) return;
    checkBulletHitMonsterOrHero({attackPolygon});
}

void AttackBullet::skillPatternBuffOrDeBuffRun() {
    // A buff goes straight to its target without comparing boxes, so there is no point of contact
    // and an empty HIT_POINT is passed.
    GameUnitB2DBodyNode* t = getTarget();
    if (!t) return;
    const int st = stateOf(t);
    if (st == AI_STATE_DEAD || st == AI_STATE_REMOVED || t->aiType == AI_TYPE_OBJECT ||
        t->aiType == AI_TYPE_NPC)
        return;
    ++hitTotal;
    applyAttackDamage(&skill, t, HIT_POINT{}, nullptr, nullptr);
    for (COMBAT_SKILL_INFO* linked : skill.passiveSkills) {
        if (linked) applyAttackDamage(linked, t, HIT_POINT{}, nullptr, nullptr);
    }
}

void AttackBullet::debugShowBulletAtkBoxNode(const std::vector<std::vector<eng::Vec2>>& polygons) {
    // The previous drawing goes first, before the switch is looked at, so at most one remains and
    // it disappears with the next test after the display is turned off.
    if (debugNode) {
        debugNode->removeFromParent();
        debugNode = nullptr;
    }
    if (!map || !GameCommonInfo::hasInstance() ||
        !GameCommonInfo::getInstance()->debugSwitch[DEBUG_SWITCH_BOX_DISPLAY])
        return;
    eng::DrawNode* draw = eng::DrawNode::create();
    draw->setPosition(getPosition());
    for (const auto& polygon : polygons) {
        std::vector<eng::Vec2> points;
        for (const eng::Vec2& p : polygon) {
            if (points.size() >= 100) break;
            // The drawing node stands at the bullet's position, so the map points are made
            // relative to it.
            points.push_back(p - getPosition());
        }
        if (!points.empty())
            draw->drawPoly(points.data(), static_cast<unsigned>(points.size()), true,
                           eng::Color4B(0, 0, 255, 255));
    }
    map->addChild(draw, map->maxSubMapZ + 1);
    debugNode = draw;
}
