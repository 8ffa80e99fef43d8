/*
 * Checks how axis domains are resolved. It covers how roles map to slots, specs and keys, how
 * linearAxisRange pads data and lets explicit ends win, how resolveAxisDomain handles derived
 * count axes, and how resolvePanelDomains feeds scatter columns to their axes. The range and
 * refusal tests are tables of cases, each run against a fresh AxisSpec and tagged with its name.
 * PanelFixture builds panel layer specs and bound layers side by side, like the histogram fixture,
 * and some refusal cases pin which fault wins when two are present.
 */
#include "axis_test_support.h"

#include "plot/resolve/axis_domain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

using axistest::column;
using axistest::messageOf;

// Every expected axis message here names this path.
const std::string kAxis = "panels[0].xAxis";

TEST(AxisSlot, RolesSelectSlotsAndNoneFailsAtThePath) {
    EXPECT_EQ(axisSlot(true, AxisRole::Primary, "p"), AxisSlot::X);
    EXPECT_EQ(axisSlot(true, AxisRole::Secondary, "p"), AxisSlot::XSecondary);
    EXPECT_EQ(axisSlot(false, AxisRole::Primary, "p"), AxisSlot::Y);
    EXPECT_EQ(axisSlot(false, AxisRole::Secondary, "p"), AxisSlot::YSecondary);
    // Only the None role is refused, and the message carries the caller's path unchanged.
    EXPECT_EQ(messageOf([] { axisSlot(false, AxisRole::None, "panels[1].layers[2].axisData.y"); }),
              "resolvePlotIR: axis role cannot be 'null' at 'panels[1].layers[2].axisData.y'");
}

TEST(AxisSlot, EachSlotNamesItsPanelAxisAndKey) {
    const PanelSpec panel;
    struct Case {
        AxisSlot slot;
        const AxisSpec* spec;
        std::string key;
    };
    const Case cases[] = {{AxisSlot::X, &panel.xAxis, "xAxis"},
                          {AxisSlot::XSecondary, &panel.xSecondary, "xSecondary"},
                          {AxisSlot::Y, &panel.yAxis, "yAxis"},
                          {AxisSlot::YSecondary, &panel.ySecondary, "ySecondary"}};
    for (const Case& c : cases) {
        // The address comparison proves that axisSpec returns the panel's own member, not a copy.
        EXPECT_EQ(&axisSpec(panel, c.slot), c.spec) << c.key;
        EXPECT_EQ(axisSlotKey(c.slot), c.key);
    }
}

// One input column: its values, its padding fraction and the optional bin range and known column
// range, all copied into an AxisFieldRef by rangeOf.
struct Column {
    std::vector<double> values;
    float padding = 0;
    std::optional<AxisDomain> binRange = std::nullopt;
    std::optional<AxisDomain> columnRange = std::nullopt;
};

struct RangeCase {
    const char* name;
    std::vector<Column> columns;
    std::optional<float> min;
    std::optional<float> max;
    double expectMin;
    double expectMax;
};

AxisDomain rangeOf(const std::vector<Column>& columns, const AxisSpec& axis) {
    std::vector<AxisFieldRef> fields;
    std::vector<DataView> views;
    // The reserve keeps push_back from reallocating; each field stores &views.back(), which a
    // reallocation would leave dangling.
    views.reserve(columns.size());
    for (std::size_t i = 0; i < columns.size(); ++i) {
        views.push_back(column(columns[i].values));
        // Each column's path names its layer by position.
        fields.push_back({&views.back(), columns[i].padding, "panels[0].layers[" + std::to_string(i) + "]",
                          columns[i].binRange, columns[i].columnRange});
    }
    return linearAxisRange(axis, fields, kAxis);
}

