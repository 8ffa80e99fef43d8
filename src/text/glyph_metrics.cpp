#include "text/glyph_metrics.h"

namespace Kestrin {

int glyphIndexOf(const LoadedFont& font, std::uint32_t codePoint) {
    if (codePoint > 0x10FFFF) return 0;
    return stbtt_FindGlyphIndex(&font.info, static_cast<int>(codePoint));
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
