// The list and number pages of the developer menu: quest states and their
// apply, waypoints, event flags, pet taming, the leader's and the monsters'
// levels, and the map jump.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "CheatPopupFixture.h"
#include "core/GameProgress.h"
#include "core/HeroBandInfo.h"
#include "core/HeroInfo.h"
#include "core/LocalDataFiles.h"
#include "core/PlaySceneServices.h"
#include "devtools/CheatMainPopup.h"
#include "eng/FileUtils.h"
#include "eng/Sprite.h"
#include "eng/ui/Button.h"
#include "eng/ui/Text.h"
#include "events/QuestFunctions.h"
#include "plat/Clock.h"
#include "play/LoadingScene.h"
#include "play/TileMapCombineNode.h"
#include "support/RollSeeds.h"
#include "units/GameAINode.h"
#include "units/GameUnitB2DBodyNode.h"

namespace {

using TouchType = CheatMainPopup::TouchType;

class CheatListPagesTest : public CheatPopupFixture {
  protected:
    CheatMainPopup* open() { return openCheat<CheatMainPopup>(0); }
    eng::ui::Button* row(CheatMainPopup* popup, const std::string& name) {
        return findNamed<eng::ui::Button>(popup->getBaseNode(), name);
    }
    static eng::ui::TextField* rowField(eng::ui::Button* button) {
        auto* base = button ? static_cast<eng::Node*>(button->getUserData()) : nullptr;
        return base ? base->getChildByName<eng::ui::TextField>("TextField_0") : nullptr;
    }
    static eng::ui::TextField* numberField(CheatMainPopup* popup) {
        return eng::findPath<eng::ui::TextField>(popup->getBaseNode(), "hide_bg/info_txt_0/num_text");
    }
    static bool slotWritten(int slot) {
        return eng::FileUtils::getInstance()->isFileExist(getSaveDataFilePath(slot));
    }
};

/// Counts the quest checks the quest page asks the event engine for.
struct CountingQuestEvents : QuestEventServices {
    int checks = 0, runs = 0;
    void checkQuestCheckEvent() override { ++checks; }
    void checkRunQuestEvent() override { ++runs; }
};

class CheatDungeonPagesTest : public CheatListPagesTest {
  protected:
    void beforeLoading() override {
        CheatListPagesTest::beforeLoading();
        GameProgress::getInstance()->currentMapId = "map_dungeon_1";
    }
};

class CheatFieldPagesTest : public CheatListPagesTest {
  protected:
    void beforeLoading() override {
        CheatListPagesTest::beforeLoading();
        GameProgress::getInstance()->currentMapId = "map_field_1";
    }
};

}  // namespace

TEST_F(CheatListPagesTest, QuestPressesCycleTheStatesAndStampTheirTimes) {
    plat::ScopedClock clock(std::make_shared<plat::ManualClock>(1700000500));
    CheatMainPopup* popup = open();
    ASSERT_NE(popup, nullptr);
    tap(findNamed(popup, "Quest List"));
    const std::string id = "mq_escape_2";
    QUEST_INFO* quest = getOneQuestInfo(id);
    ASSERT_NE(quest, nullptr);
    quest->status = QUEST_LOCKED;
    quest->stTime = 42;
    eng::ui::Button* button = row(popup, id);
    ASSERT_NE(button, nullptr);
    auto* text = static_cast<eng::Node*>(button->getUserData())->getChildByName<eng::ui::Text>("text_0");
    EXPECT_EQ(text->getString().rfind(id + "\n", 0), 0u);
    struct Step {
        const char* word;
        int status;
        int64_t stamp;
    };
    const Step steps[] = {{"unlocked", 1, 1700000500},
                          {"accepted", 2, 1700000600},
                          {"reward", 3, 1700000600},
                          {"completed", 4, 1700000800},
                          {"locked", 0, 0}};
    int64_t now = 1700000500;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.word);
        plat::ScopedClock at(std::make_shared<plat::ManualClock>(now));
        tap(button);
        EXPECT_EQ(button->getTitleText(), s.word);
        EXPECT_EQ(quest->status, s.status);
        EXPECT_EQ(quest->stTime, s.stamp);
        now += 100;
    }
    // Pressing changes the state only: nothing is written.
    EXPECT_FALSE(slotWritten(LOCAL_DATA_QUEST_STATUS));
}

