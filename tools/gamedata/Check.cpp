// gamedata check: the tables and string files of a res tree, read by the
// game's own rules, then every registered extra check.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string_view>
#include <unordered_map>

#include "CheckRegistry.h"
#include "GameDataTool.h"
#include "core/DataTable.h"
#include "core/GameFileDataInfo.h"

namespace fs = std::filesystem;

namespace gamedata {

namespace {

// Tables that hold several rows per key by design (the name-word tables are
// matched by type, grade and level range, not by their first cell alone).
const std::set<std::string_view> kMultiRowTables = {
    "x_box_basic_data", "x_box_value_data", "item_prefix_grade", "item_prefix_material", "item_suffix_type"};

// A static inside a function is built on first use, so a check can register during the static
// initialization of another source file, whatever the order of the files.
std::vector<ExtraCheck>& checkList() {
    static std::vector<ExtraCheck> list;
    return list;
}

// Prints problems as they are found and counts them; the count decides the result of the command.
// It keeps a reference to the options, which must outlive it.
class Checker {
  public:
    explicit Checker(const Options& options) : options_(options) {}

    // Lines count from 1, and 0 stands for a problem of the whole file, printed without a number.
    void problem(const std::string& file, size_t line, const std::string& message) {
        if (line)
            std::printf("%s:%zu: %s\n", file.c_str(), line, message.c_str());
        else
            std::printf("%s: %s\n", file.c_str(), message.c_str());
        ++problems_;
    }

    // A failure is already reported and counted here, so callers just return.
    bool load(const std::string& path, std::string& text) {
        std::string error;
        if (!readDocument(path, options_.keys, text, error)) {
            problem(path, 0, error);
            return false;
        }
        return true;
    }

    // A line of exactly the maximum length passes. Length is the size in bytes.
    void longLines(const std::string& path, const std::string& text) {
        // The header counts here too (empty lines are never too long).
        auto check = [&](size_t line, std::string_view raw) {
            if (raw.size() > kMaxTableLineLength)
                problem(path, line,
                        "line of " + std::to_string(raw.size()) + " characters (at most " +
                            std::to_string(kMaxTableLineLength) + ")");
        };
        check(1, tabletext::headerLine(text.data(), text.size()));
        tabletext::forEachLine(text.data(), text.size(), check);
    }

    // The header row sets the least number of cells. With a header of 5 cells a row of 3 is
    // reported, while one of 6 passes.
    void table(const std::string& path, const std::string& name) {
        std::string text;
        if (!load(path, text)) return;
        longLines(path, text);
        DataRow header;
        tabletext::splitCells(tabletext::headerLine(text.data(), text.size()), header);
        std::unordered_map<std::string, size_t> firstLine;
        DataRow cells;
        tabletext::forEachLine(text.data(), text.size(), [&](size_t line, std::string_view raw) {
            tabletext::splitCells(raw, cells);
            // Keeps the reads of cells[0] below valid.
            if (cells.empty()) return;
            if (cells.size() < header.size())
                problem(path, line,
                        "row \"" + cells[0] + "\" has " + std::to_string(cells.size()) +
                            " cells, the header " + std::to_string(header.size()));
            auto [it, fresh] = firstLine.emplace(cells[0], line);
            if (!fresh && !kMultiRowTables.count(name))
                problem(path, line,
                        "duplicate key \"" + cells[0] + "\" (first on line " + std::to_string(it->second) +
                            "; lookups never see this row)");
        });
    }

    // Works like table(), but no file is exempt from the duplicate rule and there is no cell count
    // to compare.
    void strings(const std::string& path) {
        std::string text;
        if (!load(path, text)) return;
        longLines(path, text);
        std::unordered_map<std::string, size_t> firstLine;
        std::string key, value;
        tabletext::forEachLine(text.data(), text.size(), [&](size_t line, std::string_view raw) {
            if (!tabletext::splitKeyText(raw, key, value)) {
                problem(path, line, "line without a key (no comma, or a comma first); it is ignored");
                return;
            }
            // Reached only with a valid key, since a line without one has returned above.
            auto [it, fresh] = firstLine.emplace(key, line);
            if (!fresh)
                problem(path, line,
                        "duplicate key \"" + key + "\" (first on line " + std::to_string(it->second) +
                            "; this text is never shown)");
        });
    }

