// Reading packed or plain documents and writing files.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "GameDataTool.h"
#include "eng/Plist.h"

namespace gamedata {

bool readBytes(const std::string& path, std::vector<unsigned char>& bytes) {
    std::error_code ec;
    // Refuses folders, devices and pipes before opening, so a read cannot block on a pipe. A link
    // to a regular file is followed.
    if (!std::filesystem::is_regular_file(path, ec)) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // Reaching the end is normal, so only a stream error fails; an empty file succeeds with no
    // bytes.
    return !in.bad();
}

namespace {

// Writes into whatever `path` names (a symbolic link's target, a device, a
// pipe), truncating it.
bool writeThrough(const std::string& path, const std::vector<unsigned char>& bytes) {
    // O_CREAT also creates the target of a dangling link; the mode 0644 applies only to a file
    // created here.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = true;
    // write may take fewer bytes than asked. If it takes 6 of 10, the next call starts at offset 6
    // and asks for 4. A call interrupted by a signal is repeated, and a result of 0 counts as
    // failure so the loop cannot spin.
    for (size_t done = 0; ok && done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0)
            ok = false;
        else
            done += static_cast<size_t>(n);
    }
    // close stands first so that the descriptor is released even after a failed write, and an
    // error it reports fails the whole call.
    return ::close(fd) == 0 && ok;
}

}  // namespace

bool writeBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::error_code ec;
    // symlink_status describes the link itself; status would follow it and a link to a regular
    // file would look like one.
    const std::filesystem::file_status own = std::filesystem::symlink_status(path, ec);
    if (std::filesystem::exists(own) && !std::filesystem::is_regular_file(own)) {
        // A symbolic link, a device such as /dev/stdout or a pipe: replacing
        // it by a renamed temporary would turn it into a regular file.
        return writeThrough(path, bytes);
    }
    std::vector<unsigned char> existing;
    // Returning early keeps the modification time of an equal file.
    if (readBytes(path, existing) && existing == bytes) return true;
    std::filesystem::path p(path);
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
    return writeFileAtomically(path, bytes.data(), bytes.size());
}

bool documentText(const std::vector<unsigned char>& bytes, const EncryptedDataKeys& keys, std::string& text,
                  std::string& error) {
    // The keys matter only for a container; plain text is copied as it is.
    if (!EncryptedDataFile::looksPacked(bytes.data(), bytes.size())) {
        text.assign(bytes.begin(), bytes.end());
        return true;
    }
    if (!EncryptedDataFile::unpack(bytes.data(), bytes.size(), text, nullptr, keys)) {
        error = "a damaged container, or one packed with other keys";
        return false;
    }
    return true;
}

bool readDocument(const std::string& path, const EncryptedDataKeys& keys, std::string& text,
                  std::string& error) {
    std::vector<unsigned char> bytes;
    if (!readBytes(path, bytes)) {
        error = "cannot read the file";
        return false;
    }
    return documentText(bytes, keys, text, error);
}

bool loadDocument(const std::string& path, const Options& options, std::string& text) {
    std::string error;
    if (readDocument(path, options.keys, text, error)) return true;
    std::fprintf(stderr, "gamedata: %s: %s\n", path.c_str(), error.c_str());
    return false;
}

bool readTableRows(const std::string& path, DataRowList& rows) {
    std::string text, error;
    // On failure `rows` is left as the caller passed it.
    if (!readDocument(path, Options().keys, text, error)) return false;
    DataTable::parse(text.data(), text.size(), rows);
    return true;
}

std::set<std::string> tableKeys(const DataRowList& rows) {
    std::set<std::string> keys;
    // Empty rows have no key cell to read, and repeated keys merge in the set.
    for (const auto& row : rows)
        if (!row.empty()) keys.insert(row[0]);
    return keys;
}

std::set<std::string> atlasFrameNames(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::set<std::string> names;
    const std::optional<eng::PlistValue> plist = eng::parsePlist(text);
    // frames points into plist, which therefore has to outlive the loop.
    if (const eng::PlistValue* frames = plist ? plist->get("frames") : nullptr)
        for (const auto& [name, value] : frames->dict) names.insert(name);
    return names;
}

}  // namespace gamedata
