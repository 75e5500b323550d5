// Loading all 68 data tables of a generated set of about 2 MB, against its
// floor: reading and decrypting the same files. The ratio counter of
// BM_LoadAgainstReadAndDecrypt is the figure to watch; BM_CellLookup is one
// cell lookup.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "PeerRatio.h"
#include "core/EncryptedDataFile.h"
#include "core/GameFileDataInfo.h"
#include "eng/FileUtils.h"

namespace {

namespace fs = std::filesystem;

// A res tree of packed tables in a temporary folder, removed at exit.
class GeneratedTables {
  public:
    // mkdtemp fills in the six X's in place, so the name is copied into a writable buffer with its
    // own terminating zero, and the finished path is read back from that buffer.
    GeneratedTables() {
        std::string tmpl = (fs::temp_directory_path() / "tablebench-XXXXXX").string();
        std::vector<char> buf(tmpl.begin(), tmpl.end());
        buf.push_back('\0');
        root_ = mkdtemp(buf.data()) ? buf.data() : "";
        fs::create_directories(root_ + "/res/data");
        // With 68 tables this is 2097152 / 68 = 30840 bytes each. The row loop stops at the first
        // row that reaches it, so a table overshoots by less than one row.
        const size_t perTable = (2u << 20) / kDataTableCount;
        for (const char* name : kDataTableNames) {
            std::string text = "id,c1,c2,c3,c4,c5,c6,c7,c8,c9\n";
            for (size_t row = 0; text.size() < perTable; ++row) {
                // The row number keeps ids unique within a table, as in item_data_150. The cells
                // after it mix whole numbers, a fraction, a negative, an empty cell and a
                // backslash.
                text += std::string(name) + "_" + std::to_string(row);
                text += ",1,25,3.75,-1,name_key_" + std::to_string(row) + ",,desc\\line,7,8,9\n";
            }
            // Counted before packing, so the byte rates of the load and of its floor are both over
            // plain text.
            plainBytes_ += text.size();
            auto file = EncryptedDataFile::pack(text);
            std::ofstream(root_ + "/" + dataTableFilePath(name), std::ios::binary)
                .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
        }
    }
    ~GeneratedTables() {
        std::error_code ec;
        // The error_code overload reports a failure instead of throwing, since an exception
        // leaving a destructor would end the program.
        fs::remove_all(root_, ec);
    }
    const std::string& root() const { return root_; }
    size_t plainBytes() const { return plainBytes_; }

  private:
    std::string root_;
    size_t plainBytes_ = 0;
};

const GeneratedTables& generatedTables() {
    // Built on the first call and then shared, so the files are written once per run. The
    // benchmarks call this before their timed loops to keep that work out of the figures.
    static GeneratedTables tables;
    return tables;
}

void BM_LoadAllTables2MB(benchmark::State& state) {
    const GeneratedTables& tables = generatedTables();
    eng::FileUtils::getInstance()->setDefaultResourceRoot(tables.root());
    size_t rows = 0;
    for (auto _ : state) {
        // Dropping the instance forces a full load in each round. It sits inside the timed loop,
        // so freeing the previous round's tables is part of the figure.
        GameFileDataInfo::destroyInstance();
        auto* info = GameFileDataInfo::getInstance();
        info->allLoadFileData();
        rows = info->oneKeyValDataFromValList("item_data")->size();
        benchmark::DoNotOptimize(rows);
    }
    GameFileDataInfo::destroyInstance();
    state.counters["rows_per_table"] = static_cast<double>(rows);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(tables.plainBytes()));
}
BENCHMARK(BM_LoadAllTables2MB)->Unit(benchmark::kMillisecond);

// Reads and decrypts every table file, as the load does before it parses.
size_t readAndDecryptAll() {
    size_t bytes = 0;
    std::string text;
    for (const char* name : kDataTableNames) {
        getFileDataText(eng::FileUtils::getInstance()->fullPathForFilename(dataTableFilePath(name)), text);
        bytes += text.size();
    }
    return bytes;
}

void BM_ReadAndDecrypt2MB(benchmark::State& state) {
    const GeneratedTables& tables = generatedTables();
    eng::FileUtils::getInstance()->setDefaultResourceRoot(tables.root());
    for (auto _ : state) benchmark::DoNotOptimize(readAndDecryptAll());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(tables.plainBytes()));
}
BENCHMARK(BM_ReadAndDecrypt2MB)->Unit(benchmark::kMillisecond);

void BM_LoadAgainstReadAndDecrypt(benchmark::State& state) {
    const GeneratedTables& tables = generatedTables();
    eng::FileUtils::getInstance()->setDefaultResourceRoot(tables.root());
    reportAgainstFloor(
        state, 1,
        [] {
            // The drop belongs to the measured callable here as well, so a repeated call cannot
            // find the tables already loaded.
            GameFileDataInfo::destroyInstance();
            GameFileDataInfo::getInstance()->allLoadFileData();
        },
        [] { benchmark::DoNotOptimize(readAndDecryptAll()); });
    GameFileDataInfo::destroyInstance();
}
BENCHMARK(BM_LoadAgainstReadAndDecrypt)->Unit(benchmark::kMillisecond);

void BM_CellLookup(benchmark::State& state) {
    const GeneratedTables& tables = generatedTables();
    eng::FileUtils::getInstance()->setDefaultResourceRoot(tables.root());
    GameFileDataInfo::destroyInstance();
    auto* info = GameFileDataInfo::getInstance();
    info->allLoadFileData();
    // This row exists: a row takes about 57 bytes, so 30840 bytes hold some 540 of them.
    const std::string key = "item_data_150";
    for (auto _ : state) benchmark::DoNotOptimize(info->getOneValueFromValList("item_data", key, 5));
    GameFileDataInfo::destroyInstance();
}
BENCHMARK(BM_CellLookup);

}  // namespace
