#pragma once
// An axis as finished draw records: axis line, tick lines, grid lines, tick
// labels and title, placed along one edge of the data rectangle.

#include "plot/resolve/axis_domain_types.h"
#include "plot/resolve/draw_commands.h"
#include "plot/resolve/resolved_plot.h"
#include "template/plot_spec.h"
#include "text/text_engine.h"

#include <string>

// horizontal, secondary: x (true, false), y (false, false), xSecondary (true,
// true), ySecondary (false, true). axisPath: "panels[i].xAxis" and so on. An
// invisible axis is empty and checks nothing.
ResolvedAxis resolveAxis(const AxisSpec& axis, bool horizontal, bool secondary, const RectF& dataRect,
                         const AxisDomain& domain, const Kestrin::ITextEngine* engine, const std::string& axisPath);
