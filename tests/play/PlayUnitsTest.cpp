// The play scene's loading places the band and the monsters (load steps 7
// and 8), and units reach the scene's HUD through its recording stand-in.
#include "core/HeroBandInfo.h"
#include "hud/GamePlayHUDLayer.h"
#include "play/PlayFixture.h"
#include "play/TileMapCombineNode.h"
#include "units/GameUnitB2DBodyNode.h"

using PlayUnitsTest = PlayFixture;

TEST_F(PlayUnitsTest, LoadingPlacesTheBandAndTheLeaderTalksToTheHud) {
    HeroBandInfo* band = HeroBandInfo::getInstance();
    band->addHeroToBand("chhero_heyni", 1);
    band->addCashuToBand(nullptr);
    GamePlayScene* scene = loadedScene();
    GameUnitB2DBodyNode* leader = scene->getLeaderUnit();
    ASSERT_NE(leader, nullptr);
    EXPECT_EQ(leader->unitType, UNIT_TYPE_LEADER);
    ASSERT_NE(scene->getPetUnit(), nullptr);
    EXPECT_EQ(scene->getPetUnit()->unitType, UNIT_TYPE_SPECIAL_PET);
    EXPECT_EQ(scene->getMapNode()->heroList.size(), 2u);
    GamePlayHUDLayer* hud = scene->getHudLayer();
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->requests().summonIcons, 1);
    const int level = hud->requests().leaderLevel;
    leader->changeUnitStat();
    EXPECT_EQ(hud->requests().leaderLevel, level + 1);
    for (int kind = 0; kind < 3; ++kind) EXPECT_GE(hud->requests().leaderGauge[kind], 1) << kind;
    // A pet close to falling raises the pet box's warning; healing lowers it.
    GameUnitB2DBodyNode* pet = scene->getPetUnit();
    pet->addUnitHP(-(pet->unitHp - pet->maxHp * 0.05f));
    EXPECT_EQ(hud->requests().petRedBox, 1);
    pet->addUnitHP(pet->maxHp);
    EXPECT_EQ(hud->requests().petRedBox, 0);
    // The map keeps ticking with its units.
    scene->setPlayState(PLAY_STATE_PLAYING);
    h.step(60);
    EXPECT_EQ(scene->getLeaderUnit(), leader);
}
