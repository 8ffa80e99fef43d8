// Text layout: UTF-8 decoded, broken into lines by line feeds and optionally by
// word or character wrapping, and placed glyph by glyph with pair kerning.

#include "base/stage_error.h"
#include "text/glyph_metrics.h"
#include "text/stb_text_engine.h"
#include "text/utf8.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <optional>
#include <utility>

namespace Kestrin {

namespace {

using CodePoints = std::vector<std::uint32_t>;

constexpr std::uint32_t kLineFeed = 0x0A;
constexpr std::uint32_t kSpace = 0x20;

bool isSeparator(std::uint32_t c) { return c == 0x09 || c == 0x0B || c == 0x0C || c == 0x0D || c == kSpace; }

bool wrapsAt(float width) { return std::isfinite(width) && width > 0; }

// Advances and kerning of one font at one size, in pixels.
class ScaledFont {
public:
    ScaledFont(const LoadedFont& font, float fontSizePx)
        : font_(font), scale_(stbtt_ScaleForMappingEmToPixels(&font.info, fontSizePx)) {}

    float scaled(std::int32_t fontUnits) const { return static_cast<float>(fontUnits) * scale_; }
    float advance(std::uint32_t c) const { return scaled(glyphAdvance(font_, glyphIndexOf(font_, c))); }
    float kern(std::uint32_t previous, std::uint32_t c) const {
        return scaled(glyphPairKern(font_, glyphIndexOf(font_, previous), glyphIndexOf(font_, c)));
    }

private:
    const LoadedFont& font_;
    float scale_;
};

// The pen along one line: kerning with the previous code point (none at the
// line's start, none after U+0000), then the glyph, then its advance. Measuring
// and placing both move it, so they agree to the last bit.
struct Pen {
    float x = 0;
    std::optional<std::uint32_t> previous;

    // The glyph's position; the pen ends after it.
    float place(const ScaledFont& font, std::uint32_t c) {
        if (previous && *previous != 0) x += font.kern(*previous, c);
        const float at = x;
        x += font.advance(c);
        previous = c;
        return at;
    }
};

Pen penAfter(const ScaledFont& font, const CodePoints& line) {
    Pen pen;
    for (std::uint32_t c : line) pen.place(font, c);
    return pen;
}

// Only line feeds are special; a line takes at least one glyph however narrow
// the limit.
std::vector<CodePoints> breakLinesByCharacter(const CodePoints& codePoints, const ScaledFont& font, float limit) {
    std::vector<CodePoints> lines(1);
    float running = 0;
    std::optional<std::uint32_t> previous;
    for (std::uint32_t c : codePoints) {
        if (c == kLineFeed) {
            lines.emplace_back();
            running = 0;
            previous.reset();
            continue;
        }
        float step = font.advance(c);
        if (previous && *previous != 0) step += font.kern(*previous, c);
        if (wrapsAt(limit) && !lines.back().empty() && running + step > limit) {
            lines.emplace_back();
            running = 0;
            step = font.advance(c);
        }
        lines.back().push_back(c);
        running += step;
        previous = c;
    }
    return lines;
}

// Runs of separators between words become one space; separators at a line's
// start or end disappear. A space only ever joins two words, so a finished line
// never ends in a separator.
class WordLineBreaker {
public:
    WordLineBreaker(const ScaledFont& font, float maxWidth) : font_(font), maxWidth_(maxWidth) {}

    std::vector<CodePoints> breakLines(const CodePoints& codePoints) && {
        for (std::uint32_t c : codePoints) {
            if (isSeparator(c)) {
                flushWord();
                pendingSpace_ = !line_.empty();
            } else if (c == kLineFeed) {
                flushWord();
                finishLine();
                pendingSpace_ = false;
            } else {
                word_.push_back(c);
            }
        }
        flushWord();
        finishLine();
        return std::move(lines_);
    }

private:
    void finishLine() {
        lines_.push_back(std::move(line_));
        line_.clear();
        linePen_ = Pen{};
    }

