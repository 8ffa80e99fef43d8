#include "plot/layers/histogram_counting.h"

#include "plot/layers/numeric_column.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <span>

// Why quickBin(v), where it gives a bin, and an inner cell's bin equal
// exactBin(v). All start from the same d = fl(v - lo); for v in [lo, hi],
// 0 <= d <= fl(hi - lo) = width, so t = d / width lies in [0, 1]. exactBin rounds
// twice: q0 = fl(fl(d / width) * B) = t B (1 + e1)(1 + e2). With a scale
// s = fl(S / width) = (S / width)(1 + e3) for S = B (quickBin) or S = the cell
// count G = B F (cells), the product p = fl(d * s) = t S (1 + e3)(1 + e4); each
// |e| <= u = 2^-53 while s is normal, and an underflowing product or quotient
// adds at most 2^-1074 more. So q0 = p B / S (1 + h) with |h| <= 4.01 u, and q0
// lies within S 4.01 u + 2^-1073 < 2^-30 (in bins) of p B / S for S <= 2^20.
// quickBin: with k = trunc(p) and p in [k + m, k + 1 - m] (the margin m = 2^-24),
// q0 lies strictly between k and k + 1 and floors to k too. Cells: a cell
// c = k F + i with 1 <= i <= F - 2 holds p in [c, c + 1), so q0 lies in
// [k + 1/F - 2^-30, k + 1 - 1/F + 2^-30], strictly inside bin k; values at or
// below lo (cell 0) and at or above hi (cell G - 1, where p reaches G) never
// fall in such a cell. Every other value, and every value when s is not a
// finite normal number (a subnormal or vast width), goes to exactBin.
HistogramBinning::HistogramBinning(double lo_, double hi_, std::size_t binCount_)
    : lo(lo_), hi(hi_), width(hi_ - lo_), binCount(binCount_) {
    const auto sound = [](double s) { return std::isfinite(s) && s >= std::numeric_limits<double>::min(); };
    const bool few = binCount <= (std::size_t{1} << 20);
    const double bins = static_cast<double>(binCount);
    if (few && sound(bins / width)) {
        scale = bins / width;
        quickLimit = bins;
    }
    cellsPerBin = std::max<std::size_t>(1, kTargetCells / binCount);
    cellCount = binCount * cellsPerBin;
    const double cells = static_cast<double>(cellCount);
    cellScale = std::min(cells / width, std::numeric_limits<double>::max());
    cellsCountBins = few && cellsPerBin >= 3 && sound(cells / width);
    lastCell = cells - 1;
}

namespace {

// The doubles as unsigned integers in the same order: -infinity lowest,
// +infinity highest, -0 just below +0, NaNs outside.
std::uint64_t orderKey(double v) {
    const auto u = std::bit_cast<std::uint64_t>(v);
    return u >> 63 ? ~u : u | (std::uint64_t{1} << 63);
}

double fromOrderKey(std::uint64_t k) {
    return std::bit_cast<double>(k >> 63 ? k & ~(std::uint64_t{1} << 63) : ~k);
}

}  // namespace

double HistogramBinning::cellStart(std::size_t c) const {
    constexpr double infinity = std::numeric_limits<double>::infinity();
    if (c == 0) return -infinity;
    if (c >= cellCount) return infinity;
    // cell(-infinity) is 0 < c and cell(+infinity) is the last cell, at least c.
    std::uint64_t below = orderKey(-infinity);
    std::uint64_t at = orderKey(infinity);
    while (at - below > 1) {
        const std::uint64_t middle = below + (at - below) / 2;
        (cell(fromOrderKey(middle)) >= c ? at : below) = middle;
    }
    return fromOrderKey(at);
}

