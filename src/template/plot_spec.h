/*
 * Plain records form one tree. PlotSpec holds the figure, the datasets, the layout and the panels.
 * The figure holds its title and its legends, each legend its elements. Each panel holds a title,
 * four axes and its layers, each layer with a complete scatter group and a complete histogram
 * group. Because every record defaults operator==, two whole plots compare with a single ==. Float
 * members compare with ==, so a record holding a NaN is unequal even to a copy of itself.
 */
#pragma once
// The typed plot records compiled from a template for one render.
// Every record is a plain value that compares member by member; its member
// initialisers and the make...Defaults functions below are the compiler's own
// defaults, the only ones a render sees (the built-in templates of
// get_complete_json are a separate set).

#include "base/text_enums.h"
#include "template/spec_enums.h"

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

// An explicit rectangle; an unset part is worked out by whoever places the box.
struct BoxSpec {
    std::optional<float> x = std::nullopt;
    std::optional<float> y = std::nullopt;
    std::optional<float> width = std::nullopt;
    std::optional<float> height = std::nullopt;

    // Two boxes are equal only when each part has the same engaged state and the same value.
    bool operator==(const BoxSpec&) const = default;
};

// Each owner sets all four (figure 24, panel 12, legend 8).
struct PaddingSpec {
    // Aggregate initialisation such as {8, 8, 8, 8} fills these in the order left, right, top,
    // bottom.
    float left = 0;
    float right = 0;
    float top = 0;
    float bottom = 0;

    bool operator==(const PaddingSpec&) const = default;
};

// Font style, colour and alignment stay words here; resolution parses them.
struct TextSpec {
    bool visible = false;
    std::string text;
    // Members that a make...Defaults function leaves unnamed keep these initialisers, e.g.
    // fontFamily "Default" and fontStyle "normal" in every preset below.
    std::string fontFamily = "Default";
    float fontSize = 16;
    std::uint16_t fontWeight = 400;
    std::string fontStyle = "normal";
    std::string color = "#111111";
    std::string overflow = "clip";  // type-checked only
    bool clip = true;
    std::string hAlign = "left";
    std::string vAlign = "top";
    TextOrientation orientation = TextOrientation::Horizontal;
    TextWrapMode wrapMode = TextWrapMode::None;
    TextBoxSizeMode widthMode = TextBoxSizeMode::Auto;
    TextBoxSizeMode heightMode = TextBoxSizeMode::Auto;
    BoxSpec box;

    bool operator==(const TextSpec&) const = default;
};

// Designated initialisers must name members in declaration order, so reordering TextSpec members
// breaks these presets. The box sets only a height of 24, leaving x, y and width unset.
inline TextSpec makePanelTitleDefaults() {
    return TextSpec{.visible = false, .text = "", .fontSize = 16, .fontWeight = 400, .color = "#111111",
                    .hAlign = "left", .vAlign = "top", .box = {.height = 24.0f}};
}

// Matches makeFigureTitleDefaults except that vAlign is "middle" rather than "top".
inline TextSpec makeLegendLabelDefaults() {
    return TextSpec{.visible = true, .text = "Untitled Plot", .fontSize = 24, .fontWeight = 700,
                    .color = "#111111", .hAlign = "left", .vAlign = "middle", .box = {.height = 40.0f}};
}

inline TextSpec makeFigureTitleDefaults() {
    return TextSpec{.visible = true, .text = "Untitled Plot", .fontSize = 24, .fontWeight = 700,
                    .color = "#111111", .hAlign = "left", .vAlign = "top", .box = {.height = 40.0f}};
}

// An empty box leaves all four parts to whoever places each tick label.
inline TextSpec makeTickLabelDefaults() {
    return TextSpec{.visible = true, .text = "", .fontSize = 12, .fontWeight = 400, .color = "#333333",
                    .hAlign = "left", .vAlign = "top", .box = {}};
}

struct AxisSpec {
    bool visible = true;
    bool axisLineVisible = true;
    bool tickLineVisible = true;
    // An AxisSpec built directly keeps TextSpec{} here: hidden, empty text, size 16.
    TextSpec title;  // set by makeXAxisDefaults / makeYAxisDefaults
    AxisTitlePosition titlePosition = AxisTitlePosition::Center;
    std::string scale = "linear";
    std::optional<float> min;
    std::optional<float> max;
    bool invert = false;
    bool grid = true;
    std::string gridColor = "#e0e0e0";
    float gridWidth = 1;
    std::string lineColor = "#666666";
    float lineWidth = 1;
    std::string tickColor = "#666666";
    float tickWidth = 1;
    float tickLength = 6;
    // The tick defaults are 5 ticks, no minor ticks (showMinorTicks false, minorTickCount 0),
    // ticks of length 6 with labels 2 away.
    std::uint32_t tickCount = 5;
    std::vector<double> tickValues;  // type-checked only
    float tickValueGap = 2;
    std::string tickLabelFormat = "auto";
    // Each axis gets its own copy of the tick label preset, so changing one axis leaves the others
    // as they were.
    TextSpec tickLabel = makeTickLabelDefaults();
    bool showMinorTicks = false;
    std::uint32_t minorTickCount = 0;

