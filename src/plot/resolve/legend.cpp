/*
 * Lays figure legends out and then places them, in two passes. layoutLegend builds one row per
 * element (the icon, then an optional label measured through the text engine) and adds rows,
 * padding and gaps into the legend's size. placeLegends groups the laid-out legends by overlay
 * flag and placement, stacks each group in its area, and calls placeLegend. placeLegend walks a
 * cursor down the rows to set icon centres and label boxes. Placing moves icons and labels out of
 * the LaidOutLegend, so each one is meant to be placed once. Error paths read like
 * "figure.legends[2].legendElements[0].iconSize".
 */
#include "plot/resolve/legend.h"

#include "plot/resolve/resolve_error.h"
#include "plot/resolve/text_box.h"
#include "plot/resolve/value_parsers.h"

#include <array>
#include <cstddef>
#include <string>
#include <utility>

namespace {

std::string legendPath(std::uint64_t legendIndex) {
    return "figure.legends[" + std::to_string(legendIndex) + "]";
}

std::string elementPath(const std::string& legend, std::size_t element) {
    return legend + ".legendElements[" + std::to_string(element) + "]";
}

// An unset icon box side falls back to iconSize, so iconSize 10 with iconBox.width 16 gives a
// 16×10 box. With a visible label, the row width is label width plus labelGap plus icon width, and
// the row height is the taller of label and icon: a 40×12 label, gap 4 and a 10×10 icon give a
// 54×12 row.
LegendEntry layoutEntry(const LegendElementSpec& element, const std::string& path,
                        const Kestrin::ITextEngine* engine) {
    // This is checked before the icon box, so a negative iconSize that fills an unset box side is
    // reported under its own path, not as a negative iconBox.
    if (element.iconSize < 0) throwResolveFailure(quoted(path + ".iconSize") + " must be non-negative");
    if (element.labelGap < 0) throwResolveFailure(quoted(path + ".labelGap") + " must be non-negative");
    const float iconW = element.iconBox.width.value_or(element.iconSize);
    const float iconH = element.iconBox.height.value_or(element.iconSize);
    if (iconW < 0 || iconH < 0) throwResolveFailure(quoted(path + ".iconBox") + " width/height must be non-negative");

    LegendEntry entry;
    const Color color = parseColor(element.iconColor, path + ".iconColor");
    entry.icon.shape = parseMarkerShape(element.iconShape, path + ".iconShape");
    entry.icon.fills = {color};
    entry.icon.stroke = color;
    entry.icon.sizes = {element.iconSize};
    entry.icon.strokeWidth = 0;
    // Unset x and y are 0 here; placeLegend reads the element's own iconBox x and y again and
    // computes positions for the unset ones.
    entry.iconBox = RectF{element.iconBox.x.value_or(0.0f), element.iconBox.y.value_or(0.0f), iconW, iconH};

    entry.rowWidth = iconW;
    entry.rowHeight = iconH;
    if (element.label.visible) {
        const std::string labelPath = path + ".label";
        // Only visible labels are measured, so a legend made only of icons never needs the text
        // engine.
        const MeasuredTextBox measured = measureTextBox(element.label, engine, labelPath);
        entry.label = makeTextCommand(element.label, labelPath, measured.rect);
        entry.rowWidth = (measured.width + element.labelGap) + iconW;
        entry.rowHeight = measured.height > iconH ? measured.height : iconH;
    }
    return entry;
}

// Moves the placed legend's icons and labels out of its laid-out rows.
ResolvedLegend placeLegend(LaidOutLegend& laidOut, const LegendSpec& spec, float x, float y) {
    const std::string path = legendPath(laidOut.legendIndex);
    ResolvedLegend placed;
    placed.background.fill = parseColor(spec.background, path + ".background");
    placed.background.stroke = parseColor(spec.borderColor, path + ".borderColor");
    placed.background.strokeWidth = spec.borderWidth;
    placed.background.rect = RectF{x, y, laidOut.width, laidOut.height};

    // Rows stack down from the top padding. Each row adds its height, and the gap is added only
    // between rows, matching the height that layoutLegend summed.
    float cursor = y + spec.padding.top;
    for (std::size_t j = 0; j < laidOut.entries.size(); ++j) {
        LegendEntry& entry = laidOut.entries[j];
        // Entries were built one per element in element order, so j indexes both lists; at()
        // throws if this spec has fewer elements than the layout.
        const LegendElementSpec& element = spec.legendElements.at(j);
        const float iconW = entry.iconBox.width;
        const float iconH = entry.iconBox.height;
        // An explicit iconBox x or y is used as an absolute figure coordinate, not as an offset
        // from the legend.
        const float iconX = element.iconBox.x ? *element.iconBox.x : x + spec.padding.left;
        // An unset y centres the icon in its row: row height 12, icon height 10 and cursor 30 give
        // y 31 and a centre at 36.
        const float iconY = element.iconBox.y ? *element.iconBox.y : (entry.rowHeight - iconH) * 0.5f + cursor;
        entry.icon.positions = {PointF{iconX + iconW * 0.5f, iconY + iconH * 0.5f}};
        placed.icons.push_back(std::move(entry.icon));
        if (entry.label) {
            RectF& box = entry.label->box;
            const BoxSpec& explicitBox = element.label.box;
            // An unset label x follows the icon's right edge plus labelGap, so the label moves
            // with an explicitly placed icon.
            box.x = explicitBox.x ? *explicitBox.x : (iconW + iconX) + element.labelGap;
            box.y = explicitBox.y ? *explicitBox.y : (entry.rowHeight - box.height) * 0.5f + cursor;
            placed.labels.push_back(std::move(*entry.label));
        }
        cursor += entry.rowHeight;
        // No gap is added after the last row, so the cursor ends at the content height that
        // layoutLegend summed.
        if (j + 1 < laidOut.entries.size()) cursor += spec.gap;
    }
    return placed;
}

}  // namespace

