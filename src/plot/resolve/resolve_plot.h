#pragma once
// Resolution of a whole figure: its frame, title, legends and panels, from the
// template and the bound data, into the records of resolved_plot.h.

#include "plot/bind/bound_ir.h"
#include "plot/resolve/resolved_plot.h"
#include "template/plot_spec.h"

namespace Kestrin {
class ITextEngine;
}

// Throws std::runtime_error "resolvePlotIR: ..."; the engine may be null, in
// which case the first text to measure fails.
ResolvedPlot resolvePlotIR(const PlotSpec& spec, const BoundIR& bound, const Kestrin::ITextEngine* engine);
