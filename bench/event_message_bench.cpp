// The event message's answer handler against its floor, in the same run: a
// 1 MiB message of the caps' worst shape (every entry, element and text kept
// at its cap, so the checked copy is as large as the answer) through the
// whole handler (checks, checked copy, pretty print, container save,
// costumes and banner pages) against one cJSON parse plus one container save
// of the same bytes. The handler runs inside one frame; the goal is a ratio
// of at most 4.
#include <benchmark/benchmark.h>
#include <cjson/cJSON.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "PeerRatio.h"
#include "core/EncryptedDataFile.h"
#include "core/GameCommonInfo.h"
#include "core/LocalDataFiles.h"
#include "eng/FileUtils.h"
#include "frontend/EventMessage.h"

namespace {

std::string text(char fill, std::size_t n) {
    return std::string(n, fill);
}

// Shop entries with every member at its cap, costumes with the longest
// names, the most banner pages at their longest, up to the size cap.
std::string worstShapeMessage() {
    const std::string t = text('t', kEventMessageMaxText);
    std::string element =
        "{\"num\": 123456, \"view_tier\": \"" + t + "\", \"id\": \"" + t + "\", \"price_type\": \"" + t +
        "\", \"price_en\": 1234.56, \"price_ja\": 123456, \"price_ko\": 1234567, \"icon\": \"" + t +
        "\", \"bonus_num\": 123, \"event_type\": 2, \"sort\": 1234}";
    std::string costume = "{\"target\": \"NPC\", \"slot\": \"" + text('s', kEventMessageMaxText) +
                          "\", \"image\": \"" + text('i', kEventMessageMaxText) + "\"}";
    std::string banners = "\"banner\": [";
    const std::string page = "https://events.example/" + text('p', kBannerPageMaxAddress - 40);
    for (int i = 0; i < kEventMessageMaxBanners; ++i)
        banners += (i ? ", {\"id\": \"" : "{\"id\": \"") + page + "\"}";
    banners += "]";
    std::string costumes = "\"costume_0\": [";
    for (int i = 0; i < kEventMessageMaxElements; ++i) costumes += (i ? ", " : "") + costume;
    costumes += "]";

    std::string events =
        "\"events\": [{\"id\": \"" + t + "\", \"type\": \"COSTUME\", \"array\": \"costume_0\"}";
    std::string arrays;
    const std::size_t budget = kEventMessageMaxBytes - 4096;
    std::size_t size = events.size() + banners.size() + costumes.size();
    for (int e = 1; e < kEventMessageMaxEvents; ++e) {
        const std::string name = "shop_" + std::to_string(e);
        std::string array = ", \"" + name + "\": [";
        for (int i = 0; i < kEventMessageMaxElements; ++i) {
            if (size + array.size() + element.size() + 64 > budget) break;
            array += (i ? ", " : "") + element;
        }
        array += "]";
        const std::string entry = ", {\"id\": \"" + t + "\", \"type\": \"SHOP\", \"array\": \"" + name +
                                  "\", \"code\": \"" + t + "\"}";
        if (size + array.size() + entry.size() > budget) break;
        events += entry;
        arrays += array;
        size += array.size() + entry.size();
    }
    events += "]";
    return "{" + events + ", " + costumes + arrays + ", " + banners + "}";
}

void BM_EventMessageAnswer(benchmark::State& state) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "event_message_bench";
    std::filesystem::create_directories(dir);
    eng::FileUtils::getInstance()->setWritablePath(dir.string() + "/");
    const std::string body = worstShapeMessage();
    const std::string peerPath = (dir / "peer.dat").string();
    GameCommonInfo* common = GameCommonInfo::getInstance();
    bool stored = false;
    reportAgainstFloor(
        state, 1,
        [&] {
            common->eventCostumeList.clear();
            stored = takeEventMessageAnswer(body.data(), body.size());
        },
        [&] {
            cJSON* doc = cJSON_ParseWithLength(body.data(), body.size());
            benchmark::DoNotOptimize(doc);
            cJSON_Delete(doc);
            benchmark::DoNotOptimize(localDataFileSave(peerPath, body));
        });
    state.counters["body_bytes"] = static_cast<double>(body.size());
    state.counters["stored"] = stored ? 1 : 0;
    state.counters["costumes"] = static_cast<double>(common->eventCostumeList.size());
    state.counters["banners"] = static_cast<double>(common->bannerPageIds.size());
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_EventMessageAnswer)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
