/*
 * Checks StbTextEngine::rasterizeGlyph against stb_truetype's own results. The bitmap, offsets and
 * advance must equal stb's for the same font, code point and em scale. The other tests check that
 * a space gives no bitmap but an advance, that zero, negative, NaN and infinite sizes are refused,
 * and that glyphs too large for the byte limit come back without coverage. engineWith registers
 * one file as "Default" 400 Normal, which every query asks for by name.
 */
#include "text/stb_text_engine.h"

#include "font_test_support.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

Kestrin::StbTextEngine engineWith(const std::filesystem::path& font) {
    Kestrin::StbTextEngine engine;
    engine.registerFont("Default", font, 400, FontStyle::Normal);
    return engine;
}

// The coverage must be stb's own glyph bitmap at the em scale, byte for byte.
TEST(RasterizeGlyph, MatchesStbGlyphBitmap) {
    for (const auto& font : {fonttest::kTtf, fonttest::kOtf}) {
        const Kestrin::StbTextEngine engine = engineWith(font);
        const Kestrin::LoadedFont& loaded = engine.resolveFont("Default", 400, FontStyle::Normal);
        for (const float size : {9.5f, 24.0f, 101.0f}) {
            for (const std::uint32_t codePoint : {U'A', U'g', U'@', U'\u00e9', U'\u20ac', U'\U0010FFFF'}) {
                const Kestrin::RasterizedGlyph glyph =
                    engine.rasterizeGlyph(codePoint, "Default", 400, FontStyle::Normal, size);
                // The scale maps the em to the pixel size, not the ascent-to-descent height, to
                // match what the engine uses.
                const float scale = stbtt_ScaleForMappingEmToPixels(&loaded.info, size);
                // If the font lacks a code point, this gives glyph 0, and both sides must draw
                // that same glyph.
                const int index = stbtt_FindGlyphIndex(&loaded.info, static_cast<int>(codePoint));
                int w = 0, h = 0, xoff = 0, yoff = 0, advance = 0;
                unsigned char* expected = stbtt_GetGlyphBitmap(&loaded.info, scale, scale, index, &w, &h, &xoff, &yoff);
                stbtt_GetGlyphHMetrics(&loaded.info, index, &advance, nullptr);
                EXPECT_EQ(glyph.width, w);
                EXPECT_EQ(glyph.height, h);
                EXPECT_EQ(glyph.offsetX, xoff);
                EXPECT_EQ(glyph.offsetY, yoff);
                // The advance is the unscaled advance times the same scale, compared exactly as a
                // float.
                EXPECT_EQ(glyph.advance, static_cast<float>(advance) * scale);
                // This stops the test rather than reading the expected bytes through a null
                // pointer.
                ASSERT_NE(expected, nullptr);
                EXPECT_EQ(glyph.coverage, std::vector<std::uint8_t>(expected, expected + w * h)) << codePoint;
                stbtt_FreeBitmap(expected, nullptr);
            }
        }
    }
}

TEST(RasterizeGlyph, SpaceHasNoBitmap) {
    const Kestrin::StbTextEngine engine = engineWith(fonttest::kTtf);
    const Kestrin::RasterizedGlyph space = engine.rasterizeGlyph(' ', "Default", 400, FontStyle::Normal, 20);
    EXPECT_EQ(space.width, 0);
    EXPECT_EQ(space.height, 0);
    EXPECT_EQ(space.offsetX, 0);
    EXPECT_EQ(space.offsetY, 0);
    EXPECT_TRUE(space.coverage.empty());
    EXPECT_GT(space.advance, 0);
}

TEST(RasterizeGlyph, RefusesSizesThatAreNotPositiveAndFinite) {
    const Kestrin::StbTextEngine engine = engineWith(fonttest::kTtf);
    // NaN fails every comparison, so it must be rejected along with zero, negatives and infinity,
    // all with one message.
    for (const float size : {0.0f, -3.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        try {
            engine.rasterizeGlyph('A', "Default", 400, FontStyle::Normal, size);
            // ADD_FAILURE lets the loop go on, so every accepted size is reported.
            ADD_FAILURE() << size;
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), "StbTextEngine::rasterizeGlyph: fontSizePx must be positive");
        }
    }
}

TEST(RasterizeGlyph, BitmapsBeyondTheLimitComeBackWithoutCoverage) {
    const Kestrin::StbTextEngine engine = engineWith(fonttest::kTtf);
    // Around 1e6 x 1.3e6 pixels: far above 2147483647 bytes.
    const Kestrin::RasterizedGlyph huge = engine.rasterizeGlyph('W', "Default", 400, FontStyle::Normal, 1e6f);
    EXPECT_TRUE(huge.coverage.empty());
    EXPECT_GT(huge.advance, 1e5f);
    // Near the float maximum, the size must still end with empty coverage rather than a failed
    // allocation.
    const Kestrin::RasterizedGlyph absurd = engine.rasterizeGlyph('W', "Default", 400, FontStyle::Normal, 3e38f);
    EXPECT_TRUE(absurd.coverage.empty());
}

}  // namespace
