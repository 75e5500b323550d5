#pragma once
// Image sizes for the widgets: files through the texture cache, frames
// through the sprite-frame cache.

#include <string>

#include "eng/Math.h"
#include "eng/ui/Widget.h"

namespace eng::ui::detail {

/// The image's size in points; false when the file or frame is not there.
bool imageSize(const std::string& name, TextureResType type, Size& out);
/// Adds a frame list to the sprite-frame cache (once; a missing one is skipped).
void loadFrameList(const std::string& plist);

}  // namespace eng::ui::detail
