/*
 * Turns a resolved plot into a DrawList: commandCount first sizes the command vector, then a
 * Flattener walks visible panels, legends and the figure title, appending each record in painting
 * order. One template serves a const plot, whose records are copied, and a plot handed over, whose
 * records are moved; layer colours are faded in the stored commands, so the source keeps its
 * alphas.
 */
#include "plot/draw/draw_list.h"

#include <array>
#include <cmath>
#include <type_traits>
#include <utility>

namespace {

// Clamped to [0, 1]; NaN fades to 0 rather than reaching lroundf.
float clampedOpacity(float opacity) {
    if (!(opacity > 0)) return 0;
    return opacity > 1 ? 1 : opacity;
}

void fade(Color& color, float opacity) {
    // With alpha 255 and opacity 0.5 the product 127.5 rounds half away from zero to 128; the
    // clamp keeps the result inside a byte.
    const long alpha = std::lroundf(static_cast<float>(color.a) * opacity);
    color.a = static_cast<std::uint8_t>(alpha <= 0 ? 0 : alpha >= 255 ? 255 : alpha);
}

std::size_t axisCommandCount(const ResolvedAxis& axis) {
    return axis.gridLines.size() + axis.tickLines.size() + axis.tickLabels.size() + (axis.title ? 1 : 0) +
           (axis.axisLine ? 1 : 0);
}

std::size_t layerCommandCount(const ResolvedLayer& layer) {
    // Any geometry that is not a scatter is read as a histogram; std::get throws
    // std::bad_variant_access for anything else.
    if (const auto* scatter = std::get_if<ScatterGeometry>(&layer.geometry)) return scatter->markers.size();
    const auto& histogram = std::get<HistogramGeometry>(layer.geometry);
    return histogram.bars.size() + histogram.lines.size();
}

std::size_t commandCount(const ResolvedPlot& plot) {
    std::size_t count = plot.title ? 1 : 0;
    // Every panel is counted, visible or not, so the total is an upper bound for the list that
    // Flattener builds.
    for (const ResolvedPanel& panel : plot.panels) {
        count += panel.title ? 6u : 5u;  // two pushes, the background box, two pops, the title
        for (const ResolvedAxis* axis : {&panel.xAxis, &panel.yAxis, &panel.xSecondary, &panel.ySecondary}) {
            count += axisCommandCount(*axis);
        }
        for (const ResolvedLayer& layer : panel.layers) count += layerCommandCount(layer);
    }
    // The 1 is the legend background.
    for (const ResolvedLegend& legend : plot.legends) count += 1 + legend.icons.size() + legend.labels.size();
    return count;
}

// Walks a const plot (copying its records) or a plot that is given up (moving
// them); both produce the same list.
template <class Plot>
class Flattener {
    static constexpr bool moving = !std::is_const_v<Plot>;

public:
    explicit Flattener(std::vector<DrawCommand>& out) : out_(out) {}

    void plot(Plot& plot) {
        for (auto& panel : plot.panels) {
            if (panel.visible) this->panel(panel);
        }
        for (auto& legend : plot.legends) {
            emit(legend.background);
            for (auto& icon : legend.icons) emit(icon);
            for (auto& label : legend.labels) emit(label);
        }
        if (plot.title) emit(*plot.title);
    }

private:
    template <class Command>
    std::remove_const_t<Command>& emit(Command& command) {
        if constexpr (moving) {
            // The reference points into the vector; the layer code uses it before the next append,
            // and the reserve made by flatten keeps appends from moving the elements.
            return std::get<Command>(out_.emplace_back(std::move(command)));
        } else {
            return std::get<std::remove_const_t<Command>>(out_.emplace_back(command));
        }
    }

    template <class Commands>
    void emitAll(Commands& commands) {
        for (auto& command : commands) emit(command);
    }

    template <class Panel>
    void panel(Panel& panel) {
        const std::array axes{&panel.xAxis, &panel.yAxis, &panel.xSecondary, &panel.ySecondary};
        // Inside the outer clip come the background, then, for all four axes, grid lines, axis
        // lines, tick lines, tick labels and titles, each kind across every axis before the next
        // kind, so later kinds paint over earlier ones.
        out_.emplace_back(PushClipRectCommand{panel.clipRect});
        emit(panel.background);
        for (auto* axis : axes) emitAll(axis->gridLines);
        for (auto* axis : axes) {
            if (axis->axisLine) emit(*axis->axisLine);
        }
        for (auto* axis : axes) emitAll(axis->tickLines);
        for (auto* axis : axes) emitAll(axis->tickLabels);
        for (auto* axis : axes) {
            if (axis->title) emit(*axis->title);
        }
        // The inner clip confines layers to the data area; the panel title is drawn after it is
        // popped, still inside the outer clip.
        out_.emplace_back(PushClipRectCommand{panel.dataClipRect});
        for (auto& layer : panel.layers) this->layer(layer);
        out_.emplace_back(PopClipRectCommand{});
        if (panel.title) emit(*panel.title);
        out_.emplace_back(PopClipRectCommand{});
    }

    template <class Layer>
    void layer(Layer& layer) {
        const float opacity = clampedOpacity(layer.opacity);
        // lroundf(a x 1) is a again: skip the pass over every fill.
        const bool faded = opacity != 1;
        if (auto* scatter = std::get_if<ScatterGeometry>(&layer.geometry)) {
            for (auto& group : scatter->markers) {
                MarkersCommand& markers = emit(group);
                if (!faded) continue;
                for (Color& fill : markers.fills) fade(fill, opacity);
                fade(markers.stroke, opacity);
            }
            return;
        }
        auto& histogram = std::get<HistogramGeometry>(layer.geometry);
        for (auto& bar : histogram.bars) {
            BoxCommand& box = emit(bar);
            if (!faded) continue;
            fade(box.fill, opacity);
            fade(box.stroke, opacity);
        }
        for (auto& line : histogram.lines) {
            PolylineCommand& polyline = emit(line);
            if (faded) fade(polyline.color, opacity);
        }
    }

    std::vector<DrawCommand>& out_;
};

template <class Plot>
DrawList flatten(Plot& plot) {
    DrawList list;
    list.width = plot.width;
    list.height = plot.height;
    list.background = plot.background;
    // The count is taken before Flattener runs, since in the moving case the records are moved out
    // during the walk.
    list.commands.reserve(commandCount(plot));
    Flattener<Plot>(list.commands).plot(plot);
    return list;
}

}  // namespace

DrawList generateDrawList(const ResolvedPlot& plot) { return flatten(plot); }

// Here plot is a non-const lvalue, so flatten deduces ResolvedPlot and its Flattener moves
// records; the const overload deduces const ResolvedPlot and copies.
DrawList generateDrawList(ResolvedPlot&& plot) { return flatten(plot); }
