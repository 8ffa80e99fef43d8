/*
 * Exercises drawText end to end and checks the pixels it leaves. The fixture registers one test
 * font, builds black 24-pixel TextCommands, and paints each one onto a fresh white canvas through
 * one shared GlyphCache and a check that never cancels. Most tests reduce a canvas to the bounding
 * box of its non-white pixels, so they check placement, rotation and clipping rather than exact
 * glyph shapes. One test instead rebuilds each pixel from the engine's own coverage and
 * expectedBlend. A stub engine that lays text out but draws no glyphs shows that drawText then
 * outlines the text box.
 */
#include "render/text_drawing.h"

#include "../message_of.h"
#include "render_test_support.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using rendertest::kWhite;
using rendertest::neverCancel;
using rendertest::pixel;
using testerrors::messageOf;

// Opaque ink. painted() counts any pixel that is not exactly white, so the soft, partly covered
// edges of a glyph widen the bounds too.
const Color kInk{0, 0, 0, 255};

// Inclusive pixel bounds. The starting values make the first painted pixel set all four edges. x1
// stays -1 only when nothing was painted, and width() and height() mean something only when
// empty() is false.
struct Bounds {
    int x0 = std::numeric_limits<int>::max(), y0 = std::numeric_limits<int>::max(), x1 = -1, y1 = -1;
    int width() const { return x1 - x0 + 1; }
    int height() const { return y1 - y0 + 1; }
    bool empty() const { return x1 < 0; }
};

// Scans every pixel and widens the box around each one that is not exactly white. For example, a
// canvas whose only non-white pixel is (3, 7) gives x0 = x1 = 3, y0 = y1 = 7, and a width and
// height of 1.
Bounds painted(const RgbaImage& canvas) {
    Bounds b;
    for (int y = 0; y < static_cast<int>(canvas.height); ++y) {
        for (int x = 0; x < static_cast<int>(canvas.width); ++x) {
            if (pixel(canvas, x, y) == kWhite) continue;
            b = {std::min(b.x0, x), std::min(b.y0, y), std::max(b.x1, x), std::max(b.y1, y)};
        }
    }
    return b;
}

class TextDrawing : public ::testing::Test {
protected:
    // The error message in the first test shows that a default command asks for family 'Default'
    // at weight 400 in normal style. This registration is what makes those lookups succeed in
    // every other test.
    TextDrawing() { engine.registerFont("Default", KESTRIN_TEST_TTF, 400, FontStyle::Normal); }

    // Sets only the text, box, ink colour, 24-pixel size and orientation. Alignment, clipToBox and
    // every other field keep the TextCommand defaults unless a test changes them.
    TextCommand text(std::string content, RectF box, TextOrientation orientation = TextOrientation::Horizontal) {
        TextCommand command;
        command.text = std::move(content);
        command.box = box;
        command.color = kInk;
        command.fontSize = 24;
        command.orientation = orientation;
        return command;
    }

    // Each call paints onto a new white canvas, 120 by 120 unless sized otherwise. The glyph cache
    // is a fixture member, so its entries build up across all draws within one test.
    RgbaImage draw(const TextCommand& command, std::optional<ClipRectI> clip = std::nullopt, int w = 120, int h = 120) {
        RgbaImage canvas = makeCanvas(static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h), kWhite);
        drawText(canvas, clip, command, engine, cache, neverCancel());
        return canvas;
    }

    Kestrin::StbTextEngine engine;
    GlyphCache cache;
};

// Empty text returns before any font is looked up, so an engine with no fonts does not throw. Text
// with zero alpha is still laid out, so the same engine throws the missing-font error for it.
TEST_F(TextDrawing, EmptyTextPaintsNothingEvenWithoutFonts) {
    Kestrin::StbTextEngine empty;
    RgbaImage canvas = makeCanvas(10, 10, kWhite);
    EXPECT_NO_THROW(drawText(canvas, std::nullopt, text("", {0, 0, 10, 10}), empty, cache, neverCancel()));
    TextCommand invisible = text("A", {0, 0, 10, 10});
    invisible.color.a = 0;
    EXPECT_EQ(messageOf<std::runtime_error>([&] { drawText(canvas, std::nullopt, invisible, empty, cache, neverCancel()); }),
              "StbTextEngine: no registered font for family 'Default', weight 400, style 'normal', and no registered "
              "'Default' fallback");  // still laid out
    // 100 white pixels is the whole 10 by 10 canvas, so neither call painted anything.
    EXPECT_EQ(rendertest::countPixels(canvas, kWhite), 100);
    // With the font registered, fully transparent text lays out but leaves every pixel white.
    EXPECT_TRUE(painted(draw(invisible)).empty());
}

