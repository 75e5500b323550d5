// The layout document: parsing, validation messages, defaults and lookups.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "eng/FileUtils.h"
#include "eng/ui/LayoutCheck.h"
#include "eng/ui/LayoutDocument.h"
#include "support/TempFolder.h"

using namespace eng;
using namespace eng::ui;
namespace fs = std::filesystem;

namespace {

std::string fixture(const std::string& name) {
    std::ifstream in(std::string(GAME_SOURCE_DIR) + "/tests/fixtures/ui/" + name);
    return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace

TEST(LayoutDocument, ParsesEveryKindAndProperty) {
    std::string error;
    // The second argument is just the name that messages start with; the text itself has already
    // been read.
    auto doc = parseLayoutDocument(fixture("all_widgets.csb"), "ui/all_widgets.csb", &error);
    ASSERT_TRUE(doc) << error;
    const NodeDesc* base = findDesc(doc->root, "base");
    ASSERT_TRUE(base);
    EXPECT_EQ(base->kind, WidgetKind::Layout);
    EXPECT_TRUE(base->hasBackgroundColor);
    EXPECT_EQ(base->backgroundOpacity, 120);
    EXPECT_TRUE(base->touchEnabled);

    // A path is relative to the node handed in, so "holder" is looked up among the children of
    // base here, while the lookups from doc->root below spell out "base/...".
    const NodeDesc* holder = findDesc(*base, "holder");
    ASSERT_TRUE(holder);
    EXPECT_EQ(holder->tag, 7);
    EXPECT_EQ(holder->position, Vec2(10, 20));
    EXPECT_EQ(holder->anchor, Vec2(0.5f, 0.5f));
    EXPECT_EQ(holder->scaleX, 2.f);
    EXPECT_EQ(holder->scaleY, 3.f);
    EXPECT_EQ(holder->rotation, 45.f);
    EXPECT_EQ(holder->localZ, 4);
    EXPECT_EQ(holder->opacity, 200);
    EXPECT_EQ(holder->color, Color3B(255, 128, 0));
    EXPECT_FALSE(holder->cascadeOpacity);

    const NodeDesc* frame = findDesc(*base, "sprite_frame");
    ASSERT_TRUE(frame);
    // With frame set, the name is a picture inside the listed plist and not an image file of its
    // own.
    EXPECT_TRUE(frame->image.frame);
    EXPECT_EQ(frame->image.name, "head_01.png");
    EXPECT_EQ(frame->image.plist, "ui/frames.plist");

    const NodeDesc* btn = findDesc(doc->root, "base/btn_ok");
    ASSERT_TRUE(btn);
    EXPECT_EQ(btn->kind, WidgetKind::Button);
    EXPECT_EQ(btn->text, "OK");
    EXPECT_EQ(btn->fontSize, 30.f);
    EXPECT_EQ(btn->textColor, Color3B(10, 20, 30));
    EXPECT_FALSE(btn->enabled);
    EXPECT_FALSE(btn->bright);
    EXPECT_FALSE(btn->swallowTouches);
    EXPECT_TRUE(btn->touchEnabled);  // buttons take touches unless told otherwise
    EXPECT_FALSE(btn->ignoreContentAdaptWithSize);
    EXPECT_EQ(btn->pressedImage.name, "ui/img_40x20.png");
    ASSERT_TRUE(findDesc(doc->root, "base/btn_ok/text"));
    // Each description keeps its full path from the root, without the root's own name. The
    // validation messages quote nodes in the same form.
    EXPECT_EQ(findDesc(doc->root, "base/btn_ok/text")->path, "base/btn_ok/text");

    EXPECT_FALSE(findDesc(doc->root, "base/text_title")->visible);
    EXPECT_EQ(findDesc(doc->root, "base/num")->font, "ui/digits.fnt");
    // The two icons differ in who decides the size: "icon" follows its image, while "icon_sized"
    // keeps the size it was given. The loader test sees the result as 40 by 20 against 64 by 64.
    EXPECT_TRUE(findDesc(doc->root, "base/icon")->ignoreContentAdaptWithSize);
    EXPECT_FALSE(findDesc(doc->root, "base/icon_sized")->ignoreContentAdaptWithSize);

    const NodeDesc* bar = findDesc(doc->root, "base/gauge_hp");
    EXPECT_EQ(bar->percent, 35.f);
    EXPECT_EQ(bar->barDirection, BarDirection::RightToLeft);

    const NodeDesc* scroll = findDesc(doc->root, "base/scroll");
    EXPECT_EQ(scroll->kind, WidgetKind::ScrollView);
    EXPECT_TRUE(scroll->hasInnerSize);
    EXPECT_EQ(scroll->innerSize, Size(400, 900));
    EXPECT_EQ(scroll->scrollDirection, ScrollDirection::Horizontal);
    EXPECT_TRUE(scroll->clipping);
    EXPECT_EQ(scroll->backgroundOpacity, 0);

    const NodeDesc* field = findDesc(doc->root, "base/field");
    EXPECT_EQ(field->placeholder, "number");
    EXPECT_EQ(field->maxLength, 6);
    EXPECT_TRUE(findDesc(doc->root, "base/check")->selected);
    EXPECT_EQ(findDesc(doc->root, "base/clip_panel")->kind, WidgetKind::Layout);  // "Panel" is a Layout

    // Children keep their order.
    ASSERT_GE(base->children.size(), 3u);
    EXPECT_EQ(base->children[0].name, "holder");
    EXPECT_EQ(base->children[1].name, "sprite");
    EXPECT_EQ(base->children[2].name, "sprite_frame");
}

// The children give nothing but a name and, except for "n", a type, so every value checked below
// is a default. A node without a type, such as "n" or the root here, becomes a plain Node.
TEST(LayoutDocument, DefaultsFollowTheKind) {
    auto doc = parseLayoutDocument(R"({"version":1,"root":{"children":[
        {"name":"n"},{"type":"Sprite","name":"s"},{"type":"Layout","name":"l"},{"type":"Button","name":"b"},
        {"type":"ScrollView","name":"sv"},{"type":"Text","name":"t"}]}})",
                                   "defaults.csb");
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->root.kind, WidgetKind::Node);
    // One row per kind. Node, Layout and ScrollView are anchored at their lower left corner, the
    // others at their centre, and just Button and ScrollView take touches by default. Swallowing
    // defaults to true even for kinds that take no touches, so it matters once touch is switched
    // on.
    struct Case {
        const char* path;
        Vec2 anchor;
        bool touch;
        bool swallow;
    } cases[] = {{"n", {0, 0}, false, true}, {"s", {0.5f, 0.5f}, false, true},
                 {"l", {0, 0}, false, true}, {"b", {0.5f, 0.5f}, true, true},
                 {"sv", {0, 0}, true, true}, {"t", {0.5f, 0.5f}, false, true}};
    for (const auto& c : cases) {
        const NodeDesc* d = findDesc(doc->root, c.path);
        ASSERT_TRUE(d) << c.path;
        EXPECT_EQ(d->anchor, c.anchor) << c.path;
        EXPECT_EQ(d->touchEnabled, c.touch) << c.path;
        EXPECT_TRUE(d->visible);
        EXPECT_EQ(d->swallowTouches, c.swallow) << c.path;
        // A tag of -1 means that the file gave none.
        EXPECT_EQ(d->tag, -1);
    }
}

