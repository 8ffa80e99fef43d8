#pragma once
// Every panel, layer, legend and legend element becomes kilobytes of records or
// text however short its own text ("{}", or an empty list that gets a default
// entry), so one template may hold only so many.

#include "template/json_text.h"

#include <cstddef>

inline constexpr std::size_t kMaxTemplateRecords = 4096;

// Which of the members of a name given twice a stage goes on with: the count
// must look at the very list the stage builds records from.
enum class RepeatedName {
    // Compilation reads the first member of a name.
    FirstCounts,
    // Normalisation counts a root already merged over the defaults, where every
    // name is unique; the panels and legends in it are the user's objects as
    // written, and merging one over its defaults keeps the last list of a name.
    LastCounts,
};

// Counts the entries of figure.legends, of each legend's legendElements, of
// panels and of each panel's layers, an absent or empty list as one. Past the
// limit throws std::runtime_error "<stage>: '<list path>' takes the template
// past 4096 panels, layers, legends and legend elements". Lists of another kind
// are left to the caller's own checks.
void checkTemplateRecordCount(const JsonValue& root, const char* stage, RepeatedName rule);
