#pragma once
// Reader for XML property lists (sprite-frame atlases, particle systems).

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace eng {

struct PlistValue {
    enum class Type { NONE, STRING, INTEGER, REAL, BOOL, DICT, ARRAY };
    Type type = Type::NONE;
    std::string text;  // STRING (and the literal text of numbers)
    double number = 0.0;
    bool boolean = false;
    std::map<std::string, PlistValue> dict;
    std::vector<PlistValue> array;

    const PlistValue* get(const std::string& key) const;
    /// Numbers, bools and numeric strings as a double; `def` otherwise.
    double asDouble(double def = 0.0) const;
    std::string asString() const;
};

/// Parses the document; nullopt when it is not a well-formed plist.
std::optional<PlistValue> parsePlist(const std::string& xml);
/// Reads a file through FileUtils and parses it.
std::optional<PlistValue> readPlistFile(const std::string& path);

/// "{{x,y},{w,h}}" / "{x,y}" helpers of atlas files.
bool parsePlistRect(const std::string& s, float out[4]);
bool parsePlistPair(const std::string& s, float out[2]);

}  // namespace eng
