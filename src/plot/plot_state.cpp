/*
 * Registers named columns in the plot state. Each withData overload checks a "dataset.field" name
 * and its span, splits the name at its first dot into a dataset/field key, and records a DataView
 * under that key: Number for double spans, String for the three text span types. It returns the
 * key as held in the map.
 */
#include "plot/plot_state.h"

#include <stdexcept>

namespace {

template <typename T>
const DatasetFieldKey& storeView(DataViewMap& datasets, std::string_view datasetField, std::span<const T> values,
               DataKind kind) {
    if (datasetField.empty()) {
        throw std::invalid_argument("withData: datasetField cannot be empty");
    }
    // An empty span may have a null data pointer; only a non-empty span needs a real buffer.
    if (!values.empty() && values.data() == nullptr) {
        throw std::invalid_argument("withData: invalid span");
    }
    // The split is at the first dot, so "a.b.c" gives dataset "a" and field "b.c".
    const std::size_t dot = datasetField.find('.');
    // This refuses names with no dot, a leading dot or a trailing dot, such as "x", ".x" and "x.".
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == datasetField.size()) {
        throw std::invalid_argument("withData: expected format 'dataset.field'");
    }
    DatasetFieldKey key{std::string(datasetField.substr(0, dot)), std::string(datasetField.substr(dot + 1))};
    // Every column the system stores has 8-byte elements as far as readers are concerned.
    const auto entry = datasets.try_emplace(std::move(key)).first;
    // try_emplace keeps an existing key, so registering the same name again replaces the earlier
    // view.
    entry->second = DataView{values.data(), values.size(), 8, &typeid(T), kind};
    return entry->first;
}

}  // namespace

const DatasetFieldKey& PlotState::withData(std::string_view datasetField, std::span<const double> values) {
    return storeView(datasets, datasetField, values, DataKind::Number);
}

const DatasetFieldKey& PlotState::withData(std::string_view datasetField,
                                           std::span<const std::string> values) {
    return storeView(datasets, datasetField, values, DataKind::String);
}

const DatasetFieldKey& PlotState::withData(std::string_view datasetField,
                                           std::span<const std::string_view> values) {
    return storeView(datasets, datasetField, values, DataKind::String);
}

const DatasetFieldKey& PlotState::withData(std::string_view datasetField, std::span<const char* const> values) {
    return storeView(datasets, datasetField, values, DataKind::String);
}
