/*
 * Implements two service interfaces of the game as recorders: requests are appended to vectors the
 * test reads afterwards, and the title question is answered from a field the test sets.
 * RecordingPlayScene keeps full arguments or quest ids in one vector per kind of call and a short
 * text of both kinds in calls, which shows their order. Handing that calls vector to
 * RecordingQuestEvents as the shared log puts the entries of both recorders in one sequence.
 */
#pragma once
// Stand-ins for the play scene and the event engine that record what the
// data modules ask of them.

#include <string>
#include <vector>

#include "core/PlaySceneServices.h"
#include "core/StoryState.h"

namespace testsupport {

struct ShortMessageCall {
    int kind = -1;
    std::string text;
    int colour = 0;
    float seconds = 0;
    std::string icon;
    bool iconFromAtlas = false;
};

class RecordingPlayScene : public GamePlaySceneServices {
  public:
    void showShortMessage(int kind, const std::string& text, int colour, float seconds,
                          const std::string& icon, bool iconFromAtlas) override {
        messages.push_back({kind, text, colour, seconds, icon, iconFromAtlas});
        calls.push_back("message:" + text);
    }
    bool isTitleLayerShown() const override { return titleShown; }
    void showQuestInfoMessage(const QUEST_INFO& quest) override {
        questInfo.push_back(quest.questId);
        calls.push_back("quest_info:" + quest.questId);
    }

    bool titleShown = false;
    std::vector<ShortMessageCall> messages;
    std::vector<std::string> questInfo;
    std::vector<std::string> calls;
};

/// Records the quest checks and installs itself while it lives.
class RecordingQuestEvents : public QuestEventServices {
  public:
    // The log is borrowed and may be null; when given, it must live as long as checks are
    // recorded.
    explicit RecordingQuestEvents(std::vector<std::string>* sharedLog = nullptr) : log(sharedLog) {
        setQuestEventServices(this);
    }
    // Installs null and not whatever was there before, so the lives of two recorders should not
    // overlap.
    ~RecordingQuestEvents() override { setQuestEventServices(nullptr); }
    void checkQuestCheckEvent() override { record("quest_check"); }
    void checkRunQuestEvent() override { record("run_quest"); }

    std::vector<std::string> calls;
    std::vector<std::string>* log;

  private:
    void record(const char* what) {
        calls.push_back(what);
        if (log) log->push_back(what);
    }
};

}  // namespace testsupport
