#pragma once
// The state of one plot and the input of every render.

#include "plot/bind/data_view.h"
#include "template/json_text.h"

#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace Kestrin {
class ITextEngine;
}

struct PlotState {
    TemplateDocument templateDoc;
    DataViewMap datasets;
    Kestrin::ITextEngine* textEngine = nullptr;  // not owning

    // Records a view of values under "dataset.field" and returns the key it went
    // under; the caller keeps the values alive. The map changes only after every
    // check (std::invalid_argument).
    const DatasetFieldKey& withData(std::string_view datasetField, std::span<const double> values);
    const DatasetFieldKey& withData(std::string_view datasetField, std::span<const std::string> values);
    // The same for texts owned elsewhere, as views or C strings: the caller
    // keeps their bytes alive too.
    const DatasetFieldKey& withData(std::string_view datasetField, std::span<const std::string_view> values);
    const DatasetFieldKey& withData(std::string_view datasetField, std::span<const char* const> values);
};

// A new state holding the template file at path, read by readTemplateFile, with
// no data and no text engine.
PlotState plot(const std::filesystem::path& path);