    size_t problems() const { return problems_; }

  private:
    const Options& options_;
    size_t problems_ = 0;
};

}  // namespace

// The result is always true, which lets a registration be written as the initializer of a static
// variable. Checks run in the order they were added.
bool registerExtraCheck(const char* name, CheckFunction run) {
    checkList().push_back({name, run});
    return true;
}

const std::vector<ExtraCheck>& extraChecks() {
    return checkList();
}

// Gives kFailed if the argument is no folder, kNotFound if at least one problem was counted,
// otherwise kOk. Problems do not stop the run, so one call reports them across all tables, string
// files and extra checks.
int cmdCheck(const std::string& dirArg, const Options& options) {
    std::error_code ec;
    if (!fs::is_directory(dirArg, ec)) {
        std::fprintf(stderr, "gamedata: %s: not a folder\n", dirArg.c_str());
        return kFailed;
    }
    // An empty argument has failed the folder test, so back() has a character to read. Both "res"
    // and "res/" become "res/".
    std::string root = dirArg.back() == '/' ? dirArg : dirArg + "/";
    Checker checker(options);
    size_t tables = 0, stringFiles = 0;
    for (const char* name : kDataTableNames) {
        // Table paths are "res/data/..."; the tree given is the res folder.
        std::string path = root + dataTableFilePath(name).substr(4);
        std::error_code statusError;
        const fs::file_status st = fs::status(path, statusError);
        // A file that does not exist is let through to the next test, which names it as a missing
        // table; other errors, such as denied access, are reported with their own text.
        if (statusError && statusError != std::errc::no_such_file_or_directory) {
            checker.problem(path, 0, "cannot be read (" + statusError.message() + ")");
            continue;
        }
        // A folder bearing the table's name counts as missing too.
        if (!fs::is_regular_file(st)) {
            checker.problem(path, 0, std::string("missing table \"") + name + "\"");
            continue;
        }
        checker.table(path, name);
        ++tables;
    }
    std::vector<std::string> stringPaths;
    // The error_code forms do not throw for file system errors. A strings folder that cannot be
    // opened ends the loop at once and is then reported as having no string files.
    for (auto it = fs::directory_iterator(root + "strings", ec); !ec && it != fs::directory_iterator();
         it.increment(ec)) {
        std::string file = it->path().filename().string();
        if (file.rfind("strings_", 0) != 0 || it->path().extension() != ".csv") continue;
        // A broken entry (a symbolic link loop, a dangling link) is reported and the walk goes on.
        std::error_code statusError;
        // Follows symbolic links, so a link to a regular file is checked as well. A folder with a
        // matching name is passed over without a report.
        const bool regular = it->is_regular_file(statusError);
        if (statusError)
            checker.problem(it->path().string(), 0, "cannot be read (" + statusError.message() + ")");
        else if (regular)
            stringPaths.push_back(it->path().string());
    }
    // Directory order is unspecified; sorting keeps the output the same from run to run.
    std::sort(stringPaths.begin(), stringPaths.end());
    if (stringPaths.empty()) checker.problem(root + "strings/", 0, "no string files");
    for (const std::string& path : stringPaths) {
        checker.strings(path);
        ++stringFiles;
    }
    // Extra checks report through the same checker, so their problems count towards the total and
    // the result. The lambda holds the checker by reference, and both live until the command
    // returns.
    CheckContext context(root, [&](const std::string& file, size_t line, const std::string& message) {
        checker.problem(file, line, message);
    });
    for (const ExtraCheck& check : extraChecks()) check.run(context);

    std::printf("gamedata: checked %zu tables, %zu string files, %zu extra checks: %zu problem%s\n", tables,
                stringFiles, extraChecks().size(), checker.problems(), checker.problems() == 1 ? "" : "s");
    return checker.problems() ? kNotFound : kOk;
}

}  // namespace gamedata
