#pragma once
// Names of resource files that come from data (map, skeleton, atlas and image
// names) must stay inside the resource tree. A safe name is non-empty,
// relative (no leading '/' or '\\', no drive letter), holds no ".." path
// component and no NUL byte. Readers refuse unsafe names before they touch
// the file system.

#include <string>
#include <string_view>

namespace eng {

bool isSafeResourceName(std::string_view name);

/// The folder part of a path including its trailing '/', or "" when the
/// path has no folder ("res/a/b.atlas" -> "res/a/").
std::string resourceDirOf(std::string_view path);

/// The text of the resource file `name` (found through FileUtils). False when
/// the name is unsafe or the file is missing or empty, with "unsafe <kind>
/// name" or "missing <kind> file <name>" in *error when given.
bool readResourceText(const std::string& name, std::string_view kind, std::string& text, std::string* error);

}  // namespace eng
