#pragma once
// The thinking child of a map unit. The map tick runs gameAiUpdate once per
// frame for the leader, the other hero-side units and the monsters. The
// node holds the unit's state, timers, target and forced-move state; each
// frame it first runs what happens whatever the unit does (animation ends,
// forced moves, countdowns, regeneration), then the logic of the unit's
// state and kind: target search and movement, attack choice and the skill
// queue (GameAIMove.cpp, GameAIAttack.cpp). changeAiStat is the one place
// where a state is entered.

#include <list>
#include <string>
#include <vector>

#include "eng/Math.h"
#include "eng/Node.h"

class GameUnitB2DBodyNode;
class TileMapCombineNode;
class MapSceneServices;
class AttackBullet;
struct COMBAT_SKILL_INFO;

/// The state codes of a unit's AI.
enum AI_STATE {
    AI_STATE_IDLE = 0,
    AI_STATE_MOVE = 1,
    AI_STATE_MOVE_TARGET = 2,
    AI_STATE_ATTACK = 3,
    AI_STATE_HIT = 4,
    AI_STATE_HIT_BLOWN = 5,
    AI_STATE_DEAD = 6,
    AI_STATE_CASTING = 7,
    AI_STATE_REMOVED = 8,
    AI_STATE_HERO_REMOVED = 9,
    AI_STATE_TRANSFORM_CASTING = 10,
    AI_STATE_HATCH_CASTING = 11,
    AI_STATE_FALLDOWN = 12,
};

/// One damage-over-time entry on a unit.
struct DOT_ATK_INFO {
    int attacker = -1;  ///< unitSerial of the unit that caused it
    std::string skillId;
    float remainingTime = 0.0f;
    float damage = 0.0f;  ///< per tick, before resistances
    int attribute = -1;   ///< dot_water .. dot_poison; the element is attribute - 47
    float tickTimer = 0.0f;
    eng::Node* effect = nullptr;  ///< its aura (a child of the unit), or none
};

/// A target's classification: 0 none, 1 in attack range, 2 in sight.
struct ATK_TARGET_INFO {
    int distType = 0;
    float angle = 0.0f;
    float distance = 1.0e9f;
};
void initAtkTargetInfo(ATK_TARGET_INFO& info);

/// The monster a hero-side unit should deal with, or none.
GameUnitB2DBodyNode* getMonsterInHeroAtkDistSightDist(TileMapCombineNode* map, GameUnitB2DBodyNode* unit);
/// The hero-side unit a monster should deal with, or none.
GameUnitB2DBodyNode* getHeroInMonsterSightDist(TileMapCombineNode* map, GameUnitB2DBodyNode* unit);
/// The enemy a unit should deal with: the monster search for the hero
/// side, the hero search for monsters.
GameUnitB2DBodyNode* nearestEnemy(TileMapCombineNode* map, GameUnitB2DBodyNode* unit);
/// The element and key gates ("chmon_cm4" to "chmon_cm11").
bool isGateMonster(const GameUnitB2DBodyNode* unit);

class GameAINode : public eng::Node {
  public:
    static GameAINode* create();
    bool init() override;

    // ---- the frame and the states ----
    /// One frame of the unit's thinking.
    virtual void gameAiUpdate(float dt);
    /// Enters a state (a dead unit can only be removed).
    virtual void changeAiStat(int state);
    bool isAnimationFinished() const;
    /// What follows the end of the current animation (hits, casts, skill steps).
    void checkAnimationEndNextState();

    // ---- timers ----
    /// Draws how long an idle unit waits: 0 for a boss, 5 to 10 s for a
    /// slow unit, 1 to 10 s for the others.
    void setIdleStayTime();
    void setAutoMoveTime();
    void setFallDownStayTime(float time);
    void commonTimeCheck(float dt);
    void checkHpMpRegenTime(float dt);
    void checkSpawnDelayTime(float dt);

    // ---- forced moves, hiding, dropping in, successors ----
    void pullMove(float dt);
    void knockbackMove(float dt);
    void skAniMove(float dt);
    void unitHideTimeCheck(float dt);
    void unitSpwnMoveCheck(float dt);
    void addTransformationMonster();
    void addSplitMonster();

