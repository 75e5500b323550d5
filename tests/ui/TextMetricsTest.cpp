// Deterministic label sizes.
#include <gtest/gtest.h>

#include "eng/FileUtils.h"
#include "eng/ui/TextMetrics.h"

using namespace eng;
using namespace eng::ui;

// An ASCII character is half the font size wide and the other characters here a full one; the
// height is the font size times the number of lines. So "a" plus one kana at 30 gives 15 + 30 =
// 45. A trailing newline opens a second, empty line.
TEST(TextMetrics, TrueTypeWidthsByCodePoint) {
    struct Case {
        const char* text;
        float fontSize;
        Size size;
    } cases[] = {
        {"", 20, {0, 0}},
        {"abcd", 20, {40, 20}},
        {"\xed\x95\x9c\xea\xb8\x80", 20, {40, 20}},  // two Hangul syllables, full width each
        {"a\xe3\x81\x82", 30, {45, 30}},             // half + full
        {"ab\nabcdef", 10, {30, 20}},                // widest line, two lines
        {"a\n", 10, {5, 20}},
        {"\xff\xfe", 10, {20, 10}},  // malformed bytes count one each, full width
        {"\xe3\x81", 10, {20, 10}},  // truncated sequence
    };
    for (const auto& c : cases) EXPECT_EQ(ttfTextSize(c.text, c.fontSize), c.size) << c.text;
}

TEST(TextMetrics, BitmapFontSumsAdvancesWithAFixedFallback) {
    // The text mixes both line endings, and the second char line has extra spaces and few fields.
    // The kerning line must not count: applied to "0101" it would turn 18 + 12 + 18 + 12 = 60 into
    // 58.
    BitmapFont font = parseBitmapFont(
        "info face=\"x\" size=32\r\n"
        "common lineHeight=36 base=30\r\n"
        "char id=48 x=0 y=0 width=18 height=30 xadvance=18 page=0\r\n"
        "char id=49   xadvance=12\n"
        "kerning first=48 second=49 amount=-1\n");
    EXPECT_EQ(font.lineHeight, 36.f);
    EXPECT_EQ(bitmapTextSize(font, "0101"), Size(60, 36));
    EXPECT_EQ(bitmapTextSize(font, "0x"), Size(18 + kBitmapFontFixedAdvance, 36));
    // The width is that of the wider line, 18 + 18, and the height is two lines of 36.
    EXPECT_EQ(bitmapTextSize(font, "1\n00"), Size(36, 72));

    BitmapFont empty = parseBitmapFont("garbage\n\nchar id=abc\n");
    EXPECT_EQ(bitmapTextSize(empty, "123"), Size(3 * kBitmapFontFixedAdvance, kBitmapFontFixedLineHeight));
}

TEST(TextMetrics, BitmapFontFilesAreCachedAndMissingOnesStillMeasure) {
    FileUtils::getInstance()->setSearchPaths({std::string(GAME_SOURCE_DIR) + "/tests/fixtures/"});
    // Purging before and after keeps fonts cached by other tests out of this one, and this one's
    // out of theirs.
    purgeBitmapFontCache();
    auto digits = loadBitmapFont("ui/digits.fnt");
    ASSERT_TRUE(digits);
    EXPECT_EQ(bitmapTextSize(*digits, "0123"), Size(18 + 12 + 17 + 16, 36));
    // This compares the returned handles, not the font data: the second load has to give back the
    // same object.
    EXPECT_EQ(loadBitmapFont("ui/digits.fnt"), digits);
    auto missing = loadBitmapFont("ui/none.fnt");
    ASSERT_TRUE(missing);
    EXPECT_EQ(bitmapTextSize(*missing, "12"), Size(2 * kBitmapFontFixedAdvance, kBitmapFontFixedLineHeight));
    purgeBitmapFontCache();
    FileUtils::destroyInstance();
}