// Messages are compared whole, so a change of wording, quoting or number format in the parser has
// to be made here as well. Each text is meant to break one rule, which keeps the expected message
// independent of the order in which the parser checks things.
TEST(LayoutDocument, RejectsMalformedDocumentsNamingFileAndNode) {
    struct Case {
        const char* text;
        const char* expected;  // the whole message
    } cases[] = {
        {"", "bad.csb: line 1, column 1: malformed JSON"},
        {"{\"version\":1,\n \"root\": {\"name\": }}", "bad.csb: line 2, column 19: malformed JSON"},
        {R"({"version":1,"root":{}} x)", "bad.csb: line 1, column 25: text after the end of the document"},
        {"[1]", "bad.csb: the document must be a JSON object"},
        {R"({"root":{}})", "bad.csb: missing \"version\" (write \"version\": 1)"},
        {R"({"version":2,"root":{}})", "bad.csb: unsupported \"version\" (only 1 is known)"},
        {R"({"version":1})", "bad.csb: missing \"root\" node"},
        {R"({"version":1,"root":{},"extra":1})",
         "bad.csb: unknown key \"extra\" (expected \"version\", \"root\", \"comment\")"},
        {R"({"version":1,"root":{"type":"Widget"}})", "bad.csb: node \"(root)\": unknown type \"Widget\""},
        {R"({"version":1,"root":{"children":[{"name":"base","children":[{"name":"btn","type":"Button","opacity":300}]}]}})",
         "bad.csb: node \"base/btn\": property \"opacity\" must be a whole number from 0 to 255"},
        {R"({"version":1,"root":{"children":[{"name":"base","children":[{"type":"Text","colr":[1,2,3]}]}]}})",
         "bad.csb: node \"base/[0]\": unknown property \"colr\""},
        {R"({"version":1,"root":{"children":[{"name":"a","type":"Text","percent":5}]}})",
         "bad.csb: node \"a\": property \"percent\" does not apply to a Text"},
        {R"({"version":1,"root":{"children":[{"name":"a","touchEnabled":true}]}})",
         "bad.csb: node \"a\": property \"touchEnabled\" does not apply to a Node"},
        {R"({"version":1,"root":{"children":[{"name":"g","type":"LoadingBar","percent":101}]}})",
         "bad.csb: node \"g\": property \"percent\" must lie from 0 to 100"},
        {R"({"version":1,"root":{"children":[{"name":"p","position":[1]}]}})",
         "bad.csb: node \"p\": property \"position\" must be an array of two numbers"},
        {R"({"version":1,"root":{"children":[{"name":"p","size":[-1,2]}]}})",
         "bad.csb: node \"p\": property \"size\" must not be negative"},
        {R"({"version":1,"root":{"children":[{"name":"p","color":"#12345"}]}})",
         "bad.csb: node \"p\": property \"color\" must be [r, g, b] with whole numbers 0-255 or \"#RRGGBB\""},
        {R"({"version":1,"root":{"children":[{"name":"p","visible":1}]}})",
         "bad.csb: node \"p\": property \"visible\" must be true or false"},
        {R"({"version":1,"root":{"children":[{"name":"p","tag":1.5}]}})",
         "bad.csb: node \"p\": property \"tag\" must be a whole number from -2147483648 to 2147483647"},
        {R"({"version":1,"root":{"children":[{"name":"a","children":[{"name":"b/c"}]}]}})",
         "bad.csb: node \"a/b/c\": property \"name\" must not hold a '/'"},
        {R"({"version":1,"root":{"children":[{"name":"p","name":"q"}]}})",
         "bad.csb: node \"p\": property \"name\" appears twice"},
        {R"({"version":1,"root":{"children":[{"name":"i","type":"ImageView","image":"a.png","frame":"b.png"}]}})",
         "bad.csb: node \"i\": give either \"image\" or \"frame\", not both"},
        {R"({"version":1,"root":{"children":[{"name":"i","type":"ImageView","image":"../../etc/x.png"}]}})",
         "bad.csb: node \"i\": property \"image\" must be a relative name without \"..\" steps"},
        {R"({"version":1,"root":{"children":[{"name":"t","type":"TextBMFont","font":"/abs.fnt"}]}})",
         "bad.csb: node \"t\": property \"font\" must be a relative name without \"..\" steps"},
        {R"({"version":1,"root":{"children":[{"name":"i","type":"ImageView","image":""}]}})",
         "bad.csb: node \"i\": property \"image\" must not be empty"},
        {R"({"version":1,"root":{"children":[{"name":"s","type":"ScrollView","direction":"up"}]}})",
         "bad.csb: node \"s\": property \"direction\" of a ScrollView must be \"vertical\", \"horizontal\", "
         "\"both\" or \"none\""},
        {R"({"version":1,"root":{"children":[{"name":"s","children":{}}]}})",
         "bad.csb: node \"s\": property \"children\" must be an array of nodes"},
        {R"({"version":1,"root":{"children":[{"name":"s","children":[3]}]}})",
         "bad.csb: node \"s/[0]\": a child must be a node object"},
        {R"({"version":1,"root":{"children":[{"name":"s","rotation":1e999}]}})",
         "bad.csb: node \"s\": property \"rotation\" must be a number"},
    };
    for (const auto& c : cases) {
        // A fresh string for each case, so a message left from the case before cannot satisfy the
        // comparison.
        std::string error;
        EXPECT_EQ(parseLayoutDocument(c.text, "bad.csb", &error), nullptr) << c.text;
        EXPECT_EQ(error, c.expected) << c.text;
    }
}

