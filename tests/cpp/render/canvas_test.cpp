/*
 * Tests the CPU canvas primitives: canvas creation, single-pixel and span blending, float-to-pixel
 * index conversion, box fills, rectangle strokes, polylines and the clip stack. Most tests paint a
 * small canvas, then count pixels of one colour or read single pixels through the
 * render_test_support helpers. expectedBlend serves as the reference source-over formula. Several
 * tests feed far, huge, infinite or NaN coordinates and check that only what lands on the canvas
 * is painted, and that NaN input paints nothing.
 */
#include "render/canvas.h"
#include "render/span_blend.h"

#include "render_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

using rendertest::expectedBlend;
using rendertest::kClear;
using rendertest::kWhite;
using rendertest::neverCancel;
using rendertest::pixel;

// The two middle sizes straddle 2 MiB of RGBA bytes: 724*724*4 = 2,096,704 is below 2,097,152,
// while 725*725*4 = 2,102,500 is above it. The alignment check therefore applies from 725 up.
// Every size must still have the background written into each pixel.
TEST(MakeCanvas, WritesTheBackgroundIntoEveryPixelAtEverySize) {
    // The bytes come unwritten from the allocator; blocks of 2 MiB and more start on
    // a 2 MiB boundary, as the system's large pages do.
    const Color background{12, 34, 56, 78};
    for (const auto& [w, h] : {std::pair{1u, 1u}, std::pair{3u, 2u}, std::pair{724u, 724u}, std::pair{725u, 725u},
                               std::pair{1920u, 1080u}}) {
        const RgbaImage canvas = makeCanvas(w, h, background);
        ASSERT_EQ(canvas.pixels.size(), std::size_t{w} * h * 4);
        EXPECT_EQ(rendertest::countPixels(canvas, background), static_cast<int>(w * h)) << w << " x " << h;
        if (canvas.pixels.size() >= (std::size_t{1} << 21)) {
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(canvas.pixels.data()) % (std::size_t{1} << 21), 0u);
        }
    }
}

// Worked numbers for half red (alpha 128) over white: green and blue become 255*127/255 = 127.
// Over half blue the result alpha is about 128 + 128*127/255, which gives 192. Red is then
// 255*128/192 = 170, and blue is 128*127/192, which rounds to 85. Alpha 0 over alpha 0 clears the
// pixel to kClear, but over a visible pixel it changes nothing.
TEST(BlendPixel, WorkedExamples) {
    struct Case {
        const char* name;
        Color src, dst, want;
    } cases[] = {
        {"half red over white", {255, 0, 0, 128}, kWhite, {255, 127, 127, 255}},
        {"half red over half blue", {255, 0, 0, 128}, {0, 0, 255, 128}, {170, 0, 85, 192}},
        {"any colour over transparent", {10, 200, 30, 77}, {90, 90, 90, 0}, {10, 200, 30, 77}},
        {"alpha 0 over transparent clears", {10, 200, 30, 0}, {90, 90, 90, 0}, kClear},
        {"alpha 0 keeps a visible pixel", {10, 200, 30, 0}, {90, 91, 92, 3}, {90, 91, 92, 3}},
        {"opaque replaces", {1, 2, 3, 255}, {90, 91, 92, 17}, {1, 2, 3, 255}},
    };
    for (const Case& c : cases) {
        RgbaImage canvas = makeCanvas(3, 3, c.dst);
        blendPixel(canvas, 1, 1, c.src, std::nullopt);
        EXPECT_EQ(pixel(canvas, 1, 1), c.want) << c.name;
        // A corner pixel still holds the destination colour, so only (1,1) was written.
        EXPECT_EQ(pixel(canvas, 0, 0), c.dst) << c.name;
    }
}

