#pragma once
// The platform's file utility: the writable folder, the resource search paths
// and whole-file reads. Safe to use from the first-load worker thread and the
// main thread at the same time (one mutex guards the path settings; reads
// take a copy of them).
//
// Resolution rule: an absolute name is used as it is. A relative name is
// tried under each search path in order (each ends with '/'); the first
// existing file wins. When no search path holds it, the name is tried
// relative to the default resource root. The game never writes through this
// class; it writes its own files with the system's file functions.
//
// Relative names are the ones built from data (map, event, unit and layout
// names under "res/"); one that is not a safe resource name (a ".."
// component, a NUL byte, a leading '\\' or a drive letter; see
// eng/ResourceName.h) resolves to nothing, so every read and existence test
// of it answers "missing". Absolute names are the game's own paths (the
// writable folder) and are used as they are.

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace eng {

/// What a whole-file read found.
enum class FileRead {
    Missing,     ///< nothing is there under the name
    Unreadable,  ///< something is there, but its bytes could not be read whole
    Read,        ///< every byte was read
};

class FileUtils {
  public:
    static FileUtils* getInstance();
    /// Drops the instance (tests and application shutdown).
    static void destroyInstance();

    /// The writable folder; always ends with '/'. The host chooses it.
    std::string getWritablePath() const;
    void setWritablePath(const std::string& path);

    /// The folder that relative names fall back to ("" = current directory).
    std::string getDefaultResourceRoot() const;
    void setDefaultResourceRoot(const std::string& path);

    void setSearchPaths(const std::vector<std::string>& paths);
    void addSearchPath(const std::string& path, bool front = false);
    /// A number that changes whenever the writable folder, the default root
    /// or the search paths change (and so may resolve a name elsewhere).
    static std::uint64_t pathGeneration();
    std::vector<std::string> getSearchPaths() const;

    /// Full path of `name` through the search paths; "" when no file exists.
    std::string fullPathForFilename(const std::string& name) const;
    bool isFileExist(const std::string& name) const;
    bool isDirectoryExist(const std::string& path) const;
    bool createDirectory(const std::string& path) const;
    bool removeFile(const std::string& path) const;

    /// Whole file as bytes (empty when missing or unreadable).
    std::vector<uint8_t> getDataFromFile(const std::string& name) const;
    /// Whole file into `out` (emptied first), telling a missing file from
    /// one that is there but cannot be read whole. An absolute name is
    /// missing only when no directory entry has that name; an entry that is
    /// no regular file (a folder, a link that leads nowhere or in a loop) or
    /// whose read fails part way is unreadable, and `out` stays empty. A
    /// relative name is missing when no search path holds a regular file of
    /// that name.
    FileRead readFile(const std::string& name, std::vector<uint8_t>& out) const;
    /// The engine's classic whole-file read: the bytes of `name` (mode is
    /// accepted for familiarity; reads are always binary) and their count in
    /// `size` when given. Empty, size 0, when missing or unreadable.
    std::vector<uint8_t> getFileData(const std::string& name, const char* mode = "rb",
                                     std::size_t* size = nullptr) const;
    /// Whole file as text (empty when missing or unreadable).
    std::string getStringFromFile(const std::string& name) const;

  private:
    FileUtils();
    static std::string withSlash(const std::string& p);

    mutable std::mutex mutex_;
    std::string writablePath_;
    std::string defaultRoot_;
    std::vector<std::string> searchPaths_;
};

}  // namespace eng
