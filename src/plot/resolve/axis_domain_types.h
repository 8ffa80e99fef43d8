#pragma once
// The value range of an axis and the axis mapping, the rule every layer uses
// to turn a data value into a pixel coordinate.

#include "base/narrow_float.h"
#include "plot/resolve/draw_commands.h"
#include "template/plot_spec.h"

#include <cstdint>

// The position of an axis in a panel; per-axis arrays are in this order.
enum class AxisSlot : std::uint8_t { X = 0, XSecondary = 1, Y = 2, YSecondary = 3 };

// The panel's spec of the axis in slot.
inline const AxisSpec& axisSpec(const PanelSpec& panel, AxisSlot slot) {
    switch (slot) {
        case AxisSlot::X: return panel.xAxis;
        case AxisSlot::XSecondary: return panel.xSecondary;
        case AxisSlot::Y: return panel.yAxis;
        case AxisSlot::YSecondary: return panel.ySecondary;
    }
    return panel.xAxis;
}

// The slot's key in a panel's template object, as locations name it.
inline const char* axisSlotKey(AxisSlot slot) {
    switch (slot) {
        case AxisSlot::X: return "xAxis";
        case AxisSlot::XSecondary: return "xSecondary";
        case AxisSlot::Y: return "yAxis";
        case AxisSlot::YSecondary: return "ySecondary";
    }
    return "xAxis";
}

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
