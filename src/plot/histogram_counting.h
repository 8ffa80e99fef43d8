#pragma once
// The counting pass of a histogram layer: the bin of every row, with the
// row-order sum and a fine grid for the median gathered on the way, and the
// median found from that grid.

#include "plot/data_view.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The bins of [lo, hi] (lo < hi, width = hi - lo finite), binCount of them.
struct HistogramBinning {
    double lo = 0;
    double hi = 0;
    double width = 0;
    std::size_t binCount = 0;
    double scale = 0;      // binCount / width where the quick bin is sound, else 0
    double fineScale = 0;  // kFineCells / width, at most the largest double

    // Fine cells over [lo, hi]: a value's cell never decreases as the value
    // grows, so the cells' running counts tell where a rank lies.
    static constexpr std::size_t kFineCells = std::size_t{1} << 14;

    HistogramBinning(double lo, double hi, std::size_t binCount);

    // floor((v - lo) / width * binCount), 0 for v <= lo, binCount - 1 for v >= hi
    // or a quotient that reaches binCount: the largest value lands in the last bin.
    // Strictly inside (lo, hi) the quotient lies in [0, 1], so the conversion to
    // an integer is always defined. Inline, so that the counting loop makes no
    // call, which would cost it every floating-point register.
    std::size_t exactBin(double v) const {
        if (v <= lo) return 0;
        if (v >= hi) return binCount - 1;
        const auto k = static_cast<std::size_t>((v - lo) / width * static_cast<double>(binCount));
        return k < binCount ? k : binCount - 1;
    }

    // The bin exactBin gives, or -1 where the quick product cannot tell (see the
    // .cpp for why they agree). The product is clamped to [-1, binCount] first,
    // so the conversion is defined for any input; below 0 (a value below lo) or
    // at binCount (at or above hi) the fraction test fails and exactBin decides.
    std::int32_t quickBin(double v) const {
        double q = (v - lo) * scale;
        q = q < quickLimit ? q : quickLimit;
        q = q > -1 ? q : -1;
        const auto k = static_cast<std::int32_t>(q);
        const double fraction = q - static_cast<double>(k);  // exact
        return std::fabs(fraction - 0.5) <= 0.5 - kMargin ? k : -1;
    }

    std::size_t bin(double v) const {
        const std::int32_t k = quickBin(v);
        return k >= 0 ? static_cast<std::size_t>(k) : exactBin(v);
    }

    // The fine cell of a value of [lo, hi] (clamped like quickBin, so defined for
    // any input).
    std::int32_t fineCell(double v) const {
        constexpr double kLast = static_cast<double>(kFineCells - 1);
        const double q = std::fabs(v - lo) * fineScale;
        return static_cast<std::int32_t>(q < kLast ? q : kLast);
    }

private:
    static constexpr double kMargin = 1.0 / (1 << 24);
    double quickLimit = 0;  // binCount where scale is set, else 0 (no quick bin)
};

// What the counting pass gathers.
struct HistogramTally {
    std::vector<std::uint64_t> counts;  // series after series, binCount each
    double sum = 0;                     // row-order double sum, when asked for
    std::vector<std::uint64_t> fine;    // per fine cell, when asked for; else empty
};

// One pass over a column that has passed numericFieldRange with extremes inside
// [lo, hi]. rowSeries: the series of every row (colour categories), or empty
// for a single series.
HistogramTally tallyHistogram(const DataView& column, const HistogramBinning& binning,
                              const std::vector<std::uint32_t>& rowSeries, std::size_t seriesCount, bool withSum,
                              bool withFine);

// The median sorting would give, from a tally taken with fine cells: only the
// values of the one or two cells holding the middle ranks are gathered.
double histogramMedian(const DataView& column, const HistogramBinning& binning, const HistogramTally& tally);
