#pragma once
// The loading layer over a fresh play scene: a gauge from 0 to 100 that
// goes up by one each frame and fires the scene's nine load steps at fixed
// values. After a reset of the game data it first hands the loading of every
// table and local data file to a worker thread and waits for it.
//
// The hand-off with the worker is two atomics kept in a state that both
// share: the progress (the worker writes 3, 4, 5 and 6) and the auto-count
// flag, which the worker stores last with release order and the layer reads
// with acquire order, so everything the worker loaded is visible once the
// layer sees it. While the worker runs the main thread leaves the data it
// fills alone. The worker touches no node; the play scene waits for it
// before it goes, and so does the application's teardown.

#include <atomic>
#include <memory>

#include "eng/Scene.h"

namespace eng::ui {
class LoadingBar;
}
class GamePlayScene;

/// The stages of the first-play load, in the order the worker runs them.
/// The game's own stages load the real data; tests put in their own.
class FirstPlayLoadStages {
  public:
    virtual ~FirstPlayLoadStages() = default;
    /// Every data table (progress 3 after it).
    virtual void loadTables();
    /// The achievement slots (progress 4).
    virtual void initAchievements();
    /// The starting hero, unless the band has it (progress 5).
    virtual void addStartingHero();
    /// The play data (progress 6).
    virtual void loadPlayData();
    /// Event flags, quests, waypoints, ad counters, the pet collection and
    /// the statistics.
    virtual void loadOtherLocalData();
    /// One run of the shop catalogue loader after the tables and local data
    /// files, for the new-item alert only (its list is dropped): answers
    /// whether the catalogue holds an entry that raises the alert. The
    /// worker writes no game-wide flag; the layer raises the alert on the
    /// main thread at the hand-over, while the launch's web-view flag is
    /// still set.
    virtual bool loadShopCatalogue();
};

/// Replaces the stages the next workers run (null: the game's own).
void setFirstPlayLoadStages(std::shared_ptr<FirstPlayLoadStages> stages);

/// What the layer and its worker share.
struct LOADING_HANDOFF {
    std::atomic<int> progress{0};
    std::atomic<bool> autoCount{false};
    /// The catalogue run's answer, read at the hand-over.
    std::atomic<bool> shopNews{false};
};

class LoadingLayer : public eng::Layer {
  public:
    enum SCREEN_KIND { SCREEN_DEFAULT = 0, SCREEN_VILLAGE = 1, SCREEN_SHORT = 2 };
    /// Tips "tip_0" to "tip_52".
    static constexpr int kTipCount = 53;
    /// The starting hero of a new band.
    static constexpr const char* kStartingHeroId = "chhero_heyni";

    /// The progress values of load steps 1 to 9.
    static constexpr int kLoadStepProgress[9] = {0, 10, 20, 30, 35, 55, 75, 90, 98};
    /// The progress value at which the quest and start events run.
    static constexpr int kEventProgress = 95;
    /// The load step fired at a progress value (1 to 9), or 0 for none.
    static int loadStepAt(int progress);

    static LoadingLayer* create();
    /// Progress 0, no counting, the default screen, and the per-frame tick.
    bool init() override;

    /// Loads the screen of `kind` (0 default with a tip, 1 village, 2 short)
    /// and sets its gauge to 0.
    void setLoadingScreen(int kind);
    int getLoadingScreenKind() const { return screenKind_; }
    /// The root panel ("base") of the current screen.
    eng::Node* getScreenBase() const { return base_; }

    /// The tick: counting, the gauge, the load steps by progress value, the
    /// quest and start events at 95 and the end at 100.
    void frameTickUpdate(float dt);

    int getProgress() const { return handoff_->progress.load(std::memory_order_relaxed); }
    bool isAutoCount() const { return handoff_->autoCount.load(std::memory_order_acquire); }
    /// Whether a worker of this layer has started and not yet handed over.
    bool isWorkerInFlight() const { return workerStarted_ && !isAutoCount(); }
    /// Blocks until this layer's worker has ended (bounded); nothing when
    /// none runs.
    void waitForWorker() const;

    /// Reads the play-data file: a save, a new game, or (for a file that
    /// cannot be read or parsed, which is moved aside) a new game; then
    /// makes sure the current map id names an area.
    static void loadFirstLocalPlayData();
    /// The name a play-data file that cannot be read is moved to.
    static std::string unreadablePlayDataPath();

    /// A layer torn down before its worker handed over (the application's
    /// end) waits for the worker and drops the kept achievement answers.
    ~LoadingLayer() override;

  protected:
    LoadingLayer() = default;

  private:
    GamePlayScene* playScene() const;
    void startFirstPlayWorker(GamePlayScene* scene);
    void onWorkerHandedOver();
    void finishLoading(GamePlayScene* scene);

    std::shared_ptr<LOADING_HANDOFF> handoff_ = std::make_shared<LOADING_HANDOFF>();
    eng::Node* base_ = nullptr;
    eng::ui::LoadingBar* gauge_ = nullptr;
    int screenKind_ = SCREEN_DEFAULT;
    bool workerStarted_ = false;
    bool handedOver_ = false;
};
