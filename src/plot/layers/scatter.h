#pragma once
// Scatter layers: rows become marker positions through the axis mapping with a
// deterministic jitter, grouped into marker commands by their bin categories,
// with an optional mean point last.

#include "plot/resolve/axis_domain_types.h"
#include "plot/bind/bound_ir.h"
#include "plot/layers/layer_context.h"
#include "plot/resolve/resolved_plot.h"
#include "template/plot_spec.h"

#include <cstddef>

// Throws std::runtime_error "resolvePlotIR: ..."; nothing partial is returned.
ResolvedLayer resolveScatterLayer(const LayerContext& context);
