/*
 * Checks resolvePlotIR at figure level. Figure padding, an optional title band and a right-hand
 * band of non-overlay legends shrink the figure to a panel area, which the row-major grid splits
 * into cells. Visible panels become ResolvedPanels whose clip and background rects are their
 * cells. Bad sizes or colours throw runtime_errors whose text the cases compare. A null text
 * engine is passed wherever nothing needs measuring, and the title test registers the test font
 * because the title must be laid out.
 */
#include "plot/resolve/resolve_plot.h"

#include "text/stb_text_engine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// A panel of nothing but its box: no title, hidden axes, no layers.
PanelSpec barePanel() {
    PanelSpec panel;
    for (AxisSpec* axis : {&panel.xAxis, &panel.yAxis, &panel.xSecondary, &panel.ySecondary}) axis->visible = false;
    panel.layers.clear();
    return panel;
}

// 800 x 600, padding 10, no title, no legends, a 2 x 2 grid with gap 20 of
// four bare panels.
PlotSpec gridFigure() {
    PlotSpec spec;
    spec.figure.width = 800;
    spec.figure.height = 600;
    // Order is left, right, top, bottom; all 10 here, but the failure cases rely on that order.
    spec.figure.padding = {10, 10, 10, 10};
    spec.figure.title.visible = false;
    spec.figure.legends.clear();
    // Aggregate order is rows, cols, gap, as {1, 3, 20} later yields three cells side by side.
    spec.layout = {2, 2, 20};
    spec.panels.assign(4, barePanel());
    return spec;
}

Kestrin::StbTextEngine engineWithDefaultFont() {
    Kestrin::StbTextEngine engine;
    engine.registerFont("Default", KESTRIN_TEST_TTF, 400, FontStyle::Normal);
    return engine;
}

// Collects each resolved panel's cell, checking along the way that its background box fills the
// same rect.
std::vector<RectF> cells(const ResolvedPlot& plot) {
    std::vector<RectF> out;
    for (const ResolvedPanel& panel : plot.panels) {
        EXPECT_EQ(panel.background.rect, panel.clipRect);
        out.push_back(panel.clipRect);
    }
    return out;
}

