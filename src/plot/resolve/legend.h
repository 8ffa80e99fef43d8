#pragma once
// Legends: each visible legend is laid out (rows of icon and label, measured),
// then the laid-out legends are stacked in their placement area.

#include "plot/resolve/draw_commands.h"
#include "plot/resolve/resolved_plot.h"
#include "template/plot_spec.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace Kestrin {
class ITextEngine;
}

// One row: the icon, then the optional label.
struct LegendEntry {
    MarkersCommand icon;  // positions still empty
    RectF iconBox;        // x, y from the element's iconBox (0 when unset); the icon's width and height
    std::optional<TextCommand> label;  // present when visible; its box holds the measured size
    float rowWidth = 0;
    float rowHeight = 0;
};

struct LaidOutLegend {
    std::uint64_t legendIndex = 0;  // position in the figure's legend list, hidden legends counted
    float width = 0;
    float height = 0;
    std::vector<LegendEntry> entries;  // element order
};

// legendIndex names the legend in messages ("figure.legends[i]"); a null engine
// fails at the first visible label.
LaidOutLegend layoutLegend(const LegendSpec& legend, std::uint64_t legendIndex, const Kestrin::ITextEngine* engine);

// Places the laid-out legends whose overlay flag equals overlay in area, in the
// top, middle and bottom groups, and fills their slots of results (one slot per
// laid-out legend, same order). The icons and labels of the placed legends are
// moved out of laidOut.
void placeLegends(std::vector<LaidOutLegend>& laidOut, const PlotSpec& spec,
                  std::vector<std::optional<ResolvedLegend>>& results, bool overlay, const RectF& area);
