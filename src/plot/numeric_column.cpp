#include "plot/numeric_column.h"

#include "plot/resolve_error.h"

#include <algorithm>
#include <array>
#include <optional>

namespace {

struct Extremes {
    double min = 0;
    double max = 0;
    bool finite = true;  // every value converted to a finite double
};

// The extremes a row-order scan gives that keeps the first of equal values.
// Independent lanes of minima and maxima keep the loop free of branches and of
// long dependency chains, so the compiler vectorises it. The lanes see the rows
// out of order, which matters only for zeros (0 and -0 compare equal): a zero
// extreme takes the sign of the first zero in row order. A NaN slips through the
// comparisons, so each maximum also adds v - v, which is 0 (leaving it as it is,
// but for the sign of a zero) unless v is NaN or infinite, when the lane's
// maximum turns NaN for good. values is not empty.
template <typename T>
Extremes extremesOf(std::span<const T> values) {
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
    }
    for (; i < n; ++i) {
        const double v = static_cast<double>(values[i]);
        lo[0] = v < lo[0] ? v : lo[0];
        hi[0] = (v > hi[0] ? v : hi[0]) + (v - v);
    }
    Extremes e{lo[0], hi[0], true};
    double checkSum = 0;  // NaN when a lane saw a non-finite value
    for (std::size_t j = 0; j < kLanes; ++j) {
        e.min = lo[j] < e.min ? lo[j] : e.min;
        e.max = hi[j] > e.max ? hi[j] : e.max;
        checkSum += hi[j] - hi[j];
    }
    e.finite = checkSum == 0;
    if (e.finite && (e.min == 0 || e.max == 0)) {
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
    return e;
}

}  // namespace

bool numericRange(const DataView& view, double& min, double& max, const std::string& path) {
    if (view.kind != DataKind::Number) {
        throwResolveFailure("expected numeric data for " + quoted(path) + ", got non-numeric type");
    }
    if (view.count == 0) return false;
    if (view.data == nullptr) throwResolveError("null numeric data buffer", path);
    Extremes e;
    const bool matched =
        visitNumericElements(view, [&]<typename T>(std::span<const T> values) { e = extremesOf(values); });
    if (!matched) throwResolveError("unsupported numeric element type", path);
    if (!e.finite) throwResolveError("non-finite numeric value", path);
    min = e.min;
    max = e.max;
    return true;
}

std::vector<double> numericValues(const DataView& view, const std::string& path) {
    std::vector<double> out;
    forEachNumericValue(view, path, [&](std::size_t row, double value) {
        if (row == 0) out.resize(view.count);  // only once the column has passed its checks
        out[row] = value;
    });
    return out;
}

bool numericFieldRange(const DataView& view, double& min, double& max, const std::string& path) {
    if (view.kind != DataKind::Number) throwResolveError("expected numeric field", path);
    std::optional<Extremes> e;
    const bool matched = visitNumericElements(view, [&]<typename T>(std::span<const T> values) {
        if (values.empty()) return;
        if (values.data() == nullptr) throwResolveError("null numeric data buffer", path);
        e = extremesOf(values);
    });
    if (!matched) throwResolveError("unsupported numeric field type", path);
    if (!e) return false;
    if (!e->finite) throwResolveError("non-finite numeric value", path);
    min = e->min;
    max = e->max;
    return true;
}
