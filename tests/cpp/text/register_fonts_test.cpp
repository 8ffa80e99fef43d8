/*
 * Tests registerFonts, which reads the "fonts" array of a parsed template and hands each entry to
 * an engine's registerFont. Each entry is checked member by member, and the first fault is thrown
 * as a runtime_error naming its place, such as 'fonts[0].weight'. Style and engine errors keep
 * their own kind and message. outcome turns every run into one string, "ok" or the kind and
 * message, so one table covers both. A recording engine shows the arguments passed on, and the
 * later tests cover earlier entries outliving a failure, rereading files on every call, and
 * relative paths.
 */
#include "text/register_fonts.h"

#include "text/stb_text_engine.h"

#include "font_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Kestrin::StbTextEngine;

// A parse error is reported with its JSON, but the state is still returned and used.
PlotState stateOf(const std::string& json) {
    PlotState state;
    state.templateDoc.Parse(json.c_str(), json.size());
    EXPECT_FALSE(state.templateDoc.HasParseError()) << json;
    return state;
}

// "ok", or the exception's kind and message.
std::string outcome(Kestrin::ITextEngine& engine, const std::string& json) {
    try {
        registerFonts(engine, stateOf(json));
    } catch (const std::invalid_argument& e) {
        return std::string("invalid_argument: ") + e.what();
    } catch (const std::runtime_error& e) {
        return std::string("runtime_error: ") + e.what();
    }
    return "ok";
}

// For example, entry(R"("a": 1)") gives {"fonts": [{"a": 1}]}.
std::string entry(const std::string& members) { return R"({"fonts": [{)" + members + "}]}"; }

