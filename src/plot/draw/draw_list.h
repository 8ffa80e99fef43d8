#pragma once
// The resolved figure flattened into commands in painting order: panels (each
// inside two clips), then legends, then the figure title.

#include "plot/resolve/draw_commands.h"
#include "plot/resolve/resolved_plot.h"

// Copies every record; only the alpha bytes of layer colours change, faded by
// the layer's opacity clamped to [0, 1] (NaN counts as 0).
DrawList generateDrawList(const ResolvedPlot& plot);

// The same list, with the records moved out of the plot instead of copied, so
// a large scatter is not duplicated on its way to the output.
DrawList generateDrawList(ResolvedPlot&& plot);
