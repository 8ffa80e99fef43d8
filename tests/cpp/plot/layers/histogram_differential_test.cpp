// The histogram's fast counting, mean, median and extremes against the rules
// written out plainly here: a row-order scan, the bin formula with its division,
// a row-order sum and a sorted copy. Columns are built to sit on and a few steps
// around every bin edge and every boundary of the counting grid's cells, in
// several element types, bin counts and lengths either side of where the
// counting changes its method.

#include "plot/resolve/axis_domain.h"
#include "plot/layers/histogram.h"
#include "plot/layers/histogram_counting.h"
#include "plot/layers/numeric_column.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace {

constexpr double kMax = std::numeric_limits<double>::max();
constexpr double kTiny = std::numeric_limits<double>::denorm_min();

template <typename T>
DataView viewOf(const std::vector<T>& values, DataKind kind = DataKind::Number) {
    return DataView{values.data(), values.size(), sizeof(T), &typeid(T), kind};
}

std::uint64_t bitsOf(double v) { return std::bit_cast<std::uint64_t>(v); }

// ---- The rules, written out.

struct Expected {
    std::string failure;  // the message, when the column must be refused
    std::vector<double> edges;
    std::vector<std::vector<double>> counts;  // per series
    double mean = 0;
    double median = 0;
    double dataMin = 0;
    double dataMax = 0;
};

Expected expectedHistogram(const std::vector<double>& v, std::size_t bins, const std::vector<std::uint32_t>& series,
                           std::size_t seriesCount) {
    Expected e;
    double lo = v[0];
    double hi = v[0];
    for (const double x : v) {
        if (x < lo) lo = x;
        if (x > hi) hi = x;
    }
    e.dataMin = lo;
    e.dataMax = hi;
    if (lo == hi) {
        const double pad = std::fabs(lo) < 1 ? 0.5 : 0.5 * std::fabs(lo);
        lo -= pad;
        hi += pad;
    }
    const double width = hi - lo;
    if (!std::isfinite(width)) {
        e.failure = "resolvePlotIR: histogram value range must be finite at 'panels[0].layers[0].mapping.data.field'";
        return e;
    }
    const double binCount = static_cast<double>(bins);
    for (std::size_t j = 0; j <= bins; ++j) e.edges.push_back(static_cast<double>(j) / binCount * width + lo);
    e.counts.assign(seriesCount, std::vector<double>(bins, 0));
    for (std::size_t r = 0; r < v.size(); ++r) {
        std::size_t bin = bins - 1;
        if (v[r] <= lo) {
            bin = 0;
        } else if (v[r] < hi) {
            const double k = std::floor((v[r] - lo) / width * binCount);
            if (k < binCount) bin = static_cast<std::size_t>(k);
        }
        e.counts[series.empty() ? 0 : series[r]][bin] += 1;
    }
    const double n = static_cast<double>(v.size());
    double sum = 0;
    for (const double x : v) sum += x;
    if (std::isfinite(sum)) {
        e.mean = sum / n;
    } else {
        long double wide = 0;
        for (const double x : v) wide += x;
        e.mean = static_cast<double>(wide / static_cast<long double>(v.size()));
    }
    std::vector<double> sorted = v;
    std::sort(sorted.begin(), sorted.end());
    const std::size_t m = sorted.size() / 2;
    if (sorted.size() % 2 == 1) {
        e.median = sorted[m];
    } else {
        const double pair = sorted[m] + sorted[m - 1];
        e.median = std::isfinite(pair) ? pair * 0.5 : sorted[m] * 0.5 + sorted[m - 1] * 0.5;
    }
    return e;
}

// ---- Columns of any element type.

// x as the element type: rounded, and held inside the type's range.
template <typename T>
T toElement(double x) {
    if constexpr (std::is_same_v<T, float>) {
        constexpr double limit = std::numeric_limits<float>::max();
        return static_cast<float>(std::clamp(x, -limit, limit));
    } else if constexpr (std::is_floating_point_v<T>) {
        return static_cast<T>(x);
    } else {
        const double r = std::round(x);
        if (r < static_cast<double>(std::numeric_limits<T>::lowest())) return std::numeric_limits<T>::lowest();
        if (r >= std::ldexp(1.0, std::numeric_limits<T>::digits)) return std::numeric_limits<T>::max();
        return static_cast<T>(r);
    }
}

