/*
 * Turns a wave's stored texts into queued event actions and, frame by frame, ends the wave once
 * its monsters are gone. The two steps share WAVE_PLAY_INFO: waveMonsterSpawn() sets running to 1,
 * and checkWavePlay() takes it to 0, passing through 2 after the last wave. checkWavePlay() reads
 * currentWave but does not advance it. Events go out through WaveEventServices, whose adapter here
 * forwards to the GameMsgEvent singleton.
 */
#include "play/WavePlay.h"

#include <memory>

#include "events/GameMsgEvent.h"
#include "play/GamePlayScene.h"
#include "play/MapSceneServices.h"

namespace {

class GameMsgEventWaves : public WaveEventServices {
  public:
    bool parseWaveAction(const cJSON* item, ST_EVENT_ACTION* action) override {
        GameMsgEvent* engine = GameMsgEvent::getInstance();
        return engine->setEventActionByFile1(item, action, 2, nullptr) ||
               engine->setEventActionByFile2(item, action, 2, nullptr);
    }
    void addListRunEvtAction(std::vector<ST_EVENT_ACTION>& actions) override {
        GameMsgEvent::getInstance()->addListRunEvtAction(actions);
    }
    void addListOneRunEvtAction(const ST_EVENT_ACTION& action) override {
        GameMsgEvent::getInstance()->addListOneRunEvtAction(action);
    }
    void waveClearEventActionCheck() override { GameMsgEvent::getInstance()->waveClearEventActionCheck(); }
    void waveStartEventActionCheck() override { GameMsgEvent::getInstance()->waveStartEventActionCheck(); }
};

struct JsonDeleter {
    void operator()(cJSON* p) const { cJSON_Delete(p); }
};

}  // namespace

WaveEventServices& gameMsgEventWaveServices() {
    static GameMsgEventWaves services;
    return services;
}

WaveEventServices& MapSceneServices::getWaveEventServices() {
    return gameMsgEventWaveServices();
}

void waveMonsterSpawn(WAVE_PLAY_INFO& info, WaveEventServices& events) {
    if (info.currentWave < 0 || info.currentWave >= info.waveCount) info.currentWave = info.startWave;
    info.running = 1;
    // running is already 1 at this point, so a wave without stored texts still counts as running
    // and can be cleared.
    if (info.currentWave < 0 || info.currentWave >= static_cast<int>(info.waves.size())) return;
    std::vector<ST_EVENT_ACTION> actions;
    for (const std::string& text : info.waves[static_cast<size_t>(info.currentWave)].entries) {
        std::unique_ptr<cJSON, JsonDeleter> item(cJSON_Parse(text.c_str()));
        if (!item) continue;  // not JSON: skipped like an unknown statement
        ST_EVENT_ACTION action;
        // An item that parses but leaves a negative kind is dropped too.
        if (!events.parseWaveAction(item.get(), &action) || action.kind < 0) continue;
        actions.push_back(action);
    }
    if (!actions.empty()) events.addListRunEvtAction(actions);
}

void checkWavePlay(WAVE_PLAY_INFO& info, bool monstersLeft, int waveMode, float dt, WaveEventServices& events,
                   const std::function<void()>& showWinPopup) {
    if (monstersLeft || waveMode != 1 || info.currentWave < info.startWave) return;
    // The pause after the last wave: the clear events fire once, since running 0 stops the later
    // checks.
    if (info.running == 2) {
        if (info.timer > 0.0f) info.timer -= dt;
        if (info.timer <= 0.0f) {
            info.running = 0;
            events.waveClearEventActionCheck();
        }
        return;
    }
    if (info.running != 1) return;
    // With startWave 0 and waveCount 3, waves 0 and 1 have another after them and wave 2 does not.
    const auto furtherWave = [&info] { return info.currentWave + 1 < info.startWave + info.waveCount; };
    if (!furtherWave()) {
        info.running = 2;
        info.timer = kWavePauseSeconds;
        if (showWinPopup) showWinPopup();
        return;
    }
    if (info.timer > 0.0f) info.timer -= dt;
    if (info.timer > 0.0f) return;
    info.running = 0;
    events.waveClearEventActionCheck();
    // running is read again because the clear events may have spawned a wave, which sets it back
    // to 1; then no ready action is queued.
    if (info.running == 0 && furtherWave()) {
        ST_EVENT_ACTION ready;
        ready.kind = kEventWaveReadyCode;
        events.addListOneRunEvtAction(ready);
    }
    info.timer = kWavePauseSeconds;
}
