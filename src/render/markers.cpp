#include "render/markers.h"

#include "render/render_error.h"
#include "render/span_blend.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <vector>

namespace {

// Rows kept precomputed up to this radius; larger markers compute each visible row.
constexpr std::int64_t kTabulatedRadius = 1024;

// One marker size of one shape: the half-width of each row, -1 for an empty row.
// Every shape's rows are runs symmetric about the centre column, and their
// half-widths never grow away from the widest row, which is what the outline uses.
class Footprint {
public:
    Footprint(MarkerShape shape, float size) : shape_(shape) {
        halfSize_ = size * 0.5f;
        if (halfSize_ > 0.5f) {
            radius_ = *pixelIndex(std::ceil(halfSize_));
        } else {
            halfSize_ = 0.5f;
            radius_ = 1;
        }
        if (radius_ <= kTabulatedRadius) {
            rows_.resize(static_cast<std::size_t>(2 * radius_ + 1));
            for (std::int64_t dy = -radius_; dy <= radius_; ++dy) {
                rows_[static_cast<std::size_t>(dy + radius_)] = computeHalfWidth(dy);
            }
        }
    }

    float halfSize() const { return halfSize_; }
    std::int64_t radius() const { return radius_; }
    // Every row's half-width from the top, or empty when rows are computed as needed.
    const std::vector<std::int64_t>& rows() const { return rows_; }

    std::int64_t halfWidth(std::int64_t dy) const {
        if (dy < -radius_ || dy > radius_) return -1;
        if (!rows_.empty()) return rows_[static_cast<std::size_t>(dy + radius_)];
        return computeHalfWidth(dy);
    }

    // Pixels of row dy with |dx| at most this have their whole Chebyshev
    // neighbourhood of radius n inside the footprint.
    std::int64_t interiorHalfWidth(std::int64_t dy, std::int64_t n) const {
        // The narrowest row of the window [dy - n, dy + n] is the one furthest from
        // the widest row: the top row for the triangle, the centre for the others.
        const std::int64_t narrowest = shape_ == MarkerShape::Triangle
                                           ? (dy - n < -radius_ ? radius_ + 1 : dy + n)
                                           : (dy < 0 ? -dy : dy) + n;
        return halfWidth(narrowest) - n;
    }

private:
    std::int64_t computeHalfWidth(std::int64_t dy) const {
        const std::int64_t d = radius_;
        switch (shape_) {
            case MarkerShape::Diamond:
                return d - (dy < 0 ? -dy : dy);
            case MarkerShape::Triangle:
                return d - (d + dy) / 2;
            default:
                return circleHalfWidth(dy);
        }
    }

    // The widest dx with halfSize^2 >= dx^2 + dy^2, the integer sum converted to float.
    std::int64_t circleHalfWidth(std::int64_t dy) const {
        const float limit = halfSize_ * halfSize_;
        auto inside = [&](std::int64_t dx) { return limit >= static_cast<float>(dx * dx + dy * dy); };
        const double guess = std::sqrt(std::max(0.0, static_cast<double>(limit) - static_cast<double>(dy) * static_cast<double>(dy)));
        std::int64_t dx = std::min<std::int64_t>(radius_, static_cast<std::int64_t>(std::min(guess, 4.0e9)));
        while (dx + 1 <= radius_ && inside(dx + 1)) ++dx;
        while (dx >= 0 && !inside(dx)) --dx;
        return dx;
    }

