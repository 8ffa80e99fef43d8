/*
 * Works out, for each of a panel's four axis slots, whether it carries data values or histogram
 * bar heights, and the numeric range it spans. resolvePanelDomains walks the bound layers in
 * order. It maps each layer's axis roles to slots and records each slot's use and the columns
 * feeding it in an AxisUsage. It also runs the histogram precompute once per histogram layer and
 * keeps the result. Only after every layer is seen does resolveAxisDomain turn each usage into a
 * domain: bar-height slots go from zero to the padded tallest bar, and the others merge their
 * columns through linearAxisRange. Every domain then passes checkedDomain.
 */
#include "plot/resolve/axis_domain.h"

#include "plot/bind/layer_path.h"
#include "plot/layers/numeric_column.h"
#include "plot/resolve/resolve_error.h"

#include <algorithm>
#include <cmath>

namespace {

// Relies on the AxisSlot values 0 to 3 being the positions in every per-axis array.
constexpr std::size_t slotIndex(AxisSlot slot) { return static_cast<std::size_t>(slot); }

// min above max fails; NaN passes that comparison, so finiteness is checked
// after it: a non-finite end or span would make every mapped coordinate NaN.
AxisDomain checkedDomain(double min, double max, const std::string& axisPath) {
    if (min > max) throwResolveError("axis min must be <= max", axisPath);
    if (!std::isfinite(min) || !std::isfinite(max) || !std::isfinite(max - min)) {
        throwResolveError("axis domain must be finite", axisPath);
    }
    return {min, max};
}

}  // namespace

AxisSlot axisSlot(bool isX, AxisRole role, const std::string& path) {
    switch (role) {
        case AxisRole::Primary:
            return isX ? AxisSlot::X : AxisSlot::Y;
        case AxisRole::Secondary:
            return isX ? AxisSlot::XSecondary : AxisSlot::YSecondary;
        case AxisRole::None:
            break;
    }
    // Reached for None, or for any value the switch does not list; no slot can be chosen, so
    // resolution stops, naming the layer's axisData path.
    throwResolveError("axis role cannot be 'null'", path);
}

