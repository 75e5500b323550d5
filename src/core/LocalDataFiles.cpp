#include "core/LocalDataFiles.h"

#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <atomic>
#include <cstdio>
#include <filesystem>

#include "core/EncryptedDataFile.h"
#include "core/JsonValue.h"
#include "core/LocalSaveSet.h"
#include "eng/FileUtils.h"

namespace {

const char* const kSlotFileNames[kLocalDataSlotCount] = {
    "j2LBdbrVCk.dt", "a0FazeYl83.dt", "A8xcD3Jk1D.dt", "zC6SIu0Hqx.dt", "xghr2ef641.dt",
    "PWqqqu6S0X.dt", "fxaDSUWZ2r.dt", "xg8rxef641.dt", "4w3Tpq9xpJ.dt", "kH7Ri9rcBc.dt",
};

// The holds of the slots. The first-load worker reads the files while the
// main thread waits for it; the flags are atomic so that either thread may
// read and set them.
std::atomic<bool> g_heldSlots[kLocalDataSlotCount];

bool knownSlot(int slot) {
    return slot >= 1 && slot <= kLocalDataSlotCount;
}

}  // namespace

void getSaveDataFilename(int slot, std::string& name) {
    if (slot >= 1 && slot <= kLocalDataSlotCount) name = kSlotFileNames[slot - 1];
}

std::string getSaveDataFilePath(int slot) {
    std::string name;
    getSaveDataFilename(slot, name);
    if (name.empty()) return {};
    return eng::FileUtils::getInstance()->getWritablePath() + name;
}

void delAllLocalSavedDataFile() {
    for (int slot = 1; slot <= kLocalDataSlotCount; ++slot) {
        std::string path = getSaveDataFilePath(slot);
        if (!path.empty()) std::remove(path.c_str());
        g_heldSlots[slot - 1] = false;
    }
}

std::string prettyJsonText(const char* text) {
    if (!text) return {};
    rapidjson::Document doc;
    doc.Parse(text);
    if (doc.HasParseError()) return {};
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
    writer.SetIndent(' ', 4);
    if (!doc.Accept(writer)) return {};
    return std::string(buffer.GetString(), buffer.GetSize());
}

std::string localDataJsonText(const cJSON* root) {
    if (!root) return {};
    char* printed = cJSON_PrintUnformatted(root);
    if (!printed) return {};
    std::string text = prettyJsonText(printed);
    cJSON_free(printed);
    return text;
}

bool writeJsonDataFile(const std::string& path, const cJSON* root) {
    if (path.empty()) return false;
    std::string text = localDataJsonText(root);
    if (text.empty()) return false;
    return localDataFileSave(path, text);
}

bool writeJsonLocalDataFile(int slot, const cJSON* root) {
    if (isLocalDataSlotHeld(slot)) return false;
    // A file of a pending save set is finished first, or the late rename
    // would put the older save over this write.
    if (isLocalSaveSetSlot(slot) && !finishPendingLocalSaveSet()) return false;
    return writeJsonDataFile(getSaveDataFilePath(slot), root);
}

cJSON* readJsonDataFile(const std::string& path, LocalFileState* state) {
    std::string text;
    eng::FileRead read = eng::FileRead::Missing;
    cJSON* root = nullptr;
    if (getFileDataText(path, text, nullptr, &read)) root = cJSON_ParseWithLength(text.data(), text.size());
    if (state) {
        if (read == eng::FileRead::Missing)
            *state = LocalFileState::Missing;
        else if (read == eng::FileRead::Unreadable)
            *state = LocalFileState::Unreadable;
        else
            *state = root ? LocalFileState::Parsed : LocalFileState::Damaged;
    }
    return root;
}

cJSON* readJsonLocalDataFile(int slot, LocalFileState* state) {
    // A save set that a crash or a failed rename left half in place is
    // finished before any of its files is read.
    if (isLocalSaveSetSlot(slot)) finishPendingLocalSaveSet();
    LocalFileState found = LocalFileState::Missing;
    cJSON* root = knownSlot(slot) ? readJsonDataFile(getSaveDataFilePath(slot), &found) : nullptr;
    if (knownSlot(slot)) g_heldSlots[slot - 1] = found == LocalFileState::Unreadable;
    if (state) *state = found;
    return root;
}

bool isLocalDataSlotHeld(int slot) {
    if (!knownSlot(slot) || !g_heldSlots[slot - 1]) return false;
    // Nothing is left to keep once the file has gone (moved aside by the
    // loader, or removed): the hold ends with it.
    std::error_code ec;
    if (std::filesystem::symlink_status(getSaveDataFilePath(slot), ec).type() ==
        std::filesystem::file_type::not_found) {
        g_heldSlots[slot - 1] = false;
        return false;
    }
    return true;
}

int64_t getIntegerForKey(const char* key, int slot) {
    if (!key) return 0;
    cJSON* root = readJsonLocalDataFile(slot);
    int64_t value = 0;
    if (root) {
        cJSON_GetObjectItemValue(cJSON_GetObjectItem(root, key), "value", value);
        cJSON_Delete(root);
    }
    return value;
}

bool setIntegerForKey(const char* key, int64_t value, int slot) {
    if (!key || getSaveDataFilePath(slot).empty()) return false;
    LocalFileState state = LocalFileState::Missing;
    cJSON* root = readJsonLocalDataFile(slot, &state);
    // A file that is there but cannot be read may hold every other setting:
    // it is kept, and the answer says nothing was stored.
    if (state == LocalFileState::Unreadable) return false;
    if (!cJSON_IsObject(root)) {
        // Missing, or read whole and no settings object: start a new one.
        cJSON_Delete(root);
        root = cJSON_CreateObject();
        if (!root) return false;
    }
    cJSON* member = cJSON_GetObjectItem(root, key);
    if (cJSON_IsObject(member)) {
        cJSON* number = cJSON_CreateInt64(value);
        if (cJSON_GetObjectItem(member, "value"))
            cJSON_ReplaceItemInObject(member, "value", number);
        else
            cJSON_AddItemToObject(member, "value", number);
    } else {
        cJSON* fresh = cJSON_CreateObject();
        cJSON_AddInt64ToObject(fresh, "value", value);
        if (member)
            cJSON_ReplaceItemInObject(root, key, fresh);
        else
            cJSON_AddItemToObject(root, key, fresh);
    }
    bool ok = writeJsonLocalDataFile(slot, root);
    cJSON_Delete(root);
    return ok;
}
