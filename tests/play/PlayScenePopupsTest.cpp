/*
 * Drives the play scene's popups and banners through the real scene: a loaded scene with one hero
 * is put into a chosen state, a popup is opened, its buttons are tapped, and the scene, the
 * singletons and the popup count are checked afterwards. Popups are reached as node trees by path,
 * so the layouts' child names matter as much as the texts. Video rewards take a longer way: the ad
 * fake finishes a video on a plug-in thread, the result is queued, and a further frame delivers it
 * on the main thread. Game state sits in singletons, so tests compare against counts read
 * beforehand and undo some of what they set.
 */
#include <unistd.h>

#include <string>
#include <vector>

#include "core/GameCommonInfo.h"
#include "core/GameConstants.h"
#include "core/GameFileDataInfo.h"
#include "core/GameProgress.h"
#include "core/GameStatistic.h"
#include "core/HeroBandInfo.h"
#include "core/ItemGenerate.h"
#include "core/ItemInven.h"
#include "core/LocalDataFiles.h"
#include "eng/Director.h"
#include "eng/FileUtils.h"
#include "eng/MainThread.h"
#include "eng/Particle.h"
#include "eng/Sprite.h"
#include "eng/ui/Button.h"
#include "eng/ui/ImageView.h"
#include "eng/ui/Text.h"
#include "events/GameMsgEvent.h"
#include "frontend/AdServices.h"
#include "hud/GamePlayHUDLayer.h"
#include "plat/Ads.h"
#include "plat/WorkerThreads.h"
#include "play/LoadingScene.h"
#include "play/PlayFixture.h"
#include "play/TileMapCombineNode.h"
#include "support/RollSeeds.h"
#include "units/GameAINode.h"
#include "units/GameSkillNode.h"
#include "units/GameUnitB2DBodyNode.h"

