#pragma once
// Which axes of a panel carry data, and the value range each spans.

#include "plot/resolve/axis_domain_types.h"
#include "plot/bind/bound_ir.h"
#include "plot/layers/histogram.h"
#include "plot/resolve/resolve_error.h"
#include "plot/resolve/value_parsers.h"
#include "template/plot_spec.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

// data: some layer's values lie on the axis; derived: a histogram's bar heights do.
enum class AxisUse : std::uint8_t { None = 0, Data = 1, Derived = 2 };

// One data column that feeds an axis.
struct AxisFieldRef {
    const DataView* view = nullptr;  // into the BoundIR
    float padding = 0;               // fraction of the data span added beyond this column's extremes
    std::string path;                // the layer path, for messages
    // A histogram's [first edge, last edge]: taken in place of a constant
    // column's range, so the widened bins stay inside the axis.
    std::optional<AxisDomain> binRange;
    // The column's extremes when a histogram pass has already read and checked
    // every value (so the column cannot fail here): used in place of reading it again.
    std::optional<AxisDomain> columnRange;
};

// One slot while a panel is resolved.
struct AxisUsage {
    const AxisSpec* spec = nullptr;
    std::string path;  // "panels[i].xAxis", ...
    AxisUse use = AxisUse::None;
    std::vector<AxisFieldRef> fields;  // layer order
    double derivedMax = 0;     // largest bar value seen
    float derivedPadding = 0;  // the padding belonging to derivedMax
};

struct PanelDomains {
    std::array<AxisDomain, 4> domains;  // AxisSlot order
    std::unordered_map<std::uint32_t, HistogramPrecompute> histograms;  // by layer index in the panel

    const AxisDomain& operator[](AxisSlot slot) const { return domains[static_cast<std::size_t>(slot)]; }
};

// Primary gives x or y, secondary xSecondary or ySecondary; none fails naming path.
AxisSlot axisSlot(bool isX, AxisRole role, const std::string& path);

// The scale, trimmed and lower-cased, must be "linear".
inline void checkLinearScale(const AxisSpec& axis, const std::string& axisPath) {
    if (trimLower(axis.scale) != "linear") {
        throwResolveError("unsupported axis scale " + quoted(axis.scale), axisPath + ".scale");
    }
}

// layers: the panel's bound layers in drawing order.
PanelDomains resolvePanelDomains(const PanelSpec& panel, std::size_t panelIndex,
                                 const std::vector<const BoundLayer*>& layers, const BoundIR& bound);

// Derived axes run from 0 (or the explicit min) to the padded largest bar;
// the others take linearAxisRange. Every end and the span must be finite.
AxisDomain resolveAxisDomain(const AxisUsage& usage);

// Padded data range of the fields, explicit ends taking precedence.
AxisDomain linearAxisRange(const AxisSpec& axis, const std::vector<AxisFieldRef>& fields,
                           const std::string& axisPath);