TEST_F(CheatListPagesTest, QuestApplyWritesTheQuestStatesAndRunsBothChecksOnce) {
    CountingQuestEvents events;
    QuestEventServices* previous = questEventServices();
    setQuestEventServices(&events);
    CheatMainPopup* popup = open();
    ASSERT_NE(popup, nullptr);
    tap(findNamed(popup, "Quest List"));
    tap(row(popup, "mq_escape_2"));
    const int hides = hud->requests().actionButtonHide;
    tap(eng::findPath(popup->getBaseNode(), "box/button_apply"));
    setQuestEventServices(previous);
    EXPECT_EQ(events.checks, 1);
    EXPECT_EQ(events.runs, 1);
    EXPECT_EQ(hud->requests().actionButtonHide, hides + 1);
    for (int slot = 2; slot <= kLocalDataSlotCount; ++slot)
        EXPECT_EQ(slotWritten(slot), slot == LOCAL_DATA_QUEST_STATUS) << "slot " << slot;
    GameCommonInfo::getInstance()->loadQuestStatusData();
    EXPECT_EQ(getOneQuestInfo("mq_escape_2")->status, QUEST_UNLOCKED);
}

TEST_F(CheatListPagesTest, WaypointsToggleOpenAllAndReloadWithoutSaving) {
    GameCommonInfo* common = GameCommonInfo::getInstance();
    common->initWaypointStatusDataList();
    ASSERT_GE(common->waypointList.size(), 2u);
    for (WAY_POINT_INFO& w : common->waypointList) w.status = w.newMark = 0;
    CheatMainPopup* popup = open();
    ASSERT_NE(popup, nullptr);
    tap(findNamed(popup, "Waypoint List"));
    ASSERT_EQ(popup->getRowButtons().size(), common->waypointList.size());
    WAY_POINT_INFO& first = common->waypointList.front();
    eng::ui::Button* button = row(popup, first.mapId);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getTitleText(), "Close");
    tap(button);
    EXPECT_EQ(button->getTitleText(), "Open");
    EXPECT_EQ(first.status, 1);
    EXPECT_EQ(first.newMark, 1);
    tap(button);
    EXPECT_EQ(button->getTitleText(), "Close");
    EXPECT_EQ(first.status, 0);
    EXPECT_EQ(first.newMark, 0);

    // One already open keeps its mark as it is when all open.
    WAY_POINT_INFO& last = common->waypointList.back();
    last.status = 1;
    tap(eng::findPath(popup->getBaseNode(), "box/button_all_open"));
    for (const WAY_POINT_INFO& w : common->waypointList) {
        EXPECT_EQ(w.status, 1) << w.mapId;
        EXPECT_EQ(w.newMark, &w == &last ? 0 : 1) << w.mapId;
    }
    for (eng::ui::Button* b : popup->getRowButtons()) EXPECT_EQ(b->getTitleText(), "Open");

    tap(eng::findPath(popup->getBaseNode(), "box/button_apply"));
    eng::Scene* next = eng::Director::getInstance()->getPendingScene();
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next->getChildByTag(LoadingScene::kLayerTag), nullptr);
    for (int slot = 2; slot <= kLocalDataSlotCount; ++slot)
        EXPECT_FALSE(slotWritten(slot)) << "slot " << slot;
}

TEST_F(CheatListPagesTest, FlagsTakeTheTypedNumberOrTheirThirdValue) {
    GameCommonInfo* common = GameCommonInfo::getInstance();
    ASSERT_FALSE(common->globalEventFlagList.empty());
    EVENT_FLAGE_DATA& global = common->globalEventFlagList.front();
    scene->getPlayFlags().push_back({"pflg_spare", 0, 6});
    scene->getPlayFlags().push_back({"pflg_plain", 0, -1});
    // A play-scope flag of the same name as a game-wide one: the game-wide one wins.
    scene->getPlayFlags().push_back({global.flagId, 0, -1});
    struct Case {
        bool globalPage;
        std::string name;
        const char* typed;
        int expected;
    };
    const Case cases[] = {{true, global.flagId, "12", 12},
                          {false, "pflg_plain", "-3", -3},
                          {false, "pflg_spare", "40", 6},
                          {false, global.flagId, "77", 77}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CheatMainPopup* popup = open();
        ASSERT_NE(popup, nullptr);
        tap(findNamed(popup, c.globalPage ? "Global Event Flag" : "Local Event Flag"));
        eng::ui::Button* button = row(popup, c.name);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->getTitleText(), c.name);
        rowField(button)->setString(c.typed);
        tap(button);
        EXPECT_EQ(rowField(button)->getString(), std::to_string(c.expected));
    }
    EXPECT_EQ(global.value, 77);
    EXPECT_EQ(scene->getPlayFlags().back().value, 0);
    EXPECT_EQ(scene->getOneEventFlageData("pflg_spare")->value, 6);
    EXPECT_EQ(scene->getOneEventFlageData("pflg_plain")->value, -3);
}

