/*
 * Checks a resource folder offline: it parses the layout files found there and then tests a list
 * of node paths against them. parseLayoutPathList turns the text list into expectations, and
 * checkLayouts consumes them after it has filled a map of parsed documents by name. Both collect
 * LayoutProblem entries and carry on after a bad line or file, so one run can show many faults.
 * Parsing and path lookup are those of LayoutDocument, the same code that serves the loader.
 */
#include "eng/ui/LayoutCheck.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

namespace fs = std::filesystem;

namespace eng::ui {

// A line of 0 or less means the problem has no line number, so the text is "file: message" instead
// of "file:12: message".
std::string LayoutProblem::toString() const {
    return line > 0 ? file + ":" + std::to_string(line) + ": " + message : file + ": " + message;
}

// Bad lines are added to problems and left out of the result. The caller can still check the
// remaining entries.
std::vector<LayoutPathExpectation> parseLayoutPathList(std::string_view text, const std::string& listName,
                                                       std::vector<LayoutProblem>& problems) {
    std::vector<LayoutPathExpectation> out;
    std::istringstream in{std::string(text)};
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        std::istringstream words(line);
        std::vector<std::string> w;
        std::string word;
        while (words >> word) w.push_back(word);
        // The words are split at white space first, so an indented '#' also starts a comment. A
        // '#' later in the line is ordinary text.
        if (w.empty() || w[0][0] == '#') continue;
        if (w.size() < 2 || w.size() > 3) {
            problems.push_back({listName, number, "expected \"<layout file> <path> [<type>]\""});
            continue;
        }
        LayoutPathExpectation e;
        e.file = w[0];
        e.path = w[1];
        e.line = number;
        // "*" acts like a missing third word: kind stays empty and checkLayouts accepts any type.
        if (w.size() == 3 && w[2] != "*") {
            e.kind = widgetKindFromName(w[2]);
            if (!e.kind) {
                problems.push_back({listName, number, "unknown type \"" + w[2] + "\""});
                continue;
            }
        }
        out.push_back(std::move(e));
    }
    return out;
}

namespace {

// ok tells whether the file could be opened. An empty file gives ok with an empty string, which
// the parser then refuses as malformed JSON.
std::string readFile(const fs::path& p, bool& ok) {
    std::ifstream in(p, std::ios::binary);
    ok = static_cast<bool>(in);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

// Works in two passes, since an expectation can only be judged once the documents are loaded. The
// names in the expectations must start with "res/", as the map keys do, whatever resDir is called.
LayoutCheckReport checkLayouts(const std::string& resDir,
                               const std::vector<LayoutPathExpectation>& expectations) {
    LayoutCheckReport report;
    std::map<std::string, std::shared_ptr<const LayoutDocument>> docs;  // by game name "res/..."
    std::map<std::string, std::string> failures;

    std::error_code ec;
    std::vector<fs::path> files;
    if (fs::is_directory(resDir, ec)) {
        // The error_code overloads keep the walk from throwing; a failed step ends the loop.
        for (fs::recursive_directory_iterator it(resDir, ec), end; !ec && it != end; it.increment(ec)) {
            if (it->path().extension() != ".csb") continue;
            // A layout name that leads nowhere readable (a symbolic link loop,
            // a dangling link) is reported and the walk goes on.
            std::error_code statusError;
            const bool regular = it->is_regular_file(statusError);
            if (statusError) {
                // The name is worked out from the path text alone, because fs::relative would try
                // to resolve the very link that has just failed.
                const std::string name = "res/" + it->path().lexically_relative(resDir).generic_string();
                report.problems.push_back({name, 0, "cannot be read (" + statusError.message() + ")"});
                ++report.layoutsChecked;
            } else if (regular) {
                files.push_back(it->path());
            }
        }
    } else {
        report.problems.push_back({resDir, 0, "not a folder"});
        return report;
    }
    // Directory iteration has no fixed order, so sorting keeps the report the same from run to
    // run.
    std::sort(files.begin(), files.end());
    for (const auto& p : files) {
        const std::string name = "res/" + fs::relative(p, resDir, ec).generic_string();
        bool readOk = false;
        std::string text = readFile(p, readOk);
        std::string error;
        auto doc = readOk ? parseLayoutDocument(text, name, &error) : nullptr;
        if (!readOk) error = name + ": cannot be read";
        ++report.layoutsChecked;
        if (doc) {
            docs[name] = doc;
        } else {
            failures[name] = error;
            // The parser's message starts with the file's name.
            const std::string prefix = name + ": ";
            report.problems.push_back(
                {name, 0,
                 error.compare(0, prefix.size(), prefix) == 0 ? error.substr(prefix.size()) : error});
        }
    }

    for (const auto& e : expectations) {
        ++report.pathsChecked;
        const std::string where = "path \"" + e.path + "\": ";
        auto it = docs.find(e.file);
        if (it == docs.end()) {
            // A layout that failed to parse is already reported once.
            if (!failures.count(e.file))
                report.problems.push_back({e.file, 0, where + "the layout file does not exist"});
            continue;
        }
        const NodeDesc* d = findDesc(it->second->root, e.path);
        if (!d) {
            // Name the deepest step that exists, to point at the fault.
            std::string have;
            std::string_view rest = e.path;
            const NodeDesc* cur = &it->second->root;
            // For "base/box/btn" where box has no btn, have grows to "base", then "base/box", and
            // the third step breaks out with that text.
            while (!rest.empty()) {
                size_t slash = rest.find('/');
                std::string step(rest.substr(0, slash));
                const NodeDesc* next = findDesc(*cur, step);
                if (!next) break;
                cur = next;
                have += (have.empty() ? "" : "/") + step;
                rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
            }
            report.problems.push_back(
                {e.file, 0,
                 where + "not found (" +
                     (have.empty() ? std::string("no first step") : "found up to \"" + have + "\"") + ")"});
            continue;
        }
        // "Panel" and "Layout" name the same kind, so either spelling in the list matches such a
        // node.
        if (e.kind && *e.kind != d->kind) {
            report.problems.push_back(
                {e.file, 0,
                 where + "is a " + widgetKindName(d->kind) + ", expected a " + widgetKindName(*e.kind)});
        }
    }
    return report;
}

}  // namespace eng::ui
