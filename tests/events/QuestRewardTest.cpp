/*
 * Runs quest hand-ins on a loaded play scene and checks what the reward popup shows against what
 * the leader, the inventories and the quest record gain. The fixture puts quests at reward status,
 * opens the popup and finds its widgets by path, and taps then move it from reward to bonus offer
 * to results. Singletons hold the state the popups share: the difficulty picks the reward group,
 * the bonus switch and the fake video's readiness decide what OK does, and a pending result list
 * feeds the result popups. Switch, readiness and difficulty must therefore be set before a
 * hand-in. The last test calls the bonus box directly, without a scene.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/GameCommonInfo.h"
#include "core/GameProgress.h"
#include "core/HeroBandInfo.h"
#include "core/HeroInfo.h"
#include "core/ItemGenerate.h"
#include "core/ItemInven.h"
#include "core/ItemRecord.h"
#include "core/LocalDataFiles.h"
#include "core/PlaySceneServices.h"
#include "core/ShopGoods.h"
#include "eng/ui/Button.h"
#include "eng/ui/ImageView.h"
#include "eng/ui/Layout.h"
#include "eng/ui/UI.h"
#include "events/DialogLayer.h"
#include "events/GameMsgEvent.h"
#include "events/QuestFunctions.h"
#include "frontend/AdServices.h"
#include "hud/GamePlayHUDLayer.h"
#include "plat/Ads.h"
#include "plat/Clock.h"
#include "play/PlayFixture.h"
#include "support/RollSeeds.h"
#include "units/GameUnitB2DBodyNode.h"

namespace {

// The manual clock is set to this value, so a completed quest's stTime can be compared exactly.
constexpr int64_t kNow = 1800000000;

/// Whether a text below `node` reads `text`.
bool holdsText(eng::Node* node, const std::string& text) {
    if (auto* t = dynamic_cast<eng::ui::Text*>(node); t && t->getString() == text) return true;
    // A scroll view's content is searched through its inner container, before the ordinary child
    // list.
    if (auto* s = dynamic_cast<eng::ui::ScrollView*>(node); s && holdsText(s->getInnerContainer(), text))
        return true;
    for (eng::Node* child : node->getChildren())
        if (holdsText(child, text)) return true;
    return false;
}

// Holds the scene and its leader for a test, plus helpers that look popup widgets up anew on each
// call. A tap may replace or close the popup, so a node kept from before a tap should not be used
// after it.
class QuestRewardTest : public PlayFixture {
  protected:
    void SetUp() override {
        PlayFixture::SetUp();
        // The hero joins the band before the scene is loaded, because the tests need a leader unit
        // with hero data behind it. The asserts below stop a test from running without one.
        HeroBandInfo::getInstance()->addHeroToBand("chhero_heyni", 1);
        plat::setClock(std::make_shared<plat::ManualClock>(kNow));
        scene = loadedScene();
        ASSERT_NE(scene, nullptr);
        leader = scene->getLeaderUnit();
        ASSERT_NE(leader, nullptr);
        ASSERT_NE(leader->heroInfo, nullptr);
        // rewards add up over a test; a level-up is a test of its own
        leader->maxExp = 1e9f;
        // With the switch off, OK closes the reward popup at once. Tests of the bonus path turn it
        // on themselves before the hand-in.
        GameCommonInfo::getInstance()->questAdBonusSwitch = 0;
        // The shipped prologue's own quest events would move the story on
        // (and the area) under the tests.
        GameMsgEvent::getInstance()->eventList.clear();
    }
    // Difficulty, ad state and clock are process-wide, so a value left here would reach the next
    // test.
    void TearDown() override {
        GameProgress::getInstance()->difficulty = 0;
        plat::AdsFake::reset();
        plat::setClock(nullptr);
        PlayFixture::TearDown();
    }
    // Null means that no dialogue is up, which is how the tests see that OK or close has ended it.
    DialogLayer* dialog() const { return dynamic_cast<DialogLayer*>(scene->getDialogLayer()); }
    /// A node of the popup that is up.
    eng::Node* popup(const std::string& path) const {
        DialogLayer* d = dialog();
        // The path is resolved from the popup container's first child, the layout now on show.
        // With no dialogue, no popup or an empty container the result is null, and the helpers
        // below build on that.
        if (!d || !d->getRewardPopup() || d->getRewardPopup()->getChildren().empty()) return nullptr;
        return eng::findPath(d->getRewardPopup()->getChildren().front(), path);
    }
    std::string text(const std::string& path) const {
        auto* t = dynamic_cast<eng::ui::Text*>(popup(path));
        return t ? t->getString() : "<none>";
    }
    bool shown(const std::string& path) const {
        eng::Node* n = popup(path);
        // A missing node counts as not shown, so a false result alone doesn't prove that the path
        // exists.
        return n && n->isVisible();
    }
    void tap(const std::string& path) {
        eng::Node* node = popup(path);
        // A fatal assertion leaves only this helper, not the test that called it; the caller goes
        // on and its next checks fail too.
        ASSERT_NE(node, nullptr) << path;
        h.step(30);  // the pop-in has ended
        // The touch goes to the node's centre in world space, so it passes through normal hit
        // testing rather than calling the button's handler.
        h.tap(node->convertToWorldSpace(
            eng::Vec2(node->getContentSize().width / 2, node->getContentSize().height / 2)));
    }
    // Puts a quest from the tables straight into a status, without playing it. Clearing stTime
    // lets a later check tell that the hand-in wrote the time. An unknown id gives null.
    QUEST_INFO* quest(const std::string& id, int status = QUEST_REWARD) {
        QUEST_INFO* q = getOneQuestInfo(id);
        if (q) {
            q->status = status;
            q->stTime = 0;
        }
        return q;
    }
    /// The reward popup of a quest at reward status, opened as the quest
    /// list opens it.
    DialogLayer* handIn(const std::string& id) {
        QUEST_INFO* q = quest(id);
        // Null covers both an unknown quest and a popup that didn't open, so callers assert on the
        // result before they tap.
        return q ? runQuestRewardPopup(scene, q) : nullptr;
    }
    // Sets the fake ad zone that the bonus offer depends on. The status stays until it is set
    // again or the fake is reset in TearDown.
    static void videoReady(bool ready) {
        plat::AdsFake::setZoneStatus("ADC_Etc",
                                     ready ? plat::AdColony::kStatusReady : plat::AdColony::kStatusOff);
    }

    GamePlayScene* scene = nullptr;
    GameUnitB2DBodyNode* leader = nullptr;
    GamePlayHUDLayer* hud() const { return scene->getHudLayer(); }
};

// The cases run on one scene and one hero, so totals pile up and the checks compare differences
// with values read just before the hand-in. A case must end with its popup closed, or the next one
// would start under it.
TEST_F(QuestRewardTest, EachRewardKindGrantsAndShowsItsDifficultysGroup) {
    struct Case {
        const char* quest;
        int difficulty;
        int gold, exp;
        // The name also decides whether the item box should be visible: stat and skill points have
        // a name but no icon box, while plain gold and experience have neither.
        const char* name;  // item_box/name; null: the item box is hidden
        bool iconBox;
        const char* itemId;  // what the inventories gain (by id), or null
        int itemCount;
        int statPoints, skillPoints;
    };
    // Difficulty selects the column group of the same quest: mq_prologue_1 gives 50 gold at 0, 500
    // at 1 and 5000 at 2. Difficulty 3 has no group, so nothing is granted, yet the popup still
    // opens and the quest still completes.
    const std::vector<Case> cases = {
        {"mq_prologue_1", 0, 50, 30, "Small Health Potion", true, "itpthp_s", 3, 0, 0},
        {"mq_prologue_1", 1, 500, 300, "Health Potion", true, "itpthp_m", 3, 0, 0},  // nightmare
        {"mq_prologue_1", 2, 5000, 3000, "Large Health Potion", true, "itpthp_l", 3, 0, 0},
        {"sq_ironspark", 1, 300, 240, "Stat Point 3", false, nullptr, 0, 3, 0},
        {"mq_escape_3", 1, 1000, 600, "Skill Point 1", false, nullptr, 0, 0, 1},
        {"sq_arena_demon_1", 0, 300, 150, nullptr, false, nullptr, 0, 0, 0},
        {"mq_citadel_2", 2, 80000, 50000, "Iron Helm", true, "fit_iron_helm", 3, 0, 0},
        {"mq_prologue_1", 3, 0, 0, nullptr, false, nullptr, 0, 0, 0},  // no such difficulty: empty values
    };
    ItemInven* inven = ItemInven::getInstance();
    ST_HERO_INFO* hero = leader->heroInfo;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.quest) + " difficulty " + std::to_string(c.difficulty));
        GameProgress::getInstance()->difficulty = c.difficulty;
        const int gold = inven->getGold();
        const float exp = leader->unitExp;
        const int64_t items = c.itemId ? inven->getItemTotalCountWithID(c.itemId) : 0;
        // Inventory 0 is read by its number of entries as well as by item total, because equipment
        // takes one entry per piece.
        const size_t pieces = inven->getItemInvenP(0)->items.size();
        const int stat = hero->freeStatPoints, extraStat = hero->extraStatPoints;
        const int skill = hero->freeSkillPoints, extraSkill = hero->extraSkillPoints;
        // This counts the HUD's level requests and isn't the level itself.
        const int levelShown = hud()->requests().leaderLevel;

        ASSERT_NE(handIn(c.quest), nullptr);
        EXPECT_EQ(text("base/box_popup_message/title_bg/name"), getLocalString("act_btn_qt_reward"));
        EXPECT_EQ(text("base/box_popup_message/text_title"), getLocalString(c.quest));
        EXPECT_EQ(dynamic_cast<eng::ui::Button*>(popup("base/box_popup_message/button_yes"))->getTitleText(),
                  "OK");
        // A zero amount leaves the label empty instead of printing "0".
        EXPECT_EQ(text("base/reward_panel/gold_box/num"), c.gold ? std::to_string(c.gold) : "");
        EXPECT_EQ(text("base/reward_panel/exp_box/num"), c.exp ? std::to_string(c.exp) : "");
        EXPECT_EQ(inven->getGold(), gold + c.gold);
        // The experience of these cases adds up to 54320, far below the raised maxExp, so no
        // level-up takes anything away and the sum stays exact in a float.
        EXPECT_FLOAT_EQ(leader->unitExp, exp + static_cast<float>(c.exp));
        // The unit and the hero record each keep the experience, and the two must agree after a
        // reward.
        EXPECT_FLOAT_EQ(hero->exp, leader->unitExp);
        // One refresh is expected per hand-in, even for the last case, which grants no experience.
        EXPECT_EQ(hud()->requests().leaderLevel, levelShown + 1);
        EXPECT_EQ(shown("base/reward_panel/item_box"), c.name != nullptr);
        if (c.name) {
            EXPECT_EQ(text("base/reward_panel/item_box/name"), c.name);
            EXPECT_EQ(shown("base/reward_panel/item_box/icon_box"), c.iconBox);
        }
        if (c.itemId) {
            EXPECT_EQ(inven->getItemTotalCountWithID(c.itemId), items + c.itemCount);
            EXPECT_TRUE(shown("base/reward_panel/item_box/icon_box/num"));
            // The label shows the count of this reward, 3, and not the total now held.
            EXPECT_EQ(text("base/reward_panel/item_box/icon_box/num"), std::to_string(c.itemCount));
        }
        if (c.itemId && std::string(c.itemId).rfind("fit_", 0) == 0) {  // equipment: separate pieces
            // Three helms must add three entries. One entry with a count of 3 would pass the total
            // check above but fail here.
            EXPECT_EQ(inven->getItemInvenP(0)->items.size(), pieces + c.itemCount);
        }
        EXPECT_EQ(hero->freeStatPoints - stat, c.statPoints);
        // The free and the extra counters rise together: 3 stat points add 3 to both.
        EXPECT_EQ(hero->extraStatPoints - extraStat, c.statPoints);
        EXPECT_EQ(hero->freeSkillPoints - skill, c.skillPoints);
        EXPECT_EQ(hero->extraSkillPoints - extraSkill, c.skillPoints);
        const QUEST_INFO* q = getOneQuestInfo(c.quest);
        // The quest is already completed while the popup is still open; OK isn't what completes
        // it.
        EXPECT_EQ(q->status, QUEST_COMPLETED);
        EXPECT_EQ(q->stTime, kNow);
        tap("base/box_popup_message/button_yes");
        // The bonus switch is off here, so OK ends the dialogue, and the count of open sub-popups
        // has to return to zero.
        EXPECT_EQ(dialog(), nullptr);
        EXPECT_EQ(scene->getSubPopupCount(), 0);
    }
}

TEST_F(QuestRewardTest, EnoughExperienceRaisesTheLeadersLevel) {
    const int level = leader->unitLevel;
    // 99 held plus 30 from the quest makes 129. One level costs 100, so the level rises by one and
    // 29 carries over.
    leader->maxExp = 100.0f;
    leader->unitExp = 99.0f;
    ASSERT_NE(handIn("mq_prologue_1"), nullptr);  // 30 experience
    EXPECT_EQ(leader->unitLevel, level + 1);
    // Both the unit's copy and the hero record's copy of level and experience must follow the
    // level-up.
    EXPECT_EQ(leader->heroInfo->level, level + 1);
    EXPECT_FLOAT_EQ(leader->unitExp, 29.0f);
    EXPECT_FLOAT_EQ(leader->heroInfo->exp, 29.0f);
}

TEST_F(QuestRewardTest, ACardRewardShowsItsFrameWithoutTheSuffix) {
    ASSERT_NE(handIn("sq_wolf_hunt"), nullptr);
    auto* icon = dynamic_cast<eng::ui::ImageView*>(popup("base/reward_panel/item_box/icon_box/icon"));
    ASSERT_NE(icon, nullptr);
    // The icon is a frame of a sprite sheet, not a file of its own, so the name is a frame name;
    // the texture check below shows that the frame was found.
    EXPECT_EQ(icon->getTextureType(), eng::ui::TextureResType::PLIST);
    EXPECT_EQ(icon->getTextureName(), "card_wolf");
    EXPECT_TRUE(icon->hasTexture());
    EXPECT_FALSE(shown("base/reward_panel/item_box/icon_box/num"));  // a count of 1 shows none
    // The card lands in inventory 1, unlike equipment, which goes to inventory 0.
    EXPECT_NE(ItemInven::getInstance()->getInvenItemWithId(1, "itcard_wolf"), nullptr);
}

TEST_F(QuestRewardTest, ARepeatableKillQuestReturnsToLockedWithItsCountReset) {
    QUEST_INFO* q = quest("sq_wolf_hunt");
    ASSERT_NE(q->killFlag, nullptr);
    // The goal must be above zero, or the reset checked below could not be told from the zero set
    // on the next line.
    ASSERT_GT(q->killGoalCount, 0);
    q->killRemainCount = 0;
    ASSERT_NE(runQuestRewardPopup(scene, q), nullptr);
    EXPECT_EQ(q->status, QUEST_LOCKED);
    // A locked quest carries no completion time, whereas a completed one is stamped with the
    // clock.
    EXPECT_EQ(q->stTime, 0);
    EXPECT_EQ(q->killRemainCount, q->killGoalCount);
    // a quest without the mark stays completed
    EXPECT_EQ(quest("mq_town_1")->subNumber, 2);
}

// Runs the four combinations of switch and video readiness. Only switch on with a ready video
// leads from OK to the bonus popup; the other three end the dialogue.
TEST_F(QuestRewardTest, OkEndsTheDialogueOrOffersTheVideoBySwitchAndReadiness) {
    struct Case {
        int on;
        bool ready;
        bool bonusPopup;
    };
    for (const Case& c :
         {Case{0, false, false}, Case{0, true, false}, Case{1, false, false}, Case{1, true, true}}) {
        SCOPED_TRACE("switch " + std::to_string(c.on) + (c.ready ? " ready" : " not ready"));
        // Both inputs are set before the popup opens, since its on mark is already checked before
        // OK is tapped.
        GameCommonInfo::getInstance()->questAdBonusSwitch = c.on;
        videoReady(c.ready);
        ASSERT_NE(handIn("mq_town_1"), nullptr);
        // The mark follows the switch alone: with switch 1 and no video ready it is lit, although
        // OK will offer nothing.
        EXPECT_EQ(shown("base/bonus_panel/onoff/on"), c.on == 1);
        EXPECT_EQ(text("base/bonus_panel/extrabonus_text"), getLocalString("qst_rwd_ad_bonus_txt"));
        tap("base/box_popup_message/button_yes");
        if (!c.bonusPopup) {
            EXPECT_EQ(dialog(), nullptr);
            EXPECT_EQ(scene->getSubPopupCount(), 0);
            continue;
        }
        ASSERT_NE(dialog(), nullptr);
        // The same dialogue layer now holds another popup, so the kind tells the two apart.
        EXPECT_EQ(dialog()->getRewardPopupKind(), DialogLayer::REWARD_POPUP_BONUS);
        EXPECT_EQ(text("base/box_popup_message/title_bg/name"), getLocalString("quest_ad_bonus_title"));
        EXPECT_EQ(text("base/bonus_panel/nomore_text"), getLocalString("qst_rwd_ad_nomore_text"));
        EXPECT_TRUE(
            dynamic_cast<eng::ui::Widget*>(popup("base/box_popup_message/button_yes"))->isTouchEnabled());
        // the close button empties the pending results and ends the dialogue
        GameCommonInfo::getInstance()->gachaBoxResultList = {{"rwt_gold", 5, 0}};
        tap("base/box_popup_message/button_close");
        EXPECT_TRUE(GameCommonInfo::getInstance()->gachaBoxResultList.empty());
        EXPECT_EQ(dialog(), nullptr);
        EXPECT_EQ(scene->getSubPopupCount(), 0);
    }
}

TEST_F(QuestRewardTest, TheSwitchAlternatesAndItsMarkFollows) {
    GameCommonInfo* common = GameCommonInfo::getInstance();
    ASSERT_NE(handIn("mq_town_1"), nullptr);
    // The whole panel is the toggle. Two taps take the switch from 0 to 1 and back to 0, and the
    // mark is read after each one.
    tap("base/bonus_panel");
    EXPECT_EQ(common->questAdBonusSwitch, 1);
    EXPECT_TRUE(shown("base/bonus_panel/onoff/on"));
    tap("base/bonus_panel");
    EXPECT_EQ(common->questAdBonusSwitch, 0);
    EXPECT_FALSE(shown("base/bonus_panel/onoff/on"));
}

// Shows which level picks the box. A quest with a level of its own uses it, whatever the leader's
// is; a quest at -1 uses the leader's, with the change between 9 and 10.
TEST_F(QuestRewardTest, TheBonusBoxFollowsTheQuestLevelOrTheLeadersBelowZero) {
    // mq_citadel_2 has level -1; the two boxes share no result
    const std::vector<std::string> small = {"rwt_gold", "rwt_gem", "itpthp_s", "fit_novice_robe"};
    const std::vector<std::string> big = {"rwt_gold", "rwt_gem", "itpthp_m", "fit_iron_helm"};
    struct Case {
        const char* quest;
        int leaderLevel;
        const std::vector<std::string>* box;
        std::vector<int> goldGem;  // the box's gold and gem amounts
    };
    const std::vector<Case> cases = {
        {"mq_citadel_2", 9, &small, {300, 5}},
        {"mq_citadel_2", 10, &big, {3000, 20}},
        {"sq_arena_wolf_1", 1, &big, {3000, 20}},  // level 10 of its own
        {"mq_town_1", 50, &small, {300, 5}},       // level 2 of its own
    };
    GameCommonInfo* common = GameCommonInfo::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.quest) + " leader " + std::to_string(c.leaderLevel));
        leader->unitLevel = c.leaderLevel;
        common->questAdBonusSwitch = 1;
        videoReady(true);
        ASSERT_NE(handIn(c.quest), nullptr);
        tap("base/box_popup_message/button_yes");
        ASSERT_EQ(dialog()->getRewardPopupKind(), DialogLayer::REWARD_POPUP_BONUS);
        // The first OK opened the offer and this second one accepts it. The result is drawn at
        // once and waits in the list while the video plays.
        tap("base/box_popup_message/button_yes");
        EXPECT_EQ(plat::AdsFake::videosPlaying(), 1);
        ASSERT_EQ(common->gachaBoxResultList.size(), 1u);
        const GACHA_BOX_INFO& got = common->gachaBoxResultList.front();
        // This test fixes no roll, so the check is that the result belongs to the expected box;
        // amounts are compared only when gold or gems came up.
        const auto at = std::find(c.box->begin(), c.box->end(), got.id);
        ASSERT_NE(at, c.box->end()) << got.id;
        if (got.id == "rwt_gold") {
            EXPECT_EQ(got.count, c.goldGem[0]);
        }
        if (got.id == "rwt_gem") {
            EXPECT_EQ(got.count, c.goldGem[1]);
        }
        // Resetting the fake drops the video still playing, so the next case counts one again. The
        // dialogue is removed by hand because no finished video closes it.
        plat::AdsFake::reset();
        scene->removeDialogNode();
    }
}

TEST_F(QuestRewardTest, AFinishedVideoShowsTheFirstResult) {
    // The scoped device has to be in place before the second OK, which is when the box is rolled.
    plat::ScopedRandomDevice device(testsupport::constantRolls(0));  // the box gives its gold
    setAdColonyListener();
    // The fake calls back on the thread that finishes the video, here the test's own. The result
    // popup still appears only after a step, because the reward is passed on to the main thread's
    // queue.
    plat::AdsFake::setCallbackThread(plat::AdsFake::CallbackThread::Caller);
    GameCommonInfo::getInstance()->questAdBonusSwitch = 1;
    videoReady(true);
    ASSERT_NE(handIn("mq_town_1"), nullptr);
    tap("base/box_popup_message/button_yes");
    tap("base/box_popup_message/button_yes");
    EXPECT_FALSE(shown("base/box_popup_message/button_yes"));  // hidden while the video plays
    ASSERT_EQ(plat::AdsFake::finishVideos(), 1);
    h.step(1);  // the reward reaches the main thread
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(dialog()->getRewardPopupKind(), DialogLayer::REWARD_POPUP_RESULT);
    // The tag holds the index of the next result. With one result it is 1, past the end of the
    // list, so OK would finish.
    EXPECT_EQ(dynamic_cast<eng::ui::Widget*>(popup("base/box_popup_message/button_ok"))->getTag(), 1);
    EXPECT_EQ(text("base/box_popup_message/text_contents"), "300 Gold");
}

TEST_F(QuestRewardTest, ResultsChainByTagAndTheLastEmptiesTheList) {
    GameCommonInfo* common = GameCommonInfo::getInstance();
    ItemInven::getInstance()->addGold(0);
    ASSERT_NE(handIn("mq_town_1"), nullptr);
    // Both result items are put in the inventories first, because the result popup passes over an
    // item that neither inventory holds.
    ST_ITEM flail;
    initItem(&flail);
    ASSERT_TRUE(setFixedItem(&flail, "fit_novice_robe"));
    ASSERT_TRUE(ItemInven::getInstance()->addaddItemToInven(&flail, true));
    ST_ITEM box;
    initItem(&box);
    ASSERT_TRUE(setFixedItem(&box, "itbox_wood"));
    ASSERT_TRUE(ItemInven::getInstance()->addaddItemToInven(&box, true));
    // The indices matter for the tags: gold 0, large potion 1, gem 2, wooden box 3, robe 4. After
    // gold the chain tries 1, finds no such potion and shows 2, whose buttons then carry tag 3.
    common->gachaBoxResultList = {
        {"rwt_gold", 300, 0},      {"itpthp_l", 2, 0} /* held by neither inventory: passed over */,
        {"rwt_gem", 5, 0},         {"itbox_wood", 2, 0},
        {"fit_novice_robe", 1, 0},
    };
    dialog()->showQuestRewardAdBonusResultPopup(0);
    EXPECT_EQ(text("base/box_popup_message/text_title"), "Gold");
    EXPECT_EQ(text("base/box_popup_message/text_contents"), "300 Gold");
    EXPECT_FALSE(shown("base/box_popup_message/text_message"));
    EXPECT_EQ(dynamic_cast<eng::ui::ImageView*>(popup("base/box_popup_message/icon"))->getTextureName(),
              "res/icon/icon_gold_1.png");
    tap("base/box_popup_message/button_ok");
    EXPECT_EQ(text("base/box_popup_message/text_title"), "Gem");
    EXPECT_EQ(text("base/box_popup_message/text_contents"), "5 Gem");
    EXPECT_EQ(dynamic_cast<eng::ui::Widget*>(popup("base/box_popup_message/button_close"))->getTag(), 3);
    // In a result popup the close button moves on just like OK. In the bonus offer it throws the
    // pending results away instead.
    tap("base/box_popup_message/button_close");
    EXPECT_EQ(text("base/box_popup_message/text_title"), "Wooden Box X 2");
    EXPECT_EQ(text("base/box_popup_message/text_contents"), getLocalString("desc_itbox_wood"));
    tap("base/box_popup_message/button_ok");
    // equipment: the detail view in the equipment popup
    eng::Node* panel = popup("base/equip_info_panel");
    ASSERT_NE(panel, nullptr);
    // One child means that the detail view was added once to the panel.
    ASSERT_EQ(panel->getChildren().size(), 1u);
    auto* scroll = eng::findPath<eng::ui::ScrollView>(panel->getChildren().front(), "base/info_scroll");
    ASSERT_NE(scroll, nullptr);
    EXPECT_TRUE(holdsText(scroll, flail.itemName));  // the item detail view of the hero menu
    // The robe is the last entry, so this tap runs past the end of the list, empties it and ends
    // the dialogue.
    tap("base/box_popup_message/button_ok");
    EXPECT_TRUE(common->gachaBoxResultList.empty());
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(scene->getSubPopupCount(), 0);
}

