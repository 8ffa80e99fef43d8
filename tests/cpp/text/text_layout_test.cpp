/*
 * Checks the text engine's layout against values read straight from the same font files through
 * stb_truetype: line metrics, baselines, kerning, wrapping by word and by character, and argument
 * checks. A fixture registers three families at weight 400 and normal style, and each test lays
 * out a string and compares glyph positions, per-line glyph counts and widths with exact float
 * equality. StbFont supplies independent font-unit advances and kerns. fontKerning builds variants
 * of the Sans font whose only GPOS kerning is a chosen list of pairs, so kerning edge cases can be
 * set up without a special font. Many tests set the size equal to the units per em, so that one
 * pixel is one font unit.
 */
#include "text/stb_text_engine.h"

#include "font_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

namespace {

using fonttest::kMono;
using Kestrin::LayoutOptions;
using Kestrin::StbTextEngine;
using Kestrin::TextLayout;

// Sizes and wrap widths use these to check that non-finite values are refused or switch wrapping
// off.
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// The font's own values, read through stb from a parse of the test's own.
class StbFont {
public:
    // bytes_ is declared before info_, so it is filled first, and stb_truetype's font info keeps
    // pointing into it. The object must stay alive while info_ is used. Offset 0 selects the first
    // font in the file.
    explicit StbFont(const std::filesystem::path& file) : bytes_(fonttest::readBytes(file)) {
        stbtt_InitFont(&info_, bytes_.data(), 0);
    }
    // Gives glyph 0, .notdef, for a code point that the font does not map.
    int glyph(std::uint32_t c) const { return stbtt_FindGlyphIndex(&info_, static_cast<int>(c)); }
    // Returns the horizontal advance in unscaled font units; the left side bearing is read and
    // dropped.
    int advance(std::uint32_t c) const {
        int advance = 0;
        int bearing = 0;
        stbtt_GetGlyphHMetrics(&info_, glyph(c), &advance, &bearing);
        return advance;
    }
    // Returns the kerning between the two glyphs in unscaled font units, or 0 when the pair has
    // none.
    int kern(std::uint32_t a, std::uint32_t b) const { return stbtt_GetGlyphKernAdvance(&info_, glyph(a), glyph(b)); }

private:
    std::vector<std::uint8_t> bytes_;
    stbtt_fontinfo info_{};
};

// Each test gets a fresh engine with the three stock families registered. Tests that build a font
// register it as well, under its own family name.
class TextLayoutTest : public ::testing::Test {
protected:
    TextLayoutTest() {
        engine.registerFont("Sans", fonttest::kTtf, 400, FontStyle::Normal);
        engine.registerFont("Mono", kMono, 400, FontStyle::Normal);
        engine.registerFont("Free", fonttest::kOtf, 400, FontStyle::Normal);
    }

    // Lays out at weight 400 and normal style, the only face each family has.
    TextLayout layout(const char* family, float size, std::string_view text, LayoutOptions options = {}) const {
        return engine.layoutText(family, 400, FontStyle::Normal, size, text, options);
    }