PanelDomains resolvePanelDomains(const PanelSpec& panel, std::size_t panelIndex,
                                 const std::vector<const BoundLayer*>& layers, const BoundIR& bound) {
    const std::string panelLocation = panelPath(panelIndex);
    // Indexed by AxisSlot value. Each entry starts with use None, no fields and derivedMax 0, so a
    // slot no layer touches resolves from its spec alone.
    std::array<AxisUsage, 4> usages;
    for (std::size_t s = 0; s < 4; ++s) {
        const auto slot = static_cast<AxisSlot>(s);
        usages[s].spec = &axisSpec(panel, slot);
        // For example "panels[i].yAxis", the prefix every message about this slot carries.
        usages[s].path = panelLocation + "." + axisSlotKey(slot);
    }

    PanelDomains result;
    for (const BoundLayer* layer : layers) {
        const std::uint32_t j = layer->layerIndex;
        // Checked before panel.layers is indexed, since the bound layer index is not otherwise
        // tied to this panel's layer list.
        if (j >= panel.layers.size()) throwResolveError("bound layer index out of range", panelLocation);
        const LayerSpec& spec = panel.layers[j];
        const std::string path = layerPath(panelIndex, j);
        const bool scatter = layer->kind == LayerKind::Scatter;
        // A histogram with yField 0 bins its column along x. Any other yField turns it sideways,
        // with data on y and bar heights on x. A scatter always has data on both axes.
        const bool dataOnY = !scatter && layer->yField != 0;
        // The data axis's role is read first, so with both roles unset that one is named.
        AxisSlot xSlot{};
        AxisSlot ySlot{};
        if (dataOnY) {
            ySlot = axisSlot(false, layer->yAxisRole, path + ".axisData.y");
            xSlot = axisSlot(true, layer->xAxisRole, path + ".axisData.x");
        } else {
            xSlot = axisSlot(true, layer->xAxisRole, path + ".axisData.x");
            ySlot = axisSlot(false, layer->yAxisRole, path + ".axisData.y");
        }
        const AxisSlot dataSlot = dataOnY ? ySlot : xSlot;
        const AxisSlot derivedSlot = dataOnY ? xSlot : ySlot;

        // An x role only gives X or XSecondary, and a y role only gives Y or YSecondary, so the
        // two marks never fall on the same slot. A histogram then overwrites its bar-height slot
        // with Derived.
        std::array<AxisUse, 4> marks{};
        marks[slotIndex(xSlot)] = AxisUse::Data;
        marks[slotIndex(ySlot)] = AxisUse::Data;
        if (!scatter) marks[slotIndex(derivedSlot)] = AxisUse::Derived;
        // A slot keeps the first use any layer gives it. A later layer giving it the other use
        // fails, e.g. a scatter on yAxis after a vertical histogram whose bars stand on yAxis.
        for (std::size_t s = 0; s < 4; ++s) {
            if (marks[s] == AxisUse::None) continue;
            if (usages[s].use == AxisUse::None) {
                usages[s].use = marks[s];
            } else if (usages[s].use != marks[s]) {
                throwResolveFailure("axis " + quoted(usages[s].path) + " mixes data and derived layer mappings");
            }
        }

        const char* const kindWord = scatter ? "scatter" : "histogram";
        if (layer->datasetIndex >= bound.datasets.size()) {
            throwResolveError(std::string(kindWord) + " dataset index out of range", path);
        }
        const std::vector<DataView>& columns = bound.datasets[layer->datasetIndex].fields;
        if (scatter) {
            if (layer->xField >= columns.size() || layer->yField >= columns.size()) {
                throwResolveError("scatter field index out of range", path);
            }
            // Both scatter axes share one padding and carry no precomputed ranges, so
            // linearAxisRange reads both columns itself.
            const float padding = spec.scatterConfig.domainPadding;
            usages[slotIndex(xSlot)].fields.push_back(
                {&columns[layer->xField], padding, path, std::nullopt, std::nullopt});
            usages[slotIndex(ySlot)].fields.push_back(
                {&columns[layer->yField], padding, path, std::nullopt, std::nullopt});
            continue;
        }
        // xField names the binned column even when the histogram lies sideways and its data is on
        // y.
        if (layer->xField >= columns.size()) throwResolveError("histogram data field index out of range", path);
        HistogramPrecompute precompute = precomputeHistogram(spec, *layer, bound, panelIndex, j);
        const float padding = spec.histogramConfig.domainPadding;
        std::optional<AxisDomain> binRange;
        std::optional<AxisDomain> columnRange;
        // Without stats, neither range is set, and linearAxisRange falls back to reading the
        // column.
        if (precompute.hasStats) {
            binRange = AxisDomain{precompute.edges.front(), precompute.edges.back()};
            columnRange = AxisDomain{precompute.dataMin, precompute.dataMax};
        }
        usages[slotIndex(dataSlot)].fields.push_back({&columns[layer->xField], padding, path, binRange, columnRange});
        AxisUsage& derived = usages[slotIndex(derivedSlot)];
        // Histograms sharing a bar-height slot keep the tallest maximum with its padding; on a tie
        // the larger padding wins. E.g. 40 with 0.1, then 40 with 0.2, leaves 40 and 0.2.
        if (precompute.maxValue > derived.derivedMax) {
            derived.derivedMax = precompute.maxValue;
            derived.derivedPadding = padding;
        } else if (precompute.maxValue == derived.derivedMax && padding > derived.derivedPadding) {
            derived.derivedPadding = padding;
        }
        // Keyed by the layer's index in the panel, which is how later stages find this precompute.
        result.histograms.insert_or_assign(j, std::move(precompute));
    }

    // Runs only after the loop, because a slot's range depends on every layer's fields and bar
    // maxima.
    for (std::size_t s = 0; s < 4; ++s) result.domains[s] = resolveAxisDomain(usages[s]);
    return result;
}

