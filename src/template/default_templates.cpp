/*
 * Holds the built-in JSON texts that give the defaults of each template object: the master
 * document, a panel, a layer, the scatter and histogram parts, a legend and a legend element. The
 * panel text is assembled at compile time by joinText from shared pieces, so its four axes come
 * from one axis body and differ only in visibility and title. parseDefaultTemplates parses every
 * text into its own fresh document on each call, in the order of the struct's fields.
 */
#include "template/default_templates.h"

#include <array>
#include <cstddef>
#include <string_view>

// Numbers keep their written kind on the way out: 1.0 is a double and comes back
// as 1.0, 1 is an integer. Keep every fraction exactly as it stands here.

namespace {

// Joins string literals at compile time, so the four panel axes are written once.
template <std::size_t... Sizes>
consteval std::array<char, (Sizes + ...) - sizeof...(Sizes)> joinText(const char (&... parts)[Sizes]) {
    // The size is the sum of the literal sizes minus one per literal, dropping each terminating
    // NUL. For example, "ab" and "c" have sizes 3 and 2, giving 5 - 2 = 3 characters "abc" with no
    // terminator.
    std::array<char, (Sizes + ...) - sizeof...(Sizes)> text{};
    std::size_t at = 0;
    auto append = [&](const char* part, std::size_t size) {
        // The loop stops one short of size, so a literal's NUL is never copied.
        for (std::size_t i = 0; i + 1 < size; ++i) text[at++] = part[i];
    };
    (append(parts, Sizes), ...);
    return text;
}

// The joined array has no terminator, so its length must travel with it; this view spans the whole
// array.
template <std::size_t Size>
constexpr std::string_view view(const std::array<char, Size>& text) {
    return std::string_view(text.data(), text.size());
}

// The panels list is empty here; the single panel text below is a separate document.
constexpr char kMaster[] = R"({
    "version": "2.0",
    "fonts": [],
    "figure": {
        "width": 1200, "height": 800, "dpi": 96, "background": "#ffffff",
        "padding": {"left": 24, "right": 24, "top": 24, "bottom": 24},
        "title": {
            "visible": true, "text": "Untitled Plot", "fontFamily": "Default", "fontSize": 24,
            "fontWeight": 700, "fontStyle": "normal", "color": "#111111", "overflow": "clip",
            "clip": true, "orientation": "horizontal", "wrapMode": "none", "widthMode": "auto",
            "heightMode": "auto",
            "box": {"x": null, "y": null, "width": null, "height": 40}
        },
        "titlePlacement": "center",
        "legends": []
    },
    "datasets": [],
    "layout": {"rows": 1, "cols": 1, "gap": 16},
    "panels": []
})";

// Ends in a comma, and the last key is left open, so the axis members that joinText appends follow
// inside the same object.
constexpr char kPanelHead[] = R"({
    "id": "panel_1", "visible": true, "background": "#f8f8f8", "borderColor": "#cccccc",
    "borderWidth": 1,
    "padding": {"left": 56, "right": 24, "top": 24, "bottom": 56},
    "clipContent": true,
    "title": {
        "visible": false, "text": "", "fontFamily": "Default", "fontSize": 16, "fontStyle": "normal",
        "color": "#111111", "overflow": "clip", "clip": true, "orientation": "horizontal",
        "wrapMode": "none", "widthMode": "auto", "heightMode": "auto",
        "box": {"x": null, "y": null, "width": null, "height": 24}
    },)";

// These open an axis object with its visibility. The primary axes use the shown one and the
// secondary axes the hidden one; everything else about an axis is shared.
constexpr char kShownAxis[] = R"({"visible": true,)";
constexpr char kHiddenAxis[] = R"({"visible": false,)";

// Ends just after "title": so that an axis title object comes next.
constexpr char kAxisLines[] = R"(
        "axisLineVisible": true, "tickLineVisible": true, "titlePosition": "center",
        "title": )";