    StbTextEngine engine;
};

// Lists the code points of the emitted glyphs in glyph order, so a test can check what was emitted
// apart from where it sits.
std::vector<std::uint32_t> codePointsOf(const TextLayout& layout) {
    std::vector<std::uint32_t> out;
    for (const auto& g : layout.glyphs) out.push_back(g.codePoint);
    return out;
}

// DejaVu Sans: 2048 units per em, hhea 1901 / -483 / 0; at 16 px one unit is 1/128 px.
TEST_F(TextLayoutTest, AnEmptyTextIsOneEmptyLine) {
    // Even with nothing to lay out there is one line. Its baseline sits at the ascent, 1901/128
    // px, and the height is one line advance, (1901 + 483 + 0)/128 = 2384/128 px.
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
    // A lone line feed emits no glyph but opens a second line one advance of 2384 units lower, so
    // the height doubles.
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
    // With the size equal to the units per em the scale is 1, so pixel positions must equal stb's
    // integer unit sums exactly. Both the TrueType face and the CFF face are checked.
    for (const auto& [family, file, size] : {Face{"Sans", fonttest::kTtf, 2048}, Face{"Free", fonttest::kOtf, 1000}}) {
        const StbFont font(file);
        const int kern = font.kern('A', 'V');
        // With a zero kern, the checks below would pass without any kerning taking place.
        ASSERT_NE(kern, 0) << family;
        const TextLayout l = layout(family, size, "AV");
        ASSERT_EQ(l.glyphs.size(), 2u) << family;
        EXPECT_EQ(l.glyphs[1].x, static_cast<float>(font.advance('A') + kern)) << family;
        EXPECT_EQ(l.width, static_cast<float>(font.advance('A') + kern + font.advance('V'))) << family;

        // When a line feed or a wrap separates the pair, V starts its own line at x 0 and no
        // kerning carries over.
        const TextLayout broken = layout(family, size, "A\nV");
        EXPECT_EQ(broken.glyphs[1].x, 0) << family;
        const float aOnly = static_cast<float>(font.advance('A'));
        // A width of exactly A's advance cannot hold A plus V, so Character mode is expected to
        // break before V.
        const TextLayout wrapped = layout(family, size, "AV", {aOnly, TextWrapMode::Character});
        ASSERT_EQ(wrapped.lines.size(), 2u) << family;
        EXPECT_EQ(wrapped.glyphs[1].x, 0) << family;
    }
}

TEST_F(TextLayoutTest, TheCffFontGivesItsMetricsInPixels) {
    // Ascent 900, descent -200 and gap 100 give a height of 900 + 200 + 100 = 1200. The width,
    // 721, is the single H's extent.
    const TextLayout l = layout("Free", 1000, "H");  // 1000 units per em: one pixel per unit
    EXPECT_EQ((std::vector<float>{l.ascent, l.descent, l.lineGap, l.height, l.width}),
              (std::vector<float>{900, -200, 100, 1200, 721}));
    EXPECT_EQ(l.lines[0].baselineY, 900);
}

// One GPOS pair: the x-advance adjustment, in font units, given to the first glyph when the second
// glyph follows it.
struct KernPair {
    std::uint16_t first;
    std::uint16_t second;
    std::int16_t xAdvance;
};

// Writes the low 16 bits high byte first, as OpenType stores them; any higher bits of v are
// dropped.
void appendU16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v));
}

// DejaVu Sans whose GPOS is one pair-adjustment lookup holding only the given
// pairs, listed by first glyph and then by second, both ascending.
std::vector<std::uint8_t> fontKerning(const std::vector<KernPair>& pairs) {
    // Collects each distinct first glyph once, in input order. This relies on the pairs being
    // grouped by first glyph.
    std::vector<std::uint16_t> firsts;
    for (const auto& p : pairs) {
        if (firsts.empty() || firsts.back() != p.first) firsts.push_back(p.first);
    }
    // The pair-set count, which also sizes the coverage glyph list.
    const auto count = static_cast<std::uint32_t>(firsts.size());
    std::vector<std::uint8_t> gpos = {0, 1, 0, 0, 0, 0, 0, 0, 0, 10,  // version 1.0, lookup list at 10
                                      0, 1, 0, 4,                      // one lookup
                                      0, 2, 0, 0, 0, 1, 0, 8};         // pair adjustment, one subtable
    appendU16(gpos, 1);
    // The subtable head is 10 bytes, followed by one 2-byte pair-set offset per first glyph, so
    // coverage starts at 10 + 2 * count.
    appendU16(gpos, 10 + 2 * count);  // coverage after the pair-set offsets
    appendU16(gpos, 4);               // x advance of the first glyph only
    appendU16(gpos, 0);
    appendU16(gpos, count);
    // The pair sets follow the coverage table, which is 4 + 2 * count bytes. With two first
    // glyphs, coverage is at 14 and the first pair set at 14 + 8 = 22.
    std::uint32_t pairSet = 10 + 2 * count + 4 + 2 * count;
    for (const std::uint16_t first : firsts) {
        appendU16(gpos, pairSet);
        // Each pair set holds a 2-byte pair count and then 4 bytes per pair: the second glyph and
        // its x advance.
        pairSet += 2 + 4 * static_cast<std::uint32_t>(std::count_if(
                               pairs.begin(), pairs.end(), [&](const KernPair& p) { return p.first == first; }));
    }
    // The coverage lists the first glyphs in the same order as the pair-set offsets, so a glyph's
    // coverage index selects its pair set.
    appendU16(gpos, 1);
    appendU16(gpos, count);
    for (const std::uint16_t first : firsts) appendU16(gpos, first);
    for (const std::uint16_t first : firsts) {
        std::vector<KernPair> set;
        std::copy_if(pairs.begin(), pairs.end(), std::back_inserter(set),
                     [&](const KernPair& p) { return p.first == first; });
        appendU16(gpos, static_cast<std::uint32_t>(set.size()));
        for (const auto& p : set) {
            appendU16(gpos, p.second);
            // The cast keeps the two's-complement bits of a negative adjustment.
            appendU16(gpos, static_cast<std::uint16_t>(p.xAdvance));
        }
    }
    std::vector<std::uint8_t> font = fonttest::readBytes(fonttest::kTtf);
    const auto entry = fonttest::findTable(font, "GPOS").value();
    // A table record holds the table's offset 8 bytes in and its length 12 bytes in. Pointing both
    // at the end of the file, where the new table is appended, leaves the old GPOS bytes
    // unreferenced.
    fonttest::putU32(font, entry.entry + 8, static_cast<std::uint32_t>(font.size()));
    fonttest::putU32(font, entry.entry + 12, static_cast<std::uint32_t>(gpos.size()));
    font.insert(font.end(), gpos.begin(), gpos.end());
    return font;
}