TEST_F(QuestRewardTest, TheSecondEscapeQuestPutsItsPotionInTheFirstSlot) {
    // The slot is set to -1 beforehand, so a match with the potion's key below can only come from
    // the quest's end.
    leader->heroInfo->potionSlots[0] = -1;
    ASSERT_NE(handIn("mq_escape_2"), nullptr);
    tap("base/box_popup_message/button_yes");
    const ST_ITEM* potion = ItemInven::getInstance()->getInvenItemWithId(1, "itpthp_s");
    ASSERT_NE(potion, nullptr);
    // The slot stores the key of the inventory entry, not the item id.
    EXPECT_EQ(leader->heroInfo->potionSlots[0], potion->pk);
}

TEST_F(QuestRewardTest, TheLastEscapeQuestEndsTheTutorialAndSavesOnNormalOnly) {
    const std::string playData = getSaveDataFilePath(LOCAL_DATA_PLAY_DATA);
    // Difficulty 1 has to run first: it expects no save file, and the file written at difficulty 0
    // would still be there if the order were turned round.
    for (int difficulty : {1, 0}) {
        SCOPED_TRACE(difficulty);
        GameProgress* progress = GameProgress::getInstance();
        progress->difficulty = difficulty;
        progress->tutorialFlag = 1;
        progress->setLastSavedMapId("map_village");
        ASSERT_NE(handIn("mq_escape_3"), nullptr);
        EXPECT_EQ(progress->tutorialFlag, 1);  // OK ends it, not the popup
        tap("base/box_popup_message/button_yes");
        EXPECT_EQ(progress->tutorialFlag, 0);
        // On both difficulties OK moves the last saved map to the current one in memory; only the
        // file depends on the difficulty.
        EXPECT_EQ(progress->lastSavedMapId, progress->currentMapId);
        EXPECT_EQ(std::filesystem::exists(playData), difficulty == 0);
    }
}

