/*
 * Estimates how large a text will be without rendering it, and reads and caches the bitmap fonts
 * this needs. Both size functions go through measure(), which decodes the UTF-8, adds up one
 * advance per code point and keeps the widest line; they differ only in line height and in where
 * the advance comes from. Fonts are parsed from their text description on first use and then
 * shared through a mutex-guarded cache until it is purged.
 */
#include "eng/ui/TextMetrics.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <mutex>

#include "eng/FileUtils.h"

namespace eng::ui {

// Malformed input never stops the decoding: a bad byte yields U+FFFD and the scan moves on by one
// byte, so a valid character right after it is still found. The lead byte gives the number of
// continuation bytes and the top bits, and each further byte adds six. For C3 A9 that is 3, then
// (3 << 6) | 0x29 = 0xE9, "é".
std::vector<uint32_t> decodeUtf8(std::string_view text) {
    std::vector<uint32_t> out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const auto b0 = static_cast<unsigned char>(text[i]);
        int extra = 0;
        uint32_t cp = 0;
        if (b0 < 0x80) {
            cp = b0;
        } else if ((b0 & 0xE0) == 0xC0) {
            extra = 1;
            cp = b0 & 0x1F;
        } else if ((b0 & 0xF0) == 0xE0) {
            extra = 2;
            cp = b0 & 0x0F;
        } else if ((b0 & 0xF8) == 0xF0) {
            extra = 3;
            cp = b0 & 0x07;
        } else {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // Tests the index of the last byte needed, so the loop below cannot read past the end. A
        // text ending in E2 82 fails here and gives two U+FFFD, one for each byte.
        bool ok = i + static_cast<size_t>(extra) < text.size();
        for (int k = 1; ok && k <= extra; ++k) {
            const auto b = static_cast<unsigned char>(text[i + k]);
            if ((b & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (b & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += 1 + extra;
    }
    return out;
}

namespace {

template <typename Advance>
Size measure(std::string_view text, float lineHeight, Advance advance) {
    if (text.empty()) return {};
    float widest = 0.f;
    float line = 0.f;
    // Lines are newlines plus one, so a trailing newline adds an empty line to the height.
    int lines = 1;
    for (uint32_t cp : decodeUtf8(text)) {
        if (cp == '\n') {
            widest = std::max(widest, line);
            line = 0.f;
            ++lines;
            continue;
        }
        line += advance(cp);
    }
    widest = std::max(widest, line);
    return {widest, lineHeight * static_cast<float>(lines)};
}

}  // namespace

Size ttfTextSize(std::string_view text, float fontSize) {
    return measure(text, fontSize,
                   [fontSize](uint32_t cp) { return cp < 0x80 ? 0.5f * fontSize : fontSize; });
}

float BitmapFont::advanceOf(uint32_t codePoint) const {
    auto it = advances.find(codePoint);
    // A code point the font does not list still takes up a fixed width, so unknown characters do
    // not shrink the text to nothing.
    return it == advances.end() ? kBitmapFontFixedAdvance : it->second;
}

BitmapFont parseBitmapFont(std::string_view text) {
    BitmapFont font;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t eol = text.find('\n', pos);
        std::string_view line =
            text.substr(pos, eol == std::string_view::npos ? std::string_view::npos : eol - pos);
        pos = eol == std::string_view::npos ? text.size() : eol + 1;
        // Split into the tag and key=value words.
        std::map<std::string, std::string, std::less<>> values;
        std::string tag;
        size_t i = 0;
        auto skipSpace = [&] {
            while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        };
        skipSpace();
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') tag += line[i++];
        while (i < line.size()) {
            skipSpace();
            std::string key;
            while (i < line.size() && line[i] != '=' && line[i] != ' ' && line[i] != '\t') key += line[i++];
            // A word without '=' is dropped. The loop still advances, because after skipSpace()
            // either the key takes a character or an '=' is consumed.
            if (i >= line.size() || line[i] != '=') continue;
            ++i;
            std::string value;
            // Quotes let a value contain spaces; an unclosed quote runs to the end of the line.
            if (i < line.size() && line[i] == '"') {
                ++i;
                while (i < line.size() && line[i] != '"') value += line[i++];
                if (i < line.size()) ++i;
            } else {
                while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
                    value += line[i++];
            }
            values[key] = value;
        }
        auto number = [&](const char* key, double& out) {
            auto it = values.find(key);
            if (it == values.end()) return false;
            char* end = nullptr;
            out = std::strtod(it->second.c_str(), &end);
            // False when no digits were read, so a missing or non-numeric value is told apart from
            // a real 0.
            return end != it->second.c_str();
        };
        double v = 0;
        double id = 0;
        if (tag == "common") {
            font.declared = true;
            // A missing, zero or negative height leaves the default in place.
            if (number("lineHeight", v) && v > 0) font.lineHeight = static_cast<float>(v);
        } else if (tag == "char" && number("id", id) && id >= 0 && number("xadvance", v)) {
            // "char id=65 xadvance=12" sets the advance of 'A' to 12; a repeated id replaces the
            // earlier value.
            font.advances[static_cast<uint32_t>(id)] = static_cast<float>(v);
        }
    }
    return font;
}

namespace {
std::mutex gFontMutex;
std::map<std::string, std::shared_ptr<const BitmapFont>, std::less<>> gFonts;
}  // namespace

// The lock is not held while the file is read and parsed, so two threads may both parse the same
// font. emplace() keeps the entry stored first, and both callers get that one.
std::shared_ptr<const BitmapFont> loadBitmapFont(const std::string& file) {
    {
        std::lock_guard<std::mutex> lock(gFontMutex);
        auto it = gFonts.find(file);
        if (it != gFonts.end()) return it->second;
    }
    auto font = std::make_shared<const BitmapFont>(
        file.empty() ? BitmapFont{} : parseBitmapFont(FileUtils::getInstance()->getStringFromFile(file)));
    std::lock_guard<std::mutex> lock(gFontMutex);
    return gFonts.emplace(file, font).first->second;
}

// Drops only the cache's references; a caller still holding a font keeps it alive.
void purgeBitmapFontCache() {
    std::lock_guard<std::mutex> lock(gFontMutex);
    gFonts.clear();
}

Size bitmapTextSize(const BitmapFont& font, std::string_view text) {
    return measure(text, font.effectiveLineHeight(), [&font](uint32_t cp) { return font.advanceOf(cp); });
}

}  // namespace eng::ui
