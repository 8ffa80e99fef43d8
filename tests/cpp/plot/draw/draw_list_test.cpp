/*
 * Checks generateDrawList, which flattens a ResolvedPlot into a DrawList of commands in painting
 * order, plus the figure's size and background. Helpers tag each command with a number or text in
 * a field that describe() prints, so a list of expected strings reads as the painting order.
 * Further tests cover moving the plot in, an empty plot, and how layer opacity scales the alpha of
 * layer colours while legends and labels keep theirs.
 */
#include "plot/draw/draw_list.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

// Each record carries a tag that the description shows, so the expected lists
// below read as the painting order itself.
PolylineCommand line(const char* tag) {
    PolylineCommand command;
    command.points = {{0, 0}, {1, 1}};
    command.color = {1, 2, 3, 255};
    // The tag must be a decimal number, since stoi throws otherwise; it is stored as the line
    // width so describe can print it.
    command.width = static_cast<float>(std::stoi(tag));
    return command;
}

TextCommand text(const char* tag) {
    TextCommand command;
    command.text = tag;
    return command;
}

BoxCommand box(float tag) {
    BoxCommand command;
    // The tag is kept in strokeWidth; fadeAt relies on this to tell the layer bar (1) from the
    // backgrounds.
    command.strokeWidth = tag;
    return command;
}

MarkersCommand markers(float size) {
    MarkersCommand command;
    command.positions = {{5, 5}};
    command.sizes = {size};
    return command;
}

// std::visit needs one call operator per DrawCommand alternative; a push prints its rectangle's
// width, so panel and data clips can be told apart.
std::string describe(const DrawCommand& command) {
    struct Describer {
        std::string operator()(const BoxCommand& c) const { return "box " + std::to_string(int(c.strokeWidth)); }
        std::string operator()(const PolylineCommand& c) const { return "line " + std::to_string(int(c.width)); }
        std::string operator()(const TextCommand& c) const { return "text " + c.text; }
        std::string operator()(const MarkersCommand& c) const {
            return "markers " + std::to_string(int(c.sizes.at(0)));
        }
        std::string operator()(const PushClipRectCommand& c) const {
            return "push " + std::to_string(int(c.rect.width));
        }
        std::string operator()(const PopClipRectCommand&) const { return "pop"; }
    };
    return std::visit(Describer{}, command);
}

std::vector<std::string> describe(const DrawList& list) {
    std::vector<std::string> out;
    for (const DrawCommand& command : list.commands) out.push_back(describe(command));
    return out;
}

// Axis n carries lines tagged 10+n (grid), 20+n (axis line), 30+n and 40+n (ticks), plus label n
// and title n, so each output command shows its axis and part.
ResolvedAxis axis(int n) {
    ResolvedAxis result;
    result.gridLines = {line(std::to_string(10 + n).c_str())};
    result.axisLine = line(std::to_string(20 + n).c_str());
    result.tickLines = {line(std::to_string(30 + n).c_str()), line(std::to_string(40 + n).c_str())};
    result.tickLabels = {text(("label" + std::to_string(n)).c_str())};
    result.title = text(("axis" + std::to_string(n)).c_str());
    return result;
}

// One panel with all four axes and two layers, a bare panel with only a background, two legends
// and a figure title; opacity 1 on both layers leaves their colours unchanged.
ResolvedPlot fullPlot() {
    ResolvedPlot plot;
    plot.width = 640;
    plot.height = 480;
    plot.background = {9, 8, 7, 6};
    plot.title = text("figure");

    ResolvedPanel panel;
    panel.background = box(1);
    panel.clipRect = {0, 0, 300, 200};
    panel.dataClipRect = {10, 10, 250, 150};
    panel.title = text("panel");
    panel.xAxis = axis(1);
    panel.yAxis = axis(2);
    panel.xSecondary = axis(3);
    panel.ySecondary = axis(4);
    HistogramGeometry histogram;
    histogram.bars = {box(2), box(3)};
    histogram.lines = {line("50")};
    // A scatter layer with two marker groups, then a histogram layer whose bars are painted before
    // its line.
    panel.layers.push_back(ResolvedLayer{0, 1, ScatterGeometry{{markers(7), markers(8)}}});
    panel.layers.push_back(ResolvedLayer{1, 1, histogram});
    plot.panels.push_back(panel);

    // No axes, title or layers: this panel shows which commands appear even for an empty panel.
    ResolvedPanel bare;
    bare.clipRect = {0, 0, 100, 100};
    bare.background = box(4);
    bare.dataClipRect = {0, 0, 90, 90};
    plot.panels.push_back(bare);

    for (int i = 0; i < 2; ++i) {
        ResolvedLegend legend;
        legend.background = box(float(5 + i));
        legend.icons = {markers(float(20 + i)), markers(float(30 + i))};
        legend.labels = {text(("legend" + std::to_string(i)).c_str())};
        plot.legends.push_back(legend);
    }
    return plot;
}

