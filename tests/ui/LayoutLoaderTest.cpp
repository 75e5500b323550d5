// Building node trees from layout files, scroll views, list rows and clones.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "eng/Director.h"
#include "eng/FileUtils.h"
#include "eng/Sprite.h"
#include "eng/ui/Button.h"
#include "eng/ui/ImageView.h"
#include "eng/ui/Layout.h"
#include "eng/ui/LayoutLoader.h"
#include "eng/ui/Text.h"
#include "support/EngineHarness.h"
#include "support/TempFolder.h"

using namespace eng;
using namespace eng::ui;
using Type = Widget::TouchEventType;

namespace {

// Tag under which a row holder is added to its row and found again in the touch listener. Both
// places must use the same value, because the holder has no name to look it up by.
constexpr int kRowHolderTag = 1000011;

/// An engine with the test fixtures on the search path and layout errors
/// collected instead of printed.
struct UiFixture : ::testing::Test {
    // Being a member, the engine is built before SetUp and destroyed after TearDown.
    EngineHarness h;
    std::vector<std::string> errors;
    void SetUp() override {
        FileUtils::getInstance()->setSearchPaths({std::string(GAME_SOURCE_DIR) + "/tests/fixtures/"});
        // The sink captures this fixture, and gtest makes a new fixture object for each test.
        // TearDown therefore has to clear the sink, or a later layout error would be pushed into a
        // destroyed vector.
        setLayoutErrorSink([this](const std::string& m) { errors.push_back(m); });
    }
    void TearDown() override {
        setLayoutErrorSink(nullptr);
        FileUtils::destroyInstance();
    }
};

}  // namespace

