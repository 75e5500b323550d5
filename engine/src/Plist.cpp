/*
 * Turns plist XML into a tree of PlistValue and offers forgiving accessors on it. readPlistFile
 * loads the text, parsePlist unwraps the root, and readValue descends through dictionaries and
 * arrays. One malformed element makes the whole parse fail, so callers get a complete tree or
 * nothing. Two helpers at the end pull numbers out of strings that hold pairs and rectangles.
 */
#include "eng/Plist.h"

#include <tinyxml2.h>

#include <cstdlib>
#include <cstring>

#include "eng/FileUtils.h"

namespace eng {

// Null means either a missing key or a value that is no dictionary. The pointer leads into this
// value's own map and must not outlive it.
const PlistValue* PlistValue::get(const std::string& key) const {
    if (type != Type::DICT) return nullptr;
    auto it = dict.find(key);
    return it == dict.end() ? nullptr : &it->second;
}

double PlistValue::asDouble(double def) const {
    switch (type) {
        case Type::INTEGER:
        case Type::REAL:
            return number;
        case Type::BOOL:
            return boolean ? 1.0 : 0.0;
        case Type::STRING: {
            char* end = nullptr;
            double v = std::strtod(text.c_str(), &end);
            // strtod reads as far as it can, so "12px" gives 12, while "abc" moves nothing and
            // gives def.
            return end != text.c_str() ? v : def;
        }
        default:
            return def;
    }
}

std::string PlistValue::asString() const {
    if (type == Type::BOOL) return boolean ? "true" : "false";
    // readValue keeps the source text of numbers, so "1.50" comes back as written and not
    // reformatted.
    return text;
}

namespace {

bool readValue(const tinyxml2::XMLElement* e, PlistValue& out, int depth) {
    // Bounds the recursion, so deeply nested input fails instead of exhausting the stack. The root
    // has depth 0 and depth 64 is the last one accepted.
    if (depth > 64) return false;
    const char* name = e->Name();
    const char* txt = e->GetText();
    if (std::strcmp(name, "string") == 0 || std::strcmp(name, "date") == 0 ||
        std::strcmp(name, "data") == 0) {
        out.type = PlistValue::Type::STRING;
        out.text = txt ? txt : "";
    } else if (std::strcmp(name, "integer") == 0 || std::strcmp(name, "real") == 0) {
        out.type = name[0] == 'i' ? PlistValue::Type::INTEGER : PlistValue::Type::REAL;
        out.text = txt ? txt : "0";
        out.number = std::strtod(out.text.c_str(), nullptr);
    } else if (std::strcmp(name, "true") == 0 || std::strcmp(name, "false") == 0) {
        out.type = PlistValue::Type::BOOL;
        out.boolean = name[0] == 't';
    } else if (std::strcmp(name, "dict") == 0) {
        out.type = PlistValue::Type::DICT;
        // Children come in pairs of key and value. Setting k to the value at the end lets the loop
        // step on to the next key; a key with no value after it fails the parse.
        for (auto* k = e->FirstChildElement(); k; k = k->NextSiblingElement()) {
            if (std::strcmp(k->Name(), "key") != 0) return false;
            auto* v = k->NextSiblingElement();
            if (!v) return false;
            PlistValue child;
            if (!readValue(v, child, depth + 1)) return false;
            // A repeated key replaces the earlier value, and an empty key element is stored under
            // "".
            out.dict[k->GetText() ? k->GetText() : ""] = std::move(child);
            k = v;
        }
    } else if (std::strcmp(name, "array") == 0) {
        out.type = PlistValue::Type::ARRAY;
        for (auto* v = e->FirstChildElement(); v; v = v->NextSiblingElement()) {
            PlistValue child;
            if (!readValue(v, child, depth + 1)) return false;
            out.array.push_back(std::move(child));
        }
    } else {
        return false;
    }
    return true;
}

}  // namespace

std::optional<PlistValue> parsePlist(const std::string& xml) {
    tinyxml2::XMLDocument doc;
    if (doc.Parse(xml.data(), xml.size()) != tinyxml2::XML_SUCCESS) return std::nullopt;
    const tinyxml2::XMLElement* root = doc.RootElement();
    if (!root) return std::nullopt;
    // The plist wrapper is optional; a bare dict as root is read too.
    if (std::strcmp(root->Name(), "plist") == 0) root = root->FirstChildElement();
    if (!root) return std::nullopt;
    PlistValue v;
    if (!readValue(root, v, 0)) return std::nullopt;
    return v;
}

std::optional<PlistValue> readPlistFile(const std::string& path) {
    const std::string text = FileUtils::getInstance()->getStringFromFile(path);
    // A file that is missing and one that is empty look the same here.
    if (text.empty()) return std::nullopt;
    return parsePlist(text);
}

namespace {
// Collects up to max numbers and skips the characters between them, so "{{2,3},{40,50}}" gives 2,
// 3, 40, 50. Returns -1 when a sign or dot starts no number, as in "-,". Entries of out may be
// written even when the caller then reports failure.
int readNumbers(const std::string& s, float* out, int max) {
    int n = 0;
    const char* p = s.c_str();
    while (*p && n < max) {
        if ((*p >= '0' && *p <= '9') || *p == '-' || *p == '+' || *p == '.') {
            char* end = nullptr;
            out[n++] = std::strtof(p, &end);
            if (end == p) return -1;
            p = end;
        } else {
            ++p;
        }
    }
    return n;
}
}  // namespace

bool parsePlistRect(const std::string& s, float out[4]) {
    return readNumbers(s, out, 4) == 4;
}
// Reading stops after two numbers, so further text is ignored.
bool parsePlistPair(const std::string& s, float out[2]) {
    return readNumbers(s, out, 2) == 2;
}

}  // namespace eng