TEST_F(TextDrawing, CoverageBlendsWithTheTextAlpha) {
    TextCommand command = text("I", {10, 10, 60, 60});
    command.color = {200, 0, 0, 100};
    const RgbaImage canvas = draw(command);
    // Works out where drawText should place the glyph: the layout's pen x and baseline, plus the
    // glyph's bitmap offset, plus the box origin of 10, each rounded.
    const Kestrin::RasterizedGlyph glyph = engine.rasterizeGlyph('I', "Default", 400, FontStyle::Normal, 24);
    const Kestrin::TextLayout layout = engine.layoutText("Default", 400, FontStyle::Normal, 24, "I", {});
    const long gx = std::lroundf((0 + layout.glyphs[0].x) + static_cast<float>(glyph.offsetX) + 10);
    const long gy = std::lroundf((0 + layout.glyphs[0].baselineY) + static_cast<float>(glyph.offsetY) + 10);
    int checked = 0;
    for (int r = 0; r < glyph.height; ++r) {
        for (int c = 0; c < glyph.width; ++c) {
            const std::uint8_t k = glyph.coverage[static_cast<std::size_t>(r * glyph.width + c)];
            // Coverage scales the text's alpha of 100. Full coverage 255 gives 100, and coverage
            // 128 gives round(50.2) = 50. Coverage that rounds to alpha 0 must leave the white
            // pixel unchanged, not blend it.
            const long alpha = std::lroundf((static_cast<float>(k) / 255.0f) * 100.0f);
            const Color want = alpha == 0 ? kWhite : rendertest::expectedBlend({200, 0, 0, static_cast<std::uint8_t>(alpha)}, kWhite);
            EXPECT_EQ(pixel(canvas, gx + c, gy + r), want);
            ++checked;
        }
    }
    // Guards against a tiny or empty glyph letting the loop pass without checking anything.
    EXPECT_GT(checked, 20);
}

// A quarter turn in either direction should paint the same glyph with the width and height of its
// bounds swapped, whatever the exact pixel rounding.
TEST_F(TextDrawing, QuarterTurnsTransposeTheBoundingBox) {
    const Bounds flat = painted(draw(text("L", {0, 0, 100, 100})));
    for (const auto orientation : {TextOrientation::VerticalClockwise, TextOrientation::VerticalCounterClockwise}) {
        const Bounds turned = painted(draw(text("L", {0, 0, 100, 100}, orientation)));
        EXPECT_EQ(turned.width(), flat.height()) << int(orientation);
        EXPECT_EQ(turned.height(), flat.width()) << int(orientation);
    }
}

TEST_F(TextDrawing, VerticalTextReadsDownOnTheRightOrUpOnTheLeft) {
    // The box covers columns 50 to 69 and rows 10 to 109: tall and narrow, so the vertical line
    // runs down its length.
    const RectF box{50, 10, 20, 100};
    // At 12 pixels a line is about 14 pixels deep: it runs along one side of the 20-pixel width.
    auto vertical = [&](const char* content, TextOrientation orientation) {
        TextCommand command = text(content, box, orientation);
        command.fontSize = 12;
        return painted(draw(command));
    };
    const Bounds first = vertical("A", TextOrientation::VerticalClockwise);
    const Bounds both = vertical("AB", TextOrientation::VerticalClockwise);
    EXPECT_EQ(first.y0, both.y0);  // B lies below A
    EXPECT_GT(both.y1, first.y1 + 3);
    EXPECT_GE(first.x0, 55);  // the first line runs along the right edge
    EXPECT_LE(first.x1, 69);

    const Bounds ccwFirst = vertical("A", TextOrientation::VerticalCounterClockwise);
    const Bounds ccwBoth = vertical("AB", TextOrientation::VerticalCounterClockwise);
    EXPECT_EQ(ccwFirst.y1, ccwBoth.y1);  // B lies above A
    EXPECT_LT(ccwBoth.y0, ccwFirst.y0 - 3);
    EXPECT_LE(ccwFirst.x1, 64);
    EXPECT_GE(ccwFirst.x0, 50);

    // The top bar of a T faces right when turned clockwise, left otherwise.
    const Bounds t = painted(draw(text("T", box, TextOrientation::VerticalClockwise)));
    const RgbaImage cw = draw(text("T", box, TextOrientation::VerticalClockwise));
    int rightColumn = 0, leftColumn = 0;
    // Counts the non-white pixels in the leftmost and rightmost columns of the T's bounds. The bar
    // of the T is one full column, while the stem touches the opposite edge in only a few rows.
    for (int y = t.y0; y <= t.y1; ++y) {
        rightColumn += !(pixel(cw, t.x1, y) == kWhite);
        leftColumn += !(pixel(cw, t.x0, y) == kWhite);
    }
    EXPECT_GT(rightColumn, leftColumn);
}

