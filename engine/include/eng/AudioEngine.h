#pragma once
// Audio engine, headless: a recording fake. Every call is appended to an
// ordered log with its arguments, and the music / effect state is kept so
// that isBackgroundMusicPlaying() answers as a real engine would. Files are
// never opened, so missing files are silent.

#include <string>
#include <vector>

namespace eng {

class AudioEngine {
  public:
    struct Call {
        std::string name;  // the method name, e.g. "playEffect"
        std::string path;
        bool flag = false;  // loop / releaseData
        float pitch = 1.f, pan = 0.f, gain = 1.f;
        unsigned id = 0;  // effect id for playEffect
    };

    static AudioEngine* getInstance();
    /// Drops the instance (tests, shutdown).
    static void end();

    void preloadBackgroundMusic(const std::string& path);
    void playBackgroundMusic(const std::string& path, bool loop = false);
    void stopBackgroundMusic(bool releaseData = false);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    void rewindBackgroundMusic();
    bool isBackgroundMusicPlaying() const { return musicPlaying_; }
    const std::string& getBackgroundMusicPath() const { return musicPath_; }

    void preloadEffect(const std::string& path);
    unsigned playEffect(const std::string& path, bool loop = false, float pitch = 1.f, float pan = 0.f,
                        float gain = 1.f);
    void pauseAllEffects();
    void resumeAllEffects();
    void stopAllEffects();
    void unloadEffect(const std::string& path);

    const std::vector<Call>& calls() const { return calls_; }
    void clearCalls() { calls_.clear(); }
    /// Names of the logged calls, in order (compact assertions).
    std::vector<std::string> callNames() const;

  private:
    AudioEngine() = default;
    void log(const char* name, const std::string& path = {}, bool flag = false);

    std::vector<Call> calls_;
    std::string musicPath_;
    bool musicPlaying_ = false;
    bool musicPaused_ = false;
    unsigned nextEffectId_ = 1;
};

}  // namespace eng
