#include "plot/numeric_column.h"

#include "plot/resolve_error.h"

namespace {

double toCheckedDouble(auto value, const std::string& path) {
    bool bad = false;
    const double checked = numeric_detail::toFlaggedDouble(value, bad);
    if (bad) throwResolveError("non-finite numeric value", path);
    return checked;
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
    std::vector<double> out;
    forEachNumericValue(view, path, [&](std::size_t row, double value) {
        if (row == 0) out.resize(view.count);  // only once the column has passed its checks
        out[row] = value;
    });
    return out;
}
