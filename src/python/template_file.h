#pragma once
// Loading a plot's template from a file.

#include "plot/plot_state.h"

#include <filesystem>

// Reads and parses the template at path (".json" appended unless the extension is
// exactly ".json"); the root must be an object. Throws std::runtime_error.
PlotState plot(const std::filesystem::path& path);
