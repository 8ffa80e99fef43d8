// 1. renderTextEngine: registerFonts fills the state's text engine with the
//    template's "fonts" list, or, without one, a temporary StbTextEngine held
//    by the caller (CpuRenderer::writePng paints text through it).
// 2. compileTemplateToSpec: the template document becomes the PlotSpec.
// 3. buildBoundIR: the PlotSpec's datasets and layers bound to the state's columns.
// 4. resolvePlotIR: the figure in pixels, every visible part a finished record.
// 5. generateDrawList: the records moved into painting order, layers faded; the
//    list owns everything that is drawn.
// 6. Locals go in reverse: resolved plot, bound IR, spec, then with the caller
//    the temporary engine. CpuRenderer::writePng paints the list between the two.

#include "plot/draw/build_draw_list.h"

#include "plot/bind/bound_ir.h"
#include "plot/draw/draw_list.h"
#include "plot/resolve/resolve_plot.h"
#include "template/compile_template.h"
#include "text/register_fonts.h"

#include <utility>

Kestrin::ITextEngine& renderTextEngine(const PlotState& state, std::optional<Kestrin::StbTextEngine>& temporary) {
    Kestrin::ITextEngine& engine = state.textEngine != nullptr ? *state.textEngine : temporary.emplace();
    registerFonts(engine, state);
    return engine;
}

DrawList buildDrawList(const PlotState& state, const Kestrin::ITextEngine& engine) {
    const PlotSpec spec = compileTemplateToSpec(state.templateDoc);
    const BoundIR bound = buildBoundIR(spec, state.datasets);
    ResolvedPlot resolved = resolvePlotIR(spec, bound, &engine);
    return generateDrawList(std::move(resolved));
}

DrawList buildDrawList(const PlotState& state) {
    std::optional<Kestrin::StbTextEngine> temporaryEngine;
    return buildDrawList(state, renderTextEngine(state, temporaryEngine));
}
