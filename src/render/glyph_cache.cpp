/*
 * Hashes a glyph cache key by folding every field, the engine by its address, into one 64-bit
 * value.
 */
#include "render/glyph_cache.h"

#include <bit>
#include <functional>

std::size_t GlyphCacheKeyHash::operator()(const GlyphCacheKey& key) const {
    std::uint64_t h = static_cast<std::uint64_t>(std::bit_cast<std::uintptr_t>(key.engine));
    for (std::uint64_t v : {std::uint64_t{std::hash<std::string>{}(key.family)}, std::uint64_t{key.weight},
                            std::uint64_t{static_cast<std::uint8_t>(key.style)}, std::uint64_t{key.codePoint},
                            std::uint64_t{std::hash<float>{}(key.fontSizePx)}}) {
        // Adding the constant and shifted copies of h makes each step depend on every field folded
        // in before it.
        h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    }
    return static_cast<std::size_t>(h);
}
