// Load and Quit go back to the last save point through the loading scene:
// the game data are reset only once the old play scene is gone, and the
// next play scene is built from the tables and the save files.
#include <string>

#include "core/GameCommonInfo.h"
#include "core/GameProgress.h"
#include "core/HeroBandInfo.h"
#include "core/ItemInven.h"
#include "eng/Director.h"
#include "eng/ui/UI.h"
#include "frontend/TitleLayer.h"
#include "hud/GamePlayHUDLayer.h"
#include "hud/HudPauseLayer.h"
#include "plat/WorkerThreads.h"
#include "play/LoadingScene.h"
#include "play/PlayFixture.h"
#include "play/TileMapCombineNode.h"
#include "units/GameUnitB2DBodyNode.h"

namespace {

class PauseLoadQuitTest : public PlayFixture {
  protected:
    void tapNode(eng::Node* node) {
        ASSERT_NE(node, nullptr);
        const eng::Size size = node->getContentSize();
        h.tap(node->convertToWorldSpace(eng::Vec2(size.width * 0.5f, size.height * 0.5f)));
    }
    /// Steps through the loading scene until the next play scene has loaded
    /// (the first-play worker included).
    GamePlayScene* stepToNextPlayScene() {
        bool sawLoading = false;
        for (int i = 0; i < 200; ++i) {
            h.step();
            eng::Scene* running = h.director()->getRunningScene();
            if (!sawLoading && running && running->getChildByTag<LoadingScene>(LoadingScene::kLayerTag)) {
                sawLoading = true;
                titleFlagAtLoading = GameCommonInfo::getInstance()->showTitleFlag;
            }
            GamePlayScene* now = GamePlayScene::getRunningPlayScene();
            if (sawLoading && now) {
                h.step();
                EXPECT_TRUE(plat::waitForWorkers());
                h.step(110);
                return GamePlayScene::getRunningPlayScene();
            }
        }
        return nullptr;
    }
    int titleFlagAtLoading = -1;
    static int summonsOnMap(GamePlayScene* scene) {
        int n = 0;
        for (GameUnitB2DBodyNode* unit : scene->getMapNode()->heroList)
            if (unit->unitType == UNIT_TYPE_SUMMON) ++n;
        return n;
    }
};

TEST_F(PauseLoadQuitTest, LoadAndQuitRestartAtTheLastSaveWithTheSavedInventory) {
    for (const bool quit : {false, true}) {
        SCOPED_TRACE(quit ? "Quit" : "Load");
        // A save in the village with 500 gold.
        HeroBandInfo* band = HeroBandInfo::getInstance();
        if (band->heroes.empty()) {
            band->addHeroToBand("chhero_heyni", 1);
            band->addCashuToBand(nullptr);
        }
        GameProgress* progress = GameProgress::getInstance();
        progress->setCurrentMapId("map_village");
        progress->setLastSavedMapId("map_village");
        GameCommonInfo::getInstance()->showTitleFlag = 0;
        ItemInven::getInstance()->setGold(500);
        ASSERT_TRUE(progress->savePlayAllData());

        // Then a walk to the field, richer, with a summon and the pet out.
        ItemInven::getInstance()->setGold(9000);
        ST_SUMMON_UNIT_INFO summon;
        summon.heroId = "chmon_spore";
        summon.heroKey = 900;
        summon.hp = 50.f;
        summon.state = 1;
        band->summons.push_back(summon);
        progress->setCurrentMapId("map_field_1");
        GamePlayScene* field = startScene();
        h.step(101);
        ASSERT_NE(field->getMapNode(), nullptr);
        ASSERT_EQ(field->getMapNode()->mapId, "map_field_1");
        ASSERT_NE(field->getPetUnit(), nullptr);
        EXPECT_EQ(summonsOnMap(field), 1);
        field->setPlayState(PLAY_STATE_PLAYING);

        GamePlayHUDLayer* hud = field->getHudLayer();
        hud->showHudMenu();
        h.step(40);
        hud->showPauseLayer();
        HudPauseLayer* pause = hud->getPauseLayer();
        ASSERT_NE(pause, nullptr);
        tapNode(
            eng::findPath(pause->getBaseNode(), quit ? "panel_button/btn_quit" : "panel_button/btn_load"));
        ASSERT_EQ(pause->getPopupMode(), quit ? PAUSE_POPUP_QUIT : PAUSE_POPUP_LOAD);
        auto* text =
            eng::findPath<eng::ui::Text>(pause->getPopupNode(), "base/box_popup_message/text_contents");
        EXPECT_EQ(text->getString(), getLocalString(quit ? "msg_move_title" : "msg_warning_load"));
        eng::Node* yes = eng::findPath(pause->getPopupNode(), "base/box_popup_message/button_yes");
        tapNode(yes);
        eng::Scene* pending = h.director()->getPendingScene();
        ASSERT_NE(pending, nullptr);
        tapNode(yes);  // a double tap acts once
        EXPECT_EQ(h.director()->getPendingScene(), pending);
        EXPECT_FALSE(h.director()->isPaused());
        EXPECT_EQ(ItemInven::getInstance()->getGold(), 9000);  // nothing is reset before the switch
        EXPECT_TRUE(isLastSavePointReturnPending());

        GamePlayScene* next = stepToNextPlayScene();
        ASSERT_NE(next, nullptr);
        EXPECT_FALSE(isLastSavePointReturnPending());
        ASSERT_NE(next->getMapNode(), nullptr);
        EXPECT_EQ(next->getMapNode()->mapId, "map_village");
        EXPECT_EQ(progress->currentMapId, "map_village");
        EXPECT_EQ(ItemInven::getInstance()->getGold(), 500);
        EXPECT_EQ(next->getTitleLayer() != nullptr, quit);
        EXPECT_EQ(titleFlagAtLoading, quit ? 1 : 0);  // the fresh state's flag, as the loading begins
        EXPECT_EQ(next->getLoadingLayer(), nullptr);
    }
}

}  // namespace
