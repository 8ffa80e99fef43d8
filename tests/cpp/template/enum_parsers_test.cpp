/*
 * Checks the enum word parsers row by row: each row names a parser, an input text and the expected
 * outcome, which is either the enum's integer code or the exception kind and message. parseByName
 * sends a row to its parser through run, and run turns a return or a throw into a comparable
 * Outcome. The rows pin down each parser's handling of case, separators and surrounding
 * whitespace, which inputs give a default, and the two message forms: parsers given a location
 * throw runtime_error naming it, and the others throw invalid_argument. A second test checks the
 * single canonical word wordOf gives each value.
 */
#include "template/enum_parsers.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

namespace {

// Parses text with parse; gives the value's code, or -1 and the message.
struct Outcome {
    // Holds static_cast<int> of the enum, so rows state expected values by number; no row can
    // expect -1 as a real value.
    int code;
    // Empty on success; on failure it is the exception's kind tag followed by what(), so a row
    // also checks which exception type was thrown.
    std::string error;
    // The defaulted comparison (C++20) compares code and then error, and EXPECT_EQ uses it for
    // each row.
    bool operator==(const Outcome&) const = default;
};

// Lets googletest print an Outcome in a failure message; argument-dependent lookup finds it
// because it shares the unnamed namespace with Outcome.
void PrintTo(const Outcome& o, std::ostream* os) { *os << o.code << " \"" << o.error << "\""; }

// E must be given explicitly at each call, since a lambda argument cannot deduce the E of
// std::function<E()>.
template <typename E>
Outcome run(const std::function<E()>& parse) {
    // Only invalid_argument and runtime_error become outcomes; any other exception escapes and
    // fails the test instead of matching a row.
    try {
        return {static_cast<int>(parse()), ""};
    } catch (const std::invalid_argument& e) {
        // invalid_argument derives from logic_error, not runtime_error, so the two catches never
        // overlap and their order does not decide the tag.
        return {-1, std::string("invalid_argument: ") + e.what()};
    } catch (const std::runtime_error& e) {
        return {-1, std::string("runtime_error: ") + e.what()};
    }
}

struct Case {
    const char* parser;
    std::string text;
    Outcome expected;
};

// The lambdas capture text by reference, which holds because run calls them before it returns.
Outcome parseByName(const std::string& parser, std::string_view text) {
    // Location handed to the three parsers that take one; the expected messages append this same
    // path through the at string.
    const std::string loc = "panels[0].layers[1].axisData.x";
    if (parser == "FontStyle") return run<FontStyle>([&] { return parseFontStyle(text); });
    if (parser == "TextBoxSizeMode") return run<TextBoxSizeMode>([&] { return parseTextBoxSizeMode(text); });
    if (parser == "TextOrientation") return run<TextOrientation>([&] { return parseTextOrientation(text); });
    if (parser == "TextWrapMode") return run<TextWrapMode>([&] { return parseTextWrapMode(text); });
    if (parser == "AxisTitlePosition") return run<AxisTitlePosition>([&] { return parseAxisTitlePosition(text); });
    if (parser == "HistogramValueMode") return run<HistogramValueMode>([&] { return parseHistogramValueMode(text); });
    if (parser == "FigureTitlePlacement")
        return run<FigureTitlePlacement>([&] { return parseFigureTitlePlacement(text); });
    if (parser == "LegendPlacement") return run<LegendPlacement>([&] { return parseLegendPlacement(text); });
    if (parser == "AxisRole") return run<AxisRole>([&] { return parseAxisRole(text, loc); });
    if (parser == "HistogramDataAxis") return run<HistogramDataAxis>([&] { return parseHistogramDataAxis(text, loc); });
    if (parser == "DatasetFieldType") return run<DatasetFieldType>([&] { return parseDatasetFieldType(text, loc); });
    // A misspelt parser name in a row throws here, outside run, so the test errors out instead of
    // reporting a mismatch.
    throw std::logic_error("unknown parser " + parser);
}

// The message must already include the kind tag that run puts in front of what().
Outcome bad(const std::string& message) { return {-1, message}; }

TEST(EnumParsers, WordsNormalisationsAndMessages) {
    const std::string at = " at 'panels[0].layers[1].axisData.x'";
    // Case never matters. Inner '-', '_' and blanks are dropped ("vertical clockwise" gives 1),
    // but a tab is not. FontStyle accepts empty text as 0 yet refuses a blank at either end.
    // AxisRole and HistogramDataAxis trim surrounding whitespace, including \t\v\f\r\n, but refuse
    // an inner blank and an empty result. Text that reduces to nothing gives the parser's default,
    // which is 1, not 0, for AxisTitlePosition ("-") and FigureTitlePlacement (" - "). Words
    // holding bytes outside ASCII are refused and echoed byte for byte.
    const Case cases[] = {
        {"FontStyle", "Italic", {1, ""}},
        {"FontStyle", "ITALIC", {1, ""}},
        {"FontStyle", "oblique", {2, ""}},
        {"FontStyle", "", {0, ""}},
        {"FontStyle", " italic", bad("invalid_argument: parseFontStyle: unsupported font style ' italic'")},
        {"FontStyle", "italic ", bad("invalid_argument: parseFontStyle: unsupported font style 'italic '")},
        {"FontStyle", "ital\xC3\x8Bic", bad("invalid_argument: parseFontStyle: unsupported font style 'ital\xC3\x8Bic'")},
        {"TextOrientation", "Vertical-Clockwise", {1, ""}},
        {"TextOrientation", "vertical clockwise", {1, ""}},
        {"TextOrientation", "VERTICAL_COUNTER_CLOCKWISE", {2, ""}},
        {"TextOrientation", "vertical\tclockwise",
         bad("invalid_argument: parseTextOrientation: unsupported text orientation 'vertical\tclockwise'")},
        {"TextBoxSizeMode", "MAX", {2, ""}},
        {"TextBoxSizeMode", "-", {0, ""}},
        {"TextBoxSizeMode", "auto!", bad("invalid_argument: parseTextBoxSizeMode: unsupported text box size mode 'auto!'")},
        {"TextWrapMode", "Character", {2, ""}},
        {"TextWrapMode", "   ", {0, ""}},
        {"TextWrapMode", "lines", bad("invalid_argument: parseTextWrapMode: unsupported text wrap mode 'lines'")},
        {"AxisTitlePosition", "-", {1, ""}},
        {"AxisTitlePosition", "End", {2, ""}},
        {"AxisTitlePosition", "middle",
         bad("invalid_argument: parseAxisTitlePosition: unsupported axis title position 'middle'")},
        {"HistogramValueMode", "cumulative-normalised", {4, ""}},
        {"HistogramValueMode", "Cumulative Count", {3, ""}},
        {"HistogramValueMode", "normalised", {1, ""}},
        {"HistogramValueMode", "Density", {2, ""}},
        {"HistogramValueMode", "", {0, ""}},
        {"HistogramValueMode", "sum", bad("invalid_argument: parseHistogramValueMode: unsupported histogram value mode 'sum'")},
        {"FigureTitlePlacement", "Middle", {1, ""}},
        {"FigureTitlePlacement", "start", {0, ""}},
        {"FigureTitlePlacement", "END", {2, ""}},
        {"FigureTitlePlacement", " - ", {1, ""}},
        {"FigureTitlePlacement", "top",
         bad("invalid_argument: parseFigureTitlePlacement: unsupported figure title placement 'top'")},
        {"LegendPlacement", "Middle", {1, ""}},
        {"LegendPlacement", "bottom", {2, ""}},
        {"LegendPlacement", "", {0, ""}},
        {"LegendPlacement", "start", bad("invalid_argument: parseLegendPlacement: unsupported legend placement 'start'")},
        {"AxisRole", " Secondary\n", {2, ""}},
        {"AxisRole", "NULL", {0, ""}},
        {"AxisRole", "\t\v\fprimary\r", {1, ""}},
        {"AxisRole", "", bad("runtime_error: compileTemplateToSpec: unsupported axis role ''" + at)},
        {"AxisRole", "second ary", bad("runtime_error: compileTemplateToSpec: unsupported axis role 'second ary'" + at)},
        {"AxisRole", "\xA0primary", bad("runtime_error: compileTemplateToSpec: unsupported axis role '\xA0primary'" + at)},
        {"HistogramDataAxis", " Y ", {1, ""}},
        {"HistogramDataAxis", "x", {0, ""}},
        {"HistogramDataAxis", "X-axis",
         bad("runtime_error: compileTemplateToSpec: unsupported histogram data axis 'X-axis'" + at +
             " (expected 'x' or 'y')")},
        {"DatasetFieldType", "INTEGER", {0, ""}},
        {"DatasetFieldType", "double", {0, ""}},
        {"DatasetFieldType", "Text", {1, ""}},
        {"DatasetFieldType", "BOOL", {2, ""}},
        {"DatasetFieldType", "date", bad("runtime_error: compileTemplateToSpec: unsupported dataset field type 'date'" + at)},
        {"DatasetFieldType", "\xC9NT", bad("runtime_error: compileTemplateToSpec: unsupported dataset field type '\xC9NT'" + at)},
    };
    // Streams the parser and input after a mismatch so the failing row can be found.
    for (const auto& c : cases) {
        EXPECT_EQ(parseByName(c.parser, c.text), c.expected) << c.parser << " '" << c.text << "'";
    }
}

// A value's printed word is its canonical one, also where synonyms come after it.
TEST(EnumParsers, EachValuePrintsAsItsCanonicalWord) {
    EXPECT_STREQ(wordOf(FontStyle::Oblique), "oblique");
    // Canonical words are lowercase and carry no separators, so a multi-word value prints as one
    // run of letters.
    EXPECT_STREQ(wordOf(TextOrientation::VerticalCounterClockwise), "verticalcounterclockwise");
    EXPECT_STREQ(wordOf(TextWrapMode::Character), "character");
    EXPECT_STREQ(wordOf(TextBoxSizeMode::Max), "max");
    EXPECT_STREQ(wordOf(AxisTitlePosition::End), "end");
    // The parser also accepts the spelling 'normalised', but the printed word is the 'normalized'
    // one.
    EXPECT_STREQ(wordOf(HistogramValueMode::Normalized), "normalized");
    EXPECT_STREQ(wordOf(HistogramValueMode::CumulativeNormalized), "cumulativenormalized");
    EXPECT_STREQ(wordOf(FigureTitlePlacement::Left), "left");
    EXPECT_STREQ(wordOf(FigureTitlePlacement::Right), "right");
    EXPECT_STREQ(wordOf(LegendPlacement::Center), "center");
    // None prints as 'null', the word whose uppercase form 'NULL' parses to code 0 in the first
    // test.
    EXPECT_STREQ(wordOf(AxisRole::None), "null");
    EXPECT_STREQ(wordOf(HistogramDataAxis::Y), "y");
    // Each prints its own word, although the first test parses synonyms such as 'INTEGER',
    // 'double' and 'BOOL'.
    EXPECT_STREQ(wordOf(DatasetFieldType::Number), "number");
    EXPECT_STREQ(wordOf(DatasetFieldType::Boolean), "boolean");
}

}  // namespace
