#pragma once
// Glyph lookups in a registered font, in font units. Registration checked every
// table these read, for any code point and any glyph index stb maps one to.

#include "text/font_file.h"

#include <cstdint>

namespace Kestrin {

// The glyph stb maps the code point to; 0 (.notdef) beyond U+10FFFF or where the
// cmap names a glyph past the font's glyph count.
int glyphIndexOf(const LoadedFont& font, std::uint32_t codePoint);

// The advance width of a glyph glyphIndexOf gave. stb is never asked for the left
// side bearing, which it would read past hmtx for a glyph beyond the font's count.
int glyphAdvance(const LoadedFont& font, int glyph);

// GPOS pair adjustment, else the kern table, else 0, for glyphs glyphIndexOf gave.
int glyphPairKern(const LoadedFont& font, int first, int second);

}  // namespace Kestrin
