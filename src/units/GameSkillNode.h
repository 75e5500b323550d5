#pragma once
// The skill child of a map unit: what the map tick reads of it. Casting,
// the skill queue and the buffs come with the skill code; until then the
// node only knows the pattern of its running skill and the queue length.

#include "eng/Node.h"

/// Skill pattern of a dash skill (the running pattern the map tick asks for).
constexpr int SKILL_PATTERN_DASH = 21;

class GameSkillNode : public eng::Node {
  public:
    static GameSkillNode* create();
    bool init() override;

    /// Drops every queued skill run.
    virtual void clearRunSkillQueue();
    /// The buffs' and debuffs' frame.
    virtual void skillBuffDebuffUpdate(float dt);

    /// The pattern of the running skill, -1 with none running.
    int runningSkillPattern = -1;
    /// Number of queued skill runs (at most two).
    int queuedRunCount = 0;
};
