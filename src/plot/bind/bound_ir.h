#pragma once
// Binding: the compiled template meets the data. Datasets are checked against
// their columns and every drawable layer names its dataset and fields by index.

#include "plot/bind/data_view.h"
#include "template/plot_spec.h"

#include <cstdint>
#include <optional>
#include <vector>

enum class LayerKind : std::uint8_t { Scatter = 0, Histogram = 1 };

struct BoundDataset {
    std::uint32_t rowCount = 0;     // common count of the bound fields, 0 when none is bound
    std::vector<DataView> fields;   // the schema fields that have data; a field's index is its position
};

struct BoundLayer {
    std::uint32_t panelIndex = 0;   // invisible panels counted
    std::uint32_t layerIndex = 0;
    std::int32_t zIndex = 0;
    float opacity = 1;              // unclamped
    AxisRole xAxisRole = AxisRole::Primary;
    AxisRole yAxisRole = AxisRole::Primary;
    std::uint32_t datasetIndex = 0;
    std::uint32_t xField = 0;       // histogram: the data field
    std::uint32_t yField = 0;       // histogram: 1 when the data axis is y, else 0
    std::optional<std::uint32_t> colorField;
    std::optional<std::uint32_t> sizeField;   // always empty for histograms
    std::optional<std::uint32_t> labelField;  // always empty for histograms
    LayerKind kind = LayerKind::Scatter;
};

struct BoundIR {
    std::vector<BoundDataset> datasets;  // one per declared dataset, in declaration order
    std::vector<BoundLayer> layers;      // visible panels in order, each stable-sorted by zIndex
};

// Throws std::runtime_error "buildBoundIR: ..."; never alters its inputs.
BoundIR buildBoundIR(const PlotSpec& spec, const DataViewMap& views);
