#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "core/BandIo.h"
#include "core/EncryptedDataFile.h"
#include "core/GameFileDataInfo.h"
#include "core/GameRandom.h"
#include "core/HeroBandInfo.h"
#include "core/ItemDrop.h"
#include "core/LocalDataFiles.h"
#include "core/LocalSaveSet.h"
#include "eng/FileUtils.h"
#include "eng/ui/UI.h"
#include "frontend/GameServicesGlue.h"
#include "frontend/TitleLayer.h"
#include "hud/GamePlayHUDLayer.h"
#include "plat/RandomDevice.h"
#include "plat/WorkerThreads.h"
#include "play/LoadingLayer.h"
#include "play/PlayFixture.h"
#include "support/RecordingPlayScene.h"

namespace {

// Worker stages that wait at each stage until the test lets them go, so the
// test sees every progress value the worker writes.
class GatedStages : public FirstPlayLoadStages {
  public:
    void loadTables() override { gate(1); }
    void initAchievements() override { gate(2); }
    void addStartingHero() override { gate(3); }
    void loadPlayData() override { gate(4); }
    void loadOtherLocalData() override { gate(5); }

    /// Lets stages up to `stage` run.
    void release(int stage) {
        std::lock_guard<std::mutex> lock(m_);
        released_ = stage;
        cv_.notify_all();
    }
    /// Blocks until the worker has entered `stage` (bounded).
    bool waitEntered(int stage) {
        std::unique_lock<std::mutex> lock(m_);
        return cv_.wait_for(lock, std::chrono::seconds(10), [&] { return entered_ >= stage; });
    }

  protected:
    void gate(int stage) {
        std::unique_lock<std::mutex> lock(m_);
        entered_ = stage;
        cv_.notify_all();
        cv_.wait_for(lock, std::chrono::seconds(10), [&] { return released_ >= stage; });
    }

  private:
    std::mutex m_;
    std::condition_variable cv_;
    int entered_ = 0;
    int released_ = 0;
};

// The same, with the catalogue run as stage 6 and its answer scripted.
class CatalogueGatedStages : public GatedStages {
  public:
    explicit CatalogueGatedStages(bool news) : news_(news) {}
    bool loadShopCatalogue() override {
        gate(6);
        return news_;
    }

