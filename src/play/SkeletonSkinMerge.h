#pragma once
// Costume skins of a skeleton live in a companion file next to it: the
// skeleton file's path with "_sk" appended ("hero.json" -> "hero.json_sk"),
// holding a "skins" object. A renderer with such a skin is made from the
// skeleton document with that one skin copied in.

#include <string>

/// The companion file of a skeleton file.
std::string skeletonSkinFileName(const std::string& skeletonFile);

/// Copies skin `skin` of the companion document's "skins" object into the
/// skeleton document's "skins" object (added even when the skeleton already
/// has a skin of that name: the reader takes the first) and writes the whole
/// skeleton document to `out`. A skeleton document without a "skins" object
/// gets one. False, and `out` untouched, when either text is not a JSON
/// object or the companion has no such skin.
bool mergeSkeletonSkin(const std::string& skeletonText, const std::string& companionText,
                       const std::string& skin, std::string* out);
