/*
 * Connects the game to the game-services plug-in and to analytics. The listener turns plug-in
 * callbacks into game state: connection changes go to the title or the pause menu, scores go into
 * GameCommonInfo, and achievement answers pass through answerAchievement. That function writes at
 * once, or queues while a hold is on, and ending the hold either writes the queue out or throws it
 * away. The hold flag and the queue are plain globals without a lock, so they belong to one
 * thread. In the other direction, setGameServicesListener hands the achievement rules the calls
 * they need to reach the service.
 */
#include "frontend/GameServicesGlue.h"

#include <cjson/cJSON.h>

#include <string>
#include <vector>

#include "core/GameCommonInfo.h"
#include "core/GameRecords.h"
#include "core/JsonValue.h"
#include "eng/Director.h"
#include "eng/Scene.h"
#include "frontend/TitleLayer.h"
#include "hud/GamePlayHUDLayer.h"
#include "hud/HudPauseLayer.h"
#include "plat/Analytics.h"
#include "play/GamePlayScene.h"

namespace {

// Created on the first registration and reused by later ones, so registering again gives the
// plug-in the same object.
GameServicesEvtListener* g_listener = nullptr;

// Achievement answers kept while the first-play worker fills the table.
struct HeldAchievementAnswer {
    // Selects the write: true marks an unlock, for which only the id is used; false marks a loaded
    // list entry, which uses the other fields as well.
    bool isUnlock = false;
    std::string id;
    bool unlocked = false;
    bool incremental = false;
    int steps = 0;
};
bool g_holdAchievements = false;
std::vector<HeldAchievementAnswer> g_heldAnswers;

void writeAchievementAnswer(const HeldAchievementAnswer& a) {
    GameCommonInfo* info = GameCommonInfo::getInstance();
    if (a.isUnlock)
        info->unlockAchievementOkResult(a.id);
    else
        info->addGoogleAchievementInfoByGoogleApi(a.id, a.unlocked, a.incremental, a.steps);
}

// Takes the answer by value, so a queued one owns its id and does not depend on the callback's
// strings.
void answerAchievement(HeldAchievementAnswer a) {
    if (g_holdAchievements)
        g_heldAnswers.push_back(std::move(a));
    else
        writeAchievementAnswer(a);
}

}  // namespace

void holdAchievementWrites(bool hold) {
    // The flag changes before the queue is written, so an answer that arrives from then on is
    // written directly instead of being queued.
    g_holdAchievements = hold;
    if (hold) return;
    std::vector<HeldAchievementAnswer> answers;
    // The swap empties the shared queue first. The loop then walks a local list that a new hold
    // cannot alter.
    answers.swap(g_heldAnswers);
    for (const auto& a : answers) writeAchievementAnswer(a);
}

void discardHeldAchievementWrites() {
    g_holdAchievements = false;
    g_heldAnswers.clear();
}

bool isAchievementWritesHeld() {
    return g_holdAchievements;
}

void GameServicesEvtListener::onConnectionStatusChanged(int status) {
    if (status == plat::GameServices::kConnected) {
        // A connection asks for both lists of facts here; the answers come back through
        // onAchievementsLoaded and onMyScore.
        plat::GameServices::loadAchievements(true);
        plat::GameServices::myScore(GAME_LEADERBOARD_ID, 2, 0);
    }
    // The callbacks come on the main thread and act at once.
    eng::Scene* running = eng::Director::getInstance()->getRunningScene();
    auto* scene =
        running ? dynamic_cast<GamePlayScene*>(running->getChildByTag(GamePlayScene::kSceneTag)) : nullptr;
    if (!scene) return;
    // The title has precedence: while it exists the pause menu is not told. Both get every status,
    // not just a successful connection.
    if (TitleLayer* title = scene->getTitleLayer()) {
        title->chagneLoginStep(status);
        return;
    }
    GamePlayHUDLayer* hud = scene->getHudLayer();
    if (HudPauseLayer* pause = hud ? hud->getPauseLayer() : nullptr) pause->chagneLoginStep(status);
}

void GameServicesEvtListener::onScoreSubmitted(const std::string& /*leaderboard*/, int score, bool, bool,
                                               bool) {
    GameCommonInfo::getInstance()->leaderboardScore = score;
}

void GameServicesEvtListener::onMyScore(const std::string& /*leaderboard*/, int, int, int score) {
    GameCommonInfo::getInstance()->leaderboardScore = score;
}

void GameServicesEvtListener::onAchievementUnlocked(const std::string& achievement, bool newlyUnlocked) {
    // A repeated unlock is ignored, so just the first confirmation reaches the table.
    if (newlyUnlocked) answerAchievement({true, achievement, true, false, 0});
}

void GameServicesEvtListener::onAchievementsLoaded(bool /*reloadForced*/, const std::string& json) {
    cJSON* root = cJSON_Parse(json.c_str());
    // Unreadable text gives a null root, and the table stays as it was.
    if (!root) return;
    if (cJSON_IsArray(root)) {
        for (cJSON* item = root->child; item; item = item->next) {
            if (!cJSON_IsObject(item)) continue;
            std::string id;
            // The starting values describe an achievement that is not unlocked, not incremental
            // and without steps.
            int state = 1;
            int type = 0;
            int steps = 0;  // the getter truncates it and clamps it to the int range
            cJSON_GetObjectItemValue(item, "id", id);
            cJSON_GetObjectItemValue(item, "state", state);
            cJSON_GetObjectItemValue(item, "type", type);
            cJSON_GetObjectItemValue(item, "current_steps", steps);
            // State 0 means unlocked and type 1 incremental. An entry with id "a", state 0, type 1
            // and current_steps 5 becomes {false, "a", true, true, 5}.
            answerAchievement({false, id, state == 0, type == 1, steps});
        }
    }
    // The parsed tree is ours to free, also when the root is no array. Queued answers hold copies
    // of the ids and outlive it.
    cJSON_Delete(root);
}

void setGameServicesListener() {
    if (!g_listener) g_listener = new GameServicesEvtListener();
    plat::GameServices::setListener(g_listener);
    // The achievement rules reach the service through these.
    AchievementServices services;
    services.isSignedIn = &plat::GameServices::isSignedIn;
    services.unlockAchievement = [](const std::string& id) { plat::GameServices::unlockAchievement(id); };
    services.submitScore = [](const std::string& board, int score) {
        plat::GameServices::submitScore(board, score);
    };
    setAchievementServices(services);
}

void sendGoogleGoogleAnalyticsLogEvent(const std::string& category, const std::string& action,
                                       const std::string& label, int value) {
    plat::Analytics::logEvent(category, action, label, value);
    plat::Analytics::dispatchHits();
}
