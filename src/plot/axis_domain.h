#pragma once
// Which axes of a panel carry data, and the value range each spans.

#include "plot/axis_domain_types.h"
#include "plot/bound_ir.h"
#include "plot/histogram.h"
#include "template/plot_spec.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

struct PanelDomains {
    std::array<AxisDomain, 4> domains;  // AxisSlot order
    std::unordered_map<std::uint32_t, HistogramPrecompute> histograms;  // by layer index in the panel

    const AxisDomain& operator[](AxisSlot slot) const { return domains[static_cast<std::size_t>(slot)]; }
};

// Primary gives x or y, secondary xSecondary or ySecondary; none fails naming path.
AxisSlot axisSlot(bool isX, AxisRole role, const std::string& path);

// layers: the panel's bound layers in drawing order.
PanelDomains resolvePanelDomains(const PanelSpec& panel, std::size_t panelIndex,
                                 const std::vector<const BoundLayer*>& layers, const BoundIR& bound);
