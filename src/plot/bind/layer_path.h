#pragma once
// The template locations of a panel and of a layer, as binding's and
// resolution's messages name them.

#include <cstddef>
#include <string>

// "panels[<panel>]", the index decimal and zero-based.
inline std::string panelPath(std::size_t panelIndex) { return "panels[" + std::to_string(panelIndex) + "]"; }

// "panels[<panel>].layers[<layer>]", both indices decimal and zero-based.
inline std::string layerPath(std::size_t panelIndex, std::size_t layerIndex) {
    return panelPath(panelIndex) + ".layers[" + std::to_string(layerIndex) + "]";
}