// The X title sets no fontWeight, hAlign or vAlign, while the Y title sets all three; each title
// ends with a comma before the scale members.
constexpr char kXAxisTitle[] = R"({
            "visible": true, "text": "X", "fontFamily": "Default", "fontSize": 14,
            "fontStyle": "normal", "color": "#222222", "overflow": "clip", "clip": true,
            "orientation": "horizontal", "wrapMode": "none", "widthMode": "auto", "heightMode": "auto",
            "box": {"x": null, "y": null, "width": null, "height": 20}
        },)";

// Used for both the Y axis and the secondary Y axis.
constexpr char kYAxisTitle[] = R"({
            "visible": true, "text": "Y", "fontFamily": "Default", "fontSize": 14, "fontWeight": 500,
            "fontStyle": "normal", "color": "#222222", "hAlign": "center", "vAlign": "middle",
            "overflow": "clip", "clip": true, "orientation": "horizontal", "wrapMode": "none",
            "widthMode": "auto", "heightMode": "auto",
            "box": {"x": null, "y": null, "width": null, "height": 20}
        },)";

// Everything of an axis after its title.
constexpr char kAxisScaleAndTicks[] = R"(
        "scale": "linear", "min": null, "max": null, "invert": false,
        "grid": true, "gridColor": "#e0e0e0", "gridWidth": 1,
        "lineColor": "#666666", "lineWidth": 1,
        "tickColor": "#666666", "tickWidth": 1, "tickLength": 6, "tickCount": 5,
        "tickValues": [], "tickValueGap": 2.0, "tickLabelFormat": "auto",
        "tickLabel": {
            "visible": true, "text": "", "fontFamily": "Default", "fontSize": 12, "fontWeight": 400,
            "fontStyle": "normal", "color": "#333333", "overflow": "clip", "clip": true,
            "hAlign": "left", "vAlign": "top", "orientation": "horizontal", "wrapMode": "none",
            "widthMode": "auto", "heightMode": "auto",
            "box": {"x": null, "y": null, "width": null, "height": null}
        },
        "showMinorTicks": false, "minorTickCount": 0
    })";

// Each axis is opened by a visibility piece and closed by kAxisScaleAndTicks, and the joining
// separators supply the commas between axes. The panel's layer list stays empty.
constexpr auto kPanel = joinText(
    kPanelHead,
    "\n    \"xAxis\": ", kShownAxis, kAxisLines, kXAxisTitle, kAxisScaleAndTicks,
    ",\n    \"xSecondary\": ", kHiddenAxis, kAxisLines, kXAxisTitle, kAxisScaleAndTicks,
    ",\n    \"yAxis\": ", kShownAxis, kAxisLines, kYAxisTitle, kAxisScaleAndTicks,
    ",\n    \"ySecondary\": ", kHiddenAxis, kAxisLines, kYAxisTitle, kAxisScaleAndTicks,
    ",\n    \"layers\": []\n}");

// The dataset is empty and mapping, style, stats and config are empty objects; the type-specific
// texts below are separate documents.
constexpr char kLayer[] = R"({
    "id": "layer_1", "type": "scatter", "visible": true, "opacity": 1.0, "zIndex": 0, "dataset": "",
    "axisData": {"x": "primary", "y": "primary"},
    "mapping": {}, "style": {}, "stats": {}, "config": {}
})";

// Every mapping field starts empty, so a default layer maps no data until a template names fields.
constexpr char kScatterMapping[] = R"({
    "x": {"field": ""},
    "y": {"field": ""},
    "color": {
        "field": "",
        "colorMapping-scatter": {
            "type": "bins", "categories": [], "values": [],
            "minValue": "#150353ff", "maxValue": "#f3f717ff"
        }
    },
    "size": {
        "field": "",
        "sizeMapping-scatter": {
            "type": "contiguous", "categories": [], "values": [], "minValue": 3.0, "maxValue": 12.0
        }
    },
    "label": {
        "field": "",
        "labelMapping-scatter": {"categories": [], "values": []}
    }
})";

