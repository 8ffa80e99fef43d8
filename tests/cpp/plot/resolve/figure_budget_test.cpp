#include "plot/resolve/figure_budget.h"

#include "plot/resolve/resolve_plot.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <stdexcept>
#include <string>

namespace {

// n panels whose only visible axis is the x axis, with tickCount ticks.
PlotSpec tickedPanels(std::size_t n, std::uint32_t tickCount) {
    PanelSpec panel;
    for (AxisSpec* axis : {&panel.yAxis, &panel.xSecondary, &panel.ySecondary}) axis->visible = false;
    panel.xAxis.visible = true;
    panel.xAxis.tickCount = tickCount;
    panel.xAxis.showMinorTicks = false;
    panel.layers.clear();
    PlotSpec spec;
    spec.panels.assign(n, panel);
    return spec;
}

// One panel of n histogram layers of `bins` bins, all bound.
struct Histograms {
    PlotSpec spec = tickedPanels(1, 0);
    BoundIR bound;
};

Histograms histogramLayers(std::size_t n, std::uint32_t bins) {
    Histograms h;
    LayerSpec layer;
    layer.type = "histogram";
    layer.histogramConfig.binCount = bins;
    h.spec.panels[0].layers.assign(n, layer);
    for (std::size_t j = 0; j < n; ++j) {
        BoundLayer b;
        b.kind = LayerKind::Histogram;
        b.layerIndex = static_cast<std::uint32_t>(j);
        h.bound.layers.push_back(b);
    }
    return h;
}

std::string failure(const PlotSpec& spec, const BoundIR& bound, std::size_t panelCount) {
    try {
        checkFigureBudget(spec, bound, panelCount);
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "no failure";
}

TEST(FigureBudget, TicksOfEveryVisibleAxisAddUpToTheCap) {
    // 20 axes of 10,000 ticks reach the cap exactly; one tick more passes it.
    EXPECT_EQ(failure(tickedPanels(20, 10000), {}, 20), "no failure");
    PlotSpec spec = tickedPanels(21, 10000);
    spec.panels[20].xAxis.tickCount = 1;
    EXPECT_EQ(failure(spec, {}, 21),
              "resolvePlotIR: ticks across the figure must be <= 200000 at 'panels[20].xAxis.tickCount'");

    // Minor ticks count as drawn: 9 intervals of 1000 on top of the 10 majors.
    spec = tickedPanels(20, 10000);
    spec.panels[19].ySecondary.visible = true;
    spec.panels[19].ySecondary.tickCount = 10;
    spec.panels[19].ySecondary.showMinorTicks = true;
    spec.panels[19].ySecondary.tickLineVisible = true;
    spec.panels[19].ySecondary.minorTickCount = 1000;
    spec.panels[19].xAxis.tickCount = 10000 - 9010;
    EXPECT_EQ(failure(spec, {}, 20), "no failure");
    spec.panels[19].xAxis.tickCount += 1;
    EXPECT_EQ(failure(spec, {}, 20),
              "resolvePlotIR: ticks across the figure must be <= 200000 at 'panels[19].ySecondary.tickCount'");
}

TEST(FigureBudget, OnlyAxesThatAreDrawnAndWithinTheirOwnCapCount) {
    PlotSpec spec = tickedPanels(22, 10000);
    spec.panels[0].visible = false;
    spec.panels[1].xAxis.visible = false;
    spec.panels[2].xAxis.tickCount = 10001;  // refused later by the axis's own cap, with its own message
    EXPECT_EQ(failure(spec, {}, 22), "no failure");
    // Panels past the grid are never placed.
    EXPECT_EQ(failure(tickedPanels(40, 10000), {}, 20), "no failure");
}

TEST(FigureBudget, HistogramBinsTimesSeriesAddUpOverLayers) {
    Histograms h = histogramLayers(10, 1000000);
    EXPECT_EQ(failure(h.spec, h.bound, 1), "no failure");
    h = histogramLayers(11, 1000000);
    EXPECT_EQ(failure(h.spec, h.bound, 1),
              "resolvePlotIR: histogram bins across the figure must be <= 10000000 at "
              "'panels[0].layers[10].config.binCount'");

    // Colour series multiply the bins: 9 categories of 1e6 bins, then a plain layer of 1e6.
    h = histogramLayers(2, 1000000);
    ColorMappingSpec& colours = h.spec.panels[0].layers[0].histogramMapping.colorMapping;
    colours.categories = {"a", "b", "c", "d", "e", "f", "g", "h", "i"};
    h.bound.layers[0].colorField = 0;
    EXPECT_EQ(failure(h.spec, h.bound, 1), "no failure");
    colours.categories.push_back("j");  // 1e7 cells: that layer's own cap, allowed, so the sum passes at the next
    EXPECT_EQ(failure(h.spec, h.bound, 1),
              "resolvePlotIR: histogram bins across the figure must be <= 10000000 at "
              "'panels[0].layers[1].config.binCount'");
}

TEST(FigureBudget, LayersPastTheirOwnCapsAreLeftToTheirOwnMessages) {
    Histograms h = histogramLayers(12, 1000000);
    h.spec.panels[0].layers[0].histogramConfig.binCount = 0;
    h.spec.panels[0].layers[1].histogramConfig.binCount = 1000001;
    EXPECT_EQ(failure(h.spec, h.bound, 1), "no failure");
}

TEST(FigureBudget, ResolutionChecksTheFigureBeforeResolvingAPanel) {
    PlotSpec spec = tickedPanels(21, 10000);
    spec.layout = {21, 1, 0};
    spec.figure.title.visible = false;
    spec.figure.legends.clear();
    try {
        (void)resolvePlotIR(spec, BoundIR{}, nullptr);  // no engine: measuring any axis would fail differently
        FAIL() << "no failure";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(),
                     "resolvePlotIR: ticks across the figure must be <= 200000 at 'panels[20].xAxis.tickCount'");
    }
}

}  // namespace
