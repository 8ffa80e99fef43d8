#include "text/stb_text_engine.h"

#include "font_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using Kestrin::LayoutOptions;
using Kestrin::StbTextEngine;
using Kestrin::TextLayout;

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
const std::filesystem::path kMono = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

// The font's own values, read through stb from a parse of the test's own.
class StbFont {
public:
    explicit StbFont(const std::filesystem::path& file) : bytes_(fonttest::readBytes(file)) {
        stbtt_InitFont(&info_, bytes_.data(), 0);
    }
    int glyph(std::uint32_t c) const { return stbtt_FindGlyphIndex(&info_, static_cast<int>(c)); }
    int advance(std::uint32_t c) const {
        int advance = 0;
        int bearing = 0;
        stbtt_GetGlyphHMetrics(&info_, glyph(c), &advance, &bearing);
        return advance;
    }
    int kern(std::uint32_t a, std::uint32_t b) const { return stbtt_GetGlyphKernAdvance(&info_, glyph(a), glyph(b)); }

private:
    std::vector<std::uint8_t> bytes_;
    stbtt_fontinfo info_{};
};

class TextLayoutTest : public ::testing::Test {
protected:
    TextLayoutTest() {
        engine.registerFont("Sans", fonttest::kTtf, 400, FontStyle::Normal);
        engine.registerFont("Mono", kMono, 400, FontStyle::Normal);
        engine.registerFont("Free", fonttest::kOtf, 400, FontStyle::Normal);
    }

    TextLayout layout(const char* family, float size, std::string_view text, LayoutOptions options = {}) const {
        return engine.layoutText(family, 400, FontStyle::Normal, size, text, options);
    }

    StbTextEngine engine;
};

std::vector<std::uint32_t> codePointsOf(const TextLayout& layout) {
    std::vector<std::uint32_t> out;
    for (const auto& g : layout.glyphs) out.push_back(g.codePoint);
    return out;
}

// DejaVu Sans: 2048 units per em, hhea 1901 / -483 / 0; at 16 px one unit is 1/128 px.
TEST_F(TextLayoutTest, AnEmptyTextIsOneEmptyLine) {
    const TextLayout l = layout("Sans", 16, "");
    EXPECT_TRUE(l.glyphs.empty());
    ASSERT_EQ(l.lines.size(), 1u);
    EXPECT_EQ(l.lines[0].glyphCount, 0u);
    EXPECT_EQ(l.lines[0].width, 0);
    EXPECT_EQ(l.lines[0].baselineY, 1901.0f / 128);
    EXPECT_EQ(l.width, 0);
    EXPECT_EQ(l.height, 2384.0f / 128);
    EXPECT_EQ((std::vector<float>{l.ascent, l.descent, l.lineGap}), (std::vector<float>{1901.0f / 128, -483.0f / 128, 0}));
}

TEST_F(TextLayoutTest, LineFeedsStartLinesOneLineAdvanceApart) {
    const TextLayout feed = layout("Sans", 16, "\n");
    ASSERT_EQ(feed.lines.size(), 2u);
    EXPECT_TRUE(feed.glyphs.empty());
    EXPECT_EQ(feed.height, 2 * 2384.0f / 128);
    EXPECT_EQ(feed.lines[1].baselineY, (1901.0f + 2384.0f) / 128);

    const TextLayout two = layout("Sans", 16, "H\nHH\n");
    ASSERT_EQ(two.lines.size(), 3u);
    EXPECT_EQ((std::vector<std::size_t>{two.lines[0].glyphCount, two.lines[1].glyphCount, two.lines[2].glyphCount}),
              (std::vector<std::size_t>{1, 2, 0}));
    EXPECT_EQ(two.lines[1].firstGlyph, 1u);
    EXPECT_EQ(two.glyphs[1].x, 0);
    EXPECT_EQ(two.glyphs[2].x, 1540.0f / 128);
    EXPECT_EQ(two.glyphs[2].baselineY, two.lines[1].baselineY);
    EXPECT_EQ(two.width, 2 * 1540.0f / 128);
    EXPECT_EQ(two.lines[2].width, 0);
}

