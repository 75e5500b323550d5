// The quest kill count: a monster's death counts for every accepted kill
// quest of the current map that targets it, each with its own chance roll.
#include "core/CommonUtil.h"
#include "core/GameCommonInfo.h"
#include "core/GameFileDataInfo.h"
#include "core/GameProgress.h"
#include "core/GameRandom.h"
#include "core/PlaySceneServices.h"
#include "events/QuestFunctions.h"

void checkQuestMonsterKill(GamePlaySceneServices* scene, const std::string& unitId) {
    const std::string& mapId = GameProgress::getInstance()->currentMapId;
    for (auto& q : GameCommonInfo::getInstance()->questInfoList) {
        // A quest with nothing left to kill is passed over, so the count cannot fall below zero.
        if (q.status != QUEST_ACCEPTED || q.killRemainCount <= 0 || q.killTargetId != unitId ||
            q.killMapId != mapId)
            continue;
        const int roll = uniformRand(0, 100000) % 100;
        // The roll is a remainder of 100, so the chance is in percent; the test above zero keeps a
        // chance of 0 from passing on a roll of 0.
        if (!(q.killChance > 0.0f && static_cast<float>(roll) <= q.killChance)) continue;
        --q.killRemainCount;
        if (q.killFlag) ++q.killFlag->value;
        if (q.killRemainCount <= 0) {
            // The status changes before the event checks below, so that they see the quest as
            // ready for its reward.
            q.status = QUEST_REWARD;
            q.killRemainCount = 0;
            if (scene)
                scene->showShortMessage(SHORT_MSG_STANDARD, getLocalString("msg_quest_reward"),
                                        getCommonColor("color_gold"), 3.0f, "", false);
            if (auto* events = questEventServices()) {
                events->checkQuestCheckEvent();
                events->checkRunQuestEvent();
            }
        }
        // Shown for each counted kill, the last one included, with the updated count.
        if (scene) scene->showQuestInfoMessage(q);
    }
}