  private:
    bool news_;
};

class LoadingLayerTest : public PlayFixture {
  protected:
    void TearDown() override {
        setFirstPlayLoadStages(nullptr);
        plat::waitForWorkers();
        PlayFixture::TearDown();
    }
    static float gauge(GamePlayScene* scene) {
        auto* bar =
            eng::findPath<eng::ui::LoadingBar>(scene->getLoadingLayer()->getScreenBase(), "gauge_loading");
        return bar ? bar->getPercent() : -1.f;
    }
};

TEST_F(LoadingLayerTest, FirstLoadWaitsForTheWorkerThenCountsOn) {
    auto stages = std::make_shared<GatedStages>();
    setFirstPlayLoadStages(stages);
    GameCommonInfo::getInstance()->firstLoadFlag = 1;
    GamePlayScene* scene = startScene();
    LoadingLayer* loading = scene->getLoadingLayer();
    ASSERT_NE(loading, nullptr);

    h.step();  // progress 0: the worker starts
    EXPECT_EQ(loading->getProgress(), 1);
    EXPECT_TRUE(loading->isWorkerInFlight());
    EXPECT_TRUE(isAchievementWritesHeld());
    ASSERT_TRUE(stages->waitEntered(1));
    h.step(3);
    EXPECT_EQ(loading->getProgress(), 1);  // no counting while the worker runs
    EXPECT_FLOAT_EQ(gauge(scene), 1.f);

    // Each stage's progress value shows on the next frame.
    for (int stage = 1; stage <= 4; ++stage) {
        stages->release(stage);
        ASSERT_TRUE(stages->waitEntered(stage + 1));
        h.step();
        EXPECT_EQ(loading->getProgress(), stage + 2) << "after stage " << stage;
        EXPECT_FLOAT_EQ(gauge(scene), static_cast<float>(stage + 2));
    }
    EXPECT_TRUE(scene->getPlayFlags().empty());  // step 1 waits for the last stage
    stages->release(5);
    ASSERT_TRUE(plat::waitForWorkers());
    EXPECT_EQ(GameCommonInfo::getInstance()->firstLoadFlag, 0);
    EXPECT_FALSE(scene->getPlayFlags().empty());  // load step 1 ran on the worker

    // Counting from 6: step 2 (the HUD) at 10, four frames later.
    h.step(3);
    EXPECT_EQ(loading->getProgress(), 9);
    EXPECT_FALSE(isAchievementWritesHeld());
    EXPECT_EQ(scene->getHudLayer(), nullptr);
    h.step();
    EXPECT_EQ(loading->getProgress(), 10);
    EXPECT_NE(scene->getHudLayer(), nullptr);
}

// The catalogue run's answer reaches the shop-news flag only on the main
// thread, on the frame the layer sees the hand-over; the worker never
// writes the flag (the thread checker runs this test).
TEST_F(LoadingLayerTest, CatalogueNewsRaisesTheShopAlertAtTheHandOver) {
    struct Case {
        int webView, flagBefore;
        bool news;
        int flagAfter;
    };
    const Case cases[] = {
        {1, 0, true, 1},   // the first loading of a launch with a new entry
        {1, 0, false, 0},  // nothing new in the catalogue
        {0, 0, true, 0},   // the launch's web-view flag already cleared
        {1, 2, true, 2},   // the mark already shown without blinking
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "web view " << c.webView << ", flag " << c.flagBefore << ", news " << c.news);
        auto stages = std::make_shared<CatalogueGatedStages>(c.news);
        setFirstPlayLoadStages(stages);
        GameCommonInfo* common = GameCommonInfo::getInstance();
        common->firstLoadFlag = 1;
        common->webViewFlag = c.webView;
        common->shopNewsFlag = c.flagBefore;
        GamePlayScene* scene = startScene();
        LoadingLayer* loading = scene->getLoadingLayer();
        ASSERT_NE(loading, nullptr);

        h.step();
        stages->release(5);
        ASSERT_TRUE(stages->waitEntered(6));
        h.step(2);
        EXPECT_TRUE(loading->isWorkerInFlight());
        EXPECT_EQ(common->shopNewsFlag, c.flagBefore);  // read while the worker runs the catalogue
        stages->release(6);
        ASSERT_TRUE(plat::waitForWorkers());
        EXPECT_EQ(common->shopNewsFlag, c.flagBefore);  // the layer has not seen the hand-over yet
        h.step();
        EXPECT_FALSE(loading->isWorkerInFlight());
        EXPECT_EQ(common->shopNewsFlag, c.flagAfter);
        h.step(3);
        EXPECT_EQ(common->shopNewsFlag, c.flagAfter);  // raised once, at the hand-over
        common->shopNewsFlag = 0;
        setFirstPlayLoadStages(nullptr);
    }
}

TEST_F(LoadingLayerTest, LaterLoadingRunsStepOneAtZeroAndStepTwoTenFramesLater) {
    GamePlayScene* scene = startScene();
    LoadingLayer* loading = scene->getLoadingLayer();
    h.step();
    EXPECT_EQ(loading->getProgress(), 0);
    EXPECT_FALSE(loading->isWorkerInFlight());
    EXPECT_EQ(plat::runningWorkers(), 0);
    const DataRowList* flagRows =
        GameFileDataInfo::getInstance()->oneKeyValDataFromValList("event_flag_data");
    ASSERT_NE(flagRows, nullptr);
    EXPECT_EQ(scene->getPlayFlags().size(), flagRows->size());  // event_flag_data's rows
    h.step(9);
    EXPECT_EQ(scene->getHudLayer(), nullptr);
    h.step();
    EXPECT_EQ(loading->getProgress(), 10);
    ASSERT_NE(scene->getHudLayer(), nullptr);
    EXPECT_FALSE(scene->getHudLayer()->isHudMenuShown());
    EXPECT_EQ(scene->getPlayState(), PLAY_STATE_LOADING);

    // At 100 the layer goes, the HUD shows with the area banner and play starts.
    h.step(89);
    ASSERT_NE(scene->getLoadingLayer(), nullptr);
    h.step();
    EXPECT_EQ(scene->getLoadingLayer(), nullptr);
    EXPECT_FALSE(scene->hasLoadingHolder());
    EXPECT_TRUE(scene->getHudLayer()->isHudMenuShown());
    EXPECT_EQ(scene->getHudLayer()->requests().areaNameMapId, "map_prologue");
    EXPECT_EQ(scene->getPlayState(), PLAY_STATE_PLAYING);
}

TEST_F(LoadingLayerTest, QuestChecksRunAtNinetyFive) {
    std::vector<std::string> log;
    testsupport::RecordingQuestEvents events(&log);
    GamePlayScene* scene = startScene();
    h.step(94);
    // The map's load step made the event engine, which registered itself;
    // the recorder takes its place for the checks at 95.
    setQuestEventServices(&events);
    h.step();
    EXPECT_TRUE(log.empty());
    h.step();
    EXPECT_EQ(scene->getLoadingLayer()->getProgress(), 95);
    EXPECT_EQ(log, (std::vector<std::string>{"quest_check", "run_quest"}));
}

