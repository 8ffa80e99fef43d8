/*
 * Tests the numeric column readers. numericRange writes a column's minimum and maximum,
 * numericValues converts the column to doubles, numericFieldRange gives a range after
 * numericValues-style checks, and columnMean averages. The first two accept each arithmetic
 * element type listed below but refuse bool, string columns, a null buffer with rows and any value
 * that is or becomes non-finite, each time with a message naming the field path. The helpers seed
 * outputs before calls so that a refusal can be shown to leave them untouched.
 */
#include "plot/layers/numeric_column.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The field path that every refusal message must quote.
const std::string kPath = "panels[0].layers[0].mapping.x.field";

template <typename T>
DataView viewOf(const std::vector<T>& values, DataKind kind = DataKind::Number) {
    return DataView{values.data(), values.size(), sizeof(T), &typeid(T), kind};
}

std::string rangeError(const DataView& view) {
    // Seeded with values no column here produces, so the checks below prove that a refusal writes
    // neither output.
    double lo = 11;
    double hi = 22;
    try {
        numericRange(view, lo, hi, kPath);
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(lo, 11);
        EXPECT_EQ(hi, 22);
        return e.what();
    }
    // An empty string means the call succeeded.
    return "";
}

std::string valuesError(const DataView& view) {
    try {
        numericValues(view, kPath);
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "";
}

template <typename T>
void expectRangeAndValues(const std::vector<T>& values, double lo, double hi) {
    const DataView view = viewOf(values);
    double min = 0;
    double max = 0;
    // A successful range returns true. Values are compared exactly against the same static_cast to
    // double that the reader must match.
    ASSERT_TRUE(numericRange(view, min, max, kPath)) << typeid(T).name();
    EXPECT_EQ(min, lo) << typeid(T).name();
    EXPECT_EQ(max, hi) << typeid(T).name();
    const std::vector<double> got = numericValues(view, kPath);
    ASSERT_EQ(got.size(), values.size());
    for (std::size_t i = 0; i < values.size(); ++i) EXPECT_EQ(got[i], static_cast<double>(values[i]));
}

TEST(NumericColumn, ReadsEveryArithmeticElementType) {
    expectRangeAndValues<float>({1.5f, -2.25f, 3.0f}, -2.25, 3.0);
    expectRangeAndValues<double>({3.0, -2.0, 7.0}, -2.0, 7.0);
    expectRangeAndValues<long double>({1.0L, 0.5L}, 0.5, 1.0);
    // Just above the largest double, a long double still rounds to it when converted.
    const double doubleMax = std::numeric_limits<double>::max();
    // The gap between the two largest doubles is 2^971, so adding 2^969, a quarter of that gap,
    // still rounds down to the largest double.
    expectRangeAndValues<long double>({1.0L, static_cast<long double>(doubleMax) + std::ldexp(1.0L, 969)}, 1.0,
                                      doubleMax);
    expectRangeAndValues<signed char>({-128, 127}, -128, 127);
    expectRangeAndValues<unsigned char>({255, 0}, 0, 255);
    expectRangeAndValues<short>({-300, 5}, -300, 5);
    expectRangeAndValues<unsigned short>({65535, 1}, 1, 65535);
    expectRangeAndValues<int>({3, -2, 7}, -2, 7);
    expectRangeAndValues<unsigned int>({4000000000u, 2u}, 2, 4000000000.0);
    expectRangeAndValues<long>({-5, 9}, -5, 9);
    expectRangeAndValues<unsigned long>({8, 1}, 1, 8);
    expectRangeAndValues<char>({'a', 'A'}, 'A', 'a');
    expectRangeAndValues<long long>({-(1LL << 60), 1}, -1152921504606846976.0, 1);
    // ~0ULL is 2^64 - 1, which rounds to 2^64 as a double, and the literal on the right rounds the
    // same way.
    expectRangeAndValues<unsigned long long>({~0ULL, 0}, 0, 18446744073709551615.0);
}

TEST(NumericColumn, EmptyNumericColumnHasNoRangeAndNoValues) {
    const std::vector<double> none;
    DataView view = viewOf(none);
    // A null buffer is allowed when the count is zero: there is no range, the outputs are
    // untouched and there are no values.
    view.data = nullptr;
    double min = 4;
    double max = 5;
    EXPECT_FALSE(numericRange(view, min, max, kPath));
    EXPECT_EQ(min, 4);
    EXPECT_EQ(max, 5);
    EXPECT_TRUE(numericValues(view, kPath).empty());
}

TEST(NumericColumn, RefusalsNameThePath) {
    const std::vector<std::string> strings;
    const bool flags[2] = {true, false};
    // bool is an arithmetic type in C++ but is refused as an element type.
    const DataView boolView{flags, 2, sizeof(bool), &typeid(bool), DataKind::Number};
    const DataView nullView{nullptr, 3, 8, &typeid(double), DataKind::Number};
    const DataView stringView = viewOf(strings, DataKind::String);

    // The two readers word the string and bool refusals differently but share the null buffer
    // message.
    EXPECT_EQ(rangeError(stringView), "resolvePlotIR: expected numeric data for '" + kPath +
                                          "', got non-numeric type");
    EXPECT_EQ(valuesError(stringView), "resolvePlotIR: expected numeric field at '" + kPath + "'");
    EXPECT_EQ(rangeError(nullView), "resolvePlotIR: null numeric data buffer at '" + kPath + "'");
    EXPECT_EQ(valuesError(nullView), "resolvePlotIR: null numeric data buffer at '" + kPath + "'");
    EXPECT_EQ(rangeError(boolView), "resolvePlotIR: unsupported numeric element type at '" + kPath + "'");
    EXPECT_EQ(valuesError(boolView), "resolvePlotIR: unsupported numeric field type at '" + kPath + "'");
    // numericValues matches the type before it looks at the buffer.
    const DataView nullBoolView{nullptr, 2, sizeof(bool), &typeid(bool), DataKind::Number};
    // With both faults present, the type message wins over the null buffer one.
    EXPECT_EQ(valuesError(nullBoolView), "resolvePlotIR: unsupported numeric field type at '" + kPath + "'");
}

TEST(NumericColumn, NonFiniteFloatingValuesAreRefused) {
    const std::string message = "resolvePlotIR: non-finite numeric value at '" + kPath + "'";
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<double> withNan{1.0, std::numeric_limits<double>::quiet_NaN()};
    const std::vector<double> withInf{-inf, 1.0};
    const std::vector<float> floatInf{1.0f, std::numeric_limits<float>::infinity()};
    // The largest long double is far beyond any double and becomes infinity on conversion, so it
    // is refused like a stored infinity.
    const std::vector<long double> beyondDouble{1.0L, std::numeric_limits<long double>::max()};
    // Half a unit above the largest double rounds to even, which is the infinity.
    const std::vector<long double> roundsToInfinity{
        static_cast<long double>(std::numeric_limits<double>::max()) + std::ldexp(1.0L, 970)};
    for (const DataView& view : {viewOf(withNan), viewOf(withInf), viewOf(floatInf), viewOf(beyondDouble),
                                 viewOf(roundsToInfinity)}) {
        // Both readers give the same message for each of the five columns.
        EXPECT_EQ(rangeError(view), message);
        EXPECT_EQ(valuesError(view), message);
    }
}

// Long columns run through the lanes of the extremes pass: a value anywhere,
// in the lanes or in the tail, counts, and the first of two equal zeros keeps
// its sign as a row-order scan would keep it.
TEST(NumericColumn, LongColumnsGiveTheRowOrderExtremes) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (const std::size_t n : {31u, 32u, 33u, 100u, 1000u}) {
        for (std::size_t at = 0; at < n; at += 7) {
            std::vector<double> column(n);
            // Background values run from 1 to 13, so -5 and 40 are the only extremes, and 13 is
            // the maximum when -5 overwrites 40.
            for (std::size_t i = 0; i < n; ++i) column[i] = 1 + static_cast<double>(i % 13);
            // top starts at the last row and moves back half as fast as at moves forward, so the
            // two meet when at is about two thirds of n.
            const std::size_t top = n - 1 - at / 2;
            column[top] = 40;
            column[at] = -5;  // where both fall on one row, the maximum is 13
            double min = 0;
            double max = 0;
            ASSERT_TRUE(numericRange(viewOf(column), min, max, kPath));
            EXPECT_EQ(min, -5) << n << " " << at;
            EXPECT_EQ(max, top == at ? 13 : 40) << n << " " << at;
            for (const double bad : {nan, inf, -inf}) {
                std::vector<double> withBad = column;
                // A single non-finite value at any of the tested rows must be refused.
                withBad[at] = bad;
                EXPECT_EQ(rangeError(viewOf(withBad)), "resolvePlotIR: non-finite numeric value at '" + kPath + "'");
            }
            // Zeros of both signs as the extremes: the first in row order decides.
            for (const bool negativeFirst : {false, true}) {
                std::vector<double> zeros(n);
                // Rows before at hold 3.0, row at holds the chosen zero, and later rows alternate
                // -0.0 and 0.0. The minimum is therefore a zero, and row at's sign is the first in
                // row order.
                for (std::size_t i = 0; i < n; ++i) zeros[i] = i < at ? 3.0 : (i % 2 == 0 ? -0.0 : 0.0);
                zeros[at] = negativeFirst ? -0.0 : 0.0;
                ASSERT_TRUE(numericRange(viewOf(zeros), min, max, kPath));
                EXPECT_EQ(std::signbit(min), negativeFirst) << n << " " << at;
                // Only when at is 0 is every row a zero, which makes the maximum a zero too;
                // otherwise the maximum is 3.0.
                if (at == 0) {
                    EXPECT_EQ(std::signbit(max), negativeFirst) << n;
                }
            }
        }
    }
}

