/*
 * Checks the functions that fill item icons, list rows and detail sections, without opening the
 * menu. A test builds a node tree from a layout, fills it from an item or a record that points at
 * one, and reads images, texts, colours and visibility back by path. The records hold plain
 * pointers, so the local item has to outlive the call and later changes to it are seen by the next
 * fill. Most tests run through a table of cases, with a new node for a case where an earlier fill
 * would leave hidden or coloured nodes behind.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "eng/ui/ImageView.h"
#include "eng/ui/Layout.h"
#include "eng/ui/LayoutLoader.h"
#include "eng/ui/Text.h"
#include "heromenu/HeroMenuFixture.h"
#include "heromenu/ItemInfoPanels.h"
#include "support/EquipItems.h"

namespace {

using ItemPanelsTest = HeroMenuFixture;

// Builds a sickle of level 3 whose main option is 12.7, a value that tells cutting to 12 from
// rounding to 13. The number of open sockets and the runes are independent, so a test can leave
// sockets empty.
ST_ITEM equipment(int grade, int openSockets, std::vector<std::string> runes) {
    ST_ITEM item = testsupport::equipItem("rit_sickle_0", {.optionValue = 12.7f, .level = 3, .grade = grade});
    item.itemName = "Sickle";
    item.openSockets = openSockets;
    for (const std::string& r : runes) item.runes.push_back({r, "hp_max", 3.f});
    return item;
}

std::string imageOf(eng::Node* parent, const std::string& path) {
    auto* image = eng::findPath<eng::ui::ImageView>(parent, path);
    return image ? image->getTextureName() : "<none>";
}

std::string textOf(eng::Node* parent, const std::string& path) {
    auto* text = eng::findPath<eng::ui::Text>(parent, path);
    return text ? text->getString() : "<none>";
}

/// Everything a row shows, node by node: two rows that print the same look
/// the same.
void describe(const eng::Node* n, int depth, std::ostringstream& out) {
    // The indentation carries the depth, so a child that moved to another parent changes the text
    // even if its own values are the same.
    out << std::string(static_cast<std::size_t>(depth) * 2, ' ') << n->getName() << " v" << n->isVisible()
        << " z" << n->getLocalZOrder() << " t" << n->getTag() << " p" << n->getPositionX() << ','
        << n->getPositionY() << " a" << n->getAnchorPoint().x << ',' << n->getAnchorPoint().y << " i"
        << n->isIgnoreAnchorPointForPosition() << " s" << n->getContentSize().width << ','
        << n->getContentSize().height << " k" << n->getScaleX() << ',' << n->getScaleY() << " o"
        << int(n->getOpacity());
    // The texture's name and its presence are printed separately, since two images may carry the
    // same name while only one has loaded it.
    if (const auto* image = dynamic_cast<const eng::ui::ImageView*>(n))
        out << " image " << image->getTextureName() << ' ' << image->hasTexture();
    // The colour channels are bytes and would be printed as characters without the conversion to
    // int.
    if (const auto* text = dynamic_cast<const eng::ui::Text*>(n))
        out << " text " << text->getString() << ' ' << int(text->getTextColor().r) << ','
            << int(text->getTextColor().g) << ',' << int(text->getTextColor().b);
    if (const auto* text = dynamic_cast<const eng::ui::TextBMFont*>(n)) out << " bm " << text->getString();
    if (const auto* layout = dynamic_cast<const eng::ui::Layout*>(n))
        out << " bg " << int(layout->getBackGroundColorOpacity());
    out << '\n';
    // Children are visited in their stored order, so two trees with the same nodes in a different
    // sibling order also print differently.
    for (const eng::Node* c : n->getChildren()) describe(c, depth + 1, out);
}

std::string describe(const eng::Node* n) {
    std::ostringstream out;
    describe(n, 0, out);
    return out.str();
}

// The image is chosen by the first matching prefix. "itrune_hp_suck_2" also begins with
// "itrune_hp", so the longer prefix has to be tried first or the suck rune would get the plain hp
// image. An unknown or empty id gives an empty path.
TEST_F(ItemPanelsTest, RuneSocketImagesByPrefixInTableOrder) {
    struct Case {
        const char* rune;
        const char* image;
    };
    for (const Case& c :
         {Case{"itrune_hp_suck_2", "res/slot/rune_hp_suck.png"}, Case{"itrune_hp_3", "res/slot/rune_hp.png"},
          Case{"itrune_fire_3", "res/slot/rune_fire.png"}, Case{"itrune_gold", "res/slot/rune_gold.png"},
          Case{"itrune_unknown", ""}, Case{"", ""}})
        EXPECT_EQ(iteminfo::runeSocketImage(c.rune), c.image) << c.rune;
}

// The grade picks the frame, the open sockets decide how many marks are visible, and the runes
// decide how many of those are filled. Grade 5 lies outside the known grades and gets no frame.
TEST_F(ItemPanelsTest, IconShowsGradeFrameAndSocketMarks) {
    struct Case {
        int grade;
        const char* frame;
    };
    for (const Case& c : {Case{0, "res/slot/i_normal.png"}, Case{2, "res/slot/i_epic.png"},
                          Case{4, "res/slot/i_legend.png"}, Case{5, ""}}) {
        SCOPED_TRACE(c.grade);
        // Three sockets but two runes: socket2 must be visible with its "on" image hidden.
        ST_ITEM item = equipment(c.grade, 3, {"itrune_hp_suck_2", "itrune_hp_3"});
        eng::Node* icon = eng::ui::createNode(iteminfo::kIconLayout);
        ASSERT_NE(icon, nullptr);
        setInvenEquipItemIcon(icon, "res/icon/itemicon/icon_sickle_0.png", &item);
        EXPECT_EQ(imageOf(icon, "base/icon_panel/grade"), c.frame);
        EXPECT_EQ(imageOf(icon, "base/icon_panel/icon"), "res/icon/itemicon/icon_sickle_0.png");
        EXPECT_FALSE(eng::findPath(icon, "base/icon_panel/select")->isVisible());
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(eng::findPath(icon, "base/icon_panel/socket" + std::to_string(i))->isVisible());
        EXPECT_EQ(imageOf(icon, "base/icon_panel/socket0/on"), "res/slot/rune_hp_suck.png");
        EXPECT_EQ(imageOf(icon, "base/icon_panel/socket1/on"), "res/slot/rune_hp.png");
        EXPECT_TRUE(eng::findPath(icon, "base/icon_panel/socket1/on")->isVisible());
        EXPECT_FALSE(eng::findPath(icon, "base/icon_panel/socket2/on")->isVisible());
    }
    // With one open socket the second mark disappears as a whole, not just its rune image.
    ST_ITEM one = equipment(1, 1, {});
    eng::Node* icon = eng::ui::createNode(iteminfo::kIconLayout);
    setInvenEquipItemIcon(icon, "x.png", &one);
    EXPECT_TRUE(eng::findPath(icon, "base/icon_panel/socket0")->isVisible());
    EXPECT_FALSE(eng::findPath(icon, "base/icon_panel/socket1")->isVisible());
}

// The arrow compares values after cutting the fraction: 13.2 against 12.9 is 13 over 12 and points
// up, 11.9 against 12.1 is 11 under 12 and points down, and 12.9 against 12.1 is equal. The two
// keys need not match, so defence can be compared with attack.
TEST_F(ItemPanelsTest, ArrowsCompareIntegerParts) {
    struct Case {
        const char* name;
        const char* key;
        float value;
        bool hasCompare;
        const char* compareKey;
        float compareValue;
        const char* image;
    };
    // An unusable record does not count against the item: a missing one, an empty key or
    // "hitpoint" with 99 all lead to the up arrow. If the item's own key is not comparable there
    // is no arrow at all, even with 50 against 1.
    const std::vector<Case> cases = {
        {"no record", "attack_normal", 5.f, false, "", 0.f, "res/icon/icon_arrow_up.png"},
        {"not comparable", "attack_normal", 5.f, true, "hitpoint", 99.f, "res/icon/icon_arrow_up.png"},
        {"empty key compares with 0", "attack_fire", 1.f, true, "", 0.f, "res/icon/icon_arrow_up.png"},
        {"up", "attack_normal", 13.2f, true, "attack_normal", 12.9f, "res/icon/icon_arrow_up.png"},
        {"down", "defence_normal", 11.9f, true, "attack_normal", 12.1f, "res/icon/icon_arrow_down.png"},
        {"equal", "attack_normal", 12.9f, true, "attack_water", 12.1f, "res/icon/icon_arrow_equal.png"},
        {"item not comparable", "hitpoint", 50.f, true, "attack_normal", 1.f, ""},
    };
    for (const Case& c : cases) {
        ST_KEY_VALUE_INFO main{c.key, c.value};
        ST_KEY_VALUE_INFO compare{c.compareKey, c.compareValue};
        // A null pointer stands for nothing worn, which is different from a record with an empty
        // key, although both give the up arrow here.
        EXPECT_EQ(iteminfo::compareArrowImage(main, c.hasCompare ? &compare : nullptr), c.image) << c.name;
    }
}

// Sections are stacked below each other and the returned height is their sum. Two options and
// three sockets give 200 + 62 + 20 + 92 = 374, which fits the view of 500. Ten options and five
// sockets give 200 + 302 + 20 + 152 = 674, so the scroll content has to grow.
TEST_F(ItemPanelsTest, DetailViewStacksSectionsWithGoldenHeights) {
    struct Case {
        const char* name;
        int options;
        int sockets;
        int runes;
        float height;  // the running height
        // True when the sum is above the view's 500; the case with twelve options passes it by
        // just 2.
        bool grows;
    };
    // basic 200; options: 320 - (290 - 30 (n - 1) - 2); label 20; sockets: 170 - (140 - 30 (k - 1) - 2)
    const std::vector<Case> cases = {
        {"basic only", 0, 0, 0, 200.f, false},
        {"one option", 1, 0, 0, 232.f, false},
        {"twelve options show ten", 12, 0, 0, 502.f, true},
        {"three sockets two runes", 2, 3, 2, 200.f + 62.f + 20.f + 92.f, false},
        {"five sockets", 10, 5, 0, 200.f + 302.f + 20.f + 152.f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ST_ITEM item = equipment(1, c.sockets, {});
        // Removes the option that the helper adds, so the case alone decides the number of options
        // and zero is possible.
        item.options.clear();
        for (int i = 0; i < c.options; ++i)
            item.options.push_back({i == 0 ? "attack_normal" : "hp_max", 1.5f + i});
        for (int i = 0; i < c.runes; ++i) item.runes.push_back({"itrune_fire_1", "attack_fire", 2.f});
        ITEM_INVEN_POPUP_INFO info;
        info.item = &item;
        info.iconFile = "icon_sickle_0.png";
        eng::Node* view = eng::ui::createNode("res/part_equip_info_scroll.csb");
        auto* scroll = eng::findPath<eng::ui::ScrollView>(view, "base/info_scroll");
        ASSERT_NE(scroll, nullptr);
        const float h = showScrollItemDetailInfo(scroll, &info, nullptr, nullptr);
        EXPECT_FLOAT_EQ(h, c.height);
        // The panel that belongs to the layout serves as a template for positions and must not
        // show through behind the sections.
        EXPECT_FALSE(scroll->getChildByName("equip_panel")->isVisible());
        // The sections are put into a container that is added to the scroll view last, which is
        // why it is found at the back of the children.
        eng::Node* container = scroll->getChildren().back();
        if (c.grows) {
            EXPECT_FLOAT_EQ(scroll->getInnerContainerSize().height, h);
            // Content hangs down from its container, so the container has to sit at the full
            // height for the first section to start at the top.
            EXPECT_FLOAT_EQ(container->getPositionY(), h);
        } else {
            // Shorter content does not shrink the scroll area: both values stay at the view's
            // height and the free space is left at the bottom.
            EXPECT_FLOAT_EQ(scroll->getInnerContainerSize().height, 500.f);
            EXPECT_FLOAT_EQ(container->getPositionY(), 500.f);  // template y + height
        }
        if (c.options > 0) {
            // Child 0 is the basic section and child 1 the option section, which is present only
            // if the item has options.
            eng::Node* option = container->getChildren()[1];
            // The layout has ten option lines. With twelve options all ten are visible and the
            // last two options are left out; with fewer, the unused lines are hidden.
            for (int i = 0; i < 10; ++i)
                EXPECT_EQ(eng::findPath(option, "base/panel_" + std::to_string(i))->isVisible(),
                          i < c.options)
                    << i;
        }
    }
}

// Level and required stat turn red when the leader falls short. The stat is compared by integer
// parts: 12.5 against a requirement of 12.9 is 12 against 12 and fits, while 11.9 becomes 11 and
// is short. Without a leader nothing is red.
TEST_F(ItemPanelsTest, BasicSectionTexts) {
    ST_ITEM item = equipment(2, 0, {});
    item.level = 12;
    item.mainOptionKey = "INT";
    item.mainOptionValue = 12.9f;
    ITEM_INVEN_POPUP_INFO info;
    info.item = &item;
    info.iconFile = "icon_sickle_0.png";
    struct Case {
        const char* name;
        bool withLeader;
        int level;
        float intValue;
        bool levelRed;
        bool reqRed;
    };
    const eng::Color4B red(255, 0, 0, 255);
    for (const Case& c :
         {Case{"no leader", false, 1, 0.f, false, false}, Case{"fits", true, 12, 12.5f, false, false},
          Case{"short", true, 11, 11.9f, true, true}}) {
        SCOPED_TRACE(c.name);
        // Set in the case without a leader too. Its level 1 and INT 0 would be too low, so the
        // normal colours there show that a null leader skips the check.
        leader->unitLevel = c.level;
        leader->unitStat[STAT_INT] = c.intValue;
        eng::Node* section = eng::ui::createNode(iteminfo::kBasicSectionLayout);
        eng::Node* base = section->getChildByName("base");
        showSelectedItemBasicInfo(base, &info, nullptr, c.withLeader ? leader : nullptr);
        EXPECT_EQ(textOf(base, "equip_panel/name"), "Sickle");
        EXPECT_EQ(eng::findPath<eng::ui::Text>(base, "equip_panel/name")->getTextColor(),
                  eng::Color4B(182, 63, 237, 255));
        EXPECT_EQ(textOf(base, "equip_panel/grade_name"), getLocalString("epic"));
        EXPECT_EQ(textOf(base, "equip_panel/type_name"), getLocalString("Sickle"));
        EXPECT_EQ(textOf(base, "equip_panel/item_level"), getLocalString("Level") + " 12");
        EXPECT_EQ(textOf(base, "equip_panel/item_req"), getLocalString("INT") + " 12");
        EXPECT_EQ(eng::findPath<eng::ui::Text>(base, "equip_panel/item_level")->getTextColor() == red,
                  c.levelRed);
        EXPECT_EQ(eng::findPath<eng::ui::Text>(base, "equip_panel/item_req")->getTextColor() == red,
                  c.reqRed);
        EXPECT_EQ(imageOf(base, "equip_panel/attribute_icon"), "res/icon/attributeicon/dps.png");
        // No record to compare with is passed, so the arrow points up.
        EXPECT_EQ(imageOf(base, "equip_panel/arrow"), "res/icon/icon_arrow_up.png");
    }
    // The same item now takes the values with nothing to show: level 0 hides the level, grade 5
    // has no grade name and leaves the item's name white, and "hitpoint" has neither an attribute
    // icon nor an arrow. The record still points at this item, so it needs no update.
    item.level = 0;
    item.grade = 5;
    item.options.front().key = "hitpoint";
    eng::Node* section = eng::ui::createNode(iteminfo::kBasicSectionLayout);
    eng::Node* base = section->getChildByName("base");
    showSelectedItemBasicInfo(base, &info, nullptr, leader);
    EXPECT_FALSE(eng::findPath(base, "equip_panel/item_level")->isVisible());
    EXPECT_FALSE(eng::findPath(base, "equip_panel/grade_name")->isVisible());
    EXPECT_FALSE(eng::findPath(base, "equip_panel/arrow")->isVisible());
    EXPECT_FALSE(eng::findPath(base, "equip_panel/attribute_icon")->isVisible());
    EXPECT_EQ(eng::findPath<eng::ui::Text>(base, "equip_panel/name")->getTextColor(),
              eng::Color4B(255, 255, 255, 255));
}

// Skill options are printed as whole numbers with the fraction cut, 2.7 as 2, and other options
// with two rounded decimals, 3.456 as 3.46. The blanks around the numbers are part of the expected
// text.
TEST_F(ItemPanelsTest, OptionLinesUseSkillOrDecimalFormat) {
    ST_ITEM item = equipment(0, 0, {});
    item.options = {{"skd_melee_whip", 2.7f}, {"hp_max", 3.456f}};
    eng::Node* section = eng::ui::createNode(iteminfo::kOptionSectionLayout);
    // The height is passed in and out: the function takes off the unused part of the section. For
    // two options that is 290 - 30 - 2 = 258, which leaves 62.
    float h = 320.f;
    showSelectedItemOptionInfo(section->getChildByName("base"), &item, &h);
    EXPECT_EQ(textOf(section, "base/panel_0/text_option"), getLocalString("skd_melee_whip") + "  2 ");
    EXPECT_EQ(textOf(section, "base/panel_1/text_option"), getLocalString("hp_max") + "  3.46 ");
    EXPECT_FLOAT_EQ(h, 320.f - (260.f - 2.f));
}

// Grades 0 to 4 have name colours of their own, while grade 5 is expected in the layout's white. A
// new row per case keeps one grade's colour from reaching the next.
TEST_F(ItemPanelsTest, EquipmentRowNamesInGradeColours) {
    struct Case {
        int grade;
        int level;
        eng::Color4B colour;
    };
    const eng::Color4B layout(255, 255, 255, 255);
    for (const Case& c :
         {Case{0, 3, {217, 217, 217, 255}}, Case{1, 3, {0, 185, 253, 255}}, Case{3, 0, {0, 176, 25, 255}},
          Case{4, 7, {214, 151, 48, 255}}, Case{5, 1, layout}}) {
        SCOPED_TRACE(c.grade);
        ST_ITEM item = equipment(c.grade, 0, {});
        item.level = c.level;
        ITEM_INVEN_POPUP_INFO info;
        info.item = &item;
        info.iconFile = "icon_sickle_0.png";
        eng::Node* row = eng::ui::createNode("res/part_item_simpleinfo.csb");
        eng::Node* panel = eng::findPath(row, "base/equip_panel");
        setInvenEquipItemSimpleInfo(&info, panel);
        EXPECT_EQ(eng::findPath<eng::ui::Text>(panel, "name")->getTextColor(), c.colour);
        EXPECT_EQ(eng::findPath<eng::ui::TextBMFont>(panel, "dmg_num")->getString(), "12");
        // Level 0 means that there is no level to print, so the label is hidden and its text is
        // not checked.
        EXPECT_EQ(eng::findPath(panel, "text_level")->isVisible(), c.level >= 1);
        if (c.level >= 1) EXPECT_EQ(textOf(panel, "text_level"), "Lv " + std::to_string(c.level));
        EXPECT_EQ(imageOf(panel, "attribute_icon"), "res/icon/attributeicon/dps.png");
    }
}

// A row can get its icon in two ways: the icon's layout is built and added while the row is
// filled, or it is merged into the row's layout beforehand. After filling, both trees must print
// the same, or the merged layout could not replace the other one.
TEST_F(ItemPanelsTest, ARowBuiltWithItsIconFillsLikeARowGivenANewIcon) {
    const auto row = eng::ui::cachedLayoutDocument("res/part_item_simpleinfo.csb");
    const auto icon = eng::ui::cachedLayoutDocument(iteminfo::kIconLayout);
    ASSERT_TRUE(row && icon);
    // The path names the holder inside the row that receives the icon's nodes.
    const auto joined = layoutWithItemIcon(*row, "base/equip_panel/backbox/icon", *icon);
    ASSERT_TRUE(joined);
    struct Case {
        int grade;
        int openSockets;
        std::vector<std::string> runes;
    };
    // The cases cover no sockets, an empty socket, two runes in three sockets, and an unknown
    // grade without a frame, since each of these switches different nodes on or off.
    for (const Case& c : {Case{0, 0, {}}, Case{2, 1, {}}, Case{4, 3, {"itrune_fire_3", "itrune_hp_suck_1"}},
                          Case{7, 2, {"itrune_fire_3"}}}) {
        SCOPED_TRACE(c.grade);
        ST_ITEM item = equipment(c.grade, c.openSockets, c.runes);
        ITEM_INVEN_POPUP_INFO info;
        info.item = &item;
        info.iconFile = "icon_sickle_0.png";
        eng::Node* fresh = eng::ui::createNode("res/part_item_simpleinfo.csb");
        setInvenEquipItemSimpleInfo(&info, eng::findPath(fresh, "base/equip_panel"));
        eng::Node* built = eng::ui::createNodeFromDocument(*joined);
        // No icon layout is handed over, as the merged row already holds its icon and only needs
        // it filled.
        setInvenEquipItemSimpleInfo(&info, eng::findPath(built, "base/equip_panel"),
                                    ItemIconSource{nullptr, true});
        EXPECT_EQ(describe(built), describe(fresh));
    }
    // An image that holds no icon gets a new one, and an image showing
    // something else the placeholder again; a path to nothing joins nothing.
    ST_ITEM item = equipment(1, 0, {});
    ITEM_INVEN_POPUP_INFO info;
    info.item = &item;
    info.iconFile = "icon_sickle_0.png";
    eng::Node* plain = eng::ui::createNodeFromDocument(*row);
    setInvenEquipItemSimpleInfo(&info, eng::findPath(plain, "base/equip_panel"),
                                ItemIconSource{icon.get(), true});
    eng::Node* holder = eng::findPath(plain, "base/equip_panel/backbox/icon");
    // Exactly one child shows that the icon was added once; the next line relies on it being
    // there.
    ASSERT_EQ(holder->getChildren().size(), 1u);
    EXPECT_EQ(imageOf(holder->getChildren().front(), "base/icon_panel/grade"), "res/slot/i_rare.png");
    EXPECT_FALSE(layoutWithItemIcon(*row, "base/no_such_panel/icon", *icon));
    EXPECT_FALSE(layoutWithItemIcon(*row, "", *icon));
}

// Three fill functions share one row layout and differ in when they show a rune grade and where
// the name comes from. The grade needs a rune with a grade above 0: "itrune_fire_2" shows 2, while
// "itrune_fire_0" and a material show none.
TEST_F(ItemPanelsTest, TrainingRecipeAndEggRowsShowTheirGradeRules) {
    ST_ITEM egg;
    initItem(&egg);
    egg.itemName = "My egg";
    struct Case {
        const char* name;
        // The fill functions have the same signature, so a pointer in the table lets one loop test
        // all three.
        void (*fill)(RUNE_UPGRADE_TRAIN_INFO*, eng::Node*);
        const char* id;
        ST_ITEM* item;
        bool grade;
        const char* shownName;  // "" for the localised table name
    };
    const std::vector<Case> cases = {
        {"training rune", setUpgradeTrainRuneSimpleInfo, "itrune_fire_2", nullptr, true, ""},
        {"training grade 0", setUpgradeTrainRuneSimpleInfo, "itrune_fire_0", nullptr, false, ""},
        {"recipe of a rune", setRecipeMakeItemSimpleInfo, "itrune_fire_2", nullptr, true, ""},
        {"recipe of a material", setRecipeMakeItemSimpleInfo, "itmat_iron", nullptr, false, ""},
        {"egg with its item", setPetEggSimpleInfo, "itegg_wolf", &egg, false, "My egg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eng::Node* row = eng::ui::createNode("res/part_item_simpleinfo.csb");
        eng::Node* panel = eng::findPath(row, "base/etc_panel");
        RUNE_UPGRADE_TRAIN_INFO entry;
        entry.id = c.id;
        entry.item = c.item;
        // A bare file name; the fill function puts the icon folder in front of it, as the image
        // check below expects.
        entry.icon = "icon_rune_fire.png";
        c.fill(&entry, panel);
        EXPECT_EQ(eng::findPath(panel, "backbox/rune_bg")->isVisible(), c.grade);
        if (c.grade) EXPECT_EQ(textOf(panel, "backbox/runegrade"), "2");
        // The egg with an item shows that item's own name. The other rows use the localised text
        // stored under "name_" and the id.
        const std::string name = *c.shownName ? c.shownName : getLocalString("name_" + std::string(c.id));
        EXPECT_EQ(textOf(panel, "name"), name);
        eng::Node* holder = eng::findPath(panel, "backbox/icon");
        ASSERT_EQ(holder->getChildren().size(), 1u);
        eng::Node* icon = holder->getChildren().front();
        // The frame stays normal even for the rune of grade 2, because in these rows the grade is
        // given by the number and not by the frame.
        EXPECT_EQ(imageOf(icon, "base/icon_panel/grade"), "res/slot/i_normal.png");
        EXPECT_EQ(imageOf(icon, "base/icon_panel/icon"), "res/icon/itemicon/icon_rune_fire.png");
        EXPECT_FALSE(eng::findPath(icon, "base/icon_panel/socket0")->isVisible());
    }
}

}  // namespace
