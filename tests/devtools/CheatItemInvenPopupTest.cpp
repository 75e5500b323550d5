// The developer's item adder: it opens on the first item with the fixed
// kind checked, shows cards by their portrait frame, adds fixed and random
// items, and saves only after an add that went in.
#include <gtest/gtest.h>

#include "CheatPopupFixture.h"
#include "core/ItemGenerate.h"
#include "core/ItemInven.h"
#include "core/LocalDataFiles.h"
#include "core/TableCells.h"
#include "devtools/CheatItemInvenPopup.h"
#include "eng/FileUtils.h"
#include "eng/ui/Button.h"
#include "eng/ui/ImageView.h"
#include "eng/ui/Text.h"

namespace {

class CheatItemInvenPopupTest : public CheatPopupFixture {
  protected:
    CheatItemInvenPopup* open() { return openCheat<CheatItemInvenPopup>(2); }
    static eng::Node* bg(CheatItemInvenPopup* popup) {
        return popup->getBaseNode()->getChildByName("bg_inventory");
    }
    static int rowOf(CheatItemInvenPopup* popup, const std::string& id) {
        const auto& rows = popup->getRows();
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].itemId == id) return static_cast<int>(i);
        return -1;
    }
    /// Taps the cell of `id`, then the add button; answers "run_msg".
    std::string add(CheatItemInvenPopup* popup, const std::string& id) {
        const int index = rowOf(popup, id);
        EXPECT_GE(index, 0) << id;
        if (index < 0) return "";
        tap(popup->getRows()[index].select->getParent());
        EXPECT_EQ(popup->getSelectedRow(), &popup->getRows()[index]);
        tap(popup->getAddButton());
        return eng::findPath<eng::ui::Text>(bg(popup), "run_msg")->getString();
    }
    void setField(CheatItemInvenPopup* popup, const char* name, const char* text) {
        eng::findPath<eng::ui::TextField>(bg(popup), name)->setString(text);
    }
    /// Whether a short message of the saved text is up.
    static bool savedShown(eng::Node* root) {
        if (!root) return false;
        for (eng::Node* child : root->getChildren()) {
            auto* text = dynamic_cast<eng::ui::Text*>(child);
            if (text && child->getName() == "text_contents" &&
                text->getString() == getLocalString("msg_data_saved"))
                return true;
            if (savedShown(child)) return true;
        }
        return false;
    }
    static bool playDataWritten() {
        return eng::FileUtils::getInstance()->isFileExist(getSaveDataFilePath(LOCAL_DATA_PLAY_DATA));
    }
};

}  // namespace

TEST_F(CheatItemInvenPopupTest, OpensOnTheFirstItemWithTheFixedKindChecked) {
    CheatItemInvenPopup* popup = open();
    ASSERT_NE(popup, nullptr);
    const auto& rows = popup->getRows();
    ASSERT_EQ(rows.size(), tableRows("item_data").size());
    ASSERT_EQ(popup->getSelectedRow(), &rows[0]);
    EXPECT_EQ(popup->getAddButton()->getTag(), 0);
    for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i].select->isVisible(), i == 0) << i;
    auto* fixed = eng::findPath<eng::ui::CheckBox>(bg(popup), "CheckBox_0");
    auto* random = eng::findPath<eng::ui::CheckBox>(bg(popup), "CheckBox_1");
    EXPECT_TRUE(fixed->isSelected());
    EXPECT_FALSE(random->isSelected());
    // The first row is equipment: its panel shows its name.
    eng::Node* detail = eng::findPath(bg(popup), "box_inventory/item_panel");
    auto* name = findNamed<eng::ui::Text>(findNamed(detail, "equip_panel"), "name");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->getString(), getLocalString(rows[0].nameKey));
    EXPECT_FALSE(findNamed(detail, "etc_panel")->isVisible());

    // Touching the checked box leaves it checked; the other switches the kind.
    tap(fixed);
    EXPECT_TRUE(fixed->isSelected());
    EXPECT_EQ(popup->getItemKind(), CheatItemInvenPopup::kFixedItem);
    tap(random);
    EXPECT_TRUE(random->isSelected());
    EXPECT_FALSE(fixed->isSelected());
    EXPECT_EQ(popup->getItemKind(), CheatItemInvenPopup::kRandomItem);
}

