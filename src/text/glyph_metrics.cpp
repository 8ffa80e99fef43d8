#include "text/glyph_metrics.h"

namespace Kestrin {

int glyphIndexOf(const LoadedFont& font, std::uint32_t codePoint) {
    if (codePoint > 0x10FFFF) return 0;
    const int glyph = stbtt_FindGlyphIndex(&font.info, static_cast<int>(codePoint));
    // A cmap may name glyphs the font lacks; past 16 bits their kern-table keys
    // would even alias other pairs. Such a glyph has no outline and no metrics.
    return glyph >= 0 && glyph < font.info.numGlyphs ? glyph : 0;
}

int glyphAdvance(const LoadedFont& font, int glyph) {
    int advance = 0;
    stbtt_GetGlyphHMetrics(&font.info, glyph, &advance, nullptr);
    return advance;
}

int glyphPairKern(const LoadedFont& font, int first, int second) {
    return stbtt_GetGlyphKernAdvance(&font.info, first, second);
}

}  // namespace Kestrin
