/*
 * Turns one axis spec into draw records along an edge of the data rectangle. edgeOf picks the
 * edge, its length and the outward sign from the horizontal and secondary flags. resolveAxis then
 * adds the axis line, the major and minor tick lines, the grid lines, the tick labels and the
 * title. Colours are parsed before anything is drawn. The title is placed beyond the tallest or
 * widest label measured in the label loop, so labels must be resolved first.
 */
#include "plot/resolve/axis.h"

#include "plot/resolve/axis_measure.h"
#include "plot/resolve/text_box.h"
#include "plot/resolve/value_parsers.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

// The edge an axis stands on: offsets run from start along it (upwards on
// vertical axes); outward is +1 or -1 along the other coordinate.
struct AxisEdge {
    PointF start;
    PointF end;
    float length = 0;  // along the edge
    float cross = 0;   // across the data rectangle, for grid lines
    // With screen y growing downward, the bottom x axis and the right y axis point outward with
    // +1, and the top and left axes with -1.
    float outward = 1;
    bool horizontal = true;

    PointF at(float offset) const {
        // Vertical edges start at the bottom corner, so moving up the edge subtracts from y.
        return horizontal ? PointF{start.x + offset, start.y} : PointF{start.x, start.y - offset};
    }

    PointF moved(PointF point, float distance) const {
        if (horizontal) return {point.x, point.y + outward * distance};
        return {point.x + outward * distance, point.y};
    }

    // The near corner of a box of size (width, height) that lies distance
    // beyond the edge, centred at offset along it.
    PointF boxBeyond(float offset, float distance, float width, float height) const {
        if (horizontal) {
            const float y = start.y + outward * distance;
            // When outward is negative the box lies above or left of the edge, so the near corner
            // is shifted back by its size. On a top axis with start.y 50, distance 10 and height
            // 12, y is 40 and the corner is at 28, so the box spans 28 to 40.
            return {start.x + offset - width / 2, outward < 0 ? y - height : y};
        }
        const float x = start.x + outward * distance;
        return {outward < 0 ? x - width : x, start.y - offset - height / 2};
    }
};

AxisEdge edgeOf(bool horizontal, bool secondary, const RectF& rect) {
    const float right = rect.x + rect.width;
    const float bottom = rect.y + rect.height;
    if (horizontal) {
        const float y = secondary ? rect.y : bottom;
        return {{rect.x, y}, {right, y}, rect.width, rect.height, secondary ? -1.0f : 1.0f, true};
    }
    const float x = secondary ? right : rect.x;
    return {{x, bottom}, {x, rect.y}, rect.height, rect.width, secondary ? 1.0f : -1.0f, false};
}

PolylineCommand line(PointF from, PointF to, Color color, float width) {
    // Butt caps end each line exactly at its endpoints, so tick lines do not overshoot the edge.
    return {{from, to}, color, width, LineCap::Butt, LineJoin::Bevel};
}

// minorCount offsets evenly inside each gap between neighbouring major ticks.
std::vector<float> minorOffsets(const std::vector<float>& majors, std::uint32_t minorCount, std::uint64_t total) {
    std::vector<float> minors;
    minors.reserve(total);
    // The gap is cut into minorCount + 1 parts, widened to 64 bits so the +1 cannot wrap. For
    // majors 0 and 100 with minorCount 3, parts is 4, giving minors at 25, 50 and 75.
    const float parts = static_cast<float>(std::uint64_t{minorCount} + 1);
    for (std::size_t m = 1; m < majors.size(); ++m) {
        const float p0 = majors[m - 1];
        const float p1 = majors[m];
        for (std::uint32_t i = 1; i <= minorCount; ++i) {
            minors.push_back(p0 + static_cast<float>(i) * (p1 - p0) / parts);
        }
    }
    return minors;
}

}  // namespace