TEST_F(QuestRewardTest, MendsAFullInventoryAMissingRowAndTapsBesideThePopup) {
    ItemInven* inven = ItemInven::getInstance();
    // Capping the size at the present number of entries makes the inventory full without filling
    // it.
    inven->getItemInvenP(0)->maxSize = static_cast<int32_t>(inven->getItemInvenP(0)->items.size());
    const int64_t flails = inven->getItemTotalCountWithID("fit_iron_helm");
    GameProgress::getInstance()->difficulty = 0;
    ASSERT_NE(handIn("mq_citadel_2"), nullptr);
    // At difficulty 0 this quest gives one helm, against three at difficulty 2.
    EXPECT_EQ(inven->getItemTotalCountWithID("fit_iron_helm"), flails + 1);  // added with force

    // the dialogue's own parts take no touch while a popup is up
    DialogLayer* layer = dialog();
    // The handlers are called directly, so no popup can catch the touch first. The handlers
    // themselves must ignore it, or the layer would advance or close.
    layer->nextBtnCallBack(nullptr, eng::ui::Widget::TouchEventType::ENDED);
    layer->skipBtnCallBack(nullptr, eng::ui::Widget::TouchEventType::ENDED);
    EXPECT_EQ(dialog(), layer);
    EXPECT_EQ(layer->getRewardPopupKind(), DialogLayer::REWARD_POPUP_REWARD);
    // The popup is dropped without OK, so that the next part starts with no dialogue up.
    scene->removeDialogNode();

    // a quest without a reward row completes and OK closes
    QUEST_INFO stray;
    // A record built by hand with an id the reward tables don't hold. It is passed straight to the
    // popup, since the lookup by id would not find it.
    stray.questId = "sq_not_in_the_tables";
    stray.status = QUEST_REWARD;
    ASSERT_NE(runQuestRewardPopup(scene, &stray), nullptr);
    EXPECT_EQ(text("base/reward_panel/gold_box/num"), "");
    EXPECT_FALSE(shown("base/reward_panel/item_box"));
    EXPECT_EQ(stray.status, QUEST_COMPLETED);
    tap("base/box_popup_message/button_yes");
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(scene->getSubPopupCount(), 0);
}

