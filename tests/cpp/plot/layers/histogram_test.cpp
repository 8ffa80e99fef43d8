/*
 * Tests precomputeHistogram, which turns one layer's numeric column into bin edges, bin values
 * (one series per colour category, or a single uncoloured series), the largest bin value and the
 * mean and median. HistogramFixture builds the three inputs the call reads together: a LayerSpec,
 * a BoundLayer and a BoundIR with one dataset. Each test edits the fixture before calling
 * precompute or failure. The tests cover the value modes, which bin an edge value falls into, the
 * widening of a constant column's range, exact mean and median, colour series, the empty column
 * and the order in which invalid inputs are refused.
 */
#include "plot/layers/histogram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

namespace {

// A histogram layer over one dataset whose first field is the data column and
// whose optional second field is the colour column.
template <typename T>
DataView histogramColumn(const std::vector<T>& values, DataKind kind = DataKind::Number) {
    // The view borrows the vector's buffer instead of owning it, so the vector must outlive every
    // fixture built on it. Element size and typeid carry the element type, which the int column
    // below relies on.
    return DataView{values.data(), values.size(), sizeof(T), &typeid(T), kind};
}

// The dataset in ir has one row per value and, until colorBy adds another, a single field. Index 1
// is therefore out of range for both the dataset and the field, which the refusal test uses.
struct HistogramFixture {
    LayerSpec layer;
    BoundLayer bound;
    BoundIR ir;

    explicit HistogramFixture(const DataView& data, std::uint32_t binCount = 4) {
        layer.type = "histogram";
        layer.histogramConfig.binCount = binCount;
        // Mean and median are computed only for the lines shown.
        layer.histogramStats.showMeanLine = true;
        layer.histogramStats.showMedianLine = true;
        bound.kind = LayerKind::Histogram;
        // The dataset's row count comes from the data view, and the colour column's length is
        // later checked against it.
        ir.datasets.push_back(BoundDataset{static_cast<std::uint32_t>(data.count), {data}});
    }

