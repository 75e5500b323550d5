#pragma once
// The director: the running scene, the frame driver and the engine-wide
// services (scheduler, action manager, event dispatcher, GL view).
//
// Frame driver, stepFrame(dt), in this order:
//   1. unless paused:
//      a. actions (ActionManager::update),
//      b. update schedules (node updates, skeleton animations),
//      c. interval / callback schedules,
//      d. the main-thread post queue;
//   2. a pending scene switch: the old scene exits, is cleaned up and
//      released (its destructor runs now unless someone else holds it);
//      the new scene enters (its schedules run from the next frame);
//   3. render: visits the tree when a Renderer is installed;
//   4. the autorelease pool drains.
// Touch and key input is dispatched at once, between frames, paused or not.
//
// Pause freezes step 1 as a whole (the post queue keeps its entries until
// resume). Stopping the animation loop makes stepFrame()/mainLoop() run no
// frame at all; end() asks the loop to quit (isEnded()).

#include <chrono>
#include <functional>
#include <memory>

#include "eng/Math.h"
#include "eng/Ref.h"

namespace eng {

class ActionManager;
class EventDispatcher;
class GLView;
class Node;
class Renderer;
class Scene;
class Scheduler;

class Director {
  public:
    static Director* getInstance();

    /// Tears everything down to the launch state: running and pending
    /// scenes, schedules, actions, listeners, the post queue, the pool and
    /// the GL view; clears pause, stop and end flags. For tests and for
    /// application shutdown.
    void reset();

    // --- view and window -------------------------------------------------------
    GLView* getOpenGLView() const { return view_.get(); }
    void setOpenGLView(GLView* view);
    /// The design size after the resolution policy (frame size when no
    /// design resolution is set; 1280 x 720 without a view).
    Size getWinSize() const;
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    float getContentScaleFactor() const { return 1.f; }

    // --- scenes ---------------------------------------------------------------
    /// Makes `scene` the running scene at once when none runs yet (it
    /// enters now); otherwise same as replaceScene.
    void runWithScene(Scene* scene);
    /// Deferred: the switch happens at the end of the current (or next)
    /// frame, after every schedule. A second call in the same frame wins.
    void replaceScene(Scene* scene);
    /// The old scene until the switch has happened.
    Scene* getRunningScene() const { return running_.get(); }
    Scene* getPendingScene() const { return next_.get(); }

    // --- loop control ------------------------------------------------------------
    void pause();
    void resume();
    bool isPaused() const { return paused_; }
    void stopAnimation();
    void startAnimation();
    bool isAnimating() const { return animating_; }
    void end() { ended_ = true; }
    bool isEnded() const { return ended_; }
    void setAnimationInterval(double seconds) { interval_ = seconds; }
    double getAnimationInterval() const { return interval_; }
    void setDisplayStats(bool on) { displayStats_ = on; }
    bool isDisplayStats() const { return displayStats_; }

    /// Runs one frame with the given dt (see above). Returns false (and does
    /// nothing) while the animation loop is stopped or after end().
    bool stepFrame(float dt);
    /// One frame with dt = the animation interval.
    bool stepFrame() { return stepFrame(static_cast<float>(interval_)); }
    /// One real-time frame: dt = time since the previous real-time frame;
    /// 0 on the first frame and after startAnimation() or resume().
    bool mainLoop();
    unsigned long getTotalFrames() const { return frames_; }
    float getDeltaTime() const { return lastDt_; }
    /// True while stepFrame() runs.
    bool isInFrame() const { return inFrame_; }

    /// Drops the sprite frames and textures no live node holds and the
    /// font caches (a later add reads the files again). The full memory
    /// clean also calls SpriteFrameCache::destroyInstance() and
    /// TextureCache::removeAllTextures().
    void purgeCachedData();

    void setRenderer(Renderer* renderer) { renderer_ = renderer; }

    Scheduler* getScheduler() const { return scheduler_.get(); }
    ActionManager* getActionManager() const { return actions_.get(); }
    EventDispatcher* getEventDispatcher() const { return events_.get(); }

  private:
    Director();
    ~Director();
    void switchScene();

    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<ActionManager> actions_;
    std::unique_ptr<EventDispatcher> events_;
    RefPtr<GLView> view_;
    RefPtr<Scene> running_;
    RefPtr<Scene> next_;
    Renderer* renderer_ = nullptr;

    bool paused_ = false;
    bool animating_ = true;
    bool ended_ = false;
    bool displayStats_ = false;
    bool inFrame_ = false;
    bool resetClock_ = true;
    double interval_ = 1.0 / 60.0;
    float lastDt_ = 0.f;
    unsigned long frames_ = 0;
    std::chrono::steady_clock::time_point lastTick_;
};

}  // namespace eng
