/*
 * Runs whole play scenes frame by frame through the fixture and checks the tick order, popups,
 * timers, flags, area changes and teardown. A test sets up the singletons first, because a scene
 * reads the current map, flags and party while it loads; then it steps the harness and looks at
 * the result. loadedScene gives a scene past its loading, while startScene leaves the loading to
 * be stepped by hand. Leaving an area takes effect on a later step, so such tests step once more
 * before looking at the running scene.
 */
#include <algorithm>
#include <filesystem>

#include "core/EncryptedDataFile.h"
#include "core/GameFileDataInfo.h"
#include "core/GameStatistic.h"
#include "core/HeroBandInfo.h"
#include "core/ItemInven.h"
#include "core/LocalDataFiles.h"
#include "eng/Director.h"
#include "eng/FileUtils.h"
#include "eng/Label.h"
#include "eng/spine/SkeletonNodes.h"
#include "events/QuestFunctions.h"
#include "frontend/ReviewNode.h"
#include "frontend/TitleLayer.h"
#include "hud/EmptyNode.h"
#include "hud/GamePlayHUDLayer.h"
#include "play/LoadingScene.h"
#include "play/PlayFixture.h"
#include "play/TileMapCombineNode.h"
#include "units/AttackBullet.h"
#include "units/DamageNumbers.h"
#include "units/GameUnitB2DBodyNode.h"

namespace {

// A play scene that writes down the tick's steps as they run.
class RecordingTickScene : public GamePlayScene {
  public:
    RecordingTickScene() = default;
    // Step names in the order they ran; the test compares the full list, so a missing, repeated or
    // moved step fails.
    std::vector<std::string> steps;

  protected:
    void tickAutoPause() override {
        // The base version is called by its qualified name. A plain call would go through the
        // virtual function back into this override and never end.
        note("auto_pause", [&] { GamePlayScene::tickAutoPause(); });
    }
    void tickSceneTimers(float dt) override {
        note("timers", [&] { GamePlayScene::tickSceneTimers(dt); });
    }
    void tickMapTaps() override {
        note("taps", [&] { GamePlayScene::tickMapTaps(); });
    }
    void tickEventActions() override {
        note("events", [&] { GamePlayScene::tickEventActions(); });
    }
    void tickHudLocks(float dt) override {
        note("hud_locks", [&] { GamePlayScene::tickHudLocks(dt); });
    }
    void tickQuickSlotLock(float dt) override {
        note("quick_slot", [&] { GamePlayScene::tickQuickSlotLock(dt); });
    }
    void tickTitle(float dt) override {
        note("title", [&] { GamePlayScene::tickTitle(dt); });
    }
    void tickWebview(float dt) override {
        note("web_view", [&] { GamePlayScene::tickWebview(dt); });
    }
    void tickQuestNotice(float dt) override {
        note("quest_notice", [&] { GamePlayScene::tickQuestNotice(dt); });
    }
    void tickCommonInfo() override {
        note("common_info", [&] { GamePlayScene::tickCommonInfo(); });
    }
    void tickPauseLayer(float dt) override {
        note("pause_layer", [&] { GamePlayScene::tickPauseLayer(dt); });
    }
    void tickPlay(float dt) override {
        note("play", [&] { GamePlayScene::tickPlay(dt); });
    }
    void tickCamera(float dt) override {
        note("camera", [&] { GamePlayScene::tickCamera(dt); });
    }

