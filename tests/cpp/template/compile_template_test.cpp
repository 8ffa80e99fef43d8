// Whole templates through compileTemplateToSpec: every key into its field, the
// complete defaults of a sparse template, and the rules that shape the values.

#include "compile_test_support.h"

#include <gtest/gtest.h>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace compile_test;

using Box = std::optional<float>;
// Compared against optional box and axis-range fields that must hold no value.
const Box kUnset = std::nullopt;

// Every key the compiler reads, each away from its default.
const char* const kEveryKey = R"({
  "version": "2.0",
  "fonts": [{"family": "ignored"}],
  "figure": {
    "width": 640, "height": 480, "dpi": 300, "background": "#000000",
    "padding": {"left": 1, "right": 2, "top": 3, "bottom": 4},
    "title": {"visible": false, "text": "T", "fontFamily": "Serif", "fontSize": 18.5, "fontWeight": 300,
              "fontStyle": "italic", "color": "#123456", "overflow": "visible", "clip": false,
              "hAlign": "right", "vAlign": "bottom", "orientation": "Vertical-Clockwise", "wrapMode": "Word",
              "widthMode": "fixed", "heightMode": "MAX", "box": {"x": 5, "y": 6, "width": 7, "height": null}},
    "titlePlacement": "end",
    "legends": [
      {"id": "L", "visible": true, "overlay": false, "placement": "Bottom", "background": "#eeeeee",
       "borderColor": "#010101", "borderWidth": 2, "gap": 3, "box": {"x": 1, "y": 2, "width": 3, "height": 4},
       "padding": {"left": 5, "right": 6, "top": 7, "bottom": 8},
       "legendElements": [
         {"id": "E", "iconShape": "circle", "iconColor": "#ff0000", "iconSize": 10, "labelGap": 4,
          "label": {"text": "Series", "vAlign": "top"}, "iconBox": {"width": 9}},
         {}]},
      {"placement": "middle"}]
  },
  "layout": {"rows": 2, "cols": 3, "gap": 4.5},
  "datasets": [{"name": "d", "schema": {"x": "number", "s": " Text ", "b": "BOOL"}}, {"name": "D", "schema": {}}],
  "panels": [
    {"id": "p", "visible": false, "background": "#202020", "borderColor": "#303030", "borderWidth": 0.5,
     "padding": {"left": 30}, "clipContent": false, "title": {"visible": true, "text": "Panel"},
     "xAxis": {"visible": false, "axisLineVisible": false, "tickLineVisible": false, "titlePosition": "Start",
               "scale": "log", "min": -1, "max": 1e300, "invert": true, "grid": false, "gridColor": "#a1a1a1",
               "gridWidth": 0.25, "lineColor": "#a2a2a2", "lineWidth": 3, "tickColor": "#a3a3a3", "tickWidth": 4,
               "tickLength": 8, "tickCount": 4294967295, "tickValueGap": 5, "tickLabelFormat": "",
               "showMinorTicks": true, "minorTickCount": 2, "tickValues": [0, 0.5, 1],
               "tickLabel": {"fontSize": 9}, "title": {"text": "Time"}},
     "yAxis": {"title": {"text": "Count"}},
     "xSecondary": {"visible": true},
     "ySecondary": {"tickCount": 3},
     "layers": [
       {"id": "s", "type": "scatter", "visible": false, "opacity": 5, "zIndex": -2147483648, "dataset": "d",
        "axisData": {"x": " SECONDARY ", "y": "null"},
        "mapping": {
          "x": {"field": "x"}, "y": {"field": "y"},
          "color": {"field": "s", "colorMapping-scatter": {"type": "contiguous", "categories": ["a", "b"],
                    "values": ["#111111", "#222222"], "minValue": "#000000", "maxValue": "#ffffff"}},
          "size": {"field": "x", "sizeMapping-scatter": {"type": "bins", "categories": ["a"], "values": [4, 8.5],
                   "minValue": 1, "maxValue": 2}},
          "label": {"field": "s", "labelMapping-scatter": {"categories": ["a"], "values": ["cross"]}}},
        "style": {"markerShape": "square", "fillColor": "#010203", "strokeColor": "#040506", "strokeWidth": 1.5,
                  "markerSize": 7},
        "stats": {"showMeanPoint": true, "meanPointShape": "cross", "meanPointColor": "#0a0a0a",
                  "meanPointStrokeColor": "#0b0b0b", "meanPointStrokeWidth": 2, "meanPointSize": 11},
        "config": {"jitterX": 0.25, "jitterY": 0.5, "domainPadding": 0}},
       {"id": "h", "type": "histogram", "zIndex": 2147483647, "dataset": "d", "axisData": {"y": "secondary"},
        "mapping": {"data": {"field": "x", "axis": " Y "},
                    "color": {"field": "s", "colorMapping-histogram": {"type": "contiguous", "categories": ["a"],
                              "values": ["#333333"], "minValue": "#444444", "maxValue": "#555555"}}},
        "style": {"fillColor": "#666666", "strokeColor": "#777777", "strokeWidth": 0},
        "stats": {"showMeanLine": true, "meanLineColor": "#888888", "meanLineWidth": 3, "showMedianLine": true,
                  "medianLineColor": "#999999", "medianLineWidth": 4},
        "config": {"binCount": 0, "valueMode": "Cumulative-Normalised", "showEmptyBins": true,
                   "domainPadding": 0.5}}]},
    {}]
})";

