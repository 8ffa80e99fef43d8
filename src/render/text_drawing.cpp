/*
 * Stamps a text command's glyphs onto an RGBA canvas. drawText lays the string out once in a frame
 * that is the box, or the box with width and height swapped for the vertical orientations. It
 * offsets the layout by the alignment and narrows the clip to the box when asked. Each placed
 * glyph's bitmap comes from the cache or is rasterized, then GlyphStamp lays it on the paint area,
 * either directly or turned a quarter turn. Only bitmap cells that land inside the area are
 * visited: found by subtraction for horizontal text and by firstWhere's bisection for turned text.
 */
#include "render/text_drawing.h"

#include "render/span_blend.h"

#include <algorithm>
#include <cmath>

namespace {

// The smallest i in [0, count) for which the monotone test holds, else count.
template <typename Test>
std::int64_t firstWhere(std::int64_t count, Test holds) {
    // The test is false up to some index and true after it. For tests false, false, true, true
    // with count 4, the loop returns 2, and with count 0 it returns 0.
    std::int64_t low = 0, high = count;
    while (low < high) {
        const std::int64_t mid = low + (high - low) / 2;
        if (holds(mid)) high = mid; else low = mid + 1;
    }
    return low;
}

// Where the glyphs may paint: the current clip, cut to the box's pixel range
// when the text is clipped to its box.
struct TextClip {
    bool paints = true;
    std::optional<ClipRectI> clip;
};

TextClip effectiveClip(const RgbaImage& canvas, const std::optional<ClipRectI>& clip, const TextCommand& text) {
    if (!text.clipToBox) return {true, clip};
    // A box that covers no pixel of the canvas (or of the clip) paints nothing.
    const auto limit = clipWithin(text.box, canvas.width, canvas.height, clip);
    return {limit.has_value(), limit};
}

struct GlyphStamp {
    RgbaImage& canvas;
    PaintArea area;
    const TextCommand& text;

    // k is the glyph's coverage byte and scales the text colour's alpha with rounding. k 128 with
    // alpha 200 gives 100.4, so 100. k 1 with alpha 100 gives 0.39, which rounds to 0, and that
    // pixel is skipped. A blender without the opaque table is built per pixel, because each pixel
    // can carry its own alpha.
    void blendCoverage(std::int64_t x, std::int64_t y, std::uint8_t k) {
        if (k == 0 || x < area.x0 || x >= area.x1 || y < area.y0 || y >= area.y1) return;
        const float alpha = std::min(std::roundf((static_cast<float>(k) / 255.0f) * static_cast<float>(text.color.a)), 255.0f);
        if (alpha <= 0) return;
        SpanBlender({text.color.r, text.color.g, text.color.b, static_cast<std::uint8_t>(alpha)}).blend(pixelAt(canvas, x, y));
    }

    // Horizontal: the origin rounded once, the bitmap laid on the pixel grid.
    void horizontal(const Kestrin::RasterizedGlyph& glyph, float lx0, float ly0) {
        const auto gx = pixelIndex(std::roundf(lx0 + text.box.x));
        const auto gy = pixelIndex(std::roundf(ly0 + text.box.y));
        if (!gx || !gy) return;
        // The bitmap's rows and columns are cut to the area before looping. A glyph whose top
        // lands at gy = -3 with area.y0 = 0 starts at row 3, and r1 stops where gy + r would reach
        // area.y1.
        const std::int64_t r0 = std::max<std::int64_t>(0, area.y0 - *gy);
        const std::int64_t r1 = std::min<std::int64_t>(glyph.height, area.y1 - *gy);
        const std::int64_t c0 = std::max<std::int64_t>(0, area.x0 - *gx);
        const std::int64_t c1 = std::min<std::int64_t>(glyph.width, area.x1 - *gx);
        for (std::int64_t r = r0; r < r1; ++r) {
            const std::uint8_t* row = glyph.coverage.data() + r * glyph.width;
            for (std::int64_t c = c0; c < c1; ++c) blendCoverage(*gx + c, *gy + r, row[c]);
        }
    }

