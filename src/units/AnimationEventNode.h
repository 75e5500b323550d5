#pragma once
// The child of a map unit that hears its skeletons: start, end, complete
// and named events. The unit binds every skeleton it builds to these
// handlers; the reactions to ends and events come with the unit AI.

#include <string>

#include "eng/Node.h"

class GameUnitB2DBodyNode;
namespace eng::spine {
class SkeletonAnimation;
}

class AnimationEventNode : public eng::Node {
  public:
    static AnimationEventNode* create();
    bool init() override;

    /// A skeleton started an animation: the animation is not finished.
    void spAnimationStartCallBack(GameUnitB2DBodyNode* unit, eng::spine::SkeletonAnimation* skeleton);
    void spAnimationEndCallBack(GameUnitB2DBodyNode* unit, eng::spine::SkeletonAnimation* skeleton);
    void spAnimationCompleteCallBack(GameUnitB2DBodyNode* unit, eng::spine::SkeletonAnimation* skeleton);
    void spAnimationEventCallBack(GameUnitB2DBodyNode* unit, eng::spine::SkeletonAnimation* skeleton,
                                  const std::string& name, const std::string& text);

    /// The animation of the current facing has ended.
    bool animationFinished = false;
};