// The en space is 1024 units wide: 8 px at 16 px per em.
TEST_F(TextLayoutTest, TheFontSizeIsTheEmSize) {
    const TextLayout l = layout("Sans", 16, "\xE2\x80\x82x");
    ASSERT_EQ(l.glyphs.size(), 2u);
    EXPECT_EQ(l.glyphs[1].x, 8);
    EXPECT_EQ(l.glyphs[1].codePoint, 'x');
}

TEST_F(TextLayoutTest, KerningMovesTheSecondGlyphOfAKernedPairByTheFontsOwnValue) {
    struct Face {
        const char* family;
        std::filesystem::path file;
        float unitsPerEm;  // as the font size: one pixel per font unit
    };
    for (const auto& [family, file, size] : {Face{"Sans", fonttest::kTtf, 2048}, Face{"Free", fonttest::kOtf, 1000}}) {
        const StbFont font(file);
        const int kern = font.kern('A', 'V');
        ASSERT_NE(kern, 0) << family;
        const TextLayout l = layout(family, size, "AV");
        ASSERT_EQ(l.glyphs.size(), 2u) << family;
        EXPECT_EQ(l.glyphs[1].x, static_cast<float>(font.advance('A') + kern)) << family;
        EXPECT_EQ(l.width, static_cast<float>(font.advance('A') + kern + font.advance('V'))) << family;

        const TextLayout broken = layout(family, size, "A\nV");
        EXPECT_EQ(broken.glyphs[1].x, 0) << family;
        const float aOnly = static_cast<float>(font.advance('A'));
        const TextLayout wrapped = layout(family, size, "AV", {aOnly, TextWrapMode::Character});
        ASSERT_EQ(wrapped.lines.size(), 2u) << family;
        EXPECT_EQ(wrapped.glyphs[1].x, 0) << family;
    }
}

TEST_F(TextLayoutTest, TheCffFontGivesItsMetricsInPixels) {
    const TextLayout l = layout("Free", 1000, "H");  // 1000 units per em: one pixel per unit
    EXPECT_EQ((std::vector<float>{l.ascent, l.descent, l.lineGap, l.height, l.width}),
              (std::vector<float>{900, -200, 100, 1200, 721}));
    EXPECT_EQ(l.lines[0].baselineY, 900);
}

TEST_F(TextLayoutTest, NoKerningAfterANulCodePoint) {
    // A face whose one kerned pair is (.notdef, V), as U+0000 maps to .notdef.
    std::vector<std::uint8_t> font = fonttest::readBytes(fonttest::kTtf);
    const StbFont plain(fonttest::kTtf);
    const std::uint32_t v = static_cast<std::uint32_t>(plain.glyph('V'));
    const std::vector<std::uint8_t> gpos = {0, 1, 0, 0, 0, 0, 0, 0, 0, 10,  // version 1.0, lookup list at 10
                                            0, 1, 0, 4,                      // one lookup
                                            0, 2, 0, 0, 0, 1, 0, 8,          // pair adjustment, one subtable
                                            0, 1, 0, 12, 0, 4, 0, 0, 0, 1, 0, 18,
                                            0, 1, 0, 1, 0, 0,                // coverage: glyph 0
                                            0, 1, static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v),
                                            0xFE, 0x0C};                     // x advance -500
    const auto entry = fonttest::findTable(font, "GPOS").value();
    fonttest::putU32(font, entry.entry + 8, static_cast<std::uint32_t>(font.size()));
    fonttest::putU32(font, entry.entry + 12, static_cast<std::uint32_t>(gpos.size()));
    font.insert(font.end(), gpos.begin(), gpos.end());
    const fonttest::ScratchDir dir;
    engine.registerFont("Kerned", dir.write("kerned.ttf", font), 400, FontStyle::Normal);

    const TextLayout afterNotdef = layout("Kerned", 2048, "\xFF" "V");  // U+FFFD is mapped: no pair
    const TextLayout unmapped = layout("Kerned", 2048, "\xE4\xB8\xAD" "V");  // U+4E2D maps to .notdef
    const TextLayout afterNul = layout("Kerned", 2048, std::string("\0V", 2));
    const float notdef = static_cast<float>(plain.advance(0));
    EXPECT_EQ(unmapped.glyphs[1].x, notdef - 500);
    EXPECT_EQ(afterNul.glyphs[1].x, notdef);
    EXPECT_EQ(afterNotdef.glyphs[1].x, static_cast<float>(plain.advance(0xFFFD)));
}

