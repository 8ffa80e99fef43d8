/*
 * Checks the text-box rules. measureTextBox lays out a TextSpec with the engine and sizes each
 * side of its box by size mode, and makeTextCommand parses style, colour and alignments into a
 * TextCommand. resolveFigureTitle and resolvePanelTitle place a measured title inside a content
 * rect and report the band height it takes. Expected sizes come from layoutOf, the engine's own
 * layout of the same spec, so the tests compare against real glyph metrics. Errors are read with
 * messageOf and carry kPath or the title's location.
 */
#include "plot/resolve/text_box.h"

#include "../../message_of.h"
#include "plot_text_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

using plottext::engine;
using plottext::layoutOf;
using testerrors::messageOf;

// Location that measure passes on; box errors extend it with '.box.width' or '.box.height'.
const std::string kPath = "panels[0].xAxis.title";

// Visible text at font size 18, with every other field at its TextSpec default, including no box
// size and no wrapping.
TextSpec textOf(const std::string& text) {
    TextSpec spec;
    spec.visible = true;
    spec.text = text;
    spec.fontSize = 18;
    return spec;
}

// Every measurement uses the shared engine that holds the test font as "Default".
MeasuredTextBox measure(const TextSpec& spec) { return measureTextBox(spec, &engine(), kPath); }

TEST(MeasureTextBox, NaturalSizeIsTheLayoutsWhenNoBoxIsSet) {
    TextSpec spec = textOf("Quarterly revenue");
    spec.box.x = 7;
    spec.box.y = -3;
    const Kestrin::TextLayout expected = layoutOf(spec);
    const MeasuredTextBox m = measure(spec);
    EXPECT_EQ(m.layout.glyphs.size(), expected.glyphs.size());
    EXPECT_EQ(m.textWidth, expected.width);
    EXPECT_EQ(m.textHeight, expected.height);
    EXPECT_EQ(m.width, expected.width);
    EXPECT_EQ(m.height, expected.height);
    // Box x and y pass straight into the rect, even when negative, and with no box size both sides
    // take the unwrapped layout's size.
    EXPECT_EQ(m.rect, (RectF{7, -3, expected.width, expected.height}));
}

// One side of the box by size mode; natural is the unwrapped layout's width.
TEST(MeasureTextBox, WidthFollowsItsSizeMode) {
    const TextSpec base = textOf("Quarterly revenue");
    const float natural = layoutOf(base).width;
    struct Case {
        TextBoxSizeMode mode;
        std::optional<float> boxWidth;
        float expected;
    };
    // Auto takes any given value, even 0, else the natural width; Fixed takes the value; Max takes
    // the smaller of value and natural, so natural + 40 gives natural and natural * 0.5 gives
    // half.
    const Case cases[] = {
        {TextBoxSizeMode::Auto, 100.0f, 100.0f},
        {TextBoxSizeMode::Auto, 0.0f, 0.0f},
        {TextBoxSizeMode::Auto, std::nullopt, natural},
        {TextBoxSizeMode::Fixed, 33.5f, 33.5f},
        {TextBoxSizeMode::Max, natural + 40, natural},
        {TextBoxSizeMode::Max, natural * 0.5f, natural * 0.5f},
        {TextBoxSizeMode::Max, std::nullopt, natural},
    };
    for (const Case& c : cases) {
        TextSpec spec = base;
        spec.widthMode = c.mode;
        spec.box.width = c.boxWidth;
        const MeasuredTextBox m = measure(spec);
        EXPECT_EQ(m.width, c.expected) << static_cast<int>(c.mode) << " " << c.boxWidth.value_or(-1);
        EXPECT_EQ(m.rect.width, c.expected);
        EXPECT_EQ(m.textWidth, natural);  // wrapping is off
    }
}

