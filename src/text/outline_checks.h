#pragma once
// Checks of one glyph's outline, made before stb_truetype reads it to rasterise.
// Registration checks the tables stb reads for layout; outlines are checked here,
// glyph by glyph, since only the glyphs a figure draws are ever read.

#include "text/font_file.h"

namespace Kestrin {

// Composite glyphs nest at most this deep: stb follows components recursively.
inline constexpr int kMaxCompositeDepth = 8;
// The components and points of one glyph, all nesting levels together: stb
// copies the points gathered so far for every component it appends.
inline constexpr int kMaxCompositeComponents = 256;
inline constexpr int kMaxOutlinePoints = 1 << 17;

// Throws StbFault unless every byte stb reads for the TrueType outline of glyph
// (its header, contours, flags and coordinates, and its components' outlines)
// lies inside the glyf table and within the limits above.
void checkTrueTypeOutline(const LoadedFont& font, int glyph);

}  // namespace Kestrin