TEST(LinearAxisRange, PadsTheDataSpanAndLetsExplicitEndsWin) {
    // Padding is a fraction of the span across all columns, and each end is padded by the column
    // that reaches it. For example, with 0..10 at 0.1 and -5..10 at 0.2 the span is 15, so the low
    // end drops by 3 to -8 and the high end takes the larger 3 to reach 13. A constant column pads
    // against a widened span: 5 at 0.05 gives 5 ± 0.25, and 0.2 at 0.1 gives 0.2 ± 0.1. With no
    // data the axis is 0..1, or one unit beside a lone explicit end.
    const RangeCase cases[] = {
        {"constant five widens its span to five", {{{5, 5, 5}, 0.05f}}, {}, {}, 4.75, 5.25},
        {"constant small value widens its span to one", {{{0.2, 0.2}, 0.1f}}, {}, {}, 0.1, 0.3},
        {"zeros without padding stay a point", {{{0, 0}, 0}}, {}, {}, 0, 0},
        {"padding on both sides", {{{10, 0, 4}, 0.1f}}, {}, {}, -1, 11},
        {"explicit min keeps the data span", {{{0, 10}, 0.1f}}, 0.0f, {}, 0, 11},
        {"explicit max", {{{0, 10}, 0.1f}}, {}, 20.0f, -1, 20},
        {"each end takes its own column's padding", {{{0, 10}, 0.1f}, {{-5, 10}, 0.2f}}, {}, {}, -8, 13},
        {"an empty column is skipped", {{{}, 0.5f}, {{2, 4}, 0}}, {}, {}, 2, 4},
        {"no data", {}, {}, {}, 0, 1},
        {"no data, explicit max alone", {}, {}, 10.0f, 9, 10},
        {"no data, explicit min alone", {{{}, 0}}, 3.0f, {}, 3, 4},
        {"no data, both ends", {}, 2.0f, 5.0f, 2, 5},
        {"equal explicit ends", {{{1, 2}, 0}}, 4.0f, 4.0f, 4, 4},
        {"a constant histogram column spans its widened bins", {{{5, 5}, 0, AxisDomain{2.5, 7.5}}}, {}, {}, 2.5, 7.5},
        {"bin range padded like data", {{{5}, 0.1f, AxisDomain{2.5, 7.5}}}, {}, {}, 2, 8},
        {"a varying histogram column keeps its own range", {{{1, 3}, 0, AxisDomain{0, 9}}}, {}, {}, 1, 3},
        // A histogram pass hands over the range it read; the column is not read again.
        {"a known column range stands for the column",
         {{{1, 3}, 0.5f, std::nullopt, AxisDomain{2, 6}}, {{0, 5}, 0}}, {}, {}, 0, 9},
        {"a constant known range spans the bins", {{{7}, 0, AxisDomain{2.5, 7.5}, AxisDomain{5, 5}}}, {}, {}, 2.5, 7.5},
    };
    // Each case only sets the explicit ends; the scale stays at its default.
    for (const RangeCase& c : cases) {
        AxisSpec axis;
        axis.min = c.min;
        axis.max = c.max;
        const AxisDomain domain = rangeOf(c.columns, axis);
        EXPECT_NEAR(domain.min, c.expectMin, 1e-6) << c.name;
        EXPECT_NEAR(domain.max, c.expectMax, 1e-6) << c.name;
    }
}

TEST(LinearAxisRange, Refusals) {
    const std::vector<double> numbers{1, 2};
    const std::vector<std::string> words{"a"};
    // Each value is finite, but their span, 3e308, overflows a double to infinity.
    const std::vector<double> huge{-1.5e308, 1.5e308};
    const std::vector<double> infinite{1, std::numeric_limits<double>::infinity()};
    const DataView numberView = column(numbers);
    const DataView wordView = column(words, DataKind::String);
    const DataView hugeView = column(huge);
    const DataView infiniteView = column(infinite);
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // These refs carry no bin range and no known column range, so each column is read from its
    // view.
    const auto ref = [](const DataView& view, float padding, int layer) {
        return AxisFieldRef{&view, padding, "panels[0].layers[" + std::to_string(layer) + "]", std::nullopt,
                            std::nullopt};
    };
    struct Case {
        const char* name;
        std::string scale;
        std::optional<float> min, max;
        std::vector<AxisFieldRef> fields;
        std::string message;
    };
    // A non-numeric first column gets its own message, while a column of another kind after a
    // numeric one is reported as mixing. The explicit-min case fails because the data 1..2 with no
    // padding top out at 2, below the given 20.
    const Case cases[] = {
        {"scale", "log", {}, {}, {}, "resolvePlotIR: unsupported axis scale 'log' at 'panels[0].xAxis.scale'"},
        {"first column not numeric", "linear", {}, {}, {ref(wordView, 0, 1)},
         "resolvePlotIR: linear axis requires numeric data (at 'panels[0].layers[1]')"},
        {"later column of another kind", "linear", {}, {},
         {ref(numberView, 0, 0), ref(wordView, 0, 1)},
         "resolvePlotIR: mixed data categories on axis 'panels[0].xAxis'"},
        {"column failure passes through at its data path", "linear", {}, {}, {ref(infiniteView, 0, 0)},
         "resolvePlotIR: non-finite numeric value at 'panels[0].layers[0].data'"},
        {"min above max", "linear", 5.0f, 1.0f, {}, "resolvePlotIR: axis min must be <= max at 'panels[0].xAxis'"},
        {"explicit min above the padded data", "linear", 20.0f, {}, {ref(numberView, 0, 0)},
         "resolvePlotIR: axis min must be <= max at 'panels[0].xAxis'"},
        {"infinite padding", "linear", {}, {}, {ref(numberView, inf, 0)},
         "resolvePlotIR: axis domain must be finite at 'panels[0].xAxis'"},
        {"NaN padding", "linear", {}, {}, {ref(numberView, nan, 0)},
         "resolvePlotIR: axis domain must be finite at 'panels[0].xAxis'"},
        {"data span overflows", "linear", {}, {}, {ref(hugeView, 0, 0)},
         "resolvePlotIR: axis domain must be finite at 'panels[0].xAxis'"},
        {"infinite explicit end", "linear", {}, inf, {}, "resolvePlotIR: axis domain must be finite at 'panels[0].xAxis'"},
        {"NaN explicit end", "linear", nan, {}, {}, "resolvePlotIR: axis domain must be finite at 'panels[0].xAxis'"},
    };
    // Each case must throw, and its message is compared in full.
    for (const Case& c : cases) {
        AxisSpec axis;
        axis.scale = c.scale;
        axis.min = c.min;
        axis.max = c.max;
        EXPECT_EQ(messageOf([&] { linearAxisRange(axis, c.fields, kAxis); }), c.message) << c.name;
    }
    AxisSpec spaced;
    // The scale is trimmed and compared without regard to case. With no fields the accepted axis
    // falls back to 0..1.
    spaced.scale = " Linear\t";
    EXPECT_EQ(linearAxisRange(spaced, {}, kAxis).max, 1);
}

