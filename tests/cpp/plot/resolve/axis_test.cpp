/*
 * Tests resolveAxis, which turns an AxisSpec, an edge choice (horizontal, secondary), the data
 * rectangle kRect and a value domain into tick, grid, axis-line, tick-label and title commands.
 * Expected coordinates are worked out by hand from kRect and the default specs: a tick length of
 * 6, a label gap of 2 and a line width of 1, with ticks inset half a unit from each end. The
 * checks cover all four edges, inverted domains, minor ticks, title placement and the order in
 * which spec errors are reported. The last test ties resolveAxis to measureAxis: what is placed
 * must reach exactly as far as the measured margins.
 */
#include "axis_test_support.h"

#include "plot/resolve/axis.h"
#include "plot/resolve/axis_measure.h"
#include "plot/resolve/text_box.h"
#include "plot/resolve/value_parsers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using axistest::engine;
using axistest::messageOf;

const RectF kRect{100, 50, 400, 300};  // right 500, bottom 350
const AxisDomain kUnit{0, 1};
const std::string kX = "panels[0].xAxis";

// Builds the two-point polyline that the resolver emits for ticks, grids and the axis line, with
// butt caps and bevel joins, so expectations compare whole commands and not only points.
PolylineCommand segment(PointF from, PointF to, Color color, float width) {
    return {{from, to}, color, width, LineCap::Butt, LineJoin::Bevel};
}

// Measures a tick label the way the resolver must: the axis's tickLabel style with only the text
// replaced. This gives the expected label width and height.
MeasuredTextBox measuredLabel(const AxisSpec& axis, const std::string& text) {
    TextSpec spec = axis.tickLabel;
    spec.text = text;
    return measureTextBox(spec, &engine(), "test");
}

// Resolves against kRect with the test text engine and the path kX. That path is the prefix every
// error message in these tests is checked against.
ResolvedAxis resolved(const AxisSpec& axis, bool horizontal, bool secondary, const AxisDomain& domain = kUnit) {
    return resolveAxis(axis, horizontal, secondary, kRect, domain, &engine(), kX);
}

TEST(ResolveAxis, PrimaryXAxisTicksGridAndLine) {
    AxisSpec axis = makeXAxisDefaults();
    axis.tickColor = "#010203";
    const ResolvedAxis out = resolved(axis, true, false);
    const Color tick{1, 2, 3, 255};
    const Color grid = parseColor(axis.gridColor, "test");
    // Five ticks over 100..500, inset half the tick width to 100.5..499.5: a span of 399 split
    // into 4 steps of 99.75.
    const std::vector<float> xs{100.5f, 200.25f, 300, 399.75f, 499.5f};
    ASSERT_EQ(out.tickLines.size(), 5u);
    ASSERT_EQ(out.gridLines.size(), 5u);
    for (std::size_t i = 0; i < xs.size(); ++i) {
        // Ticks run outward from the bottom edge (350) by the tick length 6, and grid lines cross
        // the rectangle from that edge to the top (50).
        EXPECT_EQ(out.tickLines[i], segment({xs[i], 350}, {xs[i], 356}, tick, 1)) << i;
        EXPECT_EQ(out.gridLines[i], segment({xs[i], 350}, {xs[i], 50}, grid, 1)) << i;
    }
    ASSERT_TRUE(out.axisLine.has_value());
    EXPECT_EQ(*out.axisLine, segment({100, 350}, {500, 350}, parseColor(axis.lineColor, "test"), 1));
}

