#pragma once
// Mappings from a data column to marker colours, sizes and shapes. A "bins"
// mapping gives each row the value of the first category it matches; a
// "contiguous" mapping interpolates over the numeric range of the column.

#include "plot/bind/bound_ir.h"
#include "plot/bind/data_view.h"
#include "plot/resolve/draw_commands.h"
#include "template/plot_spec.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// One category index per element of the column, in row order: the position of
// the first category the element matches. String elements match exactly; boolean
// categories read "true"/"1" and "false"/"0"; numeric categories are a single
// value (matched within a relative tolerance of 1e-9) or an "a-b" range (ends
// included). Throws std::runtime_error "resolvePlotIR: ...", quoting path.
std::vector<std::uint32_t> binCategoryIndices(const DataView& column, const std::vector<std::string>& categories,
                                              const std::string& path);

enum class MappingMode : std::uint8_t { None = 0, Bins = 1, Contiguous = 2 };

struct ScatterColorMapping {
    MappingMode mode = MappingMode::None;
    std::vector<std::uint32_t> indices;  // bins: one category per row
    std::vector<Color> colors;           // bins: one per category; contiguous: one per row
};

struct ScatterSizeMapping {
    MappingMode mode = MappingMode::None;
    std::vector<std::uint32_t> indices;  // bins: one category per row
    std::vector<float> sizes;            // bins: one per category; contiguous: one per row
};

struct ScatterLabelMapping {
    bool present = false;
    std::vector<std::uint32_t> indices;  // one category per row
    std::vector<MarkerShape> shapes;     // one per category
};

// The scatter layer's mapping steps, run in this order when the bound layer has
// the field. layerPath is "panels[p].layers[l]"; field is the bound field index
// in dataset; rowCount the dataset's row count.
ScatterColorMapping mapScatterColor(const std::string& layerPath, const LayerSpec& layer,
                                    const BoundDataset& dataset, std::uint32_t field, std::size_t rowCount);
ScatterSizeMapping mapScatterSize(const std::string& layerPath, const LayerSpec& layer, const BoundDataset& dataset,
                                  std::uint32_t field, std::size_t rowCount);
ScatterLabelMapping mapScatterLabel(const std::string& layerPath, const LayerSpec& layer,
                                    const BoundDataset& dataset, std::uint32_t field);