  private:
    template <class F>
    void note(const char* name, F&& base) {
        // The name is noted before the base step runs, so the list shows the order of entry, and
        // the scene still behaves as usual.
        steps.push_back(name);
        base();
    }
};

using GamePlaySceneTest = PlayFixture;

TEST_F(GamePlaySceneTest, TickRunsItsThirteenStepsInOrder) {
    auto* scene = startScene(eng::createWithInit(new RecordingTickScene()));
    ASSERT_NE(scene, nullptr);
    // One step is one tick, so each name is expected exactly once, even though the scene is still
    // loading.
    h.step();
    EXPECT_EQ(scene->steps, (std::vector<std::string>{"auto_pause", "timers", "taps", "events", "hud_locks",
                                                      "quick_slot", "title", "web_view", "quest_notice",
                                                      "common_info", "pause_layer", "play", "camera"}));
}

TEST_F(GamePlaySceneTest, OpenPopupStopsOnlyThePlayStep) {
    // Set before loading, because the scene opens the title by itself when it finds this flag.
    GameCommonInfo::getInstance()->showTitleFlag = 1;
    GamePlayScene* scene = loadedScene();
    ASSERT_NE(scene->getTitleLayer(), nullptr);
    // With the state already set to playing, the open popup is the only thing left that can hold
    // the play step back.
    scene->setPlayState(PLAY_STATE_PLAYING);  // the title is the open popup
    ASSERT_EQ(scene->getSubPopupCount(), 1);
    GamePlayHUDLayer* hud = scene->getHudLayer();
    hud->showHudMenu();
    // The delay of 0.25 seconds is shorter than the 0.6 advanced below, so the node must be gone
    // by then if actions keep running.
    ASSERT_NE(scene->addNextEventDataNode("evt_later", 0.25f), nullptr);
    scene->showTitleLayer();  // a fresh title with its input lock on
    ASSERT_FALSE(scene->getTitleLayer()->isInputReady());
    const int64_t minutes = GameStatistic::getInstance()->totalPlayTime;

    // Long enough to run out the input locks of both the HUD and the title, which start closed or
    // are restarted just above.
    h.advance(0.6f);
    EXPECT_FLOAT_EQ(scene->getPlayTimeSeconds(), 0.f);  // the play step stands
    EXPECT_TRUE(hud->isInputReady());                   // the screens' timers run
    EXPECT_TRUE(scene->getTitleLayer()->isInputReady());
    EXPECT_EQ(scene->getChildByTag(EmptyNode::kTag), nullptr);  // actions run
    EXPECT_EQ(GameStatistic::getInstance()->totalPlayTime, minutes);

    // Closing the title takes the counter back to 0, and the very next step counts play time
    // again.
    scene->removeTitleLayer();
    EXPECT_EQ(scene->getSubPopupCount(), 0);
    h.step();
    EXPECT_GT(scene->getPlayTimeSeconds(), 0.f);
}

TEST_F(GamePlaySceneTest, PopupCounterNeverGoesBelowZeroAndTitleRaisesItOnce) {
    GamePlayScene* scene = loadedScene();
    // Lowering at zero has to be ignored. A counter at -1 would swallow the next raise, and play
    // would run on under an open popup.
    scene->delRunSubPopupCount();
    EXPECT_EQ(scene->getSubPopupCount(), 0);
    scene->addRunSubPopupCount();
    scene->addRunSubPopupCount();
    EXPECT_EQ(scene->getSubPopupCount(), 2);
    scene->delRunSubPopupCount();
    scene->delRunSubPopupCount();
    // The third call has no matching raise: two raises and three lowerings still end at 0.
    scene->delRunSubPopupCount();
    EXPECT_EQ(scene->getSubPopupCount(), 0);

    // Replacing an open title keeps its one raise; each close lowers once.
    scene->showTitleLayer();
    scene->showTitleLayer();
    const auto& children = scene->getChildren();
    // The children are searched by type, since a replaced title that stayed attached would not
    // show through getTitleLayer.
    EXPECT_EQ(std::count_if(children.begin(), children.end(),
                            [](eng::Node* n) { return dynamic_cast<TitleLayer*>(n) != nullptr; }),
              1);
    EXPECT_EQ(scene->getSubPopupCount(), 1);
    EXPECT_FALSE(scene->getHudLayer()->isHudMenuShown());
    scene->addRunSubPopupCount();  // another popup
    scene->removeTitleLayer();
    // The second removal finds no title and must not lower the counter again. It stood at 2, the
    // title's raise is taken back once, and the other popup's raise remains.
    scene->removeTitleLayer();
    EXPECT_EQ(scene->getSubPopupCount(), 1);
}

TEST_F(GamePlaySceneTest, PlayTimeCountsWholeMinutesAndKeepsTheRest) {
    GamePlayScene* scene = loadedScene();
    ASSERT_EQ(scene->getPlayState(), PLAY_STATE_PLAYING);
    // Loading may already have used some play time, so the step covers just the difference to
    // 59.99 seconds.
    h.step(1, 59.99f - scene->getPlayTimeSeconds());
    const int64_t minutes = GameStatistic::getInstance()->totalPlayTime;
    EXPECT_NEAR(scene->getPlayTimeSeconds(), 59.99f, 1e-4f);
    // 59.99 + 0.02 is 60.01: one whole minute goes to the statistics and 0.01 stays. Resetting to
    // zero instead would lose a little time each minute.
    h.step(1, 0.02f);
    EXPECT_NEAR(scene->getPlayTimeSeconds(), 0.01f, 1e-4f);
    EXPECT_EQ(GameStatistic::getInstance()->totalPlayTime, minutes + 1);
}

TEST_F(GamePlaySceneTest, DeathCountdownEndsInTheDeadState) {
    GamePlayScene* scene = loadedScene();
    // 30 less 29.9 leaves 0.1 and the hero plays on. The next 0.2 passes zero, where the countdown
    // stops at 0 instead of showing -0.1.
    scene->setDeathCountdown(30.f);
    h.step(1, 29.9f);
    EXPECT_EQ(scene->getPlayState(), PLAY_STATE_PLAYING);
    EXPECT_NEAR(scene->getDeathCountdown(), 0.1f, 1e-4f);
    h.step(1, 0.2f);
    EXPECT_EQ(scene->getPlayState(), PLAY_STATE_DEAD);
    EXPECT_FLOAT_EQ(scene->getDeathCountdown(), 0.f);
    h.step(1, 0.2f);
    EXPECT_EQ(scene->getPlayState(), PLAY_STATE_DEAD);  // once
}

TEST_F(GamePlaySceneTest, AutoPauseWaitsForTheLoadingAndOpensThePauseOnce) {
    GameCommonInfo* common = GameCommonInfo::getInstance();
    GamePlayScene* scene = startScene();
    // Twenty steps leave the loading still unfinished, which is the state this first half needs.
    h.step(20);
    common->autoPauseFlag = 1;
    h.step();
    EXPECT_EQ(common->autoPauseFlag, 0);  // cleared, and nothing opened under the loading
    EXPECT_EQ(scene->getHudLayer()->requests().pauseLayer, 0);

    h.step(90);
    ASSERT_FALSE(scene->hasLoadingHolder());
    // Hidden on purpose: opening the pause must also bring the HUD back, or the player would face
    // a paused game without it.
    scene->getHudLayer()->setVisible(false);
    common->autoPauseFlag = 1;
    // Two ticks and still one request, because the first tick clears the flag it acted on.
    h.step(2);
    EXPECT_EQ(scene->getHudLayer()->requests().pauseLayer, 1);
    EXPECT_TRUE(scene->getHudLayer()->isVisible());
}

TEST_F(GamePlaySceneTest, MapButtonFollowsTheScreenEffects) {
    GamePlayScene* scene = loadedScene();
    eng::Node* button = scene->getHudLayer()->getMapButton();
    ASSERT_NE(button, nullptr);
    // The tick sets the visibility anew from the state of the effects, so a value set by hand does
    // not last.
    button->setVisible(false);
    h.step();
    EXPECT_TRUE(button->isVisible());  // no effect runs
}

TEST_F(GamePlaySceneTest, QuestLinksTakeTheFeedbackRowAndTheFlagProgress) {
    GameCommonInfo* common = GameCommonInfo::getInstance();
    auto flag = std::find_if(common->globalEventFlagList.begin(), common->globalEventFlagList.end(),
                             [](const EVENT_FLAGE_DATA& f) { return f.flagId == "gflg_wolf_hunt"; });
    ASSERT_NE(flag, common->globalEventFlagList.end());
    // Must be set before the scene starts, since the quest links are resolved in the first load
    // step.
    flag->value = 2;
    GamePlayScene* scene = startScene();
    h.step();  // load step 1

    const QUEST_INFO* quest = getOneQuestInfo("sq_wolf_hunt");
    ASSERT_NE(quest, nullptr);
    EXPECT_EQ(quest->killTargetId, "chmon_wolf_b");
    EXPECT_EQ(quest->killGoalCount, 5);
    // The goal of 5 less the flag's value of 2 leaves 3 kills to go.
    EXPECT_EQ(quest->killRemainCount, 3);
    EXPECT_EQ(quest->killMapId, "map_field_1");
    EXPECT_EQ(quest->killMapNameKey, "mapname_field_1");
    EXPECT_FLOAT_EQ(quest->killChance, 60.f);
    // Compares addresses, not values: the quest must point at the saved entry itself, as a copy
    // would not follow later kills.
    EXPECT_EQ(quest->killFlag, &*flag);  // the game-wide flag: it is saved

    // A link into the play-scope flags goes with the scene.
    QUEST_INFO* linked = getOneQuestInfo("mq_town_1");
    // This points into a list that the scene owns. Once the scene is gone the pointer would
    // dangle, so ending the scene has to null it.
    linked->killFlag = &scene->getPlayFlags().front();
    h.runScene();
    EXPECT_EQ(linked->killFlag, nullptr);
    // The link into the game-wide list survives, because that list outlives the scene.
    EXPECT_EQ(getOneQuestInfo("sq_wolf_hunt")->killFlag, &*flag);
}

TEST_F(GamePlaySceneTest, FlagsLookInTheGameWideListFirst) {
    GamePlayScene* scene = startScene();
    h.step();
    auto& play = scene->getPlayFlags();
    play.push_back(EVENT_FLAGE_DATA{"gflg_intro_done", 0, -1});  // the same name in both lists
    // Both lists hold this name, and only the game-wide entry takes the 5. The play-scope copy is
    // checked below to be still 0.
    scene->setEventFlageArrayOneData("gflg_intro_done", 5);
    scene->addEventFlageArrayOneData("flg_wolf_kill", 3);
    scene->setEventSequenceArrayOneData("flg_town_talk", 4);
    int v = 0;
    ASSERT_TRUE(scene->isGetEventFlageArrayOneData("gflg_intro_done", &v));
    EXPECT_EQ(v, 5);
    EXPECT_EQ(play.back().value, 0);
    ASSERT_TRUE(scene->isGetEventFlageArrayOneData("flg_wolf_kill", &v));
    EXPECT_EQ(v, 3);
    EXPECT_EQ(scene->getOneEventFlageData("flg_town_talk")->value, 4);
    // An unknown name is reported by false or a null pointer, and setting it creates no entry.
    EXPECT_FALSE(scene->isGetEventFlageArrayOneData("flg_nowhere", &v));
    EXPECT_EQ(scene->getOneEventFlageData("flg_nowhere"), nullptr);
    scene->setEventFlageArrayOneData("flg_nowhere", 1);  // nothing

    // Only the play-scope values go back to 0; the entries themselves stay and can still be looked
    // up.
    scene->resetPlayEventFlageArrayData();
    EXPECT_EQ(scene->getOneEventFlageData("flg_wolf_kill")->value, 0);
    EXPECT_EQ(scene->getOneEventFlageData("gflg_intro_done")->value, 5);  // game-wide flags stay
}

TEST_F(GamePlaySceneTest, DelayNodeHoldsTheEventIdUntilItsTime) {
    GamePlayScene* scene = loadedScene();
    EmptyNode* node = scene->addNextEventDataNode("evt_open_gate", 0.5f);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getTag(), EmptyNode::kTag);
    EXPECT_EQ(node->nameString, "evt_open_gate");
    EXPECT_FALSE(node->isVisible());
    EXPECT_EQ(node->getLocalZOrder(), -1);
    // With steps of a sixtieth of a second, 29 fall just short of half a second and 31 pass it,
    // which leaves a step of room for rounding on either side.
    h.step(29);
    EXPECT_EQ(node->getParent(), scene);
    h.step(2);
    EXPECT_EQ(scene->getChildByTag(EmptyNode::kTag), nullptr);
}

