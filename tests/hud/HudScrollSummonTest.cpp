// Summon scrolls from the HUD's item slot on a loaded area with the band's
// leader: a scroll is used only when its unit joins the band, and a summon
// over the capacity retires the oldest.

#include "core/HeroBandInfo.h"
#include "core/ItemInven.h"
#include "hud/GamePlayHUDLayer.h"
#include "hud/HudSceneFixture.h"
#include "play/TileMapCombineNode.h"
#include "units/GameAINode.h"
#include "units/GameUnitB2DBodyNode.h"

namespace {

class HudScrollSummonTest : public HudSceneFixture {
  protected:
    void beforeLoading() override { HeroBandInfo::getInstance()->addHeroToBand("chhero_heyni", 1); }
    void SetUp() override {
        HudSceneFixture::SetUp();
        ASSERT_NE(scene->getLeaderUnit(), nullptr);
    }
    ST_ITEM* scroll(int count) {
        ST_ITEM item;
        item.itemId = "itscr_slime";
        item.pk = 4242;
        item.count = count;
        auto& items = ItemInven::getInstance()->getItemInvenP(1)->items;
        items.push_back(item);
        return &items.back();
    }
    int summonUnits() const {
        int n = 0;
        for (GameUnitB2DBodyNode* u : scene->getMapNode()->heroList)
            n += u->unitType == UNIT_TYPE_SUMMON && u->aiNode && u->aiNode->aiState != AI_STATE_DEAD;
        return n;
    }
};

TEST_F(HudScrollSummonTest, AScrollIsUsedOnlyWhenItsUnitJoinsAndTheOldestGivesWay) {
    ItemInven* inven = ItemInven::getInstance();
    HeroBandInfo* band = HeroBandInfo::getInstance();
    GameUnitB2DBodyNode* leader = scene->getLeaderUnit();

    // without a leader nothing comes and the scroll stays
    scene->setLeaderUnit(nullptr);
    EXPECT_FALSE(hud->useScrollItem(0, scroll(2)));
    EXPECT_EQ(inven->getItemTotalCountWithID("itscr_slime"), 2);
    EXPECT_TRUE(band->summons.empty());
    scene->setLeaderUnit(leader);

    const int before = hud->requests().summonIcons;
    ST_ITEM* item = nullptr;
    for (ST_ITEM& i : inven->getItemInvenP(1)->items)
        if (i.itemId == "itscr_slime") item = &i;
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(hud->useScrollItem(0, item));
    EXPECT_EQ(inven->getItemTotalCountWithID("itscr_slime"), 1);
    ASSERT_EQ(band->summons.size(), 1u);
    EXPECT_EQ(band->summons.front().heroId, "chhero_slime");
    EXPECT_EQ(band->summons.front().state, 1);
    EXPECT_EQ(summonUnits(), 1);
    EXPECT_GT(hud->requests().summonIcons, before);

    // the capacity is one without the mastery: the first summon is retired
    for (ST_ITEM& i : inven->getItemInvenP(1)->items)
        if (i.itemId == "itscr_slime") item = &i;
    EXPECT_TRUE(hud->useScrollItem(0, item));
    ASSERT_EQ(band->summons.size(), 2u);
    EXPECT_EQ(band->summons.front().state, 3);
    EXPECT_EQ(band->summons.back().state, 1);
    EXPECT_EQ(summonUnits(), 1);
    EXPECT_EQ(inven->getItemTotalCountWithID("itscr_slime"), 0);
}

}  // namespace