// The span blender's shortcuts (opaque source, the table over opaque pixels, the
// colour's constants) against the formula, over every alpha pair and destination byte.
TEST(BlendPixel, SpanBlenderMatchesTheFormulaEverywhere) {
    // This covers every source alpha with seven source colours, against eight destination alphas
    // and all 256 destination bytes. Mismatches are summed so a broken shortcut fails once rather
    // than once per pair.
    int mismatches = 0;
    for (int sa = 0; sa < 256; ++sa) {
        for (int s : {0, 1, 77, 128, 200, 254, 255}) {
            const Color src{static_cast<std::uint8_t>(s), static_cast<std::uint8_t>(255 - s),
                            static_cast<std::uint8_t>(s * 37 % 256), static_cast<std::uint8_t>(sa)};
            const SpanBlender blender(src, true);
            for (int da : {0, 1, 2, 64, 128, 200, 254, 255}) {
                for (int d = 0; d < 256; ++d) {
                    const Color dst{static_cast<std::uint8_t>(d), static_cast<std::uint8_t>(255 - d),
                                    static_cast<std::uint8_t>(d * 91 % 256), static_cast<std::uint8_t>(da)};
                    std::uint8_t bytes[4] = {dst.r, dst.g, dst.b, dst.a};
                    blender.blend(bytes);
                    mismatches += !(Color{bytes[0], bytes[1], bytes[2], bytes[3]} == expectedBlend(src, dst));
                }
            }
        }
    }
    EXPECT_EQ(mismatches, 0);
}

// ClipRectI reads as left, top, exclusive right, exclusive bottom. With {1,1,3,3}, (0,0) and (3,3)
// are skipped and (2,2) is painted; negative and past-the-width indices are skipped too.
TEST(BlendPixel, SkipsPixelsOutsideTheCanvasAndTheClip) {
    RgbaImage canvas = makeCanvas(4, 4, kWhite);
    const Color red{255, 0, 0, 255};
    blendPixel(canvas, -1, 0, red, std::nullopt);
    blendPixel(canvas, 4, 0, red, std::nullopt);
    blendPixel(canvas, 0, 0, red, ClipRectI{1, 1, 3, 3});
    blendPixel(canvas, 3, 3, red, ClipRectI{1, 1, 3, 3});
    EXPECT_EQ(rendertest::countPixels(canvas, kWhite), 16);
    blendPixel(canvas, 2, 2, red, ClipRectI{1, 1, 3, 3});
    EXPECT_EQ(pixel(canvas, 2, 2), red);
}

// Halves away from zero, the float range saturated, NaN none: as roundf then pixelIndex.
TEST(PixelIndex, RoundedMatchesRoundfEverywhere) {
    // The values cover halves near zero and near 2^23 = 8388608, where floats stop holding
    // fractions. They also include magnitudes past the int32 range, both infinities and -0, plus a
    // sweep in eighths and every float from 8388000 to 8388700.
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<float> values = {0.5f, -0.5f, 1.5f, -2.5f, 0.49999997f, -0.49999997f, 8388607.5f, -8388607.5f,
                                 8388608.0f, -8388609.0f, 3.0e9f, -3.0e9f, inf, -inf, -0.0f};
    for (float v = -1000.0f; v <= 1000.0f; v += 0.125f) values.push_back(v);
    for (float v = 8388000.0f; v < 8388700.0f; v = std::nextafter(v, inf)) values.push_back(v);
    for (const float v : values) {
        EXPECT_EQ(roundedPixelIndex(v), pixelIndex(std::roundf(v))) << v;
        EXPECT_EQ(roundedPixelIndex(-v), pixelIndex(std::roundf(-v))) << -v;
    }
    EXPECT_EQ(roundedPixelIndex(std::numeric_limits<float>::quiet_NaN()), std::nullopt);
}

// The box spans 10.2 to 15.8 across and 2 to 5 down. Floor to ceil gives columns 10 through 15 and
// rows 2, 3 and 4: 6 * 3 = 18 pixels. Stroke width 0 adds nothing.
TEST(DrawBox, CoversFloorToCeilAndOutlinesInward) {
    RgbaImage canvas = makeCanvas(30, 10, kWhite);
    const Color fill{0, 0, 255, 255};
    drawBox(canvas, std::nullopt, BoxCommand{{10.2f, 2, 5.6f, 3}, fill, {0, 0, 0, 255}, 0}, neverCancel());
    for (int x = 8; x < 18; ++x) EXPECT_EQ(pixel(canvas, x, 3) == fill, x >= 10 && x <= 15) << x;
    EXPECT_EQ(rendertest::countPixels(canvas, fill), 6 * 3);
}

