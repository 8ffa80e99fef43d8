/*
 * Tests buildHistogramSeries by giving it fixed bin counts through the Bars fixture and comparing
 * the returned boxes and polylines with pixel values worked out by hand. The px and py helpers
 * restate the axis mapping so expected edges can be written as data values. countsOver04 supplies
 * four unit bins over [0, 4] with mean 1.5 and median 3. Each test edits the fixture's layer, axes
 * or domains and calls build again, which also checks that z-index and opacity pass through.
 */
#include "plot/layers/histogram.h"
#include "plot/bind/layer_path.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace {

// Data rectangle as x, y, width, height: x spans 10..110 and y spans 20..220.
const RectF kRect{10, 20, 100, 200};
const Color kFill{0x88, 0xaa, 0xff, 0xb4};
const Color kStroke{0x33, 0x55, 0xaa, 0xff};

// The axis mapping written out for the rectangle above.
float px(double value, double min, double max, bool invert = false) {
    // Value 1 on [0, 4] gives t = 0.25, so x = 35, or 85 when inverted; min must differ from max.
    const double t = (value - min) / (max - min);
    return static_cast<float>(100.0 * (invert ? 1 - t : t)) + 10.0f;
}
float py(double value, double min, double max, bool invert = false) {
    // Non-inverted y grows downward: value 1 on [0, 2] gives 200 * 0.5 + 20 = 120, and the maximum
    // lands on the top edge, 20.
    const double t = (value - min) / (max - min);
    return static_cast<float>(200.0 * (invert ? t : 1 - t)) + 20.0f;
}

// Every expected bar shares kStroke and the 1.5 stroke width set in Bars, so only rectangle and
// fill vary.
BoxCommand bar(float x, float y, float width, float height, Color fill = kFill) {
    return BoxCommand{{x, y, width, height}, fill, kStroke, 1.5f};
}

HistogramPrecompute countsOver04(std::vector<std::vector<double>> series) {
    HistogramPrecompute p;
    p.edges = {0, 1, 2, 3, 4};
    for (std::size_t k = 0; k < series.size(); ++k) {
        // A lone series gets colour index -1; with several, series k gets index k.
        p.series.push_back({series.size() == 1 ? -1 : static_cast<std::int32_t>(k), series[k]});
    }
    p.mean = 1.5;
    p.median = 3;
    p.hasStats = true;
    return p;
}

struct Bars {
    LayerSpec layer;
    BoundLayer bound;
    AxisSpec xAxis;
    AxisSpec yAxis;
    AxisDomain xDomain{0, 4};
    AxisDomain yDomain{0, 2};

    // zIndex and opacity get non-default values so build can check that they reach the resolved
    // layer.
    Bars() {
        layer.type = "histogram";
        layer.histogramStyle.strokeWidth = 1.5f;
        bound.kind = LayerKind::Histogram;
        bound.zIndex = 3;
        bound.opacity = 0.25f;
    }

    // yField = 1 turns the bars horizontal; the swap makes x the count axis [0, 2] and y the data
    // axis [0, 4].
    void dataOnY() {
        bound.yField = 1;
        std::swap(xDomain, yDomain);
    }

    HistogramGeometry build(const HistogramPrecompute& p) const {
        const BoundIR ir;
        const ResolvedLayer resolved =
            buildHistogramSeries({layer, bound, ir, xDomain, yDomain, xAxis, yAxis, kRect, layerPath(0, 1)}, p);
        EXPECT_EQ(resolved.zIndex, 3);
        EXPECT_EQ(resolved.opacity, 0.25f);
        // std::get throws std::bad_variant_access if the geometry is of another kind, failing the
        // test.
        return std::get<HistogramGeometry>(resolved.geometry);
    }
};

