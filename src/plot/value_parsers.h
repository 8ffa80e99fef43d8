#pragma once
// Colours, alignments and marker shapes stay words in the PlotSpec; resolution
// parses them where it needs them, naming the property path on failure.

#include "plot/draw_commands.h"

#include <string>
#include <string_view>

// Surrounding C white space removed, ASCII letters lowered.
std::string trimLower(std::string_view value);

// "#RRGGBB" or "#RRGGBBAA" (alpha 255 when absent); nothing trimmed, no names.
Color parseColor(std::string_view value, const std::string& path);
HAlign parseHAlign(std::string_view value, const std::string& path);
VAlign parseVAlign(std::string_view value, const std::string& path);
MarkerShape parseMarkerShape(std::string_view value, const std::string& path);