// Some editors put the UTF-8 mark EF BB BF in front of the text; without the skip such a file
// would fail at its first character.
TEST(LayoutDocument, AByteOrderMarkIsSkipped) {
    std::string error;
    // The escape \xBF ends at the '{' because that is no hex digit. A letter from a to f placed
    // there would be read as part of the escape and change the byte.
    auto doc =
        parseLayoutDocument("\xEF\xBB\xBF{\"version\":1,\"root\":{\"name\":\"r\"}}", "bom.csb", &error);
    ASSERT_TRUE(doc) << error;
    EXPECT_EQ(doc->root.name, "r");
}

TEST(LayoutDocument, MissingFileIsAnErrorNotACrash) {
    // loadLayoutDocument finds its file through FileUtils, unlike the fixture helper above, so
    // this test has to set the search path itself.
    FileUtils::getInstance()->setSearchPaths({std::string(GAME_SOURCE_DIR) + "/tests/fixtures/"});
    std::string error;
    EXPECT_EQ(loadLayoutDocument("ui/no_such_layout.csb", &error), nullptr);
    EXPECT_EQ(error, "ui/no_such_layout.csb: no such layout file");
    // The same call with an existing name succeeds, which shows that the failure above came from
    // the name and not from a wrong search path.
    EXPECT_TRUE(loadLayoutDocument("ui/all_widgets.csb", &error)) << error;
    // This is a plain TEST without a TearDown, so the singleton is dropped by hand to keep the
    // search path out of later tests. The checks above are EXPECTs for that reason too: a failing
    // ASSERT would return early and skip this line.
    FileUtils::destroyInstance();
}