TEST(MeasureTextBox, HeightFollowsItsSizeMode) {
    const TextSpec base = textOf("Quarterly revenue");
    const float natural = layoutOf(base).height;
    struct Case {
        TextBoxSizeMode mode;
        std::optional<float> boxHeight;
        float expected;
    };
    // Height follows the same rules: Max with natural + 1 falls back to natural, while Max with 3
    // keeps 3.
    const Case cases[] = {
        {TextBoxSizeMode::Auto, 40.0f, 40.0f},
        {TextBoxSizeMode::Auto, std::nullopt, natural},
        {TextBoxSizeMode::Fixed, 5.0f, 5.0f},
        {TextBoxSizeMode::Max, natural + 1, natural},
        {TextBoxSizeMode::Max, 3.0f, 3.0f},
    };
    for (const Case& c : cases) {
        TextSpec spec = base;
        spec.heightMode = c.mode;
        spec.box.height = c.boxHeight;
        EXPECT_EQ(measure(spec).height, c.expected) << static_cast<int>(c.mode);
    }
}

TEST(MeasureTextBox, HorizontalTextWrapsAtTheBoxWidth) {
    TextSpec spec = textOf("one two three four five six");
    spec.wrapMode = TextWrapMode::Word;
    spec.box.width = 80;
    spec.box.height = 500;  // not the wrap length of horizontal text
    const Kestrin::TextLayout expected = layoutOf(spec, 80);
    ASSERT_GT(expected.lines.size(), 1u);
    const MeasuredTextBox m = measure(spec);
    // Wrapping happens at the box width 80, giving more than one line, and textHeight is the
    // wrapped layout's height.
    EXPECT_EQ(m.layout.lines.size(), expected.lines.size());
    EXPECT_EQ(m.textHeight, expected.height);
    EXPECT_EQ(m.width, 80);
    EXPECT_EQ(m.height, 500);
}

TEST(MeasureTextBox, VerticalTextSwapsItsNaturalSizeAndWrapsAtTheBoxHeight) {
    for (const TextOrientation orientation :
         {TextOrientation::VerticalClockwise, TextOrientation::VerticalCounterClockwise}) {
        TextSpec spec = textOf("one two three four five six");
        spec.orientation = orientation;
        const Kestrin::TextLayout unwrapped = layoutOf(spec);
        MeasuredTextBox m = measure(spec);
        // Unwrapped vertical text takes its layout height as box width and its layout width as box
        // height.
        EXPECT_EQ(m.width, unwrapped.height);
        EXPECT_EQ(m.height, unwrapped.width);
        EXPECT_EQ(m.textWidth, unwrapped.width);  // never swapped
        EXPECT_EQ(m.textHeight, unwrapped.height);

        spec.wrapMode = TextWrapMode::Word;
        spec.box.width = 1;  // not the wrap length of vertical text
        spec.widthMode = TextBoxSizeMode::Max;
        // For vertical text the wrap length is the box height 80.
        spec.box.height = 80;
        const Kestrin::TextLayout wrapped = layoutOf(spec, 80);
        ASSERT_GT(wrapped.lines.size(), 1u);
        m = measure(spec);
        EXPECT_EQ(m.layout.lines.size(), wrapped.lines.size());
        // Max clamps the width to the smaller of 1 and the wrapped layout's height, so 1.
        EXPECT_EQ(m.width, 1);
        EXPECT_EQ(m.height, 80);
        // With 1000 the wrapped layout's height is the smaller, and Max width takes it.
        spec.box.width = 1000;
        EXPECT_EQ(measure(spec).width, wrapped.height);
    }
}

TEST(MeasureTextBox, NoWrapModeIgnoresTheBox) {
    TextSpec spec = textOf("one two three four five six");
    spec.box.width = 20;
    // The default wrap mode keeps a single line whatever the box width.
    EXPECT_EQ(measure(spec).layout.lines.size(), 1u);
}

// NaN passes the size checks and stays a float; the engine does not wrap at it.
TEST(MeasureTextBox, NaNBoxSizesPassThrough) {
    TextSpec spec = textOf("one two three");
    spec.wrapMode = TextWrapMode::Word;
    spec.box.width = std::numeric_limits<float>::quiet_NaN();
    spec.box.height = std::numeric_limits<float>::quiet_NaN();
    spec.heightMode = TextBoxSizeMode::Max;
    const MeasuredTextBox m = measure(spec);
    EXPECT_EQ(m.layout.lines.size(), 1u);
    // Auto width keeps the NaN value, and Max height with a NaN value ends up NaN too.
    EXPECT_TRUE(std::isnan(m.width));
    EXPECT_TRUE(std::isnan(m.height));
}