// For each edge, ticks point away from the rectangle and grid lines point into it. The secondary
// side mirrors the primary side.
TEST(ResolveAxis, EveryEdgeTicksOutwardAndGridsInward) {
    struct Case {
        const char* name;
        bool horizontal, secondary;
        PointF firstTickFrom, firstTickTo, firstGridTo, lineFrom, lineTo;
    };
    // Vertical ticks start at the bottom. The first one sits at 350 - 0.5 = 349.5 and runs left to
    // 94 on the primary side or right to 506 on the secondary side.
    const Case cases[] = {
        {"x", true, false, {100.5f, 350}, {100.5f, 356}, {100.5f, 50}, {100, 350}, {500, 350}},
        {"xSecondary", true, true, {100.5f, 50}, {100.5f, 44}, {100.5f, 350}, {100, 50}, {500, 50}},
        {"y", false, false, {100, 349.5f}, {94, 349.5f}, {500, 349.5f}, {100, 350}, {100, 50}},
        {"ySecondary", false, true, {500, 349.5f}, {506, 349.5f}, {100, 349.5f}, {500, 350}, {500, 50}},
    };
    for (const Case& c : cases) {
        const ResolvedAxis out = resolved(makeXAxisDefaults(), c.horizontal, c.secondary);
        ASSERT_EQ(out.tickLines.size(), 5u) << c.name;
        EXPECT_EQ(out.tickLines[0].points, (std::vector<PointF>{c.firstTickFrom, c.firstTickTo})) << c.name;
        EXPECT_EQ(out.gridLines[0].points, (std::vector<PointF>{c.firstTickFrom, c.firstGridTo})) << c.name;
        EXPECT_EQ(out.axisLine->points, (std::vector<PointF>{c.lineFrom, c.lineTo})) << c.name;
    }
    // Y ticks step up from 349.5 to 50.5 in (299 / 4) = 74.75 steps.
    const std::vector<float> ys{349.5f, 274.75f, 200, 125.25f, 50.5f};
    const ResolvedAxis y = resolved(makeYAxisDefaults(), false, false);
    for (std::size_t i = 0; i < ys.size(); ++i) EXPECT_EQ(y.tickLines[i].points[0].y, ys[i]) << i;
}

TEST(ResolveAxis, LabelsCentreOnTheirTicksBeyondTheGap) {
    const AxisSpec axis = makeXAxisDefaults();
    const ResolvedAxis bottom = resolved(axis, true, false);
    const ResolvedAxis top = resolved(axis, true, true);
    const ResolvedAxis left = resolved(axis, false, false);
    const ResolvedAxis right = resolved(axis, false, true);
    const std::vector<std::string> texts{"0", "0.25", "0.5", "0.75", "1"};
    // along holds each label's offset from the left edge (100.5 - 100 and so on). up holds the
    // offset from the bottom edge.
    const std::vector<float> along{0.5f, 100.25f, 200, 299.75f, 399.5f};
    const std::vector<float> up{0.5f, 75.25f, 150, 224.75f, 299.5f};
    ASSERT_EQ(bottom.tickLabels.size(), 5u);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const MeasuredTextBox box = measuredLabel(axis, texts[i]);
        EXPECT_EQ(bottom.tickLabels[i].text, texts[i]);
        // Each bottom label is centred on its tick, and its top sits at tick end 356 plus gap 2 =
        // 358.
        EXPECT_EQ(bottom.tickLabels[i].box, (RectF{100 + along[i] - box.width / 2, 358, box.width, box.height})) << i;
        // Top labels end at 50 - 6 - 2 = 42, left labels end at 100 - 8 = 92, and right labels
        // start at 500 + 8 = 508. Each stays centred on its tick along the axis.
        EXPECT_FLOAT_EQ(top.tickLabels[i].box.y + box.height, 42) << i;
        EXPECT_FLOAT_EQ(left.tickLabels[i].box.x + box.width, 92) << i;
        EXPECT_FLOAT_EQ(left.tickLabels[i].box.y, 350 - up[i] - box.height / 2) << i;
        EXPECT_FLOAT_EQ(right.tickLabels[i].box.x, 508) << i;
        EXPECT_EQ(left.tickLabels[i].text, texts[i]);
    }
    // The box already holds the final position, so labels are emitted as left/top anchored and
    // keep the tickLabel colour and font size.
    const TextCommand& label = bottom.tickLabels[0];
    EXPECT_EQ(label.color, parseColor(axis.tickLabel.color, "test"));
    EXPECT_EQ(label.fontSize, axis.tickLabel.fontSize);
    EXPECT_EQ(label.hAlign, HAlign::Left);
    EXPECT_EQ(label.vAlign, VAlign::Top);
}