    bool operator==(const AxisSpec&) const = default;
};

inline AxisSpec makeXAxisDefaults() {
    AxisSpec axis;
    axis.title = TextSpec{.visible = true, .text = "X", .fontSize = 14, .fontWeight = 400, .color = "#222222",
                          .hAlign = "left", .vAlign = "top", .box = {.height = 20.0f}};
    return axis;
}

// Differs from the X preset in text "Y", weight 500 and centred, middle alignment; size 14, colour
// and box height 20 are the same.
inline AxisSpec makeYAxisDefaults() {
    AxisSpec axis;
    axis.title = TextSpec{.visible = true, .text = "Y", .fontSize = 14, .fontWeight = 500, .color = "#222222",
                          .hAlign = "center", .vAlign = "middle", .box = {.height = 20.0f}};
    return axis;
}

// The secondary axes start as their primary's defaults, hidden.
inline AxisSpec makeHidden(AxisSpec axis) {
    axis.visible = false;
    return axis;
}

struct LegendElementSpec {
    std::string id = "legend_element_1";  // type-checked only
    TextSpec label = makeLegendLabelDefaults();
    std::string iconShape = "square";
    std::string iconColor = "#0d37f0ff";
    float iconSize = 24;
    float labelGap = 12;
    BoxSpec iconBox;

    bool operator==(const LegendElementSpec&) const = default;
};

struct LegendSpec {
    std::string id = "legend_1";  // type-checked only
    bool visible = false;
    bool overlay = true;
    LegendPlacement placement = LegendPlacement::Top;
    std::string background = "#ffffff";
    std::string borderColor = "#cccccc";
    float borderWidth = 0;
    // Named as four separate values, so a legend's padding can be set unevenly, unlike an owner's
    // single figure.
    PaddingSpec padding{8, 8, 8, 8};
    float gap = 12;
    BoxSpec box;
    std::vector<LegendElementSpec> legendElements;

    bool operator==(const LegendSpec&) const = default;
};

struct FigureSpec {
    std::uint32_t width = 1200;
    std::uint32_t height = 800;
    std::uint32_t dpi = 96;  // type-checked only
    std::string background = "#ffffff";
    PaddingSpec padding{24, 24, 24, 24};
    TextSpec title = makeFigureTitleDefaults();
    FigureTitlePlacement titlePlacement = FigureTitlePlacement::Center;
    // Starts empty; LegendSpec.visible defaults to false, so a default legend shows nothing.
    std::vector<LegendSpec> legends;

    bool operator==(const FigureSpec&) const = default;
};

struct LayoutSpec {
    std::uint32_t rows = 1;
    std::uint32_t cols = 1;
    float gap = 16;

    bool operator==(const LayoutSpec&) const = default;
};

struct DatasetSpec {
    std::string name;
    // unordered_map equality compares contents only, so two schemas with the same fields and types
    // are equal whatever their insertion order.
    std::unordered_map<std::string, DatasetFieldType> schema;

    bool operator==(const DatasetSpec&) const = default;
};

// Shared by the scatter and histogram colour mappings, which differ in defaults.
struct ColorMappingSpec {
    std::string type = "bins";
    // The empty categories and values lists here are what the scatter and histogram colour
    // mappings inherit, since their initialisers name only type and the end values.
    std::vector<std::string> categories = {};
    std::vector<std::string> values = {};
    std::string minValue;
    std::string maxValue;

    bool operator==(const ColorMappingSpec&) const = default;
};

struct SizeMappingSpec {
    std::string type = "contiguous";
    std::vector<std::string> categories;
    std::vector<float> values;
    // A contiguous size mapping starts from the range 3 to 12, wider on both sides than the fixed
    // marker size of 12 would suggest.
    float minValue = 3;
    float maxValue = 12;

    bool operator==(const SizeMappingSpec&) const = default;
};

// Chooses a marker shape per category.
struct LabelMappingSpec {
    // Two parallel lists of words; nothing here ties their lengths together.
    std::vector<std::string> categories;
    std::vector<std::string> values;

    bool operator==(const LabelMappingSpec&) const = default;
};

struct AxisDataSpec {
    // Both roles start as Primary, so a default layer draws on the panel's primary x and y axes.
    AxisRole x = AxisRole::Primary;
    AxisRole y = AxisRole::Primary;

    bool operator==(const AxisDataSpec&) const = default;
};

struct ScatterMappingSpec {
    std::string xField;
    std::string yField;
    std::string colorField;
    // Only type and the two end values are named; categories and values stay empty.
    ColorMappingSpec colorMapping{.type = "bins", .minValue = "#150353ff", .maxValue = "#f3f717ff"};
    std::string sizeField;
    SizeMappingSpec sizeMapping;
    std::string labelField;
    LabelMappingSpec labelMapping;