// Each test compiles kEveryKey afresh through compileText and checks one part of the resulting
// PlotSpec against the values written there.
TEST(CompileTemplate, FigureAndLegendKeysReachTheirFields) {
    const PlotSpec spec = compileText(kEveryKey);
    EXPECT_EQ(spec.version, "2.0");
    const FigureSpec& f = spec.figure;
    EXPECT_EQ(f.width, 640u);
    EXPECT_EQ(f.height, 480u);
    EXPECT_EQ(f.dpi, 300u);
    EXPECT_EQ(f.background, "#000000");
    // The sides are gathered into vectors so all four are compared in one assertion and reported
    // together.
    EXPECT_EQ(std::vector<float>({f.padding.left, f.padding.right, f.padding.top, f.padding.bottom}),
              std::vector<float>({1, 2, 3, 4}));
    const TextSpec& t = f.title;
    EXPECT_FALSE(t.visible);
    EXPECT_EQ(t.text, "T");
    EXPECT_EQ(t.fontFamily, "Serif");
    EXPECT_EQ(t.fontSize, 18.5f);
    EXPECT_EQ(t.fontWeight, 300);
    EXPECT_EQ(t.fontStyle, "italic");
    EXPECT_EQ(t.color, "#123456");
    EXPECT_EQ(t.overflow, "visible");
    EXPECT_FALSE(t.clip);
    EXPECT_EQ(t.hAlign, "right");
    EXPECT_EQ(t.vAlign, "bottom");
    // Enum words match even when they differ from the enumerator names in case and punctuation:
    // "Vertical-Clockwise", "Word", "fixed" and "MAX" all reach their enumerators.
    EXPECT_EQ(t.orientation, TextOrientation::VerticalClockwise);
    EXPECT_EQ(t.wrapMode, TextWrapMode::Word);
    EXPECT_EQ(t.widthMode, TextBoxSizeMode::Fixed);
    EXPECT_EQ(t.heightMode, TextBoxSizeMode::Max);
    EXPECT_EQ(t.box.x, Box(5));
    EXPECT_EQ(t.box.y, Box(6));
    EXPECT_EQ(t.box.width, Box(7));
    EXPECT_EQ(t.box.height, kUnset);  // null unsets the default 40
    // The word "end" compiles to FigureTitlePlacement::Right, so template words need not match
    // enumerator names.
    EXPECT_EQ(f.titlePlacement, FigureTitlePlacement::Right);

    ASSERT_EQ(f.legends.size(), 2u);
    const LegendSpec& l = f.legends[0];
    EXPECT_EQ(l.id, "L");
    EXPECT_TRUE(l.visible);
    EXPECT_FALSE(l.overlay);
    EXPECT_EQ(l.placement, LegendPlacement::Bottom);
    EXPECT_EQ(l.background, "#eeeeee");
    EXPECT_EQ(l.borderColor, "#010101");
    EXPECT_EQ(l.borderWidth, 2);
    EXPECT_EQ(l.gap, 3);
    // Every side of the legend box is given, so none is left unset.
    EXPECT_EQ(std::vector<Box>({l.box.x, l.box.y, l.box.width, l.box.height}), std::vector<Box>({1, 2, 3, 4}));
    EXPECT_EQ(std::vector<float>({l.padding.left, l.padding.right, l.padding.top, l.padding.bottom}),
              std::vector<float>({5, 6, 7, 8}));
    ASSERT_EQ(l.legendElements.size(), 2u);
    const LegendElementSpec& e = l.legendElements[0];
    EXPECT_EQ(e.id, "E");
    EXPECT_EQ(e.iconShape, "circle");
    EXPECT_EQ(e.iconColor, "#ff0000");
    EXPECT_EQ(e.iconSize, 10);
    EXPECT_EQ(e.labelGap, 4);
    EXPECT_EQ(e.label.text, "Series");
    EXPECT_EQ(e.label.vAlign, "top");
    EXPECT_EQ(e.label.fontWeight, 700);  // the label keeps the rest of its default set
    // Only width is given for iconBox; x stays unset.
    EXPECT_EQ(e.iconBox.width, Box(9));
    EXPECT_EQ(e.iconBox.x, kUnset);
    // The second element is the empty object {}, so every field comes from the defaults, including
    // this icon colour and the middle label alignment.
    EXPECT_EQ(l.legendElements[1].iconColor, "#0d37f0ff");
    EXPECT_EQ(l.legendElements[1].label.vAlign, "middle");
    // "middle" compiles to LegendPlacement::Center.
    EXPECT_EQ(f.legends[1].placement, LegendPlacement::Center);
    EXPECT_EQ(f.legends[1].legendElements.size(), 1u);  // absent elements: one default element
}