TEST_F(GamePlaySceneTest, BackgroundColourWinsOverTheImageAndBadImagesAreSkipped) {
    const auto dir = h.useTempWritablePath();
    EngineHarness::writePng(dir / "bg.png", 640, 360);
    // An image of zero size has nothing to scale by, so it must be skipped like a missing file.
    EngineHarness::writePng(dir / "empty.png", 0, 0);
    eng::FileUtils::getInstance()->addSearchPath(dir.string() + "/");
    struct Case {
        const char* colour;
        const char* image;
        bool colourLayer;
        float scale;  // 0: no background
    };
    // A colour name wins even though an image is given, and the layer keeps scale 1. Without a
    // colour, the 640 by 360 image is drawn at scale 2. The other three rows have no usable image
    // and end with no background.
    for (const Case& c : {Case{"color_black", "bg.png", true, 1.f}, Case{"-1", "bg.png", false, 2.f},
                          Case{"", "missing.png", false, 0.f}, Case{"-1", "empty.png", false, 0.f},
                          Case{"-1", "-1", false, 0.f}}) {
        GamePlayScene* scene = startScene();
        // The background takes its depth from the map holder, so the holder has to exist before it
        // is set.
        h.step(11);  // the map holder
        scene->setGamePlaySceneBgColorBgImg(c.colour, c.image);
        eng::Node* bg = scene->getBackgroundNode();
        SCOPED_TRACE(std::string(c.colour) + " / " + c.image);
        if (c.scale == 0.f) {
            EXPECT_EQ(bg, nullptr);
            continue;
        }
        ASSERT_NE(bg, nullptr);
        // One below the map holder, so the background lies behind the map.
        EXPECT_EQ(bg->getLocalZOrder(), scene->getMapHolder()->getLocalZOrder() - 1);
        auto* layer = dynamic_cast<eng::LayerColor*>(bg);
        EXPECT_EQ(layer != nullptr, c.colourLayer);
        if (layer) {
            EXPECT_EQ(layer->getColor4B(), eng::Color4B(0, 0, 0, 255));
        }
        EXPECT_FLOAT_EQ(bg->getScaleX(), c.scale);
    }
}

