#pragma once
// Histogram layers: binning before the axes exist (the value axis needs the
// largest bin; histogram.cpp), then bars and mean / median lines once the axes
// are placed (histogram_bars.cpp).

#include "plot/resolve/axis_domain_types.h"
#include "plot/bind/bound_ir.h"
#include "plot/layers/layer_context.h"
#include "plot/resolve/resolved_plot.h"
#include "template/plot_spec.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// A template's binCount is any 32-bit number, and edges, series and bars are
// sized from it: these caps keep one layer from outgrowing memory.
inline constexpr std::uint64_t maxHistogramBins = 1000000;
inline constexpr std::uint64_t maxHistogramBinCells = 10000000;  // bins times colour series

// One series per colour category, or a single one without a colour mapping.
inline std::uint64_t histogramSeriesCount(const LayerSpec& layer, const BoundLayer& bound) {
    return bound.colorField ? layer.histogramMapping.colorMapping.categories.size() : 1;
}

struct HistogramSeries {
    std::int32_t colorIndex = -1;  // colour category, -1 without a colour mapping
    std::vector<double> values;    // one per bin, after the value mode
};

struct HistogramPrecompute {
    // binCount + 1, ascending; all 0 for an empty column. The first and the last
    // edge are the bin range, widened around a constant column (5 gives [2.5, 7.5]),
    // which the data axis spans in place of the column's own range.
    std::vector<double> edges;
    std::vector<HistogramSeries> series;   // category order; empty for an empty column
    // Each is computed only for the line the layer shows (it is seen nowhere
    // else) and is 0 otherwise.
    double mean = 0;
    double median = 0;
    bool hasStats = false;  // the column had a value (so a shown mean or median is valid)
    double maxValue = 0;    // largest series value, at least 0
    // The column's smallest and largest value (0 for an empty column): the data
    // axis takes them from here instead of reading the column again.
    double dataMin = 0;
    double dataMax = 0;
};

HistogramPrecompute precomputeHistogram(const LayerSpec& layer, const BoundLayer& bound, const BoundIR& ir,
                                        std::size_t panelIndex, std::size_t layerIndex);

ResolvedLayer buildHistogramSeries(const LayerContext& context, const HistogramPrecompute& precompute);