// Loads the same file that the layout document test parses, and checks that the values read there
// arrive in the live nodes.
TEST_F(UiFixture, LoadsEveryKindWithItsProperties) {
    Node* root = createNode("ui/all_widgets.csb");
    ASSERT_TRUE(root) << lastLayoutError();
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(lastLayoutError(), "");
    EXPECT_EQ(root->getName(), "root");
    EXPECT_EQ(root->getContentSize(), Size(1280, 720));

    auto* base = findPath<Layout>(root, "base");
    ASSERT_TRUE(base);
    EXPECT_EQ(base->getBackGroundColorType(), Layout::BackGroundColorType::SOLID);
    EXPECT_EQ(base->getBackGroundColor(), Color3B(0, 0, 0));
    EXPECT_EQ(base->getBackGroundColorOpacity(), 120);
    EXPECT_TRUE(base->isTouchEnabled());
    EXPECT_EQ(base->getAnchorPoint(), Vec2(0, 0));

    Node* holder = findPath(root, "base/holder");
    ASSERT_TRUE(holder);
    // typeid on the dereferenced pointer gives the dynamic type, so this asks for exactly a Node.
    // A widget subclass would pass a dynamic_cast but fails here.
    EXPECT_EQ(typeid(*holder), typeid(Node));
    EXPECT_EQ(holder->getTag(), 7);
    EXPECT_EQ(holder->getPosition(), Vec2(10, 20));
    EXPECT_EQ(holder->getScaleX(), 2.f);
    EXPECT_EQ(holder->getScaleY(), 3.f);
    EXPECT_EQ(holder->getRotation(), 45.f);
    EXPECT_EQ(holder->getLocalZOrder(), 4);
    EXPECT_EQ(holder->getOpacity(), 200);
    EXPECT_EQ(holder->getColor(), Color3B(255, 128, 0));
    EXPECT_FALSE(holder->isCascadeOpacityEnabled());

    auto* sprite = findPath<Sprite>(root, "base/sprite");
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->getContentSize(), Size(40, 20));
    auto* frameSprite = findPath<Sprite>(root, "base/sprite_frame");  // its frame list is loaded first
    ASSERT_TRUE(frameSprite);
    EXPECT_EQ(frameSprite->getContentSize(), Size(44, 32));

    auto* button = findPath<Button>(root, "base/btn_ok");
    ASSERT_TRUE(button);
    EXPECT_EQ(button->getTag(), 3);
    EXPECT_EQ(button->getTitleText(), "OK");
    EXPECT_EQ(button->getTitleFontSize(), 30.f);
    EXPECT_EQ(button->getTitleColor(), Color3B(10, 20, 30));
    EXPECT_EQ(button->getNormalTextureName(), "ui/img_40x20.png");
    EXPECT_EQ(button->getNormalTextureSize(), Size(40, 20));
    EXPECT_EQ(button->getContentSize(), Size(200, 80));  // a given size holds
    EXPECT_FALSE(button->isEnabled());
    EXPECT_FALSE(button->isBright());
    EXPECT_FALSE(button->isSwallowTouches());
    EXPECT_TRUE(button->isTouchEnabled());
    ASSERT_TRUE(findPath<Text>(root, "base/btn_ok/text"));

    auto* title = findPath<Text>(root, "base/text_title");
    ASSERT_TRUE(title);
    EXPECT_EQ(title->getString(), "Title");
    EXPECT_EQ(title->getContentSize(), Size(100, 40));
    EXPECT_EQ(title->getTextColor(), Color4B(255, 0, 0, 255));
    EXPECT_FALSE(title->isVisible());

    auto* num = findPath<TextBMFont>(root, "base/num");
    ASSERT_TRUE(num);
    EXPECT_EQ(num->getContentSize(), Size(12 + 17 + 16, 36));

    auto* icon = findPath<ImageView>(root, "base/icon");
    ASSERT_TRUE(icon);
    EXPECT_TRUE(icon->hasTexture());
    EXPECT_EQ(icon->getContentSize(), Size(40, 20));
    auto* sized = findPath<ImageView>(root, "base/icon_sized");
    EXPECT_EQ(sized->getContentSize(), Size(64, 64));
    sized->ignoreContentAdaptWithSize(true);  // the content takes the texture's own size
    EXPECT_EQ(sized->getContentSize(), Size(40, 20));
    auto* iconFrame = findPath<ImageView>(root, "base/icon_frame");
    EXPECT_EQ(iconFrame->getTextureType(), TextureResType::PLIST);
    EXPECT_TRUE(iconFrame->hasTexture());
    EXPECT_EQ(iconFrame->getContentSize(), Size(44, 32));
    // A failed load does not keep the previous picture: the view loses its texture, and its size
    // falls from 44 by 32 to nothing.
    iconFrame->loadTexture("no_such_frame.png", TextureResType::PLIST);
    EXPECT_FALSE(iconFrame->hasTexture());
    EXPECT_EQ(iconFrame->getContentSize(), Size(0, 0));

    auto* bar = findPath<LoadingBar>(root, "base/gauge_hp");
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->getPercent(), 35.f);
    // The document's RightToLeft becomes Direction::RIGHT: the widget names the side where the bar
    // starts, not the one it grows towards.
    EXPECT_EQ(bar->getDirection(), LoadingBar::Direction::RIGHT);
    EXPECT_EQ(bar->getContentSize(), Size(300, 20));

    auto* scroll = findPath<ScrollView>(root, "base/scroll");
    ASSERT_TRUE(scroll);
    EXPECT_EQ(scroll->getContentSize(), Size(400, 300));
    EXPECT_EQ(scroll->getInnerContainerSize(), Size(400, 900));
    // The container is placed so that its top edge meets the top of the view: 300 - 900 = -600.
    EXPECT_EQ(scroll->getInnerContainerPosition(), Vec2(0, -600));
    EXPECT_EQ(scroll->getDirection(), ScrollView::Direction::HORIZONTAL);
    EXPECT_TRUE(scroll->isClippingEnabled());
    EXPECT_EQ(scroll->getScrollBarAutoHideTime(), 100000.f);
    EXPECT_EQ(scroll->getScrollBarOpacity(), 255);
    EXPECT_EQ(scroll->getScrollBarColor(), Color3B(80, 80, 80));

    auto* field = findPath<TextField>(root, "base/field");
    ASSERT_TRUE(field);
    EXPECT_EQ(field->getString(), "42");
    EXPECT_EQ(field->getPlaceHolder(), "number");
    EXPECT_EQ(field->getMaxLength(), 6);
    // Eight characters against a maximum length of 6: the text is cut after the sixth, and not
    // refused.
    field->setString("12345678");
    EXPECT_EQ(field->getString(), "123456");

    auto* check = findPath<CheckBox>(root, "base/check");
    ASSERT_TRUE(check);
    EXPECT_TRUE(check->isSelected());
    EXPECT_EQ(check->getTag(), 1);
    EXPECT_TRUE(findPath<Layout>(root, "base/clip_panel")->isClippingEnabled());

    // Children keep the file's order.
    std::vector<std::string> names;
    for (Node* c : base->getChildren()) names.push_back(c->getName());
    EXPECT_EQ(names.front(), "holder");
    EXPECT_EQ(names.back(), "clip_panel");
}