TEST_F(TextLayoutTest, KernTableServesWhenThereIsNoGpos) {
    std::vector<std::uint8_t> font = fonttest::readBytes(fonttest::kTtf);
    const auto entry = fonttest::findTable(font, "GPOS").value();
    std::copy_n("XPOS", 4, font.begin() + static_cast<std::ptrdiff_t>(entry.entry));
    const fonttest::ScratchDir dir;
    const auto file = dir.write("kern-only.ttf", font);
    engine.registerFont("KernOnly", file, 400, FontStyle::Normal);
    const StbFont reference(file);
    const int kern = reference.kern('T', 'o');
    ASSERT_NE(kern, 0);
    EXPECT_EQ(layout("KernOnly", 2048, "To").glyphs[1].x, static_cast<float>(reference.advance('T') + kern));
}

TEST_F(TextLayoutTest, InvalidUtf8LaysOutAsReplacementCharacters) {
    const StbFont font(fonttest::kTtf);
    const TextLayout l = layout("Sans", 2048, "a\xE2\x82");
    EXPECT_EQ(codePointsOf(l), (std::vector<std::uint32_t>{'a', 0xFFFD, 0xFFFD}));
    EXPECT_EQ(l.glyphs[2].x - l.glyphs[1].x, static_cast<float>(font.advance(0xFFFD)));
}

TEST_F(TextLayoutTest, RefusesSizesThatAreNotPositiveAndFiniteBeforeLookingForAFont) {
    const StbTextEngine empty;
    for (const float size : {0.0f, -0.0f, -1.0f, kNaN, kInf, -kInf}) {
        try {
            empty.layoutText("Nothing", 400, FontStyle::Normal, size, "x", {});
            ADD_FAILURE() << size;
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), "StbTextEngine::layoutText: fontSizePx must be positive") << size;
        }
    }
    try {
        empty.layoutText("Nothing", 400, FontStyle::Normal, 12, "", {});
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(),
                     "StbTextEngine: no registered font for family 'Nothing', weight 400, style 'normal', and no "
                     "registered 'Default' fallback");
    }
}

struct WrapCase {
    const char* name;
    std::string text;
    float widthInCells;  // DejaVu Sans Mono cells: every glyph is 1233 units, none kerned
    TextWrapMode mode;
    std::u32string firstOfEachLine;
    std::vector<std::size_t> glyphsPerLine;
};