// The rect covers 2 to 12 each way with width 2, so bands fill rows 2-3 and 10-11 and columns 2-3
// and 10-11. Each 2x2 corner lies in a horizontal and a vertical band and is blended twice, giving
// 4 corners * 4 = 16 pixels. The sides between corners are 6 long * 2 wide * 4 sides = 48 pixels,
// each blended once.
TEST(StrokeRect, TwoPixelBorderWithCornersBlendedTwice) {
    RgbaImage canvas = makeCanvas(14, 14, kWhite);
    const Color stroke{0, 0, 0, 128};
    strokeRect(canvas, {2, 2, 10, 10}, packColor(stroke), std::nullopt, 2, neverCancel());
    const Color once = expectedBlend(stroke, kWhite);
    const Color twice = expectedBlend(stroke, once);
    EXPECT_EQ(pixel(canvas, 2, 2), twice);
    EXPECT_EQ(pixel(canvas, 3, 3), twice);
    EXPECT_EQ(pixel(canvas, 11, 2), twice);
    EXPECT_EQ(pixel(canvas, 6, 2), once);
    EXPECT_EQ(pixel(canvas, 6, 3), once);
    EXPECT_EQ(pixel(canvas, 2, 6), once);
    EXPECT_EQ(pixel(canvas, 6, 4), kWhite);
    EXPECT_EQ(pixel(canvas, 1, 6), kWhite);
    EXPECT_EQ(rendertest::countPixels(canvas, twice), 16);
    EXPECT_EQ(rendertest::countPixels(canvas, once), 4 * 6 * 2);
}

// A 6-wide band from each edge of a 4 x 4 box runs inward past the opposite edge. Horizontal bands
// cover rows 6 through 13 in columns 8 through 11, and vertical bands cover columns 6 through 13
// in rows 8 through 11: 32 pixels each. The 16 inner pixels lie in both, and opaque ink hides the
// double blend.
TEST(StrokeRect, WideStrokeRunsPastTheOppositeEdge) {
    RgbaImage canvas = makeCanvas(20, 20, kWhite);
    const Color stroke{0, 0, 0, 255};
    strokeRect(canvas, {8, 8, 4, 4}, packColor(stroke), std::nullopt, 6, neverCancel());
    // Rows 8..13 from the top edge and 6..11 from the bottom edge, within columns 8..11.
    EXPECT_EQ(pixel(canvas, 9, 6), stroke);
    EXPECT_EQ(pixel(canvas, 9, 13), stroke);
    EXPECT_EQ(pixel(canvas, 6, 9), stroke);
    EXPECT_EQ(pixel(canvas, 13, 9), stroke);
    EXPECT_EQ(pixel(canvas, 9, 5), kWhite);
    EXPECT_EQ(pixel(canvas, 5, 9), kWhite);
    EXPECT_EQ(pixel(canvas, 6, 6), kWhite);
    EXPECT_EQ(rendertest::countPixels(canvas, stroke), 8 * 4 * 2 - 16);
}

// Widths up to 1.4 draw a single-pixel border, which on a 5 x 5 box is 16 pixels. Width 0 and NaN
// draw nothing.
TEST(StrokeRect, WidthsBelowAPixelStillDrawOneLine) {
    for (const float width : {0.3f, 1.0f, 1.4f}) {
        RgbaImage canvas = makeCanvas(10, 10, kWhite);
        strokeRect(canvas, {2, 2, 5, 5}, packColor({0, 0, 0, 255}), std::nullopt, width, neverCancel());
        EXPECT_EQ(rendertest::countPixels(canvas, {0, 0, 0, 255}), 16) << width;
    }
    RgbaImage canvas = makeCanvas(10, 10, kWhite);
    strokeRect(canvas, {2, 2, 5, 5}, packColor({0, 0, 0, 255}), std::nullopt, 0, neverCancel());
    strokeRect(canvas, {2, 2, 5, 5}, packColor({0, 0, 0, 255}), std::nullopt, std::numeric_limits<float>::quiet_NaN(),
               neverCancel());
    EXPECT_EQ(rendertest::countPixels(canvas, kWhite), 100);
}

