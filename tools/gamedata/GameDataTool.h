#pragma once
// Shared pieces of the gamedata tool: reading a document that may be packed
// or plain, the packed-folder table, and the commands.

#include <set>
#include <string>
#include <vector>

#include "core/DataTable.h"
#include "core/EncryptedDataFile.h"

namespace gamedata {

/// Exit codes: 0 done, 1 the answer is "no" / problems were found,
/// 2 bad usage or an unreadable input.
enum ExitCode { kOk = 0, kNotFound = 1, kFailed = 2 };

struct Options {
    EncryptedDataKeys keys = EncryptedDataKeys::builtIn();
};

/// The document in a file's bytes: a container is unpacked with `keys`, any
/// other file is taken as plain text. Bytes that start like a container but
/// do not unpack are an error (`error` says why).
bool documentText(const std::vector<unsigned char>& bytes, const EncryptedDataKeys& keys, std::string& text,
                  std::string& error);
/// documentText of the file at `path`; a file that cannot be read is an error.
bool readDocument(const std::string& path, const EncryptedDataKeys& keys, std::string& text,
                  std::string& error);
/// readDocument that says on stderr why it failed.
bool loadDocument(const std::string& path, const Options& options, std::string& text);

/// The rows of a data table (packed or plain, read with the built-in keys);
/// false when the file cannot be read.
bool readTableRows(const std::string& path, DataRowList& rows);
/// The first cells of `rows`: the keys the game looks rows up by.
std::set<std::string> tableKeys(const DataRowList& rows);
/// The frame names of a sprite-frame list (plist); empty when it cannot be
/// read or holds no "frames".
std::set<std::string> atlasFrameNames(const std::string& path);

bool readBytes(const std::string& path, std::vector<unsigned char>& bytes);
/// Writes a file (creating its folder), leaving an equal file untouched. A
/// new or regular file is replaced atomically (a temporary renamed over it);
/// anything else (a symbolic link, a device such as /dev/stdout, a pipe) is
/// written straight through, so it stays what it is.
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
