// Rasterising one glyph through stb_truetype, with every size worked out in 64
// bits before stb is trusted with it.

#include "base/stage_error.h"
#include "text/glyph_metrics.h"
#include "text/outline_checks.h"
#include "text/stb_fault.h"
#include "text/stb_text_engine.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

namespace Kestrin {

namespace {

// Width times height stays within int32, since the box sizes and stride reach stb as int.
constexpr std::int64_t kMaxBitmapBytes = std::numeric_limits<std::int32_t>::max();
// stb sizes a scanline buffer of 2 x width + 1 floats in int arithmetic.
constexpr std::int64_t kMaxBitmapWidth = std::int64_t{1} << 26;
// Scaled outline coordinates beyond this are no outline of a bitmap we would draw.
constexpr double kMaxScaledCoordinate = 1073741824.0;

// stb's box edge: the font-unit value times the scale in float, floored or ceiled.
std::optional<std::int64_t> boxEdge(float scaled, bool ceiling) {
    // Widened to double before flooring or ceiling, so the edge can be range-checked before
    // narrowing; a NaN or infinite product fails the negated comparison below.
    const double whole = ceiling ? std::ceil(static_cast<double>(scaled)) : std::floor(static_cast<double>(scaled));
    if (!(std::fabs(whole) <= static_cast<double>(std::numeric_limits<std::int32_t>::max()))) return std::nullopt;
    return static_cast<std::int64_t>(whole);
}

// Every coordinate and both control points of every vertex, once scaled, must stay within 2^30, or
// the glyph is left blank.
bool verticesInRange(const stbtt_vertex* vertices, int count, float scale) {
    for (int i = 0; i < count; ++i) {
        const stbtt_vertex& v = vertices[i];
        for (int coordinate : {int(v.x), int(v.y), int(v.cx), int(v.cy), int(v.cx1), int(v.cy1)}) {
            if (!(std::fabs(static_cast<double>(coordinate) * scale) <= kMaxScaledCoordinate)) return false;
        }
    }
    return true;
}

// The bitmap box and coverage into glyph; throws StbFault where stb would misread.
void rasterizeOutline(const LoadedFont& font, int glyphIndex, float scale, RasterizedGlyph& glyph) {
    // Only glyf outlines are walked first; a malformed one throws StbFault, which rasterizeGlyph
    // catches.
    if (font.info.cff.size == 0) checkTrueTypeOutline(font, glyphIndex);
    StbArena arena;
    // A copy, since font is const and shared: only this copy's userdata points at the per-call
    // arena.
    stbtt_fontinfo info = font.info;
    info.userdata = &arena;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // A glyph with no box keeps zero size and only its advance.
    if (stbtt_GetGlyphBox(&info, glyphIndex, &x0, &y0, &x1, &y1) == 0) return;
    // y is negated because bitmap rows run downwards. Box (-10,-20)-(500,700) at scale 0.02 gives
    // left -1, top -14, right 10, bottom 1: an 11 x 15 bitmap.
    const auto left = boxEdge(static_cast<float>(x0) * scale, false);
    const auto top = boxEdge(static_cast<float>(-y1) * scale, false);
    const auto right = boxEdge(static_cast<float>(x1) * scale, true);
    const auto bottom = boxEdge(static_cast<float>(-y0) * scale, true);
    if (!left || !top || !right || !bottom) return;
    const std::int64_t width = *right - *left;
    const std::int64_t height = *bottom - *top;
    // Empty or oversized boxes draw nothing; each edge is within int32, so the int64 product
    // cannot overflow.
    if (width < 1 || height < 1 || width > kMaxBitmapWidth || width * height > kMaxBitmapBytes) return;

    stbtt_vertex* vertices = nullptr;
    const int count = stbtt_GetGlyphShape(&info, glyphIndex, &vertices);
    if (!verticesInRange(vertices, count, scale)) return;
    std::vector<std::uint8_t> coverage(static_cast<std::size_t>(width * height));
    stbtt__bitmap bitmap{static_cast<int>(width), static_cast<int>(height), static_cast<int>(width), coverage.data()};
    // Flatness of 0.35 pixels, no sub-pixel shift, the box's top-left as origin, and invert 1 so
    // the font's upward y maps to downward rows.
    stbtt_Rasterize(&bitmap, 0.35f, vertices, count, scale, scale, 0, 0, static_cast<int>(*left),
                    static_cast<int>(*top), 1, &arena);
    // The fields are filled only after stb has rasterised.
    glyph.width = static_cast<std::int32_t>(width);
    glyph.height = static_cast<std::int32_t>(height);
    glyph.offsetX = static_cast<std::int32_t>(*left);
    glyph.offsetY = static_cast<std::int32_t>(*top);
    glyph.coverage = std::move(coverage);
}

}  // namespace

RasterizedGlyph StbTextEngine::rasterizeGlyph(std::uint32_t codePoint, std::string_view family, std::uint16_t weight,
                                              FontStyle style, float fontSizePx) const {
    // The negated test also rejects NaN; isfinite rejects infinity.
    if (!(fontSizePx > 0) || !std::isfinite(fontSizePx)) {
        throwStageInvalidArgument("StbTextEngine::rasterizeGlyph", "fontSizePx must be positive");
    }
    const LoadedFont& font = resolveFont(family, weight, style);
    const float scale = stbtt_ScaleForMappingEmToPixels(&font.info, fontSizePx);
    const int glyphIndex = glyphIndexOf(font, codePoint);
    RasterizedGlyph glyph;
    // The advance is set before the try, so it survives a faulting outline.
    glyph.advance = static_cast<float>(glyphAdvance(font, glyphIndex)) * scale;
    try {
        rasterizeOutline(font, glyphIndex, scale, glyph);
    } catch (const StbFault&) {
        // A faulting outline leaves a blank glyph that still advances the pen.
        glyph = RasterizedGlyph{0, 0, 0, 0, glyph.advance, {}};
    }
    return glyph;
}

}  // namespace Kestrin
