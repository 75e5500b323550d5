// The interaction button's popups on the shipped data: the quest accept
// popup by difficulty, the quest list of a giver and its two paths, the
// waypoint list and its move question.

#include <string>
#include <vector>

#include "core/GameCommonInfo.h"
#include "core/GameProgress.h"
#include "core/HeroBandInfo.h"
#include "eng/Director.h"
#include "eng/ui/UI.h"
#include "events/DialogLayer.h"
#include "events/QuestFunctions.h"
#include "hud/GamePlayHUDLayer.h"
#include "hud/HudSceneFixture.h"
#include "play/TileMapCombineNode.h"
#include "units/GameUnitB2DBodyNode.h"

namespace {

using T = eng::ui::Widget::TouchEventType;

// These tests open popups on a loaded scene's HUD and judge them by two things: the node tree
// under the popup node, read by path, and the scene's sub-popup count. The check for 0 in SetUp
// lets each test compare against absolute counts.
class HudQuestPopupsTest : public HudSceneFixture {
  protected:
    void SetUp() override {
        HudSceneFixture::SetUp();
        // Taps are dropped while the HUD's input lock runs, so the lock has to run out before a
        // test touches anything.
        h.step(31);
        ASSERT_EQ(scene->getSubPopupCount(), 0);
    }
    // The difficulty sits in a singleton that the accept popup test changes. It goes back to 0
    // here, which also happens when a failed assertion ends that test early.
    void TearDown() override {
        GameProgress::getInstance()->difficulty = 0;
        HudSceneFixture::TearDown();
    }
    // Writes the status straight into the shared quest record, so the HUD and the dialogue layer
    // see it. An unknown id gives null and changes nothing.
    QUEST_INFO* quest(const char* id, int status) {
        QUEST_INFO* q = getOneQuestInfo(id);
        if (q) q->status = status;
        return q;
    }
    /// The popup's layout tree (the popup node holds it).
    eng::Node* popup() const {
        // Gives null both when no popup is open and when the holder is still empty. The paths in
        // text() and shown() start below this node, at "base".
        eng::Node* node = hud->getPopupNode();
        return node && !node->getChildren().empty() ? node->getChildren().front() : nullptr;
    }
    std::string text(const char* path) const {
        auto* t = eng::findPath<eng::ui::Text>(popup(), path);
        return t ? t->getString() : "<none>";
    }
    bool shown(const char* path) const {
        // False stands for a missing node as well as for a hidden one, so expecting false does not
        // prove that the node exists.
        eng::Node* n = eng::findPath(popup(), path);
        return n && n->isVisible();
    }
    void tapCentre(eng::Node* node) {
        // The centre is taken in the node's own space and then converted, so a row inside a list
        // is hit where it really lies on the screen.
        const eng::Size s = node->getContentSize();
        h.tap(node->convertToWorldSpace(eng::Vec2(s.width / 2, s.height / 2)));
    }
};

TEST_F(HudQuestPopupsTest, AcceptPopupRaisesTheLevelByDifficultyExceptForKeptQuests) {
    struct Case {
        const char* id;
        int difficulty;
        const char* level;
        // An empty name means that the reward's label is not compared for this row.
        const char* rewardName;
        bool icon;
    };
    // Each step of difficulty adds 100 to the level: the wolf hunt goes from 5 to 105 and 205, and
    // 203 for sq_ironspark is 3 + 200. The arena quest is a kept one and stays at 10 even on
    // difficulty 2.
    for (const Case& c :
         {Case{"sq_wolf_hunt", 0, "5 Level", "", true}, Case{"sq_wolf_hunt", 1, "105 Level", "", true},
          Case{"sq_wolf_hunt", 2, "205 Level", "", true},
          Case{"sq_arena_wolf_1", 2, "10 Level", "Skill Point 1", false},
          Case{"sq_ironspark", 2, "203 Level", "Stat Point 4", false}}) {
        SCOPED_TRACE(std::string(c.id) + " " + std::to_string(c.difficulty));
        GameProgress::getInstance()->difficulty = c.difficulty;
        QUEST_INFO* q = quest(c.id, QUEST_UNLOCKED);
        ASSERT_NE(q, nullptr);
        hud->showQuestAcceptPopup(q);
        EXPECT_EQ(text("base/box_popup_message/text_level"), c.level);
        EXPECT_EQ(text("base/box_popup_message/text_title"), getLocalString(c.id));
        EXPECT_EQ(shown("base/reward_panel/item_box/icon_box"), c.icon);
        if (*c.rewardName) EXPECT_EQ(text("base/reward_panel/item_box/name"), c.rewardName);
        // The popup of the previous row is still open when the next one is shown. The count stays
        // at 1 on all five passes, so a replacement gives up the old hold before or as it takes
        // its own.
        EXPECT_EQ(scene->getSubPopupCount(), 1);
    }
    // the wolf card's icon is a frame of the taming heads
    GameProgress::getInstance()->difficulty = 2;
    hud->showQuestAcceptPopup(quest("sq_wolf_hunt", QUEST_UNLOCKED));
    auto* icon = eng::findPath<eng::ui::ImageView>(popup(), "base/reward_panel/item_box/icon_box/icon");
    ASSERT_NE(icon, nullptr);
    EXPECT_TRUE(icon->hasTexture());
    EXPECT_TRUE(shown("base/reward_panel/item_box/icon_box/num"));  // two cards in hell
    // Later closes it and lets the map move
    h.step(31);
    auto* later = eng::findPath<eng::ui::Button>(popup(), "base/box_popup_message/button_no");
    ASSERT_NE(later, nullptr);
    // Opening a popup starts the input lock again, which is why frames are stepped before this
    // tap.
    tapCentre(later);
    EXPECT_EQ(hud->getPopupNode(), nullptr);
    EXPECT_EQ(scene->getSubPopupCount(), 0);
}

TEST_F(HudQuestPopupsTest, QuestListOfAGiverOffersQuestsToTakeAndToHandIn) {
    quest("sq_wolf_hunt", QUEST_UNLOCKED);
    quest("mq_town_1", QUEST_ACCEPTED);
    quest("sq_ironspark", QUEST_REWARD);
    MAP_OBJ_NODE giver;
    // The accepted quest stands first, so the wolf hunt can reach row 0 only if the filter drops
    // mq_town_1. The other two keep the giver's order and become rows 0 and 1.
    giver.objQuestIds = {"mq_town_1", "sq_wolf_hunt", "sq_ironspark"};
    // Kind 2 goes with a map object in the third field. The village test below uses kind 1 with a
    // unit in the second field, and the button gets a different tag for each.
    std::vector<ACTION_BUTTON_SHOW_UNIT_INFO> list = {{2, nullptr, &giver, 20.f, nullptr}};
    hud->setActionButtonShow(true, &list);
    EXPECT_EQ(hud->getInteractionButton()->getTag(), GamePlayHUDLayer::kTagObjectQuestList);
    hud->interactionButtonTouch(static_cast<int>(T::BEGAN));
    hud->interactionButtonTouch(static_cast<int>(T::ENDED));
    ASSERT_NE(hud->getPopupNode(), nullptr);
    EXPECT_EQ(scene->getSubPopupCount(), 1);
    // the accepted quest is not listed; names are coloured by status
    ASSERT_EQ(hud->getQuestRows().size(), 2u);
    auto* first = static_cast<eng::ui::Widget*>(hud->getQuestRows()[0].widget);
    auto* second = static_cast<eng::ui::Widget*>(hud->getQuestRows()[1].widget);
    EXPECT_EQ(first->getName(), "sq_wolf_hunt");
    // Row 0 can be taken and is blue, row 1 can be handed in and is yellow.
    EXPECT_EQ(eng::findPath(first, "content_panel/name")->getColor(), eng::Color3B(0, 150, 255));
    EXPECT_EQ(eng::findPath(second, "content_panel/name")->getColor(), eng::Color3B(255, 230, 80));
    EXPECT_EQ(eng::findPath<eng::ui::Text>(first, "content_panel/area")->getString(),
              getLocalString("mapname_village"));
    // World y grows upward, so the smaller value puts the second row below the first.
    EXPECT_LT(second->convertToWorldSpace({}).y, first->convertToWorldSpace({}).y);

    // a tap while the input lock runs does nothing; then the quest to take
    // opens the accept popup in place of the list
    tapCentre(first);
    EXPECT_NE(hud->getListView(), nullptr);
    h.step(31);
    tapCentre(first);
    EXPECT_EQ(hud->getListView(), nullptr);
    EXPECT_EQ(text("base/box_popup_message/text_title"), getLocalString("sq_wolf_hunt"));
    // The list's hold on the map passes to the accept popup: still one, neither zero nor two.
    EXPECT_EQ(scene->getSubPopupCount(), 1);

    // the quest to hand in goes through the dialogue layer's reward popup,
    // which alone holds the map
    hud->showQuestListpopup(2, &giver);
    h.step(31);
    // Opening the accept popup did not accept the wolf hunt, so it is still listed as row 0 and
    // sq_ironspark is still row 1.
    tapCentre(static_cast<eng::Node*>(hud->getQuestRows()[1].widget));
    EXPECT_EQ(hud->getPopupNode(), nullptr);
    auto* dialog = dynamic_cast<DialogLayer*>(scene->getDialogLayer());
    ASSERT_NE(dialog, nullptr);
    EXPECT_NE(dialog->getRewardPopup(), nullptr);
    // This compares pointers: the dialogue layer must hold the shared record itself, not a copy of
    // it.
    EXPECT_EQ(dialog->getQuest(), getOneQuestInfo("sq_ironspark"));
    EXPECT_FALSE(hud->isHudMenuShown());
    EXPECT_EQ(scene->getSubPopupCount(), 1);
}

TEST_F(HudQuestPopupsTest, WaypointListGreysTheCurrentAreaAndAsksBeforeTheMove) {
    auto& waypoints = GameCommonInfo::getInstance()->waypointList;
    waypoints.clear();
    // The third value decides whether a waypoint is listed and the fourth whether its row shows
    // the alert mark. With 0 the field is left out; with 1 and 1 the dungeon is listed and marked.
    waypoints.push_back({"map_village", "mapname_village", 1, 0});
    waypoints.push_back({"map_field_1", "mapname_field_1", 0, 0});
    waypoints.push_back({"map_dungeon_1", "mapname_dungeon_1", 1, 1});
    hud->showWayPointListPopup("map_village");
    eng::Node* list = hud->getListView();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(scene->getSubPopupCount(), 1);
    h.step(31);

    // only open waypoints are listed: the village row is grey and takes no tap
    auto findRow = [&](const char* mapId) -> eng::Node* {
        // Searches the whole tree below the list with an explicit stack, since the rows carry
        // their map id as node name but may lie at any depth. Null means that no such row exists,
        // which is how the closed waypoint is checked.
        std::vector<eng::Node*> stack = {list};
        while (!stack.empty()) {
            eng::Node* n = stack.back();
            stack.pop_back();
            if (n->getName() == mapId) return n;
            for (eng::Node* c : n->getChildren()) stack.push_back(c);
        }
        return nullptr;
    };
    eng::Node* here = findRow("map_village");
    eng::Node* crypt = findRow("map_dungeon_1");
    ASSERT_NE(here, nullptr);
    ASSERT_NE(crypt, nullptr);
    EXPECT_EQ(findRow("map_field_1"), nullptr);
    EXPECT_EQ(here->getChildByName("text")->getColor(), eng::Color3B(80, 80, 80));
    EXPECT_TRUE(crypt->getChildByName("alert")->isVisible());
    tapCentre(here);
    EXPECT_EQ(hud->getAskPopup(), nullptr);

    tapCentre(crypt);
    ASSERT_NE(hud->getAskPopup(), nullptr);
    auto* question = eng::findPath<eng::ui::Text>(hud->getAskPopup(), "base/box_popup_message/text_contents");
    std::string expected = getLocalString("ask_move_wp");
    // The question names the area by the text stored under the map id itself, not under the
    // "mapname_" key of the waypoint. A text without "%s" would make replace throw, as find then
    // returns npos.
    expected.replace(expected.find("%s"), 2, getLocalString("map_dungeon_1"));
    EXPECT_EQ(question->getString(), expected);
    EXPECT_EQ(scene->getSubPopupCount(), 1);  // the question holds no count
    // the back key closes the question first, the list stays
    EXPECT_TRUE(hud->checkOnKeyReleased(eng::KeyCode::KEY_BACK, nullptr));
    EXPECT_EQ(hud->getAskPopup(), nullptr);
    EXPECT_NE(hud->getPopupNode(), nullptr);

    h.step(31);
    // Only the question was closed, so the list is still up and crypt still points to a live row.
    tapCentre(crypt);
    ASSERT_NE(hud->getAskPopup(), nullptr);
    h.step(31);
    // the yes button carries the map id as its name
    eng::Node* yes = eng::findPath(hud->getAskPopup(), "base/box_popup_message/map_dungeon_1");
    ASSERT_NE(yes, nullptr);
    tapCentre(yes);
    EXPECT_EQ(GameProgress::getInstance()->currentMapId, "map_dungeon_1");
}

}  // namespace

