#include "render/cpu_renderer.h"

#include "render/glyph_cache.h"
#include "render/markers.h"
#include "render/png_writer.h"
#include "render/text_drawing.h"

#include <stdexcept>
#include <type_traits>
#include <variant>

namespace CpuRenderer {

RgbaImage paintDrawList(const DrawList& list, const Kestrin::ITextEngine* engine, CancelCheck cancel) {
    RgbaImage canvas = makeCanvas(list.width, list.height, list.background);
    ClipStack clips;
    GlyphCache glyphs;
    for (const DrawCommand& command : list.commands) {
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
                    popClipRect(clips);
                }
            },
            command);
    }
    return canvas;
}

void writeDrawListPng(const DrawList& list, const Kestrin::ITextEngine* engine, const std::filesystem::path& path,
                      CancelCheck cancel) {
    if (list.width == 0 || list.height == 0) throw std::runtime_error("CpuRenderer::writePng: image buffer is empty");
    checkFitsPngEncoder(list.width, list.height, path);
    writePngFile(paintDrawList(list, engine, cancel), path, cancel);
}

}  // namespace CpuRenderer
