// The developer menu: its rows stack from the top of the list, each row
// acts on the number typed into it, the save row reports only a save that
// landed, and the wipe row starts the game over as a first start.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <climits>
#include <filesystem>
#include <fstream>

#include "CheatPopupFixture.h"
#include "core/GameProgress.h"
#include "core/GameStatistic.h"
#include "core/ItemInven.h"
#include "core/LocalDataFiles.h"
#include "devtools/CheatItemInvenPopup.h"
#include "devtools/CheatMainPopup.h"
#include "devtools/CheatMapInfoPopup.h"
#include "eng/FileUtils.h"
#include "eng/ui/Button.h"
#include "eng/ui/Text.h"
#include "frontend/QuenmarkLogoScene.h"
#include "plat/WorkerThreads.h"
#include "units/GameUnitB2DBodyNode.h"

namespace {

class CheatMainPopupTest : public CheatPopupFixture {
  protected:
    CheatMainPopup* open() { return openCheat<CheatMainPopup>(0); }
    /// Types `text` into the row's field and presses the row.
    void typeAndPress(CheatMainPopup* popup, const std::string& row, const std::string& text) {
        auto* button = findNamed<eng::ui::Button>(popup, row);
        ASSERT_NE(button, nullptr) << row;
        auto* base = static_cast<eng::Node*>(button->getUserData());
        ASSERT_NE(base, nullptr);
        auto* field = base->getChildByName<eng::ui::TextField>("TextField_0");
        ASSERT_NE(field, nullptr);
        field->setString(text);
        tap(button);
    }
    static std::string fieldOf(CheatMainPopup* popup, const std::string& row) {
        auto* button = findNamed<eng::ui::Button>(popup, row);
        auto* base = button ? static_cast<eng::Node*>(button->getUserData()) : nullptr;
        auto* field = base ? base->getChildByName<eng::ui::TextField>("TextField_0") : nullptr;
        return field && field->isVisible() ? field->getString() : "(hidden)";
    }
    static eng::ui::ScrollView* listView(CheatMainPopup* popup) {
        return eng::findPath<eng::ui::ScrollView>(popup->getBaseNode(), "box/ScrollView");
    }
    /// The row button's place in the scroll view's inner container.
    static eng::Vec2 rowPlace(CheatMainPopup* popup, const std::string& name) {
        auto* view = listView(popup);
        auto* button = findNamed<eng::ui::Button>(popup, name);
        auto* base = button ? static_cast<eng::Node*>(button->getUserData()) : nullptr;
        if (!view || !base) return eng::Vec2(-1.f, -1.f);
        return view->getInnerContainer()->convertToNodeSpace(
            base->getParent()->convertToWorldSpace(base->getPosition()));
    }
};

// panel_0 stands 40 below the top of a 480-high list; rows are 70 apart and
// 60 high, anchored at their middle.
constexpr float kTopMargin = 40.f;
constexpr float kPitch = 70.f;
constexpr float kRowHalf = 30.f;

}  // namespace

