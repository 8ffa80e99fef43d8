/*
 * Caps the work a whole figure can ask for. One running total counts major and minor ticks on
 * visible axes of visible panels. Another counts histogram bin cells over histogram layers in the
 * first panelCount panels. Each total fails as soon as it passes its figure limit, naming the axis
 * or layer that crossed it.
 */
#include "plot/resolve/figure_budget.h"

#include "plot/resolve/axis_measure.h"
#include "plot/layers/histogram.h"
#include "plot/bind/layer_path.h"
#include "plot/resolve/resolve_error.h"

#include <string>

namespace {

void addAxisTicks(const AxisSpec& axis, const std::string& axisPath, std::uint64_t& total) {
    // An axis already over a per-axis limit adds nothing here, so the sum only ever counts tick
    // numbers within those limits.
    if (!axis.visible || axis.tickCount > maxTickCount) return;
    const std::uint64_t minor = minorTickTotal(axis);
    if (minor > maxMinorTicks) return;
    total += axis.tickCount + minor;
    if (total > maxFigureTicks) {
        throwResolveError("ticks across the figure must be <= " + std::to_string(maxFigureTicks),
                          axisPath + ".tickCount");
    }
}

}  // namespace

void checkFigureBudget(const PlotSpec& spec, const BoundIR& bound, std::size_t panelCount) {
    std::uint64_t ticks = 0;
    for (std::size_t i = 0; i < panelCount; ++i) {
        const PanelSpec& panel = spec.panels[i];
        if (!panel.visible) continue;
        const std::string path = panelPath(i);
        addAxisTicks(panel.xAxis, path + ".xAxis", ticks);
        addAxisTicks(panel.yAxis, path + ".yAxis", ticks);
        addAxisTicks(panel.xSecondary, path + ".xSecondary", ticks);
        addAxisTicks(panel.ySecondary, path + ".ySecondary", ticks);
    }

    std::uint64_t cells = 0;
    for (const BoundLayer& layer : bound.layers) {
        if (layer.kind != LayerKind::Histogram || layer.panelIndex >= panelCount) continue;
        const LayerSpec& layerSpec = spec.panels[layer.panelIndex].layers[layer.layerIndex];
        const std::uint64_t bins = layerSpec.histogramConfig.binCount;
        const std::uint64_t series = histogramSeriesCount(layerSpec, layer);
        // A layer with zero bins, too many bins, or a series count whose product with bins would
        // pass the per-layer cap adds nothing. Dividing the cap instead of multiplying keeps this
        // test from overflowing.
        if (bins == 0 || bins > maxHistogramBins || series > maxHistogramBinCells / bins) continue;
        cells += bins * series;
        if (cells > maxFigureBinCells) {
            throwResolveError("histogram bins across the figure must be <= " + std::to_string(maxFigureBinCells),
                              layerPath(layer.panelIndex, layer.layerIndex) + ".config.binCount");
        }
    }
}