namespace {

// Rows take turns among a few count arrays, so that a run of values in one bin
// or cell does not wait on its own increments; only where the arrays stay small.
constexpr std::size_t kWays = 4;
constexpr std::size_t kMaxWayCounts = HistogramBinning::kTargetCells;
// Rows between a prefetch and the read of its row (prefetching beyond the
// column's end is harmless: a prefetch never faults). With the loops' own work
// between loads, the hardware's stream detection alone left them waiting on
// memory for half their time (measured on 1e7 doubles).
constexpr std::size_t kPrefetchAhead = 512;
constexpr std::size_t kGroup = 8;  // rows per prefetch: a cache line of doubles
constexpr std::size_t kMedianBlock = 2 * kGroup;  // rows the median's gathering tests at once

// The loops copy everything they read into locals first: the count stores are
// 64-bit integers, which the compiler must otherwise assume may change a size or
// a pointer it reads. One loop per combination of what is gathered, so that each
// stays tight; each carries the row-order sum on from sum (without kSum it
// returns sum unchanged).

// Without colours, where the cells count the bins: every row adds to its cell,
// and only rows in the first or last cell of a bin are binned one by one.
template <bool kSum, typename T>
double tallyCells(std::span<const T> values, const HistogramBinning& binning, std::uint64_t* cells,
                  std::uint64_t* edgeBins, const std::uint8_t* edgeCell, double sum) {
    const T* const data = values.data();
    const std::size_t rows = values.size();
    const std::size_t cellCount = binning.cellCount;
    const HistogramBinning local = binning;
    std::array<std::uint64_t*, kWays> way{};
    for (std::size_t w = 0; w < kWays; ++w) way[w] = cells + w * cellCount;
    std::size_t r = 0;
    for (; r + kGroup <= rows; r += kGroup) {
        __builtin_prefetch(data + r + kPrefetchAhead);
        std::array<std::size_t, kGroup> cell;
        std::uint8_t edge = 0;
        for (std::size_t j = 0; j < kGroup; ++j) {
            const double v = static_cast<double>(data[r + j]);
            cell[j] = local.cell(v);
            ++way[j % kWays][cell[j]];
            edge |= edgeCell[cell[j]];
            if constexpr (kSum) sum += v;
        }
        // One test for the group: a bin's first or last cell holds few of its rows.
        if (edge) {
            for (std::size_t j = 0; j < kGroup; ++j) {
                if (edgeCell[cell[j]]) ++edgeBins[local.bin(static_cast<double>(data[r + j]))];
            }
        }
    }
    for (; r < rows; ++r) {
        const double v = static_cast<double>(data[r]);
        const std::size_t c = local.cell(v);
        ++way[0][c];
        if (edgeCell[c]) ++edgeBins[local.bin(v)];
        if constexpr (kSum) sum += v;
    }
    return sum;
}

// Every row binned one by one: with colours (series: the count array of each
// row), or with bins too many for cells to help (ways: 1 or kWays arrays).
template <bool kColored, bool kSum, bool kCells, typename T>
double tallyBins(std::span<const T> values, const HistogramBinning& binning, std::uint64_t* counts,
                 std::size_t ways, const std::uint32_t* series, std::uint64_t* cells, double sum) {
    const T* const data = values.data();
    const std::size_t rows = values.size();
    const std::size_t bins = binning.binCount;
    const HistogramBinning local = binning;
    std::array<std::uint64_t*, kWays> way{};  // the counts of rows r with r % kWays == w
    for (std::size_t w = 0; w < kWays; ++w) way[w] = counts + (w & (ways - 1)) * bins;
    const auto count = [&](std::size_t r, std::size_t w) {
        const double v = static_cast<double>(data[r]);
        std::uint64_t* const slot = kColored ? counts + series[r] * bins : way[w];
        ++slot[local.bin(v)];
        if constexpr (kSum) sum += v;
        if constexpr (kCells) ++cells[local.cell(v)];
    };
    std::size_t r = 0;
    for (; r + kGroup <= rows; r += kGroup) {
        __builtin_prefetch(data + r + kPrefetchAhead);
        for (std::size_t j = 0; j < kGroup; ++j) count(r + j, j % kWays);  // r is a multiple of kWays
    }
    for (; r < rows; ++r) count(r, r % kWays);
    return sum;
}

template <bool kColored, typename T>
double tallyBins(std::span<const T> values, const HistogramBinning& binning, std::uint64_t* counts,
                 std::size_t ways, const std::uint32_t* series, std::uint64_t* cells, bool withSum, double sum) {
    if (withSum) {
        return cells ? tallyBins<kColored, true, true>(values, binning, counts, ways, series, cells, sum)
                     : tallyBins<kColored, true, false>(values, binning, counts, ways, series, cells, sum);
    }
    return cells ? tallyBins<kColored, false, true>(values, binning, counts, ways, series, cells, sum)
                 : tallyBins<kColored, false, false>(values, binning, counts, ways, series, cells, sum);
}

// Adds the arrays after the first into it: ways arrays of size each.
void foldWays(std::vector<std::uint64_t>& counts, std::size_t ways, std::size_t size) {
    for (std::size_t w = 1; w < ways; ++w) {
        for (std::size_t i = 0; i < size; ++i) counts[i] += counts[w * size + i];
    }
    counts.resize(size);
}

// The values of the cells [lowerCell, lowerCell + span] in row order, written to
// near (room for one more than there are), gathered a block at a time: a block
// is looked into only when one of its values lies within [low, high], the
// cells' value range (seldom, and tested without a branch per value); there
// every value is written and the count moves on only for those of the cells.
template <typename T>
std::size_t gatherCells(std::span<const T> values, const HistogramBinning& binning, std::size_t lowerCell,
                        std::size_t span, double low, double high, double* near) {
    const T* const data = values.data();
    const std::size_t rows = values.size();
    const HistogramBinning local = binning;  // kept in registers across the stores
    std::size_t kept = 0;
    const auto keep = [&](std::size_t begin, std::size_t end) {
        for (std::size_t r = begin; r < end; ++r) {
            const double v = static_cast<double>(data[r]);
            near[kept] = v;
            kept += static_cast<std::size_t>(local.cell(v) - lowerCell <= span);
        }
    };
    std::size_t r = 0;
    for (; r + kMedianBlock <= rows; r += kMedianBlock) {
        for (std::size_t j = 0; j < kMedianBlock; j += kGroup) __builtin_prefetch(data + r + j + kPrefetchAhead);
        // Per lane the largest of min(v - low, high - v): not below 0 only for a value in [low, high].
        std::array<double, kGroup> inside;
        inside.fill(-1);
        for (std::size_t j = 0; j < kMedianBlock; j += kGroup) {
            for (std::size_t w = 0; w < kGroup; ++w) {
                const double v = static_cast<double>(data[r + j + w]);
                const double fromLow = v - low;
                const double toHigh = high - v;
                const double nearer = fromLow < toHigh ? fromLow : toHigh;
                inside[w] = inside[w] > nearer ? inside[w] : nearer;
            }
        }
        double any = inside[0];
        for (std::size_t w = 1; w < kGroup; ++w) any = any > inside[w] ? any : inside[w];
        if (any >= 0) keep(r, r + kMedianBlock);
    }
    keep(r, rows);
    return kept;
}

}  // namespace