    // ---- targets and movement (GameAIMove.cpp) ----
    void getTargetDistTypeAngle(GameUnitB2DBodyNode* target, ATK_TARGET_INFO& info);
    bool checkEliteBAiAtk(float distance) const;
    void checkUnitAiIdleStat(float dt);
    void checkUnitAiMoveStat(float dt);
    void checkUnitAiMoveTargetStat(float dt);
    void checkHeroCardSummonUnitAiIdleStat(float dt);
    void checkHeroCardSummonUnitAiMoveStat(float dt);
    void checkHeroCardSummonUnitAiMoveTargetStat(float dt);
    void checkHeroLeaderAiMoveState(float dt);
    /// Plans a path to a map point on the unit's own sub-map and starts
    /// walking it; false when the point is on no sub-map, on another one or
    /// has no path.
    bool checkMonTapWithPoint(const eng::Vec2& point);
    /// The point, or else the first of its eight neighbours 30 pixels away
    /// (in a shuffled order) with a path; the point moves there. True when a
    /// path was made.
    bool checkAvailableMonTapWithPoint(eng::Vec2& point);
    void checkMonAutoMovePos();
    void setAtkPossibleCoerciveMove(const eng::Vec2& point);
    void waveModeMoveLeaderPosCheck(float dt, MapSceneServices* scene);
    bool setHeroCardSummonUnitAiMovePos();
    bool moveHeroLeaderFrontPos();
    bool moveHeroLeaderBackPos();
    static void LeaderFrontPosRandomIndex(int direction, std::vector<eng::Vec2>& list);
    bool check_Soldier_Spawn(GameUnitB2DBodyNode* leader);
    void run_Soldier_Spawn(GameUnitB2DBodyNode* leader);

    // ---- attack choice (GameAIAttack.cpp) ----
    void setAiAttackRunSkill(const ATK_TARGET_INFO& info);
    void setMonsterNotAiAttackRunSkill(const ATK_TARGET_INFO& info);
    void setPetAddSkillAttackRunSkill(const ATK_TARGET_INFO& info);
    void setBossMonAiAttackRunSkill();
    int getBossMonAiAtkNum() const;
    void checkMonBossActionType();
    /// hp / (max hp + the hitpoint buff sum); 0 for a divisor of 0 or less.
    float bossHpRatio() const;

    // ---- damage over time (BuffDebuff.cpp) ----
    /// The entry of that attacker and attribute, or none.
    DOT_ATK_INFO* getOneDotInfo(int attacker, int attribute);
    /// The entries' frame: times run down, ticks every 0.2 s.
    void checkDotAttacked(float dt);
    /// One tick of an entry on the unit; true when it did damage.
    bool calcDotAttackkDamage(DOT_ATK_INFO& entry);
    /// Shows an entry's effect and hides it again 0.5 s later.
    void hideAuraAniNodeAction(eng::Node* node);
    /// Ends every entry (their effects go too).
    void clearDotList();

    // ---- helpers ----
    TileMapCombineNode* mapNode() const;
    MapSceneServices* scene() const;
    /// Plays an animation kind ("stand", "move", ...) or a plain name.
    void playAnimationKind(const char* kind, bool loop);
    /// Turns the unit to the facing of its `facingAngle` when it differs.
    void showFacing();
    void clearTarget() { targetUnit = nullptr; }

    /// The unit this AI thinks for (its parent), not owned.
    GameUnitB2DBodyNode* unit = nullptr;
    /// The current `AI_STATE`.
    int aiState = AI_STATE_IDLE;
    /// Set while a map event holds the unit in a scripted animation: the
    /// player's pad neither moves nor turns it.
    bool standStill = false;
    /// The unit this AI is after, or none. The map clears every target that
    /// points at a unit before it takes the unit away.
    GameUnitB2DBodyNode* targetUnit = nullptr;
    /// How long an idle unit waits before wandering (hidden: stays hidden).
    float idleStayTime = 0.0f;
    float autoMoveTime = 0.0f;
    float retargetTime = 0.0f;
    float bossWaitTime = 0.0f;
    /// Casts left before an elite monster uses a non-AI skill again.
    int eliteCounter = 0;
    eng::Vec2 followPoint;
    bool forcedMovePending = false;
    eng::Vec2 forcedMovePoint{-1.0f, -1.0f};
    float regenDelay = -3.0f;
    /// Remaining life of a hero-side unit summoned by a skill.
    float lifetime = 0.0f;
    /// The unit waits invisibly.
    bool hidden = false;
    /// Height still to fall for a unit dropped in from above.
    float dropHeight = 0.0f;
    int attackCounter = 0;
    float unbeatableTime = 0.0f;
    float hitWindow = 0.0f;
    int hitCount = 99999;
    float fallDownTime = 0.0f;
    float regenAccumulator = 0.0f;
    /// The buff a shaman keeps up, or none (its bullet clears this when it ends).
    AttackBullet* shamanBuffBullet = nullptr;
    int comboIndex = 0;
    int bossPhase = 0;
    /// Skill cool-down of a summoned pet (from its record).
    float petSkillCoolTime = 0.0f;
    float timeSinceLastAttack = 10000.0f;
    float waveReorderTime = 2.0f;
    float hitTime = 0.0f;
    /// Seconds left in which the HUD refuses another pattern-11 skill press.
    float skillLockTime = 0.0f;
    /// Damage over time on the unit.
    std::list<DOT_ATK_INFO> dotList;
};