// Width 1 stamps a 3 x 3 brush. The segment from x 10 to 20 at y 10 therefore paints columns 9
// through 21 and rows 9 through 11, 13 * 3 pixels. A single point has no segment and paints
// nothing.
TEST(DrawPolyline, BrushBandAndSinglePoint) {
    RgbaImage canvas = makeCanvas(30, 20, kWhite);
    const Color ink{0, 0, 0, 255};
    drawPolyline(canvas, std::nullopt, PolylineCommand{{{10, 10}, {20, 10}}, ink, 1}, neverCancel());
    EXPECT_EQ(rendertest::countPixels(canvas, ink), 13 * 3);
    EXPECT_EQ(pixel(canvas, 9, 9), ink);
    EXPECT_EQ(pixel(canvas, 21, 11), ink);
    EXPECT_EQ(pixel(canvas, 22, 10), kWhite);
    EXPECT_EQ(pixel(canvas, 15, 12), kWhite);
    drawPolyline(canvas, std::nullopt, PolylineCommand{{{3, 3}}, ink, 5}, neverCancel());
    EXPECT_EQ(pixel(canvas, 3, 3), kWhite);
}

// Every stamp of every segment blended in the order the rule lists them, over
// the whole canvas: the renderer must agree however it skips off-canvas stamps.
RgbaImage polylineByTheRule(std::uint32_t w, std::uint32_t h, const PolylineCommand& line) {
    // half = roundf(width / 2) per side, so width 1 gives 3 x 3 stamps and width 0.4 gives one
    // pixel. steps is the longer axis rounded up, at least 1. j runs from 0 to steps inclusive, so
    // both ends of each segment are stamped, and a shared vertex is stamped twice. Every stamp is
    // blended, and overlapping stamps of translucent ink build up.
    RgbaImage canvas = makeCanvas(w, h, kWhite);
    const int half = std::max(0, static_cast<int>(std::roundf(0.5f * line.width)));
    for (std::size_t i = 1; i < line.points.size(); ++i) {
        const PointF a = line.points[i - 1], b = line.points[i];
        const float dx = b.x - a.x, dy = b.y - a.y;
        const int steps = std::max(1, static_cast<int>(std::ceil(std::max(std::fabs(dx), std::fabs(dy)))));
        for (int j = 0; j <= steps; ++j) {
            const float t = static_cast<float>(j) / static_cast<float>(steps);
            const int px = static_cast<int>(std::roundf(dx * t + a.x));
            const int py = static_cast<int>(std::roundf(t * dy + a.y));
            for (int y = py - half; y <= py + half; ++y) {
                for (int x = px - half; x <= px + half; ++x) blendPixel(canvas, x, y, line.color, std::nullopt);
            }
        }
    }
    return canvas;
}

// The ink is translucent, so the byte comparison checks both which stamps are made and how many
// times each pixel is blended. Lines start far off the canvas, cross it, use a width below one
// pixel, or use brushes wider than the canvas.
TEST(DrawPolyline, TranslucentLinesMatchTheStampRule) {
    const Color ink{200, 30, 60, 90};
    const PolylineCommand lines[] = {
        {{{-300.3f, -40.7f}, {50.2f, 33.9f}, {12.5f, 7.5f}, {80, 70}}, ink, 3},
        {{{-30000, 20}, {30000, 21.5f}}, ink, 2},
        {{{40, -900}, {41.5f, 900}}, ink, 0.4f},
        {{{63, 0}, {0, 47}}, ink, 7},
        // Brushes wider than the canvas: stamps counted per pixel rather than painted.
        {{{0, 0}, {63, 47}, {10, 40}}, ink, 100},
        {{{-200, 10}, {300, 30}}, ink, 41},
    };
    for (const PolylineCommand& line : lines) {
        RgbaImage canvas = makeCanvas(64, 48, kWhite);
        drawPolyline(canvas, std::nullopt, line, neverCancel());
        EXPECT_EQ(canvas.pixels, polylineByTheRule(64, 48, line).pixels) << line.points.front().x;
    }
}

