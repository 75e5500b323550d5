/*
 * Turns the text of a texture atlas into pages and regions and works out where each region lies in
 * its page. parse goes line by line: a blank line closes the page, the next line names a new one,
 * a line without a colon opens a region, and a "key: value" line sets a field of the open region,
 * or of the page before its first region. Bad values throw Failure, which parse catches and turns
 * into a null result with a message. createFromFile loads the text and hands it to parse with the
 * directory for the texture paths.
 */
#include "eng/spine/Atlas.h"

#include <cstdlib>

#include "eng/ResourceName.h"

namespace eng::spine {

namespace {

struct Failure {
    std::string why;
};

// Also strips '\r', so text with Windows line ends parses the same.
std::string_view trim(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) --e;
    return s.substr(b, e - b);
}

// Empty parts are kept, so "1,,2" gives three parts and an empty value gives one. The result
// therefore has at least one element, which the filter key relies on when it reads parts[0].
std::vector<std::string_view> splitComma(std::string_view v) {
    std::vector<std::string_view> out;
    size_t start = 0;
    while (true) {
        size_t c = v.find(',', start);
        out.push_back(
            trim(v.substr(start, c == std::string_view::npos ? std::string_view::npos : c - start)));
        if (c == std::string_view::npos) break;
        start = c + 1;
    }
    return out;
}

int toInt(std::string_view s) {
    std::string text(s);
    char* end = nullptr;
    // strtol stops at the first odd character, so "12px" leaves *end set and is rejected. Empty
    // text leaves *end at zero and needs its own test. Numbers too long for a long come back as
    // its limits and fail the range check, which also keeps the cast to int exact.
    long v = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end || v > 1000000000L || v < -1000000000L)
        throw Failure{"bad number '" + text + "'"};
    return static_cast<int>(v);
}

std::vector<int> ints(std::string_view value, size_t min, size_t max) {
    auto parts = splitComma(value);
    if (parts.size() < min || parts.size() > max)
        throw Failure{"wrong number of values in '" + std::string(value) + "'"};
    std::vector<int> out;
    for (auto p : parts) out.push_back(toInt(p));
    return out;
}

}  // namespace

std::shared_ptr<Atlas> Atlas::parse(std::string_view text, const std::string& dir, std::string* error) {
    auto atlas = std::make_shared<Atlas>();
    try {
        AtlasPage* page = nullptr;
        AtlasRegion* region = nullptr;
        std::vector<bool> hasOrig;
        size_t pos = 0;
        // After a last line without a newline, pos becomes size + 1 and ends the loop. Empty text
        // still makes one pass as a blank line and then fails with "no page".
        while (pos <= text.size()) {
            size_t nl = text.find('\n', pos);
            std::string_view line =
                trim(text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos));
            pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
            if (line.empty()) {
                page = nullptr;
                region = nullptr;
                continue;
            }
            if (!page) {
                // The name comes from the text and is joined to dir to form a path, so it is
                // checked before use.
                if (!isSafeResourceName(line)) throw Failure{"unsafe page name"};
                // Pages and regions are allocated one by one, so the raw pointers page, region and
                // region->page stay valid while the vectors grow.
                atlas->pages_.push_back(std::make_unique<AtlasPage>());
                page = atlas->pages_.back().get();
                page->name = std::string(line);
                page->texturePath = dir + page->name;
                continue;
            }
            size_t colon = line.find(':');
            if (colon == std::string_view::npos) {
                atlas->regions_.push_back(std::make_unique<AtlasRegion>());
                region = atlas->regions_.back().get();
                region->name = std::string(line);
                region->page = page;
                // Kept in step with regions_, one flag for each region, so back() belongs to the
                // open region.
                hasOrig.push_back(false);
                continue;
            }
            std::string_view key = trim(line.substr(0, colon));
            std::string_view value = trim(line.substr(colon + 1));
            if (!region) {
                if (key == "size") {
                    auto v = ints(value, 2, 2);
                    // A zero size is accepted; the regions of such a page get no texture
                    // coordinates below.
                    if (v[0] < 0 || v[1] < 0) throw Failure{"bad page size"};
                    page->width = v[0];
                    page->height = v[1];
                } else if (key == "format") {
                    page->format = std::string(value);
                } else if (key == "filter") {
                    auto parts = splitComma(value);
                    page->minFilter = std::string(parts[0]);
                    // A single filter name serves for both directions.
                    page->magFilter = std::string(parts.size() > 1 ? parts[1] : parts[0]);
                } else if (key == "repeat") {
                    page->repeatX = value.find('x') != std::string_view::npos;
                    page->repeatY = value.find('y') != std::string_view::npos;
                }
                continue;
            }
            if (key == "rotate") {
                region->rotate = value == "true" || value == "90";
            } else if (key == "xy") {
                auto v = ints(value, 2, 2);
                region->x = v[0];
                region->y = v[1];
            } else if (key == "size") {
                auto v = ints(value, 2, 2);
                region->width = v[0];
                region->height = v[1];
            } else if (key == "orig") {
                auto v = ints(value, 2, 2);
                region->originalWidth = v[0];
                region->originalHeight = v[1];
                hasOrig.back() = true;
            } else if (key == "offset") {
                auto v = ints(value, 2, 2);
                region->offsetX = v[0];
                region->offsetY = v[1];
            } else if (key == "index") {
                region->index = toInt(value);
            } else if (key == "split") {
                region->splits = ints(value, 4, 4);
            } else if (key == "pad") {
                region->pads = ints(value, 4, 4);
            }
        }
        if (atlas->pages_.empty()) throw Failure{"no page"};
        // Done after all lines are read, because a region's keys may come in any order and these
        // values need its size, position and rotation together.
        for (size_t i = 0; i < atlas->regions_.size(); ++i) {
            AtlasRegion& r = *atlas->regions_[i];
            if (r.width < 0 || r.height < 0) throw Failure{"bad region size"};
            // Without an "orig" line the region counts as untrimmed, so its original size is its
            // packed size.
            if (!hasOrig[i]) {
                r.originalWidth = r.width;
                r.originalHeight = r.height;
            }
            const float pw = static_cast<float>(r.page->width), ph = static_cast<float>(r.page->height);
            if (pw > 0 && ph > 0) {
                r.u = r.x / pw;
                r.v = r.y / ph;
                // width and height describe the upright image, so a turned region covers height x
                // width in the page. On a 100 x 200 page, a turned 30 x 40 region at (10, 20) gets
                // u2 = 50 / 100 = 0.5 and v2 = 50 / 200 = 0.25.
                r.u2 = (r.x + (r.rotate ? r.height : r.width)) / pw;
                r.v2 = (r.y + (r.rotate ? r.width : r.height)) / ph;
            }
        }
    } catch (const Failure& f) {
        if (error) *error = f.why;
        return nullptr;
    }
    return atlas;
}

std::shared_ptr<Atlas> Atlas::createFromFile(const std::string& path, std::string* error) {
    std::string text;
    if (!readResourceText(path, "atlas", text, error)) return nullptr;
    return parse(text, resourceDirOf(path), error);
}

// Names may repeat; the first region in text order is returned. The pointer belongs to the atlas.
const AtlasRegion* Atlas::findRegion(std::string_view name) const {
    for (const auto& r : regions_) {
        if (r->name == name) return r.get();
    }
    return nullptr;
}

}  // namespace eng::spine
