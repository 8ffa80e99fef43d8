#pragma once
// Double to float as IEEE rounding does, spelled out because a cast of a value
// beyond the float range is undefined in C++.

#include <cmath>
#include <limits>

inline float narrowToFloat(double d) {
    const double magnitude = std::fabs(d);
    if (!(magnitude > std::numeric_limits<float>::max())) {
        return static_cast<float>(d);  // in range, or NaN
    }
    const double halfwayToInfinity = 0x1.ffffffp+127;
    const float limit = magnitude < halfwayToInfinity ? std::numeric_limits<float>::max()
                                                      : std::numeric_limits<float>::infinity();
    return std::copysign(limit, d > 0 ? 1.0f : -1.0f);
}