    bool operator==(const ScatterMappingSpec&) const = default;
};

struct ScatterStyleSpec {
    std::string markerShape = "circle";
    std::string fillColor = "#3366cc";
    std::string strokeColor = "#1f3f7f";
    float strokeWidth = 0;
    float markerSize = 12;

    bool operator==(const ScatterStyleSpec&) const = default;
};

struct ScatterStatsSpec {
    bool showMeanPoint = false;
    std::string meanPointShape = "diamond";
    std::string meanPointColor = "#ff6633";
    std::string meanPointStrokeColor = "#aa3311";
    float meanPointStrokeWidth = 1;
    float meanPointSize = 10;

    bool operator==(const ScatterStatsSpec&) const = default;
};

struct ScatterConfigSpec {
    float jitterX = 0;
    float jitterY = 0;
    // The defaults give a domain padding of 0.05 for both layer kinds and no jitter for scatter.
    float domainPadding = 0.05f;

    bool operator==(const ScatterConfigSpec&) const = default;
};

struct HistogramMappingSpec {
    std::string dataField;
    HistogramDataAxis dataAxis = HistogramDataAxis::X;
    std::string colorField;
    // minValue and maxValue are kept but unused: histograms map colours by bins only.
    ColorMappingSpec colorMapping{.type = "bins", .minValue = "#3355aaff", .maxValue = "#88aaffff"};

    bool operator==(const HistogramMappingSpec&) const = default;
};

struct HistogramStyleSpec {
    std::string fillColor = "#88aaffb4";
    std::string strokeColor = "#3355aa";
    float strokeWidth = 1;

    bool operator==(const HistogramStyleSpec&) const = default;
};

struct HistogramStatsSpec {
    bool showMeanLine = false;
    std::string meanLineColor = "#ff6633";
    float meanLineWidth = 2;
    bool showMedianLine = false;
    std::string medianLineColor = "#33aa66";
    float medianLineWidth = 2;

    bool operator==(const HistogramStatsSpec&) const = default;
};

struct HistogramConfigSpec {
    // Histogram defaults are 20 bins in Count mode, with empty bins hidden.
    std::uint32_t binCount = 20;
    HistogramValueMode valueMode = HistogramValueMode::Count;
    bool showEmptyBins = false;
    float domainPadding = 0.05f;

    bool operator==(const HistogramConfigSpec&) const = default;
};

// Both parameter groups are always complete; only the group of the layer's type
// is read from the template and used later.
struct LayerSpec {
    std::string id = "layer_1";  // type-checked only
    // Stays a word here; the parsed enumerations cover axis roles, histogram axis and value mode,
    // not the layer type.
    std::string type = "scatter";
    bool visible = true;
    float opacity = 1;
    // Signed, so a layer can be ordered below the default of 0.
    std::int32_t zIndex = 0;
    std::string dataset;  // empty: never bound nor drawn
    AxisDataSpec axisData;
    ScatterMappingSpec scatterMapping;
    ScatterStyleSpec scatterStyle;
    ScatterStatsSpec scatterStats;
    ScatterConfigSpec scatterConfig;
    HistogramMappingSpec histogramMapping;
    HistogramStyleSpec histogramStyle;
    HistogramStatsSpec histogramStats;
    HistogramConfigSpec histogramConfig;

    bool operator==(const LayerSpec&) const = default;
};

struct PanelSpec {
    std::string id = "panel_1";  // type-checked only
    bool visible = true;
    std::string background = "#f8f8f8";
    std::string borderColor = "#cccccc";
    float borderWidth = 1;
    PaddingSpec padding{12, 12, 12, 12};
    // A default panel gets the built-in padding of 12 on each side and a border of width 1.
    bool clipContent = true;  // type-checked only: visible panels always clip
    TextSpec title = makePanelTitleDefaults();
    AxisSpec xAxis = makeXAxisDefaults();
    AxisSpec yAxis = makeYAxisDefaults();
    // Built from the primary presets, then hidden, so showing a secondary axis gives it the same
    // title, ticks and grid as its primary.
    AxisSpec xSecondary = makeHidden(makeXAxisDefaults());
    AxisSpec ySecondary = makeHidden(makeYAxisDefaults());
    std::vector<LayerSpec> layers;  // a template panel always gets at least one

    bool operator==(const PanelSpec&) const = default;
};

struct PlotSpec {
    // Held as a word, so a comparison of versions is one of strings.
    std::string version = "2.0";
    FigureSpec figure;
    std::vector<DatasetSpec> datasets;
    LayoutSpec layout;
    // Empty by default; only a template panel is given a layer, while a PanelSpec built directly
    // has none.
    std::vector<PanelSpec> panels;

    bool operator==(const PlotSpec&) const = default;
};
