// The frame of a figure: padding, the title band, the legend band at the right,
// and the panel grid in the area that remains.

#include "plot/resolve/resolve_plot.h"

#include "plot/resolve/figure_budget.h"
#include "plot/resolve/legend.h"
#include "plot/resolve/resolve_error.h"
#include "plot/resolve/resolve_panel.h"
#include "plot/resolve/text_box.h"
#include "plot/resolve/value_parsers.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

namespace {

// The figure inside its padding, below its title; the title goes into plot.
RectF layoutArea(const FigureSpec& figure, const Kestrin::ITextEngine* engine, ResolvedPlot& plot) {
    const PaddingSpec& padding = figure.padding;
    if (padding.left < 0 || padding.right < 0 || padding.top < 0 || padding.bottom < 0) {
        throwResolveFailure("figure padding must be non-negative");
    }
    const RectF content{padding.left, padding.top,
                        static_cast<float>(figure.width) - padding.left - padding.right,
                        static_cast<float>(figure.height) - padding.top - padding.bottom};
    if (content.width <= 0 || content.height <= 0) {
        throwResolveFailure("figure padding leaves no usable space");
    }
    ResolvedTitle title = resolveFigureTitle(figure, content, engine);
    plot.title = std::move(title.title);
    const RectF area{content.x, content.y + title.height, content.width, content.height - title.height};
    if (area.width <= 0 || area.height <= 0) {
        throwResolveFailure("figure title and padding leave no panel layout space");
    }
    return area;
}

// Lays the visible legends out, places them (a band at the right edge for the
// non-overlay ones, over the panels for the rest) and returns the panel area.
RectF placeAllLegends(const PlotSpec& spec, const RectF& area, const Kestrin::ITextEngine* engine,
                      ResolvedPlot& plot) {
    std::vector<LaidOutLegend> laidOut;
    float band = 0;
    const std::vector<LegendSpec>& legends = spec.figure.legends;
    for (std::size_t i = 0; i < legends.size(); ++i) {
        if (!legends[i].visible) continue;
        laidOut.push_back(layoutLegend(legends[i], i, engine));
        if (!legends[i].overlay) band = std::max(band, laidOut.back().width);
    }
    if (band >= area.width) {
        throwResolveFailure("non-overlay legends leave no panel layout width");
    }
    const RectF legendBand{area.x + (area.width - band), area.y, band, area.height};
    const RectF panelArea{area.x, area.y, area.width - band, area.height};
    std::vector<std::optional<ResolvedLegend>> placed(laidOut.size());
    placeLegends(laidOut, spec, placed, false, legendBand);
    placeLegends(laidOut, spec, placed, true, panelArea);
    for (std::optional<ResolvedLegend>& legend : placed) {
        if (legend) plot.legends.push_back(std::move(*legend));
    }
    return panelArea;
}

void checkGrid(const LayoutSpec& layout) {
    if (layout.rows == 0 || layout.cols == 0) {
        throwResolveFailure("layout rows/cols must be greater than zero");
    }
}

struct CellSize {
    float width = 0;
    float height = 0;
};

// The size of every cell of the grid, the gaps taken out of the panel area.
CellSize gridCellSize(const LayoutSpec& layout, const RectF& panelArea) {
    if (layout.gap < 0) {
        throwResolveFailure("layout gap must be non-negative");
    }
    const float rows = static_cast<float>(layout.rows);
    const float cols = static_cast<float>(layout.cols);
    const float usableWidth = panelArea.width - (cols - 1) * layout.gap;
    const float usableHeight = panelArea.height - (rows - 1) * layout.gap;
    if (usableWidth <= 0 || usableHeight <= 0) {
        throwResolveFailure("panel gaps leave no positive panel layout space");
    }
    return {usableWidth / cols, usableHeight / rows};
}

}  // namespace

ResolvedPlot resolvePlotIR(const PlotSpec& spec, const BoundIR& bound, const Kestrin::ITextEngine* engine) {
    const FigureSpec& figure = spec.figure;
    ResolvedPlot plot;
    plot.width = figure.width;
    plot.height = figure.height;
    plot.background = parseColor(figure.background, "figure.background");

    const RectF area = layoutArea(figure, engine, plot);
    const RectF panelArea = placeAllLegends(spec, area, engine, plot);

    const LayoutSpec& layout = spec.layout;
    checkGrid(layout);
    const std::uint64_t cells = std::uint64_t{layout.rows} * layout.cols;
    const std::size_t panelCount = static_cast<std::size_t>(std::min<std::uint64_t>(cells, spec.panels.size()));
    plot.panels.reserve(panelCount);
    const BoundLayerMap layers = makeBoundLayerMap(bound);
    checkFigureBudget(spec, bound, panelCount);

    // The gaps are checked when the first visible panel needs its cell, so a
    // grid without one is never refused for them.
    std::optional<CellSize> cellSize;
    for (std::size_t i = 0; i < panelCount; ++i) {
        const PanelSpec& panel = spec.panels[i];
        if (!panel.visible) continue;
        if (!cellSize) cellSize = gridCellSize(layout, panelArea);
        const std::uint32_t index = static_cast<std::uint32_t>(i);
        const float row = static_cast<float>(index / layout.cols);
        const float col = static_cast<float>(index % layout.cols);
        const RectF cell{panelArea.x + col * (cellSize->width + layout.gap),
                         panelArea.y + row * (cellSize->height + layout.gap), cellSize->width, cellSize->height};
        plot.panels.push_back(resolvePanel(panel, i, cell, layers, bound, engine));
    }
    return plot;
}
