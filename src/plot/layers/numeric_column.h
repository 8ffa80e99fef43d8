#pragma once
// Numeric columns of any arithmetic element type, read as doubles. The element
// type is matched once per column; the loops over rows are plain typed loops.

#include "plot/bind/data_view.h"
#include "plot/resolve/resolve_error.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

// Calls visit(std::span<const T>) for the view's element type, tried in the fixed
// order float, double, long double, signed char, unsigned char, short, unsigned
// short, int, unsigned int, long, unsigned long, char, long long, unsigned long
// long. Returns false, calling nothing, for any other type (bool included).
template <typename Visit>
bool visitNumericElements(const DataView& view, Visit&& visit) {
    const auto tryType = [&]<typename T>() {
        if (*view.type != typeid(T)) return false;
        visit(view.as<T>());
        return true;
    };
    return tryType.template operator()<float>() || tryType.template operator()<double>() ||
           tryType.template operator()<long double>() || tryType.template operator()<signed char>() ||
           tryType.template operator()<unsigned char>() || tryType.template operator()<short>() ||
           tryType.template operator()<unsigned short>() || tryType.template operator()<int>() ||
           tryType.template operator()<unsigned int>() || tryType.template operator()<long>() ||
           tryType.template operator()<unsigned long>() || tryType.template operator()<char>() ||
           tryType.template operator()<long long>() || tryType.template operator()<unsigned long long>();
}

namespace numeric_detail {

// The value as a double; bad is set for a floating value that is not finite
// once converted. Narrowing a long double follows IEEE rounding (the double
// range includes the infinities, so it is never undefined): one just above the
// largest double rounds down to it and is kept, one further out becomes an
// infinity and is refused.
template <typename T>
double toFlaggedDouble(T value, bool& bad) {
    const double converted = static_cast<double>(value);
    if constexpr (std::is_floating_point_v<T>) bad |= !std::isfinite(converted);
    return converted;
}

}  // namespace numeric_detail

// Calls each(row, value) for every value in row order, as a double, with one
// type dispatch per column; fails as numericValues does. The finiteness check
// is made after the loop, so that the loop stays branch-free: each may be
// called with non-finite values before the failure and must keep nothing of
// them. For the hot loops that need no copy of the column.
template <typename Each>
void forEachNumericValue(const DataView& view, const std::string& path, Each&& each) {
    if (view.kind != DataKind::Number) throwResolveError("expected numeric field", path);
    bool bad = false;
    const bool matched = visitNumericElements(view, [&]<typename T>(std::span<const T> values) {
        // After the type match, so that an unsupported type is reported first.
        if (!values.empty() && values.data() == nullptr) throwResolveError("null numeric data buffer", path);
        for (std::size_t i = 0; i < values.size(); ++i) each(i, numeric_detail::toFlaggedDouble(values[i], bad));
    });
    if (!matched) throwResolveError("unsupported numeric field type", path);
    if (bad) throwResolveError("non-finite numeric value", path);
}

// The smallest and the largest of some values as independent lanes find them:
// a zero extreme may carry the sign of any zero among them (settleZeroSigns
// gives it the sign a row-order scan keeps), and finite is false once a value
// was not finite as a double (min and max then mean nothing).
struct LaneExtremes {
    double min = 0;
    double max = 0;
    bool finite = true;
};

