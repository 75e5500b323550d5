/*
 * Drives the game frame by frame: mainLoop measures the elapsed time and stepFrame runs actions,
 * updates, timers and queued main-thread work, then swaps scenes, draws and empties the
 * autorelease pool. A scene change asked for while a scene runs waits in next_, so a scene is not
 * torn down in the middle of its own update. Methods that change state check that they are on the
 * main thread.
 */
#include "eng/Director.h"

#include "eng/ActionManager.h"
#include "eng/Event.h"
#include "eng/GLView.h"
#include "eng/MainThread.h"
#include "eng/Node.h"
#include "eng/Scene.h"
#include "eng/Scheduler.h"
#include "eng/Sprite.h"
#include "eng/Texture.h"
#include "eng/ui/LayoutLoader.h"
#include "eng/ui/TextMetrics.h"

namespace eng {

Director* Director::getInstance() {
    // Never destroyed: nodes freed during static destruction still reach it.
    static Director* d = new Director();
    return d;
}

Director::Director()
    : scheduler_(std::make_unique<Scheduler>()),
      actions_(std::make_unique<ActionManager>()),
      events_(std::make_unique<EventDispatcher>()) {}

Director::~Director() = default;

namespace {
// The old scene exits and is cleaned up; it is freed when `old` goes out of
// scope unless someone else still holds it.
void retireScene(RefPtr<Scene> old) {
    if (!old) return;
    if (old->isRunning()) old->onExit();
    old->cleanup();
}
}  // namespace

void Director::reset() {
    checkMainThread("Director::reset");
    // The scene is retired first, while the scheduler, actions and listeners are still in place
    // for its onExit and cleanup.
    retireScene(std::move(running_));
    next_.reset();
    events_->clearTouches();
    AutoreleasePool::getInstance()->clear();
    actions_->removeAllActions();
    scheduler_->unscheduleAll();
    events_->removeAllEventListeners();
    clearMainThreadQueue();
    view_.reset();
    // Releases whatever was autoreleased since the first clear, during the teardown steps above.
    AutoreleasePool::getInstance()->clear();
    paused_ = false;
    animating_ = true;
    ended_ = false;
    displayStats_ = false;
    interval_ = 1.0 / 60.0;
    lastDt_ = 0.f;
    frames_ = 0;
    resetClock_ = true;
    renderer_ = nullptr;
}

void Director::setOpenGLView(GLView* view) {
    checkMainThread("Director::setOpenGLView");
    view_ = view;
}

Size Director::getWinSize() const {
    if (view_) return view_->getDesignResolutionSize();
    return Size(1280.f, 720.f);
}

Size Director::getVisibleSize() const {
    if (view_) return view_->getVisibleSize();
    return getWinSize();
}

Vec2 Director::getVisibleOrigin() const {
    if (view_) return view_->getVisibleOrigin();
    return Vec2();
}

void Director::runWithScene(Scene* scene) {
    checkMainThread("Director::runWithScene");
    if (!scene) return;
    // With a scene running or waiting, the request becomes a replacement, so onEnter is not called
    // on a second scene while the first is still entered.
    if (running_ || next_) {
        replaceScene(scene);
        return;
    }
    running_ = scene;
    scene->onEnter();
    scene->onEnterTransitionDidFinish();
}

void Director::replaceScene(Scene* scene) {
    checkMainThread("Director::replaceScene");
    if (!scene) return;
    // Inside a frame the change is deferred even when no scene is running. A later request
    // overwrites next_, so of two made in one frame only the second scene enters.
    if (!running_ && !inFrame_) {
        runWithScene(scene);
        return;
    }
    next_ = scene;
}

void Director::switchScene() {
    // next_ is emptied before any scene callback runs. A replaceScene made from onExit or onEnter
    // thus stays in next_ and takes effect in the following frame.
    RefPtr<Scene> incoming = std::move(next_);
    retireScene(std::move(running_));
    running_ = incoming;
    if (running_) {
        running_->onEnter();
        running_->onEnterTransitionDidFinish();
    }
}

void Director::pause() {
    checkMainThread("Director::pause");
    paused_ = true;
}

void Director::resume() {
    checkMainThread("Director::resume");
    if (!paused_) return;
    paused_ = false;
    resetClock_ = true;
}

void Director::stopAnimation() {
    checkMainThread("Director::stopAnimation");
    animating_ = false;
}

void Director::startAnimation() {
    checkMainThread("Director::startAnimation");
    animating_ = true;
    // mainLoop does not update lastTick_ while stopped, so without this the whole stop would
    // arrive as one large dt.
    resetClock_ = true;
}

bool Director::stepFrame(float dt) {
    checkMainThread("Director::stepFrame");
    // inFrame_ refuses a nested call from a callback; false means that no frame was run.
    if (!animating_ || ended_ || inFrame_) return false;
    inFrame_ = true;
    lastDt_ = dt;
    // A paused frame skips time-driven work and the main-thread queue, but still switches scenes,
    // draws, clears the pool and counts.
    if (!paused_) {
        scheduler_->beginFrame();
        actions_->update(dt);
        scheduler_->runUpdates(dt);
        scheduler_->runTimers(dt);
        drainMainThreadQueue();
        scheduler_->endFrame();
    }
    if (next_) switchScene();
    if (renderer_ && running_) running_->visit(renderer_, AffineTransform::identity());
    AutoreleasePool::getInstance()->clear();
    ++frames_;
    inFrame_ = false;
    return true;
}

bool Director::mainLoop() {
    checkMainThread("Director::mainLoop");
    if (!animating_ || ended_) return false;
    const auto now = std::chrono::steady_clock::now();
    float dt = 0.f;
    // After a clock reset the first dt is 0. Later ticks 0.016 s apart give 0.016.
    if (!resetClock_) dt = std::chrono::duration<float>(now - lastTick_).count();
    resetClock_ = false;
    lastTick_ = now;
    if (dt < 0.f) dt = 0.f;
    return stepFrame(dt);
}

void Director::purgeCachedData() {
    checkMainThread("Director::purgeCachedData");
    SpriteFrameCache::getInstance()->removeUnusedSpriteFrames();
    TextureCache::getInstance()->removeUnusedTextures();
    ui::purgeBitmapFontCache();
    ui::purgeLayoutDocumentCache();
}

}  // namespace eng
