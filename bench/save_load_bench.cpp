// Loading a long play-data file against loading the rich one it was made
// from. The long file repeats every array of the rich save 50 times (its
// entries keep their keys, as a copied or damaged save would); the ratio
// counter of BM_LongSaveAgainstRichSave is the figure to watch (goal: below
// 10). Each load is the play-data part of the first load: fresh singletons,
// the new band's hero, the file read, parsed and every block read.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "BenchDataFolder.h"
#include "PeerRatio.h"
#include "core/GameFileDataInfo.h"
#include "eng/FileUtils.h"
#include "support/RichSaveState.h"
#include "support/TempFolder.h"

namespace {

constexpr int kRepeat = 50;

/// Every array of the document, at any depth below the blocks, repeated.
void repeatArrays(cJSON* node, int times) {
    for (cJSON* c = node ? node->child : nullptr; c; c = c->next) {
        if (!cJSON_IsArray(c)) {
            if (cJSON_IsObject(c)) repeatArrays(c, times);
            continue;
        }
        const int n = cJSON_GetArraySize(c);
        for (int t = 1; t < times; ++t)
            for (int i = 0; i < n; ++i)
                cJSON_AddItemToArray(c, cJSON_Duplicate(cJSON_GetArrayItem(c, i), true));
    }
}

void resetGameData() {
    HeroBandInfo::destroyInstance();
    ItemInven::destroyInstance();
    GameStatistic::destroyInstance();
    GameCommonInfo::destroyInstance();
}

void loadPlayDataFile(const std::string& path) {
    resetGameData();
    GameCommonInfo::getInstance()->initGameAchievementArray();
    HeroBandInfo::getInstance()->addHeroToBand("chhero_heyni", 1);
    CJsonPtr doc(readJsonDataFile(path));
    if (doc) testsupport::loadPlayDataBlocks(doc.get());
    benchmark::DoNotOptimize(ItemInven::getInstance()->getItemInvenP(0)->items.size());
}

class SaveFiles {
  public:
    SaveFiles() {
        // Flushes cost nothing in a memory folder, so the figures are the
        // loader's own work (keys issued on load write the settings file).
        folder_ = makeBenchDataFolder();
        resetGameData();
        if (!testsupport::buildRichSaveState() || !GameProgress::getInstance()->saveLocalPlayData()) return;
        rich_ = getSaveDataFilePath(LOCAL_DATA_PLAY_DATA);
        CJsonPtr doc(readJsonDataFile(rich_));
        repeatArrays(doc.get(), kRepeat);
        long_ = folder_->file("long.dt");
        if (!writeJsonDataFile(long_, doc.get())) long_.clear();
    }
    const std::string& rich() const { return rich_; }
    const std::string& longer() const { return long_; }

  private:
    std::unique_ptr<testsupport::TempFolder> folder_;
    std::string rich_, long_;
};

const SaveFiles& saveFiles() {
    static SaveFiles files;
    return files;
}

void BM_LongSaveAgainstRichSave(benchmark::State& state) {
    const SaveFiles& files = saveFiles();
    if (files.rich().empty() || files.longer().empty()) {
        state.SkipWithError("could not build the save files");
        return;
    }
    reportAgainstFloor(
        state, 1, [&] { loadPlayDataFile(files.longer()); }, [&] { loadPlayDataFile(files.rich()); });
    state.counters["equipment_loaded"] =
        static_cast<double>(ItemInven::getInstance()->getItemInvenP(0)->items.size());
}
BENCHMARK(BM_LongSaveAgainstRichSave)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