TEST(CompileTemplate, LayoutDatasetAndPanelKeysReachTheirFields) {
    const PlotSpec spec = compileText(kEveryKey);
    EXPECT_EQ(spec.layout.rows, 2u);
    EXPECT_EQ(spec.layout.cols, 3u);
    EXPECT_EQ(spec.layout.gap, 4.5f);
    ASSERT_EQ(spec.datasets.size(), 2u);
    EXPECT_EQ(spec.datasets[0].name, "d");
    const std::unordered_map<std::string, DatasetFieldType> schema{
        {"x", DatasetFieldType::Number}, {"s", DatasetFieldType::String}, {"b", DatasetFieldType::Boolean}};
    // " Text " and "BOOL" reach String and Boolean, so schema type words ignore surrounding spaces
    // and case.
    EXPECT_EQ(spec.datasets[0].schema, schema);
    EXPECT_EQ(spec.datasets[1].name, "D");  // names differing in case are distinct
    EXPECT_TRUE(spec.datasets[1].schema.empty());

    ASSERT_EQ(spec.panels.size(), 2u);
    const PanelSpec& p = spec.panels[0];
    EXPECT_EQ(p.id, "p");
    EXPECT_FALSE(p.visible);
    EXPECT_EQ(p.background, "#202020");
    EXPECT_EQ(p.borderColor, "#303030");
    EXPECT_EQ(p.borderWidth, 0.5f);
    // Padding gives only left, so the other three sides keep the panel default of 12.
    EXPECT_EQ(std::vector<float>({p.padding.left, p.padding.right, p.padding.top, p.padding.bottom}),
              std::vector<float>({30, 12, 12, 12}));
    EXPECT_FALSE(p.clipContent);
    EXPECT_TRUE(p.title.visible);
    EXPECT_EQ(p.title.text, "Panel");
    // The panel title object is given without a box, so its height keeps the default of 24.
    EXPECT_EQ(p.title.box.height, Box(24));

    const AxisSpec& x = p.xAxis;
    EXPECT_FALSE(x.visible);
    EXPECT_FALSE(x.axisLineVisible);
    EXPECT_FALSE(x.tickLineVisible);
    EXPECT_EQ(x.titlePosition, AxisTitlePosition::Start);
    EXPECT_EQ(x.scale, "log");
    EXPECT_EQ(x.min, Box(-1));
    // 1e300 is far beyond float range and turns into infinity.
    EXPECT_EQ(x.max, Box(std::numeric_limits<float>::infinity()));  // no range check when narrowing
    EXPECT_TRUE(x.invert);
    EXPECT_FALSE(x.grid);
    EXPECT_EQ(x.gridColor, "#a1a1a1");
    EXPECT_EQ(x.gridWidth, 0.25f);
    EXPECT_EQ(x.lineColor, "#a2a2a2");
    EXPECT_EQ(x.lineWidth, 3);
    EXPECT_EQ(x.tickColor, "#a3a3a3");
    EXPECT_EQ(x.tickWidth, 4);
    EXPECT_EQ(x.tickLength, 8);
    // 4294967295 is the largest uint32 value and is stored as is.
    EXPECT_EQ(x.tickCount, 4294967295u);
    EXPECT_EQ(x.tickValueGap, 5);
    // An empty string is kept for a plain string field, while an empty enum word falls back to its
    // default, as RepeatedNamesEmptyWordsAndNullsFollowTheirRules shows.
    EXPECT_EQ(x.tickLabelFormat, "");
    EXPECT_TRUE(x.showMinorTicks);
    EXPECT_EQ(x.minorTickCount, 2u);
    EXPECT_EQ(x.tickValues, std::vector<double>({0, 0.5, 1}));
    EXPECT_EQ(x.tickLabel.fontSize, 9);
    // tickLabel gives only fontSize, so its colour keeps the default #333333.
    EXPECT_EQ(x.tickLabel.color, "#333333");
    EXPECT_EQ(x.title.text, "Time");
    // The x and y titles set only their text and keep different default weights, 400 and 500.
    EXPECT_EQ(x.title.fontWeight, 400);
    EXPECT_EQ(p.yAxis.title.text, "Count");
    EXPECT_EQ(p.yAxis.title.fontWeight, 500);
    EXPECT_EQ(p.yAxis.title.hAlign, "center");
    // xSecondary is shown only because the template says so; ySecondary sets just tickCount and
    // stays hidden. Both keep their default titles "X" and "Y".
    EXPECT_TRUE(p.xSecondary.visible);
    EXPECT_EQ(p.xSecondary.title.text, "X");
    EXPECT_FALSE(p.ySecondary.visible);
    EXPECT_EQ(p.ySecondary.tickCount, 3u);
    EXPECT_EQ(p.ySecondary.title.text, "Y");
    // The empty second panel still compiles with one default layer.
    EXPECT_EQ(spec.panels[1].layers.size(), 1u);
}