TEST_F(GamePlaySceneTest, AreaMusicAndArenaFieldsClearThePendingAdDungeon) {
    struct Case {
        const char* mapId;
        bool cleared;
        const char* music;
    };
    for (const Case& c :
         {Case{"field_arena_orc", true, "sdbgm_stg0"}, Case{"field_arena_nec", true, "sdbgm_stg0"},
          Case{"field_arena_hero", true, "sdbgm_stg0"}, Case{"map_field_1", false, "sdbgm_field"}}) {
        // The map id and the pending dungeon are set before loading, because the scene decides
        // about both while it loads.
        GameProgress::getInstance()->setCurrentMapId(c.mapId);
        GameCommonInfo::getInstance()->adDungeonMapId = "dgn_ad_1";
        loadedScene();
        EXPECT_EQ(GameCommonInfo::getInstance()->adDungeonMapId.empty(), c.cleared) << c.mapId;
        // The area's own music, or the default one for an area without.
        EXPECT_EQ(GameSound::getInstance()->getAreaMusicKey(), c.music) << c.mapId;
    }
}

TEST_F(GamePlaySceneTest, ReviewPromptOnlyInAVillageUntilRated) {
    struct Case {
        const char* mapId;
        int rated;
        bool prompt;
    };
    // The prompt needs both conditions: a village map and a stored value of 0. Each of the other
    // rows breaks one of them.
    for (const Case& c :
         {Case{"map_village", 0, true}, Case{"map_village", 1, false}, Case{"map_field_1", 0, false}}) {
        ASSERT_TRUE(setIntegerForKey("review", c.rated));
        GameProgress::getInstance()->setCurrentMapId(c.mapId);
        GamePlayScene* scene = loadedScene();
        EXPECT_EQ(scene->getReviewNode() != nullptr, c.prompt) << c.mapId << " rated " << c.rated;
    }
}

