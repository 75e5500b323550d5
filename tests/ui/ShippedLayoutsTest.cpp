// The game's own layouts: every one under data/res parses and every path of
// data/layout-paths.txt resolves with its type; `gamedata check` says so too.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "eng/ui/LayoutCheck.h"
#include "support/RunProgram.h"
#include "support/TempFolder.h"

using namespace eng::ui;

// Problems from parsing the list and from checking the layouts are gathered first and then
// reported as one failure each, so a single run shows them all.
TEST(ShippedLayouts, EveryLayoutParsesAndEveryListedPathResolves) {
    const std::string source = GAME_SOURCE_DIR;
    std::ifstream in(source + "/data/layout-paths.txt");
    // Stopping here matters: an unopened stream would leave the text empty, and no listed path
    // would be checked at all.
    ASSERT_TRUE(in) << "data/layout-paths.txt is missing";
    std::ostringstream text;
    text << in.rdbuf();
    std::vector<LayoutProblem> problems;
    auto list = parseLayoutPathList(text.str(), "data/layout-paths.txt", problems);
    auto report = checkLayouts(source + "/data/res", list);
    problems.insert(problems.end(), report.problems.begin(), report.problems.end());
    for (const auto& p : problems) ADD_FAILURE() << p.toString();
}

TEST(ShippedLayouts, GamedataCheckReportsLayoutProblems) {
    testsupport::TempFolder dir;
    auto run = [](const std::string& args) {
        testsupport::ProgramRun r = testsupport::runBuiltProgram("gamedata", args);
        return std::make_pair(r.status, r.out);
    };
    const std::string res = dir.file("res");
    // The two test layouts are written into this packed copy, so the pack has to succeed and come
    // first.
    ASSERT_EQ(run("pack-tree '" + std::string(GAME_SOURCE_DIR) + "/data/res' '" + res + "'").first, 0);
    dir.write("res/ui_test_ok.csb",
              R"({"version":1,"root":{"children":[{"type":"Layout","name":"base","children":[
                  {"type":"Button","name":"btn_close"}]}]}})");
    dir.write("res/sub/ui_test_bad.csb",
              R"({"version":1,"root":{"children":[{"name":"base","colour":[1,2,3]}]}})");
    // The list sits beside res, not inside it, and check is given only res, so it has to find the
    // list there. The first line is correct; the others hold a wrong type, a missing node and a
    // type name that does not exist.
    dir.write("layout-paths.txt",
              "res/ui_test_ok.csb base/btn_close Button\n"
              "res/ui_test_ok.csb base/btn_close Text\n"
              "res/ui_test_ok.csb base/btn_open\n"
              "res/ui_test_ok.csb base Whatever\n");
    auto [status, out] = run("check '" + res + "'");
    EXPECT_EQ(status, 1) << out;
    // Each message is searched for on its own, so neither their order nor other output matters.
    for (const std::string& expected : {
             res + "/sub/ui_test_bad.csb: node \"base\": unknown property \"colour\"",
             res + "/ui_test_ok.csb: path \"base/btn_close\": is a Button, expected a Text",
             res + "/ui_test_ok.csb: path \"base/btn_open\": not found (found up to \"base\")",
             dir.file("layout-paths.txt") + ":4: unknown type \"Whatever\"",
         })
        EXPECT_NE(out.find(expected), std::string::npos) << expected << "\n" << out;
}