TEST_F(TextLayoutTest, NoKerningAfterANulCodePoint) {
    // The one kerned pair is (.notdef, V), as U+0000 maps to .notdef.
    const StbFont plain(fonttest::kTtf);
    const fonttest::ScratchDir dir;
    const auto v = static_cast<std::uint16_t>(plain.glyph('V'));
    engine.registerFont("Kerned", dir.write("kerned.ttf", fontKerning({{0, v, -500}})), 400, FontStyle::Normal);

    const TextLayout afterNotdef = layout("Kerned", 2048, "\xFF" "V");  // U+FFFD is mapped: no pair
    const TextLayout unmapped = layout("Kerned", 2048, "\xE4\xB8\xAD" "V");  // U+4E2D maps to .notdef
    // The length is given explicitly, because a bare literal would end at the NUL.
    const TextLayout afterNul = layout("Kerned", 2048, std::string("\0V", 2));
    const float notdef = static_cast<float>(plain.advance(0));
    // At size 2048 one pixel is one unit. The unmapped ideograph is .notdef and takes the -500
    // kern. U+0000 is also .notdef, but after it V moves by the plain advance only.
    EXPECT_EQ(unmapped.glyphs[1].x, notdef - 500);
    EXPECT_EQ(afterNul.glyphs[1].x, notdef);
    EXPECT_EQ(afterNotdef.glyphs[1].x, static_cast<float>(plain.advance(0xFFFD)));
}

// A word joins a line when the line, a space and the word, laid out from the
// line's start, are at most the width wide. Each limit below is exactly such a
// width, measured by an unwrapped layout of the first k words: at it the k-th
// word stays, one step below it the word moves. Sizes that are not powers of two
// make every sum round, so any other order of additions shows; the kerned pairs
// reach across the joins, and one line ends in U+0000, after which nothing kerns.
TEST_F(TextLayoutTest, WordWrapMeasuresEachCandidateFromTheStartOfItsLine) {
    const StbFont plain(fonttest::kTtf);
    const auto glyph = [&](std::uint32_t c) { return static_cast<std::uint16_t>(plain.glyph(c)); };
    // fontKerning needs the pairs ascending by first glyph: .notdef (0), then the space, then A.
    ASSERT_LT(glyph(' '), glyph('A'));
    const fonttest::ScratchDir dir;
    const auto file = dir.write("joins.ttf", fontKerning({{0, glyph(' '), -700},
                                                          {glyph(' '), glyph('V'), -400},
                                                          {glyph('A'), glyph(' '), -300}}));
    engine.registerFont("Joins", file, 400, FontStyle::Normal);

    struct Case {
        const char* family;
        std::string text;  // words and single spaces
    };
    // The first text kerns across spaces. The second ends words with U+0000, so the .notdef-space
    // pair must not apply. The third relies on the stock font's own kerning.
    const Case cases[] = {
        {"Joins", "A V AV VA A V A"},
        {"Joins", std::string("A\0 V x\0 A\0 V", 12)},
        {"Sans", "Kestrin plots AV To Wa fi eye LT"},
    };
    for (const auto& [family, text] : cases) {
        for (const float size : {16.0f, 10.3f, 7.77f, 13.1f, 29.9f}) {
            // Byte indices equal code-point counts because these texts are all single-byte.
            std::vector<std::size_t> wordEnds;  // code points up to the end of each word
            for (std::size_t i = 1; i <= text.size(); ++i) {
                if (i == text.size() || text[i] == ' ') wordEnds.push_back(i);
            }
            const auto widthOf = [&](std::size_t words) {
                return layout(family, size, std::string_view(text).substr(0, wordEnds[words - 1])).width;
            };
            // k stops one short of the last word, so that k + 1 words exist to compare against.
            for (std::size_t k = 2; k < wordEnds.size(); ++k) {
                const float limit = widthOf(k);
                // Together these make sure the k-th word changes the width and the next word
                // cannot also fit, so the first line must hold exactly k words.
                ASSERT_LT(widthOf(k - 1), limit) << text << " at " << size;
                ASSERT_GT(widthOf(k + 1), limit) << text << " at " << size;
                const TextLayout fits = layout(family, size, text, {limit, TextWrapMode::Word});
                EXPECT_EQ(fits.lines[0].glyphCount, wordEnds[k - 1]) << text << " at " << size << ", word " << k;
                // The separator at the line end is dropped, so the wrapped line must be as wide as
                // the unwrapped prefix, bit for bit.
                EXPECT_EQ(fits.lines[0].width, limit) << text << " at " << size << ", word " << k;
                const TextLayout over =
                    layout(family, size, text, {std::nextafter(limit, 0.0f), TextWrapMode::Word});
                EXPECT_EQ(over.lines[0].glyphCount, wordEnds[k - 2]) << text << " at " << size << ", word " << k;
            }
        }
    }
}

