/*
 * Measures an axis. Ticks are placed evenly along it, each is labelled with the domain value it
 * stands for, and the label and title sizes become how far the axis reaches out from the data
 * rectangle and past its ends. measureAxis handles one axis, and panelMargins combines a panel's
 * four axes into margins. resolveDataRect subtracts those margins from the content rectangle
 * twice, since tick positions, and so the overhangs, depend on the length measured. A visible axis
 * passes checkAxisDecorations before anything on it is measured.
 */
#include "plot/resolve/axis_measure.h"

#include "plot/bind/layer_path.h"
#include "plot/resolve/resolve_error.h"
#include "plot/resolve/value_parsers.h"

#include <algorithm>
#include <charconv>
#include <system_error>

std::vector<float> tickPositions(std::uint32_t count, float tickWidth, float length) {
    std::vector<float> ticks;
    // No ticks means no labels are measured either, since measureAxis loops over this vector.
    if (count == 0) return ticks;
    // Half a tick width in from each end keeps the end ticks inside the axis.
    float start = 0;
    float end = length;
    if (tickWidth > 0) {
        start = tickWidth / 2;
        end = length - tickWidth / 2;
    }
    // A tick wider than the axis collapses both ends to the centre. E.g. length 4 and tickWidth 10
    // give start 5 and end -1, so both become 2.
    if (end < start) start = end = length / 2;
    ticks.reserve(count);
    if (count == 1) {
        ticks.push_back((start + end) / 2);
        return ticks;
    }
    const float span = end - start;
    const float gaps = static_cast<float>(count - 1);
    // For example, count 3, tickWidth 2 and length 100 give start 1 and end 99, so the ticks fall
    // at 1, 50 and 99.
    for (std::uint32_t i = 0; i < count; ++i) ticks.push_back(start + static_cast<float>(i) * span / gaps);
    return ticks;
}

double tickValue(const AxisDomain& domain, std::uint32_t index, std::uint32_t count, bool invert) {
    const double span = domain.max - domain.min;
    // A single tick shows the domain midpoint, matching the centred single tick of tickPositions.
    if (count == 1) return domain.min + 0.5 * span;
    // For example, domain 0 to 10 with count 3 gives 0, 5 and 10. Inverted, index 0 shows 10.
    const std::uint32_t step = invert ? count - 1 - index : index;
    return domain.min + static_cast<double>(step) / static_cast<double>(count - 1) * span;
}

std::string formatTickLabel(const AxisSpec& axis, const std::string& axisPath, double value) {
    const std::string format = trimLower(axis.tickLabelFormat);
    // Only an empty format or "auto" is accepted; any other word fails at the tickLabelFormat
    // path.
    if (!format.empty() && format != "auto") {
        throwResolveError("unsupported tick label format " + quoted(axis.tickLabelFormat),
                          axisPath + ".tickLabelFormat");
    }
    // to_chars with a precision is printf's form in the C locale, never the process's.
    char buffer[32];
    const std::to_chars_result written =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
    // On an error result the label is empty instead of holding part of a number.
    std::string text(buffer, written.ec == std::errc() ? written.ptr : buffer);
    // Only an exact negative zero prints as "-0"; a tiny negative such as -1e-7 keeps its sign.
    if (text == "-0") text = "0";
    return text;
}

std::uint64_t minorTickTotal(const AxisSpec& axis) {
    // Fewer than two major ticks leave no gap to fill. E.g. 5 ticks with 4 minor each give 4 gaps,
    // so 16.
    if (!axis.tickLineVisible || !axis.showMinorTicks || axis.tickCount < 2) return 0;
    return std::uint64_t{axis.tickCount - 1} * axis.minorTickCount;
}

