#pragma once
// The map's table of animation names per character: which animation of a
// character's skeleton plays a kind of motion (stand, move, attack, ...),
// filled from animation_data as characters appear.

#include <string>
#include <vector>

#include "eng/Node.h"

/// The char id and its nine animation names: stand, move, attack, casting,
/// hit, dead, stun, defence, falldown.
struct ST_ANI_INFO {
    std::string charId;
    std::string names[9];
};

class GamePlayUtilNode : public eng::Node {
  public:
    static GamePlayUtilNode* create();
    bool init() override;

    bool checkExistUnitAniInfo(const std::string& charId) const;
    /// Appends the character's animation_data row; nothing without one.
    void addUnitAniInfo(const std::string& charId);
    /// The name for a kind word, or null (no entry, unknown word).
    const char* getUnitAniName(const std::string& charId, const std::string& kind) const;

    std::vector<ST_ANI_INFO> aniInfoList;
};