TEST(MeasureTextBox, FailuresNameTheBoxSide) {
    struct Case {
        const char* name;
        void (*edit)(TextSpec&);
        std::string message;
    };
    // The first two cases pair a width fault with a height fault, showing every width check runs
    // before any height check; the font style error comes from parseFontStyle and carries no path.
    const Case cases[] = {
        {"negative width before any height fault",
         [](TextSpec& s) {
             s.box.width = -1;
             s.heightMode = TextBoxSizeMode::Fixed;
         },
         "resolvePlotIR: text box size must be non-negative at 'panels[0].xAxis.title.box.width'"},
        {"fixed width without a value",
         [](TextSpec& s) {
             s.widthMode = TextBoxSizeMode::Fixed;
             s.box.height = -1;
         },
         "resolvePlotIR: fixed text box size requires an explicit value at 'panels[0].xAxis.title.box.width'"},
        {"negative height", [](TextSpec& s) { s.box.height = -0.5f; },
         "resolvePlotIR: text box size must be non-negative at 'panels[0].xAxis.title.box.height'"},
        {"fixed height without a value", [](TextSpec& s) { s.heightMode = TextBoxSizeMode::Fixed; },
         "resolvePlotIR: fixed text box size requires an explicit value at 'panels[0].xAxis.title.box.height'"},
        {"font style", [](TextSpec& s) { s.fontStyle = "slanted"; },
         "parseFontStyle: unsupported font style 'slanted'"},
    };
    for (const Case& c : cases) {
        TextSpec spec = textOf("Revenue");
        c.edit(spec);
        EXPECT_EQ(messageOf([&] { measure(spec); }), c.message) << c.name;
    }
    // Without an engine, measureTextBox throws naming the path instead of measuring.
    EXPECT_EQ(messageOf([] { measureTextBox(textOf("Revenue"), nullptr, kPath); }),
              "resolvePlotIR: 'panels[0].xAxis.title' requires text measurement but no text engine is set");
}

TEST(TextCommandRule, CopiesTheStyleAndParsesItsWords) {
    TextSpec spec = textOf("Revenue");
    spec.fontFamily = "Serif";
    spec.fontWeight = 700;
    spec.fontStyle = "Italic";
    spec.color = "#10203040";
    spec.hAlign = " Right ";
    spec.vAlign = "MIDDLE";
    spec.orientation = TextOrientation::VerticalCounterClockwise;
    spec.wrapMode = TextWrapMode::Character;
    spec.clip = false;
    // hAlign " Right ", vAlign "MIDDLE" and fontStyle "Italic" parse despite spaces and case, the
    // eight-digit colour gives alpha 0x40, and clip becomes clipToBox.
    const TextCommand command = makeTextCommand(spec, kPath, RectF{1, 2, 3, 4});
    TextCommand expected;
    expected.box = {1, 2, 3, 4};
    expected.text = "Revenue";
    expected.color = {0x10, 0x20, 0x30, 0x40};
    expected.fontFamily = "Serif";
    expected.fontSize = 18;
    expected.fontWeight = 700;
    expected.fontStyle = FontStyle::Italic;
    expected.hAlign = HAlign::Right;
    expected.vAlign = VAlign::Middle;
    expected.orientation = TextOrientation::VerticalCounterClockwise;
    expected.wrapMode = TextWrapMode::Character;
    expected.clipToBox = false;
    EXPECT_EQ(command, expected);
}

TEST(TextCommandRule, ParsesStyleColourThenAlignments) {
    TextSpec spec = textOf("Revenue");
    spec.fontStyle = "bold";
    spec.color = "red";
    spec.hAlign = "centre";
    spec.vAlign = "up";
    // Each call re-runs makeTextCommand on the current spec; fixing one field at a time shows the
    // parse order: font style, colour, horizontal align, vertical align.
    const auto message = [&] { return messageOf([&] { makeTextCommand(spec, kPath, RectF{}); }); };
    EXPECT_EQ(message(), "parseFontStyle: unsupported font style 'bold'");
    // "oblique" is an accepted font style.
    spec.fontStyle = "oblique";
    // A colour without a leading '#' fails before any hex digits are read.
    EXPECT_EQ(message(), "resolvePlotIR: 'panels[0].xAxis.title.color' color must start with '#'");
    spec.color = "#ffffff";
    EXPECT_EQ(message(), "resolvePlotIR: unsupported horizontal align 'centre' at 'panels[0].xAxis.title.hAlign'");
    spec.hAlign = "left";
    EXPECT_EQ(message(), "resolvePlotIR: unsupported vertical align 'up' at 'panels[0].xAxis.title.vAlign'");
}

