/*
 * Records audio requests in calls_ and tracks whether music would be playing or paused; no sound
 * is produced here. Each request appends one Call, and the music methods also move the playing and
 * paused flags, which are not both true at once. The instance is made on first use, and end()
 * drops it with its history, so the next getInstance starts afresh.
 */
#include "eng/AudioEngine.h"

namespace eng {

namespace {
AudioEngine* g_audio = nullptr;
}

AudioEngine* AudioEngine::getInstance() {
    if (!g_audio) g_audio = new AudioEngine();
    return g_audio;
}

void AudioEngine::end() {
    delete g_audio;
    g_audio = nullptr;
}

void AudioEngine::log(const char* name, const std::string& path, bool flag) {
    Call c;
    c.name = name;
    c.path = path;
    c.flag = flag;
    calls_.push_back(std::move(c));
}

std::vector<std::string> AudioEngine::callNames() const {
    std::vector<std::string> v;
    v.reserve(calls_.size());
    for (const auto& c : calls_) v.push_back(c.name);
    return v;
}

void AudioEngine::preloadBackgroundMusic(const std::string& path) {
    log("preloadBackgroundMusic", path);
}

void AudioEngine::playBackgroundMusic(const std::string& path, bool loop) {
    log("playBackgroundMusic", path, loop);
    musicPath_ = path;
    // An empty path is recorded but counts as nothing playing.
    musicPlaying_ = !path.empty();
    musicPaused_ = false;
}

void AudioEngine::stopBackgroundMusic(bool releaseData) {
    // Logged before the path is cleared, so the record names the track that was stopped.
    log("stopBackgroundMusic", musicPath_, releaseData);
    musicPlaying_ = false;
    musicPaused_ = false;
    if (releaseData) musicPath_.clear();
}

void AudioEngine::pauseBackgroundMusic() {
    log("pauseBackgroundMusic", musicPath_);
    // Pausing while nothing plays leaves musicPaused_ false, so a later resume does not start
    // music.
    if (musicPlaying_) {
        musicPlaying_ = false;
        musicPaused_ = true;
    }
}

void AudioEngine::resumeBackgroundMusic() {
    log("resumeBackgroundMusic", musicPath_);
    if (musicPaused_) {
        musicPlaying_ = true;
        musicPaused_ = false;
    }
}

void AudioEngine::rewindBackgroundMusic() {
    log("rewindBackgroundMusic", musicPath_);
}

void AudioEngine::preloadEffect(const std::string& path) {
    log("preloadEffect", path);
}

unsigned AudioEngine::playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) {
    // Filled in by hand because log() carries no pitch, pan, gain or id.
    Call c;
    c.name = "playEffect";
    c.path = path;
    c.flag = loop;
    c.pitch = pitch;
    c.pan = pan;
    c.gain = gain;
    c.id = nextEffectId_++;
    calls_.push_back(c);
    return c.id;
}

void AudioEngine::pauseAllEffects() {
    log("pauseAllEffects");
}
void AudioEngine::resumeAllEffects() {
    log("resumeAllEffects");
}
void AudioEngine::stopAllEffects() {
    log("stopAllEffects");
}
void AudioEngine::unloadEffect(const std::string& path) {
    log("unloadEffect", path);
}

}  // namespace eng
