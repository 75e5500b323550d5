#pragma once
// One firing of a skill on the map: a flying projectile, a wandering bomb,
// a sword swing's area, an area around a unit, a laser or a barrier. The
// skill node makes it on the caster's "attack" event, the map keeps it in
// its bullet list and steps it every frame. It draws through its parts
// (effect skeletons on the map node) and hits units whose "hit_box"
// polygon meets one of its "attack_box" polygons.
//
// The bullet keeps its skill by value and reaches its owner and target by
// serial number through the map, so a unit taken off the map while its
// bullets fly leaves nothing dangling. A hit applies the skill to the unit
// (DamageApply.cpp) and records itself: the hit list, the hit flag of the
// test and the owner's counters.

#include <list>
#include <string>
#include <vector>

#include "eng/Math.h"
#include "eng/Node.h"
#include "units/AttackBulletAniEventNode.h"
#include "units/CombatSkillInfo.h"

class GameUnitB2DBodyNode;
class TileMapCombineNode;
class AttackBullet;
struct HIT_POINT;
namespace eng::spine {
class SkeletonAnimation;
}

/// A splash at a hit: two values of the hit, the hit effect's skeleton and
/// its watcher; both nodes become children of the splash bullet.
struct HIT_SPLASH_ENTRY {
    float value1 = 0.0f;
    float value2 = 0.0f;
    eng::spine::SkeletonAnimation* effect = nullptr;
    AttackBulletAniEventNode* watcher = nullptr;
};

/// One part of a bullet: its skeleton on the map node and its watcher.
struct BULLET_PART_INFO {
    bool looping = false;
    int zMode = 0;
    AttackBulletAniEventNode* watcher = nullptr;         // a child of the bullet
    eng::spine::SkeletonAnimation* animation = nullptr;  // a child of the map node
};

class AttackBullet : public eng::Node {
  public:
    static AttackBullet* create();
    bool init() override;
    ~AttackBullet() override;

    // ---- parts ----
    void makeBulletAnimation(int z);
    void settingBulletAnimation(const COMBAT_SKILL_EFFECT_INFO& entry, int z);
    /// The one part of a sword_c_effect bullet: the effect `name` (without
    /// ".json"), played once, facing as the owner does.
    void makeSwordCBulletAnimation(const std::string& name);
    void showBulletAnimation();
    void checkEndAnimationRemove();
    bool check_all_bullet_ani_loop_true() const;
    void removeAttackBulletInfo();

    // ---- placement ----
    /// A random show delay below `maxDelay` and a place up to `range` px
    /// around `point` (in sector `code` when it is 0 or more).
    void setHideTimePos(float maxDelay, float range, const eng::Vec2& point, int code);
    void setHideTimePosType2(float maxDelay, float range, const eng::Vec2& point, int code);

    // ---- the frame ----
    /// The bullet's frame; the map removes it when isFinished().
    void checkBulletStateRun(float dt);
    bool checkWallMovePassSkill() const;
    bool checkAttackedB2dBodyId(int serial) const;
    /// Travel and life used up, no part left and every splash effect played.
    bool isFinished() const;
    /// The bullet leaves the map: its owner lets go of it (barrier list,
    /// shaman buff).
    void detachFromOwner();

    // ---- hits ----
    /// The map's bullet stage starts and ends: in between, hit tests use the
    /// units' hit boxes as they were at its start (no unit moves then).
    static void beginHitStage(TileMapCombineNode* map);
    static void endHitStage();
    static bool checkContactSkillAtkBoxHitBox(const std::vector<eng::Vec2>& a,
                                              const std::vector<eng::Vec2>& b);
    /// The unit's "hit_box" polygon in map space; `centre` and `top` get the
    /// centre and top of its bounding rectangle (kept without a polygon).
    static void getHitBoxPtArray(GameUnitB2DBodyNode* unit, std::vector<eng::Vec2>& polygon,
                                 eng::Vec2& centre, float& top);
    void checkBulletHitMonsterOrHero(const std::vector<std::vector<eng::Vec2>>& polygons);
    /// The same test against the owner's opponents only, applying `applied`.
    void checkBulletHitOpponent(const std::vector<std::vector<eng::Vec2>>& polygons,
                                COMBAT_SKILL_INFO* applied);
    void applySkillAttackRun(const std::string& attachment);
    void skillPatternSwordEffectRun();
    void skillPatternBuffOrDeBuffRun();
    /// The developer drawing of the attack polygons (box switch on).
    void debugShowBulletAtkBoxNode(const std::vector<std::vector<eng::Vec2>>& polygons);

