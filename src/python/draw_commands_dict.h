#pragma once
// The draw list as Python data: one dictionary for the figure, one per command
// in painting order, keys in a fixed order.

#include "plot/resolve/draw_commands.h"
#include "render/cancel_check.h"

#include <pybind11/pybind11.h>

// {"width", "height", "background", "commands"}; a text that is not UTF-8
// raises UnicodeDecodeError, an allocation that fails MemoryError. Every
// command and point is counted into the check, whose exception abandons the
// conversion.
pybind11::dict drawListToDict(const DrawList& list, CancelCheck& cancel);
