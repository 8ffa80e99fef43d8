#pragma once
// Text commands: laid out again with the engine's one layout rule, aligned in the
// command's box, optionally clipped to it, and stamped glyph by glyph, turned a
// quarter turn for the vertical orientations.

#include "plot/resolve/draw_commands.h"
#include "render/canvas.h"
#include "render/glyph_cache.h"
#include "text/text_engine.h"

#include <optional>

// Layout failures propagate. An engine other than the stb one outlines the box instead.
void drawText(RgbaImage& canvas, const std::optional<ClipRectI>& clip, const TextCommand& text,
              const Kestrin::ITextEngine& engine, GlyphCache& cache, CancelCheck& cancel);