TEST_F(LoadingLayerTest, ScreenKindFollowsTheAreaId) {
    struct Case {
        const char* mapId;
        int kind;
        const char* layout;
    };
    for (const Case& c :
         {Case{"house_smith", 2, "res/ui_loading_short.csb"},
          Case{"map_village", 1, "res/ui_loading_area.csb"}, Case{"map_field_1", 0, "res/ui_loading.csb"}}) {
        GameProgress::getInstance()->setCurrentMapId(c.mapId);
        GamePlayScene* scene = startScene();
        LoadingLayer* loading = scene->getLoadingLayer();
        EXPECT_EQ(loading->getLoadingScreenKind(), c.kind) << c.mapId;
        eng::Node* base = loading->getScreenBase();
        ASSERT_NE(base, nullptr) << c.mapId;
        EXPECT_NE(base->getChildByName("gauge_loading"), nullptr) << c.mapId;
        if (c.kind == 1) {
            EXPECT_TRUE(eng::findPath(base, "bg_panel/town_panel")->isVisible());
            EXPECT_FALSE(eng::findPath(base, "bg_panel/west_panel")->isVisible());
            EXPECT_EQ(eng::findPath<eng::ui::Text>(base, "info_panel/box_tip/name")->getString(),
                      getLocalString("load_msg_town"));
            EXPECT_EQ(eng::findPath<eng::ui::Text>(base, "info_panel/box_tip/text_desc")->getString(),
                      getLocalString("load_msg_town_d1"));
            EXPECT_FALSE(eng::findPath(base, "info_panel/box_tip/text_tip")->isVisible());
        }
    }
}

TEST_F(LoadingLayerTest, TipShowsWhenTheTableHasItAndKeepsTheLayoutTextOtherwise) {
    GameProgress::getInstance()->setCurrentMapId("map_field_1");
    // A device value per tip number: the tip the layer draws with it.
    auto tipFor = [](std::uint32_t v) {
        plat::ScopedRandomDevice device(
            std::make_shared<plat::SequenceRandomDevice>(std::vector<std::uint32_t>{v}));
        return uniformRand(0, 100000) % LoadingLayer::kTipCount;
    };
    std::uint32_t shipped = 0, missing = 0;
    bool haveShipped = false, haveMissing = false;
    for (std::uint32_t v = 0; v < 1000 && !(haveShipped && haveMissing); ++v) {
        const int n = tipFor(v);
        const bool inTable = getLocalString("tip_" + std::to_string(n)) != "tip_" + std::to_string(n);
        if (inTable && !haveShipped) shipped = v, haveShipped = true;
        if (!inTable && !haveMissing) missing = v, haveMissing = true;
    }
    ASSERT_TRUE(haveShipped && haveMissing);
    for (std::uint32_t v : {shipped, missing}) {
        const std::string key = "tip_" + std::to_string(tipFor(v));
        plat::ScopedRandomDevice device(
            std::make_shared<plat::SequenceRandomDevice>(std::vector<std::uint32_t>{v}));
        GamePlayScene* scene = startScene();
        auto* tip = eng::findPath<eng::ui::Text>(scene->getLoadingLayer()->getScreenBase(),
                                                 "info_panel/box_tip/text_tip");
        ASSERT_NE(tip, nullptr);
        EXPECT_EQ(tip->getString(), v == shipped ? getLocalString(key) : std::string("Loading...")) << key;
    }
}

TEST_F(LoadingLayerTest, TitleAtTheEndKeepsTheStateAndTheWebViewOpensOncePerLaunch) {
    GameCommonInfo* common = GameCommonInfo::getInstance();
    common->showTitleFlag = 1;
    common->webViewFlag = 1;
    GamePlayScene* scene = loadedScene();
    EXPECT_EQ(scene->getLoadingLayer(), nullptr);
    ASSERT_NE(scene->getTitleLayer(), nullptr);
    EXPECT_EQ(scene->getPlayState(), PLAY_STATE_LOADING);
    EXPECT_FALSE(scene->getHudLayer()->isHudMenuShown());
    EXPECT_EQ(scene->getSubPopupCount(), 1);
    EXPECT_EQ(scene->webviewShowCount(), 1);
    EXPECT_EQ(scene->getTitleLayer()->eventRequestCount(), 1);  // asked for at step 9
    EXPECT_EQ(common->webViewFlag, 0);

    // The next loading with the title up again: no second web view.
    common->showTitleFlag = 1;
    GamePlayScene* next = loadedScene();
    ASSERT_NE(next->getTitleLayer(), nullptr);
    EXPECT_EQ(next->webviewShowCount(), 0);
    EXPECT_EQ(next->getTitleLayer()->eventRequestCount(), 0);
}

