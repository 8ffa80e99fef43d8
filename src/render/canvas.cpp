#include "render/canvas.h"

#include "render/span_blend.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

// Stamp j of a segment, on one axis: roundf(d x t + a) with t = j / steps in
// float (the rule writes t x dy for y: the same product). Monotone in j, which
// lets the visible stamps be found by bisection.
struct SegmentAxis {
    float start;
    float delta;
    std::int64_t steps;

    std::int64_t at(std::int64_t j) const {
        const float t = static_cast<float>(j) / static_cast<float>(steps);
        return *pixelIndex(std::roundf(delta * t + start));
    }
};

// The stamps j in [0, steps] whose coordinate lies in [lo, hi], as [first, last];
// first > last when there are none.
std::pair<std::int64_t, std::int64_t> stampsWithin(const SegmentAxis& axis, std::int64_t lo, std::int64_t hi) {
    const bool rising = axis.at(0) <= axis.at(axis.steps);
    // The first j at which the coordinate has passed the bound, seen from the start.
    auto firstPast = [&](auto passed) {
        std::int64_t low = 0, high = axis.steps + 1;
        while (low < high) {
            const std::int64_t mid = low + (high - low) / 2;
            if (passed(axis.at(mid))) high = mid; else low = mid + 1;
        }
        return low;
    };
    if (rising) {
        return {firstPast([&](std::int64_t v) { return v >= lo; }), firstPast([&](std::int64_t v) { return v > hi; }) - 1};
    }
    return {firstPast([&](std::int64_t v) { return v <= hi; }), firstPast([&](std::int64_t v) { return v < lo; }) - 1};
}

// Blends the pixel `times` times; repeating the same colour settles within a few
// hundred blends (alpha only grows, and each channel then moves monotonically),
// after which a further blend changes nothing. Returns the blends done.
std::uint64_t blendRepeatedly(std::uint8_t* pixel, std::int64_t times, const SpanBlender& blender) {
    for (std::int64_t i = 0; i < times; ++i) {
        std::uint8_t before[4];
        std::memcpy(before, pixel, 4);
        blender.blend(pixel);
        if (std::memcmp(before, pixel, 4) == 0) return static_cast<std::uint64_t>(i) + 1;
    }
    return static_cast<std::uint64_t>(times);
}

// Stamps [first, last] counted per pixel instead of painted one by one, for
// brushes so wide that stamping would blend the same pixels millions of times.
// Every stamp has the same colour, so only the count per pixel matters.
void stampByCount(RgbaImage& canvas, const PaintArea& area, const SegmentAxis& xs, const SegmentAxis& ys,
                  std::int64_t first, std::int64_t last, std::int64_t half, const SpanBlender& blender,
                  CancelCheck& cancel) {
    auto clamp = [&](std::pair<std::int64_t, std::int64_t> window) {
        return std::pair{std::max(window.first, first), std::min(window.second, last)};
    };
    std::vector<std::pair<std::int64_t, std::int64_t>> columns;
    columns.reserve(static_cast<std::size_t>(area.x1 - area.x0));
    for (std::int64_t x = area.x0; x < area.x1; ++x) columns.push_back(clamp(stampsWithin(xs, x - half, x + half)));
    for (std::int64_t y = area.y0; y < area.y1; ++y) {
        const auto row = clamp(stampsWithin(ys, y - half, y + half));
        if (row.first > row.second) continue;
        std::uint8_t* pixel = pixelAt(canvas, area.x0, y);
        std::uint64_t blends = 0;
        for (const auto& column : columns) {
            const std::int64_t count = std::min(row.second, column.second) - std::max(row.first, column.first) + 1;
            if (count > 0) blends += blendRepeatedly(pixel, count, blender);
            pixel += 4;
        }
        cancel.count(columns.size() + blends);
    }
}

// Returns the pixels of the stamps painted one by one, for the caller to count.
std::uint64_t stampSegment(RgbaImage& canvas, const PaintArea& area, PointF a, PointF b, std::int64_t half,
                           const SpanBlender& blender, CancelCheck& cancel) {
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    // A NaN or infinite coordinate makes every stamp NaN (0 x inf at j = 0) or
    // saturated off the canvas: the segment paints nothing.
    if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(dx) || !std::isfinite(dy)) return 0;
    const std::int64_t steps = std::max<std::int64_t>(1, *pixelIndex(std::ceil(std::max(std::fabs(dx), std::fabs(dy)))));
    const SegmentAxis xs{a.x, dx, steps};
    const SegmentAxis ys{a.y, dy, steps};
    const auto [xFirst, xLast] = stampsWithin(xs, area.x0 - half, area.x1 - 1 + half);
    const auto [yFirst, yLast] = stampsWithin(ys, area.y0 - half, area.y1 - 1 + half);
    const std::int64_t first = std::max(xFirst, yFirst);
    const std::int64_t last = std::min(xLast, yLast);
    if (first > last) return 0;
    const std::int64_t side = 2 * half + 1;
    const std::int64_t areaPixels = (area.x1 - area.x0) * (area.y1 - area.y0);
    const std::int64_t stampPixels = std::min(side, area.x1 - area.x0) * std::min(side, area.y1 - area.y0);
    if ((last - first + 1) > (4 * areaPixels + 65536) / stampPixels) {
        stampByCount(canvas, area, xs, ys, first, last, half, blender, cancel);
        return 0;
    }
    for (std::int64_t j = first; j <= last; ++j) {
        const std::int64_t px = xs.at(j);
        const std::int64_t py = ys.at(j);
        blendRect(canvas, area, px - half, py - half, px + half + 1, py + half + 1, blender, cancel);
    }
    return static_cast<std::uint64_t>((last - first + 1) * stampPixels);
}

