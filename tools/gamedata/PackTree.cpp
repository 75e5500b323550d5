// pack, unpack and pack-tree.
#include <cstdio>
#include <filesystem>

#include "GameDataTool.h"

namespace fs = std::filesystem;

namespace gamedata {

// The documents the game reads through the container, by folder under res/.
const PackedFolder kPackedFolders[] = {
    {"data", "the 68 data tables"},     {"strings", "the string tables"}, {"mjson", "map information files"},
    {"mevent", "map event scripts"},    {"dialog", "dialogue files"},     {"unitJson", "hero unit files"},
    {"dataJson", "the shop data file"},
};
const size_t kPackedFolderCount = sizeof kPackedFolders / sizeof kPackedFolders[0];

// Compares the whole first folder name, case included: "data/a.csv" matches "data", while
// "database/a.csv" does not. A file directly in the root has no slash and is not packed. The path
// must be relative to the tree and use forward slashes.
bool isPackedPath(const std::string& relativePath) {
    size_t slash = relativePath.find('/');
    if (slash == std::string::npos) return false;
    std::string first = relativePath.substr(0, slash);
    for (const PackedFolder& f : kPackedFolders)
        if (first == f.folder) return true;
    return false;
}

namespace {

bool writeOrComplain(const std::string& path, const std::vector<unsigned char>& bytes) {
    if (writeBytes(path, bytes)) return true;
    std::fprintf(stderr, "gamedata: %s: cannot write\n", path.c_str());
    return false;
}

}  // namespace

// Goes through loadDocument first, so a document that cannot be loaded leaves the output file
// untouched.
int cmdPack(const std::string& in, const std::string& out, const Options& options) {
    std::string text;
    if (!loadDocument(in, options, text)) return kFailed;
    return writeOrComplain(out, EncryptedDataFile::pack(text, options.keys)) ? kOk : kFailed;
}

// Writes the loaded text byte for byte, with no change to line ends or encoding.
int cmdUnpack(const std::string& in, const std::string& out, const Options& options) {
    std::string text;
    if (!loadDocument(in, options, text)) return kFailed;
    return writeOrComplain(out, std::vector<unsigned char>(text.begin(), text.end())) ? kOk : kFailed;
}

int cmdPackTree(const std::string& src, const std::string& dst, const Options& options) {
    std::error_code ec;
    if (!fs::is_directory(src, ec)) {
        std::fprintf(stderr, "gamedata: %s: not a folder\n", src.c_str());
        return kFailed;
    }
    int failures = 0, packedCount = 0, copiedCount = 0;
    // The error_code forms make a failed walk end the loop instead of throwing. The cause stays in
    // ec for the test after the loop.
    for (auto it = fs::recursive_directory_iterator(src, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (!name.empty() && name[0] == '.') continue;  // .gitkeep and editor files
        std::error_code statusError;
        const bool regular = it->is_regular_file(statusError);
        if (statusError) {
            // A symbolic link loop or a dangling link: the copy would lack the file.
            std::fprintf(stderr, "gamedata: %s: cannot be read (%s)\n", it->path().c_str(),
                         statusError.message().c_str());
            // A failure on one file is counted and the walk goes on, so one run lists every file
            // that fails this way. The count turns the final result into kFailed.
            ++failures;
            continue;
        }
        if (!regular) continue;
        // generic_string gives forward slashes on every platform, which isPackedPath relies on to
        // find the first folder.
        std::string rel = fs::relative(it->path(), src, ec).generic_string();
        std::string target = (fs::path(dst) / rel).string();
        std::vector<unsigned char> bytes;
        if (!readBytes(it->path().string(), bytes)) {
            std::fprintf(stderr, "gamedata: %s: cannot read\n", it->path().c_str());
            ++failures;
            continue;
        }
        // Files in the listed folders are converted to text and packed; the others keep the bytes
        // that were read. A document that cannot be decoded is skipped, so no target is written
        // for it.
        if (isPackedPath(rel)) {
            // The bytes just read: a document already packed is packed again
            // with these keys.
            std::string text, error;
            if (!documentText(bytes, options.keys, text, error)) {
                std::fprintf(stderr, "gamedata: %s: %s\n", it->path().c_str(), error.c_str());
                ++failures;
                continue;
            }
            bytes = EncryptedDataFile::pack(text, options.keys);
            ++packedCount;
        } else {
            ++copiedCount;
        }
        if (!writeOrComplain(target, bytes)) ++failures;
    }
    // An error here means the walk itself broke off, so the copy is incomplete and no summary is
    // printed, even if no single file failed.
    if (ec) {
        std::fprintf(stderr, "gamedata: %s: %s\n", src.c_str(), ec.message().c_str());
        return kFailed;
    }
    std::printf("gamedata: %d packed, %d copied into %s\n", packedCount, copiedCount, dst.c_str());
    return failures ? kFailed : kOk;
}

}  // namespace gamedata
