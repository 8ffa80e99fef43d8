#pragma once
// Template compilation: the template document, as loaded and edited, to the typed
// PlotSpec. Absent keys take the compiler's defaults (plot_spec.h); the first bad
// key, in each record's fixed reading order, throws std::runtime_error naming its
// location, or the std::invalid_argument of an enumeration parser.

#include "template/json_text.h"
#include "template/plot_spec.h"

PlotSpec compileTemplateToSpec(const JsonValue& root);
