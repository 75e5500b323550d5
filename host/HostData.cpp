/*
 * Points the shared FileUtils instance at the game's folders, then loads the tables and strings
 * and prints a listing of them. setUpHostFolders runs first, because the listing resolves its
 * table paths through the resource root set there. Folder problems stop the setup and come back as
 * text in error, while a bad table file is counted and the listing goes on.
 */
#include "HostData.h"

#include <cstdio>
#include <filesystem>

#include "core/EncryptedDataFile.h"
#include "core/GameFileDataInfo.h"
#include "eng/FileUtils.h"

namespace fs = std::filesystem;

bool setUpHostFolders(const HostOptions& options, std::string& error) {
    std::error_code ec;
    fs::path res = fs::absolute(options.resDir, ec).lexically_normal();
    // For "data/res/" the normalized path ends in a separator, so filename() is empty and the
    // parent is ".../data/res"; without this step the name check below would refuse that folder.
    if (res.filename().empty()) res = res.parent_path();  // a trailing '/'
    if (!fs::is_directory(res, ec)) {
        error = "no res folder at " + res.string();
        return false;
    }
    if (res.filename() != "res") {
        // The game names its files "res/...": the folder must be called res.
        error = res.string() + " is not a folder named res";
        return false;
    }
    auto* files = eng::FileUtils::getInstance();
    files->setDefaultResourceRoot(res.parent_path().string());
    // An empty option leaves the file utility's own writable path as it is.
    if (!options.writableDir.empty()) {
        if (!files->createDirectory(options.writableDir)) {
            error = "cannot create the writable folder " + options.writableDir;
            return false;
        }
        files->setWritablePath(fs::absolute(options.writableDir, ec).string());
    }
    return true;
}

int loadAndReportGameData(const HostOptions& options) {
    auto* files = eng::FileUtils::getInstance();
    auto* data = GameFileDataInfo::getInstance();
    data->allLoadFileData();
    GameFileDataInfo::setLanguageCode(options.language);
    data->loadLocalKeyStringData();

    std::printf("res folder: %sres\n", files->getDefaultResourceRoot().c_str());
    std::printf("writable folder: %s\n", files->getWritablePath().c_str());
    int missing = 0;
    size_t rows = 0;
    for (const char* name : kDataTableNames) {
        const DataRowList* list = data->oneKeyValDataFromValList(name);
        std::string path = files->fullPathForFilename(dataTableFilePath(name));
        std::string text;
        // The note doubles as a flag: an empty text means the file was found and read, so testing
        // its first character below is enough to count a failure.
        const char* note = path.empty()                   ? "  (missing)"
                           : !getFileDataText(path, text) ? "  (unreadable)"
                                                          : "";
        missing += *note ? 1 : 0;
        rows += list->size();
        std::printf("  %-32s %6zu rows%s\n", name, list->size(), note);
    }
    std::printf("tables: %zu loaded, %d missing or unreadable, %zu rows\n", kDataTableCount - missing,
                missing, rows);
    std::printf("strings (%s): %zu\n", options.language.c_str(), data->strings().size());
    return missing;
}
