#pragma once
// What the data singletons ask of the running play scene and its HUD. The
// play scene implements it and hands itself to the modules that show
// messages over it; tests hand in a recording stand-in.

#include <string>

struct QUEST_INFO;

/// Short-message layouts: standard, boxed ("_b") and big.
enum SHORT_MESSAGE_KIND { SHORT_MSG_STANDARD = 0, SHORT_MSG_BOXED = 1, SHORT_MSG_BIG = 2 };

class GamePlaySceneServices {
  public:
    virtual ~GamePlaySceneServices() = default;

    /// A short message over the play scene: `text` in `colour` (0xRRGGBB),
    /// removed after `seconds`; `icon` (may be empty) shows beside it, from
    /// the taming atlas when `iconFromAtlas` is set.
    virtual void showShortMessage(int kind, const std::string& text, int colour, float seconds,
                                  const std::string& icon, bool iconFromAtlas) = 0;
    /// Whether the title screen is shown over the scene.
    virtual bool isTitleLayerShown() const = 0;
    /// The progress line of a kill quest after a counted kill.
    virtual void showQuestInfoMessage(const QUEST_INFO& quest) = 0;
    /// A picked-up drop: the HUD's gold symbol with the new total, the slot
    /// counts of a potion or scroll id, the pick-up line (an item's name,
    /// grade and group, or the gold picked up).
    virtual void showGetDropGoldSymbol(int /*goldTotal*/) {}
    virtual void checkPotionScrollSlotNum(const std::string& /*itemId*/) {}
    virtual void showMapDropItemGetMessage(const std::string& /*name*/, int /*grade*/, int /*group*/,
                                           int /*gold*/) {}
};

/// The event engine's quest checks, raised when quest states change. The
/// event engine registers itself while it exists.
class QuestEventServices {
  public:
    virtual ~QuestEventServices() = default;
    /// Runs the QUEST_CHECK events.
    virtual void checkQuestCheckEvent() = 0;
    /// Runs the events that wait on quest states (EVENT_RUN_QUEST).
    virtual void checkRunQuestEvent() = 0;
};

/// The registered event engine, or null.
QuestEventServices* questEventServices();
void setQuestEventServices(QuestEventServices* services);
