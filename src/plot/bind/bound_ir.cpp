/*
 * Builds the BoundIR in two passes. First every dataset is checked against its supplied column
 * views, and a per-dataset map from field name to field index is recorded. Then every visible
 * layer of every visible panel is resolved to a dataset index and field indices. A layer whose
 * dataset has no rows, or which lacks data for a required field, is dropped without error. An
 * undeclared field, an unknown or duplicate dataset, or inconsistent columns throw through
 * throwBindError.
 */
#include "plot/bind/bound_ir.h"

#include "base/stage_error.h"
#include "plot/bind/layer_path.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <string>
#include <string_view>
#include <unordered_map>

namespace {

using FieldIndexMap = std::unordered_map<std::string, std::uint32_t>;

// Held as size_t so that it compares with sizes and counts without any narrowing.
constexpr std::size_t kUint32Max = std::numeric_limits<std::uint32_t>::max();

// "buildBoundIR: <message>"
[[noreturn]] void throwBindError(std::string_view message) { throwStageFailure("buildBoundIR", message); }

std::string columnName(const std::string& dataset, const std::string& field) {
    return quoted(dataset + "." + field);
}

// Schema types and data kinds share their codes, and so their words.
const char* fieldTypeWord(DatasetFieldType type) {
    return dataKindWord(static_cast<DataKind>(type));
}

// Empty: no data for a declared field; throws for a field the schema does not declare.
std::optional<std::uint32_t> findFieldIndex(const DatasetSpec& dataset, const FieldIndexMap& fieldIndices,
                                            const std::string& fieldName, const std::string& path) {
    // The schema check comes before the data lookup, so a field name missing from the schema
    // always throws. Only a declared field that has no view gives an empty result.
    if (!dataset.schema.contains(fieldName)) {
        throwBindError("field " + quoted(fieldName) + " at " + quoted(path) +
                       " is not declared in dataset schema " + quoted(dataset.name));
    }
    const auto found = fieldIndices.find(fieldName);
    if (found == fieldIndices.end()) return std::nullopt;
    return found->second;
}

// False when the layer cannot be drawn: no field named, or no data for it.
bool bindRequiredField(const DatasetSpec& dataset, const FieldIndexMap& fieldIndices, const std::string& fieldName,
                       const std::string& path, std::uint32_t& index) {
    // An empty field name drops the layer rather than failing the whole bind.
    if (fieldName.empty()) return false;
    const std::optional<std::uint32_t> found = findFieldIndex(dataset, fieldIndices, fieldName, path);
    if (!found) return false;
    index = *found;
    return true;
}

std::optional<std::uint32_t> bindOptionalField(const DatasetSpec& dataset, const FieldIndexMap& fieldIndices,
                                               const std::string& fieldName, const std::string& path) {
    if (fieldName.empty()) return std::nullopt;
    return findFieldIndex(dataset, fieldIndices, fieldName, path);
}

BoundDataset bindDataset(const DatasetSpec& dataset, const DataViewMap& views, FieldIndexMap& fieldIndices) {
    BoundDataset bound;
    std::size_t count = 0;
    // Field indices follow the order this loop visits the schema, counting only the fields that
    // have a view.
    for (const auto& [fieldName, fieldType] : dataset.schema) {
        const auto found = views.find(DatasetFieldKey{dataset.name, fieldName});
        if (found == views.end()) continue;
        const DataView& view = found->second;
        // A null buffer is accepted only for an empty column.
        if (view.data == nullptr && view.count != 0) {
            throwBindError("data buffer for " + columnName(dataset.name, fieldName) +
                           " is null but count is non-zero");
        }
        if (static_cast<std::uint8_t>(view.kind) != static_cast<std::uint8_t>(fieldType)) {
            throwBindError("type mismatch for " + columnName(dataset.name, fieldName) + " (schema='" +
                           fieldTypeWord(fieldType) + "', provided='" + dataKindWord(view.kind) + "')");
        }
        // The first bound field sets the count, and every later one must match it; for example,
        // columns of 100 and then 99 rows throw.
        if (!bound.fields.empty() && view.count != count) {
            throwBindError("inconsistent vector lengths in dataset " + quoted(dataset.name));
        }
        // Checked before the push, so the index cast to uint32 below cannot wrap.
        if (bound.fields.size() >= kUint32Max) {
            throwBindError("too many bound fields in dataset " + quoted(dataset.name));
        }
        fieldIndices.emplace(fieldName, static_cast<std::uint32_t>(bound.fields.size()));
        bound.fields.push_back(view);
        count = view.count;
    }
    // When no field is bound, count stays 0 and the row count becomes 0.
    if (!bound.fields.empty() && count > kUint32Max) {
        throwBindError("dataset " + quoted(dataset.name) + " row count exceeds uint32");
    }
    bound.rowCount = static_cast<std::uint32_t>(count);
    return bound;
}

// Both members are indexed by the dataset's position in spec.datasets.
struct DatasetIndex {
    std::unordered_map<std::string, std::uint32_t> byName;
    std::vector<FieldIndexMap> fieldIndices;  // one per dataset
};

// False when the layer is left out: it lacks data for a required field.
bool bindLayerFields(const LayerSpec& layer, const DatasetSpec& dataset, const FieldIndexMap& fields,
                     const std::string& path, BoundLayer& bound) {
    if (layer.type == "scatter") {
        const ScatterMappingSpec& mapping = layer.scatterMapping;
        if (!bindRequiredField(dataset, fields, mapping.xField, path + ".mapping.x.field", bound.xField)) return false;
        if (!bindRequiredField(dataset, fields, mapping.yField, path + ".mapping.y.field", bound.yField)) return false;
        bound.colorField = bindOptionalField(dataset, fields, mapping.colorField, path + ".mapping.color.field");
        bound.sizeField = bindOptionalField(dataset, fields, mapping.sizeField, path + ".mapping.size.field");
        bound.labelField = bindOptionalField(dataset, fields, mapping.labelField, path + ".mapping.label.field");
        bound.kind = LayerKind::Scatter;
        return true;
    }
    if (layer.type == "histogram") {
        const HistogramMappingSpec& mapping = layer.histogramMapping;
        // For histograms, yField is a flag for the data axis, 1 for y and 0 for x, not a field
        // index.
        bound.yField = mapping.dataAxis == HistogramDataAxis::Y ? 1 : 0;
        if (!bindRequiredField(dataset, fields, mapping.dataField, path + ".mapping.data.field", bound.xField)) {
            return false;
        }
        bound.colorField = bindOptionalField(dataset, fields, mapping.colorField, path + ".mapping.color.field");
        bound.kind = LayerKind::Histogram;
        return true;
    }
    // Compilation refuses other types; a hand-built PlotSpec still meets this.
    throwBindError("unsupported layer type " + quoted(layer.type) + " at " + quoted(path + ".type"));
}

// l counts invisible layers as well, so layerIndex and the error path both name the layer's
// position in the spec.
void bindPanelLayers(const PlotSpec& spec, const DatasetIndex& index, const BoundIR& result, std::size_t p,
                     std::vector<BoundLayer>& out) {
    const PanelSpec& panel = spec.panels[p];
    for (std::size_t l = 0; l < panel.layers.size(); ++l) {
        const LayerSpec& layer = panel.layers[l];
        // Invisible layers and layers with no dataset are skipped before the lookup. An unknown
        // dataset name on such a layer therefore never throws.
        if (!layer.visible || layer.dataset.empty()) continue;
        const auto found = index.byName.find(layer.dataset);
        if (found == index.byName.end()) {
            throwBindError("unknown dataset " + quoted(layer.dataset) + " used at " + layerPath(p, l));
        }
        const std::uint32_t d = found->second;
        // A dataset with no rows drops the layer before its fields are bound, so field names on
        // such a layer are never checked against the schema.
        if (result.datasets[d].rowCount == 0) continue;
        BoundLayer bound;
        bound.panelIndex = static_cast<std::uint32_t>(p);
        bound.layerIndex = static_cast<std::uint32_t>(l);
        bound.zIndex = layer.zIndex;
        bound.opacity = layer.opacity;
        bound.xAxisRole = layer.axisData.x;
        bound.yAxisRole = layer.axisData.y;
        bound.datasetIndex = d;
        // bound arrives partly filled in and is kept only when every required field was bound.
        if (bindLayerFields(layer, spec.datasets[d], index.fieldIndices[d], layerPath(p, l), bound)) {
            out.push_back(bound);
        }
    }
}

}  // namespace

