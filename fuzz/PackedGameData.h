#pragma once
// Set-up shared by the fuzz targets that need the game's tables: the
// readable tables and hero unit files of the source tree packed into a fresh
// folder the way the build packs them, with a writable folder inside it. The
// folder is removed at exit.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "core/EncryptedDataFile.h"
#include "core/GameFileDataInfo.h"
#include "eng/FileUtils.h"

namespace fuzzdata {

inline std::string& packedRoot() {
    static std::string root;
    return root;
}

inline void removePackedRoot() {
    std::error_code ec;
    if (!packedRoot().empty()) std::filesystem::remove_all(packedRoot(), ec);
}

/// Packs the data, points the file utility at it (the writable folder is
/// "writable/" inside it) and loads every table. Returns the folder, ending
/// with '/', or "" when it could not be made.
inline std::string setUpPackedGameData(const char* name) {
    namespace fs = std::filesystem;
    fs::path src = fs::path(__FILE__).parent_path().parent_path() / "data";
    std::string tmpl = (fs::temp_directory_path() / (std::string(name) + "-XXXXXX")).string();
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
    packedRoot() = root.string() + "/";
    std::atexit(removePackedRoot);
    auto* files = eng::FileUtils::getInstance();
    files->setDefaultResourceRoot(packedRoot());
    files->setWritablePath(packedRoot() + "writable/");
    GameFileDataInfo::getInstance()->allLoadFileData();
    return packedRoot();
}

}  // namespace fuzzdata
