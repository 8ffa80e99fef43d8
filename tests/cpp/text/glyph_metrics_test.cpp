#include "text/glyph_metrics.h"

#include "font_test_support.h"

#include <gtest/gtest.h>

namespace {

using fonttest::getU16;
using fonttest::getU32;

// DejaVu Sans with every group of its chosen cmap subtable (format 12) moved
// `shift` glyphs up.
std::vector<std::uint8_t> shiftedCmap(std::uint32_t shift) {
    std::vector<std::uint8_t> font = fonttest::readBytes(fonttest::kTtf);
    const std::size_t cmap = fonttest::tableOffset(font, "cmap");
    const std::size_t lastRecord = cmap + 4 + 8 * (getU16(font, cmap + 2) - 1);
    const std::size_t sub = cmap + getU32(font, lastRecord + 4);
    EXPECT_EQ(getU16(font, sub), 12u);
    for (std::uint32_t g = 0; g < getU32(font, sub + 12); ++g) {
        const std::size_t group = sub + 16 + 12 * g;
        fonttest::putU32(font, group + 8, getU32(font, group + 8) + shift);
    }
    return font;
}

TEST(GlyphMetrics, ACmapNamingGlyphsPastTheFontsCountGivesNotdef) {
    const fonttest::ScratchDir dir;
    const Kestrin::LoadedFont original = Kestrin::loadFontFile(fonttest::kTtf);
    const int a = Kestrin::glyphIndexOf(original, 'A');
    const int v = Kestrin::glyphIndexOf(original, 'V');
    ASSERT_GT(a, 0);
    ASSERT_GT(v, 0);
    ASSERT_NE(Kestrin::glyphPairKern(original, a, v), 0);  // the pair the shifted ids would alias

    // One glyph past the count, and 2^16 past, where the kern table's 32-bit
    // pair keys would wrap onto A and V again.
    for (const std::uint32_t shift : {static_cast<std::uint32_t>(original.info.numGlyphs - a), 0x10000u}) {
        const Kestrin::LoadedFont shifted = Kestrin::loadFontFile(dir.write("shifted.ttf", shiftedCmap(shift)));
        EXPECT_EQ(Kestrin::glyphIndexOf(shifted, 'A'), 0) << shift;
        EXPECT_EQ(Kestrin::glyphIndexOf(shifted, 'V'), 0) << shift;
    }
    // Glyphs within the count are kept.
    const Kestrin::LoadedFont nudged = Kestrin::loadFontFile(dir.write("nudged.ttf", shiftedCmap(1)));
    EXPECT_EQ(Kestrin::glyphIndexOf(nudged, 'A'), a + 1);
}

}  // namespace
