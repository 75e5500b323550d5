/*
 * Finds image files, reads their size from the PNG header and keeps one texture object per full
 * path. Requests go first to a map from the name as asked, then to path resolution and the map by
 * full path, which holds the references. The name map is emptied whenever textures are removed, so
 * a name cannot lead to one that is gone.
 */
#include "eng/Texture.h"

#include <cstdio>
#include <cstring>

#include "eng/FileUtils.h"

namespace eng {

// The first 24 bytes suffice: signature, chunk length, "IHDR" at 12, then width at 16 and height
// at 20, high byte first. Bytes 0, 0, 1, 0 give 256. On failure width and height are left
// untouched.
bool Texture2D::readImageSize(const std::string& fullPath, int& width, int& height) {
    std::FILE* f = std::fopen(fullPath.c_str(), "rb");
    if (!f) return false;
    unsigned char h[24];
    const std::size_t n = std::fread(h, 1, sizeof h, f);
    std::fclose(f);
    static const unsigned char sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (n < 24 || std::memcmp(h, sig, 8) != 0 || std::memcmp(h + 12, "IHDR", 4) != 0) return false;
    auto be32 = [](const unsigned char* p) {
        return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
    };
    const uint32_t w = be32(h + 16), hh = be32(h + 20);
    if (w == 0 || hh == 0 || w > 65535 || hh > 65535) return false;
    width = int(w);
    height = int(hh);
    return true;
}

TextureCache* TextureCache::getInstance() {
    static TextureCache* c = new TextureCache();
    return c;
}

Texture2D* TextureCache::addImage(const std::string& path) {
    if (path.empty()) return nullptr;
    // Names found before resolve to the same texture until the folders change
    // (the look-up of a full path asks the file system).
    const std::uint64_t generation = FileUtils::pathGeneration();
    if (generation != namesGeneration_) {
        byName_.clear();
        namesGeneration_ = generation;
    }
    if (auto named = byName_.find(path); named != byName_.end()) return named->second;
    const std::string full = FileUtils::getInstance()->fullPathForFilename(path);
    if (full.empty()) return nullptr;
    auto it = textures_.find(full);
    // Another name for a file already loaded shares its texture, and the name is remembered for
    // next time.
    if (it != textures_.end()) return byName_[path] = it->second.get();
    int w = 0, h = 0;
    if (!Texture2D::readImageSize(full, w, h)) return nullptr;
    auto* t = new Texture2D(full, w, h);
    textures_[full] = t;
    t->release();  // the cache's RefPtr holds it
    byName_[path] = t;
    return t;
}

// Looks up without loading. A name that resolves to no file is tried as the key itself.
Texture2D* TextureCache::getTextureForKey(const std::string& path) const {
    const std::string full = FileUtils::getInstance()->fullPathForFilename(path);
    auto it = textures_.find(full.empty() ? path : full);
    return it == textures_.end() ? nullptr : it->second.get();
}

void TextureCache::removeAllTextures() {
    byName_.clear();
    textures_.clear();
}

void TextureCache::removeUnusedTextures() {
    byName_.clear();
    for (auto it = textures_.begin(); it != textures_.end();) {
        // One reference means that nobody but the cache holds the texture.
        if (it->second->getReferenceCount() == 1)
            it = textures_.erase(it);
        else
            ++it;
    }
}

}  // namespace eng