TEST_F(CheatMainPopupTest, MainListStacksEveryRowFromTheTop) {
    CheatMainPopup* popup = open();
    ASSERT_NE(popup, nullptr);
    const auto& words = CheatMainPopup::mainRowWords();
    ASSERT_EQ(words.size(), 18u);
    EXPECT_EQ(popup->getRowNames(), words);
    eng::ui::ScrollView* view = listView(popup);
    ASSERT_NE(view, nullptr);
    const float inner = view->getInnerContainerSize().height;
    EXPECT_FLOAT_EQ(inner, kTopMargin + 17 * kPitch + kRowHalf);
    for (size_t i = 0; i < words.size(); ++i) {
        SCOPED_TRACE(words[i]);
        auto* button = findNamed<eng::ui::Button>(popup, words[i]);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->getTitleText(), words[i]);
        EXPECT_EQ(button->getTag(), 100 + static_cast<int>(i));
        EXPECT_FLOAT_EQ(rowPlace(popup, words[i]).y, inner - kTopMargin - kPitch * static_cast<float>(i));
    }
    // The list opens at its top: the first row shows, the last does not.
    const eng::Rect shown(view->convertToWorldSpace(eng::Vec2()), view->getContentSize());
    auto worldOf = [&](const std::string& w) {
        auto* b = findNamed<eng::ui::Button>(popup, w);
        return b->convertToWorldSpace(
            eng::Vec2(b->getContentSize().width / 2, b->getContentSize().height / 2));
    };
    EXPECT_TRUE(shown.containsPoint(worldOf("Map Info")));
    EXPECT_FALSE(shown.containsPoint(worldOf("Pet Taming")));
    // Only the rows with a value show their field.
    EXPECT_EQ(fieldOf(popup, "Map Info"), "(hidden)");
    EXPECT_EQ(fieldOf(popup, "Save File Delete"), "(hidden)");
    EXPECT_NE(fieldOf(popup, "Gold"), "(hidden)");
}

TEST_F(CheatMainPopupTest, ShortAndLongListsBothStartAtTheTop) {
    for (int count : {3, 30}) {
        SCOPED_TRACE(count);
        scene->getPlayFlags().clear();
        for (int i = 0; i < count; ++i)
            scene->getPlayFlags().push_back({"pflg_t" + std::to_string(i), i, -1});
        CheatMainPopup* popup = open();
        ASSERT_NE(popup, nullptr);
        popup->showLocalEvtFlagList();
        eng::ui::ScrollView* view = listView(popup);
        ASSERT_NE(view, nullptr);
        const float inner = view->getInnerContainerSize().height;
        // Three rows fit: the container keeps the view's height.
        EXPECT_FLOAT_EQ(inner, std::max(480.f, kTopMargin + (count - 1) * kPitch + kRowHalf));
        EXPECT_FLOAT_EQ(rowPlace(popup, "pflg_t0").y, inner - kTopMargin);
        const std::string last = "pflg_t" + std::to_string(count - 1);
        EXPECT_FLOAT_EQ(rowPlace(popup, last).y, inner - kTopMargin - (count - 1) * kPitch);
        EXPECT_EQ(fieldOf(popup, last), std::to_string(count - 1));
    }
}

TEST_F(CheatMainPopupTest, RowsStoreWhatIsTyped) {
    ItemInven* inven = ItemInven::getInstance();
    struct Case {
        const char* row;
        const char* text;
        int gold, gem, difficulty, controlType;
    };
    // -1: not checked by that case.
    const Case cases[] = {
        {"Game Difficulty", "2", -1, -1, 2, -1},
        {"Game Difficulty", "7", -1, -1, 0, -1},
        {"Game Difficulty", " +1", -1, -1, 1, -1},
        {"Gem", "12ab", -1, 12, -1, -1},
        {"Gem", "", -1, 0, -1, -1},
        {"Gem", "-", -1, 0, -1, -1},
        {"Gem", "-40", -1, -40, -1, -1},  // stored as typed
        {"Gem", "99999999999999999999", -1, INT_MAX, -1, -1},
        {"MV SK Control Type", "2", -1, -1, -1, 2},
        {"MV SK Control Type", "3", -1, -1, -1, 0},
        {"Gold", "1234", 1234, -1, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.row) + " <- '" + c.text + "'");
        CheatMainPopup* popup = open();
        ASSERT_NE(popup, nullptr);
        typeAndPress(popup, c.row, c.text);
        if (c.gold >= 0) {
            EXPECT_EQ(inven->getGold(), c.gold);
        }
        if (c.gem != -1) {
            EXPECT_EQ(inven->getGem(), c.gem);
        }
        if (c.difficulty >= 0) {
            EXPECT_EQ(GameProgress::getInstance()->difficulty, c.difficulty);
        }
        if (c.controlType >= 0) {
            EXPECT_EQ(GameCommonInfo::getInstance()->getOptionData().b_atk_ctr_type, c.controlType);
        }
        // A row keeps the popup open and shows nothing else.
        EXPECT_EQ(shownCheat<CheatMainPopup>(), popup);
    }
    // Gold is capped by the inventory, whatever is typed.
    CheatMainPopup* popup = open();
    typeAndPress(popup, "Gold", "99999999999999999999");
    const int capped = inven->getGold();
    EXPECT_LT(capped, INT_MAX);
    inven->setGold(INT_MAX);
    EXPECT_EQ(inven->getGold(), capped);
    // The control type lives for this run: no options file is written.
    EXPECT_FALSE(eng::FileUtils::getInstance()->isFileExist(getSaveDataFilePath(LOCAL_DATA_OPTIONS)));
    GameProgress::getInstance()->difficulty = 0;
}

