/*
 * Resolves one panel inside its grid cell. makeBoundLayerMap indexes the bound layers once by a
 * packed panel and layer key, and resolvePanel looks up this panel's layers through that map.
 * resolvePanel takes padding and then the title off the cell, resolves the axis domains from the
 * layers in drawing order, sizes the data rectangle, and builds the four axes and the data clip.
 * It then sends each visible layer to the scatter or histogram builder. Every failure throws, so
 * no partial panel is returned.
 */
#include "plot/resolve/resolve_panel.h"

#include "plot/resolve/axis.h"
#include "plot/resolve/axis_domain.h"
#include "plot/resolve/axis_measure.h"
#include "plot/layers/histogram.h"
#include "plot/bind/layer_path.h"
#include "plot/resolve/resolve_error.h"
#include "plot/layers/scatter.h"
#include "plot/resolve/text_box.h"
#include "plot/resolve/value_parsers.h"

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

namespace {

// The panel index goes in the high 32 bits and the layer index in the low 32: panel 2, layer 5
// gives 0x200000005. Keys are distinct only while both indices fit in 32 bits.
std::uint64_t layerKey(std::uint64_t panelIndex, std::uint64_t layerIndex) { return panelIndex << 32 | layerIndex; }

// The panel's bound layers in drawing order: zIndex, then layer index.
std::vector<const BoundLayer*> drawingOrder(const PanelSpec& panel, std::size_t panelIndex,
                                            const BoundLayerMap& layers) {
    constexpr std::uint64_t limit = std::numeric_limits<std::uint32_t>::max();
    // Layer indices run from 0 to size−1, so a count one past the uint32 maximum still keeps every
    // index within range.
    if (panelIndex > limit || panel.layers.size() > limit + 1) {
        throwResolveFailure("panel/layer index exceeds uint32 range");
    }
    std::vector<const BoundLayer*> found;
    for (std::size_t k = 0; k < panel.layers.size(); ++k) {
        // A panel layer with no bound entry is skipped without an error.
        if (const auto it = layers.find(layerKey(panelIndex, k)); it != layers.end()) found.push_back(it->second);
    }
    // The layer index breaks ties between equal zIndex values, which gives a total order even
    // though std::sort is not stable.
    std::sort(found.begin(), found.end(), [](const BoundLayer* a, const BoundLayer* b) {
        return a->zIndex != b->zIndex ? a->zIndex < b->zIndex : a->layerIndex < b->layerIndex;
    });
    return found;
}

// Half the drawn axis line, the part of it that reaches into the data area.
float halfLine(const AxisSpec& axis) { return axis.visible && axis.axisLineVisible ? axis.lineWidth * 0.5f : 0.0f; }

// Insets the data rectangle by half of each drawn axis line. The primary y line moves the left
// edge, the secondary x line moves the top edge, and the other two shrink the far sides. For
// example, data x 50, width 100, a y line of 2 and a secondary y line of 4 give clip x 51 and
// width 97.
RectF dataClip(const PanelSpec& panel, const RectF& data, const std::string& path) {
    const float hX = halfLine(panel.xAxis);
    const float hY = halfLine(panel.yAxis);
    const float hX2 = halfLine(panel.xSecondary);
    const float hY2 = halfLine(panel.ySecondary);
    const RectF clip{data.x + hY, data.y + hX2, data.width - (hY + hY2), data.height - (hX2 + hX)};
    if (clip.width < 0 || clip.height < 0) {
        throwResolveError("axis line widths leave negative data clip size", path);
    }
    return clip;
}

}  // namespace

// The pointers point into bound.layers, so the map is valid only while that BoundIR lives
// unchanged; a repeated key keeps the later layer.
BoundLayerMap makeBoundLayerMap(const BoundIR& bound) {
    BoundLayerMap map;
    map.reserve(bound.layers.size());
    for (const BoundLayer& layer : bound.layers) map[layerKey(layer.panelIndex, layer.layerIndex)] = &layer;
    return map;
}

