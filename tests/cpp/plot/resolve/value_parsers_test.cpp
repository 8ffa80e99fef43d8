/*
 * Tests the plot value parsers, which turn text into colours, alignments and marker shapes. Each
 * parser either returns a value or throws std::runtime_error with a message that names the value's
 * path. The outcome helpers fold both results into one string, so a table of cases can compare
 * them with a single EXPECT_EQ. It also pins trimLower's whitespace and ASCII-only lowering, and
 * checks that every word wordOf prints parses back to its value.
 */
#include "plot/resolve/value_parsers.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

const std::string kPath = "figure.title.color";

// Gives the parsed colour as decimal "r,g,b,a", or the exception's message. Success and refusal
// then compare the same way. For "#FF8000" it yields "255,128,0,255": six digits leave alpha at
// 255.
std::string colorOutcome(std::string_view text) {
    try {
        const Color c = parseColor(text, kPath);
        return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," +
               std::to_string(c.a);
    } catch (const std::runtime_error& e) {
        return e.what();
    }
}

TEST(ParseColor, AcceptsSixAndEightDigitsInEitherCaseAndRefusesInOrder) {
    struct Case {
        std::string text;
        std::string expected;
    };
    // The cases fix the order of refusals. Empty text is refused first, then a missing leading '#'
    // (a leading space counts as missing). Next comes a length other than seven or nine
    // characters, and only then bad hex digits. The last case carries an embedded NUL, which the
    // message shows as \x00.
    const Case cases[] = {
        {"#FF8000", "255,128,0,255"},
        {"#ff800080", "255,128,0,128"},
        {"#Ff8000", "255,128,0,255"},
        {"#000000", "0,0,0,255"},
        {"", "resolvePlotIR: 'figure.title.color' color must not be empty"},
        {"FF8000", "resolvePlotIR: 'figure.title.color' color must start with '#'"},
        {" #FF8000", "resolvePlotIR: 'figure.title.color' color must start with '#'"},
        {"white", "resolvePlotIR: 'figure.title.color' color must start with '#'"},
        {"#FFF", "resolvePlotIR: 'figure.title.color' color must be '#RRGGBB' or '#RRGGBBAA' (got '#FFF')"},
        {"#FF80001", "resolvePlotIR: 'figure.title.color' color must be '#RRGGBB' or '#RRGGBBAA' (got '#FF80001')"},
        {"#GG0000", "resolvePlotIR: 'figure.title.color' has invalid color '#GG0000'"},
        {"#00000G", "resolvePlotIR: 'figure.title.color' has invalid color '#00000G'"},
        {"#000000zz", "resolvePlotIR: 'figure.title.color' has invalid color '#000000zz'"},
        {std::string("#00\0" "000", 7),
         "resolvePlotIR: 'figure.title.color' has invalid color '#00\\x00000'"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(colorOutcome(c.text), c.expected) << c.text;
    }
}

TEST(TrimLower, TrimsCWhiteSpaceAndLowersAsciiOnly) {
    // The six C whitespace characters are stripped from both ends, and text of only whitespace
    // becomes empty.
    EXPECT_EQ(trimLower(" \t\n\v\f\rBiNs \r\n"), "bins");
    EXPECT_EQ(trimLower(" \t "), "");
    // Bytes above 0x7F pass through as they are; only the ASCII 'X' is lowered.
    EXPECT_EQ(trimLower("\xC3\x89X"), "\xC3\x89x");
    EXPECT_EQ(trimLower("a b"), "a b");
}

// The same folding as colorOutcome for the enum parsers: the value is cast to int, or the message
// is returned. The path is fixed, so every refusal names that one path whatever the parser.
template <typename Parse>
std::string wordOutcome(Parse parse, std::string_view text) {
    try {
        return std::to_string(static_cast<int>(parse(text, "panels[0].title.hAlign")));
    } catch (const std::runtime_error& e) {
        return e.what();
    }
}

TEST(ParseWords, AlignmentsAndShapesAfterTrimmingAndLowering) {
    struct Case {
        const char* parser;
        std::string text;
        std::string expected;
    };
    // Input is trimmed and lowered before matching, so " Center\t" gives 1. Both "middle" and
    // "center" are accepted by the horizontal and the vertical parser. A refusal quotes the text
    // as given, untrimmed, as in ' centre '.
    const Case cases[] = {
        {"h", "left", "0"},
        {"h", " Center\t", "1"},
        {"h", "MIDDLE", "1"},
        {"h", "right", "2"},
        {"h", " centre ", "resolvePlotIR: unsupported horizontal align ' centre ' at 'panels[0].title.hAlign'"},
        {"h", "", "resolvePlotIR: unsupported horizontal align '' at 'panels[0].title.hAlign'"},
        {"v", "top", "0"},
        {"v", "Middle", "1"},
        {"v", "center", "1"},
        {"v", "BOTTOM", "2"},
        {"v", "left", "resolvePlotIR: unsupported vertical align 'left' at 'panels[0].title.hAlign'"},
        {"m", "circle", "0"},
        {"m", "Square", "1"},
        {"m", "diamond", "2"},
        {"m", "Triangle\t", "3"},
        {"m", "star", "resolvePlotIR: unsupported marker shape 'star' at 'panels[0].title.hAlign'"},
    };
    for (const Case& c : cases) {
        const std::string parser = c.parser;
        std::string got;
        // The tag picks the parser. A tag that matches none leaves got empty, and the comparison
        // then fails.
        if (parser == "h") got = wordOutcome(parseHAlign, c.text);
        if (parser == "v") got = wordOutcome(parseVAlign, c.text);
        if (parser == "m") got = wordOutcome(parseMarkerShape, c.text);
        EXPECT_EQ(got, c.expected) << c.parser << " " << c.text;
    }
}

// The words the dictionary form prints: each parses back to its value.
TEST(ParseWords, PrintedWordsAreTheCanonicalOnesAndParseBack) {
    // wordOf prints one canonical word per value even where the parser accepts two, "center" for
    // HAlign and "middle" for VAlign.
    EXPECT_STREQ(wordOf(HAlign::Center), "center");
    EXPECT_STREQ(wordOf(VAlign::Middle), "middle");
    EXPECT_STREQ(wordOf(LineCap::Butt), "butt");
    EXPECT_STREQ(wordOf(LineJoin::Bevel), "bevel");
    for (const HAlign align : {HAlign::Left, HAlign::Center, HAlign::Right}) {
        EXPECT_EQ(parseHAlign(wordOf(align), "p"), align) << wordOf(align);
    }
    for (const VAlign align : {VAlign::Top, VAlign::Middle, VAlign::Bottom}) {
        EXPECT_EQ(parseVAlign(wordOf(align), "p"), align) << wordOf(align);
    }
    for (const MarkerShape shape :
         {MarkerShape::Circle, MarkerShape::Square, MarkerShape::Diamond, MarkerShape::Triangle}) {
        EXPECT_EQ(parseMarkerShape(wordOf(shape), "p"), shape) << wordOf(shape);
    }
}

}  // namespace