// The pixel's four bytes as one word, stored whole into count pixels.
void fillPixels(std::uint8_t* out, std::int64_t count, Color color) {
    const std::uint8_t rgba[4] = {color.r, color.g, color.b, color.a};
    std::uint32_t word = 0;
    std::memcpy(&word, rgba, 4);
    for (std::int64_t i = 0; i < count; ++i) std::memcpy(out + i * 4, &word, 4);
}

// A canvas of the size, its bytes not yet written.
RgbaImage sizedCanvas(std::uint32_t width, std::uint32_t height) {
    RgbaImage canvas{width, height, {}};
    canvas.pixels.resize(std::size_t{width} * height * 4);
    return canvas;
}

// The background into every pixel but those of `area`, which get `inside`:
// each pixel written once, row by row.
void fillCanvas(RgbaImage& canvas, Color background, const PaintArea& area, Color inside) {
    const std::int64_t width = canvas.width;
    for (std::int64_t y = 0; y < std::int64_t{canvas.height}; ++y) {
        std::uint8_t* row = pixelAt(canvas, 0, y);
        if (area.empty() || y < area.y0 || y >= area.y1) {
            fillPixels(row, width, background);
            continue;
        }
        fillPixels(row, area.x0, background);
        fillPixels(row + area.x0 * 4, area.x1 - area.x0, inside);
        fillPixels(row + area.x1 * 4, width - area.x1, background);
    }
}

}  // namespace

std::optional<ClipRectI> currentClip(const ClipStack& stack) {
    if (stack.empty()) return std::nullopt;
    return stack.back();
}

RgbaImage makeCanvas(std::uint32_t width, std::uint32_t height, Color background) {
    RgbaImage canvas = sizedCanvas(width, height);
    fillCanvas(canvas, background, PaintArea{}, background);
    return canvas;
}

RgbaImage makeCanvasWithBox(std::uint32_t width, std::uint32_t height, Color background,
                            const std::optional<ClipRectI>& clip, const BoxCommand& box, CancelCheck& cancel) {
    if (box.fill.a != 255) {
        RgbaImage canvas = makeCanvas(width, height, background);
        drawBox(canvas, clip, box, cancel);
        return canvas;
    }
    RgbaImage canvas = sizedCanvas(width, height);
    // An opaque fill replaces the pixels of its rectangle cut to the canvas and the clip.
    PaintArea filled = paintArea(canvas, clip);
    const auto range = pixelRange(box.rect);
    filled = range ? PaintArea{std::max(filled.x0, range->x0), std::max(filled.y0, range->y0),
                               std::min(filled.x1, range->x1), std::min(filled.y1, range->y1)}
                   : PaintArea{};
    fillCanvas(canvas, background, filled, box.fill);
    strokeRect(canvas, box.rect, packColor(box.stroke), clip, box.strokeWidth, cancel);
    return canvas;
}

std::optional<PixelRange> pixelRange(const RectF& rect) {
    const auto x0 = pixelIndex(std::floor(rect.x));
    const auto y0 = pixelIndex(std::floor(rect.y));
    const auto x1 = pixelIndex(std::ceil(rect.x + rect.width));
    const auto y1 = pixelIndex(std::ceil(rect.y + rect.height));
    if (!x0 || !y0 || !x1 || !y1) return std::nullopt;
    return PixelRange{*x0, *y0, *x1, *y1};
}

std::uint32_t packColor(Color color) {
    return std::uint32_t{color.r} | std::uint32_t{color.g} << 8 | std::uint32_t{color.b} << 16 |
           std::uint32_t{color.a} << 24;
}

Color unpackColor(std::uint32_t packed) {
    return Color{static_cast<std::uint8_t>(packed), static_cast<std::uint8_t>(packed >> 8),
                 static_cast<std::uint8_t>(packed >> 16), static_cast<std::uint8_t>(packed >> 24)};
}

