#pragma once
// Every sound of the game goes through here. Keys map to files under
// "res/sound/" through a built-in table; the background music is chosen from
// four requested keys; the music and effect options of the game-wide state
// are obeyed. No other code talks to the audio engine.

#include <string>
#include <vector>

/// One registered sound key: its file under "res/sound/" (empty: no file)
/// and its kind (0 music, 1 effect).
struct _KEY_SOUND_INFO {
    std::string key;
    std::string file;
    int kind = 0;
};

class GameSound {
  public:
    static GameSound* getInstance();
    /// Stops the music (releasing it), unloads every effect, deletes the
    /// instance and ends the audio engine.
    static void destroyInstance();
    static bool hasInstance();

    /// Registers the key table, clears the four requested keys and the
    /// playing key, and sets the loop flag to 1.
    void initKeySoundMatching();
    /// Empties the registered key list.
    void initKeySoundArray();
    const std::vector<_KEY_SOUND_INFO>& getKeySoundArray() const { return keys_; }

    /// The registered file name of a key; empty for a key that is not
    /// registered or has no file.
    std::string getSoundFileNameByKey(const std::string& key) const;
    /// "res/sound/" + the registered file name.
    std::string getSoundPathByKey(const std::string& key) const;

    /// The area's music (at most 127 characters kept) and its loop flag;
    /// starts nothing.
    void setPlayBackgroundMusic(const std::string& key, bool loop);
    /// Starts the music the requested keys call for: death, else screen,
    /// else event, else area music.
    void gamePlayBackgroundMusic();
    void gameStopBackgroundMusic(bool release);
    void gamePauseBackgroundMusic();
    void gameResumeBackgroundMusic(bool rewind);

    void gamePlayEffect(const std::string& key, bool loop);
    void gamePauseAllEffects();
    void gameResumeAllEffects();
    void gameStopAllEffects();
    void gameUnloadAllEffect();

    // The requested keys; an empty key (or "-1") means none.
    void setScreenMusicKey(const std::string& key) { screenKey_ = normalised(key); }
    void setEventMusicKey(const std::string& key) { eventKey_ = normalised(key); }
    void setDeathMusicKey(const std::string& key) { deathKey_ = normalised(key); }
    const std::string& getScreenMusicKey() const { return screenKey_; }
    const std::string& getEventMusicKey() const { return eventKey_; }
    const std::string& getDeathMusicKey() const { return deathKey_; }
    const std::string& getAreaMusicKey() const { return areaKey_; }
    bool getAreaMusicLoop() const { return areaLoop_; }
    /// The key of the music started last (empty when stopped).
    const std::string& getPlayingMusicKey() const { return playingKey_; }
    /// Clears the screen, event and death keys (leaving an area).
    void clearRequestedMusicKeys();

  private:
    GameSound();
    ~GameSound() = default;
    static std::string normalised(const std::string& key) { return key == "-1" ? std::string() : key; }

    std::string screenKey_;
    std::string eventKey_;
    std::string deathKey_;
    std::string areaKey_;
    bool areaLoop_ = true;
    std::string playingKey_;
    std::vector<_KEY_SOUND_INFO> keys_;
};
