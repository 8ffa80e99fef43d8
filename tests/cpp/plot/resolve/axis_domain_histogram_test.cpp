/*
 * Checks how resolvePanelDomains handles histogram layers: bin edges, count axes that start at
 * zero, how the largest bar is padded, and the refusals for bad roles, indices and bin counts.
 * HistogramPanel builds panel.layers and the BoundLayer list side by side, so each bound layer's
 * layerIndex names its own spec. resolve hands the function pointers into that list together with
 * the fixture's BoundIR.
 */
#include "axis_test_support.h"

#include "plot/resolve/axis_domain.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using axistest::column;
using axistest::messageOf;

// One dataset of columns and a layer spec for every bound layer.
struct HistogramPanel {
    PanelSpec panel;
    BoundIR ir;
    // This list grows in step with panel.layers, and resolve points into it.
    std::vector<BoundLayer> layers;

    void add(const LayerSpec& spec, BoundLayer bound) {
        // layerIndex is read from the current size before the push, so it equals the position of
        // the spec being appended.
        bound.layerIndex = static_cast<std::uint32_t>(layers.size());
        panel.layers.push_back(spec);
        layers.push_back(bound);
    }

    void histogram(std::uint32_t field, bool dataOnY, float padding, std::uint32_t binCount = 4,
                   AxisRole x = AxisRole::Primary, AxisRole y = AxisRole::Primary) {
        LayerSpec spec;
        spec.type = "histogram";
        spec.histogramConfig.binCount = binCount;
        spec.histogramConfig.domainPadding = padding;
        spec.histogramMapping.dataAxis = dataOnY ? HistogramDataAxis::Y : HistogramDataAxis::X;
        BoundLayer bound;
        bound.kind = LayerKind::Histogram;
        bound.xField = field;
        bound.yField = dataOnY ? 1 : 0;
        bound.xAxisRole = x;
        bound.yAxisRole = y;
        add(spec, bound);
    }

    void scatter(std::uint32_t field, AxisRole x, AxisRole y) {
        BoundLayer bound;
        bound.xField = field;
        bound.yField = field;
        bound.xAxisRole = x;
        bound.yAxisRole = y;
        add(LayerSpec{}, bound);
    }

    PanelDomains resolve() const {
        std::vector<const BoundLayer*> pointers;
        // The pointers are taken only when resolve runs, after every add, so no later push_back
        // can invalidate them.
        for (const BoundLayer& layer : layers) pointers.push_back(&layer);
        return resolvePanelDomains(panel, 0, pointers, ir);
    }
};

const std::vector<double> kRamp{0, 1, 2, 3, 4};
const std::vector<double> kFives{5, 5, 5};

TEST(ResolvePanelDomains, HistogramBarsSpanTheValueAxisFromZero) {
    HistogramPanel p;
    p.ir.datasets.push_back({5, {column(kRamp)}});
    p.histogram(0, false, 0.05f);
    const PanelDomains domains = p.resolve();
    // The ramp runs from 0 to 4, a span of 4, and padding 0.05 of that adds 0.2 at each end,
    // giving -0.2 to 4.2.
    EXPECT_NEAR(domains[AxisSlot::X].min, -0.2, 1e-6);
    EXPECT_NEAR(domains[AxisSlot::X].max, 4.2, 1e-6);
    EXPECT_EQ(domains[AxisSlot::Y].min, 0);
    // Four bins over 0..4 are each 1 wide, and the value 4 falls into the last bin. The largest
    // bar, 2, padded by 0.05 of itself reaches 2.1.
    EXPECT_NEAR(domains[AxisSlot::Y].max, 2.1, 1e-6);  // counts 1, 1, 1, 2
    ASSERT_EQ(domains.histograms.count(0), 1u);
    // Bin edges are keyed by layer index; four bins have five edges.
    EXPECT_EQ(domains.histograms.at(0).edges, (std::vector<double>{0, 1, 2, 3, 4}));
}