// Per panel: push the panel clip, paint the background, then every axis part kind by kind across
// x, y, secondary x and secondary y (ticks pair up per axis), then the data clip with all layer
// geometry, its pop, the panel title and the panel pop. The bare panel still pushes and pops an
// empty data clip. Legends follow as background, icons and labels each, and the figure title is
// painted last.
const std::vector<std::string> fullOrder{
    "push 300", "box 1",
    "line 11", "line 12", "line 13", "line 14",                          // grid lines
    "line 21", "line 22", "line 23", "line 24",                          // axis lines
    "line 31", "line 41", "line 32", "line 42", "line 33", "line 43",    // tick lines
    "line 34", "line 44",
    "text label1", "text label2", "text label3", "text label4",
    "text axis1", "text axis2", "text axis3", "text axis4",
    "push 250", "markers 7", "markers 8", "box 2", "box 3", "line 50", "pop",
    "text panel", "pop",
    "push 100", "box 4", "push 90", "pop", "pop",
    "box 5", "markers 20", "markers 30", "text legend0",
    "box 6", "markers 21", "markers 31", "text legend1",
    "text figure"};

TEST(GenerateDrawList, PaintsKindByKindAcrossAxesThenLayersThenLegendsAndTitle) {
    const ResolvedPlot plot = fullPlot();
    const DrawList list = generateDrawList(plot);
    EXPECT_EQ(list.width, 640u);
    EXPECT_EQ(list.height, 480u);
    EXPECT_EQ(list.background, (Color{9, 8, 7, 6}));
    EXPECT_EQ(describe(list), fullOrder);
    // Command 26 is the second push, after the first push, the background, 4 grid lines, 4 axis
    // lines, 8 tick lines, 4 labels and 4 titles; its rectangle is the data clip.
    EXPECT_EQ(std::get<PushClipRectCommand>(list.commands[26]).rect, (RectF{10, 10, 250, 150}));
}

TEST(GenerateDrawList, MovingThePlotGivesTheSameList) {
    const ResolvedPlot plot = fullPlot();
    const DrawList copied = generateDrawList(plot);
    ResolvedPlot given = fullPlot();
    const DrawList moved = generateDrawList(std::move(given));
    EXPECT_EQ(moved.commands, copied.commands);
    // The geometry went over to the list rather than being copied.
    const auto& scatter = std::get<ScatterGeometry>(given.panels[0].layers[0].geometry);  // NOLINT(bugprone-use-after-move)
    EXPECT_TRUE(scatter.markers[0].positions.empty());
}

// Without panels or legends no clip commands are emitted, but size and background still pass
// through.
TEST(GenerateDrawList, EmptyPlotKeepsItsSizeAndBackground) {
    ResolvedPlot plot;
    plot.width = 3;
    plot.height = 4;
    plot.background = {1, 2, 3, 4};
    const DrawList list = generateDrawList(plot);
    EXPECT_TRUE(list.commands.empty());
    EXPECT_EQ(list.width, 3u);
    EXPECT_EQ(list.height, 4u);
    EXPECT_EQ(list.background, (Color{1, 2, 3, 4}));
}

// One scatter and one histogram layer at the given opacity, with a text legend
// and a tick label that must keep their colours.
struct Faded {
    std::vector<std::uint8_t> layerAlphas;  // fills..., stroke, bar fill, bar stroke, line
    std::uint8_t legendAlpha = 0;
    std::uint8_t labelAlpha = 0;
    std::size_t commandCount = 0;
};