TEST(BuildHistogramSeries, VerticalBarsOnNormalAndInvertedAxes) {
    const HistogramPrecompute p = countsOver04({{1, 0, 1, 2}});
    Bars b;
    // Bins are 25 wide; count 1 against the count maximum 2 gives height 100 from y = 120, count 2
    // fills all 200, and the zero bin draws nothing.
    EXPECT_EQ(b.build(p).bars, (std::vector<BoxCommand>{
                                   bar(10, py(1, 0, 2), 25, 100),
                                   bar(60, py(1, 0, 2), 25, 100),
                                   bar(85, 20, 25, 200),
                               }));

    b.xAxis.invert = true;
    b.yAxis.invert = true;  // bars hang from the top, bin 0 on the right
    // Each left edge now comes from the bin's upper edge: bin 0 spans 0..1 and starts at px(1) =
    // 85.
    EXPECT_EQ(b.build(p).bars, (std::vector<BoxCommand>{
                                   bar(px(1, 0, 4, true), 20, 25, 100),
                                   bar(px(3, 0, 4, true), 20, 25, 100),
                                   bar(10, 20, 25, 200),
                               }));
}

TEST(BuildHistogramSeries, HorizontalBarsWhenTheDataLieOnY) {
    const HistogramPrecompute p = countsOver04({{1, 0, 0, 2}});
    Bars b;
    b.dataOnY();  // x is the value axis [0, 2], y the data axis [0, 4]
    // Rows are 50 tall; bin 0 starts at py(1, 0, 4) = 170 and is 50 wide for count 1.
    EXPECT_EQ(b.build(p).bars, (std::vector<BoxCommand>{
                                   bar(10, py(1, 0, 4), 50, 50),
                                   bar(10, 20, 100, 50),
                               }));
    b.xAxis.invert = true;
    b.yAxis.invert = true;
    // Inverted x ends the count-1 bar at the right edge, from x = 60; inverted y moves bin 3 to
    // py(3) = 170.
    EXPECT_EQ(b.build(p).bars, (std::vector<BoxCommand>{
                                   bar(px(1, 0, 2, true), 20, 50, 50),
                                   bar(10, py(3, 0, 4, true), 100, 50),
                               }));
}

TEST(BuildHistogramSeries, ColourSeriesShareEachBinAndEmptyBarsAreOptional) {
    HistogramPrecompute p = countsOver04({{1, 0, 0, 0}, {2, 1, 0, 0}});
    p.edges = {0, 2};  // one bin of width 2 over the x domain [0, 2]
    p.series[0].values = {0};
    p.series[1].values = {2};
    Bars b;
    b.xDomain = {0, 2};
    b.bound.colorField = 1;
    b.layer.histogramMapping.colorMapping.categories = {"a", "b"};
    // The third entry has no category and the build is expected to pass it without error;
    // '#00ff0080' carries alpha 128.
    b.layer.histogramMapping.colorMapping.values = {"#ff0000", "#00ff0080", "not parsed"};
    const Color green{0, 255, 0, 128};
    // The empty first half is left out; the second keeps its half-width place.
    EXPECT_EQ(b.build(p).bars, (std::vector<BoxCommand>{bar(60, 20, 50, 200, green)}));

    b.layer.histogramConfig.showEmptyBins = true;  // a zero-height bar at the value axis's zero
    // Six-digit '#ff0000' gets alpha 255; the zero bar sits at y = 220, where count 0 maps.
    EXPECT_EQ(b.build(p).bars,
              (std::vector<BoxCommand>{bar(10, 220, 50, 0, Color{255, 0, 0, 255}), bar(60, 20, 50, 200, green)}));
}