HistogramTally tallyHistogram(const DataView& column, const RowHalves& halves, const HistogramBinning& binning,
                              const std::vector<std::uint32_t>& rowSeries, std::size_t seriesCount,
                              std::optional<double> firstHalfSum, bool withCells) {
    const std::size_t bins = binning.binCount;
    const std::size_t cellCount = binning.cellCount;
    const bool colored = !rowSeries.empty();
    // The cells' arrays pay for themselves on long columns only.
    const bool viaCells = !colored && binning.cellsCountBins && column.count >= kWays * cellCount;
    std::vector<std::uint8_t> edgeCell;
    if (viaCells) {
        edgeCell.assign(cellCount, 0);
        for (std::size_t c = 0; c < cellCount; ++c) {
            const std::size_t i = c % binning.cellsPerBin;
            edgeCell[c] = static_cast<std::uint8_t>(i == 0 || i == binning.cellsPerBin - 1);
        }
    }
    const std::size_t ways = colored || bins > kMaxWayCounts ? 1 : kWays;
    HistogramTally tally;
    std::array<std::vector<std::uint64_t>, 2> counts;
    // Each half fills only its own arrays; the second carries the sum on.
    runHalves(halves, [&](std::size_t half) {
        std::vector<std::uint64_t>& halfCounts = counts[half];
        std::vector<std::uint64_t>& cells = tally.cells[half];
        const bool withSum = half == 1 && firstHalfSum;
        const double from = withSum ? *firstHalfSum : 0;
        if (viaCells) {
            cells.assign(kWays * cellCount, 0);
            halfCounts.assign(bins, 0);
            visitNumericElements(column, [&]<typename T>(std::span<const T> values) {
                const std::span<const T> rows = halves.of(values, half);
                const double sum =
                    withSum ? tallyCells<true>(rows, binning, cells.data(), halfCounts.data(), edgeCell.data(), from)
                            : tallyCells<false>(rows, binning, cells.data(), halfCounts.data(), edgeCell.data(), from);
                if (withSum) tally.sum = sum;
            });
            foldWays(cells, kWays, cellCount);
            for (std::size_t c = 0; c < cellCount; ++c) {
                if (!edgeCell[c]) halfCounts[c / binning.cellsPerBin] += cells[c];
            }
            return;
        }
        halfCounts.assign((colored ? seriesCount : ways) * bins, 0);
        if (withCells) cells.assign(cellCount, 0);
        std::uint64_t* const cellCounts = withCells ? cells.data() : nullptr;
        visitNumericElements(column, [&]<typename T>(std::span<const T> values) {
            const std::span<const T> rows = halves.of(values, half);
            const double sum =
                colored ? tallyBins<true>(rows, binning, halfCounts.data(), 1, rowSeries.data() + halves.begin(half),
                                          cellCounts, withSum, from)
                        : tallyBins<false>(rows, binning, halfCounts.data(), ways, nullptr, cellCounts, withSum, from);
            if (withSum) tally.sum = sum;
        });
        if (!colored) foldWays(halfCounts, ways, bins);
    });
    tally.counts = std::move(counts[0]);
    for (std::size_t i = 0; i < tally.counts.size(); ++i) tally.counts[i] += counts[1][i];
    return tally;
}

