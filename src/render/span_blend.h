#pragma once
// The pixel rule applied along runs of pixels: one colour's constants computed
// once, a table for opaque destinations, and the paintable area (canvas and clip)
// that every loop is cut to first. Results equal blendPixel's to the byte.

#include "render/canvas.h"
#include "render/cancel_check.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>

// Canvas and clip together, as the half-open rectangle that may be painted.
struct PaintArea {
    std::int64_t x0 = 0;
    std::int64_t y0 = 0;
    std::int64_t x1 = 0;
    std::int64_t y1 = 0;

    bool empty() const { return x0 >= x1 || y0 >= y1; }
};

PaintArea paintArea(const RgbaImage& canvas, const std::optional<ClipRectI>& clip);

class SpanBlender {
public:
    // The table costs 768 blends to build: worth it for colours painted over many pixels.
    explicit SpanBlender(Color color, bool withOpaqueTable = false);

    void blend(std::uint8_t* pixel) const {
        if (color_.a == 255) {
            // inv is 0 and outA exactly 1: the formula returns the source bytes.
            std::memcpy(pixel, &sourceWord_, 4);
        } else if (opaqueTable_ && pixel[3] == 255) {
            pixel[0] = overOpaque_[pixel[0]];
            pixel[1] = overOpaque_[256 + std::size_t{pixel[1]}];
            pixel[2] = overOpaque_[512 + std::size_t{pixel[2]}];
            pixel[3] = opaqueAlpha_;
        } else {
            blendFormula(pixel);
        }
    }

    // count pixels in a row, each blended once.
    void blendRun(std::uint8_t* pixel, std::size_t count) const {
        if (color_.a == 255) {
            copyRun(pixel, count);
            return;
        }
        for (std::size_t i = 0; i < count; ++i) blend(pixel + 4 * i);
    }

private:
    void blendFormula(std::uint8_t* pixel) const;

    // Every pixel of an opaque run takes the source word. A short run (a
    // marker's row) is written in two stores that may overlap, where the loop
    // the compiler vectorises would end in a store per pixel left over; a long
    // one keeps that loop.
    void copyRun(std::uint8_t* pixel, std::size_t count) const {
        if (count > 8) {
            for (std::size_t i = 0; i < count; ++i) std::memcpy(pixel + 4 * i, &sourceWord_, 4);
            return;
        }
        if (count >= 4) {
            std::memcpy(pixel, sourceWords_.data(), 16);
            std::memcpy(pixel + 4 * count - 16, sourceWords_.data(), 16);
            return;
        }
        if (count >= 2) {
            std::memcpy(pixel, sourceWords_.data(), 8);
            std::memcpy(pixel + 4 * count - 8, sourceWords_.data(), 8);
            return;
        }
        if (count == 1) std::memcpy(pixel, sourceWords_.data(), 4);
    }

    Color color_;
    std::uint32_t sourceWord_;  // r, g, b, a in memory order
    std::array<std::uint32_t, 4> sourceWords_;  // the word four times, for runs
    float sourceAlpha_;
    float inverse_;
    std::array<float, 3> sourceTerm_;  // (channel / 255) x alpha
    bool opaqueTable_ = false;
    std::uint8_t opaqueAlpha_ = 0;
    std::array<std::uint8_t, 768> overOpaque_;  // per channel, by destination byte; set only with the table
};

inline std::uint8_t* pixelAt(RgbaImage& canvas, std::int64_t x, std::int64_t y) {
    return canvas.pixels.data() + (static_cast<std::size_t>(y) * canvas.width + static_cast<std::size_t>(x)) * 4;
}

// Blends [x0, x1) of row y once each, cut to the area.
inline void blendRow(RgbaImage& canvas, const PaintArea& area, std::int64_t y, std::int64_t x0, std::int64_t x1,
                     const SpanBlender& blender) {
    if (y < area.y0 || y >= area.y1) return;
    x0 = x0 > area.x0 ? x0 : area.x0;
    x1 = x1 < area.x1 ? x1 : area.x1;
    if (x0 >= x1) return;
    blender.blendRun(pixelAt(canvas, x0, y), static_cast<std::size_t>(x1 - x0));
}

// Blends every pixel of [x0, x1) x [y0, y1) once, cut to the area. Each full
// band of 256 rows is counted into the check; the rest is left to the caller,
// which counts its small rectangles (a marker's, a stamp's) in bulk: the
// check's counter lies in memory that every pixel store may alias, so a count
// per rectangle would cost a load and a store each.
void blendRect(RgbaImage& canvas, const PaintArea& area, std::int64_t x0, std::int64_t y0, std::int64_t x1,
               std::int64_t y1, const SpanBlender& blender, CancelCheck& cancel);
