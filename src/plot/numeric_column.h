#pragma once
// Numeric columns of any arithmetic element type, read as doubles. The element
// type is matched once per column; the loops over rows are plain typed loops.

#include "plot/data_view.h"
#include "plot/resolve_error.h"

#include <cmath>
#include <cstddef>
#include <limits>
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

// True with min and max set for a non-empty column; false, leaving them, for an
// empty one. Fails (std::runtime_error "resolvePlotIR: ...", naming path) on a
// column that is not numeric, a null buffer, an unsupported type or a
// non-finite floating value.
bool numericRange(const DataView& view, double& min, double& max, const std::string& path);

// Every value as a double, in order, with the same finiteness check.
std::vector<double> numericValues(const DataView& view, const std::string& path);

// numericRange with numericValues' checks and messages, in forEachNumericValue's
// order: the element type is matched (and refused) even for an empty column,
// which gives false.
bool numericFieldRange(const DataView& view, double& min, double& max, const std::string& path);
