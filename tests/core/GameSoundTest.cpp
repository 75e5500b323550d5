/*
 * Checks which engine calls GameSound makes for music and effect requests, by reading the call
 * record that AudioEngine keeps. The fixture gives each test a new GameSound and new options, and
 * log() turns the record into short strings and empties it, so an expectation covers the calls
 * since the previous log(). Music takes two steps: setters store keys, then
 * gamePlayBackgroundMusic() chooses one and drives the engine. The switches s_bgm and s_eff in
 * GameCommonInfo decide whether sound may start.
 */
#include <gtest/gtest.h>

#include "core/GameCommonInfo.h"
#include "core/GameSound.h"
#include "eng/AudioEngine.h"

namespace {

class GameSoundTest : public ::testing::Test {
  protected:
    // Both singletons outlive a test, so they are dropped first; otherwise keys and options from
    // an earlier test would steer the music choice. The record is cleared last, so that calls made
    // while GameSound is created do not show up in the first log().
    void SetUp() override {
        GameCommonInfo::destroyInstance();
        GameSound::destroyInstance();
        sound = GameSound::getInstance();
        audio()->clearCalls();
    }
    // end() is still needed after GameSound is gone, because a test that calls audio() after
    // destroying GameSound brings a new engine into being.
    void TearDown() override {
        GameSound::destroyInstance();
        GameCommonInfo::destroyInstance();
        eng::AudioEngine::end();
    }
    // Fetched anew at each use rather than kept in a member, since destroying GameSound ends the
    // engine and would leave a stored pointer dangling.
    static eng::AudioEngine* audio() { return eng::AudioEngine::getInstance(); }
    /// The music calls since the last clear, as "name path flag".
    static std::vector<std::string> log() {
        std::vector<std::string> out;
        for (const auto& c : audio()->calls()) {
            std::string line = c.name;
            // rfind with position 0 is a prefix test, so "play" covers both playBackgroundMusic
            // and playEffect. Stop, pause, resume and rewind calls are logged without a path.
            const bool named = c.name.rfind("preload", 0) == 0 || c.name.rfind("play", 0) == 0 ||
                               c.name.rfind("unload", 0) == 0;
            if (named && !c.path.empty()) line += " " + c.path;
            if (c.name == "playBackgroundMusic" || c.name == "stopBackgroundMusic" ||
                c.name == "playEffect") {
                line += c.flag ? " 1" : " 0";
            }
            out.push_back(line);
        }
        // Reading consumes the record: two log() calls in a row give the second one an empty list.
        audio()->clearCalls();
        return out;
    }
    GameSound* sound = nullptr;
};

TEST_F(GameSoundTest, KeyTable) {
    EXPECT_EQ(sound->getKeySoundArray().size(), 42u);
    EXPECT_EQ(sound->getSoundFileNameByKey("sdbgm_title"), "BROX_title.mp3");
    EXPECT_EQ(sound->getSoundFileNameByKey("sdbgm_death"), "Death2.mp3");
    EXPECT_EQ(sound->getSoundFileNameByKey("sdfx_recovery"), "fx_recovery.mp3");
    EXPECT_EQ(sound->getSoundFileNameByKey("sdfx_shoot"), "");  // registered without a file
    EXPECT_EQ(sound->getSoundFileNameByKey("no_such_key"), "");
    int music = 0;
    // Adds 1 for each entry whose kind is 0, the kind that marks music.
    for (const auto& k : sound->getKeySoundArray()) music += k.kind == 0;
    EXPECT_EQ(music, 19);  // the death music is registered as an effect
    // Registering again does not double the table.
    sound->initKeySoundMatching();
    EXPECT_EQ(sound->getKeySoundArray().size(), 42u);
}

TEST_F(GameSoundTest, MusicChoiceFollowsTheRequestedKeys) {
    // Storing the key makes no engine call. The three calls expected below come from
    // gamePlayBackgroundMusic(), which stops the old music before it preloads and starts the new
    // one.
    sound->setPlayBackgroundMusic("sdbgm_field", true);
    sound->gamePlayBackgroundMusic();
    EXPECT_EQ(log(), (std::vector<std::string>{"stopBackgroundMusic 1",
                                               "preloadBackgroundMusic res/sound/BattleField_Master.mp3",
                                               "playBackgroundMusic res/sound/BattleField_Master.mp3 1"}));
    EXPECT_EQ(sound->getPlayingMusicKey(), "sdbgm_field");

    // The screen music wins over a changed area music.
    sound->setScreenMusicKey("sdbgm_title");
    sound->setPlayBackgroundMusic("sdbgm_town", true);
    sound->gamePlayBackgroundMusic();
    EXPECT_EQ(audio()->getBackgroundMusicPath(), "res/sound/BROX_title.mp3");
    EXPECT_EQ(sound->getPlayingMusicKey(), "sdbgm_title");

    // The event music only when no screen music is set.
    sound->setEventMusicKey("sdbgm_boss");
    sound->gamePlayBackgroundMusic();
    EXPECT_EQ(audio()->getBackgroundMusicPath(), "res/sound/BROX_title.mp3");
    sound->setScreenMusicKey("");
    // With the screen key empty the choice falls through to the event key, so sdbgm_boss plays
    // although it was set before the previous request.
    sound->gamePlayBackgroundMusic();
    EXPECT_EQ(audio()->getBackgroundMusicPath(), "res/sound/Boss2.mp3");
    sound->setEventMusicKey("-1");  // the event action's "none"
    EXPECT_EQ(sound->getEventMusicKey(), "");

    // The death music plays once; cleared, the area music loops again.
    log();
    // The area key stays sdbgm_town with its loop flag while the death music plays, which is why
    // clearing the death key brings back Village_Master with flag 1.
    sound->setDeathMusicKey("sdbgm_death");
    sound->gamePlayBackgroundMusic();
    EXPECT_EQ(log().back(), "playBackgroundMusic res/sound/Death2.mp3 0");
    sound->setDeathMusicKey("");
    sound->gamePlayBackgroundMusic();
    EXPECT_EQ(log().back(), "playBackgroundMusic res/sound/Village_Master.mp3 1");

    // A key without a file stops the music and plays nothing.
    sound->setPlayBackgroundMusic("sdbgm_revive", true);
    sound->gamePlayBackgroundMusic();
    EXPECT_EQ(log(), std::vector<std::string>{"stopBackgroundMusic 1"});
    EXPECT_FALSE(audio()->isBackgroundMusicPlaying());

    // Keys are cut to 127 characters, so this one of 200 loses its last 73.
    sound->setPlayBackgroundMusic(std::string(200, 'k'), false);
    EXPECT_EQ(sound->getAreaMusicKey().size(), 127u);
    EXPECT_FALSE(sound->getAreaMusicLoop());
}

TEST_F(GameSoundTest, MusicOptionOffStopsAndKeepsStopped) {
    sound->setPlayBackgroundMusic("sdbgm_field", true);
    sound->gamePlayBackgroundMusic();
    GameCommonInfo::getInstance()->getOptionData().s_bgm = 0;
    log();
    // The area key is still set, but with the option off the request ends after the stop. Resuming
    // is refused in the same way and issues a stop of its own, this time with flag 0.
    sound->gamePlayBackgroundMusic();
    EXPECT_EQ(log(), std::vector<std::string>{"stopBackgroundMusic 1"});
    sound->gameResumeBackgroundMusic(false);
    EXPECT_EQ(log(), std::vector<std::string>{"stopBackgroundMusic 0"});
    EXPECT_FALSE(audio()->isBackgroundMusicPlaying());

    GameCommonInfo::getInstance()->getOptionData().s_bgm = 1;
    sound->gamePlayBackgroundMusic();
    log();
    sound->gamePauseBackgroundMusic();
    // The argument true puts a rewind before the resume, so the music restarts from its beginning.
    sound->gameResumeBackgroundMusic(true);
    EXPECT_EQ(log(), (std::vector<std::string>{"pauseBackgroundMusic", "rewindBackgroundMusic",
                                               "resumeBackgroundMusic"}));
    // Pausing while nothing plays passes nothing on.
    sound->gameStopBackgroundMusic(false);
    log();
    sound->gamePauseBackgroundMusic();
    EXPECT_TRUE(log().empty());
}

TEST_F(GameSoundTest, Effects) {
    sound->gamePlayEffect("sdfx_shoot", false);  // no file
    sound->gamePlayEffect("unknown", false);
    EXPECT_TRUE(log().empty());
    sound->gamePlayEffect("sdfx_menu", false);
    // Copied out of the record, so the checks do not depend on later calls or on log() clearing
    // it.
    const eng::AudioEngine::Call played = audio()->calls().back();
    EXPECT_EQ(played.pitch, 1.f);
    EXPECT_EQ(played.pan, 0.f);
    EXPECT_EQ(played.gain, 1.f);
    sound->gamePlayEffect("sdfx_recovery", true);
    EXPECT_EQ(log(),
              (std::vector<std::string>{
                  "preloadEffect res/sound/fx_menu.mp3", "playEffect res/sound/fx_menu.mp3 0",
                  "preloadEffect res/sound/fx_recovery.mp3", "playEffect res/sound/fx_recovery.mp3 1"}));

    GameCommonInfo::getInstance()->getOptionData().s_eff = 0;
    // With effects off, playing and resuming pass nothing to the engine, while pausing and
    // stopping still do. Effects already sounding can therefore be silenced after the option is
    // switched off.
    sound->gamePlayEffect("sdfx_menu", false);
    sound->gameResumeAllEffects();
    sound->gamePauseAllEffects();
    sound->gameStopAllEffects();
    EXPECT_EQ(log(), (std::vector<std::string>{"pauseAllEffects", "stopAllEffects"}));
    GameCommonInfo::getInstance()->getOptionData().s_eff = 1;
    sound->gameResumeAllEffects();
    EXPECT_EQ(log(), std::vector<std::string>{"resumeAllEffects"});

    // Unloading walks the whole key table, music included, which is why the first path is the
    // title music. Of the 42 keys 7 have no file, which leaves 35 calls.
    sound->gameUnloadAllEffect();
    const std::vector<std::string> unloads = log();
    EXPECT_EQ(unloads.size(), 35u);  // every key with a file
    EXPECT_EQ(unloads.front(), "unloadEffect res/sound/BROX_title.mp3");
}

TEST_F(GameSoundTest, DestroyStopsUnloadsAndEndsTheEngine) {
    sound->setPlayBackgroundMusic("sdbgm_town", true);
    sound->gamePlayBackgroundMusic();
    EXPECT_TRUE(GameSound::hasInstance());
    GameSound::destroyInstance();
    EXPECT_FALSE(GameSound::hasInstance());
    // The engine was ended: a fresh one has an empty log and plays nothing.
    EXPECT_TRUE(audio()->calls().empty());
    EXPECT_FALSE(audio()->isBackgroundMusicPlaying());
    GameSound::destroyInstance();  // nothing to end
    EXPECT_FALSE(GameSound::hasInstance());
}

}  // namespace
