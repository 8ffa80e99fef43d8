/*
 * Checks and records column views for a plot state: each withData overload fixes the element type
 * and kind, and storeView splits the name, validates it and writes one DataView into the state's
 * map.
 */
#include "plot/bind/plot_state.h"

#include "base/stage_error.h"
#include "template/template_file.h"

namespace {

// "withData: <message>": every refusal is of a bad argument.
[[noreturn]] void throwWithDataError(std::string_view message) { throwStageInvalidArgument("withData", message); }

template <typename T>
const DatasetFieldKey& storeView(DataViewMap& datasets, std::string_view datasetField, std::span<const T> values,
               DataKind kind) {
    if (datasetField.empty()) {
        throwWithDataError("datasetField cannot be empty");
    }
    // An empty span may carry a null pointer; a non-empty one must not.
    if (!values.empty() && values.data() == nullptr) {
        throwWithDataError("invalid span");
    }
    // The name splits at its first dot, so "a.b.c" gives dataset "a" and field "b.c"; ".x", "x."
    // and a name with no dot are refused.
    const std::size_t dot = datasetField.find('.');
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == datasetField.size()) {
        throwWithDataError("expected format 'dataset.field'");
    }
    DatasetFieldKey key{std::string(datasetField.substr(0, dot)), std::string(datasetField.substr(dot + 1))};
    // Every column the system stores has 8-byte elements as far as readers are concerned.
    const auto entry = datasets.try_emplace(std::move(key)).first;
    // Assigning over the entry replaces any earlier view under the same name and keeps the key
    // already stored.
    entry->second = DataView{values.data(), values.size(), 8, &typeid(T), kind};
    // The returned reference is the map's own key, which stays valid across rehashing until that
    // entry is erased.
    return entry->first;
}

}  // namespace

PlotState plot(const std::filesystem::path& path) { return PlotState{readTemplateFile(path), {}, nullptr}; }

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
