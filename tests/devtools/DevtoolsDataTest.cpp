// The developer tools' own layouts (data/devtools/res): every one parses and
// every path of data/devtools/layout-paths.txt resolves with its type.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "eng/ui/LayoutCheck.h"

TEST(DevtoolsData, EveryLayoutParsesAndEveryListedPathResolves) {
    const std::string source = GAME_SOURCE_DIR;
    std::ifstream in(source + "/data/devtools/layout-paths.txt");
    ASSERT_TRUE(in) << "data/devtools/layout-paths.txt is missing";
    std::ostringstream text;
    text << in.rdbuf();
    std::vector<eng::ui::LayoutProblem> problems;
    auto list = eng::ui::parseLayoutPathList(text.str(), "data/devtools/layout-paths.txt", problems);
    EXPECT_FALSE(list.empty());
    auto report = eng::ui::checkLayouts(source + "/data/devtools/res", list);
    problems.insert(problems.end(), report.problems.begin(), report.problems.end());
    for (const auto& p : problems) ADD_FAILURE() << p.toString();
}
