#include "plot/histogram.h"

#include "plot/category_mapping.h"
#include "plot/layer_path.h"
#include "plot/numeric_column.h"
#include "plot/resolve_error.h"
#include "plot/value_parsers.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>

namespace {

// The column is read in place, pass by pass, never copied: each pass converts
// the values to double exactly as numericValues would.

// The row-order double sum and the extremes, in one pass; it also makes every
// check of the column (type, buffer, finite values).
struct ColumnSummary {
    double sum = 0;
    double min = 0;
    double max = 0;
};

ColumnSummary summarize(const DataView& column, const std::string& path, bool withSum) {
    ColumnSummary s{0, std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
    forEachNumericValue(column, path, [&](std::size_t, double v) {
        if (withSum) s.sum += v;
        s.min = std::min(s.min, v);
        s.max = std::max(s.max, v);
    });
    return s;
}

// A double sum that overflowed is redone in long double; only then, so that
// ordinary means keep the row-order double rounding.
double meanOf(const DataView& column, const std::string& path, double sum) {
    const double n = static_cast<double>(column.count);
    if (std::isfinite(sum)) return sum / n;
    long double wide = 0;
    forEachNumericValue(column, path, [&](std::size_t, double v) { wide += v; });
    return static_cast<double>(wide / static_cast<long double>(column.count));
}

// The largest value lands in the last bin. Strictly inside (lo, hi) the
// quotient lies in [0, 1], so the conversion to an integer is always defined.
std::size_t binOf(double v, double lo, double hi, double width, std::size_t binCount) {
    if (v <= lo) return 0;
    if (v >= hi) return binCount - 1;
    const auto k = static_cast<std::size_t>((v - lo) / width * static_cast<double>(binCount));
    return k < binCount ? k : binCount - 1;
}

// The value sorting would give. binOf never decreases as the value grows, so
// the running bin counts tell which bins hold the middle ranks; only the values
// of those bins are gathered and partially ordered, not the whole column.
double medianOf(const DataView& column, const std::string& path, const std::vector<std::uint64_t>& binTotals,
                double lo, double hi, double width) {
    const std::size_t n = column.count;
    const std::size_t bins = binTotals.size();
    const std::size_t middleRank = n / 2;
    const bool even = n % 2 == 0;
    // The bin holding a rank, and how many values lie in the bins before it.
    const auto binOfRank = [&](std::size_t rank, std::size_t& before) {
        std::size_t seen = 0;
        for (std::size_t b = 0; b < bins; ++b) {
            if (rank < seen + binTotals[b]) {
                before = seen;
                return b;
            }
            seen += binTotals[b];
        }
        before = seen;  // unreachable: the totals add up to n
        return bins - 1;
    };
    std::size_t upperBefore = 0;
    const std::size_t upperBin = binOfRank(middleRank, upperBefore);
    std::size_t lowerBefore = 0;
    const std::size_t lowerBin = even ? binOfRank(middleRank - 1, lowerBefore) : upperBin;

    // A value whose offset from lo lies a thousandth of a bin or more outside
    // the wanted bins cannot fall in them (binOf errs by far less than that),
    // so this cheap test spares the division for nearly every value. Where the
    // bin width is subnormal that argument fails and every value is binned.
    const double binWidth = width / static_cast<double>(bins);
    const bool filtered = binWidth >= std::numeric_limits<double>::min();
    constexpr double kMargin = 1.0 / 1024;
    const double nearFrom = filtered ? (static_cast<double>(lowerBin) - kMargin) * binWidth : -width;
    const double nearTo = filtered ? (static_cast<double>(upperBin) + 1 + kMargin) * binWidth : 2 * width;

    std::vector<double> inUpperBin;
    inUpperBin.reserve(binTotals[upperBin]);
    double lowerBinMax = lo;  // the largest value of lowerBin when that is another bin
    bool lowerSeen = false;
    // Candidates are gathered without a branch per value, a block at a time.
    constexpr std::size_t kBlock = 1024;
    std::array<double, kBlock + 1> near{};
    std::size_t nearCount = 0;
    const auto keepNear = [&] {
        for (std::size_t i = 0; i < nearCount; ++i) {
            const double v = near[i];
            const std::size_t b = binOf(v, lo, hi, width, bins);
            if (b == upperBin) {
                inUpperBin.push_back(v);
            } else if (b == lowerBin) {
                lowerBinMax = lowerSeen ? std::max(lowerBinMax, v) : v;
                lowerSeen = true;
            }
        }
        nearCount = 0;
    };
    forEachNumericValue(column, path, [&](std::size_t, double v) {
        const double offset = v - lo;
        near[nearCount] = v;
        nearCount += static_cast<std::size_t>((offset >= nearFrom) & (offset <= nearTo));
        if (nearCount == kBlock) keepNear();
    });
    keepNear();
    const auto middle = inUpperBin.begin() + static_cast<std::ptrdiff_t>(middleRank - upperBefore);
    std::nth_element(inUpperBin.begin(), middle, inUpperBin.end());
    const double upper = *middle;
    if (!even) return upper;
    const double lower = lowerBin == upperBin ? *std::max_element(inUpperBin.begin(), middle) : lowerBinMax;
    const double sum = lower + upper;
    // Two halves near the double range overflow as a sum but not halved first.
    return std::isfinite(sum) ? sum * 0.5 : lower * 0.5 + upper * 0.5;
}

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
    const std::uint64_t seriesCount = bound.colorField ? colorMapping.categories.size() : 1;
    if (seriesCount > maxHistogramBinCells / binCount) {
        throwResolveError("histogram binCount times color series must be <= 10000000", binCountPath);
    }
    const std::size_t bins = static_cast<std::size_t>(binCount);

    const HistogramStatsSpec& stats = layer.histogramStats;
    const ColumnSummary summary = summarize(column, fieldPath, stats.showMeanLine);
    HistogramPrecompute result;
    result.edges.assign(bins + 1, 0.0);
    if (column.count == 0) return result;
    const double n = static_cast<double>(column.count);
    if (stats.showMeanLine) result.mean = meanOf(column, fieldPath, summary.sum);
    result.hasStats = true;
    result.dataMin = summary.min;
    result.dataMax = summary.max;

    double lo = summary.min;
    double hi = summary.max;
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
    for (HistogramSeries& s : result.series) s.values.assign(bins, 0.0);

    std::vector<std::uint64_t> binTotals(bins, 0);
    if (bound.colorField) {
        forEachNumericValue(column, fieldPath, [&](std::size_t r, double v) {
            result.series[rowSeries[r]].values[binOf(v, lo, hi, width, bins)] += 1;
        });
        for (const HistogramSeries& series : result.series) {
            for (std::size_t b = 0; b < bins; ++b) binTotals[b] += static_cast<std::uint64_t>(series.values[b]);
        }
    } else {
        // Integer counts: a double increment's longer dependency chain stalls
        // runs of values in one bin.
        forEachNumericValue(column, fieldPath, [&](std::size_t, double v) { ++binTotals[binOf(v, lo, hi, width, bins)]; });
        std::vector<double>& counts = result.series[0].values;
        for (std::size_t b = 0; b < bins; ++b) counts[b] = static_cast<double>(binTotals[b]);
    }
    if (stats.showMedianLine) result.median = medianOf(column, fieldPath, binTotals, lo, hi, width);

    for (HistogramSeries& s : result.series) {
        applyValueMode(config.valueMode, result.edges, n, s.values, path);
        for (const double v : s.values) result.maxValue = std::max(result.maxValue, v);
    }
    return result;
}