TEST_F(GamePlaySceneTest, MoveAreaReloadsForAnotherMapFileAndIgnoresUnknownIds) {
    GamePlayScene* scene = loadedScene();
    eng::Scene* running = h.scene();
    // An unknown id changes neither the scene nor the current map, so the game cannot end up on an
    // area that has no table row.
    scene->moveArea("map_nowhere");
    h.step();
    EXPECT_EQ(h.scene(), running);
    EXPECT_EQ(GameProgress::getInstance()->currentMapId, "map_prologue");

    scene->moveArea("map_field_1");
    // The id changes inside the call, while the scene is replaced only at the next step, so the
    // scene that made the call can finish first.
    EXPECT_EQ(GameProgress::getInstance()->currentMapId, "map_field_1");
    h.step();
    EXPECT_NE(h.scene()->getChildByTag<LoadingScene>(LoadingScene::kLayerTag), nullptr);
}

TEST_F(GamePlaySceneTest, MoveAreaInsideTheLoadedMapFile) {
    // The shipped areas plus a fixture area of the dungeon's file without an
    // entry point ("-1").
    std::string table;
    ASSERT_TRUE(getFileDataText(std::string(GAME_BINARY_DIR) + "/res/data/map_data.csv", table));
    // The added row names the same map file as the dungeon, which lets the move stay within the
    // loaded map.
    table += "map_dungeon_1_side,mapname_dungeon_1,map_dungeon_1.json,-1,pt_start\n";
    std::filesystem::create_directories(data.folder.file("res/data"));
    ASSERT_TRUE(localDataFileSave(data.folder.file("res/data/map_data.csv"), table));
    // The temporary folder comes first, so its table hides the shipped one, while the other files
    // are still found in the build folder.
    eng::FileUtils::getInstance()->setSearchPaths({data.folder.path(), std::string(GAME_BINARY_DIR) + "/"});
    // The tables are read once and kept by the singleton, so it has to be destroyed and loaded
    // again before the added row counts.
    GameFileDataInfo::destroyInstance();
    GameFileDataInfo::getInstance()->allLoadFileData();

    GameProgress* progress = GameProgress::getInstance();
    progress->setCurrentMapId("map_dungeon_1");
    // The move is checked by hero positions, so the party must not be empty.
    ASSERT_TRUE(HeroBandInfo::getInstance()->addHeroToBand("chhero_heyni", 1));
    GamePlayScene* scene = loadedScene();
    ASSERT_NE(scene->getMapNode(), nullptr);
    ASSERT_FALSE(scene->getMapNode()->heroList.empty());
    const MAP_NICK_POINT_INFO* boss = scene->getMapNode()->getOneMapNickPointInfo("", "pt_boss", 2);
    ASSERT_NE(boss, nullptr);
    eng::Scene* running = h.scene();

    // To the boss room: same file, its entry point is on the map.
    scene->moveArea("map_dungeon_1_boss");
    h.step();
    // The same scene pointer shows that nothing was reloaded; only the heroes were moved to the
    // entry point.
    EXPECT_EQ(h.scene(), running);
    EXPECT_EQ(progress->currentMapId, "map_dungeon_1_boss");
    // (The physics step of that frame nudges them by a hair.)
    for (GameUnitB2DBodyNode* hero : scene->getMapNode()->heroList)
        EXPECT_LT(hero->getPosition().distance(eng::Vec2(boss->x, boss->y)), 0.5f);
    // Taken after the first move, as the position the heroes must keep when an area without an
    // entry point follows.
    const eng::Vec2 bossRoom = scene->getMapNode()->heroList.front()->getPosition();
    // "-1": the id changes, nobody moves.
    scene->moveArea("map_dungeon_1_side");
    h.step();
    EXPECT_EQ(h.scene(), running);
    EXPECT_EQ(progress->currentMapId, "map_dungeon_1_side");
    EXPECT_LT(scene->getMapNode()->heroList.front()->getPosition().distance(bossRoom), 0.5f);
    // Back to the dungeon: its cell 3 is the waypoint mark "w", no point of
    // the map, so the area is loaded again.
    scene->moveArea("map_dungeon_1");
    EXPECT_EQ(progress->currentMapId, "map_dungeon_1");
    h.step();
    EXPECT_NE(h.scene()->getChildByTag<LoadingScene>(LoadingScene::kLayerTag), nullptr);
}