namespace {

// The shipped village after the prologue: the smith gives two quests.
class VillageGiverTest : public HudSceneFixture {
  protected:
    void beforeLoading() override {
        // The band's hero, the intro flag and the current map are all set before the area is
        // loaded, because the fixture loads it right after this hook. A flag id that is not in the
        // list is passed over silently.
        HeroBandInfo::getInstance()->addHeroToBand("chhero_heyni", 1);
        for (EVENT_FLAGE_DATA& f : GameCommonInfo::getInstance()->globalEventFlagList)
            if (f.flagId == "gflg_intro_done") f.value = 1;
        GameProgress::getInstance()->setCurrentMapId("map_village");
    }
};

TEST_F(VillageGiverTest, TheSmithOffersHisTwoQuestsThroughHisQuestList) {
    TileMapCombineNode* map = scene->getMapNode();
    ASSERT_NE(map, nullptr);
    GameUnitB2DBodyNode* smith = map->getNpcUnitBodyNode("chnpc_smith");
    ASSERT_NE(smith, nullptr);
    // Copying the ids into a vector makes the comparison cover their order as well as their
    // number.
    EXPECT_EQ(std::vector<std::string>(smith->npcQuestIds.begin(), smith->npcQuestIds.end()),
              (std::vector<std::string>{"sq_wolf_hunt", "sq_ironspark"}));
    // mq_town_1 is unlocked too but is not one of the smith's ids, so the two rows at the end show
    // that the list is drawn from the giver and not from every unlocked quest.
    for (const char* id : {"sq_wolf_hunt", "sq_ironspark", "mq_town_1"}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(getOneQuestInfo(id)->status, QUEST_UNLOCKED);
    }
    // (the button may show the elder, who stands by the start)
    hud->setActionButtonShow(false, nullptr);
    std::vector<ACTION_BUTTON_SHOW_UNIT_INFO> list = {{1, smith, nullptr, 20.f, nullptr}};
    hud->setActionButtonShow(true, &list);
    EXPECT_EQ(hud->getInteractionButton()->getTag(), GamePlayHUDLayer::kTagUnitQuestList);
    // The button's name is the id of the first quest on offer.
    EXPECT_EQ(hud->getInteractionButton()->getName(), "sq_wolf_hunt");
    EXPECT_EQ(hud->getInteractionLabel()->getString(), getLocalString("act_btn_qt_check"));
    hud->showQuestListpopup(1, smith);
    EXPECT_EQ(hud->getQuestRows().size(), 2u);
}

}  // namespace
