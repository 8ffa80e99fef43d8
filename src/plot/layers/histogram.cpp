#include "plot/layers/histogram.h"

#include "plot/layers/category_mapping.h"
#include "plot/layers/histogram_counting.h"
#include "plot/bind/layer_path.h"
#include "plot/layers/numeric_column.h"
#include "plot/resolve/resolve_error.h"
#include "plot/layers/row_halves.h"
#include "plot/resolve/value_parsers.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace {

// The column is read in place, pass by pass, never copied: each pass converts
// the values to double exactly as numericValues would, and works on the two
// halves of the rows side by side. The first finds the extremes and checks
// every value; the second counts, adding the cells for a shown median on the
// way. The row-order sum for a shown mean rides along with the first pass over
// the first half and is carried on by the second over the second half, so that
// its chain of additions, one at a time, is split between the passes.

// The lanes' extremes of both halves; firstSum, when given, receives the
// row-order sum of the first half's values.
template <typename T>
LaneExtremes halvedExtremes(std::span<const T> values, const RowHalves& halves, double* firstSum) {
    std::array<std::optional<LaneExtremes>, 2> parts;
    runHalves(halves, [&](std::size_t half) {
        const std::span<const T> rows = halves.of(values, half);
        if (rows.empty()) return;
        if (half == 1 || firstSum == nullptr) {
            parts[half] = laneExtremes(rows, [](const T*, std::size_t) {});
            return;
        }
        double sum = 0;
        parts[half] = laneExtremes(rows, [&](const T* block, std::size_t count) {
            for (std::size_t i = 0; i < count; ++i) sum += static_cast<double>(block[i]);
        });
        *firstSum = sum;
    });
    if (!parts[0]) return *parts[1];
    return parts[1] ? mergeExtremes(*parts[0], *parts[1]) : *parts[0];
}

// Rows a column needs for each count of a half's arrays before it is halved, so
// that the second half's arrays stay small next to the column.
constexpr std::uint64_t kRowsPerHalfCount = 16;

void applyValueMode(HistogramValueMode mode, const std::vector<double>& edges, double n,
                    std::vector<double>& values, const std::string& path) {
    if (mode == HistogramValueMode::Count) return;
    double running = 0;
    for (std::size_t b = 0; b < values.size(); ++b) {
        switch (mode) {
            case HistogramValueMode::Count:
                break;
            case HistogramValueMode::Normalized:
                values[b] /= n;
                break;
            case HistogramValueMode::Density: {
                const double w = edges[b + 1] - edges[b];
                if (w <= 0) throwResolveError("histogram density requires positive bin widths", path);
                values[b] /= w * n;
                break;
            }
            case HistogramValueMode::CumulativeCount:
                running += values[b];
                values[b] = running;
                break;
            case HistogramValueMode::CumulativeNormalized:
                running += values[b] / n;
                values[b] = running;
                break;
        }
    }
}

}  // namespace

