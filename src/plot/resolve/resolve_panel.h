#pragma once
// One visible panel resolved in its grid cell: background, title, the four
// axes, the data clip and the drawable layers in drawing order.

#include "plot/bind/bound_ir.h"
#include "plot/resolve/draw_commands.h"
#include "plot/resolve/resolved_plot.h"
#include "template/plot_spec.h"

#include <cstddef>
#include <cstdint>
#include <unordered_map>

namespace Kestrin {
class ITextEngine;
}

// Bound layers by panelIndex << 32 | layerIndex, pointing into a BoundIR, so a
// panel finds its own layers without scanning them all.
using BoundLayerMap = std::unordered_map<std::uint64_t, const BoundLayer*>;

BoundLayerMap makeBoundLayerMap(const BoundIR& bound);

// panelIndex: the panel's position in the PlotSpec's panel list. Throws
// std::runtime_error "resolvePlotIR: ..."; nothing partial is returned.
ResolvedPanel resolvePanel(const PanelSpec& panel, std::size_t panelIndex, const RectF& cell,
                           const BoundLayerMap& layers, const BoundIR& bound, const Kestrin::ITextEngine* engine);
