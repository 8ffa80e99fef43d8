#include "plot/numeric_column.h"

#include "plot/resolve_error.h"

#include <cmath>
#include <cstddef>
#include <limits>
#include <type_traits>

namespace {

// Floating values must be finite as doubles: a long double beyond the double
// range is refused before it is narrowed.
template <typename T>
double toCheckedDouble(T value, const std::string& path) {
    if constexpr (std::is_same_v<T, long double>) {
        if (!(std::fabs(value) <= static_cast<long double>(std::numeric_limits<double>::max()))) {
            throwResolveError("non-finite numeric value", path);
        }
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!std::isfinite(value)) throwResolveError("non-finite numeric value", path);
    }
    return static_cast<double>(value);
}

}  // namespace

bool numericRange(const DataView& view, double& min, double& max, const std::string& path) {
    if (view.kind != DataKind::Number) {
        throwResolveFailure("expected numeric data for " + quoted(path) + ", got non-numeric type");
    }
    if (view.count == 0) return false;
    if (view.data == nullptr) throwResolveError("null numeric data buffer", path);
    double lo = 0;
    double hi = 0;
    const bool matched = visitNumericElements(view, [&]<typename T>(std::span<const T> values) {
        lo = toCheckedDouble(values[0], path);
        hi = lo;
        for (const T value : values) {
            const double v = toCheckedDouble(value, path);
            if (v < lo) lo = v;
            if (v > hi) hi = v;
        }
    });
    if (!matched) throwResolveError("unsupported numeric element type", path);
    min = lo;
    max = hi;
    return true;
}

std::vector<double> numericValues(const DataView& view, const std::string& path) {
    if (view.kind != DataKind::Number) throwResolveError("expected numeric field", path);
    if (view.count != 0 && view.data == nullptr) throwResolveError("null numeric data buffer", path);
    std::vector<double> out;
    const bool matched = visitNumericElements(view, [&]<typename T>(std::span<const T> values) {
        out.resize(values.size());
        for (std::size_t i = 0; i < values.size(); ++i) out[i] = toCheckedDouble(values[i], path);
    });
    if (!matched) throwResolveError("unsupported numeric field type", path);
    return out;
}