TEST_F(QuestRewardTest, AQuestDialogueAtRewardEndsUnderItsPopup) {
    // The status is set before the dialogue starts, because it decides which dialogue of the quest
    // is run, here the reward one.
    QUEST_INFO* q = quest("mq_prologue_1");
    runQuestDialog(scene, "mq_prologue_1");
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(dialog()->getDialogId(), "dlg_pro_1_r");
    // The count is taken before the loop, so it doesn't depend on what the taps do to the layer.
    // One tap per line brings the dialogue past its last line, and the popup opens.
    const size_t lines = dialog()->getLines().size();
    for (size_t i = 0; i < lines; ++i)
        dialog()->nextBtnCallBack(nullptr, eng::ui::Widget::TouchEventType::ENDED);
    ASSERT_NE(dialog(), nullptr);  // the layer stays under the popup
    EXPECT_EQ(dialog()->getRewardPopupKind(), DialogLayer::REWARD_POPUP_REWARD);
    EXPECT_EQ(q->status, QUEST_COMPLETED);
    // Dialogue and popup share one layer and count as one sub-popup; counting both would leave 1
    // after OK.
    EXPECT_EQ(scene->getSubPopupCount(), 1);
    tap("base/box_popup_message/button_yes");
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(scene->getSubPopupCount(), 0);

    // "-1" for the reward dialogue: the popup at once over a hidden dialogue
    quest("mq_escape_3");
    runQuestDialog(scene, "mq_escape_3");
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(dialog()->getRewardPopupKind(), DialogLayer::REWARD_POPUP_REWARD);
    // No dialogue was loaded, so the layer exists only to carry the popup, and its own parts must
    // stay hidden behind it.
    EXPECT_TRUE(dialog()->getLines().empty());
    for (const char* part : {"button_skip", "box_dialog", "monologue"})
        EXPECT_FALSE(eng::findPath(dialog()->getBaseNode(), part)->isVisible()) << part;
    EXPECT_EQ(scene->getSubPopupCount(), 1);
    tap("base/box_popup_message/button_yes");
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(scene->getSubPopupCount(), 0);
}

