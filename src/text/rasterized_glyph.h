#pragma once
// One glyph's coverage bitmap at one pixel size, as the renderer stamps it.

#include <cstdint>
#include <vector>

namespace Kestrin {

struct RasterizedGlyph {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t offsetX = 0;  // of the top-left pixel from the pen position
    std::int32_t offsetY = 0;  // from the baseline, y downwards
    float advance = 0;
    std::vector<std::uint8_t> coverage;  // width x height, row-major; empty when nothing is drawn
};

}  // namespace Kestrin