TEST_F(CheatMainPopupTest, FieldsOpenOnTheCurrentValues) {
    ItemInven::getInstance()->setGold(321);
    ItemInven::getInstance()->setGem(45);
    GameProgress::getInstance()->difficulty = 2;
    GameCommonInfo::getInstance()->getOptionData().b_atk_ctr_type = 5;
    GameUnitB2DBodyNode* leader = scene->getLeaderUnit();
    ASSERT_NE(leader, nullptr);
    ASSERT_NE(leader->heroInfo, nullptr);
    leader->heroInfo->freeSkillPoints = 7;
    CheatMainPopup* popup = open();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(fieldOf(popup, "Gold"), "321");
    EXPECT_EQ(fieldOf(popup, "Gem"), "45");
    EXPECT_EQ(fieldOf(popup, "Game Difficulty"), "2");
    EXPECT_EQ(fieldOf(popup, "MV SK Control Type"), "0");
    EXPECT_EQ(fieldOf(popup, "Skill Point"), "7");
    typeAndPress(popup, "Skill Point", "31");
    EXPECT_EQ(leader->heroInfo->freeSkillPoints, 31);
    GameProgress::getInstance()->difficulty = 0;
}

TEST_F(CheatMainPopupTest, PlayDataSaveShowsSavedOnlyWhenTheSaveLanded) {
    const std::string saved = getLocalString("msg_data_saved");
    ASSERT_FALSE(saved.empty());
    auto messageShown = [&] { return findNamed(scene, "text_contents") != nullptr; };
    // A folder where the statistics' temporary goes: the save fails.
    const std::string blocker = getSaveDataFilePath(LOCAL_DATA_STATISTICS) + ".saving";
    ASSERT_TRUE(eng::FileUtils::getInstance()->createDirectory(blocker));
    CheatMainPopup* popup = open();
    ASSERT_NE(popup, nullptr);
    tap(findNamed(popup, "Play Data Save"));
    EXPECT_FALSE(messageShown());
    EXPECT_FALSE(eng::FileUtils::getInstance()->isFileExist(getSaveDataFilePath(LOCAL_DATA_PLAY_DATA)));
    ::rmdir(blocker.c_str());

    tap(findNamed(popup, "Play Data Save"));
    EXPECT_TRUE(eng::FileUtils::getInstance()->isFileExist(getSaveDataFilePath(LOCAL_DATA_PLAY_DATA)));
    auto* text = findNamed<eng::ui::Text>(scene, "text_contents");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getString(), saved);
    h.step(170);
    EXPECT_TRUE(messageShown());
    h.step(20);
    EXPECT_FALSE(messageShown());
}

