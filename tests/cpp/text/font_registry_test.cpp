/*
 * Tests how StbTextEngine stores and picks registered fonts. It covers the fallback from an exact
 * family, weight and style toward a "Default" family, replacement under one key, refusals that
 * leave the registry unchanged, the vertical metrics taken from the file, moving an engine, and
 * the cap on total registered bytes. Most tests tell which file resolveFont served by comparing
 * the size of the served bytes with the sizes of the four test files. engineWith fills an engine
 * from a list in list order, so a later registration of a key overrides an earlier one.
 */
#include "text/stb_text_engine.h"

#include "../message_of.h"
#include "font_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using fonttest::kMono;
using fonttest::kSerif;
using Kestrin::StbTextEngine;
using testerrors::messageOf;

// These read the same macros as fonttest::kTtf and kOtf and sit beside kMono and kSerif, so
// chosenFile can compare all four files.
const std::filesystem::path kSans = KESTRIN_TEST_TTF;
const std::filesystem::path kFree = KESTRIN_TEST_OTF;

struct Registration {
    const char* family;
    std::uint16_t weight;
    FontStyle style;
    std::filesystem::path file;
};

// Which registered file answered, told apart by size; the files all differ in it.
std::string chosenFile(const StbTextEngine& engine, std::string_view family, std::uint16_t weight,
                       FontStyle style) {
    // A runtime_error from resolveFont becomes its message, so each case expects a file name or a
    // message as one string.
    try {
        const std::size_t size = engine.resolveFont(family, weight, style).fontData.size();
        for (const auto& file : {kSans, kMono, kSerif, kFree}) {
            if (std::filesystem::file_size(file) == size) return file.filename().string();
        }
        // Reached when the served bytes match none of the four files in size.
        return "unknown font";
    } catch (const std::runtime_error& e) {
        return e.what();
    }
}

// A throwing registerFont escapes from here, so every list must hold only files that register.
StbTextEngine engineWith(const std::vector<Registration>& registrations) {
    StbTextEngine engine;
    for (const auto& r : registrations) engine.registerFont(r.family, r.file, r.weight, r.style);
    return engine;
}

struct ChoiceCase {
    const char* name;
    std::vector<Registration> registered;
    const char* family;
    std::uint16_t weight;
    FontStyle style;
    std::string chosen;  // file name or message
    bool hasFont;        // served without falling back to "default"
};