TEST_F(CheatItemInvenPopupTest, CardsShowTheirPortraitFrameAndOthersTheirIconFile) {
    CheatItemInvenPopup* popup = open();
    ASSERT_NE(popup, nullptr);
    auto iconOf = [&](const std::string& id) {
        const int i = rowOf(popup, id);
        return popup->getRows()[i].select->getParent()->getChildByName<eng::ui::ImageView>("icon_item");
    };
    eng::ui::ImageView* card = iconOf("itcard_wolf");
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->getTextureName(), "card_wolf");
    EXPECT_EQ(card->getTextureType(), eng::ui::TextureResType::PLIST);
    EXPECT_TRUE(card->hasTexture());
    EXPECT_EQ(iconOf("itpotion_s")->getTextureName(), "res/icon/itemicon/icon_potion_s.png");
}

TEST_F(CheatItemInvenPopupTest, RandomItemsTakeLevelOneAndGradeZeroForTooSmallNumbers) {
    CheatItemInvenPopup* popup = open();
    ASSERT_NE(popup, nullptr);
    tap(eng::findPath(bg(popup), "CheckBox_1"));
    setField(popup, "rnd_item_level", "0");
    setField(popup, "rnd_item_grade", "-3");
    ItemInven* inven = ItemInven::getInstance();
    EXPECT_EQ(add(popup, "rit_sword_0"), "Item Add Ok");
    const ST_ITEM* item = inven->getInvenItemWithPK(0, inven->lastAddedKey);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->level, 1);
    EXPECT_EQ(item->grade, 0);
    EXPECT_TRUE(playDataWritten());
    EXPECT_TRUE(savedShown(scene));
}

TEST_F(CheatItemInvenPopupTest, RefusedAddsFailAndWriteNothing) {
    CheatItemInvenPopup* popup = open();
    ASSERT_NE(popup, nullptr);
    ItemInven* inven = ItemInven::getInstance();
    const size_t equipment = inven->getItemInvenP(0)->items.size();
    // A random-item id as a fixed item.
    EXPECT_EQ(add(popup, "rit_sword_0"), "Item Add Fail");
    // Grade 3 is refused by the generator.
    tap(eng::findPath(bg(popup), "CheckBox_1"));
    setField(popup, "rnd_item_grade", "3");
    EXPECT_EQ(add(popup, "rit_sword_0"), "Item Add Fail");
    // A full equipment inventory takes nothing more.
    setField(popup, "rnd_item_grade", "0");
    inven->getItemInvenP(0)->maxSize = static_cast<int32_t>(equipment);
    EXPECT_EQ(add(popup, "rit_sword_0"), "Item Add Fail");
    EXPECT_EQ(inven->getItemInvenP(0)->items.size(), equipment);
    EXPECT_FALSE(playDataWritten());
    EXPECT_FALSE(savedShown(scene));
}

TEST_F(CheatItemInvenPopupTest, FixedItemsAddAndTheCountSpansBothInventories) {
    CheatItemInvenPopup* popup = open();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(add(popup, "itpotion_s"), "Item Add Ok");
    EXPECT_EQ(add(popup, "itpotion_s"), "Item Add Ok");
    ItemInven* inven = ItemInven::getInstance();
    const long long count = inven->getItemTotalCountWithID("itpotion_s");
    EXPECT_GE(count, 2);
    // The count shows as the row is selected.
    tap(popup->getRows()[0].select->getParent());
    tap(popup->getRows()[rowOf(popup, "itpotion_s")].select->getParent());
    eng::Node* etc = findNamed(eng::findPath(bg(popup), "box_inventory/item_panel"), "etc_panel");
    ASSERT_NE(etc, nullptr);
    EXPECT_TRUE(etc->isVisible());
    EXPECT_EQ(etc->getChildByName<eng::ui::Text>("num")->getString(), std::to_string(count));
    EXPECT_TRUE(playDataWritten());
    // Back closes the container.
    tap(eng::findPath(bg(popup), "button_back"));
    EXPECT_EQ(hud->getCheatNode(), nullptr);
}
