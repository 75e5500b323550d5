// Any text through the skeleton JSON reader; a skeleton that reads is posed
// and animated for a few steps.
#include <cstddef>
#include <cstdint>
#include <string>

#include "eng/spine/AnimationState.h"
#include "eng/spine/SkeletonJson.h"

namespace {
// An input reaches an atlas region just by naming "body" or "arm". The second one is stored
// rotated, so both orientations can be met.
const char* kAtlas =
    "\npage.png\nsize: 64,64\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n"
    "body\n  rotate: false\n  xy: 0, 0\n  size: 32, 32\n  orig: 32, 32\n  offset: 0, 0\n  index: -1\n"
    "arm\n  rotate: true\n  xy: 32, 0\n  size: 8, 24\n  orig: 8, 24\n  offset: 0, 0\n  index: -1\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Static, so the atlas is parsed on the first call and shared by all later inputs.
    static auto atlas = eng::spine::Atlas::parse(kAtlas, "");
    std::string text(reinterpret_cast<const char*>(data), size);
    auto skeletonData = eng::spine::readSkeletonJson(text, atlas);
    if (!skeletonData) return 0;
    eng::spine::Skeleton skeleton(skeletonData);
    eng::spine::AnimationState state(skeletonData);
    int events = 0;
    state.setEventListener([&](const eng::spine::TrackEntry&, const eng::spine::Event&) { ++events; });
    // Every skin is put on once, and the last one stays on for the animations below.
    for (const auto& skin : skeletonData->skins) skeleton.setSkin(skin.get());
    for (const auto& animation : skeletonData->animations) {
        state.setAnimation(0, animation.get(), true);
        // Four steps of 0.37 s reach 1.48 s. The animation is set to loop, so one shorter than
        // that also runs past its end and wraps.
        for (int i = 0; i < 4; ++i) {
            state.update(0.37f);
            state.apply(skeleton);
            skeleton.updateWorldTransform();
        }
    }
    state.clearTracks();
    return 0;
}
