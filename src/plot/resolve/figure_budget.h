#pragma once
// Caps over the whole figure. Each axis and each histogram has its own cap, but
// a template can repeat them across thousands of panels and layers: these keep
// the sum within what a figure can show, checked before anything is allocated.

#include "plot/bind/bound_ir.h"
#include "template/plot_spec.h"

#include <cstddef>
#include <cstdint>

inline constexpr std::uint64_t maxFigureTicks = 200000;      // major and minor, over every visible axis
inline constexpr std::uint64_t maxFigureBinCells = 10000000;  // bins times colour series, over every histogram

// panelCount: how many panels the grid places. Throws std::runtime_error
// "resolvePlotIR: ... at '<path>'", naming the axis or layer at which a sum
// passes its cap. An axis or layer past its own cap is left to its own message.
void checkFigureBudget(const PlotSpec& spec, const BoundIR& bound, std::size_t panelCount);