double histogramMedian(const DataView& column, const RowHalves& halves, const HistogramBinning& binning,
                       const HistogramTally& tally) {
    const std::uint64_t n = column.count;
    const std::uint64_t upperRank = n / 2;
    const std::uint64_t lowerRank = n % 2 == 0 ? upperRank - 1 : upperRank;
    // The cells holding the two middle ranks, and how many values lie before the first.
    const std::array<std::vector<std::uint64_t>, 2>& cells = tally.cells;
    const auto inCell = [&](std::size_t c) { return cells[0][c] + cells[1][c]; };
    std::size_t lowerCell = 0;
    std::uint64_t before = 0;
    while (before + inCell(lowerCell) <= lowerRank) before += inCell(lowerCell++);
    std::size_t upperCell = lowerCell;
    std::uint64_t gathered = inCell(lowerCell);
    while (before + gathered <= upperRank) gathered += inCell(++upperCell);

    // Each half's values of those cells, in row order, the second's after the first's.
    const std::size_t span = upperCell - lowerCell;
    const double low = binning.cellStart(lowerCell);
    const double high = std::nextafter(binning.cellStart(upperCell + 1), -std::numeric_limits<double>::infinity());
    std::array<std::vector<double>, 2> near;
    for (std::size_t half = 0; half < 2; ++half) {
        std::uint64_t inHalf = 0;
        for (std::size_t c = lowerCell; c <= upperCell; ++c) inHalf += cells[half][c];
        near[half].resize(static_cast<std::size_t>(inHalf) + 1);
    }
    runHalves(halves, [&](std::size_t half) {
        visitNumericElements(column, [&]<typename T>(std::span<const T> values) {
            near[half].resize(gatherCells(halves.of(values, half), binning, lowerCell, span, low, high,
                                          near[half].data()));
        });
    });
    std::vector<double>& candidates = near[0];
    candidates.insert(candidates.end(), near[1].begin(), near[1].end());
    const auto middle = candidates.begin() + static_cast<std::ptrdiff_t>(upperRank - before);
    std::nth_element(candidates.begin(), middle, candidates.end());
    const double upper = *middle;
    if (n % 2 == 1) return upper;
    const double lower = *std::max_element(candidates.begin(), middle);
    const double sum = lower + upper;
    // Two halves near the double range overflow as a sum but not halved first.
    return std::isfinite(sum) ? sum * 0.5 : lower * 0.5 + upper * 0.5;
}