// With invert set, the largest domain value lands where the smallest would be. So the first tick
// (leftmost or bottom) reads "30" and the last reads "-10".
TEST(ResolveAxis, InvertedAxesLabelEachValueWhereItIsDrawn) {
    const AxisDomain domain{-10, 30};
    for (const bool horizontal : {true, false}) {
        AxisSpec axis = makeXAxisDefaults();
        axis.invert = true;
        const ResolvedAxis out = resolved(axis, horizontal, false, domain);
        ASSERT_EQ(out.tickLabels.size(), 5u);
        EXPECT_EQ(out.tickLabels.front().text, "30");
        EXPECT_EQ(out.tickLabels.back().text, "-10");
        for (std::size_t i = 0; i < out.tickLabels.size(); ++i) {
            const double value = std::stod(out.tickLabels[i].text);
            const RectF& box = out.tickLabels[i].box;
            // Each label is centred along the axis. Its centre is compared with where mapAxisValue
            // draws the value it shows, within the half-unit tick inset.
            const float labelCentre = horizontal ? box.x + box.width / 2 : box.y + box.height / 2;
            // Ticks sit half a tick width in from the ends of the mapped range.
            EXPECT_NEAR(mapAxisValue(value, domain, kRect, horizontal, true), labelCentre, 0.51f) << i;
        }
        axis.invert = false;
        const ResolvedAxis upright = resolved(axis, horizontal, false, domain);
        EXPECT_EQ(upright.tickLabels.front().text, "-10");
        EXPECT_EQ(upright.tickLabels.back().text, "30");
    }
}

TEST(ResolveAxis, MinorTicksBetweenNeighbouringMajors) {
    AxisSpec axis = makeXAxisDefaults();
    axis.showMinorTicks = true;
    axis.minorTickCount = 3;
    const ResolvedAxis out = resolved(axis, true, false);
    ASSERT_EQ(out.tickLines.size(), 5u + 4 * 3);
    // Three minor ticks split each major gap into four. The first gap, 100.5..200.25, steps by
    // 99.75 / 4 = 24.9375. Minors are 3 long and are appended after the 5 majors.
    const std::vector<float> firstGap{125.4375f, 150.375f, 175.3125f};
    for (std::size_t i = 0; i < firstGap.size(); ++i) {
        EXPECT_EQ(out.tickLines[5 + i].points, (std::vector<PointF>{{firstGap[i], 350}, {firstGap[i], 353}})) << i;
    }
    // The last minor sits one quarter of the last gap before the final major: 499.5 - 24.9375 =
    // 474.5625.
    EXPECT_EQ(out.tickLines.back().points[0].x, 499.5f - (499.5f - 399.75f) / 4);

    // A single major tick leaves no gap, so no minor ticks are added.
    axis.tickCount = 1;
    EXPECT_EQ(resolved(axis, true, false).tickLines.size(), 1u);
    axis.tickCount = 5;
    // With tick lines hidden, labels and grid lines remain, and the labels move in to sit the gap
    // away from the edge itself.
    axis.tickLineVisible = false;
    const ResolvedAxis hidden = resolved(axis, true, false);
    EXPECT_TRUE(hidden.tickLines.empty());
    ASSERT_EQ(hidden.tickLabels.size(), 5u);
    EXPECT_EQ(hidden.tickLabels[0].box.y, 352);  // the gap from the edge itself
    EXPECT_EQ(hidden.gridLines.size(), 5u);
}

