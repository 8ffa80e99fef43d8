/*
 * Checks how axes are measured: where ticks sit, which value each tick has, how labels are
 * formatted, and how much room an axis takes across and beyond its ends. It also checks how
 * panelMargins and resolveDataRect turn those extents into margins and a data rectangle. Text
 * sizes come from the shared test engine, so expected values are built from measured boxes rather
 * than fixed pixel counts. Several tables edit default axes one property at a time, and some cases
 * pin the order in which refusals are checked.
 */
#include "axis_test_support.h"

#include "plot/resolve/axis_measure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <locale>
#include <string>
#include <vector>

namespace {

using axistest::engine;
using axistest::messageOf;

const std::string kX = "panels[0].xAxis";

// The end ticks sit half a tick width in from each end, and the rest are spaced evenly between
// them. Five ticks of width 1 on 400 are spaced (400 - 1) / 4 = 99.75 apart, starting at 0.5.
TEST(TickPositions, EvenlySpacedHalfATickWidthInFromTheEnds) {
    struct Case {
        const char* name;
        std::uint32_t count;
        float tickWidth;
        float length;
        std::vector<float> expected;
    };
    const Case cases[] = {
        {"five ticks", 5, 1, 400, {0.5f, 100.25f, 200, 299.75f, 399.5f}},
        {"one tick in the middle", 1, 1, 400, {200}},
        {"none", 0, 1, 400, {}},
        {"zero width reaches the ends", 3, 0, 100, {0, 50, 100}},
        {"wider than the axis", 3, 500, 400, {200, 200, 200}},
        {"two ticks", 2, 2, 10, {1, 9}},
    };
    // Positions are compared exactly, so the float arithmetic must reproduce these values.
    for (const Case& c : cases) EXPECT_EQ(tickPositions(c.count, c.tickWidth, c.length), c.expected) << c.name;
}

TEST(TickValue, RunsFromMinimumToMaximumAndBackwardsWhenInverted) {
    const AxisDomain unit{0, 1};
    const std::vector<double> upwards{0, 0.25, 0.5, 0.75, 1};
    for (std::uint32_t i = 0; i < 5; ++i) {
        EXPECT_EQ(tickValue(unit, i, 5, false), upwards[i]);
        // When inverted, tick i takes the value that tick count - 1 - i has otherwise.
        EXPECT_EQ(tickValue(unit, i, 5, true), upwards[4 - i]);
    }
    // A single tick takes the midpoint, (2 + 4) / 2 = 3, in either direction.
    EXPECT_EQ(tickValue({2, 4}, 0, 1, false), 3);
    EXPECT_EQ(tickValue({2, 4}, 0, 1, true), 3);
    // With two ticks, index 1 is the maximum.
    EXPECT_EQ(tickValue({-3, 7}, 1, 2, false), 7);
}

TEST(FormatTickLabel, SixSignificantDigitsLikePrintf) {
    const AxisSpec axis;
    // Output follows printf's %g: six significant digits, exponent form once the exponent reaches
    // six, and no trailing zeros. -0.0 prints as "0", and 0.1 + 0.2 rounds to "0.3".
    const std::pair<double, const char*> cases[] = {
        {0.25, "0.25"},      {1234567, "1.23457e+06"}, {0.0000001, "1e-07"}, {-0.0, "0"},
        {0, "0"},            {100000, "100000"},       {1e6, "1e+06"},       {-2.5, "-2.5"},
        {0.1 + 0.2, "0.3"},  {-1e-300, "-1e-300"},     {123.4564, "123.456"}, {1.5e308, "1.5e+308"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(formatTickLabel(axis, kX, value), text) << value;
}

// A C++ locale whose numbers use a decimal comma and group thousands.
struct CommaNumbers : std::numpunct<char> {
    // Comma as the decimal point, dot as the group separator, with groups of three digits.
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};

TEST(FormatTickLabel, IgnoresTheProcessLocale) {
    // The locale takes ownership of the new facet. The previous global locale is restored before
    // the checks run, so later tests see the usual formatting.
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaNumbers));
    const AxisSpec axis;
    const std::string half = formatTickLabel(axis, kX, 0.5);
    const std::string large = formatTickLabel(axis, kX, 123456);
    std::locale::global(previous);
    EXPECT_EQ(half, "0.5");
    EXPECT_EQ(large, "123456");
}

TEST(FormatTickLabel, OnlyTheAutomaticFormat) {
    AxisSpec axis;
    // The format is trimmed and compared without regard to case, and the empty string counts as
    // automatic.
    for (const char* accepted : {"auto", "Auto ", "", " AUTO"}) {
        axis.tickLabelFormat = accepted;
        EXPECT_EQ(formatTickLabel(axis, kX, 1), "1") << accepted;
    }
    axis.tickLabelFormat = "%.2f";
    EXPECT_EQ(messageOf([&] { formatTickLabel(axis, kX, 1); }),
              "resolvePlotIR: unsupported tick label format '%.2f' at 'panels[0].xAxis.tickLabelFormat'");
}

// A copy of the spec is measured, and its text is replaced only when a non-empty text is given, so
// an empty argument measures the spec's own text.
MeasuredTextBox measured(const TextSpec& spec, const std::string& text = "") {
    TextSpec copy = spec;
    if (!text.empty()) copy.text = text;
    return measureTextBox(copy, &engine(), "test");
}

// Returns the widest or tallest of the given labels, or 0 for an empty list.
float largestLabel(const AxisSpec& axis, const std::vector<std::string>& texts, bool width) {
    float largest = 0;
    for (const std::string& text : texts) {
        const MeasuredTextBox box = measured(axis.tickLabel, text);
        largest = std::max(largest, width ? box.width : box.height);
    }
    return largest;
}

const RectF kRect{0, 0, 400, 300};
const AxisDomain kUnit{0, 1};
// These are the labels formatTickLabel gives for five evenly spaced ticks over kUnit.
const std::vector<std::string> kUnitLabels{"0", "0.25", "0.5", "0.75", "1"};

TEST(MeasureAxis, HorizontalAxisThicknessStacksTicksLabelsLineAndTitle) {
    const AxisSpec axis = makeXAxisDefaults();
    const AxisExtents extents = measureAxis(axis, true, kRect, kUnit, &engine(), kX);
    const float labelHeight = largestLabel(axis, kUnitLabels, false);
    // The terms stack outward from the data edge. The ThicknessWithoutParts cases show that ticks
    // alone measure 6 and that a line of width 3 alone measures 1.5; the title without labels adds
    // 20.
    EXPECT_FLOAT_EQ(extents.thickness, 2 + 6 + labelHeight + 0.5f + 20);
    // The label centred on the end tick overhangs by half its width, less that tick's 0.5 inset
    // from the axis end.
    EXPECT_FLOAT_EQ(extents.startOverhang, measured(axis.tickLabel, "0").width / 2 - 0.5f);
    EXPECT_FLOAT_EQ(extents.endOverhang, measured(axis.tickLabel, "1").width / 2 - 0.5f);
}

TEST(MeasureAxis, VerticalAxisUsesLabelWidthsAndOverhangsAtTopAndBottom) {
    const AxisSpec axis = makeYAxisDefaults();
    // On a vertical axis, thickness uses the widest label and the title's width. The overhangs use
    // label height, and the '0' label stands in for any label's height.
    const AxisExtents extents = measureAxis(axis, false, kRect, {-10, 10}, &engine(), "panels[0].yAxis");
    const std::vector<std::string> labels{"-10", "-5", "0", "5", "10"};
    const float labelHeight = measured(axis.tickLabel, "0").height;
    EXPECT_FLOAT_EQ(extents.thickness, 2 + 6 + largestLabel(axis, labels, true) + 0.5f + measured(axis.title).width);
    EXPECT_FLOAT_EQ(extents.startOverhang, labelHeight / 2 - 0.5f);
    EXPECT_FLOAT_EQ(extents.endOverhang, labelHeight / 2 - 0.5f);
}

TEST(MeasureAxis, ThicknessWithoutParts) {
    struct Case {
        const char* name;
        // The edits are captureless lambdas, which convert to this plain function pointer.
        void (*edit)(AxisSpec&);
        float thickness;
    };
    const Case cases[] = {
        {"invisible", [](AxisSpec& a) { a.visible = false; }, 0},
        {"line alone", [](AxisSpec& a) {
             a.tickLineVisible = false;
             a.tickLabel.visible = false;
             a.title.visible = false;
             a.lineWidth = 3;
         }, 1.5f},
        {"ticks alone", [](AxisSpec& a) {
             a.axisLineVisible = false;
             a.tickLabel.visible = false;
             a.title.visible = false;
         }, 6},
        {"title without labels sits beyond the ticks and line", [](AxisSpec& a) { a.tickLabel.visible = false; },
         6 + 0.5f + 20},
        {"title placed by its box y takes no room", [](AxisSpec& a) {
             a.tickLabel.visible = false;
             a.title.box.y = 5.0f;
         }, 6},
        {"without ticks the title still starts beyond the label gap", [](AxisSpec& a) { a.tickCount = 0; },
         6 + 2 + 0.5f + 20},
    };
    for (const Case& c : cases) {
        AxisSpec axis = makeXAxisDefaults();
        c.edit(axis);
        // Each case starts from the x-axis defaults and compares only the thickness.
        EXPECT_FLOAT_EQ(measureAxis(axis, true, kRect, kUnit, &engine(), kX).thickness, c.thickness) << c.name;
    }
}

TEST(MeasureAxis, TitleOverhangsFollowItsPosition) {
    AxisSpec axis = makeXAxisDefaults();
    axis.tickLabel.visible = false;
    axis.title.box.width = 100.0f;
    axis.titlePosition = AxisTitlePosition::Start;
    AxisExtents extents = measureAxis(axis, true, kRect, kUnit, &engine(), kX);
    // A 100-wide title centred on the start end reaches 50 past it; with ticks present the
    // overhang is 0.5 less.
    EXPECT_FLOAT_EQ(extents.startOverhang, 50 - 0.5f);
    EXPECT_FLOAT_EQ(extents.endOverhang, 0);

    axis.titlePosition = AxisTitlePosition::End;
    axis.tickCount = 0;
    extents = measureAxis(axis, true, kRect, kUnit, &engine(), kX);
    EXPECT_FLOAT_EQ(extents.startOverhang, 0);
    // With no ticks, the title at the end overhangs by the full half of its width.
    EXPECT_FLOAT_EQ(extents.endOverhang, 50);

    axis.title.box.x = 3.0f;  // placed by the caller: no overhang
    extents = measureAxis(axis, true, kRect, kUnit, &engine(), kX);
    EXPECT_FLOAT_EQ(extents.endOverhang, 0);

    AxisSpec vertical = makeYAxisDefaults();
    vertical.tickLabel.visible = false;
    // The title is 400 tall against an axis 300 long, so the excess of 100 is split as 50 beyond
    // each end.
    vertical.title.box.height = 400.0f;
    extents = measureAxis(vertical, false, kRect, kUnit, &engine(), "panels[0].yAxis");
    EXPECT_FLOAT_EQ(extents.startOverhang, 50);
    EXPECT_FLOAT_EQ(extents.endOverhang, 50);
}

TEST(MeasureAxis, RefusalsInTheirOrder) {
    struct Case {
        const char* name;
        void (*edit)(AxisSpec&);
        std::string message;
    };
    const Case cases[] = {
        {"scale before widths", [](AxisSpec& a) {
             a.scale = "log";
             // The scale refusal wins over the negative tick width, so the scale is checked first.
             a.tickWidth = -1;
         }, "resolvePlotIR: unsupported axis scale 'log' at 'panels[0].xAxis.scale'"},
        {"negative grid width", [](AxisSpec& a) { a.gridWidth = -1; },
         "resolvePlotIR: negative axis widths/lengths are not allowed at 'panels[0].xAxis'"},
        {"negative tick length", [](AxisSpec& a) { a.tickLength = -0.5f; },
         "resolvePlotIR: negative axis widths/lengths are not allowed at 'panels[0].xAxis'"},
        {"too many ticks", [](AxisSpec& a) { a.tickCount = 10001; },
         "resolvePlotIR: tickCount must be <= 10000 at 'panels[0].xAxis.tickCount'"},
        {"too many minor ticks", [](AxisSpec& a) {
             // Eleven ticks leave ten gaps, and 10 × 10001 = 100010 minor ticks exceeds the limit.
             a.tickCount = 11;
             a.showMinorTicks = true;
             a.minorTickCount = 10001;
         }, "resolvePlotIR: minor ticks across the axis must be <= 100000 at 'panels[0].xAxis.minorTickCount'"},
        {"minor tick product beyond 32 bits", [](AxisSpec& a) {
             a.tickCount = 10000;
             a.showMinorTicks = true;
             // 9999 gaps times the largest 32-bit count overflows 32 bits, and it must still be
             // refused rather than wrap to a small total.
             a.minorTickCount = std::numeric_limits<std::uint32_t>::max();
         }, "resolvePlotIR: minor ticks across the axis must be <= 100000 at 'panels[0].xAxis.minorTickCount'"},
        {"label format", [](AxisSpec& a) { a.tickLabelFormat = "%d"; },
         "resolvePlotIR: unsupported tick label format '%d' at 'panels[0].xAxis.tickLabelFormat'"},
        {"label measurement names the tick", [](AxisSpec& a) { a.tickLabel.widthMode = TextBoxSizeMode::Fixed; },
         "resolvePlotIR: fixed text box size requires an explicit value at 'panels[0].xAxis.tickLabels[0].box.width'"},
        {"title measurement", [](AxisSpec& a) { a.title.box.height = -1.0f; },
         "resolvePlotIR: text box size must be non-negative at 'panels[0].xAxis.title.box.height'"},
    };
    for (const Case& c : cases) {
        AxisSpec axis = makeXAxisDefaults();
        c.edit(axis);
        EXPECT_EQ(messageOf([&] { measureAxis(axis, true, kRect, kUnit, &engine(), kX); }), c.message) << c.name;
    }
    // An invisible axis skips every check and needs no text engine, so nullptr is passed.
    AxisSpec invisible = makeXAxisDefaults();
    invisible.visible = false;
    invisible.scale = "log";
    invisible.tickCount = 20000;
    EXPECT_EQ(measureAxis(invisible, true, kRect, kUnit, nullptr, kX).thickness, 0);
}

TEST(MeasureAxis, TickLimitsLeaveTheLimitsThemselvesAndHiddenMinorTicksAlone) {
    AxisSpec axis = makeXAxisDefaults();
    axis.tickLabel.visible = false;
    axis.title.visible = false;
    axis.tickCount = 10000;
    axis.minorTickCount = std::numeric_limits<std::uint32_t>::max();
    // Exactly 10000 ticks pass, and the huge minor count is ignored while minor ticks are hidden.
    // No text is shown, so no engine is needed.
    EXPECT_FLOAT_EQ(measureAxis(axis, true, kRect, kUnit, nullptr, kX).thickness, 6);
    axis.tickCount = 11;
    axis.showMinorTicks = true;
    axis.minorTickCount = 10000;
    // Ten gaps of 10000 reach the limit of 100000 exactly, which is still accepted.
    EXPECT_EQ(minorTickTotal(axis), 100000u);
    EXPECT_FLOAT_EQ(measureAxis(axis, true, kRect, kUnit, nullptr, kX).thickness, 6);
    axis.tickLineVisible = false;
    axis.minorTickCount = std::numeric_limits<std::uint32_t>::max();
    // With tick lines hidden, no minor ticks are counted.
    EXPECT_EQ(minorTickTotal(axis), 0u);
}

// Only the axis in slot `visible` shows.
PanelSpec panelShowing(AxisSlot visible) {
    PanelSpec panel;
    panel.xAxis.visible = visible == AxisSlot::X;
    panel.xSecondary.visible = visible == AxisSlot::XSecondary;
    panel.yAxis.visible = visible == AxisSlot::Y;
    panel.ySecondary.visible = visible == AxisSlot::YSecondary;
    return panel;
}

PanelDomains unitDomains() {
    PanelDomains domains;
    // Every slot gets the 0..1 domain, matching the kUnit that measureAxis is given directly.
    domains.domains.fill(kUnit);
    return domains;
}

TEST(PanelMargins, EachAxisAloneTakesItsOwnEdge) {
    const PanelDomains domains = unitDomains();
    struct Case {
        AxisSlot slot;
        const AxisSpec& (*axis)(const PanelSpec&);
        bool horizontal;
        const char* key;
    };
    const Case cases[] = {
        {AxisSlot::X, [](const PanelSpec& p) -> const AxisSpec& { return p.xAxis; }, true, "xAxis"},
        {AxisSlot::XSecondary, [](const PanelSpec& p) -> const AxisSpec& { return p.xSecondary; }, true, "xSecondary"},
        {AxisSlot::Y, [](const PanelSpec& p) -> const AxisSpec& { return p.yAxis; }, false, "yAxis"},
        {AxisSlot::YSecondary, [](const PanelSpec& p) -> const AxisSpec& { return p.ySecondary; }, false, "ySecondary"},
    };
    for (const Case& c : cases) {
        const PanelSpec panel = panelShowing(c.slot);
        const AxisExtents e = measureAxis(c.axis(panel), c.horizontal, kRect, kUnit, &engine(), c.key);
        ASSERT_GT(e.thickness, 0) << c.key;
        ASSERT_GT(e.startOverhang, 0) << c.key;
        // The last argument is the room already available at the top; with 0, the whole top
        // overhang becomes margin.
        const PanelMargins m = panelMargins(panel, 0, domains, kRect, &engine(), 0);
        const float expected[4][4] = {
            // left, right, top, bottom
            {e.startOverhang, e.endOverhang, 0, e.thickness},
            {e.startOverhang, e.endOverhang, e.thickness, 0},
            {e.thickness, 0, e.startOverhang, e.endOverhang},
            {0, e.thickness, e.startOverhang, e.endOverhang},
        };
        // Rows are indexed by the slot's numeric value, in the order X, XSecondary, Y, YSecondary.
        // The axis thickness goes to its own edge, and the overhangs go to the two edges along it.
        const float* row = expected[static_cast<std::size_t>(c.slot)];
        EXPECT_FLOAT_EQ(m.left, row[0]) << c.key;
        EXPECT_FLOAT_EQ(m.right, row[1]) << c.key;
        EXPECT_FLOAT_EQ(m.top, row[2]) << c.key;
        EXPECT_FLOAT_EQ(m.bottom, row[3]) << c.key;
    }
}

TEST(PanelMargins, TopLabelsOfVerticalAxesReachIntoTheTitleBand) {
    const PanelSpec panel = panelShowing(AxisSlot::Y);
    const PanelDomains domains = unitDomains();
    const float overhang = panelMargins(panel, 0, domains, kRect, &engine(), 0).top;
    ASSERT_GT(overhang, 1);
    // The given room is subtracted from the top overhang, leaving 1, and the result stops at zero
    // when the room exceeds the overhang.
    EXPECT_FLOAT_EQ(panelMargins(panel, 0, domains, kRect, &engine(), overhang - 1).top, 1);
    EXPECT_EQ(panelMargins(panel, 0, domains, kRect, &engine(), overhang + 5).top, 0);
}

TEST(ResolveDataRect, SecondPassMeasuresAgainstTheFirstDataRectangle) {
    // A fixed-width title centred on the x axis overhangs both ends by half
    // its excess over the axis length, which shrinks in the first pass.
    PanelSpec panel = panelShowing(AxisSlot::X);
    panel.xAxis.tickCount = 0;
    panel.xAxis.title.box.width = 360.0f;
    panel.xAxis.title.widthMode = TextBoxSizeMode::Fixed;
    const RectF content{10, 20, 300, 200};
    const RectF data = resolveDataRect(panel, 0, unitDomains(), content, &engine(), 0);
    // Pass 1: overhang (360 - 300) / 2 = 30 each side, width 240; pass 2: (360 - 240) / 2 = 60.
    EXPECT_FLOAT_EQ(data.x, 70);
    EXPECT_FLOAT_EQ(data.width, 180);
    // The axis sits at the bottom, so the top edge stays at 20 and only the height loses the axis
    // thickness; with no ticks there are no labels to add.
    EXPECT_FLOAT_EQ(data.y, 20);
    EXPECT_FLOAT_EQ(data.height, 200 - (6 + 2 + 0.5f + 20));

    // Pass 1 overhangs (500 - 300) / 2 = 100 each side, leaving 100; pass 2 overhangs (500 - 100)
    // / 2 = 200 each side, leaving nothing.
    panel.xAxis.title.box.width = 500.0f;  // pass 1 leaves 100, pass 2 nothing
    EXPECT_EQ(messageOf([&] { resolveDataRect(panel, 4, unitDomains(), content, &engine(), 0); }),
              "resolvePlotIR: axis decorations leave no data space at 'panels[4]'");
    // Pass 1 already overhangs 200 on each side of a 300-wide content area.
    panel.xAxis.title.box.width = 700.0f;  // pass 1 already
    EXPECT_EQ(messageOf([&] { resolveDataRect(panel, 4, unitDomains(), content, &engine(), 0); }),
              "resolvePlotIR: axis decorations leave no data space at 'panels[4]'");
}

}  // namespace