TEST(BuildHistogramSeries, MeanAndMedianLinesSpanTheDataRectangle) {
    const HistogramPrecompute p = countsOver04({{1, 0, 1, 2}});
    Bars b;
    b.layer.histogramStats.showMeanLine = true;
    b.layer.histogramStats.meanLineColor = "#010203";
    b.layer.histogramStats.meanLineWidth = 2.5f;
    b.layer.histogramStats.showMedianLine = true;
    b.layer.histogramStats.medianLineColor = "#0a0b0c0d";
    b.layer.histogramStats.medianLineWidth = 0.5f;
    const Color mean{1, 2, 3, 255};
    const Color median{10, 11, 12, 13};
    const auto line = [](PointF from, PointF to, Color color, float width) {
        return PolylineCommand{{from, to}, color, width, LineCap::Butt, LineJoin::Bevel};
    };
    // Mean 1.5 gives x = 47.5 and median 3 gives 85; lines run from the count axis's zero, y =
    // 220, to its far end.
    const float meanX = px(1.5, 0, 4);
    EXPECT_EQ(b.build(p).lines, (std::vector<PolylineCommand>{
                                    line({meanX, 220}, {meanX, 20}, mean, 2.5f),
                                    line({85, 220}, {85, 20}, median, 0.5f),
                                }));

    b.yAxis.invert = true;  // top to bottom
    EXPECT_EQ(b.build(p).lines[0], line({meanX, 20}, {meanX, 220}, mean, 2.5f));

    b.yAxis.invert = false;
    b.dataOnY();
    b.xAxis.invert = true;  // right to left
    const float meanY = py(1.5, 0, 4);
    // Horizontal now: mean 1.5 on y [0, 4] gives y = 145, drawn from x = 110, where the inverted
    // count axis puts zero.
    EXPECT_EQ(b.build(p).lines[0], line({110, meanY}, {10, meanY}, mean, 2.5f));

    b.yDomain = {5, 5};  // a zero span puts every value at half height
    EXPECT_EQ(b.build(p).lines[1], line({110, 120}, {10, 120}, median, 0.5f));

    HistogramPrecompute empty;
    empty.edges = {0, 0, 0};
    // Degenerate edges with no series give no lines even with both stat lines switched on.
    EXPECT_TRUE(b.build(empty).lines.empty());
    EXPECT_TRUE(b.build(empty).bars.empty());
}

TEST(BuildHistogramSeries, ColourRefusalsInTheirOrder) {
    const std::string L = "panels[0].layers[1]";
    const HistogramPrecompute p = countsOver04({{1, 0, 1, 2}});
    struct Case {
        std::string fill, stroke, binColor, meanColor;
        bool showMean;
        std::string message;
    };
    // Each row corrects the field that failed in the row before, so the rows show the check order:
    // fill, stroke, mapped bin colour, mean colour; later 'x' values are never reached. The last
    // row hides the mean line, so its bad colour raises nothing.
    const Case cases[] = {
        {"", "x", "x", "x", true, "'" + L + ".style.fillColor' color must not be empty"},
        {"#000000", "red", "x", "x", true, "'" + L + ".style.strokeColor' color must start with '#'"},
        {"#000000", "#000000", "#12", "x", true,
         "'" + L + ".mapping.color.colorMapping-histogram.values[1]' color must be '#RRGGBB' or '#RRGGBBAA' (got '#12')"},
        {"#000000", "#000000", "#123456", "#ff", true,
         "'" + L + ".stats.meanLineColor' color must be '#RRGGBB' or '#RRGGBBAA' (got '#ff')"},
        {"#000000", "#000000", "#123456", "#ff", false, ""},
    };
    for (const Case& c : cases) {
        Bars b;
        b.layer.histogramStyle.fillColor = c.fill;
        b.layer.histogramStyle.strokeColor = c.stroke;
        b.bound.colorField = 1;
        b.layer.histogramMapping.colorMapping.categories = {"a", "b"};
        // values[1] is checked even though the single series has colour index -1.
        b.layer.histogramMapping.colorMapping.values = {"#ffffff", c.binColor};
        b.layer.histogramStats.showMeanLine = c.showMean;
        b.layer.histogramStats.meanLineColor = c.meanColor;
        std::string message;
        try {
            b.build(p);
        } catch (const std::runtime_error& e) {
            message = e.what();
        }
        // Refusals arrive as std::runtime_error prefixed 'resolvePlotIR: '; no throw leaves
        // message empty.
        EXPECT_EQ(message, c.message.empty() ? "" : "resolvePlotIR: " + c.message);
    }
}

}  // namespace