TEST(CompileTemplate, LayerKeysReachTheGroupOfTheirType) {
    const PlotSpec spec = compileText(kEveryKey);
    const std::vector<LayerSpec>& layers = spec.panels.at(0).layers;
    ASSERT_EQ(layers.size(), 2u);
    const LayerSpec& s = layers[0];
    EXPECT_EQ(s.id, "s");
    EXPECT_EQ(s.type, "scatter");
    EXPECT_FALSE(s.visible);
    // An opacity of 5 is stored unchanged; nothing limits it to the range 0 to 1.
    EXPECT_EQ(s.opacity, 5);
    // INT32_MIN is written as -2147483647 - 1 because the literal 2147483648 does not fit an int,
    // so -2147483648 would have a wider type than the field.
    EXPECT_EQ(s.zIndex, -2147483647 - 1);
    EXPECT_EQ(s.dataset, "d");
    // " SECONDARY " is trimmed and matched regardless of case, and the string "null" is the word
    // for AxisRole::None, not JSON null.
    EXPECT_EQ(s.axisData.x, AxisRole::Secondary);
    EXPECT_EQ(s.axisData.y, AxisRole::None);
    // Mapping keys carry the layer type as a suffix (colorMapping-scatter, sizeMapping-scatter,
    // labelMapping-scatter) and end up in scatterMapping.
    const ScatterMappingSpec& m = s.scatterMapping;
    EXPECT_EQ(m.xField, "x");
    EXPECT_EQ(m.yField, "y");
    EXPECT_EQ(m.colorField, "s");
    EXPECT_EQ(m.colorMapping.type, "contiguous");
    EXPECT_EQ(m.colorMapping.categories, std::vector<std::string>({"a", "b"}));
    EXPECT_EQ(m.colorMapping.values, std::vector<std::string>({"#111111", "#222222"}));
    EXPECT_EQ(m.colorMapping.minValue, "#000000");
    EXPECT_EQ(m.colorMapping.maxValue, "#ffffff");
    EXPECT_EQ(m.sizeField, "x");
    EXPECT_EQ(m.sizeMapping.type, "bins");
    EXPECT_EQ(m.sizeMapping.categories, std::vector<std::string>({"a"}));
    // Size values are numbers read as floats, unlike the colour and label values, which are
    // strings.
    EXPECT_EQ(m.sizeMapping.values, std::vector<float>({4, 8.5}));
    EXPECT_EQ(m.sizeMapping.minValue, 1);
    EXPECT_EQ(m.sizeMapping.maxValue, 2);
    EXPECT_EQ(m.labelField, "s");
    EXPECT_EQ(m.labelMapping.categories, std::vector<std::string>({"a"}));
    EXPECT_EQ(m.labelMapping.values, std::vector<std::string>({"cross"}));
    EXPECT_EQ(s.scatterStyle.markerShape, "square");
    EXPECT_EQ(s.scatterStyle.fillColor, "#010203");
    EXPECT_EQ(s.scatterStyle.strokeColor, "#040506");
    EXPECT_EQ(s.scatterStyle.strokeWidth, 1.5f);
    EXPECT_EQ(s.scatterStyle.markerSize, 7);
    EXPECT_TRUE(s.scatterStats.showMeanPoint);
    EXPECT_EQ(s.scatterStats.meanPointShape, "cross");
    EXPECT_EQ(s.scatterStats.meanPointColor, "#0a0a0a");
    EXPECT_EQ(s.scatterStats.meanPointStrokeColor, "#0b0b0b");
    EXPECT_EQ(s.scatterStats.meanPointStrokeWidth, 2);
    EXPECT_EQ(s.scatterStats.meanPointSize, 11);
    EXPECT_EQ(s.scatterConfig.jitterX, 0.25f);
    EXPECT_EQ(s.scatterConfig.jitterY, 0.5f);
    EXPECT_EQ(s.scatterConfig.domainPadding, 0);
    EXPECT_EQ(s.histogramStyle.fillColor, "#88aaffb4");  // the other group stays at its defaults
    EXPECT_EQ(s.histogramConfig.binCount, 20u);

    const LayerSpec& h = layers[1];
    EXPECT_EQ(h.type, "histogram");
    EXPECT_EQ(h.zIndex, 2147483647);
    // Only y is given in this layer's axisData, so x stays Primary.
    EXPECT_EQ(h.axisData.x, AxisRole::Primary);
    EXPECT_EQ(h.axisData.y, AxisRole::Secondary);
    const HistogramMappingSpec& hm = h.histogramMapping;
    EXPECT_EQ(hm.dataField, "x");
    // " Y " is trimmed and matched to HistogramDataAxis::Y.
    EXPECT_EQ(hm.dataAxis, HistogramDataAxis::Y);
    EXPECT_EQ(hm.colorField, "s");
    EXPECT_EQ(hm.colorMapping.type, "contiguous");
    EXPECT_EQ(hm.colorMapping.categories, std::vector<std::string>({"a"}));
    EXPECT_EQ(hm.colorMapping.values, std::vector<std::string>({"#333333"}));
    EXPECT_EQ(hm.colorMapping.minValue, "#444444");
    EXPECT_EQ(hm.colorMapping.maxValue, "#555555");
    EXPECT_EQ(h.histogramStyle.fillColor, "#666666");
    EXPECT_EQ(h.histogramStyle.strokeColor, "#777777");
    EXPECT_EQ(h.histogramStyle.strokeWidth, 0);
    EXPECT_TRUE(h.histogramStats.showMeanLine);
    EXPECT_EQ(h.histogramStats.meanLineColor, "#888888");
    EXPECT_EQ(h.histogramStats.meanLineWidth, 3);
    EXPECT_TRUE(h.histogramStats.showMedianLine);
    EXPECT_EQ(h.histogramStats.medianLineColor, "#999999");
    EXPECT_EQ(h.histogramStats.medianLineWidth, 4);
    // A bin count of 0 is kept as written, while the default is 20, as the scatter layer shows.
    EXPECT_EQ(h.histogramConfig.binCount, 0u);
    // The spelling "Cumulative-Normalised" reaches CumulativeNormalized, so the hyphen and the s/z
    // spelling do not block the match.
    EXPECT_EQ(h.histogramConfig.valueMode, HistogramValueMode::CumulativeNormalized);
    EXPECT_TRUE(h.histogramConfig.showEmptyBins);
    EXPECT_EQ(h.histogramConfig.domainPadding, 0.5f);
    // The scatter groups of a histogram layer keep their defaults, the mirror of the check on the
    // scatter layer.
    EXPECT_EQ(h.scatterStyle.markerSize, 12);
    EXPECT_EQ(h.scatterMapping.colorMapping.minValue, "#150353ff");
}

