/*
 * Tests CpuRenderer::drawMarkers on white canvases through marker(), which builds a one-position
 * command with a blue fill, a red stroke and a single size. Footprints are checked row by row with
 * rowWidths, and outlines are checked against the same footprint painted with stroke width 0.
 * Further tests cover centre rounding, clipping with per-marker fills, canvas edges, translucent
 * overlap, huge, infinite and NaN inputs, and the order in which malformed commands are refused.
 */
#include "render/markers.h"

#include "render_test_support.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

namespace {

using rendertest::expectedBlend;
using rendertest::kWhite;
using rendertest::neverCancel;
using rendertest::pixel;

const Color kFill{0, 0, 255, 255};
const Color kStroke{255, 0, 0, 255};

// The default centre (20, 20) leaves room on a 40x40 canvas for a size-15 marker plus a two-pixel
// ring.
MarkersCommand marker(MarkerShape shape, float size, float strokeWidth, PointF at = {20, 20}) {
    MarkersCommand command;
    command.shape = shape;
    command.positions = {at};
    command.fills = {kFill};
    command.stroke = kStroke;
    command.sizes = {size};
    command.strokeWidth = strokeWidth;
    return command;
}

// Painted pixels per row, top to bottom, skipping empty rows.
std::vector<int> rowWidths(const RgbaImage& canvas) {
    std::vector<int> widths;
    for (std::uint32_t y = 0; y < canvas.height; ++y) {
        int width = 0;
        // Any pixel that is not white counts, whether fill or stroke. Widths are counts rather
        // than spans, so a row with a gap would still sum its pieces.
        for (std::uint32_t x = 0; x < canvas.width; ++x) width += !(pixel(canvas, x, y) == kWhite);
        if (width > 0) widths.push_back(width);
    }
    return widths;
}

// Rows are top-to-bottom pixel counts. For example, the size-6 circle keeps dx^2 + dy^2 <= 9: dy =
// 0 gives 7, dy = +-1 and +-2 give 5, and dy = +-3 gives 1.
TEST(Markers, FootprintsOfSizeSixAndSeven) {
    struct Case {
        MarkerShape shape;
        float size;
        std::vector<int> rows;
    } cases[] = {
        {MarkerShape::Circle, 6, {1, 5, 5, 7, 5, 5, 1}},           // radius 3: 29 pixels
        {MarkerShape::Diamond, 6, {1, 3, 5, 7, 5, 3, 1}},          // 25 pixels
        {MarkerShape::Triangle, 6, {7, 7, 5, 5, 3, 3, 1}},         // points down
        {MarkerShape::Square, 6, {6, 6, 6, 6, 6, 6}},              // cx - 3 to cx + 3
        {MarkerShape::Circle, 7, {3, 5, 7, 7, 7, 5, 3}},           // dx^2 + dy^2 <= 12.25
        {MarkerShape::Diamond, 7, {1, 3, 5, 7, 9, 7, 5, 3, 1}},    // d = 4
        {MarkerShape::Triangle, 7, {9, 9, 7, 7, 5, 5, 3, 3, 1}},   // half-widths 4 - (4 + dy) / 2
        {MarkerShape::Square, 7, {8, 8, 8, 8, 8, 8, 8, 8}},        // floor(cx - 3.5) to ceil(cx + 3.5)
        {MarkerShape::Circle, 0.5f, {1}},
        {MarkerShape::Diamond, 1, {1, 3, 1}},
        {MarkerShape::Triangle, -4, {3, 3, 1}},
        {MarkerShape::Square, 1, {2, 2}},
    };
    for (const Case& c : cases) {
        RgbaImage canvas = makeCanvas(40, 40, kWhite);
        // Stroke width 0 and no clip, so the painted footprint is fill only and lies wholly on the
        // canvas.
        CpuRenderer::drawMarkers(canvas, std::nullopt, marker(c.shape, c.size, 0), neverCancel());
        EXPECT_EQ(rowWidths(canvas), c.rows) << int(c.shape) << " size " << c.size;
    }
}

TEST(Markers, CentreRoundsHalvesAwayFromZero) {
    RgbaImage canvas = makeCanvas(40, 40, kWhite);
    CpuRenderer::drawMarkers(canvas, std::nullopt, marker(MarkerShape::Circle, 7, 0, {10.5f, 20.4f}), neverCancel());
    // Size 7 on (11, 20): offset (3, 1) is inside, (3, 2) and (4, 0) are not.
    EXPECT_EQ(pixel(canvas, 14, 21), kFill);
    // Offset (-3, -1) from (11, 20): 9 + 1 = 10 <= 12.25, so this pixel is inside.
    EXPECT_EQ(pixel(canvas, 8, 19), kFill);
    EXPECT_EQ(pixel(canvas, 14, 22), kWhite);
    EXPECT_EQ(pixel(canvas, 15, 20), kWhite);
    // Offset (-4, 0) is outside. Had 10.5 rounded down to 10, this pixel would sit at (-3, 0) and
    // be filled, while (14, 21) would fall outside.
    EXPECT_EQ(pixel(canvas, 7, 20), kWhite);
}

// A footprint pixel takes the stroke when a pixel within Chebyshev distance n of
// it lies outside the footprint: checked against the footprint painted alone.
TEST(Markers, OutlineRingOfEveryShape) {
    for (const MarkerShape shape : {MarkerShape::Circle, MarkerShape::Diamond, MarkerShape::Triangle}) {
        for (const float size : {6.0f, 7.0f, 15.0f}) {
            for (const float strokeWidth : {0.4f, 1.0f, 2.0f}) {
                RgbaImage footprint = makeCanvas(40, 40, kWhite);
                CpuRenderer::drawMarkers(footprint, std::nullopt, marker(shape, size, 0), neverCancel());
                RgbaImage outlined = makeCanvas(40, 40, kWhite);
                CpuRenderer::drawMarkers(outlined, std::nullopt, marker(shape, size, strokeWidth), neverCancel());
                // The ring width is the rounded stroke width, at least 1: 0.4 rounds to 0 and is
                // raised to 1, 1.0 stays 1, and 2.0 gives 2.
                const int n = std::max(1, static_cast<int>(std::roundf(strokeWidth)));
                int strokePixels = 0, fillPixels = 0;
                for (int y = 0; y < 40; ++y) {
                    for (int x = 0; x < 40; ++x) {
                        Color want = kWhite;
                        if (pixel(footprint, x, y) == kFill) {
                            bool edge = false;
                            for (int b = -n; b <= n; ++b) {
                                for (int a = -n; a <= n; ++a) edge |= !(pixel(footprint, x + a, y + b) == kFill);
                            }
                            want = edge ? kStroke : kFill;
                        }
                        ASSERT_EQ(pixel(outlined, x, y), want) << int(shape) << " " << size << " " << strokeWidth
                                                               << " at " << x << "," << y;
                        strokePixels += want == kStroke;
                        fillPixels += want == kFill;
                    }
                }
                EXPECT_GT(strokePixels, 0);
                // Only size 15 must keep fill inside the ring; at size 6 a two-pixel ring may
                // cover the whole footprint.
                if (size == 15.0f) {
                    EXPECT_GT(fillPixels, 0);
                }
            }
        }
    }
    // Size 7 with a one-pixel ring: 13 fill pixels inside 24 of stroke.
    RgbaImage canvas = makeCanvas(40, 40, kWhite);
    CpuRenderer::drawMarkers(canvas, std::nullopt, marker(MarkerShape::Circle, 7, 1), neverCancel());
    // The size-7 circle has 37 footprint pixels (3 + 5 + 7 + 7 + 7 + 5 + 3), split 13 fill and 24
    // stroke.
    EXPECT_EQ(rendertest::countPixels(canvas, kFill), 13);
    EXPECT_EQ(rendertest::countPixels(canvas, kStroke), 24);
}

TEST(Markers, SquareIsFilledThenOutlinedWithStrokeRect) {
    RgbaImage canvas = makeCanvas(40, 40, kWhite);
    CpuRenderer::drawMarkers(canvas, std::nullopt, marker(MarkerShape::Square, 10, 2), neverCancel());
    // Size 10 on (20, 20) covers columns and rows 15..24, a 10x10 block. A two-pixel ring leaves a
    // 6x6 = 36 fill core and 64 stroke pixels.
    EXPECT_EQ(rendertest::countPixels(canvas, kFill), 36);
    EXPECT_EQ(rendertest::countPixels(canvas, kStroke), 100 - 36);
    EXPECT_EQ(pixel(canvas, 15, 15), kStroke);
    EXPECT_EQ(pixel(canvas, 17, 17), kFill);
    EXPECT_EQ(pixel(canvas, 24, 24), kStroke);
    EXPECT_EQ(pixel(canvas, 25, 25), kWhite);
}

TEST(Markers, ClipEdgeAndBroadcasting) {
    RgbaImage canvas = makeCanvas(40, 40, kWhite);
    MarkersCommand command = marker(MarkerShape::Diamond, 7, 0);
    // Three fills match three positions, one fill per marker. The single size is shared by all
    // three.
    command.positions = {{5, 5}, {20, 20}, {35, 35}};
    command.fills = {{1, 1, 1, 255}, {2, 2, 2, 255}, {3, 3, 3, 255}};
    // The clip keeps only columns below 20: the first diamond is whole, the middle one loses its
    // right half, and the third is wholly outside.
    CpuRenderer::drawMarkers(canvas, ClipRectI{0, 0, 20, 40}, command, neverCancel());
    // A whole size-7 diamond is 1 + 3 + 5 + 7 + 9 + 7 + 5 + 3 + 1 = 41 pixels.
    EXPECT_EQ(rendertest::countPixels(canvas, {1, 1, 1, 255}), 41);
    // Only columns 16..19 (dx -4..-1) of the middle diamond lie inside the clip:
    // 4 on the centre row, then 3, 2 and 1 above and below.
    EXPECT_EQ(rendertest::countPixels(canvas, {2, 2, 2, 255}), 4 + 2 * (3 + 2 + 1));
    EXPECT_EQ(pixel(canvas, 19, 20), (Color{2, 2, 2, 255}));
    EXPECT_EQ(pixel(canvas, 20, 20), kWhite);
    EXPECT_EQ(rendertest::countPixels(canvas, {3, 3, 3, 255}), 0);
}

// Discs touching the canvas edge from inside are painted whole; one pixel further
// out they lose exactly the column or row that left the canvas.
TEST(Markers, DiscsAtTheCanvasEdge) {
    // Radius 3 reaches three pixels each way, so centre 3 or 36 touches column or row 0 or 39. At
    // 2 or 37 the lost extreme column or row holds only the tip pixel (29 down to 28), and at (2,
    // 37) both tips are lost (27).
    const struct {
        PointF at;
        int pixels;
    } cases[] = {{{3, 3}, 29}, {{36, 36}, 29}, {{3, 36}, 29}, {{2, 20}, 28}, {{37, 20}, 28}, {{20, 2}, 28},
                 {{20, 37}, 28}, {{2, 37}, 27}};
    for (const auto& c : cases) {
        RgbaImage canvas = makeCanvas(40, 40, kWhite);
        CpuRenderer::drawMarkers(canvas, std::nullopt, marker(MarkerShape::Circle, 6, 0, c.at), neverCancel());
        EXPECT_EQ(rendertest::countPixels(canvas, kFill), c.pixels) << c.at.x << ", " << c.at.y;
    }
}

// A translucent disc over another blends each pixel once per disc, as the pixel rule says.
TEST(Markers, TranslucentDiscsBlendOncePerMarker) {
    const Color half{0, 0, 255, 128};
    RgbaImage canvas = makeCanvas(40, 40, kWhite);
    MarkersCommand command = marker(MarkerShape::Circle, 6, 0);
    // Two discs share a centre and a third at (38, 20) is cut by the right edge. The single
    // half-alpha fill is shared by all three.
    command.positions = {{20, 20}, {20, 20}, {38, 20}};
    command.fills = {half};
    CpuRenderer::drawMarkers(canvas, std::nullopt, command, neverCancel());
    const Color once = expectedBlend(half, kWhite);
    const Color twice = expectedBlend(half, once);
    // Pixels three away from (20, 20) lie in both coincident discs, so the colour is blended
    // twice.
    EXPECT_EQ(pixel(canvas, 20, 17), twice);
    EXPECT_EQ(pixel(canvas, 23, 20), twice);
    EXPECT_EQ(pixel(canvas, 39, 20), once);
    EXPECT_EQ(pixel(canvas, 38, 23), once);
    EXPECT_EQ(pixel(canvas, 24, 20), kWhite);
}

TEST(Markers, HugeMarkersCostOnlyTheirVisiblePart) {
    RgbaImage canvas = makeCanvas(16, 16, kWhite);
    // A size-4e9 disc on the canvas centre covers all 256 pixels, with its stroke ring far off the
    // canvas. The NaN-positioned marker must neither throw nor change that count.
    MarkersCommand command = marker(MarkerShape::Circle, 4e9f, 3);
    command.positions = {{8, 8}, {std::numeric_limits<float>::quiet_NaN(), 8}};
    CpuRenderer::drawMarkers(canvas, std::nullopt, command, neverCancel());
    EXPECT_EQ(rendertest::countPixels(canvas, kFill), 256);
    CpuRenderer::drawMarkers(canvas, std::nullopt, marker(MarkerShape::Triangle, 3e9f, 0, {1e9f, -1e9f}),
                             neverCancel());
    CpuRenderer::drawMarkers(canvas, std::nullopt,
                             marker(MarkerShape::Square, std::numeric_limits<float>::infinity(), 1), neverCancel());
    // The infinite square's edges and stroke lie off the canvas, so its corner pixel takes the
    // fill.
    EXPECT_EQ(pixel(canvas, 0, 0), kFill);
}

TEST(Markers, MalformedCommandsAreRefusedInOrder) {
    const std::string prefix = "CpuRenderer::drawMarkers: ";
    // Against three positions: empty fills is reported first; then empty sizes, even when fills
    // also has a bad count (2, 0); then a fills count that is neither 1 nor 3, ahead of a bad
    // sizes count.
    struct Case {
        std::size_t fills, sizes;
        std::string message;
    } cases[] = {
        {0, 0, "'fills' must contain at least one color"},
        {1, 0, "'sizes' must contain at least one size"},
        {2, 0, "'sizes' must contain at least one size"},
        {2, 2, "'fills' must have size 1 or match 'positions' size"},
        {3, 2, "'sizes' must have size 1 or match 'positions' size"},
    };
    for (const Case& c : cases) {
        MarkersCommand command = marker(MarkerShape::Circle, 6, 0);
        command.positions = {{5, 5}, {10, 10}, {15, 15}};
        command.fills.assign(c.fills, kFill);
        command.sizes.assign(c.sizes, 6);
        RgbaImage canvas = makeCanvas(20, 20, kWhite);
        try {
            CpuRenderer::drawMarkers(canvas, std::nullopt, command, neverCancel());
            ADD_FAILURE() << c.message;
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(e.what(), prefix + c.message);
        }
        // A refused command leaves all 400 pixels white, so every check runs before any painting.
        EXPECT_EQ(rendertest::countPixels(canvas, kWhite), 400);
    }
    MarkersCommand empty;
    empty.fills.clear();
    empty.sizes.clear();
    RgbaImage canvas = makeCanvas(4, 4, kWhite);
    // Emptied fills and sizes are refused above with three positions, but not on a
    // default-constructed command.
    EXPECT_NO_THROW(CpuRenderer::drawMarkers(canvas, std::nullopt, empty, neverCancel()));
}

}  // namespace
