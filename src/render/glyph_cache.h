#pragma once
// Glyph bitmaps of one PNG write, rasterised once per distinct glyph and size.

#include "text/stb_text_engine.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>

struct GlyphCacheKey {
    const Kestrin::StbTextEngine* engine = nullptr;
    std::string family;  // as the command writes it
    std::uint16_t weight = 400;
    FontStyle style = FontStyle::Normal;
    std::uint32_t codePoint = 0;
    float fontSizePx = 0;

    bool operator==(const GlyphCacheKey&) const = default;
};

struct GlyphCacheKeyHash {
    std::size_t operator()(const GlyphCacheKey& key) const;
};

using GlyphCache = std::unordered_map<GlyphCacheKey, Kestrin::RasterizedGlyph, GlyphCacheKeyHash>;

// Bitmaps above this are drawn and dropped rather than kept for the rest of the write.
inline constexpr std::size_t kMaxCachedGlyphBytes = std::size_t{16} << 20;