Faded fadeAt(float opacity, std::uint8_t alpha) {
    ResolvedPlot plot;
    ResolvedPanel panel;
    // strokeWidth 9 keeps the panel background out of the layer alphas, which collect only boxes
    // with strokeWidth 1.
    panel.background = box(9);
    panel.xAxis.tickLabels = {text("tick")};
    panel.xAxis.tickLabels[0].color.a = alpha;
    MarkersCommand group = markers(6);
    // Only the first fill takes the given alpha; fills with alpha 0 and 1 stay fixed to show how
    // small alphas round.
    group.fills = {{10, 20, 30, alpha}, {40, 50, 60, 0}, {70, 80, 90, 1}};
    group.stroke = {1, 1, 1, alpha};
    BoxCommand bar = box(1);
    bar.fill.a = alpha;
    bar.stroke.a = alpha;
    PolylineCommand mean = line("2");
    mean.color.a = alpha;
    panel.layers.push_back(ResolvedLayer{0, opacity, ScatterGeometry{{group}}});
    panel.layers.push_back(ResolvedLayer{0, opacity, HistogramGeometry{{bar}, {mean}}});
    plot.panels.push_back(panel);
    ResolvedLegend legend;
    legend.background = box(8);
    legend.icons = {markers(6)};
    legend.icons[0].fills[0].a = alpha;
    plot.legends.push_back(legend);

    const DrawList list = generateDrawList(plot);
    Faded out;
    out.commandCount = list.commands.size();
    // The layer group is the only markers command with three fills, so any other markers command
    // is the legend icon; the tick label is the only text, and the mean line the only polyline.
    for (const DrawCommand& command : list.commands) {
        if (const auto* m = std::get_if<MarkersCommand>(&command)) {
            if (m->fills.size() == 3) {
                for (const Color& fill : m->fills) out.layerAlphas.push_back(fill.a);
                out.layerAlphas.push_back(m->stroke.a);
            } else {
                out.legendAlpha = m->fills[0].a;
            }
        } else if (const auto* b = std::get_if<BoxCommand>(&command); b && b->strokeWidth == 1) {
            out.layerAlphas.push_back(b->fill.a);
            out.layerAlphas.push_back(b->stroke.a);
        } else if (const auto* l = std::get_if<PolylineCommand>(&command)) {
            out.layerAlphas.push_back(l->color.a);
        } else if (const auto* t = std::get_if<TextCommand>(&command)) {
            out.labelAlpha = t->color.a;
        }
    }
    return out;
}

TEST(GenerateDrawList, OpacityFadesLayerColoursOnly) {
    struct Case {
        const char* name;
        float opacity;
        std::vector<std::uint8_t> expected;  // alpha 255 fills and strokes, plus the fixed fills 0 and 1
    };
    // Each alpha: lroundf(a x o) in float, halves away from zero.
    const Case cases[] = {
        {"half", 0.5f, {128, 0, 1, 128, 128, 128, 128}},
        {"above one", 1.7f, {255, 0, 1, 255, 255, 255, 255}},
        {"one", 1.0f, {255, 0, 1, 255, 255, 255, 255}},
        {"below zero", -0.2f, {0, 0, 0, 0, 0, 0, 0}},
        {"nan", std::numeric_limits<float>::quiet_NaN(), {0, 0, 0, 0, 0, 0, 0}},
        {"tenth", 0.1f, {26, 0, 0, 26, 26, 26, 26}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Worked numbers: at 0.5, alpha 255 becomes 127.5 and rounds to 128, and fill alpha 1
        // becomes 0.5 and rounds to 1; at 0.1 they give 26 and 0. At 1.7, fill 1 stays 1, so the
        // opacity itself is capped at one rather than only the product clamped; negative and NaN
        // opacities fade everything to zero.
        const Faded faded = fadeAt(c.opacity, 255);
        EXPECT_EQ(faded.layerAlphas, c.expected);
        // Legend icons and axis labels ignore layer opacity.
        EXPECT_EQ(faded.legendAlpha, 255);
        EXPECT_EQ(faded.labelAlpha, 255);
        EXPECT_EQ(faded.commandCount, 11u);  // fully transparent commands are still emitted
    }
}

}  // namespace
