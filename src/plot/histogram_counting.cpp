#include "plot/histogram_counting.h"

#include "plot/numeric_column.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <span>

// Why bin(v) equals exactBin(v). Both start from the same d = fl(v - lo); for v
// in [lo, hi], 0 <= d <= fl(hi - lo) = width, so t = d / width lies in [0, 1].
// exactBin rounds twice: q0 = fl(fl(d / width) * B) = t B (1 + e1)(1 + e2); bin
// uses s = fl(B / width) = (B / width)(1 + e3) and q = fl(d * s) = t B (1 + e3)(1 + e4),
// each |e| <= u = 2^-53 while s is normal (an underflowing product or quotient
// adds at most 2^-1074 more). So |q - q0| <= t B (4u + 2u^2) + 2^-1073 < 2^-30 for
// B <= 2^20. When q lies in [k + m, k + 1 - m] with the margin m = 2^-24, q0 lies
// strictly between k and k + 1 and floors to k too; when q < 1 - m (k = 0), q0 < 1
// and both give bin 0. Every other value, and every value where s is not a
// finite normal number (a subnormal or vast width), goes to exactBin; so do
// values with q >= B, where exactBin's edge rules apply.
HistogramBinning::HistogramBinning(double lo_, double hi_, std::size_t binCount_)
    : lo(lo_), hi(hi_), width(hi_ - lo_), binCount(binCount_) {
    const double bins = static_cast<double>(binCount);
    const double s = bins / width;
    if (binCount <= (std::size_t{1} << 20) && std::isfinite(s) && s >= std::numeric_limits<double>::min()) {
        scale = s;
        quickLimit = bins;
    }
    fineScale = std::min(static_cast<double>(kFineCells) / width, std::numeric_limits<double>::max());
}

namespace {

// Without colours, rows take turns among a few count arrays, so that a run of
// values in one bin does not wait on its own increments; only for bin counts
// whose arrays stay small.
constexpr std::size_t kWays = 4;
constexpr std::size_t kMaxWayBins = 1 << 14;
// Rows between a prefetch and the read of its row (prefetching beyond the
// column's end is harmless: a prefetch never faults).
constexpr std::size_t kPrefetchAhead = 512;

struct TallyTarget {
    std::uint64_t* counts;          // slot after slot, binCount each
    std::uint64_t* fine;            // null without fine cells
    const std::uint32_t* series;    // the slot of every row, or null: rows take turns among ways
    std::size_t ways;               // 1 or kWays
};

// One loop per combination of what is gathered, so each stays a tight loop with
// the binning and the sum in registers. Returns the row-order sum (0 without).
// Everything the loop reads is copied into locals first: the count stores are
// 64-bit integers, which the compiler must otherwise assume may change a size
// or a pointer it reads. The column is prefetched a few kilobytes ahead: with
// the loop's own work between loads, the hardware's stream detection alone
// left it waiting on memory for half its time (measured on 1e7 doubles).
template <bool kColored, bool kSum, bool kFine, typename T>
double tallyRows(std::span<const T> values, const HistogramBinning& binning, const TallyTarget& target) {
    constexpr std::size_t kGroup = 8;  // rows per prefetch: a cache line of doubles
    const HistogramBinning local = binning;
    const T* const data = values.data();
    const std::size_t rows = values.size();
    const std::size_t bins = local.binCount;
    std::uint64_t* const counts = target.counts;
    std::uint64_t* const fine = target.fine;
    const std::uint32_t* const series = target.series;
    std::array<std::uint64_t*, kWays> way{};  // the counts of rows r with r % kWays == w
    for (std::size_t w = 0; w < kWays; ++w) way[w] = counts + (w & (target.ways - 1)) * bins;
    double sum = 0;  // in row order from 0, as a plain loop adds
    const auto count = [&](std::size_t r, std::size_t w) {
        const double v = static_cast<double>(data[r]);
        std::uint64_t* const slot = kColored ? counts + series[r] * bins : way[w];
        ++slot[local.bin(v)];
        if constexpr (kSum) sum += v;
        if constexpr (kFine) ++fine[local.fineCell(v)];
    };
    std::size_t r = 0;
    for (; r + kGroup <= rows; r += kGroup) {
        __builtin_prefetch(data + r + kPrefetchAhead);
        for (std::size_t j = 0; j < kGroup; ++j) count(r + j, j % kWays);  // r is a multiple of kWays
    }
    for (; r < rows; ++r) count(r, r % kWays);
    return sum;
}

template <bool kColored, bool kSum, typename T>
double tallyRows(std::span<const T> values, const HistogramBinning& binning, const TallyTarget& target) {
    return target.fine ? tallyRows<kColored, kSum, true>(values, binning, target)
                       : tallyRows<kColored, kSum, false>(values, binning, target);
}

}  // namespace

