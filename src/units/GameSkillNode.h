#pragma once
// The skill child of a map unit: its running skill, the queue of skills
// waiting to run (at most two) and its buffs and debuffs. Casting itself
// comes with the skill code; the map tick reads the running pattern and
// the queue length.

#include <list>
#include <string>

#include "eng/Math.h"
#include "eng/Node.h"

struct COMBAT_SKILL_INFO;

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

class GameSkillNode : public eng::Node {
  public:
    static GameSkillNode* create();
    bool init() override;

    /// Queues a run unless two are queued already (then it is dropped).
    void addRunSkill(COMBAT_SKILL_INFO* skill);
    /// No running skill, no queued runs, no buffs or debuffs.
    void resetRunSkillInfo();
    /// Drops every queued skill run.
    virtual void clearRunSkillQueue();
    /// The buffs' and debuffs' frame.
    virtual void skillBuffDebuffUpdate(float dt);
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