// Every failure must give null, exactly one report to the sink, and the same text from
// lastLayoutError.
TEST_F(UiFixture, MalformedOrMissingLayoutsGiveNullAndOneMessage) {
    testsupport::TempFolder tmp;
    std::filesystem::path dir = tmp.path();
    std::filesystem::create_directories(dir / "res");
    std::ofstream(dir / "res" / "broken.csb")
        << R"({"version":1,"root":{"children":[{"name":"base","children":[{"name":"gauge","type":"LoadingBar","percent":"full"}]}]}})";
    // The text breaks off inside a string. The error is placed at the start of that string's
    // content, column 43, just after the opening quote at column 42, and not at the end of the
    // text.
    std::ofstream(dir / "res" / "truncated.csb") << R"({"version":1,"root":{"children":[{"name":"ba)";
    // The files lie in a "res" folder below the added path, so the names used in the cases begin
    // with "res/".
    FileUtils::getInstance()->addSearchPath(dir.string(), true);

    // A name with ".." steps or a leading '/' is refused for its form, with a message of its own.
    // "res/../res/broken.csb" is turned down in this way although it would lead to a file that
    // exists.
    struct Case {
        const char* file;
        const char* message;
    } cases[] = {
        {"res/broken.csb", "res/broken.csb: node \"base/gauge\": property \"percent\" must be a number"},
        {"res/truncated.csb", "res/truncated.csb: line 1, column 43: malformed JSON"},
        {"res/none.csb", "res/none.csb: no such layout file"},
        {"res/../res/broken.csb",
         "res/../res/broken.csb: not a safe layout name (relative, without \"..\" steps)"},
        {"/etc/passwd", "/etc/passwd: not a safe layout name (relative, without \"..\" steps)"},
        {"help_playhud.csb", "help_playhud.csb: no such layout file"},
    };
    for (const auto& c : cases) {
        // Emptied for each case so that the comparison below proves a single message per failure,
        // with none left over and none reported twice.
        errors.clear();
        EXPECT_EQ(createNode(c.file), nullptr) << c.file;
        EXPECT_EQ(errors, std::vector<std::string>{c.message}) << c.file;
        EXPECT_EQ(lastLayoutError(), c.message);
    }
}

TEST_F(UiFixture, ScrollViewInnerContainerSizeAndPositionRoundTrip) {
    ScrollView* s = ScrollView::create();
    // The view is not added to any parent, so the test holds its own reference until the release
    // at the end.
    s->retain();
    s->setContentSize({300, 200});
    EXPECT_EQ(s->getInnerContainerSize(), Size(300, 200));
    // Both dimensions are raised to those of the view, so 100 by 50 becomes 300 by 200 and there
    // is nothing to scroll.
    s->setInnerContainerSize({100, 50});  // never smaller than the view
    EXPECT_EQ(s->getInnerContainerSize(), Size(300, 200));
    EXPECT_EQ(s->getInnerContainerPosition(), Vec2(0, 0));
    // A container taller than the view starts at its top: 200 - 800 = -600.
    s->setInnerContainerSize({300, 800});  // the top edges line up
    EXPECT_EQ(s->getInnerContainerPosition(), Vec2(0, -600));
    // The position is given back unrounded. The half point is exactly representable as a float, so
    // the comparison can be exact.
    s->setInnerContainerPosition({0, -250.5f});  // a remembered scroll position
    EXPECT_EQ(s->getInnerContainerPosition(), Vec2(0, -250.5f));

    Node* child = Node::create();
    child->setName("row");
    // The view passes its children on to the inner container. Lookup by name, findPath, counting
    // and removal follow the same route, so callers treat the view as the parent although
    // getParent gives the container.
    s->addChild(child);
    EXPECT_EQ(child->getParent(), s->getInnerContainer());
    EXPECT_EQ(s->getChildByName("row"), child);
    EXPECT_EQ(findPath(s, "row"), child);
    EXPECT_EQ(s->getChildrenCount(), 1u);
    s->removeAllChildren();
    EXPECT_EQ(s->getChildrenCount(), 0u);
    EXPECT_TRUE(s->getInnerContainer());  // the container itself stays

    // These settings are stored and given back unchanged; they are the same values that the loaded
    // scroll view shows in the first test.
    s->setScrollBarAutoHideTime(100000.f);
    s->setScrollBarOpacity(255);
    s->setScrollBarColor({80, 80, 80});
    EXPECT_EQ(s->getScrollBarAutoHideTime(), 100000.f);
    EXPECT_EQ(s->getScrollBarOpacity(), 255);
    EXPECT_EQ(s->getScrollBarColor(), Color3B(80, 80, 80));
    s->release();
}