HistogramPrecompute precomputeHistogram(const LayerSpec& layer, const BoundLayer& bound, const BoundIR& ir,
                                        std::size_t panelIndex, std::size_t layerIndex) {
    const std::string path = layerPath(panelIndex, layerIndex);
    if (bound.datasetIndex >= ir.datasets.size()) {
        throwResolveError("histogram dataset index out of range", path);
    }
    const BoundDataset& dataset = ir.datasets[bound.datasetIndex];
    if (bound.xField >= dataset.fields.size()) throwResolveError("histogram data field index out of range", path);
    const DataView& column = dataset.fields[bound.xField];
    const std::string fieldPath = path + ".mapping.data.field";
    if (column.kind != DataKind::Number) throwResolveError("histogram data field must be numeric", fieldPath);

    const HistogramConfigSpec& config = layer.histogramConfig;
    const ColorMappingSpec& colorMapping = layer.histogramMapping.colorMapping;
    const std::string binCountPath = path + ".config.binCount";
    const std::uint64_t binCount = config.binCount;
    if (binCount == 0) throwResolveError("histogram binCount must be > 0", binCountPath);
    if (binCount > maxHistogramBins) throwResolveError("histogram binCount must be <= 1000000", binCountPath);
    const std::uint64_t seriesCount = histogramSeriesCount(layer, bound);
    if (seriesCount > maxHistogramBinCells / binCount) {
        throwResolveError("histogram binCount times color series must be <= 10000000", binCountPath);
    }
    const std::size_t bins = static_cast<std::size_t>(binCount);

    const HistogramStatsSpec& stats = layer.histogramStats;
    HistogramPrecompute result;
    double lo = 0;
    double hi = 0;
    // Each half keeps count arrays of its own, a count per bin and series.
    const RowHalves halves = binCount * seriesCount <= column.count / kRowsPerHalfCount
                                 ? splitRows(column.count)
                                 : RowHalves{0, column.count, false};
    double firstSum = 0;
    const bool hasValues =
        numericFieldRange(column, lo, hi, fieldPath, [&]<typename T>(std::span<const T> values) {
            return halvedExtremes(values, halves, stats.showMeanLine ? &firstSum : nullptr);
        });
    result.edges.assign(bins + 1, 0.0);
    if (!hasValues) return result;
    const double n = static_cast<double>(column.count);
    result.hasStats = true;
    result.dataMin = lo;
    result.dataMax = hi;

    if (lo == hi) {
        const double pad = std::fabs(lo) < 1 ? 0.5 : 0.5 * std::fabs(lo);
        lo -= pad;
        hi += pad;
    }
    const double width = hi - lo;
    if (!std::isfinite(width)) throwResolveError("histogram value range must be finite", fieldPath);
    for (std::size_t j = 0; j <= bins; ++j) {
        result.edges[j] = static_cast<double>(j) / static_cast<double>(bins) * width + lo;
    }

    std::vector<std::uint32_t> rowSeries;
    if (bound.colorField) {
        if (*bound.colorField >= dataset.fields.size()) {
            throwResolveError("histogram color field index out of range", path);
        }
        const std::string mappingPath = path + ".mapping.color.colorMapping-histogram";
        const std::string type = trimLower(colorMapping.type);
        if (!type.empty() && type != "bins") {
            throwResolveError("histogram color mapping type must be 'bins'", mappingPath + ".type");
        }
        if (colorMapping.values.size() < colorMapping.categories.size()) {
            throwResolveError("histogram color bins categories exceed values", mappingPath);
        }
        rowSeries = binCategoryIndices(dataset.fields[*bound.colorField], colorMapping.categories, mappingPath);
        if (rowSeries.size() != column.count) throwResolveError("histogram color field size mismatch", path);
        result.series.resize(colorMapping.categories.size());
        for (std::size_t k = 0; k < result.series.size(); ++k) {
            result.series[k].colorIndex = static_cast<std::int32_t>(k);
        }
    } else {
        result.series.resize(1);
    }

    const HistogramBinning binning(lo, hi, bins);
    const HistogramTally tally =
        tallyHistogram(column, halves, binning, rowSeries, result.series.size(),
                       stats.showMeanLine ? std::optional<double>(firstSum) : std::nullopt, stats.showMedianLine);
    for (std::size_t k = 0; k < result.series.size(); ++k) {
        std::vector<double>& values = result.series[k].values;
        values.resize(bins);
        for (std::size_t b = 0; b < bins; ++b) values[b] = static_cast<double>(tally.counts[k * bins + b]);
    }
    if (stats.showMeanLine) result.mean = columnMean(column, fieldPath, tally.sum);
    if (stats.showMedianLine) result.median = histogramMedian(column, halves, binning, tally);

    for (HistogramSeries& s : result.series) {
        applyValueMode(config.valueMode, result.edges, n, s.values, path);
        for (const double v : s.values) result.maxValue = std::max(result.maxValue, v);
    }
    return result;
}
