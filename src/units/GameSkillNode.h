#pragma once
// The skill child of a map unit: its running skill, the queue of skills
// waiting to run (at most two), the casting steps with their animations and
// effect skeletons, and its buffs and debuffs. Casting lives in
// GameSkillCasting.cpp; the map tick reads the running pattern and the
// queue length.

#include <list>
#include <string>
#include <vector>

#include "eng/Math.h"
#include "eng/Node.h"

struct COMBAT_SKILL_INFO;
struct COMBAT_SKILL_CASTING_INFO;
class GameUnitB2DBodyNode;
class TileMapCombineNode;
class AttackBullet;
struct HIT_SPLASH_ENTRY;

/// Skill pattern of a dash skill (the running pattern the map tick asks for).
constexpr int SKILL_PATTERN_DASH = 21;

/// One queued skill run: a record of the unit's skill list, not owned.
struct RUN_SKILL_INFO {
    COMBAT_SKILL_INFO* skill = nullptr;
};

/// One active buff or debuff (one entry per attribute in each list).
struct BUFF_DEBUFF_INFO {
    int serial = 0;
    std::string skillId;
    float remainingTime = 0.0f;
    float value = 0.0f;
    int attribute = -1;  // ATTR_INDEX
    float baseValue = 0.0f;
    float duration = 0.0f;
    int count = 1;
    eng::Node* hudIcon = nullptr;  // not owned
    eng::Node* aura = nullptr;     // a child of the unit
};

/// The entry of that attribute in a list, or none.
BUFF_DEBUFF_INFO* getOneBuffDebuffInfo(int attribute, std::list<BUFF_DEBUFF_INFO>& list);

class GameSkillNode : public eng::Node {
  public:
    static GameSkillNode* create();
    bool init() override;

    /// Queues a run unless two are queued already (then it is dropped).
    void addRunSkill(COMBAT_SKILL_INFO* skill);
    /// No running skill, no queued runs, no buffs or debuffs.
    void resetRunSkillInfo();
    /// Starts the oldest queued skill (or enters IDLE with none queued);
    /// the run leaves the queue whether it could start or not.
    void runSkillAction();
    /// The end of a casting step's animation: the next playable step, or
    /// the end of the skill after its last one.
    void checkSkillStepEnd();
    /// Turns the unit towards a living target.
    void changeAttackDirection(GameUnitB2DBodyNode* target);
    /// The fire animation of a skill (kept in fireAnimationName).
    const std::string& getFireAnimationBySkill(const COMBAT_SKILL_INFO* skill);
    void addSkillRunEffectAnimation(const COMBAT_SKILL_CASTING_INFO& casting);
    void addSkillRunOneEffectAnimation(const std::string& file, int layer, float timeScale);
    void initSkilRunEffectAnimationNode();
    // ---- bullets (GameSkillBullets.cpp) ----
    /// One bullet of the running skill for shot `n` (its slot from `slots`
    /// when given); none without a map or a running skill.
    AttackBullet* makeAttackBullet(const std::string& eventText, int n, const std::vector<int>* slots,
                                   bool pierce);
    /// An "attack" or "ext_skill" event: the pierce roll and one bullet per
    /// shot (bullet count + passive shots + multiple_bolt buff), slots 1..m shuffled.
    void runAttackEvent(const std::string& eventText);
    /// A "sword_c_effect" or "int_skill" event: one bullet per bullet count.
    void runSwordCEffectEvent(const std::string& eventText);
    /// Life time of the skill's bullets (stores each damage row's time limit).
    static float getAtkBulletExistTime(COMBAT_SKILL_INFO* skill);
    void getAttackBoxPtArray(const std::string& eventText, std::vector<eng::Vec2>& points);
    /// Origin and angle of a new projectile (the fan of a multi-shot skill).
    void getAttackBulletMakePoint(AttackBullet* bullet, const std::string& attackBox, int index);

