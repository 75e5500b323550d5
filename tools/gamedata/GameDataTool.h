#pragma once
// Shared pieces of the gamedata tool: reading a document that may be packed
// or plain, the packed-folder table, and the commands.

#include <string>
#include <vector>

#include "core/EncryptedDataFile.h"

namespace gamedata {

/// Exit codes: 0 done, 1 the answer is "no" / problems were found,
/// 2 bad usage or an unreadable input.
enum ExitCode { kOk = 0, kNotFound = 1, kFailed = 2 };

struct Options {
    EncryptedDataKeys keys = EncryptedDataKeys::builtIn();
};

/// Reads `path` as a document: a container is unpacked with `keys`, any
/// other file is taken as plain text. A file that starts like a container
/// but does not unpack is an error (`error` says why). `wasPacked` tells
/// which form the file had.
bool readDocument(const std::string& path, const EncryptedDataKeys& keys, std::string& text, bool& wasPacked,
                  std::string& error);

bool readBytes(const std::string& path, std::vector<unsigned char>& bytes);
/// Writes a file (creating its folder), leaving an equal file untouched.
bool writeBytes(const std::string& path, const std::vector<unsigned char>& bytes);

/// Folders under res/ whose documents the game reads through the container.
/// pack-tree packs every file below them and copies everything else.
struct PackedFolder {
    const char* folder;
    const char* holds;
};
extern const PackedFolder kPackedFolders[];
extern const size_t kPackedFolderCount;
/// True when the path (relative to the res root, '/' separated) lies under
/// a packed folder.
bool isPackedPath(const std::string& relativePath);

int cmdPack(const std::string& in, const std::string& out, const Options& options);
int cmdUnpack(const std::string& in, const std::string& out, const Options& options);
int cmdPackTree(const std::string& src, const std::string& dst, const Options& options);
int cmdCheck(const std::string& dir, const Options& options);
int cmdCell(const std::string& file, const std::string& key, const std::string& column,
            const Options& options);
int cmdString(const std::string& file, const std::string& key, const Options& options);

}  // namespace gamedata
