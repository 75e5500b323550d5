#pragma once
// The thinking child of a map unit. The map tick runs gameAiUpdate once per
// frame for every unit; the state machine itself comes with the unit AI, so
// for now a frame of thought does nothing and only the state code, the
// stand-still flag and the timers the unit code sets are kept.

#include "eng/Node.h"

class GameUnitB2DBodyNode;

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

class GameAINode : public eng::Node {
  public:
    static GameAINode* create();
    bool init() override;

    /// One frame of the unit's thinking.
    virtual void gameAiUpdate(float dt);
    /// Enters a state.
    virtual void changeAiStat(int state);
    /// Draws how long an idle unit waits: 0 for a boss, 5 to 10 s for a
    /// slow unit, 1 to 10 s for the others.
    void setIdleStayTime();
    /// Plans a path to a map point on the unit's own sub-map and starts
    /// walking it; false when the point is on no sub-map, on another one or
    /// has no path.
    bool checkMonTapWithPoint(const eng::Vec2& point);
    /// The point, or else the first of its eight neighbours 30 pixels away
    /// (in a shuffled order) with a path; the point moves there. True when a
    /// path was made.
    bool checkAvailableMonTapWithPoint(eng::Vec2& point);

    /// The unit this AI thinks for (its parent), not owned.
    GameUnitB2DBodyNode* unit = nullptr;
    /// The current `AI_STATE`.
    int aiState = AI_STATE_IDLE;
    /// Set while a map event holds the unit in a scripted animation: the
    /// player's pad neither moves nor turns it.
    bool standStill = false;
    /// The unit this AI is after, or none.
    GameUnitB2DBodyNode* targetUnit = nullptr;
    /// How long an idle unit waits before wandering (hidden: stays hidden).
    float idleStayTime = 0.0f;
    float bossWaitTime = 0.0f;
    /// Casts left before an elite monster uses a non-AI skill again.
    int eliteCounter = 0;
    /// Remaining life of a hero-side unit summoned by a skill.
    float lifetime = 0.0f;
    /// The unit waits invisibly.
    bool hidden = false;
    /// Skill cool-down of a summoned pet (from its record).
    float petSkillCoolTime = 0.0f;
};
