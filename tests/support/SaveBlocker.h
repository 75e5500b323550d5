#pragma once
// A play-data save made to fail: a folder stands where the save writes its
// file before it renames it over the old one.

#include <unistd.h>

#include <string>

#include "core/EncryptedDataFile.h"
#include "core/GameProgress.h"
#include "core/LocalDataFiles.h"
#include "eng/FileUtils.h"

namespace testsupport {

struct PlayDataSaveBlocker {
    std::string playData = getSaveDataFilePath(LOCAL_DATA_PLAY_DATA);
    std::string blocker = playData + ".saving";
    /// The play-data file's text after the good save that `arm` makes first.
    std::string before;

    /// Saves once (that save must land), keeps the file's text, then blocks
    /// the next saves. False when any step fails.
    bool arm() {
        return GameProgress::getInstance()->savePlayAllData() && getFileDataText(playData, before) &&
               eng::FileUtils::getInstance()->createDirectory(blocker);
    }
    /// The play-data file's text now ("" when it cannot be read).
    std::string current() const {
        std::string text;
        return getFileDataText(playData, text) ? text : std::string();
    }
    void release() { ::rmdir(blocker.c_str()); }
};

}  // namespace testsupport
