#pragma once
// A plain holder node: list rows keep their record in it, and the play
// scene's delayed event steps hold their event id in its name string.

#include <string>

#include "eng/Math.h"
#include "eng/Node.h"

class EmptyNode : public eng::Node {
  public:
    static constexpr int kTag = 1000011;

    static EmptyNode* create();
    /// The node's own initialisation, then the tag 1000011.
    bool init() override;

    std::string nameString;
    eng::Vec2 point;

  protected:
    EmptyNode() = default;
};
