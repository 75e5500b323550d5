// gamedata check, layouts: every ".csb" layout of the res tree parses, and
// every widget path of the path list beside the tree ("<res>/../layout-paths.txt",
// that is data/layout-paths.txt for data/res) resolves with its type.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "CheckRegistry.h"
#include "eng/ui/LayoutCheck.h"

namespace {

void checkLayoutFiles(const gamedata::CheckContext& ctx) {
    std::vector<eng::ui::LayoutPathExpectation> expectations;
    const std::filesystem::path listPath =
        std::filesystem::path(ctx.root()).parent_path().parent_path() / "layout-paths.txt";
    std::ifstream in(listPath);
    if (in) {
        std::ostringstream text;
        text << in.rdbuf();
        std::vector<eng::ui::LayoutProblem> problems;
        expectations = eng::ui::parseLayoutPathList(text.str(), listPath.string(), problems);
        for (const auto& p : problems) ctx.problem(p.file, static_cast<size_t>(p.line), p.message);
    }
    // Layouts are named as the game names them ("res/..."); report their paths in the tree.
    const auto report = eng::ui::checkLayouts(ctx.root(), expectations);
    for (const auto& p : report.problems) {
        const std::string file = p.file.rfind("res/", 0) == 0 ? ctx.root() + p.file.substr(4) : p.file;
        ctx.problem(file, static_cast<size_t>(p.line), p.message);
    }
}

}  // namespace

GAMEDATA_REGISTER_CHECK("layouts", checkLayoutFiles);
