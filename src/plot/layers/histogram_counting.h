#pragma once
// The counting pass of a histogram layer: the bin of every row, with the
// row-order sum and the counts of a finer grid of cells gathered on the way,
// and the median found from those cells.

#include "plot/bind/data_view.h"
#include "plot/layers/row_halves.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The bins of [lo, hi] (lo < hi, width = hi - lo finite), binCount of them, and
// a grid of cellsPerBin cells to a bin over the same range.
struct HistogramBinning {
    double lo = 0;
    double hi = 0;
    double width = 0;
    std::size_t binCount = 0;
    double scale = 0;  // binCount / width where the quick bin is sound, else 0
    // The cells: about kTargetCells of them (binCount when the bins are more). A
    // value's cell never decreases as the value grows, so the cells' running
    // counts tell where a rank lies; and a cell other than the first and the last
    // of its bin lies wholly inside that bin when cellsCountBins is set.
    std::size_t cellsPerBin = 1;
    std::size_t cellCount = 0;  // binCount * cellsPerBin
    double cellScale = 0;       // cellCount / width, at most the largest double
    bool cellsCountBins = false;

    static constexpr std::size_t kTargetCells = std::size_t{1} << 14;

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

    // The cell of a value: clamped to the grid, so defined for any input.
    std::size_t cell(double v) const {
        double q = (v - lo) * cellScale;
        q = q < lastCell ? q : lastCell;
        q = q > 0 ? q : 0;
        return static_cast<std::size_t>(static_cast<std::int32_t>(q));
    }

    // The smallest double whose cell is c or later (-infinity for the first
    // cell, +infinity past the last), found by bisection over the doubles in
    // order: since cells never decrease, the values of cells [a, b] are exactly
    // those from cellStart(a) up to below cellStart(b + 1).
    double cellStart(std::size_t c) const;

private:
    static constexpr double kMargin = 1.0 / (1 << 24);
    double quickLimit = 0;  // binCount where scale is set, else 0 (no quick bin)
    double lastCell = 0;    // cellCount - 1
};

// What the counting pass gathers.
struct HistogramTally {
    std::vector<std::uint64_t> counts;  // series after series, binCount each
    double sum = 0;                     // row-order double sum of every row, when asked for
    // Per half of the rows, per cell: when asked for or when they count the
    // bins; else empty.
    std::array<std::vector<std::uint64_t>, 2> cells;
};

// One pass over a column that has passed numericFieldRange with extremes inside
// [lo, hi], a half of the rows on each thread. rowSeries: the series of every
// row (colour categories), or empty for a single series. firstHalfSum, when
// the sum is asked for: the row-order sum of the first half's rows, carried on
// over the second half's.
HistogramTally tallyHistogram(const DataView& column, const RowHalves& halves, const HistogramBinning& binning,
                              const std::vector<std::uint32_t>& rowSeries, std::size_t seriesCount,
                              std::optional<double> firstHalfSum, bool withCells);

// The median sorting would give, from a tally with cells: only the values of
// the one or two cells holding the middle ranks are gathered.
double histogramMedian(const DataView& column, const RowHalves& halves, const HistogramBinning& binning,
                       const HistogramTally& tally);
