#pragma once
// The CPU renderer: a draw list painted onto an RGBA canvas and written as a PNG
// file. Nothing outlives one call but the file.

#include "plot/resolve/draw_commands.h"
#include "plot/bind/plot_state.h"
#include "render/cancel_check.h"
#include "render/canvas.h"
#include "text/text_engine.h"

#include <filesystem>

namespace CpuRenderer {

// The canvas of the list's size and background with every command painted in
// order; text only when an engine is given. The check's exception abandons the
// painting.
RgbaImage paintDrawList(const DrawList& list, const Kestrin::ITextEngine* engine, CancelCheck cancel = {});

// Refuses an empty list ("CpuRenderer::writePng: image buffer is empty") and one
// too large to encode ("CpuRenderer::writePng: canvas <width>x<height> is too
// large to write '<path>'") before allocating the canvas, then paints and writes
// the file. Abandoned by the check, it leaves the path as it was.
void writeDrawListPng(const DrawList& list, const Kestrin::ITextEngine* engine, const std::filesystem::path& path,
                      CancelCheck cancel = {});

// The whole pipeline for the state, painted and written to the path, with
// renderTextEngine's engine: the template's "fonts" list registered into the
// state's text engine, or into a temporary one. Pipeline exceptions and the
// check's pass unchanged; the state itself is never modified.
void writePng(const PlotState& state, const std::filesystem::path& path, CancelCheck cancel = {});

}  // namespace CpuRenderer
