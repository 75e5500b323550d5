/*
 * Maps sound keys to files and plays them through the audio engine, subject to the player's music
 * and effect options. Music is requested in two steps: callers set keys for the area or for more
 * urgent occasions, then gamePlayBackgroundMusic picks the one with the highest priority. Effects
 * play at once from their key. A key without a file leads to the bare folder path, which the
 * length check turns into silence. The key table is filled by the constructor, before any lookup.
 */
#include "core/GameSound.h"

#include "core/GameCommonInfo.h"
#include "eng/AudioEngine.h"

namespace {

// A plain pointer without a lock, so creation and destruction have to stay on one thread.
GameSound* g_instance = nullptr;

// Key, file under "res/sound/" ("-1": none), kind ("0" music, "1" effect).
const char* const kSoundKeyTable[][3] = {
    {"sdbgm_title", "BROX_title.mp3", "0"},
    {"sdbgm_credits", "h_talking.mp3", "0"},
    {"sdbgm_wolffield", "h_battle.mp3", "0"},
    {"sdbgm_tlair", "h_myth.mp3", "0"},
    {"sdbgm_field", "BattleField_Master.mp3", "0"},
    {"sdbgm_town", "Village_Master.mp3", "0"},
    {"sdbgm_irin", "Love_Theme.mp3", "0"},
    {"sdbgm_dgn0", "Dungeon_Master.mp3", "0"},
    {"sdbgm_boss", "Boss2.mp3", "0"},
    {"sdbgm_dgn2", "h_battle.mp3", "0"},
    {"sdbgm_dgn3", "Dungeon_Master.mp3", "0"},
    {"sdbgm_cut0", "h_dawn.mp3", "0"},
    {"sdbgm_cut_kidnap", "Rebirth_Master.mp3", "0"},
    {"sdbgm_cut_nechking", "h_myth.mp3", "0"},
    {"sdbgm_revive", "-1", "0"},
    {"sdbgm_start", "bgm_start.mp3", "0"},
    {"sdbgm_clear", "bgm_clear.mp3", "0"},
    {"sdbgm_fail", "bgm_fail.mp3", "0"},
    {"sdbgm_death", "Death2.mp3", "1"},
    {"sdbgm_inventory", "Inventory_Master.mp3", "0"},
    {"fx_hammer", "fx_gsword1.mp3", "1"},
    {"fx_club", "fx_knuckle1.mp3", "1"},
    {"fx_axe", "fx_staff.mp3", "1"},
    {"fx_whip", "fx_whip.mp3", "1"},
    {"sdfx_hit_n", "fx_hit.mp3", "1"},
    {"sdfx_hit_wt", "fx_water.mp3", "1"},
    {"sdfx_hit_fr", "fx_fire.mp3", "1"},
    {"sdfx_hit_et", "fx_earth.mp3", "1"},
    {"sdfx_hit_wd", "fx_wind.mp3", "1"},
    {"sdfx_shoot", "-1", "1"},
    {"sdfx_buff", "fx_buff.mp3", "1"},
    {"sdfx_debuff", "-1", "1"},
    {"sdfx_lvup", "Level_up_Master.mp3", "1"},
    {"sdfx_mondead", "fx_mondead.mp3", "1"},
    {"sdfx_spawn", "-1", "1"},
    {"sdfx_portal", "-1", "1"},
    {"sdfx_gatekill", "-1", "1"},
    {"sdfx_boxkill", "-1", "1"},
    {"sdfx_heroskill", "fx_heroskill.mp3", "1"},
    {"sdfx_boxopen", "fx_boxopen.mp3", "1"},
    {"sdfx_menu", "fx_menu.mp3", "1"},
    {"sdfx_recovery", "fx_recovery.mp3", "1"},
};

// "res/sound/" alone (10 characters) or less names no file.
bool isPlayablePath(const std::string& path) {
    // "res/sound/fx_hit.mp3" has 20 characters and passes; a key that is unknown or has no file
    // leaves exactly 10 and doesn't.
    return path.size() > 10;
}

// Read at each use, so a changed option counts from the next call on.
const OPTION_DATA& options() {
    return GameCommonInfo::getInstance()->getOptionData();
}

}  // namespace

GameSound* GameSound::getInstance() {
    if (!g_instance) g_instance = new GameSound();
    return g_instance;
}

// Music and effects are released while the instance still exists, because unloading walks its key
// table. The engine is shut down last, as the steps before it use it.
void GameSound::destroyInstance() {
    if (!g_instance) return;
    g_instance->gameStopBackgroundMusic(true);
    g_instance->gameUnloadAllEffect();
    delete g_instance;
    g_instance = nullptr;
    eng::AudioEngine::end();
}

bool GameSound::hasInstance() {
    return g_instance != nullptr;
}

GameSound::GameSound() {
    initKeySoundMatching();
}

void GameSound::initKeySoundArray() {
    keys_.clear();
}

