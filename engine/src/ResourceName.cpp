/*
 * Checks resource names before they reach the file system, splits off their directory and loads
 * their text. The checks work on the name's characters alone and never touch the disk.
 */
#include "eng/ResourceName.h"

#include "eng/FileUtils.h"

namespace eng {

bool isSafeResourceName(std::string_view name) {
    if (name.empty()) return false;
    if (name.front() == '/' || name.front() == '\\') return false;
    if (name.size() >= 2 && name[1] == ':') return false;  // "C:..."
    // One pass: no NUL anywhere, and no ".." between separators (or the
    // name's ends).
    std::size_t partStart = 0;
    for (std::size_t i = 0; i <= name.size(); ++i) {
        // A separator imagined after the last character closes the final part, so "a/.." is caught
        // by the same test as "a/../b".
        const char c = i < name.size() ? name[i] : '/';
        if (c == '\0') return false;
        if (c != '/' && c != '\\') continue;
        // The part must be exactly two dots: in "a/../b" it spans 2 to 4 and is refused, while
        // "..." has length 3 and passes.
        if (i - partStart == 2 && name[partStart] == '.' && name[partStart + 1] == '.') return false;
        partStart = i + 1;
    }
    return true;
}

std::string resourceDirOf(std::string_view path) {
    size_t slash = path.find_last_of("/\\");
    if (slash == std::string_view::npos) return {};
    // The slash is kept so a file name can be appended directly: "ui/a.plist" gives "ui/".
    return std::string(path.substr(0, slash + 1));
}

bool readResourceText(const std::string& name, std::string_view kind, std::string& text, std::string* error) {
    if (!isSafeResourceName(name)) {
        if (error) *error = "unsafe " + std::string(kind) + " name";
        return false;
    }
    text = FileUtils::getInstance()->getStringFromFile(name);
    // An empty file is reported as missing too.
    if (text.empty()) {
        if (error) *error = "missing " + std::string(kind) + " file " + name;
        return false;
    }
    return true;
}

}  // namespace eng