// The title sits along the axis by titlePosition, beyond the tallest tick label, with its colour
// taken from the title spec.
TEST(ResolveAxis, TitleAlongTheTicksAndBeyondTheLabels) {
    AxisSpec axis = makeXAxisDefaults();
    TextSpec titleSpec = axis.title;
    const MeasuredTextBox title = measureTextBox(titleSpec, &engine(), "test");
    float labelHeight = 0;
    for (const char* text : {"0", "0.25", "0.5", "0.75", "1"}) {
        labelHeight = std::max(labelHeight, measuredLabel(axis, text).height);
    }
    struct Case {
        AxisTitlePosition position;
        std::uint32_t tickCount;
        float centre;
    };
    // Start and End follow the first and last ticks (100.5, 499.5). With no ticks they fall back
    // to the rectangle ends (100, 500). Center is always the rectangle midpoint, 300.
    const Case cases[] = {
        {AxisTitlePosition::Center, 5, 300},  {AxisTitlePosition::Start, 5, 100.5f},
        {AxisTitlePosition::End, 5, 499.5f},  {AxisTitlePosition::Center, 0, 300},
        {AxisTitlePosition::Start, 0, 100},   {AxisTitlePosition::End, 0, 500},
    };
    for (const Case& c : cases) {
        axis.titlePosition = c.position;
        axis.tickCount = c.tickCount;
        const ResolvedAxis out = resolved(axis, true, false);
        ASSERT_TRUE(out.title.has_value());
        EXPECT_FLOAT_EQ(out.title->box.x + title.width / 2, c.centre) << c.tickCount;
        const float labels = c.tickCount == 0 ? 0 : labelHeight;
        // The title top is edge 350 + tick 6 + gap 2 + tallest label + 0.5. The label term drops
        // to 0 when there are no ticks and so no labels.
        EXPECT_FLOAT_EQ(out.title->box.y, 350 + 6 + 2 + labels + 0.5f) << c.tickCount;
        EXPECT_EQ(out.title->box.height, 20);
        EXPECT_EQ(out.title->text, "X");
        EXPECT_EQ(out.title->color, parseColor(axis.title.color, "test"));
    }

    // An explicit title box x/y replaces the computed position.
    axis.tickCount = 5;
    axis.title.box.x = 7.0f;
    axis.title.box.y = 9.0f;
    const ResolvedAxis placed = resolved(axis, true, false);
    EXPECT_EQ(placed.title->box.x, 7);
    EXPECT_EQ(placed.title->box.y, 9);

    AxisSpec vertical = makeYAxisDefaults();
    vertical.tickLabel.visible = false;
    const MeasuredTextBox yTitle = measureTextBox(vertical.title, &engine(), "test");
    const ResolvedAxis left = resolved(vertical, false, false);
    // For a left axis with labels hidden, the title ends 6.5 left of the edge and is centred on
    // the rectangle's vertical middle, 200, with its height of 20.
    EXPECT_FLOAT_EQ(left.title->box.x, 100 - 6.5f - yTitle.width);
    EXPECT_FLOAT_EQ(left.title->box.y, 200 - 10);
    EXPECT_EQ(left.title->hAlign, HAlign::Center);
}

