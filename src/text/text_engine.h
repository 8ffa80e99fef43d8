#pragma once
// The text engine's interface and the plain records it returns. Every text the
// system measures or draws goes through one of these operations.

#include "base/text_enums.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <string_view>
#include <vector>

namespace Kestrin {

// Wrapping is on only when wrapMode is not None and maxWidth is finite and above 0.
struct LayoutOptions {
    float maxWidth = std::numeric_limits<float>::infinity();
    TextWrapMode wrapMode = TextWrapMode::None;
};

// One laid-out code point; line feeds produce none.
struct PositionedGlyph {
    std::uint32_t codePoint = 0;  // U+FFFD for undecodable bytes
    float x = 0;                  // pen position from the start of its line
    float baselineY = 0;          // from the top of the layout
};

struct TextLine {
    std::size_t firstGlyph = 0;
    std::size_t glyphCount = 0;
    float width = 0;  // pen position after the line's last glyph
    float baselineY = 0;
};

// Lengths in pixels, y growing downwards, nothing rounded to whole pixels.
struct TextLayout {
    std::vector<PositionedGlyph> glyphs;
    std::vector<TextLine> lines;  // at least one
    float width = 0;              // the widest line
    float height = 0;             // number of lines x line advance
    float ascent = 0;
    float descent = 0;  // negative for ordinary fonts
    float lineGap = 0;
};

struct TextMetrics {
    float width = 0;
    float height = 0;
    float ascent = 0;
    float descent = 0;
    float lineGap = 0;
};

class ITextEngine {
public:
    virtual ~ITextEngine() = default;

    virtual void registerFont(std::string_view family, const std::filesystem::path& fontFile,
                              std::uint16_t weight, FontStyle style) = 0;

    virtual bool hasFont(std::string_view family, std::uint16_t weight, FontStyle style) const = 0;

    // An unwrapped layout's sizes.
    virtual TextMetrics measureText(std::string_view family, std::uint16_t weight, FontStyle style,
                                    float fontSizePx, std::string_view text) const = 0;

    // Wraps by character when maxWidth is finite and above 0.
    virtual TextLayout layoutTextInWidth(std::string_view family, std::uint16_t weight, FontStyle style,
                                         float fontSizePx, float maxWidth, std::string_view text) const = 0;

    // The one measuring rule: resolution and rendering both lay text out with it.
    virtual TextLayout layoutText(std::string_view family, std::uint16_t weight, FontStyle style,
                                  float fontSizePx, std::string_view text,
                                  const LayoutOptions& options) const = 0;
};

}  // namespace Kestrin
