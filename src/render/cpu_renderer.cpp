/*
 * Paints a draw list onto a fresh canvas and writes the result as a PNG. paintDrawList first
 * applies any leading clip pushes, so that a box coming right after them can be painted together
 * with the background by makeCanvasWithBox. It then dispatches the remaining commands in order,
 * and each clip push or pop changes the clip that later painting sees. A glyph cache lasts for one
 * painting, and text is drawn only when an engine is given. writeDrawListPng checks the size
 * before painting, and writePng keeps any temporary engine alive until the file is written.
 */
#include "render/cpu_renderer.h"

#include "plot/draw/build_draw_list.h"
#include "render/glyph_cache.h"
#include "render/markers.h"
#include "render/png_writer.h"
#include "render/render_error.h"
#include "render/text_drawing.h"

#include <optional>
#include <ranges>
#include <type_traits>
#include <variant>

namespace CpuRenderer {

RgbaImage paintDrawList(const DrawList& list, const Kestrin::ITextEngine* engine, CancelCheck cancel) {
    ClipStack clips;
    auto next = list.commands.begin();
    // Only the leading pushes are applied here, because the first box must see the clip they
    // leave, just as it would if it were painted in order.
    while (next != list.commands.end() && std::holds_alternative<PushClipRectCommand>(*next)) {
        pushClipRect(std::get<PushClipRectCommand>(*next++), clips, list.width, list.height);
    }
    // A box painted first (a panel's background) is painted with the figure's
    // background, so that an opaque one writes each pixel once.
    const auto* firstBox = next != list.commands.end() ? std::get_if<BoxCommand>(&*next) : nullptr;
    RgbaImage canvas = firstBox != nullptr
                           ? makeCanvasWithBox(list.width, list.height, list.background, currentClip(clips), *firstBox, cancel)
                           : makeCanvas(list.width, list.height, list.background);
    // The first box is already on the canvas, and skipping it here keeps it from being blended a
    // second time.
    if (firstBox != nullptr) ++next;
    GlyphCache glyphs;
    for (const DrawCommand& command : std::ranges::subrange(next, list.commands.end())) {
        // A command's own cost, its pixels apart (a text laid out, a clip pushed),
        // counted as a thousand pixels' work.
        cancel.count(1024);
        std::visit(
            [&](const auto& item) {
                using Item = std::decay_t<decltype(item)>;
                if constexpr (std::is_same_v<Item, BoxCommand>) {
                    drawBox(canvas, currentClip(clips), item, cancel);
                } else if constexpr (std::is_same_v<Item, PolylineCommand>) {
                    drawPolyline(canvas, currentClip(clips), item, cancel);
                } else if constexpr (std::is_same_v<Item, TextCommand>) {
                    if (engine != nullptr) drawText(canvas, currentClip(clips), item, *engine, glyphs, cancel);
                } else if constexpr (std::is_same_v<Item, MarkersCommand>) {
                    drawMarkers(canvas, currentClip(clips), item, cancel);
                } else if constexpr (std::is_same_v<Item, PushClipRectCommand>) {
                    pushClipRect(item, clips, canvas.width, canvas.height);
                } else {
                    // Any other alternative is taken as a clip pop, and popping an empty stack
                    // does nothing.
                    popClipRect(clips);
                }
            },
            command);
    }
    return canvas;
}

void writeDrawListPng(const DrawList& list, const Kestrin::ITextEngine* engine, const std::filesystem::path& path,
                      CancelCheck cancel) {
    // Checked before paintDrawList, so that no canvas is allocated for an image that cannot be
    // written.
    if (list.width == 0 || list.height == 0) throwWritePngFailure("image buffer is empty");
    checkFitsPngEncoder(list.width, list.height, path);
    // The check is passed by value, so the encoder starts from this call's count rather than from
    // what painting counted.
    writePngFile(paintDrawList(list, engine, cancel), path, cancel);
}

// The temporary engine, if any, outlives the painting: text is painted through it.
void writePng(const PlotState& state, const std::filesystem::path& path, CancelCheck cancel) {
    std::optional<Kestrin::StbTextEngine> temporaryEngine;
    const Kestrin::ITextEngine& engine = renderTextEngine(state, temporaryEngine);
    writeDrawListPng(buildDrawList(state, engine), &engine, path, cancel);
}

}  // namespace CpuRenderer
