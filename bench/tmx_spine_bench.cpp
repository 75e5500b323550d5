// Tile-map and skeleton throughput: reading a 200 x 200 TMX map with 500
// objects, reading a skeleton of 60 bones and 20 animations, and updating 200
// animation nodes for 60 frames.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "eng/Ref.h"
#include "eng/spine/SkeletonJson.h"
#include "eng/spine/SkeletonNodes.h"
#include "eng/tmx/TMXMapInfo.h"

namespace {

std::string bigMap() {
    std::string t =
        "<map orientation=\"isometric\" width=\"200\" height=\"200\" tilewidth=\"64\" tileheight=\"32\">"
        "<layer name=\"base\" width=\"200\" height=\"200\"><data encoding=\"csv\">";
    // Only the first tile goes without a leading comma, giving 40000 values for 200 x 200 cells
    // and no empty one at either end.
    for (int i = 0; i < 200 * 200; ++i) t += i ? ",1" : "1";
    t += "</data></layer><objectgroup name=\"collision_line\">";
    for (int i = 0; i < 500; ++i) {
        // x never wraps, as 499 * 7 = 3493; y wraps from i = 462 on, where 462 * 13 = 6006 gives
        // 6.
        const std::string x = std::to_string(i * 7 % 6000), y = std::to_string(i * 13 % 6000);
        t += "<object id=\"" + std::to_string(i + 1) + "\" x=\"" + x + "\" y=\"" + y + "\">";
        t += "<properties><property name=\"char_id\" value=\"obj_" + std::to_string(i) +
             "\"/><property name=\"hit_status\" value=\"1\"/></properties>";
        t += i % 2 ? "<polyline points=\"0,0 32,-16 64,0 96,16\"/>"
                   : "<polygon points=\"0,0 32,0 32,16 0,16\"/>";
        t += "</object>";
    }
    return t + "</objectgroup></map>";
}

// The one region is called part, the name bigSkeleton() gives to each slot's attachment, so the
// two must be renamed together.
const char* kAtlas =
    "\npage.png\nsize: 256,256\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n"
    "part\n  rotate: false\n  xy: 0, 0\n  size: 32, 32\n  orig: 32, 32\n  offset: 0, 0\n  index: -1\n";

std::string bigSkeleton() {
    std::string t = "{\"bones\":[{\"name\":\"root\"}";
    for (int b = 1; b < 60; ++b) {
        // Bones 1 to 3 hang from the root, and a later bone b from b / 4: b59 under b14, b14 under
        // b3. The parent's index is always the smaller, so a parent is listed before its children,
        // as the skeleton format requires.
        t += ",{\"name\":\"b" + std::to_string(b) + "\",\"parent\":\"" +
             (b < 4 ? std::string("root") : "b" + std::to_string(b / 4)) +
             "\",\"x\":12,\"y\":3,\"rotation\":" + std::to_string(b * 7 % 90) + "}";
    }
    t += "],\"slots\":[";
    for (int s = 0; s < 30; ++s) {
        // Slots sit on the odd bones. Slot 29 gives 29 * 2 + 1 = 59, the last bone, so more slots
        // would need more bones.
        t += std::string(s ? "," : "") + "{\"name\":\"s" + std::to_string(s) + "\",\"bone\":\"b" +
             std::to_string(s * 2 + 1) + "\",\"attachment\":\"part\"}";
    }
    t += "],\"skins\":{\"default\":{";
    for (int s = 0; s < 30; ++s) {
        t += std::string(s ? "," : "") + "\"s" + std::to_string(s) +
             "\":{\"part\":{\"width\":32,\"height\":32}}";
    }
    t += "}},\"events\":{\"sound\":{},\"attack\":{\"string\":\"attack_box\"}},\"animations\":{";
    for (int a = 0; a < 20; ++a) {
        t += std::string(a ? "," : "") + "\"anim" + std::to_string(a) + "\":{\"bones\":{";
        for (int b = 1; b < 60; ++b) {
            // Rotation is back at 0 after one second and loops without a jump, while translation
            // ends at (4, 2) and restarts from 0. The curve on the middle key shapes the stretch
            // from 0.5 to 1; the first stretch is linear.
            t += std::string(b > 1 ? "," : "") + "\"b" + std::to_string(b) +
                 "\":{\"rotate\":[{\"time\":0,\"angle\":0},{\"time\":0.5,\"angle\":30,\"curve\":[0.25,0,0.75,"
                 "1]},"
                 "{\"time\":1,\"angle\":0}],\"translate\":[{\"time\":0,\"x\":0,\"y\":0},{\"time\":1,\"x\":4,"
                 "\"y\":2}]}";
        }
        t += "},\"events\":[{\"time\":0.2,\"name\":\"attack\"},{\"time\":0.6,\"name\":\"sound\"}]}";
    }
    return t + "}}";
}

void BM_ReadTmx200x200With500Objects(benchmark::State& state) {
    const std::string text = bigMap();
    for (auto _ : state) {
        auto map = eng::tmx::TMXMapInfo::parse(text);
        // SkipWithError does not leave the loop body, so the next line still runs; it only passes
        // the null pointer on.
        if (!map) state.SkipWithError("map did not read");
        benchmark::DoNotOptimize(map.get());
    }
}
BENCHMARK(BM_ReadTmx200x200With500Objects)->Unit(benchmark::kMillisecond);

void BM_ReadSkeleton60Bones20Animations(benchmark::State& state) {
    auto atlas = eng::spine::Atlas::parse(kAtlas, "");
    const std::string text = bigSkeleton();
    for (auto _ : state) {
        auto data = eng::spine::readSkeletonJson(text, atlas);
        if (!data) state.SkipWithError("skeleton did not read");
        benchmark::DoNotOptimize(data.get());
    }
}
BENCHMARK(BM_ReadSkeleton60Bones20Animations)->Unit(benchmark::kMillisecond);

void BM_Update200SkeletonNodesFor60Frames(benchmark::State& state) {
    auto data = eng::spine::readSkeletonJson(bigSkeleton(), eng::spine::Atlas::parse(kAtlas, ""));
    std::vector<eng::RefPtr<eng::spine::SkeletonAnimation>> nodes;
    for (int i = 0; i < 200; ++i) {
        nodes.emplace_back(eng::spine::SkeletonAnimation::createWithData(data));
        // The index wraps to anim0 to anim19, the names bigSkeleton() writes, so each animation
        // plays on 10 nodes.
        nodes.back()->setAnimation(0, "anim" + std::to_string(i % 20), true);
        nodes.back()->setEventListener([](const eng::spine::TrackEntry&, const eng::spine::Event&) {});
    }
    // The vector's references keep the nodes alive while the pool drops its own. Clearing before
    // the nodes are stored would free them.
    eng::AutoreleasePool::getInstance()->clear();
    for (auto _ : state) {
        // One round is 60 * 200 = 12000 updates and about one second of animation, a full loop, so
        // a node passes its two events about once. Animation time carries on from round to round.
        for (int frame = 0; frame < 60; ++frame) {
            for (auto& n : nodes) n->update(1.f / 60);
        }
    }
}
BENCHMARK(BM_Update200SkeletonNodesFor60Frames)->Unit(benchmark::kMillisecond);

}  // namespace