// steps units in the last place of T away from x (one integer per step).
template <typename T>
T stepped(T x, int steps) {
    for (int s = 0; s < std::abs(steps); ++s) {
        if constexpr (std::is_floating_point_v<T>) {
            x = std::nextafter(x, steps > 0 ? std::numeric_limits<T>::max() : std::numeric_limits<T>::lowest());
        } else if (steps > 0 && x < std::numeric_limits<T>::max()) {
            ++x;
        } else if (steps < 0 && x > std::numeric_limits<T>::lowest()) {
            --x;
        }
    }
    return x;
}

// Where a generator puts its values, given the range as the column holds it.
enum class Spot { Edges, CellBoundaries, Uniform, Clustered, Ties, Zeros, Constant };

struct Generator {
    const char* name;  // also the test's name
    Spot spot;
    int steps;  // each value also this many units in the last place below and above
};

const Generator kGenerators[] = {
    {"BinEdges", Spot::Edges, 3},
    {"CellBoundaries", Spot::CellBoundaries, 2},
    {"Uniform", Spot::Uniform, 0},
    {"ClusteredWithOutliers", Spot::Clustered, 1},
    {"HeavyTies", Spot::Ties, 0},
    {"SignedZeros", Spot::Zeros, 1},
    {"Constant", Spot::Constant, 0},
};

// Every index of [0, last] when there are few, else the ends and a sample.
std::vector<std::size_t> someIndices(std::size_t last, std::size_t most, std::mt19937_64& random) {
    std::vector<std::size_t> out;
    if (last < most) {
        for (std::size_t j = 0; j <= last; ++j) out.push_back(j);
        return out;
    }
    out = {0, 1, last - 1, last};
    for (std::size_t k = 0; k < most; ++k) out.push_back(random() % (last + 1));
    return out;
}

std::vector<double> spots(Spot spot, double lo, double hi, std::size_t bins, std::mt19937_64& random) {
    const double width = hi - lo;
    std::uniform_real_distribution<double> fraction(0, 1);
    const auto inside = [&] { return lo + fraction(random) * width; };
    std::vector<double> out;
    switch (spot) {
        case Spot::Edges:
            for (const std::size_t j : someIndices(bins, 4000, random)) {
                out.push_back(static_cast<double>(j) / static_cast<double>(bins) * width + lo);
            }
            break;
        case Spot::CellBoundaries: {
            // The boundaries between a bin's first, inner and last cells, both as
            // the grid's product and as the edge formula would place them.
            const HistogramBinning binning(lo, hi, bins);
            const std::size_t perBin = binning.cellsPerBin;
            const double cells = static_cast<double>(binning.cellCount);
            for (const std::size_t b : someIndices(bins - 1, 1500, random)) {
                for (const std::size_t i : {std::size_t{1}, perBin - 1, perBin / 2}) {
                    const double c = static_cast<double>(b * perBin + i);
                    out.push_back(c / cells * width + lo);
                    out.push_back(lo + c * (width / cells));
                }
            }
            break;
        }
        case Spot::Uniform:
            for (int k = 0; k < 3000; ++k) out.push_back(inside());
            break;
        case Spot::Clustered: {
            std::normal_distribution<double> near(0.5, 0.002);
            for (int k = 0; k < 3000; ++k) out.push_back(lo + std::clamp(near(random), 0.0, 1.0) * width);
            for (int k = 0; k < 5; ++k) out.push_back(inside());
            break;
        }
        case Spot::Ties:
            out = {inside(), inside(), lo + width / 2};
            break;
        case Spot::Zeros:
            for (int k = 0; k < 200; ++k) out.push_back(random() % 2 ? 0.0 : -0.0);
            for (int k = 0; k < 20; ++k) out.push_back(inside());
            break;
        case Spot::Constant:
            out = {random() % 2 ? lo : hi};
            break;
    }
    return out;
}