const std::string kSans = KESTRIN_TEST_TTF;
// Family, style and path of a real font, ending in ", " so that a weight member can follow.
const std::string kValid = R"("family": "Sans", "style": "normal", "path": ")" + kSans + R"(", )";

struct MessageCase {
    const char* name;
    std::string json;
    std::string outcome;
};

// The cases fix the order of checks: family, style presence and type, path, then weight, and only
// after that the style text and the engine. So "Bold" with a valid weight reaches parseFontStyle,
// while a weight of -1 is reported even with a style beside it. A weight must be a whole number
// without a fraction or exponent, from 0 to 65535. When a member repeats, the first one counts.
// Empty family and path values pass the checks and are refused by the engine.
TEST(RegisterFonts, ChecksEachEntryInOrderAndNamesItsLocation) {
    const std::string error = "runtime_error: registerFonts: ";
    const MessageCase cases[] = {
        {"no fonts", R"({"figure": {}})", "ok"},
        {"empty list", R"({"fonts": []})", "ok"},
        {"root not an object", "[]", error + "template root must be a JSON object"},
        {"fonts null", R"({"fonts": null})", error + "'fonts' must be an array"},
        {"fonts an object", R"({"fonts": {}})", error + "'fonts' must be an array"},
        {"entry not an object", R"({"fonts": ["x"]})", error + "'fonts[0]' must be an object"},
        {"everything missing", entry(""), error + "'fonts[0].family' is required"},
        {"family not a string", entry(R"("family": 1)"), error + "'fonts[0].family' must be a string"},
        {"style missing", entry(R"("family": "A", "path": "p", "weight": 4)"), error + "'fonts[0].style' is required"},
        {"style not a string", entry(R"("family": "A", "style": null)"), error + "'fonts[0].style' must be a string"},
        {"path before weight", entry(R"("family": "A", "style": "normal")"), error + "'fonts[0].path' is required"},
        {"path not a string", entry(R"("family": "A", "style": "", "path": [])"), error + "'fonts[0].path' must be a string"},
        {"weight missing", entry(R"("family": "A", "style": "", "path": "p")"), error + "'fonts[0].weight' is required"},
        {"weight 400.0", entry(kValid + R"("weight": 400.0)"), error + "'fonts[0].weight' must be a non-negative integer"},
        {"weight -1", entry(kValid + R"("weight": -1)"), error + "'fonts[0].weight' must be a non-negative integer"},
        {"weight 2^32", entry(kValid + R"("weight": 4294967296)"), error + "'fonts[0].weight' must be a non-negative integer"},
        {"weight 4e2", entry(kValid + R"("weight": 4e2)"), error + "'fonts[0].weight' must be a non-negative integer"},
        {"weight a string", entry(kValid + R"("weight": "400")"), error + "'fonts[0].weight' must be a non-negative integer"},
        {"weight 65536", entry(kValid + R"("weight": 65536)"), error + "'fonts[0].weight' is out of uint16 range"},
        {"weight before style", entry(R"("family": "A", "style": "bold", "path": "p", "weight": -1)"),
         error + "'fonts[0].weight' must be a non-negative integer"},
        {"bad style", entry(R"("family": "A", "style": "Bold", "path": "p", "weight": 1)"),
         "invalid_argument: parseFontStyle: unsupported font style 'Bold'"},
        {"weight 0", entry(kValid + R"("weight": 0)"), "ok"},
        {"weight 65535 and style in capitals", entry(R"("family": "S", "style": "ITALIC", "path": ")" + kSans + R"(", "weight": 65535)"), "ok"},
        {"first of a repeated member counts", entry(kValid + R"("weight": 1, "weight": "x")"), "ok"},
        {"empty family", entry(R"("family": "", "style": "", "path": "p", "weight": 1)"),
         "invalid_argument: StbTextEngine::registerFont: family name cannot be empty"},
        {"empty path", entry(R"("family": "A", "style": "", "path": "", "weight": 1)"),
         "runtime_error: StbTextEngine::registerFont: unable to open font file ''"},
        {"a device", entry(R"("family": "A", "style": "", "path": "/dev/zero", "weight": 1)"),
         "runtime_error: StbTextEngine::registerFont: unable to open font file '/dev/zero'"},
        {"second entry", R"({"fonts": [{)" + kValid + R"("weight": 400}, 7]})", error + "'fonts[1]' must be an object"},
    };
    // A fresh engine for each case, so registrations never carry over.
    for (const auto& c : cases) {
        StbTextEngine engine;
        EXPECT_EQ(outcome(engine, c.json), c.outcome) << c.name;
    }
}

// The arguments of one registerFont call, compared member by member by the defaulted ==.
struct Call {
    std::string family;
    std::string path;
    std::uint16_t weight;
    FontStyle style;
    bool operator==(const Call&) const = default;
};

// Any engine will do: only registerFont is called.
class RecordingEngine final : public Kestrin::ITextEngine {
public:
    std::vector<Call> calls;

    void registerFont(std::string_view family, const std::filesystem::path& file, std::uint16_t weight,
                      FontStyle style) override {
        // The path is recorded as passed, so the test sees that a relative path is not made
        // absolute.
        calls.push_back({std::string(family), file.string(), weight, style});
    }
    bool hasFont(std::string_view, std::uint16_t, FontStyle) const override { return false; }
    Kestrin::TextMetrics measureText(std::string_view, std::uint16_t, FontStyle, float, std::string_view) const override {
        return {};
    }
    Kestrin::TextLayout layoutTextInWidth(std::string_view, std::uint16_t, FontStyle, float, float,
                                          std::string_view) const override {
        return {};
    }
    Kestrin::TextLayout layoutText(std::string_view, std::uint16_t, FontStyle, float, std::string_view,
                                   const Kestrin::LayoutOptions&) const override {
        return {};
    }
};

TEST(RegisterFonts, PassesEachEntryOnUnchangedInListOrder) {
    RecordingEngine engine;
    const std::string json = R"({"fonts": [
        {"path": "a.ttf", "weight": 700, "style": "Oblique", "family": "SaNs", "extra": 1},
        {"family": "x\u0000y", "style": "", "path": "rel/b.otf", "weight": 0}], "other": 1})";
    EXPECT_EQ(outcome(engine, json), "ok");
    EXPECT_EQ(engine.calls, (std::vector<Call>{{"SaNs", "a.ttf", 700, FontStyle::Oblique},
                                               {std::string("x\0y", 3), "rel/b.otf", 0, FontStyle::Normal}}));
}