    // Clockwise: x falls as the bitmap row grows, y rises with the column; the
    // rows and columns that land on the area are found by bisection.
    void turned(const Kestrin::RasterizedGlyph& glyph, float lx0, float ly0, bool clockwise) {
        const RectF& box = text.box;
        // along maps bitmap column c to a canvas y, and across maps bitmap row r to a canvas x.
        // Counter-clockwise, y is measured up from the box's last row; clockwise, x is measured
        // left from the box's last column.
        auto along = [&](std::int64_t c) -> std::optional<std::int64_t> {
            const float lx = static_cast<float>(c) + lx0;
            return pixelIndex(std::roundf(clockwise ? box.y + lx : ((box.y + box.height) - 1) - lx));
        };
        auto across = [&](std::int64_t r) -> std::optional<std::int64_t> {
            const float ly = static_cast<float>(r) + ly0;
            return pixelIndex(std::roundf(clockwise ? ((box.x + box.width) - 1) - ly : box.x + ly));
        };
        if (!along(0) || !across(0)) return;
        // Columns run along y (down for clockwise, up otherwise), rows across x.
        const auto columnRange = [&] {
            if (clockwise) {
                return std::pair{firstWhere(glyph.width, [&](std::int64_t c) { return *along(c) >= area.y0; }),
                                 firstWhere(glyph.width, [&](std::int64_t c) { return *along(c) >= area.y1; })};
            }
            return std::pair{firstWhere(glyph.width, [&](std::int64_t c) { return *along(c) < area.y1; }),
                             firstWhere(glyph.width, [&](std::int64_t c) { return *along(c) < area.y0; })};
        }();
        // Clockwise, across falls as r grows, so the range runs from the first row left of x1 to
        // the first row left of x0; otherwise it rises.
        const auto rowRange = [&] {
            if (clockwise) {
                return std::pair{firstWhere(glyph.height, [&](std::int64_t r) { return *across(r) < area.x1; }),
                                 firstWhere(glyph.height, [&](std::int64_t r) { return *across(r) < area.x0; })};
            }
            return std::pair{firstWhere(glyph.height, [&](std::int64_t r) { return *across(r) >= area.x0; }),
                             firstWhere(glyph.height, [&](std::int64_t r) { return *across(r) >= area.x1; })};
        }();
        for (std::int64_t r = rowRange.first; r < rowRange.second; ++r) {
            const std::uint8_t* row = glyph.coverage.data() + r * glyph.width;
            const std::int64_t x = *across(r);
            for (std::int64_t c = columnRange.first; c < columnRange.second; ++c) blendCoverage(x, *along(c), row[c]);
        }
    }
};

}  // namespace

void drawText(RgbaImage& canvas, const std::optional<ClipRectI>& clip, const TextCommand& text,
              const Kestrin::ITextEngine& engine, GlyphCache& cache, CancelCheck& cancel) {
    if (text.text.empty()) return;
    const bool horizontal = text.orientation == TextOrientation::Horizontal;
    // For the vertical orientations the frame is the box turned, so its width is the box's height.
    const float frameW = horizontal ? text.box.width : text.box.height;
    const float frameH = horizontal ? text.box.height : text.box.width;
    Kestrin::LayoutOptions options;
    options.wrapMode = text.wrapMode;
    if (text.wrapMode != TextWrapMode::None) options.maxWidth = std::max(0.0f, frameW);
    const Kestrin::TextLayout layout =
        engine.layoutText(text.fontFamily, text.fontWeight, text.fontStyle, text.fontSize, text.text, options);

    // With frameW 100 and a layout width of 60, Center gives 20 and Right gives 40. A layout wider
    // than the frame gives a negative offset.
    const float offX = text.hAlign == HAlign::Center  ? (frameW - layout.width) * 0.5f
                       : text.hAlign == HAlign::Right ? frameW - layout.width
                                                      : 0.0f;
    const float offY = text.vAlign == VAlign::Middle   ? (frameH - layout.height) * 0.5f
                       : text.vAlign == VAlign::Bottom ? frameH - layout.height
                                                       : 0.0f;
    // The clip is judged only after layout, so a layout failure propagates even for a box that
    // paints nothing.
    const TextClip limit = effectiveClip(canvas, clip, text);
    if (!limit.paints) return;
    const auto* stbEngine = dynamic_cast<const Kestrin::StbTextEngine*>(&engine);
    // Any engine but the stb one gets the box outlined in the text colour at width 1 under the
    // same clip, and this happens before the alpha test.
    if (stbEngine == nullptr) {
        strokeRect(canvas, text.box, packColor(text.color), limit.clip, 1.0f, cancel);
        return;
    }
    if (text.color.a == 0) return;

    GlyphStamp stamp{canvas, paintArea(canvas, limit.clip), text};
    if (stamp.area.empty()) return;
    for (const Kestrin::PositionedGlyph& placed : layout.glyphs) {
        // The key holds the engine's address as well as font, code point and size, so bitmaps stay
        // apart per engine.
        GlyphCacheKey key{stbEngine, text.fontFamily, text.fontWeight, text.fontStyle, placed.codePoint, text.fontSize};
        auto found = cache.find(key);
        Kestrin::RasterizedGlyph uncached;
        const Kestrin::RasterizedGlyph* glyph = nullptr;
        if (found != cache.end()) {
            glyph = &found->second;
        } else {
            uncached = stbEngine->rasterizeGlyph(placed.codePoint, text.fontFamily, text.fontWeight, text.fontStyle,
                                                 text.fontSize);
            // A bitmap larger than kMaxCachedGlyphBytes is not stored. It lives in uncached for
            // this glyph only and is rasterized again the next time it is needed.
            if (uncached.coverage.size() <= kMaxCachedGlyphBytes) {
                glyph = &cache.emplace(std::move(key), std::move(uncached)).first->second;
            } else {
                glyph = &uncached;
            }
        }
        // Work is counted by the bitmap's byte count before the empty test, so an empty glyph
        // counts 0.
        cancel.count(glyph->coverage.size());
        if (glyph->width <= 0 || glyph->height <= 0 || glyph->coverage.empty()) continue;
        const float lx0 = (offX + placed.x) + static_cast<float>(glyph->offsetX);
        const float ly0 = (offY + placed.baselineY) + static_cast<float>(glyph->offsetY);
        if (horizontal) {
            stamp.horizontal(*glyph, lx0, ly0);
        } else {
            // Any orientation other than Horizontal and VerticalClockwise is drawn
            // counter-clockwise.
            stamp.turned(*glyph, lx0, ly0, text.orientation == TextOrientation::VerticalClockwise);
        }
    }
}
