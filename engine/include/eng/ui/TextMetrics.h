#pragma once
// Deterministic text sizes for the headless engine. Nothing is rasterised, so
// label widths follow fixed rules that tests and the game's squeezing can
// rely on:
//  - TrueType/system fonts: each code point below 0x80 is 0.5 x fontSize
//    wide, every other code point 1.0 x fontSize; the height is fontSize x
//    the number of lines. A line's width is the sum over its code points; the
//    text's width is the widest line.
//  - Bitmap fonts (.fnt, AngelCode text form): the sum of the glyphs'
//    xadvance; a glyph the file does not list, and every glyph of a font file
//    that is missing or lists no glyphs, advances kBitmapFontFixedAdvance. The
//    height is the file's lineHeight (kBitmapFontFixedLineHeight without one)
//    x the number of lines.
// Lines are split at '\n'. An empty text has the size (0, 0).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "eng/Math.h"

namespace eng::ui {

inline constexpr float kBitmapFontFixedAdvance = 20.f;
inline constexpr float kBitmapFontFixedLineHeight = 32.f;

/// Code points of a UTF-8 text; every byte of a malformed sequence counts as
/// one code point of its own (0xFFFD).
std::vector<uint32_t> decodeUtf8(std::string_view text);

Size ttfTextSize(std::string_view text, float fontSize);

struct BitmapFont {
    /// True when the file had its "common" line (a real font file).
    bool declared = false;
    float lineHeight = 0.f;
    std::unordered_map<uint32_t, float> advances;

    float advanceOf(uint32_t codePoint) const;
    float effectiveLineHeight() const { return lineHeight > 0.f ? lineHeight : kBitmapFontFixedLineHeight; }
};

/// Parses the text form of a .fnt file; lines it does not know are skipped.
BitmapFont parseBitmapFont(std::string_view text);
/// The font of `file` through FileUtils, cached by name; never null (a
/// missing or unreadable file gives a font without glyphs).
std::shared_ptr<const BitmapFont> loadBitmapFont(const std::string& file);
void purgeBitmapFontCache();

Size bitmapTextSize(const BitmapFont& font, std::string_view text);

}  // namespace eng::ui