TEST(ResolvePanelDomains, ConstantHistogramDataSpansTheWidenedBins) {
    HistogramPanel p;
    p.ir.datasets.push_back({3, {column(kFives)}});
    p.histogram(0, true, 0, 2, AxisRole::Secondary, AxisRole::Primary);
    const PanelDomains domains = p.resolve();
    // Three equal values with two bins are widened to the bins 2.5..7.5. With the data on y, the
    // counts go on the secondary x axis, where one bar of 3 and no padding give 0..3.
    EXPECT_EQ(domains[AxisSlot::Y].min, 2.5);
    EXPECT_EQ(domains[AxisSlot::Y].max, 7.5);
    EXPECT_EQ(domains[AxisSlot::XSecondary].min, 0);
    EXPECT_EQ(domains[AxisSlot::XSecondary].max, 3);
    // No layer uses the primary x axis, so it keeps the empty-axis domain, whose maximum is 1.
    EXPECT_EQ(domains[AxisSlot::X].max, 1);  // unused
}

TEST(ResolvePanelDomains, EqualLargestBarsTakeTheLargerPadding) {
    HistogramPanel p;
    p.ir.datasets.push_back({5, {column(kRamp)}});
    p.histogram(0, false, 0.1f);
    p.histogram(0, false, 0.3f);
    p.histogram(0, false, 0.2f);
    const PanelDomains domains = p.resolve();
    // All three layers have the same largest bar, 2, so the largest padding, 0.3, wins: 2 + 0.6 =
    // 2.6. Each layer still gets its own bin entry.
    EXPECT_NEAR(domains[AxisSlot::Y].max, 2.6, 1e-6);
    EXPECT_EQ(domains.histograms.size(), 3u);
}

TEST(ResolvePanelDomains, HistogramRefusals) {
    // Each case starts from a fresh panel holding the ramp, applies its edit, and returns the
    // message that resolve throws.
    const auto message = [](auto edit) {
        HistogramPanel p;
        p.ir.datasets.push_back({5, {column(kRamp)}});
        edit(p);
        return messageOf([&] { p.resolve(); });
    };
    // With the data on y, the counts land on the secondary x axis, which the scatter already uses
    // for data.
    EXPECT_EQ(message([](HistogramPanel& p) {
                  p.scatter(0, AxisRole::Secondary, AxisRole::Primary);
                  p.histogram(0, true, 0, 4, AxisRole::Secondary, AxisRole::Primary);
              }),
              "resolvePlotIR: axis 'panels[0].xSecondary' mixes data and derived layer mappings");
    // With the data on x, the counts go to the primary y axis, which the scatter then also maps
    // data onto.
    EXPECT_EQ(message([](HistogramPanel& p) {
                  p.histogram(0, false, 0);
                  p.scatter(0, AxisRole::Primary, AxisRole::Primary);
              }),
              "resolvePlotIR: axis 'panels[0].yAxis' mixes data and derived layer mappings");
    // The data axis's role is read first: y for a histogram whose data lie on y.
    EXPECT_EQ(message([](HistogramPanel& p) { p.histogram(0, true, 0, 4, AxisRole::None, AxisRole::None); }),
              "resolvePlotIR: axis role cannot be 'null' at 'panels[0].layers[0].axisData.y'");
    EXPECT_EQ(message([](HistogramPanel& p) { p.histogram(0, false, 0, 4, AxisRole::None, AxisRole::None); }),
              "resolvePlotIR: axis role cannot be 'null' at 'panels[0].layers[0].axisData.x'");
    EXPECT_EQ(message([](HistogramPanel& p) {
                  p.histogram(0, false, 0);
                  // The panel has only dataset 0.
                  p.layers[0].datasetIndex = 1;
              }),
              "resolvePlotIR: histogram dataset index out of range at 'panels[0].layers[0]'");
    // The dataset has only column 0.
    EXPECT_EQ(message([](HistogramPanel& p) { p.histogram(1, false, 0); }),
              "resolvePlotIR: histogram data field index out of range at 'panels[0].layers[0]'");
    EXPECT_EQ(message([](HistogramPanel& p) { p.histogram(0, false, 0, 0); }),
              "resolvePlotIR: histogram binCount must be > 0 at 'panels[0].layers[0].config.binCount'");
}

}  // namespace