// A column of rows values in T: the range's ends first (so the column spans
// [lo, hi] as T holds it), then the generator's values and their neighbours,
// repeated or sampled to fill the rows; then put in the given order.
enum class Order { AsBuilt, Shuffled, Ascending, Descending };

template <typename T>
std::vector<T> buildColumn(const Generator& g, double lo, double hi, std::size_t bins, std::size_t rows, Order order,
                           std::mt19937_64& random) {
    const T tlo = toElement<T>(lo);
    const T thi = toElement<T>(hi);
    std::vector<T> values;
    if (g.spot != Spot::Constant) values = {tlo, thi};
    for (const double x : spots(g.spot, static_cast<double>(tlo), static_cast<double>(thi), bins, random)) {
        if (!std::isfinite(x)) continue;  // spots over a range too wide for doubles
        for (int s = -g.steps; s <= g.steps; ++s) values.push_back(std::clamp(stepped(toElement<T>(x), s), tlo, thi));
    }
    if (values.size() > rows) {
        const std::size_t kept = std::min<std::size_t>(2, rows);
        std::shuffle(values.begin() + static_cast<std::ptrdiff_t>(kept), values.end(), random);
        values.resize(rows);
    }
    for (std::size_t i = 0; values.size() < rows; ++i) values.push_back(values[i]);
    switch (order) {
        case Order::AsBuilt:
            break;
        case Order::Shuffled:
            std::shuffle(values.begin(), values.end(), random);
            break;
        case Order::Ascending:
            std::sort(values.begin(), values.end());
            break;
        case Order::Descending:
            std::sort(values.begin(), values.end(), [](T a, T b) { return b < a; });
            break;
    }
    return values;
}

struct Range {
    const char* name;
    double lo;
    double hi;
    bool millionBins;  // also with a million bins (costly, so on some ranges only)
};

const Range kRanges[] = {
    {"unit", 0, 1, true},
    {"signed", -5.3, 5.5, true},
    {"from zero", 0, 3, false},
    {"1e15 offset", 1e15, 1e15 + 0.125, true},
    {"8 ulps", 1, 1 + 8 * std::numeric_limits<double>::epsilon(), false},
    {"subnormal", 0, 7 * kTiny, true},
    {"tiny", 1e-300, 2e-300, false},
    {"vast", -kMax / 2.5, kMax / 2.5, true},
    {"from the lowest double", -kMax, 0, true},
    {"up to the largest double", kMax / 2, kMax, false},
    {"beyond doubles", -kMax, kMax, false},  // refused: the width overflows
    {"integers past 2^53", 9007199254740992.0, 9007199254741992.0, false},
    {"int32", -2147483648.0, 2147483647.0, false},
    {"top of uint64", 18446744073709551616.0 - 4e6, 18446744073709551616.0, true},
};

const std::size_t kBinCounts[] = {1, 2, 3, 7, 50, 5461, 5462, 1000000};
const std::size_t kShortRowCounts[] = {1, 2, 3, 1000, 4099};
// Both sides of where the cells start to count (four times about 16384 rows).
const std::size_t kLongRowCounts[] = {65535, 65536, 65537};

struct Case {
    const Generator& generator;
    const Range& range;
    std::size_t bins;
    std::size_t rows;
    Order order;
    bool colored;
    bool dataOnY;
    bool withAxis;  // also resolve the panel's domains
};

// The data axis, from the column's range read again, as it was read before the
// histogram handed its own range over.
AxisDomain dataAxisReadAgain(const PanelSpec& panel, bool dataOnY, const DataView& column,
                             const HistogramPrecompute& p) {
    AxisFieldRef field{&column, panel.layers[0].histogramConfig.domainPadding, "panels[0].layers[0]",
                       AxisDomain{p.edges.front(), p.edges.back()}, std::nullopt};
    return linearAxisRange(dataOnY ? panel.yAxis : panel.xAxis, {field},
                           dataOnY ? "panels[0].yAxis" : "panels[0].xAxis");
}