TEST(LayoutDocument, FindDescWalksNamesAndStopsAtTheFirstMissingStep) {
    auto doc = parseLayoutDocument(R"({"version":1,"root":{"children":[
        {"name":"base","children":[{"name":"a","children":[{"name":"b"}]},{"name":"a","tag":2}]}]}})",
                                   "find.csb");
    ASSERT_TRUE(doc);
    // An empty path takes no step and gives back the very node it was handed, compared here by
    // address.
    EXPECT_EQ(findDesc(doc->root, ""), &doc->root);
    ASSERT_TRUE(findDesc(doc->root, "base/a/b"));
    EXPECT_EQ(findDesc(doc->root, "base/a")->tag, -1);  // the first of two equal names
    EXPECT_EQ(findDesc(doc->root, "base/x/b"), nullptr);
    // The first three steps exist and the last does not. The result is null and not the deepest
    // node reached.
    EXPECT_EQ(findDesc(doc->root, "base/a/b/c"), nullptr);
}

// Runs the two stages of the check in order: the path list is parsed into entries, with bad lines
// reported by line number, and the entries are then checked against the layout files of a
// temporary folder.
TEST(LayoutCheck, ReportsParseFailuresMissingPathsAndWrongKinds) {
    testsupport::TempFolder tmp;
    fs::path dir = tmp.path();
    fs::create_directories(dir / "sub");
    // The stream is a temporary that is destroyed at the end of the statement, so the file is
    // flushed and closed before checkLayouts reads it. Keeping the stream in a variable would need
    // an explicit close.
    std::ofstream(dir / "ok.csb") << R"({"version":1,"root":{"children":[{"name":"base","type":"Layout",
        "children":[{"name":"btn_close","type":"Button"},{"name":"box","children":[{"name":"text","type":"Text"}]}]}]}})";
    // Well-formed JSON that breaks a rule of the layout format, so the problem comes from
    // validation and not from the JSON reader.
    std::ofstream(dir / "sub" / "broken.csb") << R"({"version":1,"root":{"opacity":-1}})";
    // A file that is not a layout; it must add neither to the count of layouts nor to the
    // problems.
    std::ofstream(dir / "notes.txt") << "not a layout";

    std::vector<LayoutProblem> listErrors;
    auto list = parseLayoutPathList(
        "# comment\n"
        "res/ok.csb base Panel\n"
        "res/ok.csb base/btn_close Button\n"
        "res/ok.csb base/box/text *\n"
        "res/ok.csb base/box/text\n"
        "\n"
        "res/ok.csb base/box/text Button\n"
        "res/ok.csb base/box/missing/deeper Text\n"
        "res/absent.csb base\n"
        "res/sub/broken.csb base\n"
        "res/ok.csb base Gadget\n"
        "lonely\n",
        "paths.txt", listErrors);
    // Compares problems as the text a user would read, and lets a failing test print the full
    // messages.
    auto strings = [](const std::vector<LayoutProblem>& ps) {
        std::vector<std::string> out;
        for (const auto& p : ps) out.push_back(p.toString());
        return out;
    };
    EXPECT_EQ(strings(listErrors),
              (std::vector<std::string>{"paths.txt:11: unknown type \"Gadget\"",
                                        "paths.txt:12: expected \"<layout file> <path> [<type>]\""}));
    // Twelve lines less the comment, the blank line and the two refused ones leave eight entries.
    ASSERT_EQ(list.size(), 8u);

    // The "res/" at the start of the listed names stands for the folder passed in:
    // "res/sub/broken.csb" is sub/broken.csb inside dir.
    auto report = checkLayouts(dir.string(), list);
    // The two layouts are ok.csb and sub/broken.csb; a file that fails to parse still counts as
    // checked, and the absent one does not count. The eight paths include the entries whose layout
    // is broken or absent.
    EXPECT_EQ(report.layoutsChecked, 2);
    EXPECT_EQ(report.pathsChecked, 8);
    // The parse failure comes first although its entry is the last in the list, and the path
    // problems follow in list order. The entry for broken.csb adds no second message, so one
    // broken file is reported once. For a missing path the message names the deepest step that
    // exists, here "base/box".
    EXPECT_EQ(
        strings(report.problems),
        (std::vector<std::string>{
            "res/sub/broken.csb: node \"(root)\": property \"opacity\" must be a whole number from 0 to 255",
            "res/ok.csb: path \"base/box/text\": is a Text, expected a Button",
            "res/ok.csb: path \"base/box/missing/deeper\": not found (found up to \"base/box\")",
            "res/absent.csb: path \"base\": the layout file does not exist",
        }));
}
