#pragma once
// Offline checks of layout files, used by `gamedata check` and the tests:
// every layout of a resource tree parses, and every widget path of a list
// resolves with the expected kind.
//
// The path list is plain text, one expectation a line:
//     res/ui_hud.csb   base/top_panel/button_pause   Button
// the layout file (as the game names it, "res/..."), the path from the
// layout's root ("a/b/c", children by name), and optionally the kind
// ("Panel" = "Layout"; "*" or nothing accepts any kind). Blank lines and
// lines starting with '#' are skipped.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "eng/ui/LayoutDocument.h"

namespace eng::ui {

/// One fault found by a check: the file it is in (a path list, or a layout
/// by its game name "res/..."), the line (0 = the whole file) and what is wrong.
struct LayoutProblem {
    std::string file;
    int line = 0;
    std::string message;
    /// "file:line: message", or "file: message" without a line.
    std::string toString() const;
};

struct LayoutPathExpectation {
    std::string file;
    std::string path;
    std::optional<WidgetKind> kind;
    int line = 0;
};

/// Parses a path list; faulty lines add a problem naming `listName` and the
/// line to `problems` and are left out.
std::vector<LayoutPathExpectation> parseLayoutPathList(std::string_view text, const std::string& listName,
                                                       std::vector<LayoutProblem>& problems);

struct LayoutCheckReport {
    int layoutsChecked = 0;
    int pathsChecked = 0;
    std::vector<LayoutProblem> problems;
    bool ok() const { return problems.empty(); }
};

/// Parses every "*.csb" below `resDir` (the folder the game reads as "res/")
/// and resolves every expectation; a file named "res/x" is read as
/// `resDir`/x.
LayoutCheckReport checkLayouts(const std::string& resDir,
                               const std::vector<LayoutPathExpectation>& expectations);

}  // namespace eng::ui
