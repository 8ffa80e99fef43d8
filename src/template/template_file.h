#pragma once
// Reading a plot's template file, the native side of the Python plot(path).

#include "template/json_text.h"

#include <filesystem>

// Reads and parses the template at path (".json" appended unless the extension is
// exactly ".json"); only a regular file is read, and its root must be an object.
// Every failure throws std::runtime_error "plot: ...", naming the path opened.
TemplateDocument readTemplateFile(const std::filesystem::path& path);
