#pragma once
// Shared by the renderer tests: small canvases, pixel reads, and the pixel rule
// written out in the formula's own words.

#include "render/cancel_check.h"
#include "render/canvas.h"

#include <cmath>
#include <cstdint>

namespace rendertest {

inline Color pixel(const RgbaImage& canvas, std::int64_t x, std::int64_t y) {
    const std::uint8_t* p = canvas.pixels.data() + (static_cast<std::size_t>(y) * canvas.width + static_cast<std::size_t>(x)) * 4;
    return Color{p[0], p[1], p[2], p[3]};
}

// Source-over on straight alpha in float: sa, da, inv = 1 - sa, outA = da x inv + sa,
// channel = ((src / 255) x sa + ((dst / 255) x da) x inv) / outA x 255, rounded.
inline Color expectedBlend(Color src, Color dst) {
    const float sa = static_cast<float>(src.a) / 255.0f;
    const float da = static_cast<float>(dst.a) / 255.0f;
    const float inv = 1.0f - sa;
    const float outA = da * inv + sa;
    if (outA <= 0.0f) return Color{0, 0, 0, 0};
    auto channel = [&](std::uint8_t s, std::uint8_t d) {
        const float sum = (static_cast<float>(s) / 255.0f) * sa;
        const float kept = ((static_cast<float>(d) / 255.0f) * da) * inv;
        const float v = std::roundf((sum + kept) / outA * 255.0f);
        return static_cast<std::uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
    };
    const float a = std::roundf(outA * 255.0f);
    return Color{channel(src.r, dst.r), channel(src.g, dst.g), channel(src.b, dst.b),
                 static_cast<std::uint8_t>(a < 0 ? 0 : a > 255 ? 255 : a)};
}

// Pixels equal to `color`, counted over the whole canvas.
inline int countPixels(const RgbaImage& canvas, Color color) {
    int count = 0;
    for (std::uint32_t y = 0; y < canvas.height; ++y) {
        for (std::uint32_t x = 0; x < canvas.width; ++x) count += pixel(canvas, x, y) == color;
    }
    return count;
}

// A check without a function: painting that is never abandoned.
inline CancelCheck& neverCancel() {
    static CancelCheck check;
    return check;
}

inline const Color kWhite{255, 255, 255, 255};
inline const Color kClear{0, 0, 0, 0};

}  // namespace rendertest
