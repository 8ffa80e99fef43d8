/*
 * Checks buildDrawList on a figure whose only drawn element is its title. Fonts from the
 * template's "fonts" list are registered into the state's text engine, or into a temporary one
 * when none is set, before any stage runs, and stage errors reach the caller unchanged.
 */
#include "plot/draw/build_draw_list.h"

#include "text/stb_text_engine.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

// Path of a usable font file, supplied to the build as a macro.
const std::string kSans = KESTRIN_TEST_TTF;

// A figure with only a title, so the one command needs a font; fonts is the
// template's "fonts" list.
PlotState titledFigure(const std::string& fonts, const std::string& padding = "0") {
    // padding is spliced in as raw JSON, so "-1" gives a negative left padding; the one panel is
    // hidden, so nothing but the title is drawn.
    const std::string json = R"({"figure": {"width": 200, "height": 100, "padding": {"left": )" + padding +
                             R"(, "right": 0, "top": 0, "bottom": 0}, "title": {"visible": true, "text": "T"}},)"
                             R"( "panels": [{"visible": false}], "fonts": )" + fonts + "}";
    PlotState state;
    state.templateDoc.Parse(json.c_str(), json.size());
    EXPECT_FALSE(state.templateDoc.HasParseError()) << json;
    return state;
}

// family and path are inserted without escaping, so they must not contain quotes or backslashes.
std::string fontEntry(const std::string& family, const std::string& path) {
    return R"([{"family": ")" + family + R"(", "weight": 400, "style": "normal", "path": ")" + path + R"("}])";
}

std::string failure(const PlotState& state) {
    try {
        (void)buildDrawList(state);
    } catch (const std::exception& e) {
        return e.what();
    }
    return "no failure";
}

TEST(BuildDrawList, WithoutAnEngineTheTemplateFontsFillATemporaryOne) {
    const PlotState listed = titledFigure(fontEntry("Default", kSans));
    const DrawList list = buildDrawList(listed);
    EXPECT_EQ(list.width, 200u);
    ASSERT_EQ(list.commands.size(), 1u);
    EXPECT_EQ(std::get<TextCommand>(list.commands[0]).text, "T");

    const PlotState unlisted = titledFigure("[]");
    // rfind(prefix, 0) == 0 checks only that the message starts with this text; with an empty font
    // list, the temporary engine has no Default family for the title.
    EXPECT_EQ(failure(unlisted).rfind("StbTextEngine: no registered font for family 'Default'", 0), 0u)
        << failure(unlisted);
}

TEST(BuildDrawList, WithAnEngineTheTemplateFontsAreRegisteredIntoIt) {
    Kestrin::StbTextEngine engine;
    PlotState state = titledFigure(fontEntry("Default", kSans));
    state.textEngine = &engine;
    EXPECT_FALSE(engine.hasFont("Default", 400, FontStyle::Normal));
    EXPECT_EQ(buildDrawList(state).commands.size(), 1u);
    EXPECT_TRUE(engine.hasFont("Default", 400, FontStyle::Normal));  // and stays registered

    // Registered before any stage runs: a font error comes first.
    PlotState both = titledFigure(fontEntry("Missing", "/no/such/font.ttf"), "-1");
    both.textEngine = &engine;
    EXPECT_EQ(failure(both).rfind("StbTextEngine::registerFont: unable to open font file", 0), 0u) << failure(both);
    // Emptying the font list removes the first fault; Default stays registered from the call
    // above, and the padding check in resolvePlotIR now fails.
    both.templateDoc["fonts"].SetArray();
    EXPECT_EQ(failure(both), "resolvePlotIR: figure padding must be non-negative");
}

// buildDrawList neither wraps nor prefixes stage messages: each error text is exactly what the
// failing stage threw.
TEST(BuildDrawList, StageFailuresPassUnchanged) {
    const PlotState badFont = titledFigure(fontEntry("Default", "/no/such/font.ttf"));
    EXPECT_EQ(failure(badFont).rfind("StbTextEngine::registerFont: unable to open font file", 0), 0u)
        << failure(badFont);
    const PlotState badPadding = titledFigure(fontEntry("Default", kSans), "-1");
    EXPECT_EQ(failure(badPadding), "resolvePlotIR: figure padding must be non-negative");
}

}  // namespace