// Content rect the titles are placed in: x 24, y 30, 500 wide.
const RectF kArea{24, 30, 500, 700};

FigureSpec figureWith(const TextSpec& title, FigureTitlePlacement placement) {
    FigureSpec figure;
    figure.title = title;
    figure.titlePlacement = placement;
    return figure;
}

TEST(FigureTitle, PlacementSetsTheBoxXWithinTheContent) {
    const TextSpec title = textOf("Sales");  // box height unset: the band is the text's height
    const Kestrin::TextLayout layout = layoutOf(title);
    struct Case {
        FigureTitlePlacement placement;
        float x;
    };
    // Center gives x = 24 + (500 - width) / 2 and Right x = 24 + 500 - width; the out-of-range
    // placement value 9 falls back to centring. y is the content top in every case.
    const Case cases[] = {
        {FigureTitlePlacement::Left, kArea.x},
        {FigureTitlePlacement::Center, kArea.x + (kArea.width - layout.width) * 0.5f},
        {FigureTitlePlacement::Right, kArea.x + kArea.width - layout.width},
        {static_cast<FigureTitlePlacement>(9), kArea.x + (kArea.width - layout.width) * 0.5f},
    };
    for (const Case& c : cases) {
        const ResolvedTitle resolved = resolveFigureTitle(figureWith(title, c.placement), kArea, &engine());
        ASSERT_TRUE(resolved.title);
        EXPECT_EQ(resolved.title->box, (RectF{c.x, kArea.y, layout.width, layout.height}));
        EXPECT_EQ(resolved.height, layout.height);
        EXPECT_EQ(resolved.title->text, "Sales");
    }
}

TEST(FigureTitle, UnwrappedTitleWiderThanTheContentIsCutToIt) {
    TextSpec title = makeFigureTitleDefaults();  // box height 40
    title.text = "A title far too long to fit into the narrow content area";
    const RectF area{24, 30, 120, 700};
    // The title's own layout must be wider than the 120-unit area for the cut to happen.
    ASSERT_GT(layoutOf(title).width, area.width);
    for (const FigureTitlePlacement placement :
         {FigureTitlePlacement::Left, FigureTitlePlacement::Center, FigureTitlePlacement::Right}) {
        const ResolvedTitle resolved = resolveFigureTitle(figureWith(title, placement), area, &engine());
        ASSERT_TRUE(resolved.title);
        // Once cut, the box has the area's x and width, so placement has no room to act.
        EXPECT_EQ(resolved.title->box, (RectF{area.x, area.y, area.width, 40}));
        EXPECT_EQ(resolved.height, 40);
    }
}

TEST(FigureTitle, WrappingTitleWrapsAtTheContentWidthAndTakesItsWidestLine) {
    TextSpec title = textOf("one two three four five six seven eight nine ten");
    title.wrapMode = TextWrapMode::Word;
    const RectF area{24, 30, 150, 700};
    const Kestrin::TextLayout wrapped = layoutOf(title, area.width);
    ASSERT_GT(wrapped.lines.size(), 1u);
    // The widest wrapped line must be narrower than the area, so Right placement can move the box:
    // x = 24 + 150 - wrapped width.
    ASSERT_LT(wrapped.width, area.width);
    const ResolvedTitle resolved = resolveFigureTitle(figureWith(title, FigureTitlePlacement::Right), area, &engine());
    ASSERT_TRUE(resolved.title);
    EXPECT_EQ(resolved.title->box, (RectF{area.x + area.width - wrapped.width, area.y, wrapped.width, wrapped.height}));
    EXPECT_EQ(resolved.height, wrapped.height);
}

TEST(FigureTitle, ExplicitBoxPositionWins) {
    TextSpec title = makeFigureTitleDefaults();
    title.box.x = 10;
    title.box.y = 5;
    const float width = layoutOf(title).width;
    for (const FigureTitlePlacement placement : {FigureTitlePlacement::Left, FigureTitlePlacement::Right}) {
        const ResolvedTitle resolved = resolveFigureTitle(figureWith(title, placement), kArea, &engine());
        ASSERT_TRUE(resolved.title);
        // Box x 10 and y 5 override both placements; width stays the natural layout width and
        // height the default 40.
        EXPECT_EQ(resolved.title->box, (RectF{10, 5, width, 40}));
        EXPECT_EQ(resolved.height, 40);
    }
}