namespace {

// A missing node, or one that is neither a Text nor a Button, gives a marker string holding the
// path. A failed comparison then names the path, and a search over several nodes can treat it as a
// plain mismatch.
std::string textOf(eng::Node* root, const std::string& path) {
    eng::Node* node = eng::findPath(root, path);
    if (auto* text = dynamic_cast<eng::ui::Text*>(node)) return text->getString();
    if (auto* button = dynamic_cast<eng::ui::Button*>(node)) return button->getTitleText();
    return "(missing " + path + ")";
}

// False stands for a missing widget as well as for a disabled one, so an expected true also proves
// that the widget exists, while an expected false does not.
bool enabled(eng::Node* root, const std::string& path) {
    auto* widget = dynamic_cast<eng::ui::Widget*>(eng::findPath(root, path));
    return widget && widget->isEnabled();
}

/// The layout's "base" inside a popup holder.
eng::Node* base(eng::Node* holder) {
    // The layout is taken to be the holder's first child; anything added later, such as a dim
    // cover, comes behind it. A null or empty holder gives nullptr.
    return holder && !holder->getChildren().empty() ? holder->getChildren().front()->getChildByName("base")
                                                    : nullptr;
}

// The ASSERTs need a void function and return from this helper alone, so a failed setup is
// reported while the calling test runs on.
void giveItem(const char* id, int count) {
    ST_ITEM item;
    ASSERT_TRUE(setFixedItem(&item, id));
    item.count = count;
    ASSERT_TRUE(ItemInven::getInstance()->addaddItemToInven(&item, true));
}

// Narrowed to int so that EXPECT_EQ compares it with plain int literals without mixing types.
int itemCount(const char* id) {
    return static_cast<int>(ItemInven::getInstance()->getItemTotalCountWithID(id));
}

// A skill node that notes, at each of its steps of a revive, how far the
// revive has come: the hit points and whether the AI is idle yet.
class RecordingSkillNode : public GameSkillNode {
  public:
    static RecordingSkillNode* create() { return eng::createWithInit(new RecordingSkillNode()); }
    // The base class runs first, so the note describes the unit as it is after the step.
    void skillBuffDebuffUpdate(float dt) override {
        GameSkillNode::skillBuffDebuffUpdate(dt);
        note("buffs");
    }
    void clearRunSkillQueue() override {
        GameSkillNode::clearRunSkillQueue();
        note("queue");
    }
    void note(const char* step) {
        GameUnitB2DBodyNode* unit = ownerUnit();
        // Without an owner there is nothing to measure, so the step leaves no entry.
        if (!unit) return;
        const bool idle = unit->aiNode && unit->aiNode->aiState == AI_STATE_IDLE;
        // "down" means anything short of maxHp, not just zero, and a unit without an AI node reads
        // as "not idle".
        log.push_back(std::string(step) + (unit->unitHp == unit->maxHp ? " full" : " down") +
                      (idle ? " idle" : " not idle"));
    }
    std::vector<std::string> log;
};

// Adds to the play fixture a clean main thread queue, cleared ad completion marks and helpers for
// leaders, taps, monsters and videos. One test also calls SetUp itself between its cases, so SetUp
// has to work more than once in a test.
class PlayScenePopupsTest : public PlayFixture {
  protected:
    void SetUp() override {
        PlayFixture::SetUp();
        eng::clearMainThreadQueue();
        clearAdCompletionMarks();
    }
    // The queue is emptied before the base class tears down, so a reward still waiting from a
    // finished video cannot run later against a scene that is gone.
    void TearDown() override {
        plat::resetPluginFakes();
        eng::clearMainThreadQueue();
        PlayFixture::TearDown();
    }
    // The hero has to be in the band before the scene is loaded, because the tests expect the
    // loaded scene to have a leader unit already.
    GamePlayScene* loadedWithLeader() {
        HeroBandInfo::getInstance()->addHeroToBand("chhero_heyni", 1);
        return loadedScene();
    }
    /// Lets the input lock run out, then taps the widget's centre.
    void press(eng::Node* widget) {
        ASSERT_NE(widget, nullptr);
        // This moves the game clock, so timers and frame updates run before the tap; tests that
        // count frames or seconds must allow for the 0.55 s.
        h.advance(0.55f);
        const eng::Size size = widget->getContentSize();
        // The centre is computed in the widget's own coordinates and then converted, so parents
        // may be moved or scaled without changing the test.
        h.tap(widget->convertToWorldSpace(eng::Vec2(size.width / 2.f, size.height / 2.f)));
    }
    /// A monster of the shipped slime on the scene's map.
    GameUnitB2DBodyNode* addMonster(GamePlayScene* scene, int level = 3) {
        GameUnitB2DBodyNode* unit = GameUnitB2DBodyNode::create();
        unit->getMonsterCombatValue("chmon_slime_g", level, nullptr);
        unit->unitType = UNIT_TYPE_MONSTER;
        unit->unitSide = UNIT_SIDE_MONSTER;
        unit->checkId = "slime_1";
        scene->getMapNode()->addChild(unit);
        scene->getMapNode()->monsterList.push_back(unit);
        return unit;
    }
    // Call this before opening a popup whose video button should be enabled, since the button's
    // state is checked right after opening. Callbacks are set to come from the plug-in's thread,
    // so a finished video needs one more frame to take effect.
    static void readyVideos(const char* zone) {
        setAdColonyListener();
        setAppnextListener();
        plat::AdsFake::setCallbackThread(plat::AdsFake::CallbackThread::Plugin);
        plat::AdsFake::setZoneStatus(zone, plat::AdColony::kStatusReady);
    }
};

// ---- revive ----

TEST_F(PlayScenePopupsTest, RevivePopupTextsAndButtonsInAndOutOfTheDungeon) {
    // The three flags are the whole input of a case; the expected texts and button states below
    // are derived from them.
    struct Case {
        const char* name;
        bool dungeon, scroll, video;
    };
    const Case cases[] = {
        {"elsewhere, nothing to revive with", false, false, false},
        {"elsewhere with a scroll and a video", false, true, true},
        {"in the ad dungeon", true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the video readiness of the case before, so that button_ad is enabled just where
        // this case asks for it.
        plat::resetPluginFakes();
        GamePlayScene* scene = loadedWithLeader();
        // An id that is not empty is what puts the revive popup into its dungeon form; which map
        // it names plays no part in the checks.
        GameCommonInfo::getInstance()->adDungeonMapId = c.dungeon ? "field_arena_orc" : "";
        if (c.scroll) giveItem("itscr_res", 1);
        if (c.video) readyVideos(ADC_RESURRECT);
        const int popups = scene->getSubPopupCount();
        // Starts above zero so that the later check for 0 shows that opening the popup ended the
        // countdown.
        scene->setDeathCountdown(2.f);
        scene->showRevivePopUp();
        eng::Node* b = base(scene->getRevivePopup());
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(textOf(b, "text_title"), getLocalString("Revive"));
        EXPECT_EQ(textOf(b, "text_question"),
                  getLocalString(c.dungeon ? "text_continue_question" : "text_revive_question"));
        EXPECT_EQ(textOf(b, "btn_die"), getLocalString(c.dungeon ? "btn_give_up" : "btn_die_warn"));
        // The warning belongs to dying outside the dungeon; inside it the same button reads as
        // giving up, and the warning is hidden.
        EXPECT_EQ(eng::findPath(b, "text_warning")->isVisible(), !c.dungeon);
        EXPECT_EQ(enabled(b, "button_ad"), c.video);
        EXPECT_EQ(enabled(b, "btn_scr_revive"), c.scroll);
        EXPECT_EQ(textOf(b, "button_ad/text"), getLocalString("Free"));
        EXPECT_EQ(scene->getDeathCountdown(), 0.f);
        EXPECT_EQ(scene->getSubPopupCount(), popups);  // the play state stops the map
        EXPECT_FALSE(scene->getHudLayer()->isHudMenuShown());
        // Takes the scroll back, so that the dungeon case after the scroll case finds
        // btn_scr_revive disabled.
        ItemInven::getInstance()->delInvenItemWithID(1, "itscr_res", 99);
    }
    // The last case leaves the dungeon id set in the singleton, where it would turn later revive
    // popups into the dungeon form.
    GameCommonInfo::getInstance()->adDungeonMapId.clear();
}

// Walks the whole scroll path: question, Back, question again, yes. The second half swaps in the
// recording skill node to pin down the order of the revive's steps as well as their outcome.
TEST_F(PlayScenePopupsTest, TheScrollRevivesOnceAndTheLeaderStandsUp) {
    GamePlayScene* scene = loadedWithLeader();
    GameUnitB2DBodyNode* leader = scene->getLeaderUnit();
    ASSERT_NE(leader, nullptr);
    // Two scrolls, so that one left at the end shows that exactly one was used: 2 - 1 = 1.
    giveItem("itscr_res", 2);
    // The death is built by hand: no hit points, the dead AI state, the removed mark and the
    // scene's dead state. Each of these has to be undone by the revive and is checked again below.
    leader->setUnitHP(0.f);
    leader->aiNode->changeAiStat(AI_STATE_DEAD);
    leader->heroRemoved = 1;
    scene->setPlayState(PLAY_STATE_DEAD);
    scene->showRevivePopUp();
    const int popups = scene->getSubPopupCount();

    press(eng::findPath(base(scene->getRevivePopup()), "btn_scr_revive"));
    ASSERT_NE(scene->getAskPopup(), nullptr);
    EXPECT_EQ(textOf(base(scene->getAskPopup()), "box_popup_message/text_contents"),
              getLocalString("msg_use_revive_scroll"));
    EXPECT_EQ(scene->getSubPopupCount(), popups);  // the question under the revive counts nothing
    // Back does nothing to the revive, but closes the question first.
    h.key(eng::KeyCode::KEY_BACK);
    EXPECT_EQ(scene->getAskPopup(), nullptr);
    h.key(eng::KeyCode::KEY_BACK);
    ASSERT_NE(scene->getRevivePopup(), nullptr);
    EXPECT_EQ(scene->getSubPopupCount(), popups);

    // The revive's steps in their order: the buffs end while the leader is
    // still down, the queue is reset after the heal and before the AI.
    RecordingSkillNode* skills = RecordingSkillNode::create();
    // The recorder has to replace the old node in both places: as a child and in skillNode,
    // through which the leader reaches it. The pointer is changed straight after the removal, so
    // nothing runs in between with the detached node.
    leader->removeChild(leader->skillNode);
    leader->skillNode = skills;
    leader->addChild(skills);
    // Back closed the first question, so the scroll button has to be pressed again before there is
    // a yes button to tap.
    press(eng::findPath(base(scene->getRevivePopup()), "btn_scr_revive"));
    press(eng::findPath(base(scene->getAskPopup()), "box_popup_message/button_yes"));
    // The match is exact, so it also proves that neither step ran in the frames that the two
    // presses advance, from the installation of the recorder up to the yes.
    EXPECT_EQ(skills->log, (std::vector<std::string>{"buffs down not idle", "queue full not idle"}));
    EXPECT_EQ(itemCount("itscr_res"), 1);
    EXPECT_EQ(scene->getRevivePopup(), nullptr);
    EXPECT_EQ(scene->getAskPopup(), nullptr);
    EXPECT_EQ(scene->getPlayState(), PLAY_STATE_PLAYING);
    EXPECT_EQ(leader->unitHp, leader->maxHp);
    EXPECT_EQ(leader->unitMp, leader->maxMp);
    EXPECT_EQ(leader->aiNode->aiState, AI_STATE_IDLE);
    EXPECT_FLOAT_EQ(leader->aiNode->unbeatableTime, 5.f);
    EXPECT_TRUE(leader->isVisible());
    EXPECT_EQ(leader->heroRemoved, 0);
    EXPECT_NE(leader->reviveParticle, nullptr);
    EXPECT_TRUE(scene->getHudLayer()->isHudMenuShown());
    // Opening the revive popup did not raise the count, so closing it must not lower it; otherwise
    // the count would drift with each death.
    EXPECT_EQ(scene->getSubPopupCount(), popups);
    EXPECT_EQ(GameSound::getInstance()->getDeathMusicKey(), "");
}

TEST_F(PlayScenePopupsTest, TheVideoReviveIsCountedEvenWithoutAVideoAndRevivesOnItsReward) {
    GamePlayScene* scene = loadedWithLeader();
    scene->setPlayState(PLAY_STATE_DEAD);
    scene->showRevivePopUp();
    GameCommonInfo* common = GameCommonInfo::getInstance();
    const int counted = common->adReviveCount;
    // The press itself is counted, whether or not a video starts, so the counter moves by one here
    // and by one more for the press that does play.
    scene->pressAdReviveButton();  // nothing ready
    EXPECT_EQ(common->adReviveCount, counted + 1);
    EXPECT_EQ(plat::AdsFake::videosPlaying(), 0);

    // Comes after the first press on purpose, so that press finds no video to play.
    readyVideos(ADC_RESURRECT);
    scene->pressAdReviveButton();
    EXPECT_EQ(common->adReviveCount, counted + 2);
    ASSERT_EQ(plat::AdsFake::finishVideos(), 1);  // the callbacks run on the plug-in's thread
    // The callbacks have run, but they only queued the reward, so the popup must still be open at
    // this point.
    EXPECT_NE(scene->getRevivePopup(), nullptr);
    h.step();  // the reward lands on the main thread in the next frame
    EXPECT_EQ(scene->getRevivePopup(), nullptr);
    EXPECT_EQ(scene->getPlayState(), PLAY_STATE_PLAYING);
}

TEST_F(PlayScenePopupsTest, GivingUpInTheDungeonRunsItsEventAndKeepsTheData) {
    // Collects the ids of the events that run and ignores their actions; the test needs to know
    // just which event was started.
    struct Runs : EventRunListener {
        void eventRun(const ST_EVENT_DATA& event) override { ids.push_back(event.id); }
        void actionRun(const ST_EVENT_ACTION&) override {}
        std::vector<std::string> ids;
    } runs;
    GamePlayScene* scene = loadedWithLeader();
    GameMsgEvent* events = GameMsgEvent::peekInstance();
    ASSERT_NE(events, nullptr);
    ST_EVENT_DATA out;
    out.id = "evt_ad_mode_out";
    out.trigger = ETC_TRIGGER;
    ST_EVENT_ACTION leave;
    leave.kind = 6;  // move to an area
    // The map does not exist, so the move does not act and the scene stays. That is what lets the
    // popup be checked after the event has run.
    leave.texts = {"no_such_map"};
    out.actions.push_back(leave);
    events->appendGeneratedEvent(out);
    events->setRunListener(&runs);
    HeroBandInfo* band = HeroBandInfo::getInstance();
    GameCommonInfo::getInstance()->adDungeonMapId = "field_arena_orc";
    scene->setPlayState(PLAY_STATE_DEAD);
    scene->showRevivePopUp();
    press(eng::findPath(base(scene->getRevivePopup()), "btn_die"));
    // The listener is a local object, so it is taken off before it goes out of scope. A failed
    // ASSERT inside press returns from press alone, so this line is still reached.
    events->setRunListener(nullptr);
    EXPECT_TRUE(GameCommonInfo::getInstance()->adDungeonMapId.empty());
    EXPECT_EQ(HeroBandInfo::getInstance(), band);  // nothing was reset
    EXPECT_NE(scene->getRevivePopup(), nullptr);   // the event leads on from here
    EXPECT_EQ(runs.ids, std::vector<std::string>{"evt_ad_mode_out"});
}

TEST_F(PlayScenePopupsTest, GivingUpElsewhereGoesToTheTitleAtTheLastSave) {
    struct Case {
        const char* saved;
        const char* current;  // after the give-up
    };
    // A saved "map_village" becomes the current map. With "-1" or an empty id there is no saved
    // map to go back to, and the current map stays "map_prologue".
    const Case cases[] = {{"map_village", "map_village"}, {"-1", "map_prologue"}, {"", "map_prologue"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saved);
        GamePlayScene* scene = loadedWithLeader();
        GameProgress* progress = GameProgress::getInstance();
        // Differs from the saved village, so the first case can tell a real return to the last
        // save from a map that was left alone.
        progress->setCurrentMapId("map_prologue");
        progress->lastSavedMapId = c.saved;
        scene->setPlayState(PLAY_STATE_DEAD);
        scene->showRevivePopUp();
        press(eng::findPath(base(scene->getRevivePopup()), "btn_die"));
        // The old scene lives on until the switch at the end of the next
        // frame with its data; they are reset as the loading scene enters.
        EXPECT_EQ(GameCommonInfo::getInstance()->firstLoadFlag, 0);
        // Two frames take the switch through its end, after which the running scene is the loading
        // scene and no longer a play scene.
        h.step(2);
        EXPECT_EQ(GamePlayScene::getRunningPlayScene(), nullptr);
        EXPECT_EQ(progress->currentMapId, c.current);
        EXPECT_EQ(GameCommonInfo::getInstance()->showTitleFlag, 1);
        EXPECT_EQ(GameCommonInfo::getInstance()->firstLoadFlag, 1);
        h.advance(0.8f);  // the loading scene hands over to a fresh play scene
        GamePlayScene* next = GamePlayScene::getRunningPlayScene();
        ASSERT_NE(next, nullptr);  // (the old one is gone: it may even share its address)
        // The new scene's background work has to finish before frames are counted, otherwise the
        // 110 steps could pass before the title layer is there.
        plat::waitForWorkers();
        h.step(110);
        EXPECT_NE(next->getTitleLayer(), nullptr);
        // Rebuilds the fixture for the next case, since this one replaced the scene the fixture
        // had set up. It runs after the last case too, so TearDown meets a fresh fixture.
        SetUp();
    }
}

// ---- yes/no popups ----

TEST_F(PlayScenePopupsTest, SavePointSavesAndSaysWhetherItWorked) {
    struct Case {
        const char* mapId;
        bool blocked;
        const char* current;
        const char* message;
    };
    const Case cases[] = {
        {"map_village", false, "map_village", "msg_data_saved"},
        {"-1", false, "map_prologue", "msg_data_saved"},
        {"map_village", true, "map_village", "msg_data_save_failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mapId) + (c.blocked ? " blocked" : ""));
        GamePlayScene* scene = loadedWithLeader();
        GameProgress* progress = GameProgress::getInstance();
        progress->setCurrentMapId("map_prologue");
        progress->lastSavedMapId = "map_prologue";
        progress->tutorialFlag = 1;
        // A directory under the name of the statistics file's ".saving" file keeps a file of that
        // name from being written, which makes the save fail without touching access rights.
        const std::string blocker = getSaveDataFilePath(LOCAL_DATA_STATISTICS) + ".saving";
        if (c.blocked) ASSERT_TRUE(eng::FileUtils::getInstance()->createDirectory(blocker));
        const int popups = scene->getSubPopupCount();
        scene->showSaveAskPopup(c.mapId);
        EXPECT_EQ(scene->getSubPopupCount(), popups + 1);
        eng::Node* box = eng::findPath(base(scene->getAskPopup()), "box_popup_message");
        EXPECT_EQ(textOf(box, "text_contents"), getLocalString("msg_ask_save"));
        // The yes button is named after the map id it was opened with, so the id is also the name
        // to look up, "-1" included.
        press(box->getChildByName(c.mapId));
        EXPECT_EQ(scene->getAskPopup(), nullptr);
        EXPECT_EQ(scene->getSubPopupCount(), popups);
        EXPECT_EQ(progress->currentMapId, c.current);
        EXPECT_EQ(progress->lastSavedMapId, std::string(c.mapId) == "-1" ? "map_prologue" : c.mapId);
        EXPECT_EQ(progress->tutorialFlag, std::string(c.mapId) == "-1" ? 1 : 0);
        // The message may come in either of two layouts, so each child of the scene is tried with
        // both paths. Children that have neither path just fail to match.
        bool shown = false;
        for (eng::Node* n : scene->getChildren())
            shown = shown || textOf(n, "base/box_popup_message/text_contents") == getLocalString(c.message) ||
                    textOf(n, "base/text_contents") == getLocalString(c.message);
        EXPECT_TRUE(shown);
        // The directory must go before the next save that should succeed. rmdir is enough, as it
        // removes an empty directory.
        if (c.blocked) ::rmdir(blocker.c_str());
    }
}

// The question raises the popup count by one while it is open, and both answers have to bring it
// back; a count left too high would go on telling the scene that a popup is open.
TEST_F(PlayScenePopupsTest, BossGateMovesOnYesAndNoJustCloses) {
    GamePlayScene* scene = loadedWithLeader();
    const int popups = scene->getSubPopupCount();
    scene->showBossCombatAskPopup("map_village");
    eng::Node* box = eng::findPath(base(scene->getAskPopup()), "box_popup_message");
    EXPECT_EQ(textOf(box, "text_contents"), getLocalString("msg_ask_boss_move"));
    press(box->getChildByName("button_no"));
    EXPECT_EQ(scene->getAskPopup(), nullptr);
    EXPECT_EQ(scene->getSubPopupCount(), popups);
    EXPECT_EQ(GameProgress::getInstance()->currentMapId, "map_prologue");

    scene->showBossCombatAskPopup("map_village");
    scene->showBossCombatAskPopup("map_village");  // a new question replaces the old one
    // The replaced question has to give back its raise before the new one adds its own, so two
    // calls make popups + 1 and not popups + 2.
    EXPECT_EQ(scene->getSubPopupCount(), popups + 1);
    press(eng::findPath(base(scene->getAskPopup()), "box_popup_message/map_village"));
    EXPECT_EQ(GameProgress::getInstance()->currentMapId, "map_village");
    EXPECT_EQ(scene->getSubPopupCount(), popups);
    h.step(2);
    EXPECT_EQ(GamePlayScene::getRunningPlayScene(), nullptr);  // the loading scene took over
}

// ---- achievements ----

TEST_F(PlayScenePopupsTest, ReachedAchievementsPayOneAfterAnotherInSlotOrder) {
    GamePlayScene* scene = loadedWithLeader();
    GameCommonInfo* common = GameCommonInfo::getInstance();
    // Unlocked as 5, 0, 1, yet the popups have to come as 0, 1, 5: the slot number decides, not
    // the order of unlocking.
    for (int slot : {5, 0, 1}) common->achievementList[slot].unlocked = 1;
    common->achievementRewardFlag = 1;
    const int64_t gems = ItemInven::getInstance()->getGem();
    const int popups = scene->getSubPopupCount();
    // The flag is picked up by the scene's update, so one frame is enough to open the first popup.
    h.step();
    struct Want {
        int slot;
        const char* icon;
    };
    const Want wants[] = {{0, "res/icon/icon_gem_2.png"},
                          {1, "res/icon/itemicon/icon_scr_res.png"},
                          {5, "res/icon/itemicon/icon_scr_res.png"}};
    for (const Want& w : wants) {
        SCOPED_TRACE(w.slot);
        eng::Node* box = eng::findPath(base(scene->getAchievementPopup()), "box_popup_message");
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(textOf(box, "text_contents"), getLocalString("acv_" + std::to_string(w.slot)));
        EXPECT_EQ(textOf(box, "text_message"), getLocalString("acv_rwd_" + std::to_string(w.slot)));
        EXPECT_EQ(dynamic_cast<eng::ui::ImageView*>(box->getChildByName("icon"))->getTextureName(), w.icon);
        // The reward is marked as taken while the popup is still open, so it does not depend on
        // which button closes it or whether one is pressed.
        EXPECT_EQ(common->achievementList[w.slot].rewardTaken, 1);
        EXPECT_EQ(scene->getSubPopupCount(), popups + 1);
        // Slot 1 is closed by the other button, to show that both lead on to the next reward.
        press(box->getChildByName(w.slot == 1 ? "button_close" : "button_ok"));
    }
    EXPECT_EQ(scene->getAchievementPopup(), nullptr);
    EXPECT_EQ(common->achievementRewardFlag, 0);
    EXPECT_EQ(scene->getSubPopupCount(), popups);
    // The sums fit the icons above: five gems from the one gem popup, and two scrolls from the two
    // scroll popups.
    EXPECT_EQ(ItemInven::getInstance()->getGem(), gems + 5);
    EXPECT_EQ(itemCount("itscr_res"), 2);

    // Asking again with a popup open (the title's Play does) keeps one raise.
    common->achievementList[2].unlocked = 1;
    common->achievementRewardFlag = 1;
    // This opens the popup for slot 2 and the direct call below opens it again. The count must end
    // at one raise, not two.
    scene->checkShowAchievementRewardPopup();
    scene->showGameAchievementRewardPopup(2, 0);
    EXPECT_EQ(scene->getSubPopupCount(), popups + 1);
    scene->checkShowAchievementRewardPopup();  // nothing left: the open one closes
    EXPECT_EQ(scene->getAchievementPopup(), nullptr);
    EXPECT_EQ(scene->getSubPopupCount(), popups);
}

// ---- the ad dungeon ----

TEST_F(PlayScenePopupsTest, AdDungeonByVideoEntersOnTheRewardOfTheNextFrame) {
    GamePlayScene* scene = loadedWithLeader();
    readyVideos(ADC_ARENA);
    GameCommonInfo* common = GameCommonInfo::getInstance();
    const int entries = common->adDungeonCount;
    const int popups = scene->getSubPopupCount();
    scene->showAdDumgeonAskPopup("map_village", "evt_arena_orc_step", 2);
    EXPECT_EQ(scene->getSubPopupCount(), popups);  // play goes on under the offer
    eng::Node* b = base(scene->getArenaPopup());
    EXPECT_EQ(textOf(b, "text_name"), getLocalString("sq_arena_demon_2"));
    EXPECT_TRUE(enabled(b, "map_village"));  // the video button carries the map id
    // Two buttons of the offer carry the map id as their name; the lookup by name returns the
    // first, which is the video button.
    press(b->getChildByName("map_village"));
    EXPECT_EQ(common->adDungeonMapId, "map_village");
    EXPECT_EQ(common->adDungeonCount, entries + 1);
    // Back is refused while the entry is pending.
    h.key(eng::KeyCode::KEY_BACK);
    ASSERT_NE(scene->getArenaPopup(), nullptr);
    ASSERT_EQ(plat::AdsFake::finishVideos(), 1);
    EXPECT_EQ(GameProgress::getInstance()->currentMapId, "map_prologue");
    h.step();  // the reward: the dim cover, then the move, and the scene is replaced
    EXPECT_EQ(GameProgress::getInstance()->currentMapId, "map_village");
    EXPECT_EQ(GamePlayScene::getRunningPlayScene(), nullptr);
}

TEST_F(PlayScenePopupsTest, AdDungeonEntryDimsTheOffer) {
    GamePlayScene* scene = loadedWithLeader();
    // An unknown map keeps the move from acting, so the offer survives moveAdDungeon and its cover
    // can be looked at.
    scene->showAdDumgeonAskPopup("no_such_map", "evt_arena_orc_step", 1);
    // Set by hand because no button is pressed here; this is the pending entry that closing the
    // offer must forget.
    GameCommonInfo::getInstance()->adDungeonMapId = "no_such_map";
    scene->moveAdDungeon();
    // The two children are the layout and the cover, and the cover is last, in front of the
    // layout.
    ASSERT_EQ(scene->getArenaPopup()->getChildrenCount(), 2u);
    eng::Node* cover = scene->getArenaPopup()->getChildren().back();
    EXPECT_EQ(cover->getLocalZOrder(), 1);
    EXPECT_EQ(cover->getChildByName("base")->getOpacity(), 100);
    // The move did not act: closing the offer forgets the unused entry.
    scene->removeAdArenaPopupNode();
    EXPECT_TRUE(GameCommonInfo::getInstance()->adDungeonMapId.empty());
}

TEST_F(PlayScenePopupsTest, AdDungeonStepNamesAndTheCloseForgetsAnUnpaidEntry) {
    // The word in the key follows the event and the number is the step: evt_arena_hero_step at 5
    // gives sq_arena_balrog_5. Step 6 of that event and an event outside the known ones have no
    // name key.
    const struct {
        const char* event;
        int step;
        const char* key;
    } names[] = {{"evt_arena_nec_step", 1, "sq_arena_wolf_1"},
                 {"evt_arena_hero_step", 5, "sq_arena_balrog_5"},
                 {"evt_arena_hero_step", 6, ""},
                 {"evt_other", 1, ""}};
    GamePlayScene* scene = loadedWithLeader();
    for (const auto& n : names) {
        scene->showAdDumgeonAskPopup("map_village", n.event, n.step);
        EXPECT_EQ(textOf(base(scene->getArenaPopup()), "text_name"), getLocalString(n.key)) << n.event;
    }
    readyVideos(ADC_ARENA);
    scene->showAdDumgeonAskPopup("map_village", "evt_arena_orc_step", 1);
    press(base(scene->getArenaPopup())->getChildByName("map_village"));
    ASSERT_EQ(GameCommonInfo::getInstance()->adDungeonMapId, "map_village");
    // The video has not finished yet, so this closes an offer whose entry is noted but not paid
    // for.
    press(base(scene->getArenaPopup())->getChildByName("btn_die"));
    EXPECT_EQ(scene->getArenaPopup(), nullptr);
    EXPECT_TRUE(GameCommonInfo::getInstance()->adDungeonMapId.empty());
    plat::AdsFake::finishVideos();
    h.step();  // the late reward finds no offer
    EXPECT_EQ(GameProgress::getInstance()->currentMapId, "map_prologue");
}

// Runs the ticket button twice, first with a map that does not exist and then with a real one. The
// ticket has to be taken only after the move is known to act, or the first try would cost one.
TEST_F(PlayScenePopupsTest, AdDungeonByTicketTakesItOnlyForAMoveThatActs) {
    GamePlayScene* scene = loadedWithLeader();
    giveItem("itarena_ticket", 2);
    scene->showAdDumgeonAskPopup("no_such_map", "evt_arena_orc_step", 1);
    EXPECT_FALSE(enabled(base(scene->getArenaPopup()), "no_such_map"));  // no video ready
    // The ticket button carries the map id too: the second of that name.
    eng::Node* ticket = nullptr;
    // There is no break, so the last match stays in ticket; that is the ticket button, which comes
    // behind the video button of the same name.
    for (eng::Node* n : base(scene->getArenaPopup())->getChildren())
        if (n->getName() == "no_such_map") ticket = n;
    press(ticket);
    EXPECT_EQ(itemCount("itarena_ticket"), 2);
    EXPECT_TRUE(GameCommonInfo::getInstance()->adDungeonMapId.empty());

    // Read after the failed try, so the rise by one belongs to the entry that acts.
    const int entries = GameCommonInfo::getInstance()->adDungeonCount;
    scene->showAdDumgeonAskPopup("map_village", "evt_arena_orc_step", 1);
    // The offer was opened anew, so the button has to be looked up again; the earlier pointer
    // belongs to the old popup.
    for (eng::Node* n : base(scene->getArenaPopup())->getChildren())
        if (n->getName() == "map_village") ticket = n;
    press(ticket);
    EXPECT_EQ(itemCount("itarena_ticket"), 1);
    EXPECT_EQ(GameCommonInfo::getInstance()->adDungeonMapId, "map_village");
    EXPECT_EQ(GameCommonInfo::getInstance()->adDungeonCount, entries + 1);
    EXPECT_EQ(GameProgress::getInstance()->currentMapId, "map_village");
    GameCommonInfo::getInstance()->adDungeonMapId.clear();
}

// ---- boss panel, quest notice, wave banner ----

TEST_F(PlayScenePopupsTest, BossPanelFollowsTheBossAndGoesWhenItLeavesTheMap) {
    GamePlayScene* scene = loadedWithLeader();
    // An id that no monster on the map carries opens no panel.
    scene->showBossInfo("chmon_nobody");
    EXPECT_EQ(scene->getBossPanel(), nullptr);
    GameUnitB2DBodyNode* boss = addMonster(scene);
    scene->showBossInfo("chmon_slime_g");
    ASSERT_NE(scene->getBossPanel(), nullptr);
    EXPECT_EQ(scene->getBossUnit(), boss);
    // addMonster made it a plain monster; showing the panel is what turns the unit into a boss.
    EXPECT_EQ(boss->unitType, UNIT_TYPE_BOSS);
    auto* gauge = dynamic_cast<eng::ui::LoadingBar*>(
        eng::findPath(base(scene->getBossPanel()), "bossinfo_panel/gauge_hp"));
    ASSERT_NE(gauge, nullptr);
    EXPECT_FLOAT_EQ(gauge->getPercent(), 100.f);
    boss->setUnitHP(boss->maxHp / 4.f);
    // The gauge is refreshed by hand, without running a frame: a quarter of maxHp has to read as
    // 25 percent.
    scene->setBossMonHpGauge();
    EXPECT_FLOAT_EQ(gauge->getPercent(), 25.f);
    // An event takes the boss off the map: the panel goes with it.
    scene->getMapNode()->monsterList.remove(boss);
    boss->removeFromParent();
    h.step();
    EXPECT_EQ(scene->getBossPanel(), nullptr);
    EXPECT_EQ(scene->getBossUnit(), nullptr);
}

TEST_F(PlayScenePopupsTest, QuestNoticeKeepsItsFirstLayoutAndHidesAfterFiveSeconds) {
    GamePlayScene* scene = loadedWithLeader();
    EVENT_FLAGE_DATA flag;
    flag.flagId = "Kill";
    QUEST_INFO quest;
    quest.killGoalCount = 10;
    // Counts what is left, while the notice shows what is done: 10 - 7 = 3, hence "3/10" below.
    quest.killRemainCount = 7;
    // The quest refers to the flag by pointer, so flag has to outlive the calls that show the
    // notice.
    quest.killFlag = &flag;
    scene->showQuestInfoMessage(true, quest);
    eng::Node* notice = scene->getQuestInfoPopup();
    ASSERT_NE(notice, nullptr);
    scene->showQuestInfoMessage(quest);  // later calls keep the bold layout
    EXPECT_EQ(scene->getQuestInfoPopup(), notice);
    EXPECT_EQ(textOf(notice, "base/box_popup_message/text_contents"), getLocalString("Kill") + " 3/10");
    EXPECT_FALSE(eng::findPath(notice, "base/box_popup_message/icon")->isVisible());
    EXPECT_TRUE(notice->isVisible());
    // The two advances lie on either side of five seconds: 4.9 s in all, then 5.1 s.
    h.advance(4.9f);
    EXPECT_TRUE(notice->isVisible());
    h.advance(0.2f);
    EXPECT_FALSE(notice->isVisible());
    // The notice is hidden but stays a child of the scene, which is how later calls can go on
    // using the same layout.
    EXPECT_EQ(notice->getParent(), scene);
}

TEST_F(PlayScenePopupsTest, WaveClearBannerStandsThreeSeconds) {
    GamePlayScene* scene = loadedWithLeader();
    const size_t before = scene->getChildrenCount();
    scene->showWaveClearWinPopup();
    ASSERT_EQ(scene->getChildrenCount(), before + 1);
    eng::Node* holder = scene->getChildren().back();
    auto* win = dynamic_cast<eng::Sprite*>(holder->getChildren().front());
    ASSERT_NE(win, nullptr);
    const eng::Size size = eng::Director::getInstance()->getWinSize();
    // Centred across the screen and two thirds of the way up from the bottom.
    EXPECT_EQ(win->getPosition(), eng::Vec2(size.width / 2.f, size.height * 2.f / 3.f));
    // The sparkle: a batch of the revive particle at the same point, grouped and additive.
    ASSERT_EQ(holder->getChildrenCount(), 2u);
    eng::Node* sparkle = holder->getChildren().back();
    EXPECT_EQ(sparkle->getPosition(), win->getPosition());
    EXPECT_EQ(sparkle->getLocalZOrder(), 1);
    ASSERT_FALSE(sparkle->getChildren().empty());
    eng::Node* batch = sparkle->getChildren().front();
    ASSERT_FALSE(batch->getChildren().empty());
    auto* particle = dynamic_cast<eng::ParticleSystem*>(batch->getChildren().front());
    ASSERT_NE(particle, nullptr);
    EXPECT_TRUE(particle->isBlendAdditive());
    EXPECT_EQ(particle->getPositionType(), eng::ParticleSystem::PositionType::GROUPED);
    h.advance(2.9f);
    EXPECT_EQ(holder->getParent(), scene);
    h.advance(0.2f);
    // Compares the number of children and leaves holder alone, since the banner may have been
    // freed when it was removed.
    EXPECT_EQ(scene->getChildrenCount(), before);
}

TEST_F(PlayScenePopupsTest, ClearingTheLastWaveShowsTheBannerOnce) {
    GamePlayScene* scene = loadedWithLeader();
    scene->waveMode = 1;
    WAVE_PLAY_INFO& info = scene->getWaveInfo();
    // With a start of 0 and two waves, the waves are 0 and 1, so the wave with currentWave 1 is
    // the last.
    info.startWave = 0;
    info.waveCount = 2;
    const size_t before = scene->getChildrenCount();
    // The first of two waves cleared: no banner, the pause runs.
    info.currentWave = 0;
    info.running = 1;
    scene->checkWavePlay(1.f / 60.f);
    EXPECT_EQ(scene->getChildrenCount(), before);
    // The last one cleared: the banner, and the all-done pause after it shows no second one.
    info.currentWave = 1;
    // Set back to 1 by hand, which skips the pause that clearing the first wave began.
    info.running = 1;
    scene->checkWavePlay(1.f / 60.f);
    // The move from 1 to 2 is what keeps the banner single: the next check finds 2 and adds
    // nothing.
    EXPECT_EQ(info.running, 2);
    EXPECT_EQ(scene->getChildrenCount(), before + 1);
    scene->checkWavePlay(1.f / 60.f);
    EXPECT_EQ(scene->getChildrenCount(), before + 1);
}

// ---- taming ----

TEST_F(PlayScenePopupsTest, TamingChancesByItemAndGrade) {
    const char* items[] = {"ittame_silver", "ittame_gold",  "ittame_nor_s",
                           "ittame_nor_m",  "ittame_nor_l", "ittame_meat"};
    const int want[][8] = {
        // grades 0..6 and -1
        {75, 75, 75, 75, 75, 75, 75, 75}, {75, 75, 75, 75, 75, 75, 75, 75}, {20, 5, 5, 2, 2, 2, 0, 0},
        {30, 20, 20, 5, 5, 5, 0, 0},      {50, 30, 30, 10, 10, 10, 0, 0},   {0, 0, 0, 0, 0, 0, 0, 0},
    };
    // Rows follow the order of items, and column 7 is passed as grade -1. For ittame_nor_s, column
    // 3 expects 2 and column 7 expects 0.
    for (int i = 0; i < 6; ++i)
        for (int g = 0; g < 8; ++g)
            EXPECT_EQ(GamePlayScene::tamingChance(items[i], g == 7 ? -1 : g), want[i][g])
                << items[i] << " " << g;
}

// A roll succeeds when it is below the chance plus the bonus cut to a whole number. ittame_nor_l
// at grade 4 has 10, so 9 tames and 10 fails; a bonus of 2.7 counts as 2, so 11 tames and 12
// fails. With chance 0 and no bonus even roll 0 fails, while a bonus of 3 lets roll 2 through.
TEST_F(PlayScenePopupsTest, TamingRollWithTheTruncatedMasteryBonus) {
    struct Case {
        const char* item;
        int grade;
        float bonus;
        int roll;
        bool tamed;
    };
    const Case cases[] = {
        {"ittame_nor_l", 4, 0.f, 9, true},   {"ittame_nor_l", 4, 0.f, 10, false},
        {"ittame_nor_l", 4, 2.7f, 11, true}, {"ittame_nor_l", 4, 2.7f, 12, false},
        {"ittame_silver", 9, 0.f, 74, true}, {"ittame_nor_s", 6, 3.f, 2, true},
        {"ittame_nor_s", 6, 0.f, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.item) + " roll " + std::to_string(c.roll));
        GamePlayScene* scene = loadedWithLeader();
        scene->getLeaderUnit()->heroInfo->masteryBonus[9] = c.bonus;
        GameUnitB2DBodyNode* monster = addMonster(scene);
        monster->unitGrade = c.grade;
        GameCommonInfo* common = GameCommonInfo::getInstance();
        common->tamingItemId = c.item;
        common->tamingBodyId = 7;
        common->tamingTimeLeft = 3.f;
        GameStatistic* stats = GameStatistic::getInstance();
        // The statistics keep counting across the cases, so each case checks the difference and
        // not the total.
        const int won = stats->petTameSuccessNum, lost = stats->petTameFailNum;
        const size_t pets = HeroBandInfo::getInstance()->pets.size();
        {
            // The first seed makes the taming roll come out as the case's number, and the second
            // serves the next roll with 60. The block ends the scripted device before the checks.
            plat::ScopedRandomDevice rolls(std::make_shared<plat::SequenceRandomDevice>(
                std::vector<std::uint32_t>{testsupport::seedForRoll(c.roll), testsupport::seedForRoll(60)}));
            scene->checkPetTamingByb2dBodyId(monster);
        }
        EXPECT_EQ(stats->petTameSuccessNum - won, c.tamed ? 1 : 0);
        EXPECT_EQ(stats->petTameFailNum - lost, c.tamed ? 0 : 1);
        EXPECT_EQ(HeroBandInfo::getInstance()->pets.size(), pets + (c.tamed ? 1 : 0));
        EXPECT_EQ(monster->tamed, c.tamed ? 1 : 0);
        EXPECT_EQ(monster->isVisible(), !c.tamed);
        EXPECT_EQ(common->tamingBodyId, c.tamed ? -1 : 7);  // a failure keeps the attempt going
        if (c.tamed) EXPECT_EQ(monster->aiNode->aiState, AI_STATE_REMOVED);
    }
}

TEST_F(PlayScenePopupsTest, TamingDoesNothingInWavePlay) {
    GamePlayScene* scene = loadedWithLeader();
    GameUnitB2DBodyNode* monster = addMonster(scene);
    GameCommonInfo::getInstance()->tamingItemId = "ittame_silver";
    scene->waveMode = 1;
    // Successes and failures are added up, so the check catches an attempt that was counted either
    // way.
    const int tries =
        GameStatistic::getInstance()->petTameSuccessNum + GameStatistic::getInstance()->petTameFailNum;
    scene->checkPetTamingByb2dBodyId(monster);
    EXPECT_EQ(GameStatistic::getInstance()->petTameSuccessNum + GameStatistic::getInstance()->petTameFailNum,
              tries);
    EXPECT_EQ(monster->tamed, 0);
}

TEST_F(PlayScenePopupsTest, TamedPetGradeAbilitiesAndStatBonus) {
    // The grade roll of the success, then the pet record's rolls: every roll
    // gives the same number, so each stat grows by 30 + roll % 20 percent.
    struct Case {
        const char* item;
        int roll;
        int grade;
    };
    const Case cases[] = {
        {"ittame_silver", 29, 2}, {"ittame_gold", 30, 1},  {"ittame_nor_s", 4, 2},
        {"ittame_nor_s", 54, 1},  {"ittame_nor_m", 55, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.item) + " roll " + std::to_string(c.roll));
        GamePlayScene* scene = loadedWithLeader();
        GameUnitB2DBodyNode* monster = addMonster(scene, 12);
        GameCommonInfo::getInstance()->tamingItemId = c.item;
        HeroBandInfo* band = HeroBandInfo::getInstance();
        // Leaves the new pet as the only record, so the size check and back() below speak of this
        // case alone.
        band->pets.clear();
        {
            plat::ScopedRandomDevice rolls(testsupport::constantRolls(c.roll));
            scene->pteTamingSuccess(monster);
        }
        ASSERT_EQ(band->pets.size(), 1u);
        // A reference into the band's own list, so the list must not change while pet is in use.
        const ST_PET_UNIT_INFO& pet = band->pets.back();
        EXPECT_EQ(pet.petGrade, c.grade);
        EXPECT_EQ(pet.level, 12);  // the monster's level
        EXPECT_EQ(pet.unitId, "chmon_slime_g");
        EXPECT_GE(pet.maxExp, 1.f);
        EXPECT_FLOAT_EQ(pet.hp, pet.maxHp);
        // The stand-in unit at level 1 gives the stats the bonus grows from.
        GameUnitB2DBodyNode* probe = GameUnitB2DBodyNode::create();
        probe->getPetCombatValue("chmon_slime_g", 1);
        // Roll 29 gives 30 + 9 = 39 percent, so a base of 100 would become 139; roll 30 gives 40
        // percent and roll 4 gives 34.
        const float percent = 30.f + static_cast<float>(c.roll % 20);
        for (int i = 0; i < STAT_COUNT; ++i) {
            const float b = probe->statBase[i];
            // A stat whose base is zero or below gets no bonus and is recorded as 0.
            EXPECT_FLOAT_EQ(pet.stats[i].base, b > 0.f ? b + b * percent / 100.f : 0.f) << i;
        }
        EXPECT_FALSE(band->petCollection.empty());
    }
}

// Covers both a low and a very high level, to show that 300 is stored as given and not cut to some
// limit.
TEST_F(PlayScenePopupsTest, NewPetRecordsKeepTheLevelTheyAreGiven) {
    GamePlayScene* scene = loadedWithLeader();
    HeroBandInfo* band = HeroBandInfo::getInstance();
    band->pets.clear();
    for (int level : {1, 300}) {
        GameUnitB2DBodyNode* unit = GameUnitB2DBodyNode::create();
        unit->charId = "chmon_slime_g";
        scene->getMapNode()->addChild(unit);
        scene->addPetUnitInfo(unit, level, 1);
        // The unit is gone before the record is read, so the record has to hold its own values.
        unit->removeFromParent();
        EXPECT_EQ(band->pets.back().level, level);
        EXPECT_EQ(band->pets.back().petGrade, 1);
    }
    // The list was cleared first, so front is the level 1 record and back the level 300 one; the
    // level has to reach the stats, not just the level field.
    EXPECT_GT(band->pets.back().maxHp, band->pets.front().maxHp);
}

// ---- the colour flash lets taps through ----

TEST_F(PlayScenePopupsTest, ColourFlashDoesNotSwallowMapTaps) {
    GamePlayScene* scene = loadedWithLeader();
    scene->screenEffect_Color_white_out();
    ASSERT_NE(scene->getColorLayer(), nullptr);
    h.step(10);
    // Taps the screen directly instead of using press, because the target is the map under the
    // flash and not a widget.
    h.tap({640.f, 300.f});
    // One queued tap shows that the map received it; a colour layer that took touches would leave
    // the queue empty.
    EXPECT_EQ(scene->getTapQueue().size(), 1u);
}

}  // namespace