// The line lies at y 5 with a 3-pixel brush, so only rows 4 through 6 may change.
TEST(DrawPolyline, FarAndNonFiniteCoordinatesPaintOnlyWhatLiesOnTheCanvas) {
    const Color ink{0, 0, 0, 255};
    RgbaImage canvas = makeCanvas(10, 10, kWhite);
    // Billions of stamps, of which only those near the canvas are visited; at this
    // distance float spacing leaves stamps hundreds of pixels apart.
    drawPolyline(canvas, std::nullopt, PolylineCommand{{{-3e9f, 5}, {3e9f, 5}}, ink, 1}, neverCancel());
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 10; ++x) {
            if (y < 4 || y > 6) {
                EXPECT_EQ(pixel(canvas, x, y), kWhite) << x << "," << y;
            }
        }
    }
    // Twenty million stamps of a brush a hundred million pixels wide.
    RgbaImage covered = makeCanvas(10, 10, kWhite);
    // The 1e8 brush covers every pixel of the canvas from any stamp near it.
    drawPolyline(covered, std::nullopt, PolylineCommand{{{-1e7f, 5}, {1e7f, 5}}, ink, 1e8f}, neverCancel());
    EXPECT_EQ(rendertest::countPixels(covered, ink), 100);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    RgbaImage untouched = makeCanvas(10, 10, kWhite);
    // A NaN or infinite point or a NaN width paints nothing.
    drawPolyline(untouched, std::nullopt, PolylineCommand{{{nan, 5}, {5, 5}, {5, inf}}, ink, 1}, neverCancel());
    drawPolyline(untouched, std::nullopt, PolylineCommand{{{1, 1}, {2, 2}}, ink, nan}, neverCancel());
    EXPECT_EQ(rendertest::countPixels(untouched, kWhite), 100);
}

// A box of 1e30 extent, whose fill and stroke share one colour, is limited to the clip {2,2,6,6}:
// 4 * 4 = 16 pixels.
TEST(DrawBox, HugeAndNaNRectangles) {
    const Color fill{9, 9, 9, 255};
    RgbaImage canvas = makeCanvas(8, 8, kWhite);
    drawBox(canvas, ClipRectI{2, 2, 6, 6}, BoxCommand{{-1e30f, -1e30f, 2e30f, 2e30f}, fill, fill, 1e20f},
            neverCancel());
    EXPECT_EQ(rendertest::countPixels(canvas, fill), 16);
    RgbaImage untouched = makeCanvas(8, 8, kWhite);
    drawBox(untouched, std::nullopt, BoxCommand{{std::numeric_limits<float>::quiet_NaN(), 0, 4, 4}, fill, fill, 1},
            neverCancel());
    EXPECT_EQ(rendertest::countPixels(untouched, kWhite), 64);
}

// makeCanvasWithBox must leave the same bytes as makeCanvas followed by drawBox. The cases span
// clips, an empty clip, off-canvas, zero-size and NaN rects, and opaque, translucent and alpha 0
// fills. Each case runs over both an opaque and a translucent background.
TEST(MakeCanvasWithBox, LeavesWhatMakeCanvasThenDrawBoxLeave) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Color opaque{9, 80, 200, 255};
    const Color stroke{200, 10, 10, 128};
    const struct {
        RectF rect;
        std::optional<ClipRectI> clip;
        Color fill;
        float strokeWidth;
    } cases[] = {
        {{2, 3, 10, 6}, std::nullopt, opaque, 1},
        {{1.5f, 0.25f, 7.5f, 8.5f}, std::nullopt, opaque, 0},
        {{-5, -5, 40, 40}, std::nullopt, opaque, 2},  // past every edge
        {{-1e30f, -1e30f, 2e30f, 2e30f}, ClipRectI{3, 2, 9, 7}, opaque, 1e20f},
        {{2, 3, 10, 6}, ClipRectI{4, 0, 20, 4}, opaque, 1},
        {{2, 3, 10, 6}, ClipRectI{}, opaque, 1},  // the empty clip
        {{20, 3, 5, 5}, std::nullopt, opaque, 1},  // off the canvas
        {{2, 3, 0, 0}, std::nullopt, opaque, 3},
        {{nan, 3, 4, 4}, std::nullopt, opaque, 1},
        {{2, 3, 10, 6}, std::nullopt, {9, 80, 200, 100}, 1},  // translucent: blended as drawBox blends
        {{2, 3, 10, 6}, ClipRectI{1, 1, 5, 9}, {9, 80, 200, 0}, 2},
    };
    for (const Color background : {kWhite, Color{30, 60, 90, 40}}) {
        for (const auto& c : cases) {
            const BoxCommand box{c.rect, c.fill, stroke, c.strokeWidth};
            RgbaImage expected = makeCanvas(16, 11, background);
            drawBox(expected, c.clip, box, neverCancel());
            EXPECT_EQ(makeCanvasWithBox(16, 11, background, c.clip, box, neverCancel()).pixels, expected.pixels)
                << c.rect.x << ", " << c.rect.y << ", alpha " << int{c.fill.a};
        }
    }
}