// Only an empty legend and one panel with one empty layer are given, so every value checked below
// is a compiler default.
TEST(CompileTemplate, SparseTemplateTakesTheCompilerDefaults) {
    const PlotSpec spec = compileText(R"({"figure":{"legends":[{}]},"panels":[{"layers":[{}]}]})");
    const FigureSpec& f = spec.figure;
    EXPECT_EQ(f.width, 1200u);
    EXPECT_EQ(f.height, 800u);
    EXPECT_EQ(f.dpi, 96u);
    EXPECT_EQ(f.background, "#ffffff");
    EXPECT_EQ(f.padding.left, 24);
    EXPECT_EQ(f.padding.bottom, 24);
    EXPECT_TRUE(f.title.visible);
    EXPECT_EQ(f.title.text, "Untitled Plot");
    EXPECT_EQ(f.title.fontSize, 24);
    EXPECT_EQ(f.title.fontWeight, 700);
    EXPECT_EQ(f.title.vAlign, "top");
    EXPECT_EQ(f.title.box.height, Box(40));
    EXPECT_EQ(f.title.box.width, kUnset);
    EXPECT_EQ(f.titlePlacement, FigureTitlePlacement::Center);

    ASSERT_EQ(f.legends.size(), 1u);
    const LegendSpec& l = f.legends[0];
    // An id left out is generated; the first legend gets legend_1, and the element, panel and
    // layer below follow the same scheme.
    EXPECT_EQ(l.id, "legend_1");
    // A legend is hidden and overlaid unless the template says otherwise.
    EXPECT_FALSE(l.visible);
    EXPECT_TRUE(l.overlay);
    EXPECT_EQ(l.placement, LegendPlacement::Top);
    EXPECT_EQ(l.borderWidth, 0);
    EXPECT_EQ(l.padding.top, 8);
    EXPECT_EQ(l.gap, 12);
    EXPECT_EQ(l.box.height, kUnset);
    ASSERT_EQ(l.legendElements.size(), 1u);
    const LegendElementSpec& e = l.legendElements[0];
    EXPECT_EQ(e.id, "legend_element_1");
    EXPECT_EQ(e.iconShape, "square");
    EXPECT_EQ(e.iconSize, 24);
    EXPECT_EQ(e.labelGap, 12);
    // The element label defaults to the same text as the figure title, with a box height of 40.
    EXPECT_EQ(e.label.text, "Untitled Plot");
    EXPECT_EQ(e.label.vAlign, "middle");
    EXPECT_EQ(e.label.box.height, Box(40));

    EXPECT_EQ(spec.layout.rows, 1u);
    EXPECT_EQ(spec.layout.cols, 1u);
    EXPECT_EQ(spec.layout.gap, 16);
    EXPECT_TRUE(spec.datasets.empty());

    const PanelSpec& p = spec.panels.at(0);
    EXPECT_EQ(p.id, "panel_1");
    EXPECT_TRUE(p.visible);
    EXPECT_EQ(p.background, "#f8f8f8");
    EXPECT_EQ(p.borderColor, "#cccccc");
    EXPECT_EQ(p.borderWidth, 1);
    EXPECT_TRUE(p.clipContent);
    EXPECT_FALSE(p.title.visible);
    EXPECT_EQ(p.title.fontSize, 16);
    // All four axes share these defaults; only the primary two are visible.
    for (const AxisSpec* a : {&p.xAxis, &p.yAxis, &p.xSecondary, &p.ySecondary}) {
        EXPECT_EQ(a->visible, a == &p.xAxis || a == &p.yAxis);
        EXPECT_EQ(a->titlePosition, AxisTitlePosition::Center);
        EXPECT_EQ(a->scale, "linear");
        EXPECT_EQ(a->min, kUnset);
        EXPECT_TRUE(a->grid);
        EXPECT_EQ(a->gridColor, "#e0e0e0");
        EXPECT_EQ(a->lineColor, "#666666");
        EXPECT_EQ(a->tickLength, 6);
        EXPECT_EQ(a->tickCount, 5u);
        EXPECT_EQ(a->tickValueGap, 2);
        EXPECT_EQ(a->tickLabelFormat, "auto");
        EXPECT_EQ(a->minorTickCount, 0u);
        EXPECT_EQ(a->tickLabel.fontSize, 12);
        EXPECT_EQ(a->tickLabel.box.height, kUnset);
        EXPECT_EQ(a->title.fontSize, 14);
        EXPECT_EQ(a->title.box.height, Box(20));
    }
    // The secondary titles differ only in alignment: top for xSecondary, middle for ySecondary,
    // and the ySecondary title stays horizontal.
    EXPECT_EQ(p.xSecondary.title.vAlign, "top");
    EXPECT_EQ(p.ySecondary.title.vAlign, "middle");
    EXPECT_EQ(p.ySecondary.title.orientation, TextOrientation::Horizontal);

    const LayerSpec& layer0 = p.layers.at(0);
    EXPECT_EQ(layer0.id, "layer_1");
    // A layer without a type compiles as scatter, and its histogram groups are still filled with
    // defaults.
    EXPECT_EQ(layer0.type, "scatter");
    EXPECT_EQ(layer0.opacity, 1);
    // A layer that names no dataset gets an empty dataset name.
    EXPECT_EQ(layer0.dataset, "");
    EXPECT_EQ(layer0.axisData.x, AxisRole::Primary);
    // The default colour mapping is "bins" while the default size mapping is "contiguous".
    EXPECT_EQ(layer0.scatterMapping.colorMapping.type, "bins");
    EXPECT_EQ(layer0.scatterMapping.colorMapping.maxValue, "#f3f717ff");
    EXPECT_EQ(layer0.scatterMapping.sizeMapping.type, "contiguous");
    EXPECT_EQ(layer0.scatterMapping.sizeMapping.minValue, 3);
    EXPECT_EQ(layer0.scatterMapping.sizeMapping.maxValue, 12);
    EXPECT_EQ(layer0.scatterStyle.markerShape, "circle");
    EXPECT_EQ(layer0.scatterStats.meanPointShape, "diamond");
    EXPECT_EQ(layer0.scatterStats.meanPointSize, 10);
    EXPECT_EQ(layer0.scatterConfig.domainPadding, 0.05f);
    EXPECT_EQ(layer0.histogramMapping.dataAxis, HistogramDataAxis::X);
    EXPECT_EQ(layer0.histogramMapping.colorMapping.minValue, "#3355aaff");
    EXPECT_EQ(layer0.histogramStats.medianLineColor, "#33aa66");
    EXPECT_EQ(layer0.histogramConfig.valueMode, HistogramValueMode::Count);
}