    // Appends the colour column as field 1 and points the bound layer at it. The categories decide
    // how many series come out, one per category even when no row has it, and the values must
    // cover them.
    void colorBy(const DataView& colors, std::vector<std::string> categories, std::vector<std::string> values) {
        ir.datasets[0].fields.push_back(colors);
        bound.colorField = 1;
        layer.histogramMapping.colorField = "group";
        layer.histogramMapping.colorMapping.categories = std::move(categories);
        layer.histogramMapping.colorMapping.values = std::move(values);
    }
};

HistogramPrecompute precompute(const HistogramFixture& f) {
    // The panel and layer indices go into the path of error messages, as panels[1].layers[2] in
    // the refusal test shows.
    return precomputeHistogram(f.layer, f.bound, f.ir, 0, 0);
}

// Returns the runtime_error message, or the text "no failure" so that an unexpected success shows
// up as a readable mismatch. Other exception types propagate and fail the test.
std::string failure(const HistogramFixture& f, std::size_t panel = 0, std::size_t layer = 0) {
    try {
        precomputeHistogram(f.layer, f.bound, f.ir, panel, layer);
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "no failure";
}

void expectValues(const std::vector<double>& actual, const std::vector<double>& expected) {
    // ASSERT_EQ only returns from this helper, so the caller's later checks still run after a size
    // mismatch. EXPECT_DOUBLE_EQ allows a few units in the last place for values like 0.2 that
    // divisions reach inexactly.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_DOUBLE_EQ(actual[i], expected[i]) << "bin " << i;
}

TEST(PrecomputeHistogram, EveryValueModeOnASmallColumn) {
    const std::vector<double> unit{0, 1, 2, 3, 4};
    const std::vector<double> doubled{0, 2, 4, 6, 8};
    struct Case {
        const char* name;
        const std::vector<double>& column;
        HistogramValueMode mode;
        std::vector<double> values;
        double maxValue;
    };
    // Five values over four unit bins put 4, the maximum, in the last bin beside 3, hence 1, 1, 1,
    // 2. Normalized divides by the 5 rows. Density divides further by the bin width, so doubling
    // the column halves it. The cumulative modes add the bins up from the left.
    const Case cases[] = {
        {"count", unit, HistogramValueMode::Count, {1, 1, 1, 2}, 2},
        {"normalized", unit, HistogramValueMode::Normalized, {0.2, 0.2, 0.2, 0.4}, 0.4},
        {"density, width 1", unit, HistogramValueMode::Density, {0.2, 0.2, 0.2, 0.4}, 0.4},
        {"density, width 2", doubled, HistogramValueMode::Density, {0.1, 0.1, 0.1, 0.2}, 0.2},
        {"cumulative count", unit, HistogramValueMode::CumulativeCount, {1, 2, 3, 5}, 5},
        {"cumulative normalized", unit, HistogramValueMode::CumulativeNormalized, {0.2, 0.4, 0.6, 1.0}, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HistogramFixture f(histogramColumn(c.column));
        f.layer.histogramConfig.valueMode = c.mode;
        const HistogramPrecompute p = precompute(f);
        ASSERT_EQ(p.series.size(), 1u);
        // -1 marks the uncoloured series.
        EXPECT_EQ(p.series[0].colorIndex, -1);
        expectValues(p.series[0].values, c.values);
        EXPECT_DOUBLE_EQ(p.maxValue, c.maxValue);
        // Edges are binCount + 1 evenly spaced points from the minimum to the maximum; a column
        // that is not constant is not widened.
        EXPECT_EQ(p.edges, c.column == unit ? std::vector<double>({0, 1, 2, 3, 4})
                                            : std::vector<double>({0, 2, 4, 6, 8}));
        EXPECT_TRUE(p.hasStats);
    }
}

TEST(PrecomputeHistogram, EdgeValuesGoUpAndTheMaximumIntoTheLastBin) {
    // Just below 1 the quotient rounds up to binCount itself; it stays in the last bin.
    const std::vector<double> values{0, 1.0 / 3.0, std::nextafter(1.0, 0.0), 1};
    // The range 0..1 has width 1/3, so 1/3 falls on the first inner edge and goes up into bin 1.
    // Both the value just below 1 and 1 itself land in bin 2, giving 1, 1, 2.
    HistogramFixture f(histogramColumn(values), 3);
    const HistogramPrecompute p = precompute(f);
    EXPECT_EQ(p.series[0].values, (std::vector<double>{1, 1, 2}));

    const std::vector<int> ints{10, 20, 30, 40, 50};  // any element type, one pass
    // Edges 10, 30, 50 send 30 up, so 10 and 20 fill bin 0 and 30, 40, 50 fill bin 1.
    HistogramFixture g(histogramColumn(ints), 2);
    EXPECT_EQ(precompute(g).series[0].values, (std::vector<double>{2, 3}));
}

TEST(PrecomputeHistogram, ConstantColumnsWidenTheBinRange) {
    struct Case {
        std::vector<double> column;
        std::uint32_t binCount;
        std::vector<double> edges;
        std::vector<double> counts;
    };
    // Each constant is widened on both sides: 5 by 2.5 and -4 by 2, half their magnitude, but 0.2
    // by 0.5. With two bins the constant sits on the middle edge and, since edge values go up, is
    // counted in bin 1.
    const Case cases[] = {
        {{5, 5, 5}, 2, {2.5, 5, 7.5}, {0, 3}},
        {{0.2, 0.2}, 1, {-0.3, 0.7}, {2}},
        {{-4}, 2, {-6, -4, -2}, {0, 1}},
    };
    for (const Case& c : cases) {
        HistogramFixture f(histogramColumn(c.column), c.binCount);
        const HistogramPrecompute p = precompute(f);
        expectValues(p.edges, c.edges);
        EXPECT_EQ(p.series[0].values, c.counts);
    }
}

TEST(PrecomputeHistogram, MeanAndMedianOnOddAndEvenCounts) {
    struct Case {
        std::vector<double> column;
        double mean;
        double median;
    };
    // {2, 2, 9, 2} sums to 15 for a mean of 3.75, while its sorted middle pair is 2 and 2. In the
    // four-value case the middle pair 1.4e308 and 1.6e308 would sum past the largest double, so
    // their halves give 1.5e308. The total of 5.9e308 over 4 rows gives 1.475e308.
    const Case cases[] = {
        {{3, 1, 2, 4}, 2.5, 2.5},
        {{5, 1, 3}, 3, 3},
        {{7}, 7, 7},
        {{2, 2, 9, 2}, 3.75, 2},
        // Summed in double in row order: 1e16 + 1 rounds back to 1e16.
        {{1e16, 1, -1e16, 1}, 0.25, 1},
        // Sums that overflow a double are redone wider, halves added without overflow.
        {{1e308, 1e308, 1.5e308}, 7.0 / 6.0 * 1e308, 1e308},
        {{1.7e308, 1.2e308, 1.6e308, 1.4e308}, 1.475e308, 1.5e308},
    };
    for (const Case& c : cases) {
        HistogramFixture f(histogramColumn(c.column));
        const HistogramPrecompute p = precompute(f);
        EXPECT_DOUBLE_EQ(p.mean, c.mean);
        EXPECT_DOUBLE_EQ(p.median, c.median);
    }
}

TEST(PrecomputeHistogram, UnshownLinesLeaveMeanAndMedianAtZero) {
    const std::vector<double> column{3, 1, 2, 4};
    // All four on/off combinations are tried. hasStats stays true and the counts stay 1, 1, 1, 1
    // whatever is shown, so only a hidden line's statistic reads as zero.
    for (const bool mean : {false, true}) {
        for (const bool median : {false, true}) {
            HistogramFixture f(histogramColumn(column));
            f.layer.histogramStats.showMeanLine = mean;
            f.layer.histogramStats.showMedianLine = median;
            const HistogramPrecompute p = precompute(f);
            EXPECT_TRUE(p.hasStats);
            EXPECT_EQ(p.mean, mean ? 2.5 : 0);
            EXPECT_EQ(p.median, median ? 2.5 : 0);
            EXPECT_EQ(p.series[0].values, (std::vector<double>{1, 1, 1, 1}));
        }
    }
}

// The median is searched for inside the bins that hold the middle ranks: with
// one bin, with the two middle values in neighbouring bins, and with skewed data.
TEST(PrecomputeHistogram, MedianEqualsTheSortedMiddle) {
    // A fixed seed keeps the random columns, and so any failure, reproducible.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> draw(-50, 50);
    std::exponential_distribution<double> skewed(0.2);
    for (const std::uint32_t binCount : {1u, 2u, 16u, 64u, 1000u}) {
        for (const std::size_t n : {2u, 3u, 1000u, 1001u}) {
            for (const bool skew : {false, true}) {
                std::vector<double> column(n);
                // Rounded uniform draws repeat values, so the middle ranks share bins with equal
                // neighbours; exponential draws crowd values near zero.
                for (double& v : column) v = skew ? skewed(random) : std::round(draw(random));  // repeats
                HistogramFixture f(histogramColumn(column), binCount);
                std::vector<double> sorted = column;
                std::sort(sorted.begin(), sorted.end());
                // Odd counts take the single middle value, even counts the mean of the two middle
                // values. EXPECT_EQ below demands exactly the same double, not an approximation.
                const double expected =
                    n % 2 == 1 ? sorted[n / 2] : (sorted[n / 2] + sorted[n / 2 - 1]) * 0.5;
                EXPECT_EQ(precompute(f).median, expected) << binCount << " bins, " << n << " values";
            }
        }
    }
    // Two values, one per bin: the lower middle comes from the first bin.
    const std::vector<double> pair{10, 0};
    // Edges 0, 5, 10 put 0 in bin 0 and 10 in bin 1, so the median averages across the bin
    // boundary: (0 + 10) / 2 = 5.
    HistogramFixture f(histogramColumn(pair), 2);
    EXPECT_EQ(precompute(f).median, 5);
}

// Columns whose middle bins hold thousands of values, sit far from zero, or
// span only subnormal widths, against the sorted middle.
TEST(PrecomputeHistogram, MedianOfLargeFarAndSubnormalColumns) {
    std::mt19937 random(11);
    std::uniform_int_distribution<int> draw(0, 40);
    const double tiny = std::numeric_limits<double>::denorm_min();
    for (const double base : {0.0, 1e16, -3e300})
        for (const double step : {1.0, 0.25, tiny})
            for (const std::uint32_t binCount : {1u, 7u, 64u}) {
                // Adding at most 40 subnormal steps to 1e16 or -3e300 rounds back to the base, so
                // those combinations would only repeat a constant column.
                if (step == tiny && base != 0) continue;  // no subnormal steps beside a large base
                std::vector<double> column(5000);
                // Only 41 distinct values spread over 5000 rows, so the middle bins hold many
                // equal values.
                for (double& v : column) v = base + step * draw(random);
                HistogramFixture f(histogramColumn(column), binCount);
                std::vector<double> sorted = column;
                std::sort(sorted.begin(), sorted.end());
                // 5000 is even, so the median averages ranks 2499 and 2500, counting from 0.
                const double expected = (sorted[2499] + sorted[2500]) * 0.5;
                EXPECT_EQ(precompute(f).median, expected) << base << " + " << step << ", " << binCount << " bins";
            }
}

// The median's cells crowded into one by an outlier, or spread over the
// whole double range, or over the values of a sorted or reversed column.
TEST(PrecomputeHistogram, MedianWhereTheCellsHelpLeast) {
    std::mt19937 random(13);
    std::normal_distribution<double> normal;
    std::vector<std::vector<double>> columns;
    std::vector<double> outlier(4001);
    for (double& v : outlier) v = normal(random);
    // One value at 1e300 stretches the range so far that all the normal values fall into the first
    // of the 50 bins.
    outlier[17] = 1e300;
    columns.push_back(outlier);
    std::vector<double> wide(2000);
    for (double& v : wide) v = normal(random) * 1e307;
    wide[0] = -8e307;  // the widest range whose width is finite
    wide[1] = 8e307;
    columns.push_back(wide);
    std::vector<double> sorted(3000);
    // The same rounded column is added both sorted and reversed, with many repeated values in
    // each.
    for (double& v : sorted) v = std::round(normal(random) * 4);
    std::sort(sorted.begin(), sorted.end());
    columns.push_back(sorted);
    columns.emplace_back(sorted.rbegin(), sorted.rend());
    // Long columns, whose cells count the bins as well.
    std::vector<double> longColumn(70001);
    for (double& v : longColumn) v = normal(random);
    columns.push_back(longColumn);
    // push_back copied the 70001-value column, so dropping the last value here gives a separate
    // column of 70000 values, which is then sorted.
    longColumn.pop_back();
    std::sort(longColumn.begin(), longColumn.end());
    columns.push_back(longColumn);
    for (const std::vector<double>& column : columns) {
        HistogramFixture f(histogramColumn(column), 50);
        std::vector<double> order = column;
        std::sort(order.begin(), order.end());
        const std::size_t n = order.size();
        const double expected = n % 2 == 1 ? order[n / 2] : (order[n / 2] + order[n / 2 - 1]) * 0.5;
        EXPECT_EQ(precompute(f).median, expected) << n;
    }
}

TEST(PrecomputeHistogram, ColourSeriesCountTheirOwnRowsSideBySide) {
    const std::vector<double> values{0, 1, 2, 3, 3};
    const std::vector<std::string> groups{"a", "b", "a", "a", "b"};
    HistogramFixture f(histogramColumn(values), 2);
    // Groups a, b, a, a, b over values 0..3, with edges 0, 1.5, 3. a holds 0, 2, 3 for counts 1,
    // 2; b holds 1, 3 for 1, 1; c has no rows and still gets a series of zeros.
    f.colorBy(histogramColumn(groups, DataKind::String), {"a", "b", "c"}, {"#ff0000", "#00ff00", "#0000ff"});
    f.layer.histogramMapping.colorMapping.type = "";  // an empty type means bins
    const HistogramPrecompute p = precompute(f);
    ASSERT_EQ(p.series.size(), 3u);
    // Series come in category order, and colorIndex is the category's position.
    for (std::int32_t k = 0; k < 3; ++k) EXPECT_EQ(p.series[static_cast<std::size_t>(k)].colorIndex, k);
    EXPECT_EQ(p.series[0].values, (std::vector<double>{1, 2}));
    EXPECT_EQ(p.series[1].values, (std::vector<double>{1, 1}));
    EXPECT_EQ(p.series[2].values, (std::vector<double>{0, 0}));
    // maxValue is the largest bin over all series. Mean and median use all five rows whatever
    // their colour: 9 / 5 = 1.8, and the sorted middle is 2.
    EXPECT_EQ(p.maxValue, 2);
    EXPECT_DOUBLE_EQ(p.mean, 1.8);
    EXPECT_EQ(p.median, 2);

    f.layer.histogramConfig.valueMode = HistogramValueMode::Normalized;  // over all rows
    const HistogramPrecompute normalized = precompute(f);
    // a's counts 1 and 2 are divided by the 5 rows of the whole column, not by a's own 3 rows.
    expectValues(normalized.series[0].values, {0.2, 0.4});
    EXPECT_DOUBLE_EQ(normalized.maxValue, 0.4);
}

TEST(PrecomputeHistogram, AnEmptyColumnHasZeroEdgesAndNoSeries) {
    const std::vector<double> none;
    HistogramFixture f(histogramColumn(none), 3);
    const HistogramPrecompute p = precompute(f);
    // An empty column still gives binCount + 1 edges, all zero, but no series and no statistics.
    EXPECT_EQ(p.edges, (std::vector<double>{0, 0, 0, 0}));
    EXPECT_TRUE(p.series.empty());
    EXPECT_FALSE(p.hasStats);
    EXPECT_EQ(p.maxValue, 0);
}

TEST(PrecomputeHistogram, RefusalsInTheirOrder) {
    // The path comes from panel 1 and layer 2 as passed to failure below, and the loop adds the
    // resolvePlotIR prefix to every expected message.
    const std::string L = "panels[1].layers[2]";
    const std::vector<double> values{0, 1, 2};
    // -1e308 to 1e308 is 2e308 wide, past the largest double.
    const std::vector<double> huge{-1e308, 1e308};
    const std::vector<double> nearTop{1.7e308};
    // Doubles near 1e15 are 0.125 apart, so four bins of a quarter of that width cannot all have
    // distinct edges.
    const std::vector<double> narrow{1e15, 1e15 + 0.125};
    const std::vector<double> withNan{0, std::nan("")};
    const std::vector<std::string> names{"a", "b", "a"};
    const std::vector<std::string> shortNames{"a", "b"};
    struct Case {
        const char* name;
        std::function<void(HistogramFixture&)> edit;
        std::string message;
    };
    // Cases follow the order of the checks. Each edit breaks one input of an otherwise valid
    // fixture; where an edit breaks two, as in the cells case, the earlier check must win.
    const Case cases[] = {
        {"dataset", [](HistogramFixture& f) { f.bound.datasetIndex = 1; },
         "histogram dataset index out of range at '" + L + "'"},
        {"data field", [](HistogramFixture& f) { f.bound.xField = 1; },
         "histogram data field index out of range at '" + L + "'"},
        {"not numeric",
         [&](HistogramFixture& f) { f.ir.datasets[0].fields[0] = histogramColumn(names, DataKind::String); },
         "histogram data field must be numeric at '" + L + ".mapping.data.field'"},
        {"no bins", [](HistogramFixture& f) { f.layer.histogramConfig.binCount = 0; },
         "histogram binCount must be > 0 at '" + L + ".config.binCount'"},
        {"too many bins", [](HistogramFixture& f) { f.layer.histogramConfig.binCount = 1000001; },
         "histogram binCount must be <= 1000000 at '" + L + ".config.binCount'"},
        {"largest 32-bit binCount", [](HistogramFixture& f) { f.layer.histogramConfig.binCount = 4294967295u; },
         "histogram binCount must be <= 1000000 at '" + L + ".config.binCount'"},
        {"too many cells, before any colour check",
         [](HistogramFixture& f) {
             // One million bins times 11 categories is 11 million cells, past the limit. Colour
             // field 7 does not exist either, yet only the cell limit is reported.
             f.layer.histogramConfig.binCount = 1000000;
             f.bound.colorField = 7;
             f.layer.histogramMapping.colorMapping.categories.assign(11, "a");
         },
         "histogram binCount times color series must be <= 10000000 at '" + L + ".config.binCount'"},
        {"non-finite value", [&](HistogramFixture& f) { f.ir.datasets[0].fields[0] = histogramColumn(withNan); },
         "non-finite numeric value at '" + L + ".mapping.data.field'"},
        {"range overflows", [&](HistogramFixture& f) { f.ir.datasets[0].fields[0] = histogramColumn(huge); },
         "histogram value range must be finite at '" + L + ".mapping.data.field'"},
        {"widened range overflows",
         [&](HistogramFixture& f) { f.ir.datasets[0].fields[0] = histogramColumn(nearTop); },
         "histogram value range must be finite at '" + L + ".mapping.data.field'"},
        {"colour field", [](HistogramFixture& f) { f.bound.colorField = 1; },
         "histogram color field index out of range at '" + L + "'"},
        {"contiguous colours",
         [&](HistogramFixture& f) {
             f.colorBy(histogramColumn(names, DataKind::String), {"a", "b"}, {"#000000", "#ffffff"});
             // This spelling, with a leading space and capitals, is refused, while "BINS" below
             // passes the type check and fails on the next one.
             f.layer.histogramMapping.colorMapping.type = " Contiguous";
         },
         "histogram color mapping type must be 'bins' at '" + L + ".mapping.color.colorMapping-histogram.type'"},
        {"fewer colours than categories",
         [&](HistogramFixture& f) {
             f.colorBy(histogramColumn(names, DataKind::String), {"a", "b"}, {"#000000"});
             f.layer.histogramMapping.colorMapping.type = "BINS";
         },
         "histogram color bins categories exceed values at '" + L + ".mapping.color.colorMapping-histogram'"},
        {"category lookup",
         [&](HistogramFixture& f) { f.colorBy(histogramColumn(names, DataKind::String), {}, {}); },
         "bin mapping categories cannot be empty at '" + L + ".mapping.color.colorMapping-histogram'"},
        {"colour column length",
         [&](HistogramFixture& f) {
             // Two colour entries against three data rows.
             f.colorBy(histogramColumn(shortNames, DataKind::String), {"a", "b"}, {"#000000", "#ffffff"});
         },
         "histogram color field size mismatch at '" + L + "'"},
        {"zero-width density bins",
         [&](HistogramFixture& f) {
             // With this column some edges coincide, so in density mode some bins have zero width.
             f.ir.datasets[0].fields[0] = histogramColumn(narrow);
             f.layer.histogramConfig.valueMode = HistogramValueMode::Density;
         },
         "histogram density requires positive bin widths at '" + L + "'"},
    };
    for (const Case& c : cases) {
        // Every case starts from a fresh, valid fixture over 0, 1, 2 with four bins.
        HistogramFixture f(histogramColumn(values));
        c.edit(f);
        EXPECT_EQ(failure(f, 1, 2), "resolvePlotIR: " + c.message) << c.name;
    }
}

}  // namespace
