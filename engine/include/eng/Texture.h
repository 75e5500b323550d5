#pragma once
// Textures, headless: an image file's name and pixel size (read from the
// PNG header; no pixels are loaded).

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>

#include "eng/Math.h"
#include "eng/Ref.h"

namespace eng {

class Texture2D : public Ref {
  public:
    const std::string& getPath() const { return path_; }
    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    Size getContentSize() const { return Size(float(width_), float(height_)); }
    /// Reads the size of a PNG file; false when it is missing or not a PNG.
    static bool readImageSize(const std::string& fullPath, int& width, int& height);

  private:
    friend class TextureCache;
    Texture2D(std::string path, int w, int h) : path_(std::move(path)), width_(w), height_(h) {}
    std::string path_;
    int width_, height_;
};

class TextureCache {
  public:
    static TextureCache* getInstance();
    /// The cached texture of `path` (resolved through the search paths),
    /// loading it on first use; nullptr when the file is missing or not an
    /// image.
    Texture2D* addImage(const std::string& path);
    Texture2D* getTextureForKey(const std::string& path) const;
    /// Drops the cache's hold on every texture; nodes keep theirs.
    void removeAllTextures();
    /// Drops textures no node holds.
    void removeUnusedTextures();
    std::size_t size() const { return textures_.size(); }

  private:
    std::map<std::string, RefPtr<Texture2D>> textures_;
    /// Names asked for, to their texture in `textures_` (not owned).
    std::unordered_map<std::string, Texture2D*> byName_;
    std::uint64_t namesGeneration_ = 0;
};

}  // namespace eng