void blendPixel(RgbaImage& canvas, std::int32_t x, std::int32_t y, Color color, const std::optional<ClipRectI>& clip) {
    const PaintArea area = paintArea(canvas, clip);
    if (x < area.x0 || x >= area.x1 || y < area.y0 || y >= area.y1) return;
    SpanBlender(color).blend(pixelAt(canvas, x, y));
}

void drawBox(RgbaImage& canvas, const std::optional<ClipRectI>& clip, const BoxCommand& box, CancelCheck& cancel) {
    const PaintArea area = paintArea(canvas, clip);
    if (const auto range = pixelRange(box.rect); range && !area.empty()) {
        blendRect(canvas, area, range->x0, range->y0, range->x1, range->y1, SpanBlender(box.fill, true), cancel);
        // The fill's pixels counted once; the outline's four bands lie inside the box.
        const std::int64_t w = std::min(range->x1, area.x1) - std::max(range->x0, area.x0);
        const std::int64_t h = std::min(range->y1, area.y1) - std::max(range->y0, area.y0);
        if (w > 0 && h > 0) cancel.count(static_cast<std::uint64_t>(w * h));
    }
    strokeRect(canvas, box.rect, packColor(box.stroke), clip, box.strokeWidth, cancel);
}

void strokeRect(RgbaImage& canvas, const RectF& rect, std::uint32_t color, const std::optional<ClipRectI>& clip,
                float width, CancelCheck& cancel) {
    if (!(width > 0)) return;
    const std::int64_t n = std::max<std::int64_t>(1, *pixelIndex(std::roundf(width)));
    const PaintArea area = paintArea(canvas, clip);
    const auto range = pixelRange(rect);
    if (!range || area.empty()) return;
    const auto [x0, y0, x1, y1] = *range;
    const SpanBlender blender(unpackColor(color), true);
    // Rows y0 + s and y1 - 1 - s, columns x0 + s and x1 - 1 - s, for s < n: each
    // family is one band, and where bands overlap a pixel is blended once per band.
    if (x0 < x1) {
        blendRect(canvas, area, x0, y0, x1, y0 + n, blender, cancel);
        blendRect(canvas, area, x0, y1 - n, x1, y1, blender, cancel);
    }
    if (y0 < y1) {
        blendRect(canvas, area, x0, y0, x0 + n, y1, blender, cancel);
        blendRect(canvas, area, x1 - n, y0, x1, y1, blender, cancel);
    }
}

void drawPolyline(RgbaImage& canvas, const std::optional<ClipRectI>& clip, const PolylineCommand& line,
                  CancelCheck& cancel) {
    if (line.points.size() < 2) return;
    const auto halfWidth = pixelIndex(std::roundf(0.5f * line.width));
    const PaintArea area = paintArea(canvas, clip);
    if (!halfWidth || area.empty()) return;
    const std::int64_t half = std::max<std::int64_t>(0, *halfWidth);
    const SpanBlender blender(line.color, true);
    for (std::size_t i = 1; i < line.points.size(); ++i) {
        // Finding a segment's visible stamps costs some hundred pixels' work before any is painted.
        cancel.count(256 + stampSegment(canvas, area, line.points[i - 1], line.points[i], half, blender, cancel));
    }
}

std::optional<ClipRectI> clipWithin(const RectF& rect, std::uint32_t canvasWidth, std::uint32_t canvasHeight,
                                    const std::optional<ClipRectI>& current) {
    const auto range = pixelRange(rect);
    if (!range) return std::nullopt;
    ClipRectI clip{static_cast<std::int32_t>(std::max<std::int64_t>(range->x0, 0)),
                   static_cast<std::int32_t>(std::max<std::int64_t>(range->y0, 0)),
                   static_cast<std::int32_t>(std::min<std::int64_t>(range->x1, canvasWidth)),
                   static_cast<std::int32_t>(std::min<std::int64_t>(range->y1, canvasHeight))};
    if (clip.x0 >= clip.x1 || clip.y0 >= clip.y1) return std::nullopt;
    if (current) {
        clip = {std::max(clip.x0, current->x0), std::max(clip.y0, current->y0), std::min(clip.x1, current->x1),
                std::min(clip.y1, current->y1)};
    }
    if (clip.x0 >= clip.x1 || clip.y0 >= clip.y1) return std::nullopt;
    return clip;
}

void pushClipRect(const PushClipRectCommand& command, ClipStack& stack, std::uint32_t canvasWidth,
                  std::uint32_t canvasHeight) {
    // Every push adds one entry, the empty clip when nothing is left, so pops stay paired.
    stack.push_back(clipWithin(command.rect, canvasWidth, canvasHeight, currentClip(stack)).value_or(ClipRectI{}));
}

void popClipRect(ClipStack& stack) {
    if (!stack.empty()) stack.pop_back();
}
