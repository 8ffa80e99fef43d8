#pragma once
// The value range of an axis and the axis mapping, the rule every layer uses
// to turn a data value into a pixel coordinate.

#include "base/narrow_float.h"
#include "plot/draw/draw_commands.h"

#include <cstdint>

// The position of an axis in a panel; per-axis arrays are in this order.
enum class AxisSlot : std::uint8_t { X = 0, XSecondary = 1, Y = 2, YSecondary = 3 };

// The range the axis spans from its start (left or bottom) to its end.
struct AxisDomain {
    double min = 0;
    double max = 0;
};

// t in double, the product in double, rounded to float, then the origin added in
// float; no clamping, no rounding to whole pixels.
inline float mapAxisValue(double value, const AxisDomain& domain, const RectF& rect, bool horizontal,
                          bool invert) {
    const double span = domain.max - domain.min;
    const double t = span == 0 ? 0.5 : (value - domain.min) / span;
    if (horizontal) {
        const double s = invert ? 1 - t : t;
        return narrowToFloat(static_cast<double>(rect.width) * s) + rect.x;
    }
    const double s = invert ? t : 1 - t;
    return narrowToFloat(static_cast<double>(rect.height) * s) + rect.y;
}
