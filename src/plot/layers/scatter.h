#pragma once
// Scatter layers: rows become marker positions through the axis mapping with a
// deterministic jitter, grouped into marker commands by their bin categories,
// with an optional mean point last.

#include "plot/resolve/axis_domain_types.h"
#include "plot/bind/bound_ir.h"
#include "plot/resolve/resolved_plot.h"
#include "template/plot_spec.h"

#include <cstddef>

// xDomain / yDomain and xAxis / yAxis are what the layer's axis roles select
// (only invert is read from the axis specs). Throws std::runtime_error
// "resolvePlotIR: ..."; nothing partial is returned.
ResolvedLayer resolveScatterLayer(const LayerSpec& layer, const BoundLayer& bound, const BoundIR& ir,
                                  std::size_t panelIndex, std::size_t layerIndex, const AxisDomain& xDomain,
                                  const AxisDomain& yDomain, const AxisSpec& xAxis, const AxisSpec& yAxis,
                                  const RectF& dataRect);