// The cases trace the chain for a query such as "Mono", 700, Italic: Mono/700/Italic, then
// Mono/700/Normal, then Mono/400/Italic, then Mono/400/Normal. After that comes "Default" through
// the same four steps, and then an error. Family names match without regard to case, and a weight
// between registered ones, such as 500, is not rounded to the nearest one.
TEST(FontRegistry, ChoosesByTheFallbackChainAndHasFontStopsBeforeDefault) {
    using enum FontStyle;
    const ChoiceCase cases[] = {
        {"family case ignored", {{"Serif", 400, Normal, kSerif}}, "SERIF", 400, Normal, "DejaVuSerif.ttf", true},
        {"exact key first", {{"Mono", 700, Italic, kMono}, {"Mono", 700, Normal, kSans}}, "mono", 700, Italic,
         "DejaVuSansMono.ttf", true},
        {"style normal before weight 400",
         {{"Mono", 700, Normal, kMono}, {"Mono", 400, Italic, kSans}},
         "Mono", 700, Italic, "DejaVuSansMono.ttf", true},
        {"weight 400 with the style before normal",
         {{"Mono", 400, Italic, kMono}, {"Mono", 400, Normal, kSans}},
         "Mono", 700, Italic, "DejaVuSansMono.ttf", true},
        {"family at 400 normal before default",
         {{"Serif", 400, Normal, kSerif}, {"Default", 700, Italic, kSans}},
         "Serif", 700, Italic, "DejaVuSerif.ttf", true},
        {"no nearest weight", {{"Serif", 700, Normal, kSerif}, {"Default", 400, Normal, kSans}}, "Serif", 500,
         Normal, "DejaVuSans.ttf", false},
        {"default keeps the order of the four",
         {{"Default", 400, Italic, kSerif}, {"default", 700, Normal, kMono}},
         "Unknown", 700, Italic, "DejaVuSansMono.ttf", false},
        {"default asked for by name", {{"Default", 400, Normal, kSans}}, "deFault", 400, Normal, "DejaVuSans.ttf",
         true},
        {"empty family ends at default", {{"DEFAULT", 400, Normal, kFree}}, "", 400, Normal, "FreeSans.otf", false},
        {"unknown family without default", {{"Serif", 400, Normal, kSerif}}, "Mono", 700, Italic,
         "StbTextEngine: no registered font for family 'Mono', weight 700, style 'italic', and no registered "
         "'Default' fallback",
         false},
        {"oblique named", {}, "X", 400, Oblique,
         "StbTextEngine: no registered font for family 'X', weight 400, style 'oblique', and no registered "
         "'Default' fallback",
         false},
        {"a style beyond the three is normal", {}, "x", 0, static_cast<FontStyle>(7),
         "StbTextEngine: no registered font for family 'x', weight 0, style 'normal', and no registered "
         "'Default' fallback",
         false},
    };
    // Each case gets a fresh engine. hasFont is false when the answer came from the Default
    // fallback or was an error, but true when "Default" itself was asked for.
    for (const auto& c : cases) {
        const StbTextEngine engine = engineWith(c.registered);
        EXPECT_EQ(chosenFile(engine, c.family, c.weight, c.style), c.chosen) << c.name;
        EXPECT_EQ(engine.hasFont(c.family, c.weight, c.style), c.hasFont) << c.name;
    }
}

// The key is the family without regard to case, plus weight and style, so "serif" replaces
// "Serif".
TEST(FontRegistry, ASameKeyReplacesTheEarlierFont) {
    StbTextEngine engine;
    engine.registerFont("Serif", kSerif, 400, FontStyle::Normal);
    engine.registerFont("Serif", kMono, 400, FontStyle::Normal);
    EXPECT_EQ(chosenFile(engine, "Serif", 400, FontStyle::Normal), "DejaVuSansMono.ttf");
    engine.registerFont("serif", kFree, 400, FontStyle::Normal);
    EXPECT_EQ(chosenFile(engine, "Serif", 400, FontStyle::Normal), "FreeSans.otf");
    // An Italic registration is a separate key, so the Normal query still gets FreeSans.
    engine.registerFont("serif", kSans, 400, FontStyle::Italic);
    EXPECT_EQ(chosenFile(engine, "Serif", 400, FontStyle::Normal), "FreeSans.otf");
}

// A path that cannot be opened and a six-byte text file that stb cannot initialise are both
// refused with runtime_error. The Serif font registered earlier still answers afterward.
TEST(FontRegistry, ARefusedRegistrationLeavesTheRegistryAsItWas) {
    const fonttest::ScratchDir dir;
    const auto text = dir.write("text.ttf", std::vector<std::uint8_t>{'h', 'e', 'l', 'l', 'o', '\n'});
    StbTextEngine engine;
    engine.registerFont("Serif", kSerif, 400, FontStyle::Normal);
    const auto refusal = [&](const std::filesystem::path& file) {
        return messageOf<std::runtime_error>([&] { engine.registerFont("Serif", file, 400, FontStyle::Normal); });
    };
    EXPECT_EQ(refusal("/nonexistent/font.ttf"),
              "StbTextEngine::registerFont: unable to open font file '/nonexistent/font.ttf'");
    EXPECT_EQ(refusal(text), "StbTextEngine::registerFont: failed to initialize TTF '" + text.string() + "'");
    EXPECT_EQ(chosenFile(engine, "Serif", 400, FontStyle::Normal), "DejaVuSerif.ttf");
}