    // ---- damage (DamageApply.cpp) ----
    /// Applies every entry of `applied` to `target` hit at `at`: damage,
    /// heals, buffs, debuffs, dots and the reactions they cause. `hitFlag`
    /// (when given) becomes true on a hit that reaches the reactions;
    /// `boxes` are the hit test's polygons (an aura's opponent test).
    void applyAttackDamage(COMBAT_SKILL_INFO* applied, GameUnitB2DBodyNode* target, const HIT_POINT& at,
                           bool* hitFlag, const std::vector<std::vector<eng::Vec2>>* boxes);
    /// Starts or refreshes a dot on `target`: from damage entry `entry`, or
    /// (entry -1) from the attacker's own dot attribute `attribute`.
    void addDotAttack(const COMBAT_SKILL_INFO* applied, GameUnitB2DBodyNode* attacker,
                      GameUnitB2DBodyNode* target, int entry, int attribute);
    /// The buff (kind 1) or debuff (kind 2) of damage entry `entry` on
    /// `unit`; `value` receives its value (0 when nothing was given).
    void calcBuffOrDeBuffValue(const COMBAT_SKILL_INFO* applied, GameUnitB2DBodyNode* unit, int entry,
                               int kind, float* value);

    // ---- links ----
    TileMapCombineNode* mapNode() const;
    GameUnitB2DBodyNode* getOwner() const;
    GameUnitB2DBodyNode* getTarget() const;

    int attackType = -1;
    int side = -1;
    unsigned char mayHitGates = 0;
    float travelLeft = 0.0f;
    float lifeTotal = 0.0f;
    float lifeLeft = 0.0f;
    unsigned char splash = 0;
    eng::Vec2 partOffset;
    float showDelay = 0.0f;
    int spreadValue = 0;
    std::vector<eng::Vec2> attackPolygon;
    int targetSerial = -1;
    int ownerSerial = -1;
    COMBAT_SKILL_INFO skill;
    float angle = 0.0f;
    std::list<BULLET_PART_INFO> parts;
    std::list<int> hitList;
    /// The splashes this bullet carries (splash bullets only).
    std::list<HIT_SPLASH_ENTRY> hitEntries;
    /// The drawing of the developer box display, or none (a child of the map).
    eng::Node* debugNode = nullptr;
    unsigned char novaFired = 0;
    unsigned char active = 1;
    /// The map the bullet flies on (its parent), not owned.
    TileMapCombineNode* map = nullptr;
    /// Whether the last hit test hit anything, and every hit so far.
    bool lastTestHit = false;
    int hitTotal = 0;
    /// The serial number of the unit hit last, -1 before the first hit.
    int lastHitSerial = -1;

  private:
    /// The hit test: the pattern's list, or the opponents applying `applied`.
    void runHitTest(const std::vector<std::vector<eng::Vec2>>& polygons, COMBAT_SKILL_INFO* applied);
    void addPart(eng::spine::SkeletonAnimation* anim, bool looping, int zMode, int z);
    void straightFlight(float dt);
    void wanderingFlight(float dt);
    std::vector<std::vector<eng::Vec2>> partPolygons(const std::string& attachment, int mode);
};

/// The flight angle of shot `index` of `count`: symmetric about the aim,
/// `step` degrees apart; a count below 1 spreads as 1.
float bulletFanAngle(float aim, float step, int index, int count);
/// The centre of the bounding rectangle of a slot's polygon of the unit's
/// current skeleton, relative to the unit; (0, 0) without one.
eng::Vec2 getPolyBoundBoxCenterPoint(GameUnitB2DBodyNode* unit, const std::string& slot,
                                     const std::string& attachment);
/// An effect skeleton "res/effects/skill_effect/<file>" over the map's
/// renderer cache (loaded into it when missing); none when it cannot load.
eng::spine::SkeletonAnimation* makeSkillEffectAnimation(TileMapCombineNode* map, const std::string& file);
/// The same with the skeleton and atlas paths given.
eng::spine::SkeletonAnimation* makeEffectAnimationFromFiles(TileMapCombineNode* map,
                                                            const std::string& skeleton,
                                                            const std::string& atlas);
