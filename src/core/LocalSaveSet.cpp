#include "core/LocalSaveSet.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <sstream>

#include "core/EncryptedDataFile.h"
#include "core/LocalDataFiles.h"
#include "eng/FileUtils.h"

namespace {

constexpr const char* kRecordHeader = "save-set 1";
constexpr const char* kRecordEnd = "end";
constexpr const char* kTempSuffix = ".saving";

const int kSetSlots[] = {LOCAL_DATA_PLAY_DATA, LOCAL_DATA_EVENT_FLAG,     LOCAL_DATA_QUEST_STATUS,
                         LOCAL_DATA_WAYPOINT,  LOCAL_DATA_PET_COLLECTION, LOCAL_DATA_STATISTICS};

std::string folder() {
    return eng::FileUtils::getInstance()->getWritablePath();
}

std::string recordPath() {
    return folder() + kLocalSaveSetRecordName;
}

bool isRegularFile(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool isSetTargetName(const std::string& name) {
    for (int slot : kSetSlots) {
        std::string n;
        getSaveDataFilename(slot, n);
        if (n == name) return true;
    }
    return false;
}

/// The (temporary, target) pairs of a record, or false when the record is
/// not whole or names anything but the set's own temporaries and targets
/// (the names come from a file, so nothing else is ever renamed).
bool parseRecord(const std::string& text, std::vector<std::pair<std::string, std::string>>& pairs) {
    pairs.clear();
    std::istringstream in(text);
    std::string line;
    if (!std::getline(in, line) || line != kRecordHeader) return false;
    while (std::getline(in, line)) {
        if (line == kRecordEnd) return !pairs.empty() && in.peek() == std::char_traits<char>::eof();
        const size_t space = line.find(' ');
        if (space == std::string::npos) return false;
        std::string temp = line.substr(0, space);
        std::string target = line.substr(space + 1);
        if (!isSetTargetName(target) || temp != target + kTempSuffix) return false;
        pairs.emplace_back(std::move(temp), std::move(target));
    }
    return false;
}

bool readWholeFile(const std::string& path, std::string& out) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    out.clear();
    char buf[1024];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    const bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

void removeSetTemporaries() {
    const std::string dir = folder();
    for (int slot : kSetSlots) {
        std::string n;
        getSaveDataFilename(slot, n);
        const std::string temp = dir + n + kTempSuffix;
        if (isRegularFile(temp)) ::unlink(temp.c_str());
    }
}

/// True for a temporary that a write of a local data file or of the commit
/// record leaves when it is killed: "<name>.saving", "<name>.tmp-XXXXXX" or
/// "<name>.saving.tmp-XXXXXX".
bool isStrayTemporaryName(const std::string& name) {
    auto strayAfter = [&name](const std::string& base) {
        if (name.size() <= base.size() + 1 || name.compare(0, base.size(), base) != 0 ||
            name[base.size()] != '.')
            return false;
        const std::string rest = name.substr(base.size());
        return rest == kTempSuffix || rest.rfind(".tmp-", 0) == 0 ||
               rest.rfind(std::string(kTempSuffix) + ".tmp-", 0) == 0;
    };
    for (int slot = 1; slot <= kLocalDataSlotCount; ++slot) {
        std::string n;
        getSaveDataFilename(slot, n);
        if (strayAfter(n)) return true;
    }
    return strayAfter(kLocalSaveSetRecordName);
}

}  // namespace

bool isLocalSaveSetSlot(int slot) {
    for (int s : kSetSlots)
        if (s == slot) return true;
    return false;
}

bool finishPendingLocalSaveSet() {
    const std::string record = recordPath();
    struct stat st {};
    if (::lstat(record.c_str(), &st) != 0) return true;
    std::string text;
    std::vector<std::pair<std::string, std::string>> pairs;
    if (!S_ISREG(st.st_mode) || !readWholeFile(record, text) || !parseRecord(text, pairs)) {
        // Not a record this game wrote whole: the save it stood for never
        // counted, so its temporaries go and the earlier files stay.
        if (S_ISREG(st.st_mode)) ::unlink(record.c_str());
        removeSetTemporaries();
        syncFolderOf(record);
        return true;
    }
    const std::string dir = folder();
    bool ok = true;
    for (const auto& [temp, target] : pairs) {
        const std::string from = dir + temp;
        // A temporary that is gone was renamed before the interruption.
        if (!isRegularFile(from)) continue;
        if (std::rename(from.c_str(), (dir + target).c_str()) != 0) ok = false;
    }
    // The renames reach the disk before the record goes.
    syncFolderOf(record);
    if (!ok) return false;
    // Should the removal itself be lost, the record comes back naming
    // temporaries that are gone, and finishing it changes nothing.
    ::unlink(record.c_str());
    return true;
}

bool recoverLocalSaveSet() {
    if (!finishPendingLocalSaveSet()) return false;
    std::error_code ec;
    const std::filesystem::path dir(folder());
    bool removed = false;
    for (auto it = std::filesystem::directory_iterator(dir, ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!isStrayTemporaryName(name) || !it->is_regular_file(ec)) continue;
        removed = ::unlink(it->path().c_str()) == 0 || removed;
    }
    if (removed) syncFolderOf(recordPath());
    return true;
}

StagedLocalSave::~StagedLocalSave() {
    if (committed_) return;
    const std::string dir = folder();
    for (const auto& s : staged_) ::unlink((dir + s.temp).c_str());
}

bool StagedLocalSave::stage(int slot, const cJSON* doc) {
    std::string target;
    getSaveDataFilename(slot, target);
    // A file on hold (there, but unreadable when it was loaded) is not replaced.
    if (failed_ || committed_ || !isLocalSaveSetSlot(slot) || isLocalDataSlotHeld(slot)) {
        failed_ = true;
        return false;
    }
    // The first file of a save settles what an earlier one left pending, so
    // no temporary a record still names is written over.
    if (staged_.empty() && !finishPendingLocalSaveSet()) {
        failed_ = true;
        return false;
    }
    const std::string temp = target + kTempSuffix;
    const std::string text = localDataJsonText(doc);
    std::vector<unsigned char> bytes;
    if (!text.empty()) bytes = EncryptedDataFile::pack(text);
    if (bytes.empty() || !writeFileSynced(folder() + temp, bytes.data(), bytes.size())) {
        failed_ = true;
        return false;
    }
    staged_.push_back(Staged{target, temp});
    return true;
}

bool StagedLocalSave::commit() {
    if (failed_ || committed_ || staged_.empty()) return false;
    std::string record = std::string(kRecordHeader) + "\n";
    for (const auto& s : staged_) record += s.temp + " " + s.target + "\n";
    record += std::string(kRecordEnd) + "\n";
    // The record is written aside, flushed and renamed into place, with the
    // folder flushed after it: once it has its name it is whole and on disk,
    // after every temporary it names.
    if (!writeFileAtomically(recordPath(), record.data(), record.size())) return false;
    committed_ = true;
    return finishPendingLocalSaveSet();
}
