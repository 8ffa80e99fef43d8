/*
 * Blends one colour over RGBA pixels with the straight-alpha over rule, and bounds painting to the
 * canvas and clip. SpanBlender works out the colour's alpha terms once. For a translucent colour
 * it can also tabulate the result over every opaque grey level, because over an opaque pixel each
 * channel's output depends only on that channel's byte. blendRect cuts a rectangle to the area and
 * passes each row to blendRun.
 */
#include "render/span_blend.h"

#include <algorithm>
#include <cmath>

namespace {

// k / 255 for every byte, the same float the pixel rule divides out each time.
const std::array<float, 256> kUnit = [] {
    std::array<float, 256> unit{};
    for (int k = 0; k < 256; ++k) unit[static_cast<std::size_t>(k)] = static_cast<float>(k) / 255.0f;
    return unit;
}();

// Rounds to nearest, then clamps to 0..255: 255.6 rounds to 256 and is clamped to 255.
std::uint8_t toByte(float value) {
    return static_cast<std::uint8_t>(std::clamp(std::roundf(value), 0.0f, 255.0f));
}

}  // namespace

PaintArea paintArea(const RgbaImage& canvas, const std::optional<ClipRectI>& clip) {
    PaintArea area{0, 0, canvas.width, canvas.height};
    if (clip) {
        area.x0 = std::max<std::int64_t>(area.x0, clip->x0);
        area.y0 = std::max<std::int64_t>(area.y0, clip->y0);
        area.x1 = std::min<std::int64_t>(area.x1, clip->x1);
        area.y1 = std::min<std::int64_t>(area.y1, clip->y1);
    }
    return area;
}

SpanBlender::SpanBlender(Color color, bool withOpaqueTable)
    : color_(color),
      sourceWord_(0),
      sourceAlpha_(kUnit[color.a]),
      inverse_(1.0f - sourceAlpha_),
      sourceTerm_{kUnit[color.r] * sourceAlpha_, kUnit[color.g] * sourceAlpha_, kUnit[color.b] * sourceAlpha_} {
    const std::uint8_t bytes[4] = {color.r, color.g, color.b, color.a};
    std::memcpy(&sourceWord_, bytes, 4);
    sourceWords_.fill(sourceWord_);
    if (!withOpaqueTable || color.a == 255) return;
    for (int value = 0; value < 256; ++value) {
        std::uint8_t pixel[4] = {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value),
                                 static_cast<std::uint8_t>(value), 255};
        blendFormula(pixel);
        for (std::size_t channel = 0; channel < 3; ++channel) {
            overOpaque_[channel * 256 + static_cast<std::size_t>(value)] = pixel[channel];
        }
        opaqueAlpha_ = pixel[3];
    }
    opaqueTable_ = true;
}

void SpanBlender::blendFormula(std::uint8_t* pixel) const {
    const float destinationAlpha = kUnit[pixel[3]];
    const float outAlpha = destinationAlpha * inverse_ + sourceAlpha_;
    // outAlpha is zero only when the colour and the pixel are both fully transparent; the pixel
    // becomes all zeros instead of dividing by zero.
    if (outAlpha <= 0.0f) {
        pixel[0] = pixel[1] = pixel[2] = pixel[3] = 0;
        return;
    }
    for (std::size_t channel = 0; channel < 3; ++channel) {
        const float mixed = sourceTerm_[channel] + (kUnit[pixel[channel]] * destinationAlpha) * inverse_;
        // Dividing by outAlpha undoes the premultiplication: red 255 at alpha 128 over opaque
        // black gives mixed 0.502 and outAlpha 1, so the byte is 128.
        pixel[channel] = toByte(mixed / outAlpha * 255.0f);
    }
    pixel[3] = toByte(outAlpha * 255.0f);
}

void blendRect(RgbaImage& canvas, const PaintArea& area, std::int64_t x0, std::int64_t y0, std::int64_t x1,
               std::int64_t y1, const SpanBlender& blender, CancelCheck& cancel) {
    x0 = std::max(x0, area.x0);
    x1 = std::min(x1, area.x1);
    if (x0 >= x1) return;
    const auto width = static_cast<std::size_t>(x1 - x0);
    const std::int64_t top = std::max(y0, area.y0);
    y1 = std::min(y1, area.y1);
    for (std::int64_t y = top; y < y1; ++y) {
        blender.blendRun(pixelAt(canvas, x0, y), width);
        // Counts work in batches of 256 rows of width pixels each; a final batch of fewer rows is
        // not counted here.
        if (((y - top) & 255) == 255) cancel.count(256 * width);
    }
}