TEST_F(UiFixture, LoadingBarKeepsThePercentAsGiven) {
    LoadingBar* bar = LoadingBar::create();
    bar->retain();
    // The values are compared with ==, so storing the percent as a whole number, or scaling it to
    // a fraction and back with rounding, would break this.
    for (float p : {0.f, 0.5f, 33.3f, 100.f}) {
        bar->setPercent(p);
        EXPECT_EQ(bar->getPercent(), p);
    }
    // Values outside the range are brought to the nearest end: 130 to 100 and -4 to 0.
    bar->setPercent(130.f);
    EXPECT_EQ(bar->getPercent(), 100.f);
    bar->setPercent(-4.f);
    EXPECT_EQ(bar->getPercent(), 0.f);
    // NaN compares false with everything, so an ordinary range check can let it through. The bar
    // turns it into 0.
    bar->setPercent(std::nanf(""));
    EXPECT_EQ(bar->getPercent(), 0.f);
    bar->release();
}

// A list built the way the screens build theirs: rows from a row layout,
// placed from the hidden templates, each with a row holder; a row counts as
// tapped only when the list did not scroll more than 10 points under the
// finger.
TEST_F(UiFixture, ListRowsFollowTheInnerContainerAndTheTenPointRule) {
    Scene* scene = h.runScene();
    Node* screen = createNode("ui/list_screen.csb");
    ASSERT_TRUE(screen) << lastLayoutError();
    scene->addChild(screen);
    auto* list = findPath<ScrollView>(screen, "base/box_scroll");
    ASSERT_TRUE(list);
    Node* t0 = list->getChildByName("box_item_0");
    Node* t1 = list->getChildByName("box_item_1");
    ASSERT_TRUE(t0 && t1);
    EXPECT_FALSE(t0->isVisible());
    // Row i is placed at origin.y + i * pitch. The origin lies at y 300 and y grows upwards, so
    // the negative pitch puts each row 100 points below the one before.
    const Vec2 origin = t0->getPosition();
    const float pitch = t1->getPositionY() - t0->getPositionY();  // -100

    // Six rows go below the container's bottom: grow it and raise the holder.
    Node* holder = Node::create();
    list->addChild(holder);
    int tapped = -1;
    Vec2 stored;  // the row holder's world position at BEGAN
    const int rows = 6;
    for (int i = 0; i < rows; ++i) {
        Node* rowRoot = createNode("ui/row_item.csb");
        ASSERT_TRUE(rowRoot);
        auto* row = findPath<Layout>(rowRoot, "base");
        ASSERT_TRUE(row);
        EXPECT_FALSE(row->isSwallowTouches());
        // The tag carries the row's index, which the listener stores as the result of a tap.
        row->setTag(i);
        row->setPosition({origin.x, origin.y + i * pitch});
        Node* rowHolder = Node::create();
        row->addChild(rowHolder, 0, kRowHolderTag);
        // The root of the row layout is added, not the row itself, which is why the rows are
        // looked up again below through "base".
        holder->addChild(rowRoot);
        // The pointer row is captured by value because that variable ends with each turn of the
        // loop. The other locals are captured by reference; they live until the end of the test,
        // and so must outlast the last touch sent.
        row->addTouchEventListener([&, row](Ref*, Type t) {
            Node* rh = row->getChildByTag(kRowHolderTag);
            // The position at the start is kept in world coordinates, since the row's position
            // inside the container stays the same while the list scrolls.
            if (t == Type::BEGAN) stored = rh->convertToWorldSpace({0, 0});
            // Moves and cancelled touches stop here, so neither can count as a tap.
            if (t != Type::ENDED) return;
            // Two conditions make a tap: the finger was lifted inside the list, and the row itself
            // moved by at most 10 points on each axis. Measuring the row and not the finger means
            // that a drag which does not scroll the list is still a tap.
            const Vec2 end = row->getTouchEndPosition();
            const Vec2 listOrigin = list->convertToWorldSpace({0, 0});
            const Rect listRect(listOrigin, list->getContentSize());
            const Vec2 now = rh->convertToWorldSpace({0, 0});
            if (listRect.containsPoint(end) && std::fabs(now.x - stored.x) <= 10.f &&
                std::fabs(now.y - stored.y) <= 10.f)
                tapped = row->getTag();
        });
    }
    // The sixth row lies at 300 - 5 * 100 = -200, below the container's lower edge at 0. The
    // container has to grow by that amount.
    const float lowest = origin.y + (rows - 1) * pitch;  // -200
    const float grow = -lowest;
    // The container grows from 400 to 600 points in a view 400 high, so its top position becomes
    // 400 - 600 = -200.
    list->setInnerContainerSize(
        {list->getInnerContainerSize().width, list->getInnerContainerSize().height + grow});
    // Raised by the same 200 points, the lowest row ends up at y 0 of the container and row 0 at y
    // 500.
    holder->setPositionY(grow);
    // The list starts at its top: row 0 at view y 300 + 200 - 200 = 300.
    EXPECT_EQ(list->getInnerContainerPosition(), Vec2(0, -200));
    auto* row0 = findPath<Layout>(holder->getChildren()[0], "base");
    EXPECT_EQ(row0->convertToWorldSpace({0, 0}), Vec2(100 + 10, 100 + 300));

    // A plain tap on row 0 (world y 400..490; the view ends at 500).
    h.tap({300, 450});
    EXPECT_EQ(tapped, 0);

    // Dragging scrolls the container by the finger's movement: 10 points is a tap, 11 is not.
    // With the container in the middle (y -100), row 1 shows at world y 400..490.
    auto* row1 = findPath<Layout>(holder->getChildren()[1], "base");
    // The limit is tried on both sides in both directions; 10 still counts because the listener
    // compares with <=.
    struct Case {
        float drag;
        bool tap;
    } cases[] = {{10.f, true}, {-10.f, true}, {11.f, false}, {-11.f, false}, {0.f, true}};
    for (const auto& c : cases) {
        // Set anew for each case, as the drag before has moved the container. From -100 there are
        // 100 points of room either way within the range -200 to 0, so no drag of 11 points is cut
        // short by an edge.
        list->setInnerContainerPosition({0, -100});
        tapped = -1;
        const Vec2 worldBefore = row1->convertToWorldSpace({0, 0});
        // Row 1 lies at 300 - 100 + 200 = 400 in the container; the scroll of -100 and the list's
        // own origin at 100 give 400 in the world.
        EXPECT_EQ(worldBefore, Vec2(110, 400));
        h.touchBegan({300, 445});
        h.touchMoved({300, 445 + c.drag});
        // Checked before the finger is lifted, so it shows the list following the move itself,
        // point for point.
        EXPECT_EQ(row1->convertToWorldSpace({0, 0}), worldBefore + Vec2(0, c.drag)) << c.drag;
        h.touchEnded({300, 445 + c.drag});
        EXPECT_EQ(tapped, c.tap ? 1 : -1) << c.drag;
    }

    // Dragging never pulls the container off the view.
    list->jumpToTop();
    // The finger goes 150 points down, which would take the container from -200 to -350; it stays
    // where its top meets the top of the view.
    h.touchBegan({300, 450});
    h.touchMoved({300, 300});
    h.touchEnded({300, 300});
    EXPECT_EQ(list->getInnerContainerPosition(), Vec2(0, -200));
    // The finger goes 800 points up, far beyond the 200 points left to scroll; the container stops
    // at 0, where its lower edge meets the lower edge of the view.
    h.touchBegan({300, 200});
    h.touchMoved({300, 1000});
    h.touchEnded({300, 1000});
    EXPECT_EQ(list->getInnerContainerPosition(), Vec2(0, 0));
}

