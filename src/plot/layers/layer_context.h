#pragma once
// What every layer resolver reads of its panel: the layer, its binding, the
// axes its roles select and where its data is drawn.

#include "plot/resolve/axis_domain_types.h"
#include "plot/bind/bound_ir.h"
#include "template/plot_spec.h"

#include <string>

struct LayerContext {
    const LayerSpec& layer;
    const BoundLayer& bound;
    const BoundIR& ir;
    // The domains and specs of the axes the layer's roles select (only invert
    // is read from the specs).
    const AxisDomain& xDomain;
    const AxisDomain& yDomain;
    const AxisSpec& xAxis;
    const AxisSpec& yAxis;
    const RectF& dataRect;
    const std::string& path;  // layerPath of the layer, as its messages name it
};