    /// Places a laser: at the owner's "pos_bone" when its skeleton has one,
    /// aimed at the bullet's target (else along the owner's facing).
    void setMonLaserPosition(GameUnitB2DBodyNode* owner, AttackBullet* bullet);
    /// The extra bullets the damage code asks for, at the target: the
    /// owner's combo bomb of `skillId`, its accumulated and its hit nova
    /// (the strongest element the owner's attributes give). None without a
    /// map or the owner's combo record.
    AttackBullet* makeComboBombAttackBullet(const std::string& skillId, void* unused,
                                            GameUnitB2DBodyNode* owner, GameUnitB2DBodyNode* target);
    AttackBullet* makeAccNovaBombAttackBullet(GameUnitB2DBodyNode* owner, GameUnitB2DBodyNode* target);
    AttackBullet* makeHitNovaBombAttackBullet(GameUnitB2DBodyNode* target, GameUnitB2DBodyNode* owner);
    /// A splash where `hit` hit: its own copy of the skill as area_splash,
    /// carrying the entry's effect.
    AttackBullet* makeHitSplashAttackBullet(const HIT_SPLASH_ENTRY& entry, AttackBullet* hit);

    /// The taming catch's target: the marked monster (kept in the band's
    /// taming touch state) or the one kept there; false when the kept one
    /// was taken and the general choice is skipped.
    bool chooseTamingTarget(GameUnitB2DBodyNode* u, TileMapCombineNode* map);

    /// Whether a summon skill may still summon.
    static bool isAvailableMonSpawn(const COMBAT_SKILL_INFO* skill);
    /// The unit this node casts for (its parent), or none.
    GameUnitB2DBodyNode* ownerUnit() const;

    /// Drops every queued skill run.
    virtual void clearRunSkillQueue();
    // ---- buffs and debuffs (BuffDebuff.cpp) ----
    /// The buffs' and debuffs' frame: times run down; an entry whose time
    /// is up goes with its aura and its HUD icon.
    virtual void skillBuffDebuffUpdate(float dt);
    /// Adds or refreshes the buff (kind 1) or debuff (kind 2) of `attribute`
    /// that damage entry `entry` of `skill` gives with `value`; any other
    /// kind does nothing.
    void addBuffOrDeBuffSkill(const COMBAT_SKILL_INFO* skill, int entry, int attribute, float value,
                              int kind);
    /// Ends every buff and debuff at once (their auras and icons go too).
    void allSkillBuffDebuffApplyTimeinit();
    /// Empty one list, with the entries' auras and icons.
    void removeBuffInfo();
    void removeDeBuffInfo();
    /// An aura skeleton for an entry: "res/effects/skill_effect/<file
    /// without extension>.json", behind the unit at its centre, hidden,
    /// playing "stand" looped; none for no file or a file that cannot load.
    void addBuffDebuffAuraAni(eng::Node** out, const std::string& file);
    /// One aura of the unit is visible: the entry's of that serial, or (for
    /// -1, when none is visible) the one with the longest time left.
    void checkShowAruaAni(int serial);
    /// Extra bullets or summons the skill's passive skills grant: the sum,
    /// over its passive records of level above 0, of their "skill_aid" /
    /// "count" damage rows (level x per level + base); never below 0.
    static float getPassiveSkillAddCount(const COMBAT_SKILL_INFO* skill);

    /// The skill being run, or none (a record of the unit's list).
    COMBAT_SKILL_INFO* runningSkill = nullptr;
    eng::Vec2 skillTargetPoint;
    std::list<RUN_SKILL_INFO> runQueue;
    std::list<BUFF_DEBUFF_INFO> buffList;
    std::list<BUFF_DEBUFF_INFO> debuffList;
    int buffSerial = 0;
    std::string fireAnimationName;
    /// The pattern of the running skill, -1 with none running.
    int runningSkillPattern = -1;
    /// Number of queued skill runs (at most two).
    int queuedRunCount = 0;
};
