#pragma once
// The RGBA canvas, the one pixel rule every painting operation uses (source-over
// on straight alpha, in single precision), the clip stack, and the painting of
// boxes, box outlines and polylines.

#include "plot/resolve/draw_commands.h"
#include "render/cancel_check.h"
#include "render/canvas_memory.h"

#include <cstdint>
#include <optional>
#include <vector>

struct RgbaImage {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    CanvasBytes pixels;  // r, g, b, a per pixel, row-major from the top row
};

// Half-open: x0 <= x < x1, y0 <= y < y1. The empty clip is (0, 0, 0, 0).
struct ClipRectI {
    std::int32_t x0 = 0;
    std::int32_t y0 = 0;
    std::int32_t x1 = 0;
    std::int32_t y1 = 0;

    bool operator==(const ClipRectI&) const = default;
};

using ClipStack = std::vector<ClipRectI>;

// The stack's last entry; none when the stack is empty.
std::optional<ClipRectI> currentClip(const ClipStack& stack);

// A canvas filled with one colour, copied rather than blended.
RgbaImage makeCanvas(std::uint32_t width, std::uint32_t height, Color background);

// The canvas makeCanvas and then drawBox under the clip leave. A box with an
// opaque fill (a panel's background) is painted with the background, each pixel
// written once.
RgbaImage makeCanvasWithBox(std::uint32_t width, std::uint32_t height, Color background,
                            const std::optional<ClipRectI>& clip, const BoxCommand& box,
                            CancelCheck& cancel);

// A whole-pixel coordinate (already floored, ceiled or rounded) as a pixel index,
// saturated to the int32 range; none for NaN, which draws nothing.
inline std::optional<std::int64_t> pixelIndex(float whole) {
    if (whole != whole) return std::nullopt;
    if (whole <= -2147483648.0f) return -2147483648;  // exactly INT32_MIN
    if (whole >= 2147483648.0f) return 2147483647;    // the first float above INT32_MAX
    return static_cast<std::int64_t>(whole);
}

// pixelIndex(std::roundf(value)) without the library call, for per-marker loops.
inline std::optional<std::int64_t> roundedPixelIndex(float value) {
    if (value > -8388608.0f && value < 8388608.0f) {
        const auto whole = static_cast<std::int64_t>(value);    // toward zero
        const float rest = value - static_cast<float>(whole);  // exact below 2^23
        return whole + std::int64_t{rest >= 0.5f} - std::int64_t{rest <= -0.5f};
    }
    return pixelIndex(value);  // NaN, or a float that is already whole
}

// A rectangle's pixels x0 <= x < x1, y0 <= y < y1: floor of the near edges,
// ceil of the far ones (x + w and y + h added in float); none when any is NaN.
struct PixelRange {
    std::int64_t x0, y0, x1, y1;
};
std::optional<PixelRange> pixelRange(const RectF& rect);

void blendPixel(RgbaImage& canvas, std::int32_t x, std::int32_t y, Color color, const std::optional<ClipRectI>& clip);

// The painting operations count their work into the check as they go.
void drawBox(RgbaImage& canvas, const std::optional<ClipRectI>& clip, const BoxCommand& box, CancelCheck& cancel);

// The outline is drawn inward from the rectangle's edge; color is r | g << 8 | b << 16 | a << 24.
void strokeRect(RgbaImage& canvas, const RectF& rect, std::uint32_t color, const std::optional<ClipRectI>& clip,
                float width, CancelCheck& cancel);

void drawPolyline(RgbaImage& canvas, const std::optional<ClipRectI>& clip, const PolylineCommand& line,
                  CancelCheck& cancel);

// The rectangle's pixel range cut to the canvas and to the current clip; none
// when no pixel is left.
std::optional<ClipRectI> clipWithin(const RectF& rect, std::uint32_t canvasWidth, std::uint32_t canvasHeight,
                                    const std::optional<ClipRectI>& current);

void pushClipRect(const PushClipRectCommand& command, ClipStack& stack, std::uint32_t canvasWidth,
                  std::uint32_t canvasHeight);
void popClipRect(ClipStack& stack);

std::uint32_t packColor(Color color);
Color unpackColor(std::uint32_t packed);