BoundIR buildBoundIR(const PlotSpec& spec, const DataViewMap& views) {
    BoundIR result;
    result.datasets.reserve(spec.datasets.size());
    DatasetIndex index;
    index.fieldIndices.reserve(spec.datasets.size());
    for (std::size_t i = 0; i < spec.datasets.size(); ++i) {
        const DatasetSpec& dataset = spec.datasets[i];
        if (dataset.name.empty()) throwBindError("datasets[" + std::to_string(i) + "].name must not be empty");
        // emplace returns false for a name already present, which makes the duplicate check.
        if (!index.byName.emplace(dataset.name, static_cast<std::uint32_t>(i)).second) {
            throwBindError("duplicate dataset name " + quoted(dataset.name));
        }
        FieldIndexMap fieldIndices;
        // Pushing the dataset and its field map together keeps entry d of result.datasets and of
        // index.fieldIndices about the same dataset.
        result.datasets.push_back(bindDataset(dataset, views, fieldIndices));
        index.fieldIndices.push_back(std::move(fieldIndices));
    }
    for (std::size_t p = 0; p < spec.panels.size(); ++p) {
        // Invisible panels are skipped, but p still counts them, which keeps panelIndex equal to
        // the panel's position in the spec.
        if (!spec.panels[p].visible) continue;
        std::vector<BoundLayer> panelLayers;
        bindPanelLayers(spec, index, result, p, panelLayers);
        // Sorting happens per panel, so panels are never interleaved in the output. stable_sort
        // keeps the spec order among layers with equal zIndex; for example, zIndex values 1, 0, 1
        // come out as 0, then the first 1, then the second 1.
        std::stable_sort(panelLayers.begin(), panelLayers.end(),
                         [](const BoundLayer& a, const BoundLayer& b) { return a.zIndex < b.zIndex; });
        result.layers.insert(result.layers.end(), panelLayers.begin(), panelLayers.end());
    }
    return result;
}
