/*
 * Turns resource names into full paths and reads the files behind them. Relative names are tried
 * in each search path in order and then in the default root, and the first regular file found
 * wins. The read functions all go through readFile, which resolves the name and reports whether
 * the file was read, missing or unreadable. mutex_ guards the folder settings, and each setter
 * raises a shared generation number.
 */
#include "eng/FileUtils.h"

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "eng/ResourceName.h"

namespace fs = std::filesystem;

namespace eng {

namespace {
/// Changes with every change of the folders names resolve in.
std::atomic<std::uint64_t> g_pathGeneration{1};
}  // namespace

// A caller that stores this number beside a resolved path can see from a difference that the path
// may be out of date. It rises on every setter call, even one that sets the same value.
std::uint64_t FileUtils::pathGeneration() {
    return g_pathGeneration.load();
}

namespace {

std::mutex& instanceMutex() {
    static std::mutex m;
    return m;
}

std::unique_ptr<FileUtils>& instanceSlot() {
    static std::unique_ptr<FileUtils> inst;
    return inst;
}

bool regularFile(const std::string& path) {
    // The error_code overload turns a failed query into false instead of an exception.
    std::error_code ec;
    return !path.empty() && fs::is_regular_file(path, ec);
}

}  // namespace

FileUtils::FileUtils() {
    std::error_code ec;
    writablePath_ = withSlash((fs::temp_directory_path(ec) / "game-writable").string());
}

FileUtils* FileUtils::getInstance() {
    std::lock_guard<std::mutex> lock(instanceMutex());
    auto& slot = instanceSlot();
    if (!slot) slot.reset(new FileUtils());
    return slot.get();
}

// Pointers handed out by getInstance must not be used after this; the next getInstance builds a
// new object with default settings.
void FileUtils::destroyInstance() {
    std::lock_guard<std::mutex> lock(instanceMutex());
    instanceSlot().reset();
}

// Makes folders ready for plain concatenation: "res" becomes "res/" and "res/" stays. Empty stays
// empty, so an unset root does not turn into "/".
std::string FileUtils::withSlash(const std::string& p) {
    if (p.empty() || p.back() == '/') return p;
    return p + '/';
}

std::string FileUtils::getWritablePath() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return writablePath_;
}

void FileUtils::setWritablePath(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    ++g_pathGeneration;
    writablePath_ = withSlash(path);
}

std::string FileUtils::getDefaultResourceRoot() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return defaultRoot_;
}

void FileUtils::setDefaultResourceRoot(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    ++g_pathGeneration;
    defaultRoot_ = withSlash(path);
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    std::lock_guard<std::mutex> lock(mutex_);
    ++g_pathGeneration;
    searchPaths_.clear();
    for (const auto& p : paths) searchPaths_.push_back(withSlash(p));
}

void FileUtils::addSearchPath(const std::string& path, bool front) {
    std::lock_guard<std::mutex> lock(mutex_);
    ++g_pathGeneration;
    auto p = withSlash(path);
    if (front)
        searchPaths_.insert(searchPaths_.begin(), p);
    else
        searchPaths_.push_back(p);
}

std::vector<std::string> FileUtils::getSearchPaths() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return searchPaths_;
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (name.empty()) return {};
    // An absolute name is checked as it stands; search paths and root play no part.
    if (name.front() == '/') return regularFile(name) ? name : std::string{};
    // Every read of a relative name passes here: names built from data
    // ("res/map/" + a map name) never leave the search paths.
    if (!isSafeResourceName(name)) return {};
    // The settings are copied under the lock, so the disk checks below run without holding it.
    std::vector<std::string> paths;
    std::string root;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        paths = searchPaths_;
        root = defaultRoot_;
    }
    for (const auto& sp : paths) {
        // A relative search path is taken under the default root.
        std::string base = (!sp.empty() && sp.front() == '/') ? sp : root + sp;
        // With root "/data/" and name "a.png", search path "res/" gives "/data/res/a.png", while
        // "/mnt/" gives "/mnt/a.png".
        std::string candidate = base + name;
        if (regularFile(candidate)) return candidate;
    }
    std::string fallback = root + name;
    return regularFile(fallback) ? fallback : std::string{};
}

bool FileUtils::isFileExist(const std::string& name) const {
    return !fullPathForFilename(name).empty();
}

bool FileUtils::isDirectoryExist(const std::string& path) const {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

bool FileUtils::createDirectory(const std::string& path) const {
    std::error_code ec;
    fs::create_directories(path, ec);
    // create_directories returns false for a folder that already exists, so success is judged by
    // whether the folder is there afterwards.
    return fs::is_directory(path, ec);
}

bool FileUtils::removeFile(const std::string& path) const {
    std::error_code ec;
    return fs::remove(path, ec);
}

// Missing, unreadable and empty files all give an empty vector here; readFile tells them apart.
std::vector<uint8_t> FileUtils::getDataFromFile(const std::string& name) const {
    std::vector<uint8_t> bytes;
    readFile(name, bytes);
    return bytes;
}

FileRead FileUtils::readFile(const std::string& name, std::vector<uint8_t>& out) const {
    out.clear();
    std::string path = fullPathForFilename(name);
    if (path.empty()) {
        // A relative name that resolves nowhere, or was refused as a name, counts as missing.
        if (name.empty() || name.front() != '/') return FileRead::Missing;
        std::error_code ec;
        // Looks at the entry itself without following links, so a directory or a dangling link is
        // reported as unreadable, not missing.
        const fs::file_status entry = fs::symlink_status(name, ec);
        return entry.type() == fs::file_type::not_found ? FileRead::Missing : FileRead::Unreadable;
    }
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (!in) return FileRead::Unreadable;
    char buf[16384];
    std::size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, in)) > 0) out.insert(out.end(), buf, buf + n);
    // fread returns 0 both at the end of the file and on an error. After an error the bytes read
    // so far are discarded, so callers do not get a partial file.
    const bool whole = !std::ferror(in);
    std::fclose(in);
    if (whole) return FileRead::Read;
    out.clear();
    return FileRead::Unreadable;
}

std::string FileUtils::getStringFromFile(const std::string& name) const {
    auto bytes = getDataFromFile(name);
    return std::string(bytes.begin(), bytes.end());
}

std::vector<uint8_t> FileUtils::getFileData(const std::string& name, const char* mode,
                                            std::size_t* size) const {
    (void)mode;
    std::vector<uint8_t> data = getDataFromFile(name);
    if (size) *size = data.size();
    return data;
}

}  // namespace eng