LaidOutLegend layoutLegend(const LegendSpec& legend, std::uint64_t legendIndex, const Kestrin::ITextEngine* engine) {
    const std::string path = legendPath(legendIndex);
    const PaddingSpec& padding = legend.padding;
    // The gap is checked with the padding because both go into the computed size.
    if (padding.left < 0 || padding.right < 0 || padding.top < 0 || padding.bottom < 0 || legend.gap < 0) {
        throwResolveError("legend padding and gap must be non-negative", path);
    }
    LaidOutLegend laidOut;
    laidOut.legendIndex = legendIndex;
    laidOut.entries.reserve(legend.legendElements.size());
    float maxRowWidth = 0;
    float sumRowHeight = 0;
    for (std::size_t j = 0; j < legend.legendElements.size(); ++j) {
        laidOut.entries.push_back(layoutEntry(legend.legendElements[j], elementPath(path, j), engine));
        const LegendEntry& entry = laidOut.entries.back();
        if (entry.rowWidth > maxRowWidth) maxRowWidth = entry.rowWidth;
        sumRowHeight += entry.rowHeight;
    }
    const std::size_t count = laidOut.entries.size();
    // Gaps fall only between rows: three rows with gap 5 add 10, and zero or one row adds nothing.
    const float gaps = count >= 2 ? static_cast<float>(count - 1) * legend.gap : 0.0f;
    // Explicit sizes win even when smaller than the rows.
    laidOut.width = legend.box.width ? *legend.box.width : (padding.left + maxRowWidth) + padding.right;
    laidOut.height = legend.box.height ? *legend.box.height
                                       : ((sumRowHeight + padding.top) + gaps) + padding.bottom;
    // An explicit negative box width or height fails here.
    if (laidOut.width < 0 || laidOut.height < 0) throwResolveFailure("legend box width/height must be non-negative");
    return laidOut;
}

// This runs once per overlay flag. For each group it collects the matching legends and sums their
// heights. It starts the stack at the area top, at the point that centres the sum, or at the point
// that makes the sum end at the area bottom.
void placeLegends(std::vector<LaidOutLegend>& laidOut, const PlotSpec& spec,
                  std::vector<std::optional<ResolvedLegend>>& results, bool overlay, const RectF& area) {
    const std::vector<LegendSpec>& legends = spec.figure.legends;
    constexpr std::array<LegendPlacement, 3> kGroups = {LegendPlacement::Top, LegendPlacement::Center,
                                                        LegendPlacement::Bottom};
    for (const LegendPlacement group : kGroups) {
        std::vector<std::size_t> members;
        float total = 0;
        bool anyFree = false;
        for (std::size_t k = 0; k < laidOut.size(); ++k) {
            const LegendSpec& legend = legends.at(laidOut[k].legendIndex);
            if (legend.overlay != overlay || legend.placement != group) continue;
            members.push_back(k);
            total += laidOut[k].height;
            // The overflow check below applies only when at least one member is stacked, meaning
            // it has no explicit y.
            if (!legend.box.y) anyFree = true;
        }
        // Written so that a NaN total is placed, as NaN passes every size check.
        if (members.empty() || total <= 0) continue;
        if (total > area.height && anyFree) throwResolveFailure("stacked legends exceed their vertical placement area");

        float y = area.y;
        // For an area with y 100 and height 400 and a Center total of 150, the stack starts at y
        // 225.
        if (group == LegendPlacement::Center) y = (area.height - total) * 0.5f + area.y;
        if (group == LegendPlacement::Bottom) y = (area.height - total) + area.y;
        for (const std::size_t k : members) {
            LaidOutLegend& legend = laidOut[k];
            const LegendSpec& legendSpec = legends.at(legend.legendIndex);
            // A legend with no explicit x is right-aligned in the area, so it must fit the area's
            // width.
            if (legend.width > area.width && !legendSpec.box.x) {
                throwResolveFailure("legend width exceeds its horizontal placement area");
            }
            const float x = legendSpec.box.x ? *legendSpec.box.x : (area.x + area.width) - legend.width;
            const float top = legendSpec.box.y ? *legendSpec.box.y : y;
            // Results are indexed by position in laidOut, not by legendIndex, because hidden
            // legends have no laid-out entry.
            results.at(k) = placeLegend(legend, legendSpec, x, top);
            // A legend with an explicit y still advances the stack by its height, so the stacked
            // legends leave room for it.
            y += legend.height;
        }
    }
}