// Each case carries two faults, and the message names only the one checked first. This fixes the
// order: scale, widths, tick count, then the line, tick and grid colours, the label colour, format
// and alignments, and last the title measurement, colour and alignment.
TEST(ResolveAxis, ChecksAndColoursInOrder) {
    struct Case {
        const char* name;
        void (*edit)(AxisSpec&);
        std::string message;
    };
    const std::string badGrid = messageOf([] { parseColor("red", "panels[0].xAxis.gridColor"); });
    // Setting lineColor to "bad" as well shows that these structural checks run before any colour
    // is parsed.
    const Case cases[] = {
        {"scale", [](AxisSpec& a) { a.scale = "log"; a.lineColor = "bad"; },
         "resolvePlotIR: unsupported axis scale 'log' at 'panels[0].xAxis.scale'"},
        {"widths", [](AxisSpec& a) { a.lineWidth = -2; a.lineColor = "bad"; },
         "resolvePlotIR: negative axis widths/lengths are not allowed at 'panels[0].xAxis'"},
        {"tick count", [](AxisSpec& a) { a.tickCount = 10001; a.lineColor = "bad"; },
         "resolvePlotIR: tickCount must be <= 10000 at 'panels[0].xAxis.tickCount'"},
        {"line colour before tick colour", [](AxisSpec& a) { a.lineColor = "red"; a.tickColor = "red"; },
         messageOf([] { parseColor("red", "panels[0].xAxis.lineColor"); })},
        {"tick colour before grid colour", [](AxisSpec& a) { a.tickColor = "red"; a.gridColor = "red"; },
         messageOf([] { parseColor("red", "panels[0].xAxis.tickColor"); })},
        {"grid colour even with the grid off", [](AxisSpec& a) { a.grid = false; a.gridColor = "red"; }, badGrid},
        {"hidden tick lines skip the tick colour", [](AxisSpec& a) {
             a.tickLineVisible = false;
             a.tickColor = "red";
             a.gridColor = "red";
         }, badGrid},
        {"label colour before any label", [](AxisSpec& a) {
             a.tickLabel.color = "#12";
             a.tickLabelFormat = "%g";
         }, messageOf([] { parseColor("#12", "panels[0].xAxis.tickLabel.color"); })},
        {"label format", [](AxisSpec& a) { a.tickLabelFormat = "%g"; },
         "resolvePlotIR: unsupported tick label format '%g' at 'panels[0].xAxis.tickLabelFormat'"},
        {"label alignment", [](AxisSpec& a) { a.tickLabel.hAlign = "middle"; },
         messageOf([] { parseHAlign("middle", "panels[0].xAxis.tickLabel.hAlign"); })},
        {"label vertical alignment", [](AxisSpec& a) { a.tickLabel.vAlign = "centre"; },
         messageOf([] { parseVAlign("centre", "panels[0].xAxis.tickLabel.vAlign"); })},
        {"title measurement", [](AxisSpec& a) {
             a.title.heightMode = TextBoxSizeMode::Fixed;
             a.title.box.height.reset();
         },
         "resolvePlotIR: fixed text box size requires an explicit value at 'panels[0].xAxis.title.box.height'"},
        {"title colour", [](AxisSpec& a) { a.title.color = "#zzzzzz"; },
         messageOf([] { parseColor("#zzzzzz", "panels[0].xAxis.title.color"); })},
        {"title alignment", [](AxisSpec& a) { a.title.vAlign = "up"; },
         messageOf([] { parseVAlign("up", "panels[0].xAxis.title.vAlign"); })},
    };
    for (const Case& c : cases) {
        AxisSpec axis = makeXAxisDefaults();
        c.edit(axis);
        EXPECT_EQ(messageOf([&] { resolved(axis, true, false); }), c.message) << c.name;
    }

    // Without a text engine, resolving fails at the first tick label that needs measuring.
    AxisSpec axis = makeXAxisDefaults();
    EXPECT_EQ(messageOf([&] { resolveAxis(axis, true, false, kRect, kUnit, nullptr, kX); }),
              "resolvePlotIR: 'panels[0].xAxis.tickLabels[0]' requires text measurement but no text engine is set");
    // An invisible axis performs no checks and needs no engine. Even a bad colour and an
    // unsupported scale yield an empty result.
    axis.visible = false;
    axis.lineColor = "bad";
    axis.scale = "log";
    const ResolvedAxis empty = resolveAxis(axis, true, false, kRect, kUnit, nullptr, kX);
    EXPECT_TRUE(empty.tickLines.empty() && empty.gridLines.empty() && empty.tickLabels.empty());
    EXPECT_FALSE(empty.title || empty.axisLine);
}

// How far the placed parts of an axis reach beyond the data rectangle: outward
// from its edge, and past the start (left, or top) and end (right, or bottom).
struct Reach {
    float outward = 0;
    float start = 0;
    float end = 0;
};