TEST(FontRegistry, AnEmptyFamilyIsRefused) {
    StbTextEngine engine;
    try {
        engine.registerFont("", kSans, 400, FontStyle::Normal);
        FAIL() << "no exception";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "StbTextEngine::registerFont: family name cannot be empty");
    }
    // Nothing lands under the empty name, and there is no Default, so nothing answers.
    EXPECT_FALSE(engine.hasFont("", 400, FontStyle::Normal));
}

// The hhea values as the files hold them, for a glyf font and a CFF font.
TEST(FontRegistry, KeepsTheVerticalMetricsOfTheFile) {
    StbTextEngine engine;
    engine.registerFont("Sans", kSans, 400, FontStyle::Normal);
    engine.registerFont("Free", kFree, 400, FontStyle::Normal);
    const Kestrin::LoadedFont& sans = engine.resolveFont("Sans", 400, FontStyle::Normal);
    const Kestrin::LoadedFont& free = engine.resolveFont("Free", 400, FontStyle::Normal);
    // The values are in unscaled font units as stored in hhea: 1901/-483/0 for DejaVu Sans and
    // 900/-200/100 for FreeSans.
    EXPECT_EQ((std::vector<int>{sans.ascent, sans.descent, sans.lineGap}), (std::vector<int>{1901, -483, 0}));
    EXPECT_EQ((std::vector<int>{free.ascent, free.descent, free.lineGap}), (std::vector<int>{900, -200, 100}));
    // stb's info reads the engine's own copy of the bytes.
    EXPECT_EQ(sans.info.data, sans.fontData.data());
}

// After a move, the bytes keep their address and stb's info still points at them, so the moved
// engine can still measure text.
TEST(FontRegistry, AMovedEngineKeepsItsFontsUsable) {
    StbTextEngine first;
    first.registerFont("Sans", kSans, 400, FontStyle::Normal);
    const std::uint8_t* bytes = first.resolveFont("Sans", 400, FontStyle::Normal).fontData.data();
    const StbTextEngine second = std::move(first);
    const Kestrin::LoadedFont& font = second.resolveFont("Sans", 400, FontStyle::Normal);
    EXPECT_EQ(font.fontData.data(), bytes);
    EXPECT_EQ(font.info.data, bytes);
    EXPECT_EQ(second.measureText("Sans", 400, FontStyle::Normal, 2048, "H").width, 1540);
}

}  // namespace

namespace {

// One file listed under ever more families would otherwise grow without bound.
TEST(FontRegistry, AllFontsOfAnEngineStayWithin256MiB) {
    const std::uintmax_t fileSize = std::filesystem::file_size(kSans);
    // Integer division leaves room for less than one more copy after `fits` copies, so the first
    // extra new key must go over the cap.
    const std::uintmax_t fits = Kestrin::kMaxRegisteredFontBytes / fileSize;
    StbTextEngine engine;
    // Each family is a new key, so the same file is counted once for every registration.
    for (std::uintmax_t i = 0; i < fits; ++i) {
        engine.registerFont("Family" + std::to_string(i), kSans, 400, FontStyle::Normal);
    }
    // Replacing a font frees its bytes first, so the same key always fits.
    engine.registerFont("Family0", kSans, 400, FontStyle::Normal);
    try {
        // The refusal message ends with the path of the refused file.
        engine.registerFont("OneTooMany", kSans, 400, FontStyle::Normal);
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(e.what(), "StbTextEngine::registerFont: registered fonts would exceed 256 MiB '" + kSans.string() + "'");
    }
    // The refused key is absent and the earlier keys stay.
    EXPECT_FALSE(engine.hasFont("OneTooMany", 400, FontStyle::Normal));
    EXPECT_TRUE(engine.hasFont("Family0", 400, FontStyle::Normal));
}

}  // namespace
