#include "template/enum_parsers.h"

#include "base/ascii_text.h"
#include "base/stage_error.h"
#include "template/compile_error.h"

#include <initializer_list>
#include <optional>
#include <utility>

namespace {

std::string compact(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c != ' ' && c != '-' && c != '_') out.push_back(c);
    }
    return asciiLower(out);
}

template <typename E>
using WordTable = std::initializer_list<std::pair<std::string_view, E>>;

template <typename E>
std::optional<E> lookupWord(const std::string& word, WordTable<E> table) {
    for (const auto& [candidate, value] : table) {
        if (word == candidate) return value;
    }
    return std::nullopt;
}

// Case-folded or compact words: an empty result gives the default.
template <typename E>
E parseWithDefault(const std::string& normalized, std::string_view text, E fallback, WordTable<E> table,
                   const char* parser, const char* what) {
    if (normalized.empty()) return fallback;
    if (auto value = lookupWord(normalized, table)) return *value;
    throwStageInvalidArgument(parser, what + (" " + quoted(text)));
}

// Trimmed words: no default, and the message names the template location.
template <typename E>
E parseLocated(std::string_view text, const std::string& location, WordTable<E> table, const char* what,
               const char* suffix = "") {
    if (auto value = lookupWord(trimLower(text), table)) return *value;
    throwCompileErrorAt("unsupported " + std::string(what) + " " + quoted(text), location, suffix);
}

}  // namespace

FontStyle parseFontStyle(std::string_view text) {
    return parseWithDefault<FontStyle>(
        asciiLower(text), text, FontStyle::Normal,
        {{"normal", FontStyle::Normal}, {"italic", FontStyle::Italic}, {"oblique", FontStyle::Oblique}},
        "parseFontStyle", "unsupported font style");
}

TextBoxSizeMode parseTextBoxSizeMode(std::string_view text) {
    return parseWithDefault<TextBoxSizeMode>(
        compact(text), text, TextBoxSizeMode::Auto,
        {{"auto", TextBoxSizeMode::Auto}, {"fixed", TextBoxSizeMode::Fixed}, {"max", TextBoxSizeMode::Max}},
        "parseTextBoxSizeMode", "unsupported text box size mode");
}

TextOrientation parseTextOrientation(std::string_view text) {
    return parseWithDefault<TextOrientation>(compact(text), text, TextOrientation::Horizontal,
                                             {{"horizontal", TextOrientation::Horizontal},
                                              {"verticalclockwise", TextOrientation::VerticalClockwise},
                                              {"verticalcounterclockwise",
                                               TextOrientation::VerticalCounterClockwise}},
                                             "parseTextOrientation", "unsupported text orientation");
}

TextWrapMode parseTextWrapMode(std::string_view text) {
    return parseWithDefault<TextWrapMode>(
        compact(text), text, TextWrapMode::None,
        {{"none", TextWrapMode::None}, {"word", TextWrapMode::Word}, {"character", TextWrapMode::Character}},
        "parseTextWrapMode", "unsupported text wrap mode");
}

AxisTitlePosition parseAxisTitlePosition(std::string_view text) {
    return parseWithDefault<AxisTitlePosition>(compact(text), text, AxisTitlePosition::Center,
                                               {{"start", AxisTitlePosition::Start},
                                                {"center", AxisTitlePosition::Center},
                                                {"end", AxisTitlePosition::End}},
                                               "parseAxisTitlePosition", "unsupported axis title position");
}

HistogramValueMode parseHistogramValueMode(std::string_view text) {
    return parseWithDefault<HistogramValueMode>(
        compact(text), text, HistogramValueMode::Count,
        {{"count", HistogramValueMode::Count},
         {"normalized", HistogramValueMode::Normalized},
         {"normalised", HistogramValueMode::Normalized},
         {"density", HistogramValueMode::Density},
         {"cumulativecount", HistogramValueMode::CumulativeCount},
         {"cumulativenormalized", HistogramValueMode::CumulativeNormalized},
         {"cumulativenormalised", HistogramValueMode::CumulativeNormalized}},
        "parseHistogramValueMode", "unsupported histogram value mode");
}

FigureTitlePlacement parseFigureTitlePlacement(std::string_view text) {
    return parseWithDefault<FigureTitlePlacement>(
        compact(text), text, FigureTitlePlacement::Center,
        {{"left", FigureTitlePlacement::Left},
         {"start", FigureTitlePlacement::Left},
         {"center", FigureTitlePlacement::Center},
         {"middle", FigureTitlePlacement::Center},
         {"right", FigureTitlePlacement::Right},
         {"end", FigureTitlePlacement::Right}},
        "parseFigureTitlePlacement", "unsupported figure title placement");
}

LegendPlacement parseLegendPlacement(std::string_view text) {
    return parseWithDefault<LegendPlacement>(compact(text), text, LegendPlacement::Top,
                                             {{"top", LegendPlacement::Top},
                                              {"center", LegendPlacement::Center},
                                              {"middle", LegendPlacement::Center},
                                              {"bottom", LegendPlacement::Bottom}},
                                             "parseLegendPlacement", "unsupported legend placement");
}

AxisRole parseAxisRole(std::string_view text, const std::string& location) {
    return parseLocated<AxisRole>(
        text, location,
        {{"null", AxisRole::None}, {"primary", AxisRole::Primary}, {"secondary", AxisRole::Secondary}},
        "axis role");
}

HistogramDataAxis parseHistogramDataAxis(std::string_view text, const std::string& location) {
    return parseLocated<HistogramDataAxis>(text, location,
                                           {{"x", HistogramDataAxis::X}, {"y", HistogramDataAxis::Y}},
                                           "histogram data axis", " (expected 'x' or 'y')");
}

DatasetFieldType parseDatasetFieldType(std::string_view text, const std::string& location) {
    return parseLocated<DatasetFieldType>(text, location,
                                          {{"number", DatasetFieldType::Number},
                                           {"numeric", DatasetFieldType::Number},
                                           {"int", DatasetFieldType::Number},
                                           {"integer", DatasetFieldType::Number},
                                           {"float", DatasetFieldType::Number},
                                           {"double", DatasetFieldType::Number},
                                           {"string", DatasetFieldType::String},
                                           {"text", DatasetFieldType::String},
                                           {"bool", DatasetFieldType::Boolean},
                                           {"boolean", DatasetFieldType::Boolean}},
                                          "dataset field type");
}