TEST_F(UiFixture, ClonedTemplateRowsAreIndependentCopies) {
    Scene* scene = h.runScene();
    Node* screen = createNode("ui/row_item.csb");
    ASSERT_TRUE(screen);
    scene->addChild(screen);
    auto* model = findPath<Layout>(screen, "base");
    model->setVisible(false);  // a hidden template
    // A tag and a text set after loading, to show that a clone copies the model as it is now and
    // not as the file describes it.
    model->setTag(5);
    findPath<Text>(model, "name")->setString("template");

    std::vector<Layout*> rows;
    for (int i = 0; i < 3; ++i) {
        // clone gives back a more general type; the cast also checks that the copy of a Layout is
        // itself a Layout.
        auto* row = dynamic_cast<Layout*>(model->clone());
        ASSERT_TRUE(row);
        row->setVisible(true);
        // The rows are 90 points high and placed 100 apart, so they do not overlap: row 0 covers y
        // 0 to 90 and row 1 covers 100 to 190.
        row->setPosition({0, 100.f * i});
        findPath<Text>(row, "name")->setString("row " + std::to_string(i));
        screen->addChild(row);
        rows.push_back(row);
    }
    // Same kinds and properties, own state.
    auto* copyName = findPath<Text>(rows[1], "name");
    ASSERT_TRUE(copyName);
    EXPECT_EQ(copyName->getString(), "row 1");
    EXPECT_EQ(copyName->getFontSize(), 24.f);
    EXPECT_EQ(copyName->getAnchorPoint(), Vec2(0, 0.5f));
    // The rows have been given texts of their own by now, so an unchanged model proves that the
    // labels are not shared.
    EXPECT_EQ(findPath<Text>(model, "name")->getString(), "template");
    EXPECT_EQ(rows[1]->getTag(), 5);
    EXPECT_EQ(rows[1]->getContentSize(), Size(480, 90));
    EXPECT_FALSE(rows[1]->isSwallowTouches());
    auto* icon = findPath<ImageView>(rows[1], "icon");
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->getTextureName(), "ui/img_40x20.png");
    EXPECT_EQ(icon->getContentSize(), Size(40, 20));
    ASSERT_TRUE(findPath<TextBMFont>(rows[1], "num"));
    EXPECT_EQ(findPath<TextBMFont>(rows[1], "num")->getString(), "10");
    EXPECT_FALSE(findPath(rows[1], "select")->isVisible());
    auto* rune = findPath<Sprite>(rows[1], "rune_bg");
    ASSERT_TRUE(rune);
    // The sprite is a node of its own while its texture is the same object: cloning copies the
    // nodes and shares the image.
    EXPECT_NE(rune, findPath<Sprite>(model, "rune_bg"));
    EXPECT_EQ(rune->getTexture(), findPath<Sprite>(model, "rune_bg")->getTexture());
    EXPECT_EQ(rune->getContentSize(), Size(40, 20));
    // The mirrored scale is copied too, and leaves the content size as it is.
    EXPECT_EQ(rune->getScaleX(), -1.f);
    // A sprite whose image is missing is still there, empty, so lookups hold.
    ASSERT_TRUE(findPath<Sprite>(rows[1], "badge"));
    EXPECT_EQ(findPath<Sprite>(rows[1], "badge")->getContentSize(), Size(0, 0));

    // Clones take touches of their own; the hidden template takes none.
    std::vector<int> hits;
    // Reports -1, which no row uses, so a touch that reached the hidden model would show up in the
    // list of hits.
    model->addTouchEventListener([&](Ref*, Type t) {
        if (t == Type::ENDED) hits.push_back(-1);
    });
    // Each listener captures its own i by value; a reference to the loop variable would dangle by
    // the time of the taps.
    for (int i = 0; i < 3; ++i)
        rows[i]->addTouchEventListener([&hits, i](Ref*, Type t) {
            if (t == Type::ENDED) hits.push_back(i);
        });
    // Height 145 lies in row 1 and 45 in row 0. The upper row is tapped first, so the hits must
    // come out as 1, 0, with one entry per tap.
    h.tap({240, 145});
    h.tap({240, 45});
    EXPECT_EQ(hits, (std::vector<int>{1, 0}));

    // Scroll views clone with their inner container's children.
    ScrollView* sv = ScrollView::create();
    // The sizes give a scroll position of 100 - 300 = -200, which the copy must show as well as
    // the container size.
    sv->setContentSize({100, 100});
    sv->setInnerContainerSize({100, 300});
    Node* item = Node::create();
    item->setName("item_0");
    sv->addChild(item);
    auto* svCopy = dynamic_cast<ScrollView*>(sv->clone());
    ASSERT_TRUE(svCopy);
    EXPECT_EQ(svCopy->getInnerContainerSize(), Size(100, 300));
    EXPECT_EQ(svCopy->getInnerContainerPosition(), Vec2(0, -200));
    ASSERT_TRUE(svCopy->getChildByName("item_0"));
    // The copied container holds a copy of the child; the original item stays with its own view.
    EXPECT_NE(svCopy->getChildByName("item_0"), item);
}