ResolvedPanel resolvePanel(const PanelSpec& panel, std::size_t panelIndex, const RectF& cell,
                           const BoundLayerMap& layers, const BoundIR& bound, const Kestrin::ITextEngine* engine) {
    const std::string path = panelPath(panelIndex);
    ResolvedPanel result;
    result.background.rect = cell;
    result.background.fill = parseColor(panel.background, path + ".background");
    result.background.stroke = parseColor(panel.borderColor, path + ".borderColor");
    result.background.strokeWidth = panel.borderWidth;
    // The panel clip is the whole cell, padding included; layers get the narrower dataClipRect.
    result.clipRect = cell;

    const PaddingSpec& padding = panel.padding;
    if (padding.left < 0 || padding.right < 0 || padding.top < 0 || padding.bottom < 0) {
        throwResolveError("panel padding must be non-negative", path);
    }
    const RectF content{cell.x + padding.left, cell.y + padding.top, cell.width - padding.left - padding.right,
                        cell.height - padding.top - padding.bottom};
    // Zero content size is refused as well as negative size.
    if (content.width <= 0 || content.height <= 0) {
        throwResolveError("panel padding leaves no content space", path);
    }

    ResolvedTitle title = resolvePanelTitle(panel, content, panelIndex, engine);
    result.title = std::move(title.title);
    const RectF axisArea{content.x, content.y + title.height, content.width, content.height - title.height};
    if (axisArea.width <= 0 || axisArea.height <= 0) {
        throwResolveError("panel title and padding leave no axis/data space", path);
    }

    // This order is required: domains are resolved from the sorted layers, the data rectangle from
    // the domains, and the axes and clip from the data rectangle.
    const std::vector<const BoundLayer*> sorted = drawingOrder(panel, panelIndex, layers);
    const PanelDomains domains = resolvePanelDomains(panel, panelIndex, sorted, bound);
    const RectF data = resolveDataRect(panel, panelIndex, domains, axisArea, engine, title.height);
    result.xAxis = resolveAxis(panel.xAxis, true, false, data, domains[AxisSlot::X], engine, path + ".xAxis");
    result.yAxis = resolveAxis(panel.yAxis, false, false, data, domains[AxisSlot::Y], engine, path + ".yAxis");
    result.xSecondary = resolveAxis(panel.xSecondary, true, true, data, domains[AxisSlot::XSecondary], engine,
                                    path + ".xSecondary");
    result.ySecondary = resolveAxis(panel.ySecondary, false, true, data, domains[AxisSlot::YSecondary], engine,
                                    path + ".ySecondary");
    result.dataClipRect = dataClip(panel, data, path);

    result.layers.reserve(sorted.size());
    for (const BoundLayer* boundLayer : sorted) {
        if (boundLayer->layerIndex >= panel.layers.size()) {
            throwResolveError("bound layer index out of range", path);
        }
        const LayerSpec& layer = panel.layers[boundLayer->layerIndex];
        if (!layer.visible) continue;
        // The type is trimmed and lowercased before comparison, so " Scatter " matches. A layer
        // whose bound kind disagrees with its type is skipped, and an unknown type throws with the
        // type as written.
        const std::string type = trimLower(layer.type);
        const std::string layerLocation = layerPath(panelIndex, boundLayer->layerIndex);
        // Each layer picks the domain and axis spec of the slot named by its bound axis roles.
        const AxisSlot xSlot = axisSlot(true, boundLayer->xAxisRole, layerLocation + ".axisData.x");
        const AxisSlot ySlot = axisSlot(false, boundLayer->yAxisRole, layerLocation + ".axisData.y");
        const LayerContext context{layer, *boundLayer, bound, domains[xSlot], domains[ySlot], axisSpec(panel, xSlot),
                                   axisSpec(panel, ySlot), data, layerLocation};
        if (type == "scatter") {
            if (boundLayer->kind != LayerKind::Scatter) continue;
            result.layers.push_back(resolveScatterLayer(context));
        } else if (type == "histogram") {
            if (boundLayer->kind != LayerKind::Histogram) continue;
            // The precomputed histograms are looked up by layer index alone, because the domains
            // belong to this panel.
            const auto precompute = domains.histograms.find(boundLayer->layerIndex);
            if (precompute == domains.histograms.end()) {
                throwResolveError("internal histogram precompute missing", layerLocation);
            }
            result.layers.push_back(buildHistogramSeries(context, precompute->second));
        } else {
            throwResolveError("unsupported layer type " + quoted(layer.type), layerLocation + ".type");
        }
    }
    return result;
}