TEST(NumericColumn, FieldRangeChecksAsNumericValues) {
    const std::vector<double> values{2, -1, 8};
    double min = 0;
    double max = 0;
    // A successful call writes the range and returns true; an empty column returns false.
    ASSERT_TRUE(numericFieldRange(viewOf(values), min, max, kPath));
    EXPECT_EQ(min, -1);
    EXPECT_EQ(max, 8);
    const std::vector<double> none;
    EXPECT_FALSE(numericFieldRange(viewOf(none), min, max, kPath));
    const auto error = [&](const DataView& view) {
        try {
            numericFieldRange(view, min, max, kPath);
        } catch (const std::runtime_error& e) {
            return std::string(e.what());
        }
        return std::string("no failure");
    };
    const std::vector<std::string> words{"a"};
    const std::vector<double> withNan{1, std::numeric_limits<double>::quiet_NaN()};
    EXPECT_EQ(error(viewOf(words, DataKind::String)), "resolvePlotIR: expected numeric field at '" + kPath + "'");
    // The type is matched first, also for an empty column.
    EXPECT_EQ(error(DataView{nullptr, 0, sizeof(bool), &typeid(bool), DataKind::Number}),
              "resolvePlotIR: unsupported numeric field type at '" + kPath + "'");
    EXPECT_EQ(error(DataView{nullptr, 3, sizeof(double), &typeid(double), DataKind::Number}),
              "resolvePlotIR: null numeric data buffer at '" + kPath + "'");
    EXPECT_EQ(error(viewOf(withNan)), "resolvePlotIR: non-finite numeric value at '" + kPath + "'");
    // min still holds -1 from the first call, after the empty column and all four refusals.
    EXPECT_EQ(min, -1);  // failures leave the range as it was
}

TEST(NumericColumn, MeanDividesTheRowOrderSumAndRedoesAnOverflowedOneWider) {
    const std::vector<double> small{1, 2, 4};
    // The third argument acts as the row-order sum: 7 over the 3 rows gives 7/3.
    EXPECT_EQ(columnMean(viewOf(small), kPath, 7.0), 7.0 / 3.0);
    // 1e308 + 1e308 overflows a double; in long double the three sum to 1e308.
    const std::vector<double> huge{1e308, 1e308, -1e308};
    // The infinite sum passed in is not used: the mean comes out as 1e308 / 3, the exact sum of
    // the three values over the row count.
    EXPECT_DOUBLE_EQ(columnMean(viewOf(huge), kPath, std::numeric_limits<double>::infinity()), 1e308 / 3.0);
    const std::vector<float> floats{3.0f, std::numeric_limits<float>::max()};
    // The float column's true sum is finite, so the -infinity passed in is likewise replaced,
    // giving (3 + the largest float) / 2.
    EXPECT_DOUBLE_EQ(columnMean(viewOf(floats), kPath, -std::numeric_limits<double>::infinity()),
                     (3.0 + static_cast<double>(std::numeric_limits<float>::max())) / 2.0);
}

}  // namespace