// A derived axis runs from 0 up to the largest bar, padded by its own fraction: 12 at 0.05 gives
// 12.6. With no bars, the padding is taken from one unit, giving 0.05. Explicit ends replace
// either end.
TEST(ResolveAxisDomain, DerivedAxesStandOnZeroAndPadTheLargestBar) {
    struct Case {
        const char* name;
        double derivedMax;
        float padding;
        std::optional<float> min, max;
        double expectMin, expectMax;
    };
    const Case cases[] = {
        {"largest bar padded", 12, 0.05f, {}, {}, 0, 12.6},
        {"no bars pad one unit", 0, 0.05f, {}, {}, 0, 0.05},
        {"explicit max", 12, 0.05f, {}, 20.0f, 0, 20},
        {"explicit min", 12, 0.05f, 1.0f, {}, 1, 12.6},
    };
    for (const Case& c : cases) {
        AxisSpec axis;
        axis.min = c.min;
        axis.max = c.max;
        const AxisUsage usage{&axis, kAxis, AxisUse::Derived, {}, c.derivedMax, c.padding};
        const AxisDomain domain = resolveAxisDomain(usage);
        EXPECT_NEAR(domain.min, c.expectMin, 1e-6) << c.name;
        EXPECT_NEAR(domain.max, c.expectMax, 1e-6) << c.name;
    }

    AxisSpec axis;
    // The usage stores a pointer to axis, so the edits below change what each call sees without
    // rebuilding it.
    AxisUsage usage{&axis, "panels[2].ySecondary", AxisUse::Derived, {}, 12, 0.05f};
    axis.min = 13.0f;
    // A min of 13 lies above the padded maximum of 12.6.
    EXPECT_EQ(messageOf([&] { resolveAxisDomain(usage); }),
              "resolvePlotIR: axis min must be <= max at 'panels[2].ySecondary'");
    axis.min.reset();
    usage.derivedPadding = std::numeric_limits<float>::infinity();
    EXPECT_EQ(messageOf([&] { resolveAxisDomain(usage); }),
              "resolvePlotIR: axis domain must be finite at 'panels[2].ySecondary'");
    // The padding is still infinite here, yet the scale refusal wins, so the scale is checked
    // first; the message echoes the scale as written.
    axis.scale = "Log";
    EXPECT_EQ(messageOf([&] { resolveAxisDomain(usage); }),
              "resolvePlotIR: unsupported axis scale 'Log' at 'panels[2].ySecondary.scale'");
}

// A panel whose datasets hold the given columns, with one layer spec per bound layer.
struct PanelFixture {
    PanelSpec panel;
    BoundIR ir;
    std::vector<BoundLayer> layers;

