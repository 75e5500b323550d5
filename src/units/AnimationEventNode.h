#pragma once
// The child of a map unit that hears its skeletons: start, end, complete
// and named events. The unit binds every skeleton it builds to these
// handlers. Only the skeleton of the current facing is visible, and only
// it reports: an invisible skeleton's callbacks do nothing.
//
// Ends tell the AI that its attack, hit or casting animation is over, and
// the end of "dead" takes the unit off the map (with the appear effect and
// split children of a splitting monster, the dead particle of a hero-side
// unit). Named events fire the running skill's bullets and ask for screen
// effects, sword and impact effects, summons, skill moves, the unbeatable
// aura, sounds and bone particles.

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