void checkAxisDecorations(const AxisSpec& axis, const std::string& axisPath) {
    checkLinearScale(axis, axisPath);
    // The scale is checked first, so an unsupported scale is the error reported even when widths
    // are also negative.
    if (axis.lineWidth < 0 || axis.tickWidth < 0 || axis.tickLength < 0 || axis.gridWidth < 0) {
        throwResolveError("negative axis widths/lengths are not allowed", axisPath);
    }
    if (axis.tickCount > maxTickCount) {
        throwResolveError("tickCount must be <= " + std::to_string(maxTickCount), axisPath + ".tickCount");
    }
    if (minorTickTotal(axis) > maxMinorTicks) {
        throwResolveError("minor ticks across the axis must be <= " + std::to_string(maxMinorTicks), axisPath + ".minorTickCount");
    }
}

TextSpec tickLabelTemplate(const AxisSpec& axis) {
    TextSpec spec = axis.tickLabel;
    // Labels are positioned on their ticks, so any x or y given in the template would be ignored
    // anyway. Clearing them here keeps measuring and placing alike.
    spec.box.x.reset();
    spec.box.y.reset();
    return spec;
}

MeasuredTextBox measureTickLabel(const TextSpec& labelSpec, const std::string& axisPath, std::size_t index,
                                 const Kestrin::ITextEngine* engine) {
    MeasuredTextBox box =
        measureTextBox(labelSpec, engine, axisPath + ".tickLabels[" + std::to_string(index) + "]");
    if (box.width < 0 || box.height < 0) throwResolveError("measured tick label size is negative", axisPath);
    return box;
}

float axisTitleCentre(AxisTitlePosition position, const std::vector<float>& ticks, float length) {
    switch (position) {
        case AxisTitlePosition::Start:
            return ticks.empty() ? 0 : ticks.front();
        case AxisTitlePosition::End:
            return ticks.empty() ? length : ticks.back();
        case AxisTitlePosition::Center:
            break;
    }
    // Center, or any value the switch does not list, takes the midpoint of the end ticks, or the
    // axis middle when there are none.
    return ticks.empty() ? length / 2 : (ticks.front() + ticks.back()) / 2;
}

AxisExtents measureAxis(const AxisSpec& axis, bool horizontal, const RectF& rect, const AxisDomain& domain,
                        const Kestrin::ITextEngine* engine, const std::string& axisPath) {
    // An invisible axis takes no room and is not checked.
    if (!axis.visible) return {};
    checkAxisDecorations(axis, axisPath);
    const float length = horizontal ? rect.width : rect.height;
    const std::vector<float> ticks = tickPositions(axis.tickCount, axis.tickWidth, length);

    // Overhangs are measured from the start of the edge: left for horizontal
    // axes, top for vertical ones, whose tick offsets grow from the bottom.
    float startOverhang = 0;
    float endOverhang = 0;
    // before is how far an extent centred on the offset reaches below 0, and after is how far it
    // reaches past length. E.g. a horizontal length of 100 with a 30-wide label at 5 gives before
    // 10, so startOverhang becomes 10.
    const auto overhangAlong = [&](float centre, float extent) {
        const float before = extent / 2 - centre;
        const float after = centre + extent / 2 - length;
        startOverhang = std::max(startOverhang, horizontal ? before : after);
        endOverhang = std::max(endOverhang, horizontal ? after : before);
    };

    float labelWidth = 0;
    float labelHeight = 0;
    if (axis.tickLabel.visible) {
        TextSpec label = tickLabelTemplate(axis);
        for (std::uint32_t i = 0; i < ticks.size(); ++i) {
            label.text = formatTickLabel(axis, axisPath, tickValue(domain, i, axis.tickCount, axis.invert));
            const MeasuredTextBox box = measureTickLabel(label, axisPath, i, engine);
            labelWidth = std::max(labelWidth, box.width);
            labelHeight = std::max(labelHeight, box.height);
            overhangAlong(ticks[i], horizontal ? box.width : box.height);
        }
    }

    float titleThickness = 0;
    bool titleTakesRoom = false;
    if (axis.title.visible) {
        const MeasuredTextBox title = measureTextBox(axis.title, engine, axisPath + ".title");
        // A title with its along-axis coordinate set is placed explicitly, so it cannot overhang
        // the axis ends.
        const bool placedAlong = horizontal ? axis.title.box.x.has_value() : axis.title.box.y.has_value();
        if (!placedAlong) {
            overhangAlong(axisTitleCentre(axis.titlePosition, ticks, length), horizontal ? title.width : title.height);
        }
        // A title with its cross-axis coordinate set takes no thickness outward from the edge.
        titleTakesRoom = !(horizontal ? axis.title.box.y.has_value() : axis.title.box.x.has_value());
        titleThickness = horizontal ? title.height : title.width;
    }

    const float line = axis.axisLineVisible ? axis.lineWidth / 2 : 0;
    const float tick = axis.tickLineVisible ? axis.tickLength : 0;
    // Where the title starts is where the axis places it: beyond the label gap
    // even when there are no labels to fill it.
    const float labelBand = axis.tickLabel.visible ? axis.tickValueGap + tick + (horizontal ? labelHeight : labelWidth)
                                                   : tick;
    // Labels count toward thickness only when there is at least one tick to label.
    const float labels = !ticks.empty() && axis.tickLabel.visible ? labelBand : 0;
    const float withTitle = titleTakesRoom ? labelBand + line + titleThickness : 0;
    // Thickness is the widest of the bands. Overhangs are clamped at zero, since labels lying well
    // inside the axis must not shrink the margins.
    return {std::max({line, tick, labels, withTitle}), std::max(startOverhang, 0.0f), std::max(endOverhang, 0.0f)};
}