// Popping an empty stack leaves it empty. Each push stores the rect, rounded floor to ceil,
// intersected with the canvas and the current top. For example {4,0,3,4} covers 4 to 7 across and
// 0 to 4 down, which against {0,2,10,8} gives {4,2,7,4]. A push that misses still adds an empty
// clip, so every pop has a push to undo.
TEST(ClipStack, PushIntersectsAndEveryPushAddsOneEntry) {
    ClipStack stack;
    popClipRect(stack);
    EXPECT_TRUE(stack.empty());
    pushClipRect({{-5.5f, 2.2f, 20, 5}}, stack, 10, 8);
    EXPECT_EQ(stack.back(), (ClipRectI{0, 2, 10, 8}));
    pushClipRect({{4, 0, 3, 4}}, stack, 10, 8);
    EXPECT_EQ(stack.back(), (ClipRectI{4, 2, 7, 4}));
    pushClipRect({{8, 6, 2, 2}}, stack, 10, 8);  // misses the current clip
    EXPECT_EQ(stack.back(), ClipRectI{});
    pushClipRect({{20, 20, 5, 5}}, stack, 10, 8);  // off the canvas
    EXPECT_EQ(stack.back(), ClipRectI{});
    EXPECT_EQ(stack.size(), 4u);

    // With the empty clip on top nothing is painted.
    RgbaImage canvas = makeCanvas(10, 8, kWhite);
    drawBox(canvas, currentClip(stack), BoxCommand{{0, 0, 10, 8}, {0, 0, 0, 255}, {0, 0, 0, 255}, 0}, neverCancel());
    EXPECT_EQ(rendertest::countPixels(canvas, kWhite), 80);
    // After two pops the top is {4,2,7,4}, a 3 x 2 block, so 6 pixels turn black.
    popClipRect(stack);
    popClipRect(stack);
    drawBox(canvas, currentClip(stack), BoxCommand{{0, 0, 10, 8}, {0, 0, 0, 255}, {0, 0, 0, 255}, 0}, neverCancel());
    EXPECT_EQ(rendertest::countPixels(canvas, kWhite), 80 - 6);
    EXPECT_EQ(pixel(canvas, 3, 2), kWhite);
    EXPECT_EQ(pixel(canvas, 4, 2), (Color{0, 0, 0, 255}));
    EXPECT_EQ(pixel(canvas, 6, 3), (Color{0, 0, 0, 255}));
    EXPECT_EQ(pixel(canvas, 7, 3), kWhite);
}

// pixelIndex takes an already whole float and saturates it to the int32 range: 1e20 gives the
// maximum and -infinity the minimum. NaN gives nullopt.
TEST(PixelIndex, SaturatesAndRefusesNaN) {
    EXPECT_EQ(pixelIndex(-3.0f), -3);
    EXPECT_EQ(pixelIndex(1e20f), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(pixelIndex(-std::numeric_limits<float>::infinity()), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(pixelIndex(std::numeric_limits<float>::quiet_NaN()), std::nullopt);
}

}  // namespace
