#pragma once
// The template location of a layer, as resolution's messages name it.

#include <cstddef>
#include <string>

// "panels[<panel>].layers[<layer>]", both indices decimal and zero-based.
inline std::string layerPath(std::size_t panelIndex, std::size_t layerIndex) {
    return "panels[" + std::to_string(panelIndex) + "].layers[" + std::to_string(layerIndex) + "]";
}
