#pragma once
// The text texture atlas of Spine skeletons (any file extension). Namespace
// eng::spine holds the whole skeletal-animation runtime.
//
// Layout: pages separated by blank lines; a page starts with its image name,
// followed by "key: value" lines (size, format, filter, repeat); then its
// regions, each a name line followed by "key: value" lines (rotate, xy,
// size, orig, offset, index, split, pad). Page images are not loaded
// headless; their names must be safe resource names (eng/ResourceName.h).

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng::spine {

struct AtlasPage {
    std::string name;         // image name as written in the atlas
    std::string texturePath;  // the atlas's folder + name
    int width = 0, height = 0;
    std::string format = "RGBA8888";
    std::string minFilter = "Nearest", magFilter = "Nearest";
    bool repeatX = false, repeatY = false;
};

struct AtlasRegion {
    std::string name;
    const AtlasPage* page = nullptr;
    int x = 0, y = 0, width = 0, height = 0;
    float u = 0, v = 0, u2 = 0, v2 = 0;
    int offsetX = 0, offsetY = 0;
    int originalWidth = 0, originalHeight = 0;
    bool rotate = false;
    int index = -1;
    std::vector<int> splits, pads;
};

class Atlas {
  public:
    /// Parses atlas text; `dir` prefixes the page image names. Null on a
    /// malformed atlas (reason in `error`).
    static std::shared_ptr<Atlas> parse(std::string_view text, const std::string& dir,
                                        std::string* error = nullptr);
    /// Reads an atlas file through the file utility; null for an unsafe
    /// name, a missing file or malformed text.
    static std::shared_ptr<Atlas> createFromFile(const std::string& path, std::string* error = nullptr);

    /// The first region of that name, or null.
    const AtlasRegion* findRegion(std::string_view name) const;
    const std::vector<std::unique_ptr<AtlasPage>>& getPages() const { return pages_; }
    const std::vector<std::unique_ptr<AtlasRegion>>& getRegions() const { return regions_; }

    /// Adds a page and one region over a whole texture of `width` x `height`
    /// pixels (u,v 0..1, unrotated, original size = size, offsets 0).
    const AtlasRegion* addWholeTextureRegion(const std::string& name, const std::string& texturePath,
                                             int width, int height);

  private:
    std::vector<std::unique_ptr<AtlasPage>> pages_;
    std::vector<std::unique_ptr<AtlasRegion>> regions_;
};

}  // namespace eng::spine
