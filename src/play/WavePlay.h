#pragma once
// Wave play: groups of monsters spawned in turn by event actions, with a
// 5 s pause after each cleared wave and the win popup after the last. The
// wave player reaches the map event engine only through WaveEventServices.

#include <functional>
#include <vector>

#include <cjson/cJSON.h>

#include "events/EventRecords.h"

struct WAVE_PLAY_INFO;

/// What wave play asks of the map event engine.
class WaveEventServices {
  public:
    virtual ~WaveEventServices() = default;
    /// Parses one wave text (a JSON item, read in mode 2) with the first
    /// action parser, then the second; false when neither knows it.
    virtual bool parseWaveAction(const cJSON* item, ST_EVENT_ACTION* action) = 0;
    /// Queues copies of the actions.
    virtual void addListRunEvtAction(std::vector<ST_EVENT_ACTION>& actions) = 0;
    virtual void addListOneRunEvtAction(const ST_EVENT_ACTION& action) = 0;
    /// Tests the WAVE_CLEAR events.
    virtual void waveClearEventActionCheck() = 0;
    /// Tests the WAVE_START events (a new wave has been spawned).
    virtual void waveStartEventActionCheck() {}
};

/// The running map event engine as wave play sees it.
WaveEventServices& gameMsgEventWaveServices();

/// The event action that announces the next wave.
constexpr int kEventWaveReadyCode = 125;
/// Seconds between a cleared wave and the next step.
constexpr float kWavePauseSeconds = 5.0f;

/// Spawns the current wave: its texts become actions queued at once (texts
/// that are not JSON or that no parser knows are skipped).
void waveMonsterSpawn(WAVE_PLAY_INFO& info, WaveEventServices& events);

/// The check after the dead-unit pass, for one frame of `dt`: runs only
/// with no monster left, wave mode on and a wave started. `showWinPopup`
/// is called when the last wave is cleared.
void checkWavePlay(WAVE_PLAY_INFO& info, bool monstersLeft, int waveMode, float dt, WaveEventServices& events,
                   const std::function<void()>& showWinPopup);