TEST(FigureTitle, ExplicitBoxWidthIsKeptEvenPastTheContent) {
    TextSpec title = makeFigureTitleDefaults();
    title.box.width = 900;
    const ResolvedTitle resolved = resolveFigureTitle(figureWith(title, FigureTitlePlacement::Right), kArea, &engine());
    ASSERT_TRUE(resolved.title);
    // Width 900 exceeds the 500-wide content, and Right still aligns its right edge: x = 24 + 500
    // - 900 = -376.
    EXPECT_EQ(resolved.title->box, (RectF{kArea.x + kArea.width - 900, kArea.y, 900, 40}));
}

TEST(FigureTitle, HiddenTitleIsNeitherMeasuredNorParsed) {
    TextSpec title = makeFigureTitleDefaults();
    title.visible = false;
    title.color = "white";
    title.hAlign = "nowhere";
    title.fontStyle = "bad";
    // The invalid colour, align and font style are never parsed and the null engine is never used;
    // the band height is 0.
    const ResolvedTitle figure = resolveFigureTitle(figureWith(title, FigureTitlePlacement::Left), kArea, nullptr);
    EXPECT_FALSE(figure.title);
    EXPECT_EQ(figure.height, 0);
    PanelSpec panel;
    panel.title = title;
    // Panel titles skip a hidden title the same way.
    const ResolvedTitle onPanel = resolvePanelTitle(panel, kArea, 0, nullptr);
    EXPECT_FALSE(onPanel.title);
    EXPECT_EQ(onPanel.height, 0);
}

TEST(FigureTitle, NullEngineNamesTheTitle) {
    // The default figure title needs measuring, so a null engine throws naming 'figure.title'.
    EXPECT_EQ(messageOf([] { resolveFigureTitle(FigureSpec{}, kArea, nullptr); }),
              "resolvePlotIR: 'figure.title' requires text measurement but no text engine is set");
}

TEST(PanelTitle, IsCentredUnlessItsBoxSaysOtherwise) {
    PanelSpec panel;
    panel.title = makePanelTitleDefaults();  // box height 24
    panel.title.visible = true;
    panel.title.text = "Panel";
    const float width = layoutOf(panel.title).width;
    // With no box x, the title is centred in the content: x = 24 + (500 - width) / 2, at the
    // content top with the default height 24.
    ResolvedTitle resolved = resolvePanelTitle(panel, kArea, 2, &engine());
    ASSERT_TRUE(resolved.title);
    EXPECT_EQ(resolved.title->box, (RectF{kArea.x + (kArea.width - width) * 0.5f, kArea.y, width, 24}));
    EXPECT_EQ(resolved.height, 24);

    panel.title.box.x = 3;
    panel.title.box.y = 4;
    resolved = resolvePanelTitle(panel, kArea, 2, &engine());
    ASSERT_TRUE(resolved.title);
    // Box x and y replace the centred position, while the width and the default height 24 stay.
    EXPECT_EQ(resolved.title->box, (RectF{3, 4, width, 24}));
}

TEST(PanelTitle, MessagesNameThePanelByIndex) {
    PanelSpec panel;
    panel.title = textOf("Panel");
    panel.title.color = "#12345g";
    // 'g' is not a hex digit, and the panel index 3 appears in the path as 'panels[3]'.
    EXPECT_EQ(messageOf([&] { resolvePanelTitle(panel, kArea, 3, &engine()); }),
              "resolvePlotIR: 'panels[3].title.color' has invalid color '#12345g'");
    panel.title.color = "#123456";
    panel.title.widthMode = TextBoxSizeMode::Fixed;
    // A Fixed width with no box width value fails with the panel's own box path.
    EXPECT_EQ(messageOf([&] { resolvePanelTitle(panel, kArea, 3, &engine()); }),
              "resolvePlotIR: fixed text box size requires an explicit value at 'panels[3].title.box.width'");
}

}  // namespace