template <typename T>
void checkCase(const Case& c, std::mt19937_64& random) {
    const std::vector<T> column = buildColumn<T>(c.generator, c.range.lo, c.range.hi, c.bins, c.rows, c.order, random);
    std::vector<double> asDoubles;
    for (const T x : column) asDoubles.push_back(static_cast<double>(x));

    LayerSpec layer;
    layer.type = "histogram";
    layer.histogramConfig.binCount = static_cast<std::uint32_t>(c.bins);
    layer.histogramConfig.domainPadding = 0.05f;
    layer.histogramStats.showMeanLine = true;
    layer.histogramStats.showMedianLine = true;
    layer.histogramMapping.dataAxis = c.dataOnY ? HistogramDataAxis::Y : HistogramDataAxis::X;
    BoundLayer bound;
    bound.kind = LayerKind::Histogram;
    bound.yField = c.dataOnY ? 1 : 0;
    BoundIR ir;
    ir.datasets.push_back({static_cast<std::uint32_t>(column.size()), {viewOf(column)}});
    std::vector<std::uint32_t> series;
    std::vector<std::string> names;
    if (c.colored) {
        for (std::size_t r = 0; r < column.size(); ++r) series.push_back(static_cast<std::uint32_t>(random() % 3));
        for (const std::uint32_t k : series) names.push_back(std::string(1, static_cast<char>('a' + k)));
        ir.datasets[0].fields.push_back(viewOf(names, DataKind::String));
        bound.colorField = 1;
        layer.histogramMapping.colorField = "group";
        layer.histogramMapping.colorMapping.categories = {"a", "b", "c"};
        layer.histogramMapping.colorMapping.values = {"#ff0000", "#00ff00", "#0000ff"};
    }
    const Expected e = expectedHistogram(asDoubles, c.bins, series, c.colored ? 3 : 1);

    if (!e.failure.empty()) {
        try {
            precomputeHistogram(layer, bound, ir, 0, 0);
            ADD_FAILURE() << "no failure";
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(error.what(), e.failure);
        }
        return;
    }
    const HistogramPrecompute p = precomputeHistogram(layer, bound, ir, 0, 0);
    ASSERT_EQ(p.edges, e.edges);
    ASSERT_EQ(p.series.size(), e.counts.size());
    double largest = 0;
    for (std::size_t k = 0; k < e.counts.size(); ++k) {
        const std::vector<double>& got = p.series[k].values;
        ASSERT_EQ(got.size(), c.bins);
        const auto [bin, want] = std::mismatch(got.begin(), got.end(), e.counts[k].begin());
        ASSERT_TRUE(bin == got.end()) << "series " << k << ", bin " << bin - got.begin() << ": " << *bin
                                      << " against " << *want;
        largest = std::max(largest, *std::max_element(got.begin(), got.end()));
    }
    EXPECT_EQ(p.maxValue, largest);
    EXPECT_TRUE(p.hasStats);
    EXPECT_EQ(bitsOf(p.mean), bitsOf(e.mean)) << p.mean << " against " << e.mean;
    EXPECT_EQ(p.median, e.median);
    EXPECT_EQ(bitsOf(p.dataMin), bitsOf(e.dataMin)) << p.dataMin << " against " << e.dataMin;
    EXPECT_EQ(bitsOf(p.dataMax), bitsOf(e.dataMax)) << p.dataMax << " against " << e.dataMax;

    // The data axis takes the histogram's range: the same as reading the column again.
    if (!c.withAxis) return;
    PanelSpec panel;
    panel.layers.push_back(layer);
    const auto outcome = [](const auto& domain) {
        try {
            const AxisDomain d = domain();
            return std::to_string(bitsOf(d.min)) + " " + std::to_string(bitsOf(d.max));
        } catch (const std::runtime_error& error) {
            return std::string(error.what());
        }
    };
    EXPECT_EQ(outcome([&] {
                  return resolvePanelDomains(panel, 0, {&bound}, ir)[c.dataOnY ? AxisSlot::Y : AxisSlot::X];
              }),
              outcome([&] { return dataAxisReadAgain(panel, c.dataOnY, ir.datasets[0].fields[0], p); }));
}

// One test per generator (so they run side by side), over every range and bin
// count; the element type, length, order, colours and data axis are drawn for
// each, so that each meets many of the others without the whole product's cost.
class HistogramDifferentialColumns : public testing::TestWithParam<std::size_t> {};