    MarkerShape shape_;
    float halfSize_ = 0.5f;  // half the size, at least half a pixel: circle radius, square half side
    std::int64_t radius_ = 1;
    std::vector<std::int64_t> rows_;
};

void checkMarkers(const MarkersCommand& markers) {
    const std::size_t count = markers.positions.size();
    if (markers.fills.empty()) throwDrawMarkersError("fills", "must contain at least one color");
    if (markers.sizes.empty()) throwDrawMarkersError("sizes", "must contain at least one size");
    if (markers.fills.size() != 1 && markers.fills.size() != count) {
        throwDrawMarkersError("fills", "must have size 1 or match 'positions' size");
    }
    if (markers.sizes.size() != 1 && markers.sizes.size() != count) {
        throwDrawMarkersError("sizes", "must have size 1 or match 'positions' size");
    }
}

struct MarkerPaint {
    RgbaImage& canvas;
    const std::optional<ClipRectI>& clip;
    PaintArea area;
    const MarkersCommand& markers;
    std::int64_t ring;  // outline width in pixels, 0 for none
    SpanBlender stroke;
    CancelCheck& cancel;
};

void paintSquare(MarkerPaint& paint, std::int64_t cx, std::int64_t cy, const Footprint& footprint,
                 const SpanBlender& fill) {
    const float halfSide = footprint.halfSize();
    const RectF rect{static_cast<float>(cx) - halfSide, static_cast<float>(cy) - halfSide, halfSide + halfSide,
                     halfSide + halfSide};
    if (const auto range = pixelRange(rect)) {
        blendRect(paint.canvas, paint.area, range->x0, range->y0, range->x1, range->y1, fill, paint.cancel);
    }
    strokeRect(paint.canvas, rect, packColor(paint.markers.stroke), paint.clip, paint.markers.strokeWidth,
               paint.cancel);
}

// A filled marker lying wholly inside the area: its tabulated rows need no cutting.
bool paintInterior(MarkerPaint& paint, std::int64_t cx, std::int64_t cy, const Footprint& footprint,
                   const SpanBlender& fill) {
    const std::int64_t d = footprint.radius();
    const PaintArea& area = paint.area;
    if (paint.ring != 0 || footprint.rows().empty() || cx - d < area.x0 || cx + d >= area.x1 || cy - d < area.y0 ||
        cy + d >= area.y1) {
        return false;
    }
    const std::size_t stride = std::size_t{paint.canvas.width} * 4;
    std::uint8_t* centre = pixelAt(paint.canvas, cx, cy - d);
    for (const std::int64_t w : footprint.rows()) {
        if (w >= 0) fill.blendRun(centre - 4 * w, static_cast<std::size_t>(2 * w + 1));
        centre += stride;
    }
    return true;
}

void paintRows(MarkerPaint& paint, std::int64_t cx, std::int64_t cy, const Footprint& footprint,
               const SpanBlender& fill) {
    if (paintInterior(paint, cx, cy, footprint, fill)) return;
    const std::int64_t d = footprint.radius();
    const std::int64_t top = std::max(-d, paint.area.y0 - cy);
    const std::int64_t bottom = std::min(d, paint.area.y1 - 1 - cy);
    for (std::int64_t dy = top; dy <= bottom; ++dy) {
        const std::int64_t w = footprint.halfWidth(dy);
        if (w < 0) continue;
        // Rows computed one by one belong to markers so large that each row is counted.
        if (footprint.rows().empty()) {
            paint.cancel.count(static_cast<std::uint64_t>(std::min(2 * w + 1, paint.area.x1 - paint.area.x0)));
        }
        const std::int64_t y = cy + dy;
        if (paint.ring == 0) {
            blendRow(paint.canvas, paint.area, y, cx - w, cx + w + 1, fill);
            continue;
        }
        const std::int64_t inner = footprint.interiorHalfWidth(dy, paint.ring);
        if (inner < 0) {
            blendRow(paint.canvas, paint.area, y, cx - w, cx + w + 1, paint.stroke);
            continue;
        }
        blendRow(paint.canvas, paint.area, y, cx - w, cx - inner, paint.stroke);
        blendRow(paint.canvas, paint.area, y, cx - inner, cx + inner + 1, fill);
        blendRow(paint.canvas, paint.area, y, cx + inner + 1, cx + w + 1, paint.stroke);
    }
}

}  // namespace

namespace CpuRenderer {

void drawMarkers(RgbaImage& canvas, const std::optional<ClipRectI>& clip, const MarkersCommand& markers,
                 CancelCheck& cancel) {
    if (markers.positions.empty()) return;
    checkMarkers(markers);
    const PaintArea area = paintArea(canvas, clip);
    if (area.empty()) return;
    std::int64_t ring = 0;
    if (markers.strokeWidth > 0 && markers.shape != MarkerShape::Square) {
        ring = std::max<std::int64_t>(1, *pixelIndex(std::roundf(markers.strokeWidth)));
    }
    MarkerPaint paint{canvas, clip, area, markers, ring, SpanBlender(markers.stroke, true), cancel};
    const bool oneFill = markers.fills.size() == 1;
    const SpanBlender sharedFill(markers.fills.front(), oneFill);
    std::optional<Footprint> footprint;
    std::uint32_t footprintSize = 0;
    // Markers of tabulated rows, at most 2049 x 2049 pixels each, are counted
    // here in bulk: the check's counter lies in memory that every pixel store
    // may alias, and a load and a store per marker would show in a million.
    std::uint64_t work = 0;
    std::uint64_t footprintWork = 0;
    for (std::size_t i = 0; i < markers.positions.size(); ++i) {
        if (work >= 65536) {
            cancel.count(work);
            work = 0;
        }
        ++work;  // a marker off the area paints nothing, but costs its test
        const auto cx = roundedPixelIndex(markers.positions[i].x);
        const auto cy = roundedPixelIndex(markers.positions[i].y);
        if (!cx || !cy) continue;
        const float size = markers.sizes.size() == 1 ? markers.sizes.front() : markers.sizes[i];
        if (!footprint || std::bit_cast<std::uint32_t>(size) != footprintSize) {
            footprint.emplace(markers.shape, size);
            footprintSize = std::bit_cast<std::uint32_t>(size);
            footprintWork = footprint->rows().size() * footprint->rows().size();
        }
        work += footprintWork;
        const auto paintWith = [&](const SpanBlender& fill) {
            if (markers.shape == MarkerShape::Square) {
                paintSquare(paint, *cx, *cy, *footprint, fill);
            } else {
                paintRows(paint, *cx, *cy, *footprint, fill);
            }
        };
        // A per-marker blender is built only when colours vary: an empty optional of
        // one is cleared on every marker, which costs more than painting a small disc.
        if (oneFill) {
            paintWith(sharedFill);
        } else {
            paintWith(SpanBlender(markers.fills[i]));
        }
    }
    cancel.count(work);
}

}  // namespace CpuRenderer
