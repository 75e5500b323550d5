// Any bytes as a skeleton document and its skin companion through the skin
// merge; a merged text goes on through the skeleton reader.
#include <cstddef>
#include <cstdint>
#include <string>

#include "eng/spine/SkeletonJson.h"
#include "play/SkeletonSkinMerge.h"

namespace {
const char* kAtlas =
    "\npage.png\nsize: 64,64\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n"
    "body\n  rotate: false\n  xy: 0, 0\n  size: 32, 32\n  orig: 32, 32\n  offset: 0, 0\n  index: -1\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static auto atlas = eng::spine::Atlas::parse(kAtlas, "");
    // The first NUL splits the input: skeleton text, then the companion text.
    std::string all(reinterpret_cast<const char*>(data), size);
    std::size_t cut = all.find('\0');
    std::string skeleton = all.substr(0, cut);
    std::string companion = cut == std::string::npos ? std::string() : all.substr(cut + 1);
    std::string merged;
    for (const char* skin : {"red", "default", ""}) {
        if (!mergeSkeletonSkin(skeleton, companion, skin, &merged)) continue;
        auto skeletonData = eng::spine::readSkeletonJson(merged, atlas);
        if (skeletonData) (void)skeletonData->findSkin(skin);
    }
    return 0;
}