void GameSound::initKeySoundMatching() {
    initKeySoundArray();
    for (const auto& row : kSoundKeyTable) {
        _KEY_SOUND_INFO info;
        info.key = row[0];
        // "-1" becomes an empty name, so that key later looks the same as an unknown one: no
        // sound.
        info.file = std::string(row[1]) == "-1" ? std::string() : std::string(row[1]);
        info.kind = row[2][0] - '0';
        keys_.push_back(info);
    }
    screenKey_.clear();
    eventKey_.clear();
    deathKey_.clear();
    areaKey_.clear();
    playingKey_.clear();
    areaLoop_ = true;
}

std::string GameSound::getSoundFileNameByKey(const std::string& key) const {
    for (const _KEY_SOUND_INFO& info : keys_) {
        if (info.key == key) return info.file;
    }
    // Reached for an unknown key. The scan above returns the first match, so a duplicate key
    // further down the table would be ignored.
    return std::string();
}

std::string GameSound::getSoundPathByKey(const std::string& key) const {
    return "res/sound/" + getSoundFileNameByKey(key);
}

// Only remembers the request, cut to 127 characters; nothing is heard until
// gamePlayBackgroundMusic runs.
void GameSound::setPlayBackgroundMusic(const std::string& key, bool loop) {
    areaKey_ = key.substr(0, 127);
    areaLoop_ = loop;
}

// Leaves the area key alone, so the next gamePlayBackgroundMusic falls back to the area's music.
void GameSound::clearRequestedMusicKeys() {
    screenKey_.clear();
    eventKey_.clear();
    deathKey_.clear();
}

// Order of choice: death, screen, event, area. The old music is stopped before the option is
// checked, so calling this with music switched off silences the game.
void GameSound::gamePlayBackgroundMusic() {
    gameStopBackgroundMusic(true);
    if (options().s_bgm != 1) return;
    bool death = false;
    std::string key;
    if (!deathKey_.empty()) {
        key = deathKey_;
        death = true;
    } else if (!screenKey_.empty()) {
        key = screenKey_;
    } else if (!eventKey_.empty()) {
        key = eventKey_;
    } else {
        key = areaKey_;
    }
    const std::string path = getSoundPathByKey(key);
    if (isPlayablePath(path)) {
        eng::AudioEngine* audio = eng::AudioEngine::getInstance();
        audio->preloadBackgroundMusic(path);
        // Death music plays once. Screen and event music have no loop setting of their own and
        // take the area's.
        audio->playBackgroundMusic(path, death ? false : areaLoop_);
    }
    // Recorded even when nothing was played: "sdbgm_revive" has no file, so it counts as the
    // current key while the game is silent.
    playingKey_ = key;
}

void GameSound::gameStopBackgroundMusic(bool release) {
    eng::AudioEngine::getInstance()->stopBackgroundMusic(release);
    playingKey_.clear();
}

void GameSound::gamePauseBackgroundMusic() {
    eng::AudioEngine* audio = eng::AudioEngine::getInstance();
    if (audio->isBackgroundMusicPlaying()) audio->pauseBackgroundMusic();
}

// With music switched off, resuming stops the track instead, without releasing it and without
// clearing playingKey_.
void GameSound::gameResumeBackgroundMusic(bool rewind) {
    eng::AudioEngine* audio = eng::AudioEngine::getInstance();
    if (options().s_bgm == 1) {
        if (rewind) audio->rewindBackgroundMusic();
        audio->resumeBackgroundMusic();
    } else {
        audio->stopBackgroundMusic(false);
    }
}

void GameSound::gamePlayEffect(const std::string& key, bool loop) {
    if (options().s_eff != 1) return;
    const std::string path = getSoundPathByKey(key);
    if (!isPlayablePath(path)) return;
    eng::AudioEngine* audio = eng::AudioEngine::getInstance();
    audio->preloadEffect(path);
    audio->playEffect(path, loop, 1.0f, 0.0f, 1.0f);
}

void GameSound::gamePauseAllEffects() {
    eng::AudioEngine::getInstance()->pauseAllEffects();
}

// Effects paused earlier stay paused if the option was switched off in the meantime.
void GameSound::gameResumeAllEffects() {
    if (options().s_eff == 1) eng::AudioEngine::getInstance()->resumeAllEffects();
}

void GameSound::gameStopAllEffects() {
    eng::AudioEngine::getInstance()->stopAllEffects();
}

// Goes through the whole table, music entries included, and some files appear under two keys:
// "h_battle.mp3" is unloaded twice.
void GameSound::gameUnloadAllEffect() {
    eng::AudioEngine* audio = eng::AudioEngine::getInstance();
    for (const _KEY_SOUND_INFO& info : keys_) {
        const std::string path = "res/sound/" + info.file;
        if (isPlayablePath(path)) audio->unloadEffect(path);
    }
}