TEST_P(HistogramDifferentialColumns, EqualTheRules) {
    const Generator& g = kGenerators[GetParam()];
    std::mt19937_64 random(20261215 + GetParam());
    std::mt19937 turns(static_cast<std::mt19937::result_type>(3 + GetParam()));
    for (const Range& range : kRanges) {
        for (const std::size_t bins : kBinCounts) {
            // With one cell to a bin, only a million bins' edges are of interest.
            if (bins == 1000000 && (g.spot != Spot::Edges || !range.millionBins)) continue;
            const bool longColumn = turns() % 4 == 0;
            const std::size_t rows = longColumn ? kLongRowCounts[turns() % 3] : kShortRowCounts[turns() % 5];
            const auto order = static_cast<Order>(turns() % 4);
            const bool colored = turns() % 3 == 0;
            const bool dataOnY = turns() % 2 == 0;
            const bool withAxis = turns() % 3 == 0;
            const Case c{g, range, bins, rows, order, colored, dataOnY, withAxis};
            const auto type = turns() % 5;
            SCOPED_TRACE(testing::Message() << range.name << ", " << bins << " bins, " << rows
                                            << " rows, order " << static_cast<int>(c.order) << ", colours "
                                            << c.colored << ", type " << type);
            switch (type) {
                case 0: checkCase<double>(c, random); break;
                case 1: checkCase<float>(c, random); break;
                case 2: checkCase<long double>(c, random); break;
                case 3: checkCase<int>(c, random); break;
                default: checkCase<unsigned long long>(c, random); break;
            }
            if (testing::Test::HasFatalFailure()) return;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Generators, HistogramDifferentialColumns,
                         testing::Range<std::size_t>(0, std::size(kGenerators)),
                         [](const testing::TestParamInfo<std::size_t>& generator) {
                             return kGenerators[generator.param].name;
                         });

// Columns long enough to be read in two halves on two threads (where the test
// may use two CPUs): counted through cells, by colour and with bins too many for
// cells; signed zeros, whose extremes and median take the first zero's sign.
TEST(HistogramDifferential, HalvedColumnsEqualTheRules) {
    std::mt19937_64 random(99);
    const std::size_t rows = (std::size_t{1} << 20) + 3;
    struct LongCase {
        std::size_t generator;
        std::size_t bins;
        bool colored;
    };
    for (const LongCase& c : {LongCase{2, 50, false}, LongCase{3, 50, true}, LongCase{2, 5462, false},
                              LongCase{5, 7, false}}) {
        const Generator& g = kGenerators[c.generator];
        SCOPED_TRACE(testing::Message() << g.name << ", " << c.bins << " bins, colours " << c.colored);
        checkCase<double>({g, kRanges[1], c.bins, rows, Order::Shuffled, c.colored, false, true}, random);
    }
}

// ---- Extremes: the lanes against a row-order scan.

const std::string kPath = "panels[0].layers[0].mapping.data.field";

// numericRange as a row-order scan: stops at the first non-finite value.
template <typename T>
std::optional<std::pair<double, double>> scannedRange(const std::vector<T>& values) {
    double lo = static_cast<double>(values[0]);
    double hi = lo;
    for (const T value : values) {
        const double v = static_cast<double>(value);
        if (!std::isfinite(v)) return std::nullopt;
        if (v < lo) lo = v;
        if (v > hi) hi = v;
    }
    return std::pair{lo, hi};
}

template <typename T>
void checkExtremes(std::size_t n, std::mt19937_64& random) {
    std::uniform_real_distribution<double> unit(-1, 1);
    for (int trial = 0; trial < 12; ++trial) {
        std::vector<T> values(n);
        // Zeros of both signs everywhere; the rest all positive, all negative or
        // mixed, so that either extreme, both or none is a zero.
        const int sign = trial % 3 - 1;
        for (T& v : values) {
            const double x = unit(random) * 1e3;
            const double zero = random() % 2 ? 0.0 : -0.0;
            v = toElement<T>(random() % 4 == 0 ? zero : sign == 0 ? x : sign * std::fabs(x));
        }
        if (trial % 4 == 3) values[random() % n] = toElement<T>(sign >= 0 ? 1e300 : -1e300);
        if constexpr (std::is_floating_point_v<T>) {
            // Something not finite once converted, at a random row, in every other trial.
            if (trial % 2 == 1) {
                const T bad[] = {std::numeric_limits<T>::quiet_NaN(), std::numeric_limits<T>::infinity(),
                                 -std::numeric_limits<T>::infinity(), std::numeric_limits<T>::max()};
                values[random() % n] = bad[random() % 4];
            }
        }
        const auto expected = scannedRange(values);
        for (const bool field : {false, true}) {
            double min = 7;
            double max = 9;
            try {
                const bool any = field ? numericFieldRange(viewOf(values), min, max, kPath)
                                       : numericRange(viewOf(values), min, max, kPath);
                ASSERT_TRUE(expected) << "accepted a non-finite value, " << n << " rows";
                EXPECT_TRUE(any);
                ASSERT_EQ(bitsOf(min), bitsOf(expected->first)) << min << " against " << expected->first;
                ASSERT_EQ(bitsOf(max), bitsOf(expected->second)) << max << " against " << expected->second;
            } catch (const std::runtime_error& error) {
                ASSERT_FALSE(expected) << error.what();
                EXPECT_EQ(error.what(), "resolvePlotIR: non-finite numeric value at '" + kPath + "'");
                EXPECT_EQ(min, 7);
                EXPECT_EQ(max, 9);
            }
        }
    }
}

TEST(HistogramDifferential, ExtremesEqualARowOrderScan) {
    std::mt19937_64 random(7);
    for (const std::size_t n : {1u, 2u, 31u, 32u, 33u, 63u, 64u, 65u, 1000u, 4099u}) {
        SCOPED_TRACE(n);
        checkExtremes<double>(n, random);
        checkExtremes<float>(n, random);
        checkExtremes<long double>(n, random);
        checkExtremes<signed char>(n, random);
        checkExtremes<int>(n, random);
        checkExtremes<unsigned long long>(n, random);
    }
}

// Where a column has more than one fault, the first in the order of the checks is reported.
TEST(HistogramDifferential, ExtremesReportTheFirstFault) {
    const std::vector<std::string> words{"a"};
    const bool flags[2] = {true, false};
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<double> withNan{nan};
    const DataView nullBools{nullptr, 2, sizeof(bool), &typeid(bool), DataKind::Number};
    const DataView emptyBools{nullptr, 0, sizeof(bool), &typeid(bool), DataKind::Number};
    const DataView bools{flags, 2, sizeof(bool), &typeid(bool), DataKind::Number};
    const DataView nanAsText = viewOf(withNan, DataKind::String);
    const std::string at = " at '" + kPath + "'";
    struct FaultCase {
        const char* name;
        DataView view;
        std::string range;  // numericRange's message, or "empty"
        std::string field;  // numericFieldRange's
    };
    const FaultCase cases[] = {
        {"non-numeric kind before the values", nanAsText,
         "resolvePlotIR: expected numeric data for '" + kPath + "', got non-numeric type",
         "resolvePlotIR: expected numeric field" + at},
        {"null buffer and unsupported type", nullBools, "resolvePlotIR: null numeric data buffer" + at,
         "resolvePlotIR: unsupported numeric field type" + at},
        {"empty, unsupported type", emptyBools, "empty", "resolvePlotIR: unsupported numeric field type" + at},
        {"unsupported type", bools, "resolvePlotIR: unsupported numeric element type" + at,
         "resolvePlotIR: unsupported numeric field type" + at},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool field : {false, true}) {
            double min = 0;
            double max = 0;
            std::string got = "empty";
            try {
                const bool any = field ? numericFieldRange(c.view, min, max, kPath)
                                       : numericRange(c.view, min, max, kPath);
                if (any) got = "a range";
            } catch (const std::runtime_error& error) {
                got = error.what();
            }
            EXPECT_EQ(got, field ? c.field : c.range);
        }
    }
}

}  // namespace
