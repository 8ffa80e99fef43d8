/*
 * Reads numeric columns for layer resolvers: numericRange finds the extremes with the lane scan
 * and settles the sign of a zero extreme, columnMean turns a row-order sum into a mean, and
 * numericValues copies a column into doubles after forEachNumericValue's checks.
 */
#include "plot/layers/numeric_column.h"

#include "plot/resolve/resolve_error.h"

bool numericRange(const DataView& view, double& min, double& max, const std::string& path) {
    if (view.kind != DataKind::Number) {
        throwResolveFailure("expected numeric data for " + quoted(path) + ", got non-numeric type");
    }
    // An empty column gives false before its element type is matched, so an unsupported type is
    // not refused here.
    if (view.count == 0) return false;
    if (view.data == nullptr) throwResolveError("null numeric data buffer", path);
    LaneExtremes e;
    const bool matched = visitNumericElements(view, [&]<typename T>(std::span<const T> values) {
        e = PlainExtremesScan{}(values);
        settleZeroSigns(values, e);
    });
    if (!matched) throwResolveError("unsupported numeric element type", path);
    if (!e.finite) throwResolveError("non-finite numeric value", path);
    min = e.min;
    max = e.max;
    return true;
}

double columnMean(const DataView& view, const std::string& path, double sum) {
    // A finite sum is divided as it is, e.g. 6 over 3 rows gives 2.
    if (std::isfinite(sum)) return sum / static_cast<double>(view.count);
    long double wide = 0;
    forEachNumericValue(view, path, [&](std::size_t, double value) { wide += value; });
    return static_cast<double>(wide / static_cast<long double>(view.count));
}

std::vector<double> numericValues(const DataView& view, const std::string& path) {
    std::vector<double> out;
    forEachNumericValue(view, path, [&](std::size_t row, double value) {
        // An empty column never calls this, so out stays empty.
        if (row == 0) out.resize(view.count);  // only once the column has passed its checks
        out[row] = value;
    });
    return out;
}