TEST_F(UiFixture, CheckBoxTogglesOnEndedAndReports) {
    Scene* scene = h.runScene();
    // Two image names are passed for the box; the test relies on the selected flag and the events,
    // not on how the box looks.
    CheckBox* box = CheckBox::create("ui/img_40x20.png", "ui/img_40x20.png");
    ASSERT_TRUE(box);
    box->setPosition({100, 100});
    scene->addChild(box);
    std::vector<CheckBox::EventType> events;
    box->addEventListener([&](Ref*, CheckBox::EventType t) { events.push_back(t); });
    h.tap({100, 100});
    EXPECT_TRUE(box->isSelected());
    h.touchBegan({100, 100});
    h.touchEnded({300, 300});  // lifted outside: no toggle
    EXPECT_TRUE(box->isSelected());
    h.tap({110, 105});
    EXPECT_FALSE(box->isSelected());
    // Two events for three gestures: the touch lifted outside added none, and the order shows that
    // each toggle reported its new state.
    EXPECT_EQ(events, (std::vector<CheckBox::EventType>{CheckBox::EventType::SELECTED,
                                                        CheckBox::EventType::UNSELECTED}));
    box->setSelected(true);  // no event
    EXPECT_EQ(events.size(), 2u);
}

TEST_F(UiFixture, DocumentsAreParsedOnceUntilTheCachesAreDropped) {
    testsupport::TempFolder tmp;
    const std::filesystem::path file = std::filesystem::path(tmp.path()) / "res" / "row.csb";
    // Rewrites the same file with a differently named child, so the name found in a tree tells
    // which version of the file it was built from.
    auto write = [&](const char* name) {
        EngineHarness::writeFile(
            file, std::string(R"({"version":1,"root":{"children":[{"type":"Layout","name":")") + name +
                      R"(","size":[10,10]}]}})");
    };
    write("first");
    FileUtils::getInstance()->addSearchPath(tmp.path(), true);
    // Starts from an empty cache, since the counts below are exact and a document kept from an
    // earlier load would add to them.
    purgeLayoutDocumentCache();

    Node* a = createNode("res/row.csb");
    write("second");  // not read again while the document is kept
    Node* b = createNode("res/row.csb");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_NE(a->getChildByName("first"), b->getChildByName("first"));  // two trees
    // The file already says "second" here, so finding "first" proves that b was built from the
    // kept document. The document is shared, while each call builds nodes of its own.
    EXPECT_NE(b->getChildByName("first"), nullptr);
    EXPECT_EQ(cachedLayoutDocumentCount(), 1u);

    // Not keeping failures means that a file which appears later can still be loaded under the
    // same name.
    EXPECT_EQ(createNode("res/missing.csb"), nullptr);  // failures are not kept
    EXPECT_EQ(cachedLayoutDocumentCount(), 1u);

    // The general purge of cached data also empties the layout documents, so the next load reads
    // the file again and finds "second".
    Director::getInstance()->purgeCachedData();
    EXPECT_EQ(cachedLayoutDocumentCount(), 0u);
    Node* c = createNode("res/row.csb");
    ASSERT_NE(c, nullptr);
    EXPECT_NE(c->getChildByName("second"), nullptr);

    // A change of the search paths may resolve the name elsewhere: read again.
    write("third");
    // The path was already on the list, and adding it again is still enough to drop the kept
    // document; otherwise d would be built from "second".
    FileUtils::getInstance()->addSearchPath(tmp.path(), true);
    Node* d = createNode("res/row.csb");
    ASSERT_NE(d, nullptr);
    EXPECT_NE(d->getChildByName("third"), nullptr);
}
