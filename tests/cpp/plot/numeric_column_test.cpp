/*
 * Checks that numericRange and numericValues read a type-erased DataView column as doubles for
 * every arithmetic element type, and that both refuse bad columns with messages that name the
 * field path. The helpers wrap views over vectors and catch the thrown message.
 * expectRangeAndValues feeds one view to both functions, so the range and the value list are
 * checked against the same column. Refusals cover four cases: a non-numeric kind, a null buffer,
 * an unsupported element type and non-finite values.
 */
#include "plot/numeric_column.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Every call gets this path, and every expected refusal message embeds it.
const std::string kPath = "panels[0].layers[0].mapping.x.field";

template <typename T>
DataView viewOf(const std::vector<T>& values, DataKind kind = DataKind::Number) {
    // Element size and typeid both come from T, so each instantiation describes its own element
    // type to the code under test.
    return DataView{values.data(), values.size(), sizeof(T), &typeid(T), kind};
}

std::string rangeError(const DataView& view) {
    // The sentinels 11 and 22 let the catch block prove that a refused range leaves both outputs
    // untouched.
    double lo = 11;
    double hi = 22;
    try {
        numericRange(view, lo, hi, kPath);
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(lo, 11);
        EXPECT_EQ(hi, 22);
        return e.what();
    }
    // An empty string means nothing was thrown, so comparing it with an expected message fails the
    // test.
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
    // ASSERT ends this instantiation early if no range is reported, and the type name tags each
    // failure with its element type.
    ASSERT_TRUE(numericRange(view, min, max, kPath)) << typeid(T).name();
    EXPECT_EQ(min, lo) << typeid(T).name();
    EXPECT_EQ(max, hi) << typeid(T).name();
    const std::vector<double> got = numericValues(view, kPath);
    ASSERT_EQ(got.size(), values.size());
    // Each value must equal a plain static_cast to double, so the reader may not scale or round
    // beyond that conversion.
    for (std::size_t i = 0; i < values.size(); ++i) EXPECT_EQ(got[i], static_cast<double>(values[i]));
}

TEST(NumericColumn, ReadsEveryArithmeticElementType) {
    expectRangeAndValues<float>({1.5f, -2.25f, 3.0f}, -2.25, 3.0);
    expectRangeAndValues<double>({3.0, -2.0, 7.0}, -2.0, 7.0);
    expectRangeAndValues<long double>({1.0L, 0.5L}, 0.5, 1.0);
    // Just above the largest double, a long double still rounds to it when converted.
    const double doubleMax = std::numeric_limits<double>::max();
    // Near the largest double, adjacent doubles are 2^971 apart, so adding 2^969 (a quarter of
    // that gap) rounds back down to the maximum instead of overflowing.
    expectRangeAndValues<long double>({1.0L, static_cast<long double>(doubleMax) + std::ldexp(1.0L, 969)}, 1.0,
                                      doubleMax);
    expectRangeAndValues<signed char>({-128, 127}, -128, 127);
    expectRangeAndValues<unsigned char>({255, 0}, 0, 255);
    expectRangeAndValues<short>({-300, 5}, -300, 5);
    expectRangeAndValues<unsigned short>({65535, 1}, 1, 65535);
    expectRangeAndValues<int>({3, -2, 7}, -2, 7);
    // 4000000000 is above the int maximum, so a reader that treated unsigned int as signed would
    // report a negative minimum.
    expectRangeAndValues<unsigned int>({4000000000u, 2u}, 2, 4000000000.0);
    expectRangeAndValues<long>({-5, 9}, -5, 9);
    expectRangeAndValues<unsigned long>({8, 1}, 1, 8);
    // Characters compare by code, so 'A' is the minimum and 'a' the maximum.
    expectRangeAndValues<char>({'a', 'A'}, 'A', 'a');
    expectRangeAndValues<long long>({-(1LL << 60), 1}, -1152921504606846976.0, 1);
    // ~0ULL is 2^64 - 1, which becomes 2^64 as a double; the expected literal rounds to the same
    // double, so the exact comparison holds.
    expectRangeAndValues<unsigned long long>({~0ULL, 0}, 0, 18446744073709551615.0);
}

TEST(NumericColumn, EmptyNumericColumnHasNoRangeAndNoValues) {
    const std::vector<double> none;
    DataView view = viewOf(none);
    // A null buffer with a count of zero is an empty column rather than a refusal, unlike nullView
    // below, which has a count of three.
    view.data = nullptr;
    double min = 4;
    double max = 5;
    // An empty column reports no range and leaves the caller's min and max as they were.
    EXPECT_FALSE(numericRange(view, min, max, kPath));
    EXPECT_EQ(min, 4);
    EXPECT_EQ(max, 5);
    EXPECT_TRUE(numericValues(view, kPath).empty());
}

TEST(NumericColumn, RefusalsNameThePath) {
    const std::vector<std::string> strings;
    const bool flags[2] = {true, false};
    // bool is one byte like a char, yet its typeid must still be refused as unsupported.
    const DataView boolView{flags, 2, sizeof(bool), &typeid(bool), DataKind::Number};
    const DataView nullView{nullptr, 3, 8, &typeid(double), DataKind::Number};
    const DataView stringView = viewOf(strings, DataKind::String);

    // The range and values functions word the non-numeric and unsupported-type refusals
    // differently, so both wordings are pinned. The null-buffer message is the same for both.
    EXPECT_EQ(rangeError(stringView), "resolvePlotIR: expected numeric data for '" + kPath +
                                          "', got non-numeric type");
    EXPECT_EQ(valuesError(stringView), "resolvePlotIR: expected numeric field at '" + kPath + "'");
    EXPECT_EQ(rangeError(nullView), "resolvePlotIR: null numeric data buffer at '" + kPath + "'");
    EXPECT_EQ(valuesError(nullView), "resolvePlotIR: null numeric data buffer at '" + kPath + "'");
    EXPECT_EQ(rangeError(boolView), "resolvePlotIR: unsupported numeric element type at '" + kPath + "'");
    EXPECT_EQ(valuesError(boolView), "resolvePlotIR: unsupported numeric field type at '" + kPath + "'");
    // numericValues matches the type before it looks at the buffer.
    const DataView nullBoolView{nullptr, 2, sizeof(bool), &typeid(bool), DataKind::Number};
    EXPECT_EQ(valuesError(nullBoolView), "resolvePlotIR: unsupported numeric field type at '" + kPath + "'");
}

TEST(NumericColumn, NonFiniteFloatingValuesAreRefused) {
    const std::string message = "resolvePlotIR: non-finite numeric value at '" + kPath + "'";
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<double> withNan{1.0, std::numeric_limits<double>::quiet_NaN()};
    const std::vector<double> withInf{-inf, 1.0};
    const std::vector<float> floatInf{1.0f, std::numeric_limits<float>::infinity()};
    // A value that only overflows when narrowed to double must count as non-finite, like NaN and
    // the infinities.
    const std::vector<long double> beyondDouble{1.0L, std::numeric_limits<long double>::max()};
    // Half a unit above the largest double rounds to even, which is the infinity.
    const std::vector<long double> roundsToInfinity{
        static_cast<long double>(std::numeric_limits<double>::max()) + std::ldexp(1.0L, 970)};
    // Each view must fail both functions with the same message.
    for (const DataView& view : {viewOf(withNan), viewOf(withInf), viewOf(floatInf), viewOf(beyondDouble),
                                 viewOf(roundsToInfinity)}) {
        EXPECT_EQ(rangeError(view), message);
        EXPECT_EQ(valuesError(view), message);
    }
}

}  // namespace