// Kerning enters a line's running width only between neighbours of that line:
// never for the first glyph of a line, whether a wrap or a line feed began it,
// and never after U+0000. One pixel per font unit.
TEST_F(TextLayoutTest, BreakingByCharacterKernsOnlyBetweenNeighboursOfALine) {
    const StbFont plain(fonttest::kTtf);
    const auto glyph = [&](std::uint32_t c) { return static_cast<std::uint16_t>(plain.glyph(c)); };
    // The pairs must be ascending by first glyph: .notdef (0) first, then W.
    ASSERT_LT(glyph('V'), glyph('W'));
    const fonttest::ScratchDir dir;
    const auto file = dir.write("pairs.ttf", fontKerning({{0, glyph('V'), -500}, {glyph('W'), glyph('V'), -500}}));
    engine.registerFont("Pairs", file, 400, FontStyle::Normal);
    // Sums the plain advances in font units, leaving kerning out. At size 2048 these are pixels.
    const auto width = [&](const std::u32string& text) {
        int units = 0;
        for (const char32_t c : text) units += plain.advance(c);
        return static_cast<float>(units);
    };

    struct Case {
        const char* name;
        std::string text;
        float width;
        std::vector<std::size_t> glyphsPerLine;
    };
    // For WVi, V and i fit within one unit less than their width only if V wrongly keeps the W-V
    // kern after the wrap, which would give {1, 2} instead.
    const Case cases[] = {
        {"a kerned pair fits with its kerning", "WV", width(U"WV") - 500, {2}},
        {"and not a unit narrower", "WV", width(U"WV") - 501, {1, 1}},
        {"a wrap drops the kerning of the new line's first glyph", "WVi", width(U"Vi") - 1, {1, 1, 1}},
        {"so does a line feed", "W\nVi", width(U"Vi") - 1, {1, 1, 1}},
        {"nothing kerns after U+0000", std::string("\0V", 2), width(std::u32string(U"\0V", 2)) - 1, {1, 1}},
    };
    for (const auto& c : cases) {
        const TextLayout l = layout("Pairs", 2048, c.text, {c.width, TextWrapMode::Character});
        std::vector<std::size_t> counts;
        for (const auto& line : l.lines) counts.push_back(line.glyphCount);
        EXPECT_EQ(counts, c.glyphsPerLine) << c.name;
    }
}

