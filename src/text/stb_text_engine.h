#pragma once
// The text engine on stb_truetype: a registry of font files keyed by family,
// weight and style, with a fixed chain of fallbacks ending at family "default".

#include "text/font_file.h"
#include "text/rasterized_glyph.h"
#include "text/text_engine.h"

#include <cstddef>
#include <string>
#include <unordered_map>

namespace Kestrin {

struct FontKey {
    std::string family;  // lower-cased, ASCII letters only
    std::uint16_t weight = 400;
    FontStyle style = FontStyle::Normal;

    bool operator==(const FontKey&) const = default;
};

struct FontKeyHash {
    std::size_t operator()(const FontKey& key) const;
};

// Nodes never move, so each LoadedFont's info stays pointed at its own bytes.
using FontRegistry = std::unordered_map<FontKey, LoadedFont, FontKeyHash>;

class StbTextEngine final : public ITextEngine {
public:
    StbTextEngine() = default;
    StbTextEngine(StbTextEngine&&) = default;
    StbTextEngine& operator=(StbTextEngine&&) = default;
    StbTextEngine(const StbTextEngine&) = delete;
    StbTextEngine& operator=(const StbTextEngine&) = delete;

    // Replaces any font stored under the same key; a refused file changes nothing.
    void registerFont(std::string_view family, const std::filesystem::path& fontFile, std::uint16_t weight,
                      FontStyle style) override;

    // True when the request is served without falling back to family "default".
    bool hasFont(std::string_view family, std::uint16_t weight, FontStyle style) const override;

    TextMetrics measureText(std::string_view family, std::uint16_t weight, FontStyle style, float fontSizePx,
                            std::string_view text) const override;
    TextLayout layoutTextInWidth(std::string_view family, std::uint16_t weight, FontStyle style, float fontSizePx,
                                 float maxWidth, std::string_view text) const override;
    TextLayout layoutText(std::string_view family, std::uint16_t weight, FontStyle style, float fontSizePx,
                          std::string_view text, const LayoutOptions& options) const override;

    // The font chosen for a request, valid until its entry is replaced. Tries
    // (family, weight, style), (family, weight, normal), (family, 400, style),
    // (family, 400, normal), then the same four for family "default".
    const LoadedFont& resolveFont(std::string_view family, std::uint16_t weight, FontStyle style) const;

    // The glyph the code point maps to in the resolved font, at fontSizePx per em.
    // A glyph whose outline stb cannot read safely, or whose bitmap would exceed
    // 2147483647 bytes, comes back without coverage.
    RasterizedGlyph rasterizeGlyph(std::uint32_t codePoint, std::string_view family, std::uint16_t weight,
                                   FontStyle style, float fontSizePx) const;

private:
    FontRegistry fonts_;
};

}  // namespace Kestrin