TEST_F(GamePlaySceneTest, WaveInfoResetsAndTakesTheWaves) {
    GamePlayScene* scene = loadedScene();
    // Leftovers of an earlier run, put here so that the test would notice if initWaveInfo only
    // filled in the new waves.
    scene->getWaveInfo().currentWave = 3;
    scene->getWaveInfo().texts = {"old"};
    ST_EVENT_ACTION action;
    // The second wave has no entries and must still count, giving a waveCount of 2.
    action.waves = {{"wave_1", {"{\"a\":1}"}}, {"wave_2", {}}};
    scene->initWaveInfo(action);
    const WAVE_PLAY_INFO& w = scene->getWaveInfo();
    EXPECT_EQ(w.waveCount, 2);
    // Goes back to -1 and not to 0, which would already be the index of wave_1.
    EXPECT_EQ(w.currentWave, -1);
    EXPECT_TRUE(w.texts.empty());
    ASSERT_EQ(w.waves.size(), 2u);
    EXPECT_EQ(w.waves[0].name, "wave_1");
    EXPECT_EQ(w.waves[0].entries, std::vector<std::string>{"{\"a\":1}"});
}

TEST_F(GamePlaySceneTest, SceneServesTheInventoryWhileItLives) {
    GamePlayScene* scene = startScene();
    EXPECT_EQ(ItemInven::getInstance()->getPlayScene(), scene);
    EXPECT_EQ(GamePlayScene::getRunningPlayScene(), scene);
    // Running another scene destroys this one, and the inventory must then hold null, not the
    // address of the freed scene.
    h.runScene();
    EXPECT_EQ(ItemInven::getInstance()->getPlayScene(), nullptr);
}

