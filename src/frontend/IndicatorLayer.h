#pragma once
// The busy indicator: a dimmed full-screen layer that takes every touch,
// with a looping waiting animation in its middle. Its users (the title and
// the pause menu) keep a use count beside it (IndicatorUseCount).

#include "eng/Scene.h"

namespace eng::spine {
class SkeletonAnimation;
}

class IndicatorLayer : public eng::Layer {
  public:
    static constexpr const char* kLayoutFile = "res/ui_emty_layer.csb";
    static constexpr const char* kSkeletonFile = "res/effects/skill_effect/waiting2.json";
    static constexpr const char* kAtlasFile = "res/effects/skill_effect/waiting2.atlas";

    static IndicatorLayer* create();
    /// Loads the layout (background opacity 150) and starts the waiting
    /// animation "stand" looping; false without the layout.
    bool init() override;
    /// The background's opacity (its low 8 bits).
    void setBgOpacity(int opacity);

    eng::Node* getBackground() const { return background_; }
    eng::spine::SkeletonAnimation* getWaitingAnimation() const { return waiting_; }

  protected:
    IndicatorLayer() = default;

  private:
    eng::Node* background_ = nullptr;
    eng::spine::SkeletonAnimation* waiting_ = nullptr;
};

/// The users' count: showing makes the indicator visible on the first use
/// and counts up; hiding counts down while two or more use it, else it
/// hides the indicator with the count 0.
struct IndicatorUseCount {
    int count = 0;

    void show(eng::Node* indicator) {
        if (count == 0 && indicator) indicator->setVisible(true);
        ++count;
    }
    void hide(eng::Node* indicator) {
        if (count >= 2) {
            --count;
            return;
        }
        count = 0;
        if (indicator) indicator->setVisible(false);
    }
};