// ---- the play-data file ----

class PlayDataLoadTest : public PlayFixture {
  protected:
    static void writeRaw(const std::string& bytes) {
        std::ofstream(getSaveDataFilePath(LOCAL_DATA_PLAY_DATA), std::ios::binary) << bytes;
    }
    static bool playDataExists() {
        return std::filesystem::exists(getSaveDataFilePath(LOCAL_DATA_PLAY_DATA));
    }
    void loadFresh() {
        HeroBandInfo::destroyInstance();
        HeroBandInfo::getInstance()->addHeroToBand(LoadingLayer::kStartingHeroId, 1);
        GameProgress::getInstance()->currentMapId.clear();
        GameProgress::getInstance()->tutorialFlag = 0;
        LoadingLayer::loadFirstLocalPlayData();
    }
};

TEST_F(PlayDataLoadTest, AFirstSaveLeftPendingLoadsAsThatSave) {
    // The first save of a game whose renames did not happen: its play data
    // wait beside their target under a commit record.
    GameProgress* progress = GameProgress::getInstance();
    HeroBandInfo::getInstance()->addHeroToBand(LoadingLayer::kStartingHeroId, 7);
    progress->setCurrentMapId("map_field_1");
    progress->setLastSavedMapId("map_field_1");
    ASSERT_TRUE(progress->saveLocalPlayData());
    const std::string path = getSaveDataFilePath(LOCAL_DATA_PLAY_DATA);
    std::string name;
    getSaveDataFilename(LOCAL_DATA_PLAY_DATA, name);
    std::filesystem::rename(path, path + ".saving");
    std::ofstream(eng::FileUtils::getInstance()->getWritablePath() + kLocalSaveSetRecordName)
        << "save-set 1\n"
        << name << ".saving " << name << "\nend\n";

    loadFresh();
    EXPECT_EQ(progress->currentMapId, "map_field_1");
    EXPECT_EQ(HeroBandInfo::getInstance()->heroes.front().level, 7);
    EXPECT_TRUE(playDataExists());
}

TEST_F(PlayDataLoadTest, NewGameSaveUnreadableFileAndSaveWithoutProgress) {
    // A save made on the field, and the same save without its progress block.
    GameProgress* progress = GameProgress::getInstance();
    HeroBandInfo::getInstance()->addHeroToBand(LoadingLayer::kStartingHeroId, 7);
    progress->setCurrentMapId("map_field_1");
    progress->setLastSavedMapId("map_field_1");
    ASSERT_TRUE(progress->saveLocalPlayData());
    cJSON* doc = readJsonLocalDataFile(LOCAL_DATA_PLAY_DATA);
    ASSERT_NE(doc, nullptr);
    cJSON_DeleteItemFromObject(doc, "pgs_info");
    char* printed = cJSON_PrintUnformatted(doc);
    const std::string withoutProgress = printed;
    cJSON_free(printed);
    cJSON_Delete(doc);
    ASSERT_TRUE(progress->saveLocalPlayData());

    // The save; the shop lists are built for the first hero's level.
    getWeaponShopItemList()->clear();
    getArmorShopItemList()->clear();
    getScrollShopItemList()->clear();
    loadFresh();
    EXPECT_GE(getWeaponShopItemList()->size(), 7u);
    EXPECT_GE(getArmorShopItemList()->size(), 8u);
    EXPECT_GE(getScrollShopItemList()->size(), 6u);
    EXPECT_EQ(progress->currentMapId, "map_field_1");
    EXPECT_EQ(progress->tutorialFlag, 0);
    EXPECT_EQ(HeroBandInfo::getInstance()->heroes.front().level, 7);
    EXPECT_EQ(GameCommonInfo::getInstance()->shopBaseLevel, 7);
    EXPECT_EQ(HeroBandInfo::getInstance()->petCapacity, 10);

    // Without "pgs_info": the area would be empty, so the new-game area.
    const CJsonPtr withoutProgressDoc(cJSON_Parse(withoutProgress.c_str()));
    ASSERT_TRUE(writeJsonDataFile(getSaveDataFilePath(LOCAL_DATA_PLAY_DATA), withoutProgressDoc.get()));
    loadFresh();
    EXPECT_EQ(progress->currentMapId, "map_prologue");
    EXPECT_EQ(HeroBandInfo::getInstance()->heroes.front().level, 7);  // the rest of the save holds

    // A new game: no file.
    std::filesystem::remove(getSaveDataFilePath(LOCAL_DATA_PLAY_DATA));
    loadFresh();
    EXPECT_EQ(progress->currentMapId, "map_prologue");
    EXPECT_EQ(progress->tutorialFlag, 1);
    EXPECT_FALSE(HeroBandInfo::getInstance()->pets.empty());  // the special pet
    EXPECT_FALSE(playDataExists());

    // A file that cannot be read: moved aside, and a new game.
    writeRaw("garbage that is no container");
    loadFresh();
    EXPECT_EQ(progress->currentMapId, "map_prologue");
    EXPECT_EQ(progress->tutorialFlag, 1);
    EXPECT_FALSE(playDataExists());
    std::string kept;
    std::ifstream(LoadingLayer::unreadablePlayDataPath(), std::ios::binary) >> kept;
    EXPECT_EQ(kept, "garbage");
}