    void scatter(std::uint32_t xField, std::uint32_t yField, float padding = 0,
                 AxisRole x = AxisRole::Primary, AxisRole y = AxisRole::Primary) {
        LayerSpec spec;
        spec.scatterConfig.domainPadding = padding;
        panel.layers.push_back(spec);
        BoundLayer bound;
        // As in the histogram fixture, layerIndex is taken before the push so it equals the spec's
        // position.
        bound.layerIndex = static_cast<std::uint32_t>(layers.size());
        bound.xAxisRole = x;
        bound.yAxisRole = y;
        bound.xField = xField;
        bound.yField = yField;
        layers.push_back(bound);
    }

    PanelDomains resolve(std::size_t panelIndex = 0) const {
        std::vector<const BoundLayer*> pointers;
        for (const BoundLayer& layer : layers) pointers.push_back(&layer);
        // The pointers are built after every scatter call, so they stay valid for this call.
        return resolvePanelDomains(panel, panelIndex, pointers, ir);
    }
};

TEST(ResolvePanelDomains, ScatterColumnsFeedTheirRolesAxes) {
    const std::vector<double> a{0, 10}, b{-5, 10}, c{1, 2};
    PanelFixture f;
    f.ir.datasets.push_back({2, {column(a), column(b), column(c)}});
    f.scatter(0, 2, 0.1f);
    f.scatter(1, 2, 0.2f, AxisRole::Primary, AxisRole::Secondary);
    f.panel.ySecondary.max = 4.0f;
    const PanelDomains domains = f.resolve();
    EXPECT_NEAR(domains[AxisSlot::X].min, -8, 1e-6);
    EXPECT_NEAR(domains[AxisSlot::X].max, 13, 1e-6);
    EXPECT_NEAR(domains[AxisSlot::Y].min, 0.9, 1e-6);
    EXPECT_NEAR(domains[AxisSlot::Y].max, 2.1, 1e-6);
    EXPECT_EQ(domains[AxisSlot::XSecondary].min, 0);
    EXPECT_EQ(domains[AxisSlot::XSecondary].max, 1);
    EXPECT_NEAR(domains[AxisSlot::YSecondary].min, 0.8, 1e-6);
    EXPECT_EQ(domains[AxisSlot::YSecondary].max, 4);
    EXPECT_TRUE(domains.histograms.empty());
}

TEST(ResolvePanelDomains, RefusalsInTheirOrder) {
    const std::vector<double> a{0, 10};
    const auto message = [&](auto edit) {
        PanelFixture f;
        f.ir.datasets.push_back({2, {column(a)}});
        f.scatter(0, 0);
        edit(f);
        // Panel index 3 is passed so that every path in the messages shows it.
        return messageOf([&] { f.resolve(3); });
    };
    // The panel holds one spec, so index 1 is out of range and reported at the panel path.
    EXPECT_EQ(message([](PanelFixture& f) { f.layers[0].layerIndex = 1; }),
              "resolvePlotIR: bound layer index out of range at 'panels[3]'");
    EXPECT_EQ(message([](PanelFixture& f) { f.layers[0].xAxisRole = AxisRole::None; }),
              "resolvePlotIR: axis role cannot be 'null' at 'panels[3].layers[0].axisData.x'");
    // The null role is reported even though dataset 7 is also out of range, so roles are checked
    // before the dataset lookup.
    EXPECT_EQ(message([](PanelFixture& f) {
                  f.layers[0].yAxisRole = AxisRole::None;
                  f.layers[0].datasetIndex = 7;
              }),
              "resolvePlotIR: axis role cannot be 'null' at 'panels[3].layers[0].axisData.y'");
    EXPECT_EQ(message([](PanelFixture& f) { f.layers[0].datasetIndex = 1; }),
              "resolvePlotIR: scatter dataset index out of range at 'panels[3].layers[0]'");
    // The one dataset has only column 0.
    EXPECT_EQ(message([](PanelFixture& f) { f.layers[0].yField = 1; }),
              "resolvePlotIR: scatter field index out of range at 'panels[3].layers[0]'");
    // No layer uses the secondary x axis, yet its scale is still checked.
    EXPECT_EQ(message([](PanelFixture& f) { f.panel.xSecondary.scale = "log"; }),
              "resolvePlotIR: unsupported axis scale 'log' at 'panels[3].xSecondary.scale'");
    // The x axis min of 50 is above its padded maximum, and that refusal comes before the
    // unsupported y-axis scale.
    EXPECT_EQ(message([](PanelFixture& f) {
                  f.panel.xAxis.min = 50.0f;
                  f.panel.yAxis.scale = "time";
              }),
              "resolvePlotIR: axis min must be <= max at 'panels[3].xAxis'");
}

}  // namespace
