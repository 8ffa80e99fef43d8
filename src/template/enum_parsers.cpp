/*
 * Turns template words into enumeration values in one of two ways. parseWithDefault serves the
 * text, axis-title, histogram value-mode and placement words: the input is normalized, an empty
 * result gives a fixed default, and a failure throws through throwStageInvalidArgument under the
 * parser's name. parseLocated serves axis roles, histogram data axes and dataset field types:
 * these have no default, and a failure throws through throwCompileErrorAt at the template
 * location. Both look words up with valueOfWord on the normalized text and quote the caller's
 * original text in the error.
 */
#include "template/enum_parsers.h"

#include "base/ascii_text.h"
#include "base/stage_error.h"
#include "template/compile_error.h"

namespace {

// Spaces, hyphens and underscores are removed before lowercasing, so "Fixed-Width", "fixed width"
// and "FIXED_WIDTH" all become "fixedwidth". Input made only of those characters becomes empty and
// so takes the default.
std::string compact(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c != ' ' && c != '-' && c != '_') out.push_back(c);
    }
    return asciiLower(out);
}

// Case-folded or compact words: an empty result gives the default.
template <typename E>
E parseWithDefault(const std::string& normalized, std::string_view text, E fallback, const char* parser,
                   const char* what) {
    // Only an empty normalized word gives the default; any other word must match.
    if (normalized.empty()) return fallback;
    if (auto value = valueOfWord<E>(normalized)) return *value;
    // The message quotes text as the caller wrote it, not the normalized form.
    throwStageInvalidArgument(parser, what + (" " + quoted(text)));
}

// Trimmed words: no default, and the message names the template location.
template <typename E>
E parseLocated(std::string_view text, const std::string& location, const char* what, const char* suffix = "") {
    // Empty input has no fallback here and fails like any unknown word.
    if (auto value = valueOfWord<E>(trimLower(text))) return *value;
    throwCompileErrorAt("unsupported " + std::string(what) + " " + quoted(text), location, suffix);
}

}  // namespace

// Font styles are only lowercased, not compacted, so separators are kept and must match as
// written.
FontStyle parseFontStyle(std::string_view text) {
    return parseWithDefault(asciiLower(text), text, FontStyle::Normal, "parseFontStyle", "unsupported font style");
}

TextBoxSizeMode parseTextBoxSizeMode(std::string_view text) {
    return parseWithDefault(compact(text), text, TextBoxSizeMode::Auto, "parseTextBoxSizeMode",
                            "unsupported text box size mode");
}

TextOrientation parseTextOrientation(std::string_view text) {
    return parseWithDefault(compact(text), text, TextOrientation::Horizontal, "parseTextOrientation",
                            "unsupported text orientation");
}

TextWrapMode parseTextWrapMode(std::string_view text) {
    return parseWithDefault(compact(text), text, TextWrapMode::None, "parseTextWrapMode",
                            "unsupported text wrap mode");
}

AxisTitlePosition parseAxisTitlePosition(std::string_view text) {
    return parseWithDefault(compact(text), text, AxisTitlePosition::Center, "parseAxisTitlePosition",
                            "unsupported axis title position");
}

HistogramValueMode parseHistogramValueMode(std::string_view text) {
    return parseWithDefault(compact(text), text, HistogramValueMode::Count, "parseHistogramValueMode",
                            "unsupported histogram value mode");
}

FigureTitlePlacement parseFigureTitlePlacement(std::string_view text) {
    return parseWithDefault(compact(text), text, FigureTitlePlacement::Center, "parseFigureTitlePlacement",
                            "unsupported figure title placement");
}

LegendPlacement parseLegendPlacement(std::string_view text) {
    return parseWithDefault(compact(text), text, LegendPlacement::Top, "parseLegendPlacement",
                            "unsupported legend placement");
}

AxisRole parseAxisRole(std::string_view text, const std::string& location) {
    return parseLocated<AxisRole>(text, location, "axis role");
}

HistogramDataAxis parseHistogramDataAxis(std::string_view text, const std::string& location) {
    // The suffix is appended to the message, for example "unsupported histogram data axis"
    // followed by the quoted input and " (expected 'x' or 'y')".
    return parseLocated<HistogramDataAxis>(text, location, "histogram data axis", " (expected 'x' or 'y')");
}

DatasetFieldType parseDatasetFieldType(std::string_view text, const std::string& location) {
    return parseLocated<DatasetFieldType>(text, location, "dataset field type");
}