// There is no rollback: the first entry stays registered and is found as "sans", while the failing
// one is absent.
TEST(RegisterFonts, EntriesBeforeAFailureStayRegistered) {
    StbTextEngine engine;
    const std::string json = R"({"fonts": [{)" + kValid + R"("weight": 400}, {"family": "B", "style": "", "path": "/nonexistent.ttf", "weight": 400}]})";
    EXPECT_EQ(outcome(engine, json), "runtime_error: StbTextEngine::registerFont: unable to open font file '/nonexistent.ttf'");
    EXPECT_TRUE(engine.hasFont("sans", 400, FontStyle::Normal));
    EXPECT_FALSE(engine.hasFont("B", 400, FontStyle::Normal));
}

// Which file a family resolves to, by the width of one letter at one pixel per unit.
float widthOfM(const StbTextEngine& engine, const char* family) {
    // At size 2048, the width of "m" is 1995 for DejaVu Sans and 1233 for DejaVu Sans Mono, as the
    // test below expects.
    return engine.measureText(family, 400, FontStyle::Normal, 2048, "m").width;
}

// Rewriting the file between two calls changes the answer, so the file is read again on each call.
// In one list, a later entry of the same key, here "SANS" after "Sans", replaces the earlier one.
TEST(RegisterFonts, ReadsTheFilesAgainOnEveryCallAndTheLaterEntryOfAKeyWins) {
    const fonttest::ScratchDir dir;
    const auto file = dir.write("changing.ttf", fonttest::readBytes(fonttest::kTtf));
    const std::string json = R"({"fonts": [{"family": "Sans", "style": "", "path": ")" + file.string() +
                             R"(", "weight": 400}]})";
    StbTextEngine engine;
    EXPECT_EQ(outcome(engine, json), "ok");
    EXPECT_EQ(widthOfM(engine, "Sans"), 1995);  // DejaVu Sans
    fonttest::writeBytes(file, fonttest::readBytes(fonttest::kMono));
    EXPECT_EQ(outcome(engine, json), "ok");
    EXPECT_EQ(widthOfM(engine, "Sans"), 1233);  // DejaVu Sans Mono

    const std::string twice = R"({"fonts": [{)" + kValid + R"("weight": 400}, {"family": "SANS", "style": "normal", "path": ")" +
                              file.string() + R"(", "weight": 400}]})";
    // The file already holds the Mono bytes; writing them again keeps this half independent of the
    // one above.
    fonttest::writeBytes(file, fonttest::readBytes(fonttest::kMono));
    StbTextEngine fresh;
    EXPECT_EQ(outcome(fresh, twice), "ok");
    EXPECT_EQ(widthOfM(fresh, "sans"), 1233);
}

TEST(RegisterFonts, ARelativePathIsOpenedFromTheWorkingDirectory) {
    const fonttest::ScratchDir dir;
    dir.write("here.ttf", fonttest::readBytes(fonttest::kTtf));
    const auto previous = std::filesystem::current_path();
    // dir.file("") is the scratch folder itself. The working directory is changed for the whole
    // process and restored right after the call, before any check.
    std::filesystem::current_path(dir.file(""));
    StbTextEngine engine;
    const std::string result = outcome(engine, R"({"fonts": [{"family": "Here", "style": "", "path": "here.ttf", "weight": 400}]})");
    std::filesystem::current_path(previous);
    EXPECT_EQ(result, "ok");
    // The lookup ignores case, so "here" finds "Here".
    EXPECT_TRUE(engine.hasFont("here", 400, FontStyle::Normal));
}

}  // namespace