// Four W's at 24 pixels are far wider than the 20-pixel box. Centred and unclipped, the overflow
// on the left and right must match within 2 pixels. With clipToBox, painting stops exactly at
// columns 50 and 69.
TEST_F(TextDrawing, CentredTextOverflowsBothSidesUnlessClipped) {
    TextCommand command = text("WWWW", {50, 10, 20, 40});
    command.hAlign = HAlign::Center;
    command.clipToBox = false;
    const Bounds free = painted(draw(command));
    EXPECT_LT(free.x0, 50);
    EXPECT_GT(free.x1, 69);
    EXPECT_LE(std::abs((50 - free.x0) - (free.x1 - 69)), 2);
    command.clipToBox = true;
    const Bounds clipped = painted(draw(command));
    EXPECT_EQ(clipped.x0, 50);
    EXPECT_EQ(clipped.x1, 69);
}

// The box spans x from -30 to 49. The canvas cuts it at 0, and the default clipToBox stops it at
// 49. A clip starting at x 55 shares no column with the box, so nothing is painted.
TEST_F(TextDrawing, ClipToBoxMeetsTheCanvasAndTheClip) {
    TextCommand command = text("WWWW", {-30, 0, 80, 40});
    const Bounds half = painted(draw(command, std::nullopt, 60, 60));
    EXPECT_EQ(half.x0, 0);
    EXPECT_LE(half.x1, 49);
    EXPECT_TRUE(painted(draw(command, ClipRectI{55, 0, 60, 60}, 60, 60)).empty());
    command.box = {200, 0, 80, 40};  // no pixel of the canvas: nothing, even unclipped by the box limit
    command.hAlign = HAlign::Right;
    EXPECT_TRUE(painted(draw(command, std::nullopt, 60, 60)).empty());
}

// The cache holds one entry per glyph and size. "abab" and "ba" need only 'a' and 'b' at 24, which
// makes 2 entries. The size 24.5 is kept apart from 24 and adds a third.
TEST_F(TextDrawing, EachGlyphIsRasterisedOncePerSize) {
    draw(text("abab", {0, 0, 100, 40}));
    draw(text("ba", {0, 50, 100, 40}));
    EXPECT_EQ(cache.size(), 2u);
    TextCommand larger = text("a", {0, 0, 100, 40});
    larger.fontSize = 24.5f;
    draw(larger);
    EXPECT_EQ(cache.size(), 3u);
}

// Lays every text out as one 10-pixel glyph per byte; draws no glyphs itself.
class BoxesOnlyEngine final : public Kestrin::ITextEngine {
public:
    // Accepts any registration without storing it, and hasFont reports every font as present.
    void registerFont(std::string_view, const std::filesystem::path&, std::uint16_t, FontStyle) override {}
    bool hasFont(std::string_view, std::uint16_t, FontStyle) const override { return true; }
    Kestrin::TextMetrics measureText(std::string_view, std::uint16_t, FontStyle, float, std::string_view) const override {
        return {};
    }
    Kestrin::TextLayout layoutTextInWidth(std::string_view, std::uint16_t, FontStyle, float, float,
                                          std::string_view text) const override {
        Kestrin::TextLayout layout;
        // One line covering every byte of the text, 10 pixels wide per byte, so "hi" lays out 20
        // pixels wide and 10 tall.
        layout.lines.push_back({0, text.size(), 10.0f * static_cast<float>(text.size()), 8});
        layout.width = layout.lines[0].width;
        layout.height = 10;
        return layout;
    }
    Kestrin::TextLayout layoutText(std::string_view family, std::uint16_t weight, FontStyle style, float size,
                                   std::string_view text, const Kestrin::LayoutOptions&) const override {
        // Ignores the layout options and lays out with a width of 0, which layoutTextInWidth does
        // not use.
        return layoutTextInWidth(family, weight, style, size, 0, text);
    }
};

// The 10 by 6 box at (5, 5) gives an outline of 10 pixels along the top and bottom and 4 more down
// each side between the corners: 28 ink pixels. Corners (5, 5) and (14, 10) are inked, and the
// inside point (7, 7) stays white.
TEST_F(TextDrawing, AnotherEngineOutlinesTheBox) {
    BoxesOnlyEngine boxes;
    RgbaImage canvas = makeCanvas(40, 40, kWhite);
    drawText(canvas, std::nullopt, text("hi", {5, 5, 10, 6}), boxes, cache, neverCancel());
    EXPECT_EQ(rendertest::countPixels(canvas, kInk), 2 * 10 + 2 * 4);
    EXPECT_EQ(pixel(canvas, 5, 5), kInk);
    EXPECT_EQ(pixel(canvas, 14, 10), kInk);
    EXPECT_EQ(pixel(canvas, 7, 7), kWhite);
}

}  // namespace