TEST(QuestBonusBox, OneCandidateIsGrantedAndLeftAlonePending) {
    testsupport::GameDataScope data;
    GameCommonInfo* common = GameCommonInfo::getInstance();
    ItemInven* inven = ItemInven::getInstance();
    // each roll modulo 4 draws its candidate of yellow_box2, the "-1" cell skipped
    std::vector<std::string> seen;
    for (int roll = 0; roll < 4; ++roll) {
        // The device serves a seed picked so that the first roll modulo 4 equals the loop value.
        // It is replaced on each pass, so one pass can't use up another's numbers.
        plat::ScopedRandomDevice device(std::make_shared<plat::SequenceRandomDevice>(
            std::vector<std::uint32_t>{testsupport::seedForRoll(roll, 4)}));
        const int gold = inven->getGold(), gem = inven->getGem();
        // Two old entries are planted so that a size of 1 proves the list was replaced rather than
        // added to.
        common->gachaBoxResultList = {{"stale", 1, 0}, {"stale", 2, 0}};
        addInvenQstRwdGachaBoxOpenItem("yellow_box2");
        ASSERT_EQ(common->gachaBoxResultList.size(), 1u);
        const GACHA_BOX_INFO got = common->gachaBoxResultList.front();
        if (got.id == "rwt_gold") {
            EXPECT_EQ(inven->getGold(), gold + 3000);
        }
        if (got.id == "rwt_gem") {
            EXPECT_EQ(inven->getGem(), gem + 20);
        }
        if (got.id == "itpthp_m") {
            EXPECT_EQ(got.count, 3);
        }
        if (got.id == "fit_iron_helm") {
            // For equipment the result carries the key of the new piece, and that key must lead to
            // an entry of inventory 0.
            EXPECT_NE(inven->getInvenItemWithPK(0, got.itemKey), nullptr);
        }
        seen.push_back(got.id);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"rwt_gold", "rwt_gem", "itpthp_m", "fit_iron_helm"}));
    // The last pass left one result in the list, so an empty list here shows that an unknown box
    // clears it too.
    addInvenQstRwdGachaBoxOpenItem("no_such_box");
    EXPECT_TRUE(common->gachaBoxResultList.empty());
}

}  // namespace
