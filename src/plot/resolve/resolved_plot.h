#pragma once
// The resolved figure: every visible part is already a finished draw-command
// record in figure pixels. generateDrawList only orders and fades them.

#include "plot/resolve/draw_commands.h"

#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

// Every line has two points, cap butt and join bevel; an invisible axis is empty.
struct ResolvedAxis {
    std::vector<PolylineCommand> gridLines;  // one per major tick when the grid is on
    std::vector<PolylineCommand> tickLines;  // major ticks in order, then minor ticks
    std::vector<TextCommand> tickLabels;     // one per major tick when labels are visible
    std::optional<TextCommand> title;
    std::optional<PolylineCommand> axisLine;
};

struct ScatterGeometry {
    std::vector<MarkersCommand> markers;  // the marker groups, then the mean point
};

struct HistogramGeometry {
    std::vector<BoxCommand> bars;        // bin order, series order within a bin
    std::vector<PolylineCommand> lines;  // mean line, then median line, each when shown
};

using LayerGeometry = std::variant<ScatterGeometry, HistogramGeometry>;

// Opacity is applied to the colours by generateDrawList, not here.
struct ResolvedLayer {
    std::int32_t zIndex = 0;
    float opacity = 1;
    LayerGeometry geometry;
};

struct ResolvedLegend {
    BoxCommand background;
    std::vector<MarkersCommand> icons;  // one per element, each with one position
    std::vector<TextCommand> labels;    // one per element with a visible label
};

struct ResolvedPanel {
    bool visible = true;
    BoxCommand background;  // painted before the panel's other commands
    RectF clipRect;         // the panel's cell
    std::optional<TextCommand> title;
    ResolvedAxis xAxis;
    ResolvedAxis yAxis;
    ResolvedAxis xSecondary;
    ResolvedAxis ySecondary;
    RectF dataClipRect;                // the data rectangle inset by half of each drawn axis line
    std::vector<ResolvedLayer> layers;  // zIndex, then layer index
};

struct ResolvedPlot {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    Color background{0, 0, 0, 255};  // always overwritten from "figure.background"
    std::optional<TextCommand> title;
    std::vector<ResolvedLegend> legends;  // figure legend list order
    std::vector<ResolvedPanel> panels;    // panel list order, visible panels only
};