// Resolves with an empty BoundIR and the font engine, and returns the thrown message or "no
// failure".
std::string failure(const PlotSpec& spec) {
    const Kestrin::StbTextEngine engine = engineWithDefaultFont();
    try {
        (void)resolvePlotIR(spec, BoundIR{}, &engine);
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "no failure";
}

TEST(ResolvePlot, GridCellsFollowPaddingAndGaps) {
    // Bare panels and no title need no text measurement, so a null engine is enough.
    const ResolvedPlot plot = resolvePlotIR(gridFigure(), BoundIR{}, nullptr);
    EXPECT_EQ(plot.width, 800u);
    EXPECT_EQ(plot.height, 600u);
    // With no figure background set, the plot is opaque white.
    EXPECT_EQ(plot.background, (Color{255, 255, 255, 255}));
    EXPECT_FALSE(plot.title);
    // usable 780 - 20 = 760 wide and 580 - 20 = 560 high, in cells of 380 x 280
    EXPECT_EQ(cells(plot), (std::vector<RectF>{{10, 10, 380, 280}, {410, 10, 380, 280}, {10, 310, 380, 280},
                                               {410, 310, 380, 280}}));
}

TEST(ResolvePlot, PanelBoxTakesTheColoursAndBorderOfItsSpec) {
    PlotSpec spec = gridFigure();
    spec.panels[0].background = "#102030";
    spec.panels[0].borderColor = "#405060";
    spec.panels[0].borderWidth = 3;
    const ResolvedPlot plot = resolvePlotIR(spec, BoundIR{}, nullptr);
    const BoxCommand& box = plot.panels[0].background;
    // Six-digit hex colours parse with alpha 255.
    EXPECT_EQ(box.fill, (Color{0x10, 0x20, 0x30, 255}));
    EXPECT_EQ(box.stroke, (Color{0x40, 0x50, 0x60, 255}));
    EXPECT_EQ(box.strokeWidth, 3);
    EXPECT_TRUE(plot.panels[0].visible);
}

TEST(ResolvePlot, PanelsBeyondTheGridAreIgnoredAndInvisibleOnesKeepTheirCell) {
    PlotSpec spec = gridFigure();
    spec.panels.push_back(barePanel());  // a fifth panel in a 2 x 2 grid
    // Only rows * cols = 4 panels are resolved; the fifth spec is dropped.
    EXPECT_EQ(resolvePlotIR(spec, BoundIR{}, nullptr).panels.size(), 4u);

    spec.layout = {1, 3, 20};
    spec.panels.assign(3, barePanel());
    // The hidden panel produces no ResolvedPanel, yet the grid is not reflowed around it.
    spec.panels[1].visible = false;
    // (780 - 40) / 3 wide: the middle cell stays empty, the last keeps its own
    const float w = 740.0f / 3;
    EXPECT_EQ(cells(resolvePlotIR(spec, BoundIR{}, nullptr)),
              (std::vector<RectF>{{10, 10, w, 580}, {10 + 2 * (w + 20), 10, w, 580}}));
}

TEST(ResolvePlot, ASingleCellIsTheWholePanelArea) {
    PlotSpec spec = gridFigure();
    spec.layout = {1, 1, 50};
    // With one row and one column there is no gap to subtract, so gap 50 changes nothing and the
    // cell is the whole 780 x 580 area.
    EXPECT_EQ(cells(resolvePlotIR(spec, BoundIR{}, nullptr)), (std::vector<RectF>{{10, 10, 780, 580}}));
}

TEST(ResolvePlot, TitleBandSitsAboveThePanels) {
    PlotSpec spec = gridFigure();
    spec.layout = {1, 1, 0};
    spec.figure.title.visible = true;  // box height 40 from the defaults
    spec.figure.title.text = "Title";
    const Kestrin::StbTextEngine engine = engineWithDefaultFont();
    const ResolvedPlot plot = resolvePlotIR(spec, BoundIR{}, &engine);
    ASSERT_TRUE(plot.title);
    EXPECT_EQ(plot.title->box.y, 10);
    EXPECT_EQ(plot.title->box.height, 40);
    // The 40-high band starts at the padding top, y 10, so the cell starts at 50 with 580 - 40 =
    // 540 of height left.
    EXPECT_EQ(cells(plot), (std::vector<RectF>{{10, 50, 780, 540}}));
}

LegendSpec boxLegend(bool overlay, float width, float height) {
    LegendSpec legend;
    legend.visible = true;
    legend.overlay = overlay;
    legend.box.width = width;
    legend.box.height = height;
    legend.background = "#abcdef";
    return legend;
}

TEST(ResolvePlot, NonOverlayLegendsTakeABandAtTheRightAndOverlayOnesDoNot) {
    PlotSpec spec = gridFigure();
    spec.layout = {1, 1, 0};
    // Non-overlay widths 120 and 80 make a band as wide as the widest, 120, so the panel area is
    // 780 - 120 = 660 wide.
    spec.figure.legends = {boxLegend(false, 120, 50), boxLegend(true, 300, 30), boxLegend(false, 80, 40)};
    spec.figure.legends.push_back(boxLegend(false, 500, 40));
    spec.figure.legends.back().visible = false;  // hidden: takes no band
    const ResolvedPlot plot = resolvePlotIR(spec, BoundIR{}, nullptr);
    EXPECT_EQ(cells(plot), (std::vector<RectF>{{10, 10, 660, 580}}));
    ASSERT_EQ(plot.legends.size(), 3u);
    // In laid-out order; the band's legends stack from its top, flush right.
    EXPECT_EQ(plot.legends[0].background.rect, (RectF{670, 10, 120, 50}));
    // The overlay legend is outside the band: flush against the panel area's right edge at 670 -
    // 300 = 370, at its top.
    EXPECT_EQ(plot.legends[1].background.rect, (RectF{370, 10, 300, 30}));
    // Legend 2 stacks below legend 0 at 10 + 50 = 60 and sits flush right at 790 - 80 = 710.
    EXPECT_EQ(plot.legends[2].background.rect, (RectF{710, 60, 80, 40}));
    EXPECT_EQ(plot.legends[0].background.fill, (Color{0xab, 0xcd, 0xef, 255}));
}

TEST(ResolvePlot, EveryPanelInvisibleSkipsTheGapChecks) {
    PlotSpec spec = gridFigure();
    spec.layout.gap = -1;
    for (PanelSpec& panel : spec.panels) panel.visible = false;
    // Gap -1 would otherwise throw, but with no visible panel the gap checks are skipped and no
    // panels come out.
    EXPECT_TRUE(resolvePlotIR(spec, BoundIR{}, nullptr).panels.empty());
}

TEST(ResolvePlot, RefusesFramesWithoutRoom) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        std::function<void(PlotSpec&)> change;
        std::string message;
    };
    // padding.left 790 plus right 10, and top 300 plus bottom 300, each use a full figure side. A
    // 780-wide non-overlay legend takes the full panel width, and 40 columns need 39 gaps of 20,
    // all 780 units. An empty message asks only that the error name 'figure.background'.
    const Case cases[] = {
        {"negative padding", [](PlotSpec& s) { s.figure.padding.bottom = -1; },
         "resolvePlotIR: figure padding must be non-negative"},
        {"padding fills the width", [](PlotSpec& s) { s.figure.padding.left = 790; },
         "resolvePlotIR: figure padding leaves no usable space"},
        {"padding fills the height", [](PlotSpec& s) { s.figure.padding = {0, 0, 300, 300}; },
         "resolvePlotIR: figure padding leaves no usable space"},
        {"title fills the height",
         [](PlotSpec& s) {
             s.figure.title.visible = true;
             // 580 is the whole height left by padding 10 at top and bottom, so no panel space
             // remains.
             s.figure.title.box.height = 580;
         },
         "resolvePlotIR: figure title and padding leave no panel layout space"},
        {"legend band as wide as the area",
         [](PlotSpec& s) { s.figure.legends = {boxLegend(false, 780, 10)}; },
         "resolvePlotIR: non-overlay legends leave no panel layout width"},
        {"no rows", [](PlotSpec& s) { s.layout.rows = 0; },
         "resolvePlotIR: layout rows/cols must be greater than zero"},
        {"no cols, every panel hidden",
         [](PlotSpec& s) {
             s.layout.cols = 0;
             // Unlike the gap checks, the rows/cols check still runs with every panel hidden.
             for (PanelSpec& p : s.panels) p.visible = false;
         },
         "resolvePlotIR: layout rows/cols must be greater than zero"},
        {"negative gap", [](PlotSpec& s) { s.layout.gap = -0.5f; },
         "resolvePlotIR: layout gap must be non-negative"},
        {"gaps fill the width", [](PlotSpec& s) { s.layout = {1, 40, 20}; },
         "resolvePlotIR: panel gaps leave no positive panel layout space"},
        {"bad background", [](PlotSpec& s) { s.figure.background = "teal"; }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlotSpec spec = gridFigure();
        c.change(spec);
        if (c.message.empty()) {
            // The full message is streamed on failure to show what was actually thrown.
            EXPECT_NE(failure(spec).find("'figure.background'"), std::string::npos) << failure(spec);
        } else {
            EXPECT_EQ(failure(spec), c.message);
        }
    }
    // Comparisons with NaN are false: NaN padding and gap pass the checks.
    PlotSpec spec = gridFigure();
    spec.figure.padding.left = nan;
    spec.layout.gap = nan;
    EXPECT_NO_THROW((void)resolvePlotIR(spec, BoundIR{}, nullptr));
}

}  // namespace