AxisDomain resolveAxisDomain(const AxisUsage& usage) {
    const AxisSpec& axis = *usage.spec;
    // Slots no layer uses also go here, with no fields, so they take their explicit ends or the
    // default 0 to 1.
    if (usage.use != AxisUse::Derived) return linearAxisRange(axis, usage.fields, usage.path);
    checkLinearScale(axis, usage.path);
    // Bars stand on zero, so no padding goes below it.
    const double min = axis.min ? static_cast<double>(*axis.min) : 0.0;
    // Padding is a fraction of the tallest bar's size. A zero maximum uses 1 so the axis still has
    // room. E.g. a maximum of 40 with padding 0.05 gives a top of 42; a maximum of 0 with padding
    // 0.1 gives 0.1.
    const double scale = usage.derivedMax == 0 ? 1.0 : std::fabs(usage.derivedMax);
    const double max = axis.max ? static_cast<double>(*axis.max)
                                : usage.derivedMax + static_cast<double>(usage.derivedPadding) * scale;
    return checkedDomain(min, max, usage.path);
}

AxisDomain linearAxisRange(const AxisSpec& axis, const std::vector<AxisFieldRef>& fields,
                           const std::string& axisPath) {
    checkLinearScale(axis, axisPath);
    bool hasData = false;
    double dataMin = 0;
    double dataMax = 0;
    double padMin = 0;
    double padMax = 0;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const AxisFieldRef& field = fields[i];
        // The first column must be numeric, so a later one of another kind mixes kinds.
        if (field.view->kind != DataKind::Number) {
            if (i == 0) throwResolveFailure("linear axis requires numeric data (at " + quoted(field.path) + ")");
            throwResolveFailure("mixed data categories on axis " + quoted(axisPath));
        }
        double lo = 0;
        double hi = 0;
        // A histogram's checked extremes replace a second read. A column for which numericRange
        // gives no range contributes nothing.
        if (field.columnRange) {
            lo = field.columnRange->min;
            hi = field.columnRange->max;
        } else if (!numericRange(*field.view, lo, hi, field.path + ".data")) {
            continue;
        }
        // For example, every value 5 with bin edges 4.5 and 5.5 makes this column span 4.5 to 5.5
        // instead of a single point.
        if (lo == hi && field.binRange) {
            lo = field.binRange->min;
            hi = field.binRange->max;
        }
        const double padding = field.padding;
        if (!hasData) {
            hasData = true;
            dataMin = lo;
            dataMax = hi;
            padMin = padding;
            padMax = padding;
            continue;
        }
        // Each end keeps the padding of the column that set it, and on equal ends the larger
        // padding. So one column's padding never stretches the end set by another.
        if (lo < dataMin) {
            dataMin = lo;
            padMin = padding;
        } else if (lo == dataMin && padding > padMin) {
            padMin = padding;
        }
        if (hi > dataMax) {
            dataMax = hi;
            padMax = padding;
        } else if (hi == dataMax && padding > padMax) {
            padMax = padding;
        }
    }

    const std::optional<double> explicitMin = axis.min ? std::optional<double>(*axis.min) : std::nullopt;
    const std::optional<double> explicitMax = axis.max ? std::optional<double>(*axis.max) : std::nullopt;
    double min = 0;
    double max = 1;
    if (hasData) {
        double span = dataMax - dataMin;
        // A constant column still gets a span to pad by. E.g. every value 200 gives a span of 200,
        // so padding 0.05 yields 190 to 210. Every value 0.3 gives a span of 1.
        if (span == 0) span = std::max(1.0, std::fabs(dataMin));
        // An explicit end replaces only its own side; the other side stays padded from the data.
        min = explicitMin ? *explicitMin : dataMin - padMin * span;
        max = explicitMax ? *explicitMax : dataMax + padMax * span;
    } else if (explicitMin && explicitMax) {
        min = *explicitMin;
        max = *explicitMax;
    } else if (explicitMin) {
        min = *explicitMin;
        max = min + 1;
    } else if (explicitMax) {
        max = *explicitMax;
        min = max - 1;
    }
    // An explicit end can still cross the data end, e.g. min 10 over a data max of 5. That fails
    // here.
    return checkedDomain(min, max, axisPath);
}
