#pragma once
// Colours, alignments and marker shapes stay words in the PlotSpec; resolution
// parses them where it needs them, naming the property path on failure.

#include "base/ascii_text.h"  // trimLower, with which the word parsers start
#include "plot/resolve/draw_commands.h"

#include <string>
#include <string_view>

// "#RRGGBB" or "#RRGGBBAA" (alpha 255 when absent); nothing trimmed, no names.
Color parseColor(std::string_view value, const std::string& path);
HAlign parseHAlign(std::string_view value, const std::string& path);
VAlign parseVAlign(std::string_view value, const std::string& path);
MarkerShape parseMarkerShape(std::string_view value, const std::string& path);
