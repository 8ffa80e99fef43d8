#pragma once
// Marker groups: one shape at many positions, painted on the pixel grid without
// anti-aliasing, each marker complete before the next.

#include "plot/resolve/draw_commands.h"
#include "render/canvas.h"

#include <optional>

namespace CpuRenderer {

// Throws std::runtime_error when fills or sizes match neither one entry nor one per position.
void drawMarkers(RgbaImage& canvas, const std::optional<ClipRectI>& clip, const MarkersCommand& markers,
                 CancelCheck& cancel);

}  // namespace CpuRenderer
