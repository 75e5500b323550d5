// Reading packed or plain documents and writing files.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "GameDataTool.h"

namespace gamedata {

bool readBytes(const std::string& path, std::vector<unsigned char>& bytes) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool writeBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::vector<unsigned char> existing;
    if (readBytes(path, existing) && existing == bytes) return true;
    std::filesystem::path p(path);
    std::error_code ec;
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
    return writeFileAtomically(path, bytes.data(), bytes.size());
}

bool documentText(const std::vector<unsigned char>& bytes, const EncryptedDataKeys& keys, std::string& text,
                  std::string& error) {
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

}  // namespace gamedata
