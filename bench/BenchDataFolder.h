#pragma once
// The set-up of benchmarks that read the bundled data and write save files:
// a writable folder in memory when the machine has one (flushes cost nothing
// there, so the figures are the game's own work), the data of the build
// tree, and every table loaded.

#include <filesystem>
#include <memory>
#include <string>

#include "core/GameFileDataInfo.h"
#include "eng/FileUtils.h"
#include "support/TempFolder.h"

inline std::unique_ptr<testsupport::TempFolder> makeBenchDataFolder() {
    std::error_code ec;
    const bool memory = std::filesystem::is_directory("/dev/shm", ec);
    auto folder = std::make_unique<testsupport::TempFolder>(
        memory ? std::string("/dev/shm") : std::filesystem::temp_directory_path().string());
    auto* files = eng::FileUtils::getInstance();
    files->setDefaultResourceRoot(std::string(GAME_BINARY_DIR) + "/");
    files->setSearchPaths({});
    files->setWritablePath(folder->path());
    GameFileDataInfo::getInstance()->allLoadFileData();
    return folder;
}
