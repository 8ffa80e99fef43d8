#include "plot/layers/histogram_counting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <utility>
#include <typeinfo>
#include <vector>

namespace {

// The bin as written out in the histogram's rules, with its division.
std::size_t ruleBin(double v, double lo, double hi, std::size_t binCount) {
    if (v <= lo) return 0;
    if (v >= hi) return binCount - 1;
    const double k = std::floor((v - lo) / (hi - lo) * static_cast<double>(binCount));
    return k < static_cast<double>(binCount) ? static_cast<std::size_t>(k) : binCount - 1;
}

// Values at every edge and a few steps of one unit in the last place either
// side, kept inside [lo, hi], and random values between.
std::vector<double> adversarialValues(double lo, double hi, std::size_t binCount) {
    std::vector<double> values{lo, hi};
    const double width = hi - lo;
    // The cells next to each edge too: a bin's first and last cells are the ones
    // its rows are binned one by one in.
    const double cell = width / static_cast<double>(HistogramBinning(lo, hi, binCount).cellCount);
    for (std::size_t j = 0; j <= binCount; ++j) {
        const double edge = static_cast<double>(j) / static_cast<double>(binCount) * width + lo;
        for (const double start : {edge, edge - cell, edge + cell}) {
            double up = start;
            double down = start;
            for (int step = 0; step < 3; ++step) {
                values.push_back(up);
                values.push_back(down);
                up = std::nextafter(up, hi);
                down = std::nextafter(down, lo);
            }
        }
    }
    std::mt19937_64 random(binCount);
    std::uniform_real_distribution<double> fraction(0, 1);
    for (int i = 0; i < 2000; ++i) values.push_back(lo + fraction(random) * width);
    for (double& v : values) v = std::clamp(v, lo, hi);
    return values;
}

TEST(HistogramBinning, QuickBinsEqualTheRuleAtAndAroundEveryEdge) {
    const double tiny = std::numeric_limits<double>::denorm_min();
    const double huge = std::numeric_limits<double>::max() / 2.5;
    struct Range {
        double lo;
        double hi;
    };
    const Range ranges[] = {
        {0, 1},          {-1, 1},          {-5.3, 5.5},        {1e15, 1e15 + 0.125}, {1, 1 + 8 * 2.220446049250313e-16},
        {-huge, huge},   {0, 7 * tiny},    {1e-310, 3e-310},   {1e-300, 2e-300},     {-3e300, -1e300},
        {4.5, 5.5},      {0.1, 0.7},       {9007199254740992.0, 9007199254741992.0},
    };
    for (const Range& r : ranges) {
        for (const std::size_t binCount : {1u, 2u, 3u, 7u, 50u, 1000u}) {
            const HistogramBinning binning(r.lo, r.hi, binCount);
            for (const double v : adversarialValues(r.lo, r.hi, binCount)) {
                ASSERT_EQ(binning.bin(v), ruleBin(v, r.lo, r.hi, binCount))
                    << "v " << v << " in [" << r.lo << ", " << r.hi << "], " << binCount << " bins";
                ASSERT_EQ(binning.exactBin(v), ruleBin(v, r.lo, r.hi, binCount));
            }
        }
    }
    // The largest bin count over ranges whose scale is ordinary, small and large.
    for (const Range& r : {Range{-5.3, 5.5}, Range{-huge, huge}}) {
        const HistogramBinning binning(r.lo, r.hi, 1000000);
        for (const double v : adversarialValues(r.lo, r.hi, 1000000)) {
            ASSERT_EQ(binning.bin(v), ruleBin(v, r.lo, r.hi, 1000000)) << "v " << v << ", 1000000 bins";
        }
    }
}

TEST(HistogramBinning, ValuesOutsideTheRangeGoToTheEdgeBins) {
    const HistogramBinning binning(-2, 3, 5);
    EXPECT_EQ(binning.bin(-2.5), 0u);
    EXPECT_EQ(binning.bin(-1e308), 0u);
    EXPECT_EQ(binning.bin(3.5), 4u);
    EXPECT_EQ(binning.bin(1e308), 4u);
    // Cells stay within their count whatever the value.
    for (const double v : {-1e308, -2.0, 0.5, 3.0, 1e308}) EXPECT_LT(binning.cell(v), binning.cellCount);
}

// Cells never decrease as the value grows, so ranks map to cells.
TEST(HistogramBinning, CellsFollowTheValueOrder) {
    const double tiny = std::numeric_limits<double>::denorm_min();
    for (const auto& [lo, hi] : {std::pair{0.0, 1.0}, std::pair{0.0, 9 * tiny}, std::pair{-1e307, 1e307}}) {
        const HistogramBinning binning(lo, hi, 4);
        std::vector<double> values = adversarialValues(lo, hi, 64);
        std::sort(values.begin(), values.end());
        for (std::size_t i = 1; i < values.size(); ++i) {
            ASSERT_LE(binning.cell(values[i - 1]), binning.cell(values[i])) << values[i];
        }
    }
}

// cellStart(c) is the first double of cell c or later: the one below it lies in
// an earlier cell. The ends stand for every double.
TEST(HistogramBinning, CellStartIsTheFirstValueOfItsCell) {
    const double tiny = std::numeric_limits<double>::denorm_min();
    const double infinity = std::numeric_limits<double>::infinity();
    for (const auto& [lo, hi] : {std::pair{0.0, 1.0}, std::pair{-5.3, 5.5}, std::pair{-1.0, 0.0},
                                 std::pair{0.0, 9 * tiny}, std::pair{-1e307, 1e307}, std::pair{1e15, 1e15 + 0.125}}) {
        for (const std::size_t binCount : {1u, 50u, 20000u}) {
            const HistogramBinning binning(lo, hi, binCount);
            EXPECT_EQ(binning.cellStart(0), -infinity);
            EXPECT_EQ(binning.cellStart(binning.cellCount), infinity);
            for (std::size_t c = 1; c < binning.cellCount; c += 1 + binning.cellCount / 97) {
                const double start = binning.cellStart(c);
                ASSERT_GE(binning.cell(start), c) << "[" << lo << ", " << hi << "], cell " << c;
                ASSERT_LT(binning.cell(std::nextafter(start, -infinity)), c) << "[" << lo << ", " << hi << "], cell " << c;
            }
        }
    }
}

// Counting through cells (few bins, no colours), or value by value (many bins,
// or colours), against the rule at and around every edge.
TEST(TallyHistogram, CountsEqualTheRuleAtAndAroundEveryEdge) {
    const double tiny = std::numeric_limits<double>::denorm_min();
    for (const auto& [lo, hi] : {std::pair{0.0, 1.0}, std::pair{-5.3, 5.5}, std::pair{1e15, 1e15 + 0.125},
                                 std::pair{0.0, 7 * tiny}, std::pair{-1e307, 1e307}, std::pair{1e-300, 2e-300}}) {
        for (const std::size_t binCount : {1u, 2u, 3u, 7u, 50u, 1000u, 5461u, 5462u, 20000u}) {
            const HistogramBinning binning(lo, hi, binCount);
            // Long enough for the cells to count (they do from 65536 rows).
            std::vector<double> column = adversarialValues(lo, hi, binCount);
            const std::vector<double> once = column;
            while (column.size() < 70000) column.insert(column.end(), once.begin(), once.end());
            const DataView view{column.data(), column.size(), sizeof(double), &typeid(double), DataKind::Number};
            std::vector<std::uint64_t> expected(binCount, 0);
            for (const double v : column) ++expected[ruleBin(v, lo, hi, binCount)];
            const RowHalves halves = splitRows(column.size());
            for (const bool withCells : {false, true}) {
                const HistogramTally tally = tallyHistogram(view, halves, binning, {}, 1, std::nullopt, withCells);
                ASSERT_EQ(tally.counts, expected) << "[" << lo << ", " << hi << "], " << binCount << " bins";
                const std::vector<std::uint32_t> oneSeries(column.size(), 0);
                ASSERT_EQ(tallyHistogram(view, halves, binning, oneSeries, 1, std::nullopt, withCells).counts,
                          expected);
            }
        }
    }
}

// The ways a column's rows can be halved: as the system does, on two threads,
// or with an empty or a one-row half.
std::vector<RowHalves> halvings(std::size_t rows) {
    return {splitRows(rows), {rows / 2, rows, true}, {0, rows, true}, {rows, rows, false}, {1, rows, true}};
}

std::uint64_t sumOf(const std::vector<std::uint64_t>& counts) {
    std::uint64_t total = 0;
    for (const std::uint64_t c : counts) total += c;
    return total;
}

// Short columns counted value by value, long ones through the cells; every
// halving gives the same counts, cells and row-order sum.
TEST(TallyHistogram, CountsSumAndCellsOfEveryRow) {
    for (const std::size_t rows : {1003u, 70001u}) {
        std::vector<double> column(rows);
        std::mt19937 random(5);
        std::normal_distribution<double> normal(3, 2);
        for (double& v : column) v = normal(random);
        const auto [lo, hi] = std::minmax_element(column.begin(), column.end());
        const HistogramBinning binning(*lo, *hi, 9);
        const DataView view{column.data(), column.size(), sizeof(double), &typeid(double), DataKind::Number};
        std::vector<std::uint64_t> expected(9, 0);
        for (const double v : column) ++expected[ruleBin(v, *lo, *hi, 9)];
        std::vector<std::uint32_t> series(column.size());
        for (std::size_t r = 0; r < series.size(); ++r) series[r] = static_cast<std::uint32_t>(r % 3);
        for (const RowHalves& halves : halvings(rows)) {
            SCOPED_TRACE(testing::Message() << rows << " rows, halves at " << halves.middle << ", threaded "
                                            << halves.parallel);
            double firstHalf = 0;
            for (std::size_t r = 0; r < halves.middle; ++r) firstHalf += column[r];
            double sum = firstHalf;
            for (std::size_t r = halves.middle; r < rows; ++r) sum += column[r];
            const HistogramTally tally = tallyHistogram(view, halves, binning, {}, 1, firstHalf, true);
            EXPECT_EQ(tally.counts, expected);
            EXPECT_EQ(tally.sum, sum);  // the row-order sum, bit for bit
            ASSERT_EQ(tally.cells[0].size(), binning.cellCount);
            ASSERT_EQ(tally.cells[1].size(), binning.cellCount);
            EXPECT_EQ(sumOf(tally.cells[0]), halves.middle);
            EXPECT_EQ(sumOf(tally.cells[1]), rows - halves.middle);

            // By colour: each row counted in its own series.
            const HistogramTally colored = tallyHistogram(view, halves, binning, series, 3, std::nullopt, false);
            ASSERT_EQ(colored.counts.size(), 27u);
            std::vector<std::uint64_t> totals(9, 0);
            for (std::size_t k = 0; k < 3; ++k) {
                for (std::size_t b = 0; b < 9; ++b) totals[b] += colored.counts[k * 9 + b];
            }
            EXPECT_EQ(totals, expected);
            std::uint64_t firstSeries = 0;
            for (std::size_t b = 0; b < 9; ++b) firstSeries += colored.counts[b];
            EXPECT_EQ(firstSeries, (rows + 2) / 3);  // rows 0, 3, 6, ...
            EXPECT_TRUE(colored.cells[0].empty());
            EXPECT_TRUE(colored.cells[1].empty());
        }
    }
}

// The median from the cells against a sorted copy, where the middle ranks lie
// in the first or the last cell (gathered from below -infinity or up to the
// largest double), on a zero, or across two cells; on columns long and short.
TEST(HistogramMedian, EqualsTheSortedCopysMiddle) {
    struct Case {
        const char* name;
        double lo;
        double hi;
        std::vector<double> common;  // more than half the rows, in turn
    };
    const Case cases[] = {
        {"in the first cell", -3, 4, {-3}},
        {"in the last cell", -3, 4, {4}},
        {"on signed zeros", -1, 1, {0.0, -0.0}},
        {"across two cells", 0, 1, {0.25, 0.75}},
        {"near the largest doubles", -1.7e308, 1.7e308, {1.6e308, 1.7e308}},
    };
    for (const Case& c : cases) {
        for (const std::size_t rows : {7u, 1000u, 70001u, 70002u}) {
            std::vector<double> column;
            std::mt19937_64 random(rows);
            std::uniform_real_distribution<double> fraction(0, 1);
            for (std::size_t r = 0; r < rows; ++r) {
                column.push_back(r % 3 == 0 ? c.lo + fraction(random) * (c.hi - c.lo) : c.common[r % c.common.size()]);
            }
            column[0] = c.lo;
            column[1] = c.hi;
            std::shuffle(column.begin() + 2, column.end(), random);
            const HistogramBinning binning(c.lo, c.hi, 50);
            const DataView view{column.data(), column.size(), sizeof(double), &typeid(double), DataKind::Number};
            std::vector<double> sorted = column;
            std::sort(sorted.begin(), sorted.end());
            const std::size_t m = rows / 2;
            const double expected =
                rows % 2 == 1 ? sorted[m]
                : std::isfinite(sorted[m] + sorted[m - 1]) ? (sorted[m] + sorted[m - 1]) * 0.5
                                                           : sorted[m] * 0.5 + sorted[m - 1] * 0.5;
            for (const RowHalves& halves : halvings(rows)) {
                const HistogramTally tally = tallyHistogram(view, halves, binning, {}, 1, std::nullopt, true);
                EXPECT_EQ(histogramMedian(view, halves, binning, tally), expected)
                    << c.name << ", " << rows << " rows, halves at " << halves.middle;
            }
        }
    }
}

}  // namespace
