/*
 * Turns a histogram's precomputed bins into drawable geometry once the axes are placed. Each bin's
 * series become side-by-side bars that run from 0 to their value along the value axis. Optional
 * mean and median lines cross the data rectangle. A local frame holds both axis domains, the
 * rectangle and the invert flags, so bars and lines map values the same way. Colours are parsed
 * first, and a series' colorIndex picks its category colour.
 */
#include "plot/layers/histogram.h"

#include "plot/resolve/value_parsers.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <utility>

namespace {

// The layer's two axes on the data rectangle, each with its own invert flag.
struct HistogramFrame {
    // Set when the layer binds a y field: bins then run along y and bar lengths along x.
    bool dataOnY = false;
    AxisDomain x;
    AxisDomain y;
    RectF rect;
    bool invertX = false;
    bool invertY = false;

    float mapX(double value) const { return mapAxisValue(value, x, rect, true, invertX); }
    float mapY(double value) const { return mapAxisValue(value, y, rect, false, invertY); }
};

// A line across the whole data rectangle at value on the data axis, from the
// value axis's minimum to its maximum (so it follows an inverted axis).
void addHistogramStatLine(double value, float width, Color color, const HistogramFrame& frame,
                          HistogramGeometry& geometry) {
    PolylineCommand line;
    if (frame.dataOnY) {
        const float py = frame.mapY(value);
        // Mapping the x axis's own minimum and maximum makes the line cover the whole value axis,
        // inverted or not.
        line.points = {{frame.mapX(frame.x.min), py}, {frame.mapX(frame.x.max), py}};
    } else {
        const float px = frame.mapX(value);
        line.points = {{px, frame.mapY(frame.y.min)}, {px, frame.mapY(frame.y.max)}};
    }
    line.color = color;
    line.width = width;
    line.cap = LineCap::Butt;
    line.join = LineJoin::Bevel;
    geometry.lines.push_back(std::move(line));
}

}  // namespace

ResolvedLayer buildHistogramSeries(const LayerContext& context, const HistogramPrecompute& precompute) {
    // The binding follows the order of LayerContext's members, so reordering either changes which
    // value each name gets.
    const auto& [layer, bound, ir, xDomain, yDomain, xAxis, yAxis, dataRect, path] = context;
    const HistogramStyleSpec& style = layer.histogramStyle;
    const Color fill = parseColor(style.fillColor, path + ".style.fillColor");
    const Color stroke = parseColor(style.strokeColor, path + ".style.strokeColor");

    std::vector<Color> binColors;
    if (bound.colorField) {
        const ColorMappingSpec& mapping = layer.histogramMapping.colorMapping;
        // Binning checked that values cover the categories, except for an empty
        // column, which has no bars to colour.
        const std::size_t count = std::min(mapping.categories.size(), mapping.values.size());
        // Prefix for parse error paths, completed with each entry's index and a closing bracket.
        const std::string valuesPath = path + ".mapping.color.colorMapping-histogram.values[";
        binColors.reserve(count);
        for (std::size_t k = 0; k < count; ++k) {
            binColors.push_back(parseColor(mapping.values[k], valuesPath + std::to_string(k) + "]"));
        }
    }

    const HistogramFrame frame{bound.yField != 0, xDomain, yDomain, dataRect, xAxis.invert, yAxis.invert};
    const std::vector<double>& edges = precompute.edges;
    const std::vector<HistogramSeries>& series = precompute.series;
    HistogramGeometry geometry;
    // An empty column has no edges and no series, so it gets neither bars nor mean or median
    // lines.
    if (edges.size() >= 2 && !series.empty()) {
        const std::size_t binCount = edges.size() - 1;
        const double seriesCount = static_cast<double>(series.size());
        geometry.bars.reserve(binCount * series.size());
        for (std::size_t b = 0; b < binCount; ++b) {
            // The series of a bin stand side by side, each in an equal share of its width.
            const double step = (edges[b + 1] - edges[b]) / seriesCount;
            for (std::size_t i = 0; i < series.size(); ++i) {
                const double v = series[i].values[b];
                // Zero counts draw nothing unless empty bins are asked for; those are then
                // zero-length boxes.
                if (!layer.histogramConfig.showEmptyBins && v == 0) continue;
                const double lo = edges[b] + static_cast<double>(i) * step;
                const double hi = edges[b] + static_cast<double>(i + 1) * step;
                float xa, xb, ya, yb;
                if (frame.dataOnY) {
                    xa = frame.mapX(0);
                    xb = frame.mapX(v);
                    ya = frame.mapY(lo);
                    yb = frame.mapY(hi);
                } else {
                    xa = frame.mapX(lo);
                    xb = frame.mapX(hi);
                    ya = frame.mapY(0);
                    yb = frame.mapY(v);
                }
                BoxCommand bar;
                // Taking the minimum corner and absolute sizes keeps the box's width and height
                // non-negative whichever way the axes map, inverted or growing downward.
                bar.rect = {std::min(xa, xb), std::min(ya, yb), std::fabs(xb - xa), std::fabs(yb - ya)};
                const std::int32_t colorIndex = series[i].colorIndex;
                // Series without a colour mapping use the style fill; otherwise colorIndex indexes
                // the parsed category colours.
                bar.fill = colorIndex < 0 ? fill : binColors[static_cast<std::size_t>(colorIndex)];
                bar.stroke = stroke;
                bar.strokeWidth = style.strokeWidth;
                geometry.bars.push_back(bar);
            }
        }
        // Without a single column value the mean and median are meaningless, so neither line is
        // drawn.
        if (precompute.hasStats) {
            const HistogramStatsSpec& stats = layer.histogramStats;
            if (stats.showMeanLine) {
                addHistogramStatLine(precompute.mean, stats.meanLineWidth,
                                     parseColor(stats.meanLineColor, path + ".stats.meanLineColor"), frame,
                                     geometry);
            }
            if (stats.showMedianLine) {
                addHistogramStatLine(precompute.median, stats.medianLineWidth,
                                     parseColor(stats.medianLineColor, path + ".stats.medianLineColor"), frame,
                                     geometry);
            }
        }
    }
    // Bars and lines are moved into the result, carrying the layer's z index and opacity.
    return ResolvedLayer{bound.zIndex, bound.opacity, std::move(geometry)};
}