TEST_F(CheatListPagesTest, TamingAddsAPetAtTheTypedLevelAndItsRolledClass) {
    EXPECT_EQ(CheatMainPopup::tamingGradeClass(4), 2);
    EXPECT_EQ(CheatMainPopup::tamingGradeClass(5), 1);
    EXPECT_EQ(CheatMainPopup::tamingGradeClass(54), 1);
    EXPECT_EQ(CheatMainPopup::tamingGradeClass(55), 0);
    HeroBandInfo* band = HeroBandInfo::getInstance();
    struct Case {
        const char* typed;
        int roll;
        int level;
        int grade;
    };
    const Case cases[] = {{"0", 4, 1, 2}, {"999", 5, 300, 1}, {"12", 54, 12, 1}, {"x", 55, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        CheatMainPopup* popup = open();
        ASSERT_NE(popup, nullptr);
        tap(findNamed(popup, "Pet Taming"));
        eng::ui::Button* button = row(popup, "chmon_wolf_b");
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(rowField(button)->getString(), "1");
        EXPECT_FALSE(button->getChildren().empty());  // the portrait
        rowField(button)->setString(c.typed);
        const size_t pets = band->pets.size();
        const size_t mapChildren = scene->getMapNode()->getChildren().size();
        {
            plat::ScopedRandomDevice rolls(testsupport::constantRolls(c.roll));
            tap(button);
        }
        ASSERT_EQ(band->pets.size(), pets + 1);
        EXPECT_EQ(band->pets.back().unitId, "chmon_wolf_b");
        EXPECT_EQ(band->pets.back().level, c.level);
        EXPECT_EQ(band->pets.back().petGrade, c.grade);
        EXPECT_EQ(scene->getMapNode()->getChildren().size(), mapChildren);  // the stand-in unit is gone
    }
    CheatMainPopup* popup = shownCheat<CheatMainPopup>();
    auto success = [&] {
        for (eng::Node* child : popup->getChildren())
            if (auto* s = dynamic_cast<eng::Sprite*>(child); s && s->getLocalZOrder() == 3) return true;
        return false;
    };
    EXPECT_TRUE(success());
    h.step(170);
    EXPECT_TRUE(success());
    h.step(20);
    EXPECT_FALSE(success());
}

TEST_F(CheatListPagesTest, LeaderLevelResetsThePointsToTheNewLevel) {
    GameUnitB2DBodyNode* leader = scene->getLeaderUnit();
    ASSERT_NE(leader, nullptr);
    ST_HERO_INFO* hero = leader->heroInfo;
    ASSERT_NE(hero, nullptr);
    struct Case {
        int from, spentStat, extraStat, typed;
        int freeStat;
        bool refunded;
    };
    const Case cases[] = {
        {5, 3, 2, 10, 18 - 3 + 2, false},  // raising keeps what is spent
        {10, 12, 1, 4, 2 * 3 + 1, true},   // lowering below what is spent refunds it all
        {5, 0, 0, 999, 2 * 299, false},    // the page keeps to 300
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        leader->changeLevel(c.from);
        for (int& p : hero->spentStatPoints) p = 0;
        hero->spentStatPoints[0] = c.spentStat;
        hero->extraStatPoints = c.extraStat;
        hero->extraSkillPoints = 1;
        CheatMainPopup* popup = open();
        ASSERT_NE(popup, nullptr);
        tap(findNamed(popup, "Change Hero Info"));
        ASSERT_NE(numberField(popup), nullptr);
        EXPECT_EQ(numberField(popup)->getString(), std::to_string(c.from));
        numberField(popup)->setString(std::to_string(c.typed));
        tap(eng::findPath(popup->getBaseNode(), "hide_bg/apply_btn"));
        const int level = std::min(c.typed, 300);
        EXPECT_EQ(leader->unitLevel, level);
        EXPECT_EQ(hero->level, level);
        EXPECT_EQ(hero->freeStatPoints, c.freeStat);
        EXPECT_EQ(hero->spentStatPoints[0], c.refunded ? 0 : c.spentStat);
        EXPECT_GE(hero->freeSkillPoints, 0);
        EXPECT_LE(hero->freeSkillPoints, 2 * (level - 1) + 1);
    }
    // The shop lists follow the last big move of the level.
    EXPECT_EQ(GameCommonInfo::getInstance()->shopBaseLevel, 300);
}

TEST_F(CheatListPagesTest, NumberPageStepsNeverGoBelowOne) {
    CheatMainPopup* popup = open();
    ASSERT_NE(popup, nullptr);
    tap(findNamed(popup, "Change Monster Info"));
    eng::ui::TextField* field = numberField(popup);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->getString(), std::to_string(scene->getMapNode()->mapLevel));
    field->setString("2");
    eng::Node* minus = eng::findPath(popup->getBaseNode(), "hide_bg/info_txt_0/btn_0");
    eng::Node* plus = eng::findPath(popup->getBaseNode(), "hide_bg/info_txt_0/btn_1");
    for (int i = 0; i < 3; ++i) tap(minus);
    EXPECT_EQ(field->getString(), "1");
    tap(plus);
    tap(plus);
    EXPECT_EQ(field->getString(), "3");
    // A close button of a page closes the whole container.
    tap(eng::findPath(popup->getBaseNode(), "hide_bg/close_btn"));
    EXPECT_EQ(hud->getCheatNode(), nullptr);
}

