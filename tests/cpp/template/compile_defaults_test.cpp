// The compiler's own defaults where they differ from the built-in templates of
// get_complete_json: a sparse template meets these on every render.

#include "compile_test_support.h"
#include "template/normalize_template.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>

namespace {

using namespace compile_test;

template <typename T>
std::string show(const T& value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

struct Case {
    std::string text;
    const char* field;
    std::function<std::string(const PlotSpec&)> get;
    std::string expected;  // the built-in value is in the comment above each group
};

const Case kCases[] = {
    // Built-in panel padding: left 56, right 24, top 24, bottom 56.
    {"{}", "panels[0].padding.left", [](const PlotSpec& s) { return show(s.panels.at(0).padding.left); }, "12"},
    {"{}", "panels[0].padding.right", [](const PlotSpec& s) { return show(s.panels.at(0).padding.right); }, "12"},
    {"{}", "panels[0].padding.top", [](const PlotSpec& s) { return show(s.panels.at(0).padding.top); }, "12"},
    {"{}", "panels[0].padding.bottom", [](const PlotSpec& s) { return show(s.panels.at(0).padding.bottom); }, "12"},
    {panel("{}"), "panels[0].padding.left", [](const PlotSpec& s) { return show(s.panels.at(0).padding.left); },
     "12"},
    {panel("{}"), "panels[0].padding.bottom", [](const PlotSpec& s) { return show(s.panels.at(0).padding.bottom); },
     "12"},
    // Built-in: the default panel holds one default layer.
    {"{}", "panels.size", [](const PlotSpec& s) { return show(s.panels.size()); }, "1"},
    {"{}", "panels[0].layers.size", [](const PlotSpec& s) { return show(s.panels.at(0).layers.size()); }, "0"},
    {R"({"panels":[]})", "panels[0].layers.size", [](const PlotSpec& s) { return show(s.panels.at(0).layers.size()); },
     "0"},
    // Built-in: one hidden legend with one element, also without a "figure" key.
    {"{}", "figure.legends.size", [](const PlotSpec& s) { return show(s.figure.legends.size()); }, "0"},
    {figure("{}"), "figure.legends.size", [](const PlotSpec& s) { return show(s.figure.legends.size()); }, "1"},
    {figure("{}"), "figure.legends[0].legendElements.size",
     [](const PlotSpec& s) { return show(s.figure.legends.at(0).legendElements.size()); }, "0"},
    {figure(R"({"legends":[]})"), "figure.legends[0].legendElements.size",
     [](const PlotSpec& s) { return show(s.figure.legends.at(0).legendElements.size()); }, "0"},
    // Built-in scatter style: strokeWidth 1.0, markerSize 6.0.
    {layer("{}"), "layers[0].scatterStyle.strokeWidth",
     [](const PlotSpec& s) { return show(s.panels.at(0).layers.at(0).scatterStyle.strokeWidth); }, "0"},
    {layer("{}"), "layers[0].scatterStyle.markerSize",
     [](const PlotSpec& s) { return show(s.panels.at(0).layers.at(0).scatterStyle.markerSize); }, "12"},
    {panel("{}"), "default layer scatterStyle.markerSize",
     [](const PlotSpec& s) { return show(s.panels.at(0).layers.at(0).scatterStyle.markerSize); }, "12"},
    // Built-in histogram fillColor: "#88aaff".
    {layer(R"({"type":"histogram"})"), "layers[0].histogramStyle.fillColor",
     [](const PlotSpec& s) { return s.panels.at(0).layers.at(0).histogramStyle.fillColor; }, "#88aaffb4"},
    {layer(R"({"type":"histogram","style":{}})"), "layers[0].histogramStyle.fillColor",
     [](const PlotSpec& s) { return s.panels.at(0).layers.at(0).histogramStyle.fillColor; }, "#88aaffb4"},
    // The built-in panel and x axis titles carry no weight or alignment at all.
    {"{}", "panels[0].title.fontWeight", [](const PlotSpec& s) { return show(s.panels.at(0).title.fontWeight); },
     "400"},
    {"{}", "panels[0].title.vAlign", [](const PlotSpec& s) { return s.panels.at(0).title.vAlign; }, "top"},
    {"{}", "panels[0].xAxis.title.hAlign", [](const PlotSpec& s) { return s.panels.at(0).xAxis.title.hAlign; },
     "left"},
    {"{}", "figure.title.hAlign", [](const PlotSpec& s) { return s.figure.title.hAlign; }, "left"},
};

TEST(CompileDefaults, DifferFromTheBuiltInTemplatesWhereTheCompilerSaysSo) {
    for (const Case& c : kCases) {
        EXPECT_EQ(c.get(compileText(c.text)), c.expected) << c.text << " " << c.field;
    }
}

// Everywhere else the two sets agree: once the points above are set back, a sparse
// template and its completed text compile to the same records.
TEST(CompileDefaults, AgreeWithTheBuiltInTemplatesEverywhereElse) {
    const std::string sparse = R"({"figure":{"legends":[{}]},"panels":[{"layers":[{},{"type":"histogram"}]}]})";
    const PlotSpec compiled = compileText(sparse);
    PlotSpec completed = compileText(getCompleteJson(sparse, false));
    ASSERT_EQ(completed.panels.size(), 1u);
    PanelSpec& panel = completed.panels[0];
    ASSERT_EQ(panel.layers.size(), 2u);
    ScatterStyleSpec& scatter = panel.layers[0].scatterStyle;
    HistogramStyleSpec& histogram = panel.layers[1].histogramStyle;
    EXPECT_EQ(panel.padding, (PaddingSpec{56, 24, 24, 56}));
    EXPECT_EQ(scatter.strokeWidth, 1);
    EXPECT_EQ(scatter.markerSize, 6);
    EXPECT_EQ(histogram.fillColor, "#88aaff");
    panel.padding = {12, 12, 12, 12};
    scatter.strokeWidth = 0;
    scatter.markerSize = 12;
    histogram.fillColor = "#88aaffb4";

    // The parts first, to tell where a difference lies.
    EXPECT_TRUE(completed.figure == compiled.figure);
    const PanelSpec& expected = compiled.panels.at(0);
    EXPECT_TRUE(panel.title == expected.title);
    EXPECT_TRUE(panel.xAxis == expected.xAxis);
    EXPECT_TRUE(panel.yAxis == expected.yAxis);
    EXPECT_TRUE(panel.xSecondary == expected.xSecondary);
    EXPECT_TRUE(panel.ySecondary == expected.ySecondary);
    EXPECT_TRUE(panel.layers.at(0) == expected.layers.at(0));
    EXPECT_TRUE(panel.layers.at(1) == expected.layers.at(1));
    EXPECT_TRUE(completed == compiled);
}

}  // namespace