HistogramTally tallyHistogram(const DataView& column, const HistogramBinning& binning,
                              const std::vector<std::uint32_t>& rowSeries, std::size_t seriesCount, bool withSum,
                              bool withFine) {
    const std::size_t bins = binning.binCount;
    const bool colored = !rowSeries.empty();
    const std::size_t ways = colored || bins > kMaxWayBins ? 1 : kWays;
    HistogramTally tally;
    tally.counts.assign((colored ? seriesCount : ways) * bins, 0);
    if (withFine) tally.fine.assign(HistogramBinning::kFineCells, 0);
    const TallyTarget target{tally.counts.data(), withFine ? tally.fine.data() : nullptr,
                             colored ? rowSeries.data() : nullptr, ways};
    visitNumericElements(column, [&]<typename T>(std::span<const T> values) {
        if (colored) {
            tally.sum = withSum ? tallyRows<true, true>(values, binning, target)
                                : tallyRows<true, false>(values, binning, target);
        } else {
            tally.sum = withSum ? tallyRows<false, true>(values, binning, target)
                                : tallyRows<false, false>(values, binning, target);
        }
    });
    if (!colored) {
        std::uint64_t* const counts = tally.counts.data();
        for (std::size_t w = 1; w < ways; ++w) {
            for (std::size_t b = 0; b < bins; ++b) counts[b] += counts[w * bins + b];
        }
        tally.counts.resize(bins);
    }
    return tally;
}

double histogramMedian(const DataView& column, const HistogramBinning& binning, const HistogramTally& tally) {
    const std::uint64_t n = column.count;
    const std::uint64_t upperRank = n / 2;
    const std::uint64_t lowerRank = n % 2 == 0 ? upperRank - 1 : upperRank;
    // The cells holding the two middle ranks, and how many values lie before the first.
    std::size_t lowerCell = 0;
    std::uint64_t before = 0;
    while (before + tally.fine[lowerCell] <= lowerRank) before += tally.fine[lowerCell++];
    std::size_t upperCell = lowerCell;
    std::uint64_t gathered = tally.fine[lowerCell];
    while (before + gathered <= upperRank) gathered += tally.fine[++upperCell];

    // Gathered without a branch per value: every value is written, and the
    // count moves on only for those of the wanted cells.
    std::vector<double> near(static_cast<std::size_t>(gathered) + 1);
    std::size_t kept = 0;
    const auto first = static_cast<std::int32_t>(lowerCell);
    const auto span = static_cast<std::uint32_t>(upperCell - lowerCell);
    const HistogramBinning local = binning;  // kept in registers across the stores
    visitNumericElements(column, [&]<typename T>(std::span<const T> values) {
        const T* const data = values.data();
        for (std::size_t r = 0; r < values.size(); ++r) {
            __builtin_prefetch(data + r + kPrefetchAhead);
            const double v = static_cast<double>(data[r]);
            near[kept] = v;
            kept += static_cast<std::size_t>(static_cast<std::uint32_t>(local.fineCell(v) - first) <= span);
        }
    });
    near.resize(kept);
    const auto middle = near.begin() + static_cast<std::ptrdiff_t>(upperRank - before);
    std::nth_element(near.begin(), middle, near.end());
    const double upper = *middle;
    if (n % 2 == 1) return upper;
    const double lower = *std::max_element(near.begin(), middle);
    const double sum = lower + upper;
    // Two halves near the double range overflow as a sum but not halved first.
    return std::isfinite(sum) ? sum * 0.5 : lower * 0.5 + upper * 0.5;
}