// The line advance is summed in font units and scaled once; baselines step by it.
TEST_F(TextLayoutTest, LinesAdvanceByTheFontUnitSumScaledOnce) {
    struct Face {
        const char* family;
        float unitsPerEm;
        int ascent;
        int descent;
        int lineGap;
    };
    for (const auto& f : {Face{"Sans", 2048, 1901, -483, 0}, Face{"Free", 1000, 900, -200, 100}}) {
        for (const float size : {10.3f, 7.77f, 13.1f, 29.9f, 0.7f, 11.45f, 333.3f}) {
            const float scale = size / f.unitsPerEm;
            // The expected value follows the stated order: the integer unit sum first, then one
            // multiply. Exact equality catches any other rounding.
            const float advance = static_cast<float>(f.ascent - f.descent + f.lineGap) * scale;
            // Eleven line feeds give twelve empty lines.
            const TextLayout l = layout(f.family, size, std::string(11, '\n'));
            ASSERT_EQ(l.lines.size(), 12u);
            EXPECT_EQ(l.height, 12 * advance) << f.family << " at " << size;
            for (std::size_t i = 0; i < l.lines.size(); ++i) {
                EXPECT_EQ(l.lines[i].baselineY, static_cast<float>(f.ascent) * scale + static_cast<float>(i) * advance)
                    << f.family << " at " << size << ", line " << i;
            }
        }
    }
}

TEST_F(TextLayoutTest, KernTableServesWhenThereIsNoGpos) {
    std::vector<std::uint8_t> font = fonttest::readBytes(fonttest::kTtf);
    const auto entry = fonttest::findTable(font, "GPOS").value();
    // Renaming the record's tag hides GPOS, so the kern table must be used. The reference reads
    // the same edited file.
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
    // The truncated sequence yields one U+FFFD per byte. Each is a real glyph, spaced by the
    // replacement glyph's advance at one pixel per unit.
    const TextLayout l = layout("Sans", 2048, "a\xE2\x82");
    EXPECT_EQ(codePointsOf(l), (std::vector<std::uint32_t>{'a', 0xFFFD, 0xFFFD}));
    EXPECT_EQ(l.glyphs[2].x - l.glyphs[1].x, static_cast<float>(font.advance(0xFFFD)));
}

TEST_F(TextLayoutTest, RefusesSizesThatAreNotPositiveAndFiniteBeforeLookingForAFont) {
    // This engine has no fonts: a bad size must fail before any font lookup, otherwise the
    // missing-font error would come first.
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
        // A valid size does reach the lookup, which fails because there is neither the family nor
        // a Default fallback.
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
    // One Mono cell at 16 px: 1233 units times 16/2048 = 1233/128 px.
    const float cell = 1233.0f / 128;  // at 16 px
    // A width multiplied by 0.999 lands just under a whole number of cells, so the last of those
    // cells no longer fits.
    const float below = 0.999f;        // a hair under the width it multiplies
    // In Character mode a space stays at the end of the line it fits on, and a carriage return is
    // an ordinary glyph. Word mode drops both at line ends and merges runs of separators into one
    // space.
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
            // Empty lines have no first glyph, so they add to counts but not to firsts.
            if (line.glyphCount > 0) firsts.push_back(static_cast<char32_t>(l.glyphs[line.firstGlyph].codePoint));
            counts.push_back(line.glyphCount);
        }
        EXPECT_EQ(firsts, c.firstOfEachLine) << c.name;
        EXPECT_EQ(counts, c.glyphsPerLine) << c.name;
    }
}

TEST_F(TextLayoutTest, WordWrappingCollapsesSeparatorsIntoOneSpaceGlyph) {
    // The two tabs become one space glyph, so the line is exactly as wide as the same text written
    // with a single space.
    const TextLayout l = layout("Sans", 16, "a\t\tb", {1000, TextWrapMode::Word});
    EXPECT_EQ(codePointsOf(l), (std::vector<std::uint32_t>{'a', ' ', 'b'}));
    EXPECT_EQ(l.lines[0].width, layout("Sans", 16, "a b").width);
}

TEST_F(TextLayoutTest, WrappingIsOffWithoutAFinitePositiveWidth) {
    // Infinite, zero, negative and NaN widths must all leave the 14-character text on one line, in
    // both modes.
    for (const float width : {kInf, 0.0f, -5.0f, kNaN}) {
        for (const auto mode : {TextWrapMode::Word, TextWrapMode::Character}) {
            EXPECT_EQ(layout("Mono", 16, "aaaa bbbb cccc", {width, mode}).lines.size(), 1u) << width;
        }
    }
}

TEST_F(TextLayoutTest, MeasureAndLayoutInWidthAreLayoutTextWithFixedOptions) {
    const std::string text = "Kestrin plots\nwith text";
    const TextLayout unwrapped = layout("Sans", 13, text);
    // measureText must match an unwrapped layoutText of the same text in every reported metric.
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
