/*
 * Checks the popup that fills the leader's skill and item slots, from tapping a box and choosing a
 * row to the HUD taking over the choice on closing. Choices go straight into the slot arrays of
 * the leader's heroInfo, where -1 means empty; the HUD's own boxes and cool-downs are looked at
 * after the close. The popup ignores touches for a while after an action, so the tests step 31
 * frames before the next tap that should count.
 */
#include <string>
#include <vector>

#include "PauseFixture.h"
#include "core/GameCommonInfo.h"
#include "core/ItemGenerate.h"
#include "core/ItemInven.h"
#include "core/ItemRecord.h"
#include "core/UnitVocab.h"
#include "eng/ProgressTimer.h"
#include "eng/ui/UI.h"
#include "hud/HudQuickSlotNode.h"
#include "units/CombatSkillInfo.h"
#include "units/GameUnitB2DBodyNode.h"

namespace {

using K = eng::KeyCode;

// Slots hold these 64-bit keys, while list rows and the HUD's skills are compared by the string
// id.
constexpr int64_t kRoar = 1800000001;    // "skd_demonroar", cool-down 6 s
constexpr int64_t kTaming = 1800000005;  // "skd_taming_catch", cool-down 2 s

class QuickSlotTest : public PauseFixture {
  protected:
    void SetUp() override {
        // Has to run first, because the leader is read from the scene it prepares.
        PauseFixture::SetUp();
        leader = scene->getLeaderUnit();
        // A fatal failure in SetUp() keeps the test body from running, so the tests can use leader
        // and heroInfo without asking again.
        ASSERT_TRUE(leader && leader->heroInfo);
        scene->setPlayState(PLAY_STATE_PLAYING);
    }
    HudQuickSlotNode* open() {
        scene->showHudQuickSlotNode();
        HudQuickSlotNode* quick = scene->getQuickSlotNode();
        h.step(31);  // the slide and the lock
        return quick;
    }
    // Lets the closing slide finish. The popup is expected to be gone afterwards, so callers do
    // not use quick again.
    void closeAndWait(HudQuickSlotNode* quick) {
        tapPath(quick->getBaseNode(), "slot_panel/btn_close");
        h.step(30);
    }
    // Returns the key under which the inventory holds the item, which is what a slot stores. The
    // result starts at -1, so a failed add looks like an empty slot.
    int64_t addItem(const char* id, int count, int64_t key = -1) {
        ST_ITEM item;
        EXPECT_TRUE(setFixedItem(&item, id)) << id;
        item.count = count;
        item.pk = key;
        int64_t out = -1;
        EXPECT_TRUE(ItemInven::getInstance()->addaddItemToInven(&item, true, &out)) << id;
        return out;
    }
    std::vector<std::string> rowIds(HudQuickSlotNode* quick) {
        std::vector<std::string> ids;
        for (const auto& row : quick->getListRows()) ids.push_back(row.id);
        return ids;
    }
    // Points into the live hero data: a write here changes the slot at once, without the popup.
    int64_t* skillSlots() { return leader->heroInfo->skillSlots; }
    int64_t* itemSlots() { return leader->heroInfo->potionSlots; }
    GameUnitB2DBodyNode* leader = nullptr;
};

TEST_F(QuickSlotTest, FilledBoxesEmptyEmptyBoxesListAndASkillSitsInOneSlot) {
    // Set before open(), so that the box is already filled when the popup appears.
    skillSlots()[1] = kRoar;
    HudQuickSlotNode* quick = open();
    ASSERT_NE(quick, nullptr);
    EXPECT_EQ(scene->getSubPopupCount(), 1);
    ASSERT_NE(quick->skillBox(1).skill, nullptr);

    tapNode(quick->skillBox(1).box);  // filled: emptied, no list
    EXPECT_EQ(skillSlots()[1], -1);
    EXPECT_EQ(quick->skillBox(1).skill, nullptr);
    EXPECT_EQ(quick->getListMode(), HudQuickSlotNode::LIST_NONE);
    h.step(31);
    tapNode(quick->skillBox(1).box);  // now empty: the skill list
    EXPECT_EQ(quick->getListMode(), HudQuickSlotNode::LIST_SKILLS);
    EXPECT_EQ(rowIds(quick), (std::vector<std::string>{"skd_demonroar", "skd_taming_catch"}));
    // The tag of a row is its index in the list, not the key of its skill.
    EXPECT_EQ(quick->getListRows()[1].widget->getTag(), 1);

    // The roar into slot 2, then into slot 3: slot 2 is emptied.
    h.step(31);
    tapNode(quick->skillBox(2).box);
    h.step(31);
    tapNode(quick->getListRows()[0].widget);
    EXPECT_EQ(skillSlots()[2], kRoar);
    auto* name = eng::findPath<eng::ui::Text>(quick->getBaseNode(), "list_panel/name");
    EXPECT_TRUE(name->isVisible());
    EXPECT_EQ(name->getString(), getLocalString("skd_demonroar"));
    h.step(31);
    tapNode(quick->skillBox(3).box);
    h.step(31);
    // The roar is still in slot 2 at this point. Choosing it for slot 3 must move it, since one
    // skill may not sit in two slots.
    tapNode(quick->getListRows()[0].widget);
    EXPECT_EQ(skillSlots()[2], -1);
    EXPECT_EQ(skillSlots()[3], kRoar);
    // Touches during the lock are ignored.
    tapNode(quick->skillBox(3).box);
    EXPECT_EQ(skillSlots()[3], kRoar);
}

TEST_F(QuickSlotTest, ItemListTakesPotionsScrollsAndTamingItemsAndDraggingAssignsNothing) {
    for (const char* id : {"itpotion_s", "itscroll_town", "itscr_res", "itboost_pet", "itpthp_s", "itpthp_m",
                           "itpthp_l", "itptmp_s", "itptmp_m", "itptmp_l", "ittame_meat", "itcard_wolf"})
        addItem(id, 3);
    // 5000000000 is above 2147483647, so a key cut to 32 bits would come out as a different
    // number.
    const int64_t big = addItem("ittame_nor_s", 4, 5000000000LL);  // a key past the int range
    ASSERT_EQ(big, 5000000000LL);
    HudQuickSlotNode* quick = open();
    tapNode(quick->itemBox(0).box);
    ASSERT_EQ(quick->getListMode(), HudQuickSlotNode::LIST_ITEMS);
    const std::vector<std::string> ids = rowIds(quick);
    // Thirteen items are in the inventory and ten are listed; itscr_res, itboost_pet and
    // itcard_wolf are left out.
    EXPECT_EQ(ids,
              (std::vector<std::string>{"itpotion_s", "itscroll_town", "itpthp_s", "itpthp_m", "itpthp_l",
                                        "itptmp_s", "itptmp_m", "itptmp_l", "ittame_meat", "ittame_nor_s"}));
    auto* num = eng::findPath<eng::ui::Text>(quick->getListRows()[9].widget, "num");
    EXPECT_EQ(num->getString(), "4");
    // The rows must be wider than the view, or the drag below would have nothing to scroll.
    EXPECT_GT(quick->getListView()->getInnerContainerSize().width,
              quick->getListView()->getContentSize().width);

    // A drag of the list that ends on a row is no tap.
    h.step(31);
    eng::ui::Widget* row = quick->getListRows()[2].widget;
    // A point inside the row, turned into world coordinates before the list moves.
    const eng::Vec2 at = row->convertToWorldSpace(eng::Vec2(40.f, 40.f));
    const float startX = quick->getListView()->getInnerContainerPosition().x;
    h.touchBegan(at);
    // The list follows the finger one to one, 60 to the left in two moves, so the finger is still
    // over the same row when it lifts. Being on the row is therefore not enough to make a tap.
    h.touchMoved(at - eng::Vec2(30.f, 0.f));
    h.touchMoved(at - eng::Vec2(60.f, 0.f));
    h.touchEnded(at - eng::Vec2(60.f, 0.f));
    EXPECT_FLOAT_EQ(quick->getListView()->getInnerContainerPosition().x, startX - 60.f);  // the list scrolled
    EXPECT_EQ(itemSlots()[0], -1);

    // The last row's key survives: it is kept beside the row, not in its tag.
    eng::ui::ScrollView* list = quick->getListView();
    // View width minus content width is the furthest scroll to the left; it brings the tenth row
    // into view so that the tap can reach it.
    list->setInnerContainerPosition(
        eng::Vec2(list->getContentSize().width - list->getInnerContainerSize().width,
                  list->getInnerContainerPosition().y));
    tapNode(quick->getListRows()[9].widget);
    EXPECT_EQ(itemSlots()[0], big);
    ASSERT_NE(quick->itemBox(0).item, nullptr);
    EXPECT_EQ(quick->itemBox(0).item->itemId, "ittame_nor_s");
}

// Cool-downs after closing: c is the skill's cool-down, the leader's
// reduction is 50 %, m what was left when the popup opened.
TEST_F(QuickSlotTest, CoolDownsCarryOverExactlyAndNewSkillsStartTheirWhole) {
    // With half taken off, a 6 s skill really waits 3 s, which is the full time used in the rows
    // that are left alone.
    leader->unitAttr[ATTR_COOLTIME_REDUCE] = 50.f;
    scene->setPlayState(PLAY_STATE_DEAD);  // no HUD tick counts the cool-downs down after the close
    struct Case {
        const char* name;
        float coolTime;
        int64_t before, after;
        float left, full;  // on the HUD when the popup opens
        float wantLeft, wantFull;
        bool sweep;
    };
    // An unchanged skill keeps both numbers, 2.75 of 3. A new 2 s skill starts with 2 * 50 % = 1 s
    // left, but its full time stays the unreduced 2. A new 0.3 s skill gets 0.5 for both instead
    // of 0.15. The sweep shows only while something is left.
    const Case cases[] = {
        {"left alone, long", 6.f, kRoar, kRoar, 2.75f, 3.f, 2.75f, 3.f, true},
        {"left alone, short", 0.4f, kRoar, kRoar, 0.3f, 0.5f, 0.3f, 0.5f, true},
        {"left alone, ready", 6.f, kRoar, kRoar, 0.f, 3.f, 0.f, 3.f, false},
        {"new skill, long", 2.f, -1, kTaming, 0.f, 1.f, 1.f, 2.f, true},
        {"new skill, short", 0.3f, kRoar, kTaming, 0.f, 1.f, 0.5f, 0.5f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        skillSlots()[1] = c.before;
        // Gives the HUD the old skill first, so that the close can tell a changed slot from an
        // unchanged one.
        hud->setHUDLeaderSkillButton(leader);
        for (const char* id : {"skd_demonroar", "skd_taming_catch"})
            leader->getSelectedSkillInfo(id)->coolTime = c.coolTime;
        HUD_POTION_BOX_INFO& slot = hud->slot(1);
        // Set after the button, just before the popup opens, because these are the values it has
        // to carry over.
        slot.coolLeft = c.left;
        slot.coolFull = c.full;
        HudQuickSlotNode* quick = open();
        // Stands in for tapping a box and a row: the slot changes while the popup is open.
        skillSlots()[1] = c.after;
        closeAndWait(quick);
        EXPECT_EQ(scene->getQuickSlotNode(), nullptr);
        EXPECT_EQ(scene->getSubPopupCount(), 0);
        EXPECT_FLOAT_EQ(slot.coolLeft, c.wantLeft);
        EXPECT_FLOAT_EQ(slot.coolFull, c.wantFull);
        EXPECT_EQ(slot.sweep->isVisible(), c.sweep);
        // Leaves no rest of a cool-down behind for the next row.
        slot.coolLeft = 0.f;
    }
    // An item slot that got another item waits half a second.
    const int64_t potion = addItem("itpthp_s", 2);
    HudQuickSlotNode* quick = open();
    itemSlots()[1] = potion;
    closeAndWait(quick);
    // The HUD counts the item slots on after the four skill slots, so item slot 1 is 4 + 1 = 5.
    // Slot 4 kept its item and must not start to wait.
    EXPECT_FLOAT_EQ(hud->slot(5).coolLeft, 0.5f);
    EXPECT_FLOAT_EQ(hud->slot(4).coolLeft, 0.f);
}

TEST_F(QuickSlotTest, BackKeyGivesTheHudTheChoicesBeforeThePopupGoes) {
    skillSlots()[2] = -1;
    hud->setHUDLeaderSkillButton(leader);
    // Starts from an empty HUD slot, so the skill found there at the end can only have come from
    // the popup.
    ASSERT_EQ(hud->slot(2).skill, nullptr);
    HudQuickSlotNode* quick = open();
    tapNode(quick->skillBox(2).box);
    h.step(31);
    tapNode(quick->getListRows()[1].widget);  // the taming throw into slot 2
    ASSERT_EQ(skillSlots()[2], kTaming);
    // Unlike the close button, Back is given no frames for a slide: the popup must already be gone
    // at the next line, with its choices handed over.
    h.key(K::KEY_BACK);
    EXPECT_EQ(scene->getQuickSlotNode(), nullptr);
    EXPECT_EQ(scene->getSubPopupCount(), 0);
    ASSERT_NE(hud->slot(2).skill, nullptr);
    EXPECT_EQ(hud->slot(2).skill->skillId, "skd_taming_catch");
    EXPECT_FLOAT_EQ(hud->slot(2).coolFull, 2.f);  // a new skill starts its cool-down
    // The same key press must not go on to open the pause menu.
    EXPECT_EQ(hud->getPauseLayer(), nullptr);
}

}  // namespace
