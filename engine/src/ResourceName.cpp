#include "eng/ResourceName.h"

#include "eng/FileUtils.h"

namespace eng {

bool isSafeResourceName(std::string_view name) {
    if (name.empty()) return false;
    if (name.find('\0') != std::string_view::npos) return false;
    if (name.front() == '/' || name.front() == '\\') return false;
    if (name.size() >= 2 && name[1] == ':') return false;  // "C:..."
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = name.size();
        if (name.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

std::string resourceDirOf(std::string_view path) {
    size_t slash = path.find_last_of("/\\");
    if (slash == std::string_view::npos) return {};
    return std::string(path.substr(0, slash + 1));
}

bool readResourceText(const std::string& name, std::string_view kind, std::string& text, std::string* error) {
    if (!isSafeResourceName(name)) {
        if (error) *error = "unsafe " + std::string(kind) + " name";
        return false;
    }
    text = FileUtils::getInstance()->getStringFromFile(name);
    if (text.empty()) {
        if (error) *error = "missing " + std::string(kind) + " file " + name;
        return false;
    }
    return true;
}

}  // namespace eng