// Lanes of minima and maxima keep the loop free of branches and of long
// dependency chains, so the compiler vectorises it. A NaN slips through the
// comparisons, so each maximum also adds v - v, which is 0 (leaving it as it
// is, but for the sign of a zero) unless v is NaN or infinite, when the lane's
// maximum turns NaN for good. eachBlock(first, count) is handed every value
// once, in row order, a block at a time: work that rides along with the scan.
// values is not empty.
template <typename T, typename EachBlock>
LaneExtremes laneExtremes(std::span<const T> values, EachBlock&& eachBlock) {
    constexpr std::size_t kLanes = 32;
    constexpr std::size_t kLineValues = std::max<std::size_t>(1, 64 / sizeof(T));  // values per cache line
    constexpr std::size_t kAhead = 4096 / sizeof(T);  // prefetched this far ahead (never faults)
    std::array<double, kLanes> lo{};
    lo.fill(static_cast<double>(values[0]));
    std::array<double, kLanes> hi = lo;
    const std::size_t n = values.size();
    std::size_t i = 0;
    for (; i + kLanes <= n; i += kLanes) {
        for (std::size_t j = 0; j < kLanes; j += kLineValues) __builtin_prefetch(values.data() + i + kAhead + j);
        for (std::size_t j = 0; j < kLanes; ++j) {
            const double v = static_cast<double>(values[i + j]);
            lo[j] = v < lo[j] ? v : lo[j];
            hi[j] = (v > hi[j] ? v : hi[j]) + (v - v);
        }
        eachBlock(values.data() + i, kLanes);
    }
    for (std::size_t k = i; k < n; ++k) {
        const double v = static_cast<double>(values[k]);
        lo[0] = v < lo[0] ? v : lo[0];
        hi[0] = (v > hi[0] ? v : hi[0]) + (v - v);
    }
    if (i < n) eachBlock(values.data() + i, n - i);
    LaneExtremes e{lo[0], hi[0], true};
    double checkSum = 0;  // NaN when a lane saw a non-finite value
    for (std::size_t j = 0; j < kLanes; ++j) {
        e.min = lo[j] < e.min ? lo[j] : e.min;
        e.max = hi[j] > e.max ? hi[j] : e.max;
        checkSum += hi[j] - hi[j];
    }
    e.finite = checkSum == 0;
    return e;
}

// The extremes of two parts' values together.
inline LaneExtremes mergeExtremes(const LaneExtremes& a, const LaneExtremes& b) {
    return {b.min < a.min ? b.min : a.min, b.max > a.max ? b.max : a.max, a.finite && b.finite};
}

// A zero extreme takes the sign of the first zero in row order, as a scan that
// keeps the first of equal values gives it. values is the whole column.
template <typename T>
void settleZeroSigns(std::span<const T> values, LaneExtremes& e) {
    if (!e.finite || (e.min != 0 && e.max != 0)) return;
    double firstZero = 0;
    for (const T value : values) {
        if (static_cast<double>(value) == 0) {
            firstZero = static_cast<double>(value);
            break;
        }
    }
    if (e.min == 0) e.min = firstZero;
    if (e.max == 0) e.max = firstZero;
}

// The lanes' extremes of all values, with nothing riding along.
struct PlainExtremesScan {
    template <typename T>
    LaneExtremes operator()(std::span<const T> values) const {
        return laneExtremes(values, [](const T*, std::size_t) {});
    }
};

// True with min and max set for a non-empty column; false, leaving them, for an
// empty one. Fails (std::runtime_error "resolvePlotIR: ...", naming path) on a
// column that is not numeric, a null buffer, an unsupported type or a
// non-finite floating value.
bool numericRange(const DataView& view, double& min, double& max, const std::string& path);

// The mean of a non-empty column from the double sum of its values in row order,
// as forEachNumericValue gives them. A sum that overflowed the double range is
// taken again in long double; only then, so that ordinary means keep the
// row-order double rounding.
double columnMean(const DataView& view, const std::string& path, double sum);

// Every value as a double, in order, with the same finiteness check.
std::vector<double> numericValues(const DataView& view, const std::string& path);

// numericRange with numericValues' checks and messages, in forEachNumericValue's
// order: the element type is matched (and refused) even for an empty column,
// which gives false. scan(std::span<const T>) gives the lanes' extremes of the
// non-empty column's values, however it splits the work.
template <typename Scan = PlainExtremesScan>
bool numericFieldRange(const DataView& view, double& min, double& max, const std::string& path, Scan&& scan = {}) {
    if (view.kind != DataKind::Number) throwResolveError("expected numeric field", path);
    std::optional<LaneExtremes> e;
    const bool matched = visitNumericElements(view, [&]<typename T>(std::span<const T> values) {
        if (values.empty()) return;
        if (values.data() == nullptr) throwResolveError("null numeric data buffer", path);
        LaneExtremes found = scan(values);
        settleZeroSigns(values, found);
        e = found;
    });
    if (!matched) throwResolveError("unsupported numeric field type", path);
    if (!e) return false;
    if (!e->finite) throwResolveError("non-finite numeric value", path);
    min = e->min;
    max = e->max;
    return true;
}
