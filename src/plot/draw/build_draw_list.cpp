// 1. Engine: the state's text engine; without one, a temporary StbTextEngine
//    filled by registerFonts from the template's "fonts" list.
// 2. compileTemplateToSpec: the template document becomes the PlotSpec.
// 3. buildBoundIR: the PlotSpec's datasets and layers bound to the state's columns.
// 4. resolvePlotIR: the figure in pixels, every visible part a finished record.
// 5. generateDrawList: the records moved into painting order, layers faded.
// 6. Locals go in reverse: resolved plot, bound IR, spec, temporary engine.

#include "plot/draw/build_draw_list.h"

#include "plot/bind/bound_ir.h"
#include "plot/draw/draw_list.h"
#include "plot/resolve/resolve_plot.h"
#include "template/compile_template.h"
#include "text/register_fonts.h"
#include "text/stb_text_engine.h"

#include <optional>
#include <utility>

DrawList buildDrawList(const PlotState& state) {
    std::optional<Kestrin::StbTextEngine> temporaryEngine;
    const Kestrin::ITextEngine* engine = state.textEngine;
    if (engine == nullptr) {
        registerFonts(temporaryEngine.emplace(), state);
        engine = &*temporaryEngine;
    }
    const PlotSpec spec = compileTemplateToSpec(state.templateDoc);
    const BoundIR bound = buildBoundIR(spec, state.datasets);
    ResolvedPlot resolved = resolvePlotIR(spec, bound, engine);
    return generateDrawList(std::move(resolved));
}