PanelMargins panelMargins(const PanelSpec& panel, std::size_t panelIndex, const PanelDomains& domains,
                          const RectF& rect, const Kestrin::ITextEngine* engine, float titleBand) {
    const std::string path = panelPath(panelIndex);
    const AxisExtents x = measureAxis(panel.xAxis, true, rect, domains[AxisSlot::X], engine, path + ".xAxis");
    const AxisExtents x2 =
        measureAxis(panel.xSecondary, true, rect, domains[AxisSlot::XSecondary], engine, path + ".xSecondary");
    // In the margins below, y stands on the left, y2 on the right, x2 on top and x at the bottom.
    // Each side takes the larger of that axis's thickness and the end overhangs of the
    // perpendicular axes. The top subtracts titleBand from the vertical overhangs, e.g. an
    // overhang of 8 under a band of 20 adds nothing.
    const AxisExtents y = measureAxis(panel.yAxis, false, rect, domains[AxisSlot::Y], engine, path + ".yAxis");
    const AxisExtents y2 =
        measureAxis(panel.ySecondary, false, rect, domains[AxisSlot::YSecondary], engine, path + ".ySecondary");
    // The vertical axes' top labels may reach into the panel title band.
    return {std::max({x.startOverhang, x2.startOverhang, y.thickness}),
            std::max({x.endOverhang, x2.endOverhang, y2.thickness}),
            std::max({std::max(y.startOverhang, y2.startOverhang) - titleBand, 0.0f, x2.thickness}),
            std::max({y.endOverhang, y2.endOverhang, x.thickness})};
}

RectF resolveDataRect(const PanelSpec& panel, std::size_t panelIndex, const PanelDomains& domains,
                      const RectF& content, const Kestrin::ITextEngine* engine, float titleBand) {
    const auto shrink = [&](const PanelMargins& margins) {
        const RectF rect{content.x + margins.left, content.y + margins.top,
                         content.width - margins.left - margins.right, content.height - margins.top - margins.bottom};
        // A margin total that uses up the whole width or height fails instead of producing an
        // empty or negative data rectangle.
        if (rect.width <= 0 || rect.height <= 0) {
            throwResolveError("axis decorations leave no data space", panelPath(panelIndex));
        }
        return rect;
    };
    const RectF first = shrink(panelMargins(panel, panelIndex, domains, content, engine, titleBand));
    // The second margins are measured along the first rectangle's lengths but subtracted from the
    // original content, not from the first rectangle.
    return shrink(panelMargins(panel, panelIndex, domains, first, engine, titleBand));
}
