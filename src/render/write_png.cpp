// 1. Engine: the state's text engine; without one, a temporary StbTextEngine
//    filled by registerFonts from the template's "fonts" list.
// 2. compileTemplateToSpec, buildBoundIR, resolvePlotIR, generateDrawList: the
//    template becomes the draw list, every stage's exception passing unchanged.
// 3. The PlotSpec, BoundIR and ResolvedPlot are released before painting: the
//    list owns everything that is drawn.
// 4. writeDrawListPng: size checks before the canvas exists, the background
//    copied into every pixel together with a box that leads the list (a
//    panel's background), each command painted in order under the clip stack
//    with a glyph cache of this call, the canvas encoded in memory and written
//    to the file with every step checked. Painting and encoding count their
//    work into the caller's cancel check, whose exception abandons them before
//    the file is opened.
// 5. The list, the canvas and last the temporary engine go with the call.

#include "render/cpu_renderer.h"

#include "plot/bind/bound_ir.h"
#include "plot/draw/draw_list.h"
#include "plot/resolve/resolve_plot.h"
#include "template/compile_template.h"
#include "text/register_fonts.h"
#include "text/stb_text_engine.h"

#include <optional>
#include <utility>

namespace CpuRenderer {

void writePng(const PlotState& state, const std::filesystem::path& path, CancelCheck cancel) {
    std::optional<Kestrin::StbTextEngine> temporaryEngine;
    const Kestrin::ITextEngine* engine = state.textEngine;
    if (engine == nullptr) {
        registerFonts(temporaryEngine.emplace(), state);
        engine = &*temporaryEngine;
    }
    DrawList list;
    {
        const PlotSpec spec = compileTemplateToSpec(state.templateDoc);
        const BoundIR bound = buildBoundIR(spec, state.datasets);
        list = generateDrawList(resolvePlotIR(spec, bound, engine));
    }
    writeDrawListPng(list, engine, path, cancel);
}

}  // namespace CpuRenderer