TEST_F(PlayDataLoadTest, ContainerWithTextThatDoesNotParseIsMovedAside) {
    ASSERT_TRUE(localDataFileSave(getSaveDataFilePath(LOCAL_DATA_PLAY_DATA), "{\"inven\": [tru"));
    loadFresh();
    EXPECT_EQ(GameProgress::getInstance()->currentMapId, "map_prologue");
    EXPECT_FALSE(playDataExists());
    EXPECT_TRUE(std::filesystem::exists(LoadingLayer::unreadablePlayDataPath()));
}

TEST_F(PlayDataLoadTest, AFileThatCannotBeReadIsMovedAsideAndTheNextSaveLands) {
    // A folder where the file goes is there, but it cannot be read.
    std::filesystem::create_directory(getSaveDataFilePath(LOCAL_DATA_PLAY_DATA));
    loadFresh();
    EXPECT_EQ(GameProgress::getInstance()->currentMapId, "map_prologue");
    EXPECT_TRUE(std::filesystem::is_directory(LoadingLayer::unreadablePlayDataPath()));
    EXPECT_TRUE(GameProgress::getInstance()->savePlayAllData());
    EXPECT_TRUE(playDataExists());
}

// The real worker on the real data: the hand-off the thread checker watches.
TEST_F(LoadingLayerTest, RealWorkerHandsTheLoadedDataOver) {
    testsupport::GameDataScope::dropSingletons();
    GameCommonInfo::getInstance()->firstLoadFlag = 1;
    GameCommonInfo::getInstance()->showTitleFlag = 1;
    GamePlayScene* scene = startScene();
    // A few frames while the worker loads: the layer only moves its gauge,
    // and the listener's answers wait for the hand-off.
    for (int i = 0; i < 5; ++i) {
        h.step();
        GameServicesEvtListener().onAchievementUnlocked("any", true);
    }
    ASSERT_TRUE(plat::waitForWorkers());
    h.step(101);
    EXPECT_EQ(scene->getLoadingLayer(), nullptr);
    EXPECT_FALSE(HeroBandInfo::getInstance()->heroes.empty());
    EXPECT_EQ(GameProgress::getInstance()->currentMapId, "map_prologue");
    EXPECT_NE(scene->getTitleLayer(), nullptr);
    EXPECT_FALSE(isAchievementWritesHeld());
}

// The real catalogue run on the worker: the bundled catalogue holds a new
// entry, so the first loading of a launch lights the shop button's mark.
TEST_F(LoadingLayerTest, RealWorkerRunsTheCatalogueForTheShopAlert) {
    testsupport::GameDataScope::dropSingletons();
    GameCommonInfo* common = GameCommonInfo::getInstance();
    common->firstLoadFlag = 1;
    common->webViewFlag = 1;
    common->shopNewsFlag = 0;
    GamePlayScene* scene = startScene();
    for (int i = 0; i < 3; ++i) {
        h.step();
        EXPECT_EQ(common->shopNewsFlag, 0);
    }
    ASSERT_TRUE(plat::waitForWorkers());
    EXPECT_EQ(common->shopNewsFlag, 0);
    h.step();
    EXPECT_EQ(common->shopNewsFlag, 1);
    h.step(100);
    EXPECT_EQ(scene->getLoadingLayer(), nullptr);
    EXPECT_EQ(common->webViewFlag, 0);
    EXPECT_EQ(common->shopNewsFlag, 1);
    common->shopNewsFlag = 0;
}

}  // namespace