TEST_F(CheatFieldPagesTest, MonsterLevelSkipsNpcsObjectsAndTheDead) {
    TileMapCombineNode* map = scene->getMapNode();
    std::vector<GameUnitB2DBodyNode*> living;
    for (GameUnitB2DBodyNode* unit : map->monsterList) {
        if (unit->aiNode && unit->aiNode->aiState != AI_STATE_DEAD && unit->aiType != AI_TYPE_NPC &&
            unit->aiType != AI_TYPE_OBJECT)
            living.push_back(unit);
    }
    ASSERT_GE(living.size(), 4u);
    GameUnitB2DBodyNode* npc = living[0];
    GameUnitB2DBodyNode* object = living[1];
    GameUnitB2DBodyNode* dead = living[2];
    npc->aiType = AI_TYPE_NPC;
    object->aiType = AI_TYPE_OBJECT;
    dead->aiNode->aiState = AI_STATE_DEAD;
    const int before[3] = {npc->unitLevel, object->unitLevel, dead->unitLevel};
    const int level = map->mapLevel == 47 ? 48 : 47;
    CheatMainPopup* popup = open();
    ASSERT_NE(popup, nullptr);
    tap(findNamed(popup, "Change Monster Info"));
    numberField(popup)->setString(std::to_string(level));
    tap(eng::findPath(popup->getBaseNode(), "hide_bg/apply_btn"));
    EXPECT_EQ(map->mapLevel, level);
    for (size_t i = 3; i < living.size(); ++i) EXPECT_EQ(living[i]->unitLevel, level);
    EXPECT_EQ(npc->unitLevel, before[0]);
    EXPECT_EQ(object->unitLevel, before[1]);
    EXPECT_EQ(dead->unitLevel, before[2]);
}

TEST_F(CheatDungeonPagesTest, MapJumpMovesWithinTheFileAndReloadsForAnother) {
    TileMapCombineNode* map = scene->getMapNode();
    const MAP_NICK_POINT_INFO* boss = map->getOneMapNickPointInfo("", "pt_boss", 2);
    ASSERT_NE(boss, nullptr);
    CheatMainPopup* popup = open();
    ASSERT_NE(popup, nullptr);
    tap(findNamed(popup, "Move Map List"));
    eng::ui::Button* button = row(popup, "map_dungeon_1_boss");
    ASSERT_NE(button, nullptr);
    auto* text = static_cast<eng::Node*>(button->getUserData())->getChildByName<eng::ui::Text>("text_0");
    EXPECT_EQ(text->getString(), "map_dungeon_1_boss\n" + getLocalString("mapname_dungeon_1_boss"));

    // No row: nothing happens.
    eng::ui::Button* unknown = eng::ui::Button::create();
    unknown->setName("map_nowhere");
    popup->pressMapListMoveButton(unknown, TouchType::ENDED);
    EXPECT_EQ(GameProgress::getInstance()->currentMapId, "map_dungeon_1");
    EXPECT_NE(hud->getCheatNode(), nullptr);

    // The same map-parts file: the heroes move at once, and the area they
    // are in is the one a save or a reload keeps.
    tap(button);
    EXPECT_EQ(GameProgress::getInstance()->currentMapId, "map_dungeon_1_boss");
    EXPECT_EQ(eng::Director::getInstance()->getPendingScene(), nullptr);
    EXPECT_EQ(hud->getCheatNode(), nullptr);
    GameUnitB2DBodyNode* leader = scene->getLeaderUnit();
    ASSERT_NE(leader, nullptr);
    EXPECT_FLOAT_EQ(leader->getPositionX(), boss->x);
    EXPECT_FLOAT_EQ(leader->getPositionY(), boss->y);

    // Another file: the loading scene takes over.
    popup = open();
    tap(findNamed(popup, "Move Map List"));
    tap(row(popup, "map_village"));
    EXPECT_EQ(GameProgress::getInstance()->currentMapId, "map_village");
    eng::Scene* next = eng::Director::getInstance()->getPendingScene();
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next->getChildByTag(LoadingScene::kLayerTag), nullptr);
}