TEST_F(GamePlaySceneTest, LeavingTheAreaMidFightFreesTheWholeScene) {
    // The field with its monsters, the HUD and the party; the leader's bolt
    // in flight (its skeleton on the map beside it) and a hit's numbers
    // rising when the player leaves for the village.
    GameProgress::getInstance()->setCurrentMapId("map_field_1");
    ASSERT_TRUE(HeroBandInfo::getInstance()->addHeroToBand("chhero_heyni", 1));
    GamePlayScene* scene = loadedScene();
    TileMapCombineNode* map = scene->getMapNode();
    ASSERT_NE(map, nullptr);
    ASSERT_FALSE(map->heroList.empty());
    ASSERT_FALSE(map->monsterList.empty());
    GameUnitB2DBodyNode* leader = map->heroList.front();
    GameUnitB2DBodyNode* monster = map->monsterList.front();

    AttackBullet* bolt = AttackBullet::create();
    bolt->skill = makeCombatSkillRecord("sk_bolt", 1, SKILL_KIND_SKILL);
    bolt->skill.patternType = SKILL_PATTERN_BULLET;
    bolt->skill.effectValue4 = 4.0f;
    bolt->skill.effects = {{"skill_bolt.json", 1, 1}};
    bolt->skill.damages = {{"combat_attack", "attack_normal", "-1", 10, 0, 0.0f, 0.0f, 0.0f}};
    bolt->side = UNIT_SIDE_HERO;
    bolt->ownerSerial = leader->unitSerial;
    bolt->attackType = ATTACK_TYPE_FLAME_THROWER;
    // Enough range left that the bolt is still flying after the steps below; if it had ended,
    // there would be nothing in flight to free.
    bolt->travelLeft = 1000.0f;
    bolt->setPosition(leader->getPosition());
    map->addAttackBullet(bolt, 0);
    bolt->makeBulletAnimation(-9999);
    // Hits the monster directly at its own position, so the damage numbers appear without waiting
    // for a collision.
    bolt->applyAttackDamage(&bolt->skill, monster,
                            HIT_POINT{monster->getPositionX(), monster->getPositionY(), 0.0f}, nullptr,
                            nullptr);
    h.step(3);

    ASSERT_EQ(map->bulletList.size(), 1u);
    ASSERT_FALSE(bolt->parts.empty());
    // The skeleton hangs on the map and not on the bolt, although the bolt keeps a pointer to it.
    // Two owners could free it twice or not at all, hence its own probe.
    EXPECT_EQ(bolt->parts.front().animation->getParent(), map);
    // Probes on the map, on the bolt's skeleton and on a rising number.
    eng::Node* number = nullptr;
    // The numbers have no tag to search for, so they are recognised as a child of the map that
    // holds a label.
    for (eng::Node* box : map->getChildren())
        for (eng::Node* child : box->getChildren())
            if (dynamic_cast<eng::Label*>(child)) number = box;
    ASSERT_NE(number, nullptr);
    // The counters live in the test and not in the scene, so they can still be read after the
    // scene and its nodes are gone.
    int deaths[3] = {};
    map->addChild(DeathProbe::create(&deaths[0]));
    bolt->parts.front().animation->addChild(DeathProbe::create(&deaths[1]));
    number->addChild(DeathProbe::create(&deaths[2]));
    // One more frame with the probes attached, so the fight is still running when the area is
    // left.
    h.step();

    scene->moveArea("map_village");
    h.step();
    EXPECT_NE(h.scene()->getChildByTag<LoadingScene>(LoadingScene::kLayerTag), nullptr);
    // Exactly 1 is required: 0 would mean the node was leaked. From here on only the counters may
    // be read, since map, bolt and number point to freed nodes.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(deaths[i], 1) << "probe " << i;
}

}  // namespace
