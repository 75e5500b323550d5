#pragma once
// What map events ask of the play scene's camera and screen effects, its
// question popups and the minimap.

#include <string>

#include "eng/Math.h"

class EventCameraServices {
  public:
    virtual ~EventCameraServices() = default;

    /// kind 1 fade in, 2 fade out.
    virtual void setFullScreenFadeInOutAni(int kind, float seconds, const eng::Color3B& colour, int hold) = 0;
    virtual void setMapScaleAni(float seconds, float scale, float hold, float currentScale) = 0;
    virtual void setMapShuttleScaleAni(float seconds, float scale, float hold, float back,
                                       float currentScale) = 0;
    /// kind 0 goes there and back, 1 goes and stays.
    virtual void setCamMoveAni(int kind, const eng::Vec2& target, float seconds, float hold) = 0;
    virtual void screenEffect_EvtShake(float strength, float seconds) = 0;

    virtual void showSaveAskPopup(const std::string& text) = 0;
    virtual void showBossCombatAskPopup(const std::string& text) = 0;
    virtual void showBossInfo(const std::string& bossId) = 0;
    virtual void showAdDumgeonAskPopup(const std::string& mapId, const std::string& flag, int value) = 0;

    /// Whether the minimap is open; its quest marks.
    virtual bool hasMiniMap() const = 0;
    virtual void addSetMarkQuest(const std::string& questId, const std::string& subMap,
                                 const std::string& point) = 0;
    virtual void addSetMarkQuestD(const std::string& questId, const std::string& subMap,
                                  const std::string& point) = 0;
};