    // The candidate line is measured by moving on from the current line's pen,
    // which is what measuring it from the start of the line gives.
    void flushWord() {
        if (word_.empty()) return;
        if (!line_.empty()) {
            Pen candidate = linePen_;
            if (pendingSpace_) candidate.place(font_, kSpace);
            for (std::uint32_t c : word_) candidate.place(font_, c);
            if (candidate.x <= maxWidth_) {
                if (pendingSpace_) line_.push_back(kSpace);
                line_.insert(line_.end(), word_.begin(), word_.end());
                linePen_ = candidate;
                word_.clear();
                pendingSpace_ = false;
                return;
            }
            finishLine();
        }
        const Pen wordPen = penAfter(font_, word_);
        if (wordPen.x > maxWidth_) {
            std::vector<CodePoints> pieces = breakLinesByCharacter(word_, font_, maxWidth_);
            lines_.insert(lines_.end(), std::make_move_iterator(pieces.begin()),
                          std::make_move_iterator(pieces.end() - 1));
            line_ = std::move(pieces.back());
            linePen_ = penAfter(font_, line_);
        } else {
            line_ = word_;
            linePen_ = wordPen;
        }
        word_.clear();
        pendingSpace_ = false;
    }

    const ScaledFont& font_;
    float maxWidth_;
    std::vector<CodePoints> lines_;
    CodePoints line_;
    Pen linePen_;
    CodePoints word_;
    bool pendingSpace_ = false;
};

TextLayout placeLines(const std::vector<CodePoints>& lines, const LoadedFont& font, const ScaledFont& scaled,
                      std::size_t glyphCount) {
    TextLayout layout;
    layout.ascent = scaled.scaled(font.ascent);
    layout.descent = scaled.scaled(font.descent);
    layout.lineGap = scaled.scaled(font.lineGap);
    const float lineAdvance = scaled.scaled(font.ascent - font.descent + font.lineGap);
    layout.glyphs.reserve(glyphCount);
    layout.lines.reserve(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const float baselineY = layout.ascent + static_cast<float>(i) * lineAdvance;
        TextLine line{layout.glyphs.size(), lines[i].size(), 0, baselineY};
        Pen pen;
        for (std::uint32_t c : lines[i]) layout.glyphs.push_back({c, pen.place(scaled, c), baselineY});
        line.width = pen.x;
        layout.width = std::max(layout.width, line.width);
        layout.lines.push_back(line);
    }
    layout.height = static_cast<float>(lines.size()) * lineAdvance;
    return layout;
}

}  // namespace

TextLayout StbTextEngine::layoutText(std::string_view family, std::uint16_t weight, FontStyle style,
                                     float fontSizePx, std::string_view text, const LayoutOptions& options) const {
    // NaN and infinity would reach stb's float-to-int conversions.
    if (!(fontSizePx > 0) || !std::isfinite(fontSizePx)) {
        throwStageInvalidArgument("StbTextEngine::layoutText", "fontSizePx must be positive");
    }
    const LoadedFont& font = resolveFont(family, weight, style);
    const ScaledFont scaled(font, fontSizePx);
    const CodePoints codePoints = decodeUtf8(text);
    const bool wraps = options.wrapMode != TextWrapMode::None && wrapsAt(options.maxWidth);
    const std::vector<CodePoints> lines =
        wraps && options.wrapMode == TextWrapMode::Word
            ? WordLineBreaker(scaled, options.maxWidth).breakLines(codePoints)
            : breakLinesByCharacter(codePoints, scaled,
                                    wraps ? options.maxWidth : std::numeric_limits<float>::infinity());
    return placeLines(lines, font, scaled, codePoints.size());
}

TextMetrics StbTextEngine::measureText(std::string_view family, std::uint16_t weight, FontStyle style,
                                       float fontSizePx, std::string_view text) const {
    const TextLayout layout = layoutText(family, weight, style, fontSizePx, text, LayoutOptions{});
    return TextMetrics{layout.width, layout.height, layout.ascent, layout.descent, layout.lineGap};
}

TextLayout StbTextEngine::layoutTextInWidth(std::string_view family, std::uint16_t weight, FontStyle style,
                                            float fontSizePx, float maxWidth, std::string_view text) const {
    const TextWrapMode mode = wrapsAt(maxWidth) ? TextWrapMode::Character : TextWrapMode::None;
    return layoutText(family, weight, style, fontSizePx, text, LayoutOptions{maxWidth, mode});
}

}  // namespace Kestrin
