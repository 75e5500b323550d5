/*
 * Checks the journal at two depths. Plain tests call the heromenu functions for row order and
 * displayed level on hand-made quests, while the fixture tests open the real hero menu and read
 * its widgets. Those first lock the shared quest list and reopen a chosen few through onlyOpen,
 * then build the tab with openJournal, then select rows by index or by touch. Row indexes follow
 * from the sort rule and the stamps onlyOpen hands out, so reordering its arguments changes which
 * quest an index means.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/GameProgress.h"
#include "eng/ui/Text.h"
#include "heromenu/HeroMenuFixture.h"
#include "heromenu/HudPartQuestLayer.h"
#include "support/NodeReads.h"

namespace {

// The group outranks the time: done_new has the highest stamp of all, 500, yet lands behind
// unlocked_old with 5. Within a group the larger stamp comes first.
TEST(QuestJournalOrderTest, GroupsThenNewestFirstEqualStampsReversed) {
    struct Q {
        const char* id;
        int status;
        int64_t stamp;
    };
    const Q quests[] = {{"accepted_old", QUEST_ACCEPTED, 10}, {"unlocked_new", QUEST_UNLOCKED, 99},
                        {"done_new", QUEST_COMPLETED, 500},   {"reward_mid", QUEST_REWARD, 50},
                        {"accepted_mid", QUEST_ACCEPTED, 50}, {"unlocked_old", QUEST_UNLOCKED, 5},
                        {"done_old", QUEST_COMPLETED, 1}};
    std::vector<QUEST_INFO> infos;
    for (const Q& q : quests) {
        QUEST_INFO info;
        info.questId = q.id;
        info.status = q.status;
        info.stTime = q.stamp;
        infos.push_back(info);
    }
    std::vector<QUEST_LIST_POPUP_INFO> rows;
    // A second loop, because rows keep pointers into infos. Taking them while push_back may still
    // reallocate the vector would leave them dangling.
    for (QUEST_INFO& info : infos) {
        QUEST_LIST_POPUP_INFO row;
        row.quest = &info;
        heromenu::insertQuestRowByTime(rows, row);
    }
    std::vector<std::string> order;
    for (const auto& r : rows) order.push_back(r.quest->questId);
    // reward and accepted share a group: equal stamps, the later inserted first
    EXPECT_EQ(order, (std::vector<std::string>{"accepted_mid", "reward_mid", "accepted_old", "unlocked_new",
                                               "unlocked_old", "done_new", "done_old"}));
}

// Each difficulty step adds 100 to the base level, so 12 becomes 112 and then 212. The arena quest
// keeps its 12 even at difficulty 2.
TEST(QuestJournalOrderTest, LevelFollowsTheDifficultyExceptKeptQuests) {
    QUEST_INFO q;
    q.questId = "sq_wolf_hunt";
    q.level = 12;
    EXPECT_EQ(heromenu::questJournalLevel(q, 0), 12);
    EXPECT_EQ(heromenu::questJournalLevel(q, 1), 112);
    EXPECT_EQ(heromenu::questJournalLevel(q, 2), 212);
    q.questId = "sq_arena_wolf_1";
    EXPECT_EQ(heromenu::questJournalLevel(q, 2), 12);
}

class QuestJournalTest : public HeroMenuFixture {
  protected:
    // Returns a pointer into the shared list, so a write through it is what the journal sees. An
    // unknown id gives nullptr.
    QUEST_INFO* quest(const std::string& id) {
        for (QUEST_INFO& q : GameCommonInfo::getInstance()->questInfoList)
            if (q.questId == id) return &q;
        return nullptr;
    }
    // Stamps rise from 100 in argument order, so the last quest named is the newest in its group.
    // A failed ASSERT leaves only this helper, not the calling test. Runs before openJournal in
    // these tests, so the tab is built from the prepared list.
    void onlyOpen(std::initializer_list<std::pair<const char*, int>> open) {
        for (QUEST_INFO& q : GameCommonInfo::getInstance()->questInfoList) q.status = QUEST_LOCKED;
        int64_t stamp = 100;
        for (auto [id, status] : open) {
            ASSERT_NE(quest(id), nullptr) << id;
            quest(id)->status = status;
            quest(id)->stTime = stamp++;
        }
    }
    // Passes on a null menu as a null tab, so callers assert on the result before using it.
    HudPartQuestLayer* openJournal() {
        HudHeroBaseLayer* menu = open(3);
        return menu ? menu->getQuestLayer() : nullptr;
    }
    static std::string text(eng::Node* parent, const std::string& path) {
        return testsupport::textAt(parent, path);
    }
    static bool shown(eng::Node* parent, const std::string& path) {
        return testsupport::shownAt(parent, path);
    }
};

TEST_F(QuestJournalTest, NoOpenQuestsShowsAnEmptyList) {
    onlyOpen({});
    HudPartQuestLayer* tab = openJournal();
    ASSERT_NE(tab, nullptr);
    EXPECT_TRUE(tab->getRows().empty());
    EXPECT_FALSE(shown(tab->getBase(), "info_panel"));
}

// The stamps are 100, 101 and 102, but the unlocked wolf hunt sorts behind the accepted prologue
// despite being newer. That gives row 0 citadel, row 1 prologue, row 2 wolf hunt.
TEST_F(QuestJournalTest, DetailShowsLevelRegionAndKillCount) {
    onlyOpen({{"mq_prologue_1", QUEST_ACCEPTED},
              {"sq_wolf_hunt", QUEST_UNLOCKED},
              {"mq_citadel_2", QUEST_REWARD}});
    QUEST_INFO* wolf = quest("sq_wolf_hunt");
    EVENT_FLAGE_DATA flag;
    flag.flagId = "gflg_wolf_hunt";
    wolf->killFlag = &flag;
    wolf->killGoalCount = 10;
    // The panel counts kills done, not kills left: 10 - 3 gives the "7/10" expected below.
    wolf->killRemainCount = 3;
    GameProgress::getInstance()->difficulty = 2;
    HudPartQuestLayer* tab = openJournal();
    ASSERT_NE(tab, nullptr);
    ASSERT_EQ(tab->getRows().size(), 3u);
    EXPECT_EQ(tab->getRows()[0].quest->questId, "mq_citadel_2");  // the reward quest is newest
    eng::Node* info = tab->getBase()->getChildByName("info_panel");

    tab->showSelectedQuestInfo(2);  // the unlocked wolf hunt
    EXPECT_TRUE(shown(info, ""));
    // Difficulty 2 adds 200 to the level, the same rule questJournalLevel is tested for.
    EXPECT_EQ(text(info, "level"), std::to_string(wolf->level + 200) + " Level");
    EXPECT_TRUE(shown(info, "count_info"));
    EXPECT_EQ(text(info, "count_info/count_0"), "7/10");
    EXPECT_FALSE(shown(info, "count_info/count_1"));
    EXPECT_FALSE(shown(info, "region"));  // only when accepted
    EXPECT_EQ(text(info, "quest_status"), "Available");

    tab->showSelectedQuestInfo(1);  // the accepted prologue quest, with a region
    EXPECT_TRUE(shown(info, "region"));
    EXPECT_FALSE(shown(info, "count_info"));

    tab->showSelectedQuestInfo(0);  // level -1: no level
    EXPECT_FALSE(shown(info, "level"));
    wolf->killGoalCount = 1;
    // Selects the row again so that the panel is filled from the changed goal.
    tab->showSelectedQuestInfo(2);
    EXPECT_FALSE(shown(info, "count_info"));  // a total of 1 shows no count line
    // The quest sits in the shared list while flag is a local of this test, so the pointer has to
    // go before flag does.
    wolf->killFlag = nullptr;
    GameProgress::getInstance()->difficulty = 0;
}

// With stamps 100 to 104 the accepted prologue comes first and sq_ironspark, the newest unlocked
// quest, takes row 1. That is the row both dragged and tapped.
TEST_F(QuestJournalTest, ATapSelectsButADragDoesNot) {
    onlyOpen({{"mq_prologue_1", QUEST_ACCEPTED},
              {"mq_escape_2", QUEST_UNLOCKED},
              {"mq_escape_3", QUEST_UNLOCKED},
              {"mq_town_1", QUEST_COMPLETED},
              {"sq_ironspark", QUEST_UNLOCKED}});
    HudPartQuestLayer* tab = openJournal();
    ASSERT_NE(tab, nullptr);
    ASSERT_EQ(tab->getRows().size(), 5u);
    auto* row = static_cast<eng::Node*>(tab->getRows()[1].widget);
    const eng::Vec2 at = centreOf(row);
    h.touchBegan(at);
    // Moving 60 units before the release is what turns the touch into a drag. Without it this
    // would be the tap tested further down.
    h.touchMoved(at + eng::Vec2(0, 60));
    h.touchEnded(at + eng::Vec2(0, 60));
    h.step(1);
    EXPECT_EQ(tab->getSelectedRow(), nullptr);
    h.step(31);
    // Fetched again after the steps, so the tap goes to the widget the row holds now.
    row = static_cast<eng::Node*>(tab->getRows()[1].widget);
    tapNode(row);
    ASSERT_NE(tab->getSelectedRow(), nullptr);
    EXPECT_EQ(tab->getSelectedRow(), &tab->getRows()[1]);
    // A selecting tap also starts the input lock, so further input has to wait.
    EXPECT_FALSE(tab->isInputReady());
}

}  // namespace