TEST_F(TextLayoutTest, WrapsByWordOrCharacter) {
    using enum TextWrapMode;
    const float cell = 1233.0f / 128;  // at 16 px
    const float below = 0.999f;        // a hair under the width it multiplies
    const WrapCase cases[] = {
        {"character: exact fit", "abcdef", 3, Character, U"ad", {3, 3}},
        {"character: a hair short", "abcdef", 3 * below, Character, U"ace", {2, 2, 2}},
        {"character: spaces stay at line ends", "ab cd", 3, Character, U"ac", {3, 2}},
        {"character: glyph wider than the width", "abc", 0.5f, Character, U"abc", {1, 1, 1}},
        {"character: carriage return is a glyph", "ab\r\ncd", 10, Character, U"ac", {3, 2}},
        {"word: exact fit stays", "ab cd", 5, Word, U"a", {5}},
        {"word: a hair over moves", "ab cd", 5 * below, Word, U"ac", {2, 2}},
        {"word: runs of separators become one space", "a \t\v\f b", 100, Word, U"a", {3}},
        {"word: separators at line ends dropped", " ab \n cd ", 100, Word, U"ac", {2, 2}},
        {"word: carriage return before a line feed", "ab\r\ncd", 100, Word, U"ac", {2, 2}},
        {"word: long word broken, next word on its own line", "abcdefgh ij", 3, Word, U"adgi", {3, 3, 2, 2}},
        {"word: next word joins the last piece", "abcdefg h", 3, Word, U"adg", {3, 3, 3}},
        {"word: a lone separator", " ", 100, Word, U"", {0}},
        {"word: empty lines kept", "a\n\nb", 100, Word, U"ab", {1, 0, 1}},
        {"none: only line feeds", "abcdef\ngh", 1, None, U"ag", {6, 2}},
        {"unknown mode wraps by character", "abcd", 2, static_cast<TextWrapMode>(7), U"ac", {2, 2}},
    };
    for (const auto& c : cases) {
        const TextLayout l = layout("Mono", 16, c.text, {c.widthInCells * cell, c.mode});
        std::u32string firsts;
        std::vector<std::size_t> counts;
        for (const auto& line : l.lines) {
            if (line.glyphCount > 0) firsts.push_back(static_cast<char32_t>(l.glyphs[line.firstGlyph].codePoint));
            counts.push_back(line.glyphCount);
        }
        EXPECT_EQ(firsts, c.firstOfEachLine) << c.name;
        EXPECT_EQ(counts, c.glyphsPerLine) << c.name;
    }
}

TEST_F(TextLayoutTest, WordWrappingCollapsesSeparatorsIntoOneSpaceGlyph) {
    const TextLayout l = layout("Sans", 16, "a\t\tb", {1000, TextWrapMode::Word});
    EXPECT_EQ(codePointsOf(l), (std::vector<std::uint32_t>{'a', ' ', 'b'}));
    EXPECT_EQ(l.lines[0].width, layout("Sans", 16, "a b").width);
}

TEST_F(TextLayoutTest, WrappingIsOffWithoutAFinitePositiveWidth) {
    for (const float width : {kInf, 0.0f, -5.0f, kNaN}) {
        for (const auto mode : {TextWrapMode::Word, TextWrapMode::Character}) {
            EXPECT_EQ(layout("Mono", 16, "aaaa bbbb cccc", {width, mode}).lines.size(), 1u) << width;
        }
    }
}

TEST_F(TextLayoutTest, MeasureAndLayoutInWidthAreLayoutTextWithFixedOptions) {
    const std::string text = "Kestrin plots\nwith text";
    const TextLayout unwrapped = layout("Sans", 13, text);
    const auto metrics = engine.measureText("Sans", 400, FontStyle::Normal, 13, text);
    EXPECT_EQ((std::vector<float>{metrics.width, metrics.height, metrics.ascent, metrics.descent, metrics.lineGap}),
              (std::vector<float>{unwrapped.width, unwrapped.height, unwrapped.ascent, unwrapped.descent,
                                  unwrapped.lineGap}));
    const float cell = 1233.0f / 128;
    const TextLayout inWidth = engine.layoutTextInWidth("Mono", 400, FontStyle::Normal, 16, 4 * cell, "ab cdefg");
    EXPECT_EQ(inWidth.lines.size(), 2u);
    EXPECT_EQ(inWidth.lines[1].firstGlyph, 4u);
    EXPECT_EQ(engine.layoutTextInWidth("Mono", 400, FontStyle::Normal, 16, 0, "ab cdefg").lines.size(), 1u);
}

}  // namespace