// Covers repeated keys, empty or unknown enum words, empty objects, null after a value and an
// empty list.
TEST(CompileTemplate, RepeatedNamesEmptyWordsAndNullsFollowTheirRules) {
    const PlotSpec spec = compileText(R"({
      "figure": {"width": 10, "width": 20, "titlePlacement": "-"},
      "datasets": [{"name": "d", "schema": {"x": "string", "x": " Number "}}],
      "panels": [{"xAxis": {"titlePosition": "", "min": 1, "min": null},
                  "layers": [{"type": "histogram", "axisData": {}, "mapping": {"data": {"field": "v"}},
                              "config": {"valueMode": ""}},
                             {"mapping": {"size": {"sizeMapping-scatter": {"values": []}}}}]}]})");
    EXPECT_EQ(spec.figure.width, 10u);  // first occurrence counts
    // The unknown word "-" falls back to the default Center instead of raising an error.
    EXPECT_EQ(spec.figure.titlePlacement, FigureTitlePlacement::Center);
    // A schema keeps the last type of a repeated field name.
    const auto& schema = spec.datasets.at(0).schema;
    ASSERT_EQ(schema.size(), 1u);
    EXPECT_EQ(schema.at("x"), DatasetFieldType::Number);
    const PanelSpec& p = spec.panels.at(0);
    // An empty word also falls back to the default, here Center.
    EXPECT_EQ(p.xAxis.titlePosition, AxisTitlePosition::Center);
    // min is read from its first occurrence, 1, so the later null does not unset it.
    EXPECT_EQ(p.xAxis.min, Box(1));
    const LayerSpec& h = p.layers.at(0);
    // An empty axisData object leaves both roles Primary.
    EXPECT_EQ(h.axisData.y, AxisRole::Primary);
    EXPECT_EQ(h.histogramMapping.dataField, "v");
    // A data mapping without an axis uses the default X.
    EXPECT_EQ(h.histogramMapping.dataAxis, HistogramDataAxis::X);
    // An empty valueMode falls back to Count.
    EXPECT_EQ(h.histogramConfig.valueMode, HistogramValueMode::Count);
    // An explicit empty values list replaces the default values instead of being ignored.
    EXPECT_TRUE(p.layers.at(1).scatterMapping.sizeMapping.values.empty());
}

// Writes value with no whitespace and members in document order, so two calls on an unchanged
// document return identical text.
std::string compactJson(const JsonValue& value) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value.Accept(writer);
    return buffer.GetString();
}

// kEveryKey holds nulls and words padded with spaces, so any change compilation made while reading
// them would show up in the text.
TEST(CompileTemplate, LeavesTheDocumentAsItWas) {
    const TemplateDocument doc = parseJsonText(kEveryKey, "test template");
    const std::string before = compactJson(doc);
    compileTemplateToSpec(doc);
    // Equal text before and after means compileTemplateToSpec left the document unchanged.
    EXPECT_EQ(compactJson(doc), before);
}

}  // namespace