// Derives the extents from what was actually placed: half the axis line width, the tick length,
// and how far each label or title box pokes outward past the edge and beyond the start and end of
// the rectangle.
Reach reachOf(const ResolvedAxis& out, const AxisSpec& axis, bool horizontal, bool secondary) {
    const float right = kRect.x + kRect.width;
    const float bottom = kRect.y + kRect.height;
    Reach reach;
    if (out.axisLine) reach.outward = axis.lineWidth / 2;
    if (!out.tickLines.empty()) reach.outward = std::max(reach.outward, axis.tickLength);
    std::vector<RectF> boxes;
    for (const TextCommand& label : out.tickLabels) boxes.push_back(label.box);
    if (out.title) boxes.push_back(out.title->box);
    for (const RectF& b : boxes) {
        // Outward distance depends on the side. Below the bottom edge it is box bottom minus 350,
        // above the top edge it is 50 minus box top, and left and right work the same way with x.
        const float outward = horizontal ? (secondary ? kRect.y - b.y : b.y + b.height - bottom)
                                         : (secondary ? b.x + b.width - right : kRect.x - b.x);
        reach.outward = std::max(reach.outward, outward);
        // Boxes inside the rectangle give negative overhangs, and max against 0 discards them.
        reach.start = std::max(reach.start, horizontal ? kRect.x - b.x : kRect.y - b.y);
        reach.end = std::max(reach.end, horizontal ? b.x + b.width - right : b.y + b.height - bottom);
    }
    return reach;
}

// Compares measureAxis with resolveAxis across edits, both orientations and both sides. Each
// margin reserved for an axis must equal the reach of what is placed, within 1e-3.
TEST(ResolveAxis, PlacesExactlyWhatTheMarginsWereMeasuredFor) {
    struct Case {
        const char* name;
        void (*edit)(AxisSpec&);
    };
    const Case cases[] = {
        {"defaults", [](AxisSpec&) {}},
        {"no ticks", [](AxisSpec& a) { a.tickCount = 0; }},
        {"one tick", [](AxisSpec& a) { a.tickCount = 1; }},
        {"labels hidden", [](AxisSpec& a) { a.tickLabel.visible = false; }},
        {"title hidden", [](AxisSpec& a) { a.title.visible = false; }},
        {"tick lines hidden", [](AxisSpec& a) { a.tickLineVisible = false; }},
        {"thick line, long ticks, wide gap", [](AxisSpec& a) {
             a.lineWidth = 30;
             a.tickLength = 12;
             a.tickValueGap = 9;
         }},
        {"wide title at the start", [](AxisSpec& a) {
             a.title.text = "A title wider than the whole axis is long, surely";
             a.title.fontSize = 30;
             a.titlePosition = AxisTitlePosition::Start;
         }},
        {"inverted wide labels", [](AxisSpec& a) {
             a.invert = true;
             a.tickLabel.fontSize = 40;
         }},
    };
    // A wide, non-round domain gives long tick labels of uneven width, so the start and end
    // overhangs are nonzero in some cases.
    const AxisDomain domain{-1234.5, 98765.4};
    for (const Case& c : cases) {
        for (const bool horizontal : {true, false}) {
            for (const bool secondary : {false, true}) {
                AxisSpec axis = horizontal ? makeXAxisDefaults() : makeYAxisDefaults();
                c.edit(axis);
                const AxisExtents measured = measureAxis(axis, horizontal, kRect, domain, &engine(), kX);
                const ResolvedAxis out = resolved(axis, horizontal, secondary, domain);
                const Reach placed = reachOf(out, axis, horizontal, secondary);
                const std::string where = std::string(c.name) + (horizontal ? " horizontal" : " vertical") +
                                          (secondary ? " secondary" : " primary");
                EXPECT_NEAR(placed.outward, measured.thickness, 1e-3) << where;
                EXPECT_NEAR(placed.start, measured.startOverhang, 1e-3) << where;
                EXPECT_NEAR(placed.end, measured.endOverhang, 1e-3) << where;
            }
        }
    }
}

}  // namespace