TEST_F(CheatMainPopupTest, SaveFileDeleteStartsOverAtTheLogoAsAFirstStart) {
    ASSERT_TRUE(GameProgress::getInstance()->savePlayAllData());
    for (int slot = 1; slot <= kLocalDataSlotCount; ++slot) {
        const std::string path = getSaveDataFilePath(slot);
        if (!eng::FileUtils::getInstance()->isFileExist(path)) std::ofstream(path) << "x";
    }
    GameStatistic::getInstance()->petTameSuccessNum = 9;
    GameStatistic::getInstance()->totalGetGold = 5000;
    GameProgress::getInstance()->setCurrentMapId("map_village");
    ItemInven::getInstance()->setGold(777);

    CheatMainPopup* popup = open();
    ASSERT_NE(popup, nullptr);
    tap(findNamed(popup, "Save File Delete"));
    // Nothing is reset before the play scene has gone.
    EXPECT_EQ(GameStatistic::getInstance()->petTameSuccessNum, 9);
    scene = nullptr;
    hud = nullptr;
    h.step(1);
    eng::Scene* running = eng::Director::getInstance()->getRunningScene();
    ASSERT_NE(running, nullptr);
    EXPECT_NE(running->getChildByTag<QuenmarkLogoScene>(QuenmarkLogoScene::kLayerTag), nullptr);
    // Only the settings come back: the device language of the first start.
    for (int slot = 2; slot <= kLocalDataSlotCount; ++slot)
        EXPECT_FALSE(eng::FileUtils::getInstance()->isFileExist(getSaveDataFilePath(slot)))
            << "slot " << slot;
    EXPECT_NE(eng::FileUtils::getInstance()->getStringFromFile(getSaveDataFilePath(LOCAL_DATA_SETTINGS)),
              "x");
    EXPECT_EQ(GameStatistic::getInstance()->petTameSuccessNum, 0);
    EXPECT_EQ(GameStatistic::getInstance()->totalGetGold, 0);
    EXPECT_EQ(GameProgress::getInstance()->currentMapId, "map_prologue");
    EXPECT_EQ(GameProgress::getInstance()->tutorialFlag, 1);
    EXPECT_EQ(GameCommonInfo::getInstance()->firstLoadFlag, 1);
    EXPECT_EQ(ItemInven::getInstance()->getGold(), 0);
    // The next save writes no old counters back.
    GameStatistic::getInstance()->saveStatisticInfo();
    GameStatistic::destroyInstance();
    GameStatistic::getInstance()->loadStatisticInfo();
    EXPECT_EQ(GameStatistic::getInstance()->petTameSuccessNum, 0);

    // The logo hands over to the loading scene and a fresh play scene of
    // the first area.
    h.step(400);
    GamePlayScene* fresh = GamePlayScene::getRunningPlayScene();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(GameProgress::getInstance()->currentMapId, "map_prologue");
    // A first start loads everything on a worker: let it end before the
    // data go.
    EXPECT_TRUE(plat::waitForWorkers());
    h.step(1);
}

TEST_F(CheatMainPopupTest, MapInfoAndItemAddReplaceThePopupAndCloseRemovesTheContainer) {
    CheatMainPopup* popup = open();
    ASSERT_NE(popup, nullptr);
    tap(findNamed(popup, "Map Info"));
    EXPECT_NE(shownCheat<CheatMapInfoPopup>(), nullptr);
    popup = open();
    tap(findNamed(popup, "Item Add"));
    EXPECT_NE(shownCheat<CheatItemInvenPopup>(), nullptr);
    const int count = scene->getSubPopupCount();
    popup = open();
    EXPECT_EQ(scene->getSubPopupCount(), count);  // a replaced popup counts once
    tap(eng::findPath(popup->getBaseNode(), "box/button_close"));
    EXPECT_EQ(hud->getCheatNode(), nullptr);
    EXPECT_EQ(scene->getSubPopupCount(), count - 1);
}

TEST_F(CheatMainPopupTest, TheHudButtonOpensTheMenu) {
    auto* button = findNamed<eng::ui::Button>(hud, "cheat_btn");
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isVisible());
    h.step(60);  // the HUD takes touches once its lock is over
    tap(button);
    EXPECT_NE(shownCheat<CheatMainPopup>(), nullptr);
}
