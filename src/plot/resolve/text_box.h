#pragma once
// Measured text boxes and the figure and panel titles placed from them.

#include "plot/resolve/draw_commands.h"
#include "template/plot_spec.h"
#include "text/text_engine.h"

#include <cstddef>
#include <optional>
#include <string>

struct MeasuredTextBox {
    RectF rect;  // x, y from the TextSpec's box (0 when unset); width, height as below
    Kestrin::TextLayout layout;  // always horizontal
    float textWidth = 0;   // the layout's, not swapped for orientation
    float textHeight = 0;
    float width = 0;       // after orientation and size mode
    float height = 0;
};

struct ResolvedTitle {
    std::optional<TextCommand> title;  // empty when hidden
    float height = 0;                  // the band the title takes; 0 when hidden
};

// Lays the text out and sizes its box by orientation and size modes. path names
// the TextSpec ("figure.title"); ".box.width" / ".box.height" are added in messages.
MeasuredTextBox measureTextBox(const TextSpec& spec, const Kestrin::ITextEngine* engine, const std::string& path);

// area: the figure's content rectangle inside its padding.
ResolvedTitle resolveFigureTitle(const FigureSpec& figure, const RectF& area, const Kestrin::ITextEngine* engine);

ResolvedTitle resolvePanelTitle(const PanelSpec& panel, const RectF& area, std::size_t panelIndex,
                                const Kestrin::ITextEngine* engine);

// The command of a measured text placed at box: text and font from the TextSpec; the
// font style, then path + ".color", ".hAlign" and ".vAlign" are parsed in this order.
TextCommand makeTextCommand(const TextSpec& spec, const std::string& path, const RectF& box);