ResolvedAxis resolveAxis(const AxisSpec& axis, bool horizontal, bool secondary, const RectF& dataRect,
                         const AxisDomain& domain, const Kestrin::ITextEngine* engine, const std::string& axisPath) {
    ResolvedAxis out;
    // The early return skips every check, so a hidden axis with bad colours does not fail.
    if (!axis.visible) return out;
    checkAxisDecorations(axis, axisPath);
    const AxisEdge edge = edgeOf(horizontal, secondary, dataRect);
    // With tick lines hidden, labels and the title start from the edge itself instead of past the
    // ticks.
    const float tickReach = axis.tickLineVisible ? axis.tickLength : 0;
    // The axis line straddles the edge, so only half its width reaches outward.
    const float lineReach = axis.axisLineVisible ? axis.lineWidth / 2 : 0;

    if (axis.axisLineVisible) {
        out.axisLine = line(edge.start, edge.end, parseColor(axis.lineColor, axisPath + ".lineColor"), axis.lineWidth);
    }
    const std::vector<float> majors = tickPositions(axis.tickCount, axis.tickWidth, edge.length);
    const std::uint64_t minorTotal = minorTickTotal(axis);
    // When minorTickTotal is 0, a count of 0 is passed, so no minor offsets are made.
    const std::vector<float> minors = minorOffsets(majors, minorTotal == 0 ? 0 : axis.minorTickCount, minorTotal);

    Color tickColor;
    if (axis.tickLineVisible) tickColor = parseColor(axis.tickColor, axisPath + ".tickColor");
    // Checked even with the grid off, so a bad colour does not wait for the grid to be turned on.
    const Color gridColor = parseColor(axis.gridColor, axisPath + ".gridColor");
    const std::string labelPath = axisPath + ".tickLabel";
    if (axis.tickLabel.visible) (void)parseColor(axis.tickLabel.color, labelPath + ".color");

    if (axis.tickLineVisible) out.tickLines.reserve(majors.size() + minors.size());
    if (axis.grid) out.gridLines.reserve(majors.size());
    for (const float p : majors) {
        const PointF at = edge.at(p);
        if (axis.tickLineVisible) {
            out.tickLines.push_back(line(at, edge.moved(at, axis.tickLength), tickColor, axis.tickWidth));
        }
        // The grid line runs inward across the whole rectangle to the opposite edge.
        if (axis.grid) out.gridLines.push_back(line(at, edge.moved(at, -edge.cross), gridColor, axis.gridWidth));
    }
    for (const float m : minors) {
        const PointF at = edge.at(m);
        // Minor ticks are half the major tick length.
        out.tickLines.push_back(line(at, edge.moved(at, axis.tickLength / 2), tickColor, axis.tickWidth));
    }

    float labelWidth = 0;
    float labelHeight = 0;
    if (axis.tickLabel.visible) {
        out.tickLabels.reserve(majors.size());
        // One label template is reused for every tick; only its text changes per tick.
        TextSpec label = tickLabelTemplate(axis);
        const float gap = tickReach + axis.tickValueGap;
        for (std::uint32_t i = 0; i < majors.size(); ++i) {
            label.text = formatTickLabel(axis, axisPath, tickValue(domain, i, axis.tickCount, axis.invert));
            const MeasuredTextBox box = measureTickLabel(label, axisPath, i, engine);
            // The running maxima set how far the title must sit beyond the labels.
            labelWidth = std::max(labelWidth, box.width);
            labelHeight = std::max(labelHeight, box.height);
            const PointF corner = edge.boxBeyond(majors[i], gap, box.width, box.height);
            out.tickLabels.push_back(makeTextCommand(label, labelPath, {corner.x, corner.y, box.width, box.height}));
        }
    }

    if (axis.title.visible) {
        const MeasuredTextBox title = measureTextBox(axis.title, engine, axisPath + ".title");
        // Horizontal axes stack the title past the label height, and vertical axes past the label
        // width. With tickLength 5, tickValueGap 4, labelHeight 12 and lineWidth 2, the distance
        // is 5 + 16 + 1 = 22.
        const float labels = axis.tickLabel.visible ? axis.tickValueGap + (horizontal ? labelHeight : labelWidth) : 0;
        const float distance = tickReach + labels + lineReach;
        PointF corner = edge.boxBeyond(axisTitleCentre(axis.titlePosition, majors, edge.length), distance,
                                       title.width, title.height);
        // Each explicit box coordinate overrides its computed coordinate on its own, leaving the
        // other one computed.
        if (axis.title.box.x) corner.x = *axis.title.box.x;
        if (axis.title.box.y) corner.y = *axis.title.box.y;
        out.title = makeTextCommand(axis.title, axisPath + ".title", {corner.x, corner.y, title.width, title.height});
    }
    return out;
}
