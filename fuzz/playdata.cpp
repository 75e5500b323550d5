// Any text as the play-data document: every block reader takes it without
// crashing, and what they read can be written again.
#include <cjson/cJSON.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/EncryptedDataFile.h"
#include "core/GameCommonInfo.h"
#include "core/GameFileDataInfo.h"
#include "core/GameProgress.h"
#include "core/HeroBandInfo.h"
#include "core/ItemInven.h"
#include "eng/FileUtils.h"

namespace fs = std::filesystem;

namespace {

ST_HERO_INFO g_heyni;
std::string g_root;

void removeRoot() {
    std::error_code ec;
    if (!g_root.empty()) fs::remove_all(g_root, ec);
}

/// Packs the readable tables and hero unit files of the source tree into a
/// fresh folder, the way the build does.
std::string packData() {
    fs::path src = fs::path(__FILE__).parent_path().parent_path() / "data";
    std::string tmpl = (fs::temp_directory_path() / "fuzz-playdata-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) return "";
    fs::path root(tmpl);
    for (const char* folder : {"res/data", "res/unitJson"}) {
        for (const auto& e : fs::directory_iterator(src / folder)) {
            std::ifstream in(e.path(), std::ios::binary);
            std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            fs::create_directories(root / folder);
            auto bytes = EncryptedDataFile::pack(text);
            std::ofstream out(root / folder / e.path().filename(), std::ios::binary);
            out.write(reinterpret_cast<const char*>(bytes.data()),
                      static_cast<std::streamsize>(bytes.size()));
        }
    }
    fs::create_directories(root / "writable");
    return root.string() + "/";
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::string root = packData();
    g_root = root;
    std::atexit(removeRoot);
    auto* files = eng::FileUtils::getInstance();
    files->setDefaultResourceRoot(root);
    files->setWritablePath(root + "writable/");
    GameFileDataInfo::getInstance()->allLoadFileData();
    HeroBandInfo::getInstance()->addHeroToBand("chhero_heyni", 1);
    g_heyni = HeroBandInfo::getInstance()->heroes.front();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    cJSON* doc = cJSON_ParseWithLength(reinterpret_cast<const char*>(data), size);
    if (!doc) return 0;
    HeroBandInfo::destroyInstance();
    ItemInven::destroyInstance();
    GameCommonInfo::destroyInstance();
    HeroBandInfo* band = HeroBandInfo::getInstance();
    band->heroes.push_back(g_heyni);
    GameCommonInfo::getInstance()->initGameAchievementArray();

    GameProgress::getInstance()->loadPlayDataDocument(doc);
    cJSON_Delete(doc);

    for (const auto& h : band->heroes) {
        if (h.level < 1 || h.level > 300 || h.freeSkillPoints < 0 || h.freeStatPoints < 0) __builtin_trap();
    }
    cJSON* again = GameProgress::getInstance()->makePlayDataDocument();
    char* text = cJSON_PrintUnformatted(again);
    if (!text) __builtin_trap();
    cJSON_free(text);
    cJSON_Delete(again);
    return 0;
}