constexpr char kScatterStyle[] = R"({
    "markerShape": "circle", "fillColor": "#3366cc", "strokeColor": "#1f3f7f",
    "strokeWidth": 1.0, "markerSize": 6.0
})";

constexpr char kScatterStats[] = R"({
    "showMeanPoint": false, "meanPointShape": "diamond", "meanPointColor": "#ff6633",
    "meanPointStrokeColor": "#aa3311", "meanPointStrokeWidth": 1.0, "meanPointSize": 10.0
})";

constexpr char kScatterConfig[] = R"({"jitterX": 0.0, "jitterY": 0.0, "domainPadding": 0.05})";

constexpr char kHistogramMapping[] = R"({
    "data": {"field": "", "axis": "x"},
    "color": {
        "field": "",
        "colorMapping-histogram": {
            "type": "bins", "categories": [], "values": [],
            "minValue": "#3355aaff", "maxValue": "#88aaffff"
        }
    }
})";

constexpr char kHistogramStyle[] = R"({"fillColor": "#88aaff", "strokeColor": "#3355aa", "strokeWidth": 1.0})";

constexpr char kHistogramStats[] = R"({
    "showMeanLine": false, "meanLineColor": "#ff6633", "meanLineWidth": 2.0,
    "showMedianLine": false, "medianLineColor": "#33aa66", "medianLineWidth": 2.0
})";

constexpr char kHistogramConfig[] = R"({
    "binCount": 20, "valueMode": "count", "showEmptyBins": false, "domainPadding": 0.05
})";

constexpr char kLegend[] = R"({
    "id": "legend_1", "visible": false, "overlay": true, "placement": "top",
    "background": "#ffffff", "borderColor": "#cccccc", "borderWidth": 0,
    "padding": {"left": 8, "right": 8, "top": 8, "bottom": 8},
    "gap": 12,
    "box": {"x": null, "y": null, "width": null, "height": null},
    "legendElements": []
})";

constexpr char kLegendElement[] = R"({
    "id": "legend_element_1",
    "label": {
        "visible": true, "text": "Untitled Plot", "fontFamily": "Default", "fontSize": 24,
        "fontWeight": 700, "fontStyle": "normal", "color": "#111111", "overflow": "clip",
        "clip": true, "hAlign": "left", "vAlign": "middle", "orientation": "horizontal",
        "wrapMode": "none", "widthMode": "auto", "heightMode": "auto",
        "box": {"x": null, "y": null, "width": null, "height": 40}
    },
    "iconShape": "square", "iconColor": "#0d37f0ff", "iconSize": 24, "labelGap": 12,
    "iconBox": {"x": null, "y": null, "width": null, "height": null}
})";

}  // namespace

// Each call parses every text again, so callers can change the returned documents without touching
// each other's copies.
DefaultTemplates parseDefaultTemplates() {
    // A braced list runs its initialisers in order: the parse order of the built-in texts.
    return DefaultTemplates{
        parseJsonText(kLegendElement, "normalizeTemplate: legend element defaults"),
        parseJsonText(kLegend, "normalizeTemplate: legend defaults"),
        parseJsonText(kScatterMapping, "normalizeTemplate: scatter mapping defaults"),
        parseJsonText(kScatterStyle, "normalizeTemplate: scatter style defaults"),
        parseJsonText(kScatterStats, "normalizeTemplate: scatter stats defaults"),
        parseJsonText(kScatterConfig, "normalizeTemplate: scatter config defaults"),
        parseJsonText(kHistogramMapping, "normalizeTemplate: histogram mapping defaults"),
        parseJsonText(kHistogramStyle, "normalizeTemplate: histogram style defaults"),
        parseJsonText(kHistogramStats, "normalizeTemplate: histogram stats defaults"),
        parseJsonText(kHistogramConfig, "normalizeTemplate: histogram config defaults"),
        parseJsonText(kLayer, "normalizeTemplate: layer defaults"),
        parseJsonText(view(kPanel), "normalizeTemplate: panel defaults"),
        parseJsonText(kMaster, "normalizeTemplate: master defaults"),
    };
}
