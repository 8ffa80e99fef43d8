/*
 * Measures text boxes and turns text specs into draw commands. measureTextBox lays the text out
 * through the engine, swaps width and height for vertical orientations, and settles each box side
 * against its size mode. makeTextCommand copies the style into a command at a given rectangle.
 * resolveTitle combines the two for figure and panel titles and chooses the x from the placement.
 * Measuring fails when no engine is set.
 */
#include "plot/resolve/text_box.h"

#include "plot/bind/layer_path.h"
#include "plot/resolve/resolve_error.h"
#include "plot/resolve/value_parsers.h"
#include "template/enum_parsers.h"

#include <optional>
#include <string>

namespace {

bool isVertical(TextOrientation orientation) {
    return orientation == TextOrientation::VerticalClockwise ||
           orientation == TextOrientation::VerticalCounterClockwise;
}

// One side of the box: an explicit value wins (max mode: up to it), else the
// natural size; fixed mode needs the value. NaN passes the check, as it passes
// every size check of resolution.
float settleBoxSide(std::optional<float> value, TextBoxSizeMode mode, float natural, const std::string& path) {
    if (value) {
        if (*value < 0) throwResolveError("text box size must be non-negative", path);
        // In Max mode with a value of 80, a natural size of 120 gives 80 and a natural size of 50
        // gives 50; any other mode returns the value itself.
        if (mode == TextBoxSizeMode::Max) return natural < *value ? natural : *value;
        return *value;
    }
    if (mode == TextBoxSizeMode::Fixed) throwResolveError("fixed text box size requires an explicit value", path);
    return natural;
}

// The figure and panel titles differ only in their path and in how an unset box x is chosen.
ResolvedTitle resolveTitle(const TextSpec& spec, const RectF& area, FigureTitlePlacement placement,
                           const std::string& path, const Kestrin::ITextEngine* engine) {
    if (!spec.visible) return {};
    // The wrap override is applied to a copy, so the command is still built from the unchanged
    // spec.
    TextSpec measured = spec;
    if (!spec.box.width && spec.wrapMode != TextWrapMode::None) {
        // Wrap at the content width; the box is then as wide as the widest line.
        measured.box.width = area.width;
        // Max mode lets a title narrower than the area keep its natural width instead of filling
        // the area.
        measured.widthMode = TextBoxSizeMode::Max;
    }
    const MeasuredTextBox measuredBox = measureTextBox(measured, engine, path);
    float width = measuredBox.width;
    // Without an explicit width, a title wider than the area is clamped to the area width; an
    // explicit width is kept even when it is larger.
    if (!spec.box.width && measuredBox.width > area.width) width = area.width;

    float x = 0;
    if (spec.box.x) {
        x = *spec.box.x;
    } else if (placement == FigureTitlePlacement::Left) {
        x = area.x;
    } else if (placement == FigureTitlePlacement::Right) {
        x = area.x + area.width - width;
    } else {
        // A centred title in an area at x 0, 400 wide, with a width of 100, starts at x 150.
        x = area.x + (area.width - width) * 0.5f;
    }
    const float y = spec.box.y ? *spec.box.y : area.y;
    // The returned height is what callers take off their area, even when the title has an explicit
    // y.
    return ResolvedTitle{makeTextCommand(spec, path, RectF{x, y, width, measuredBox.height}), measuredBox.height};
}

}  // namespace

MeasuredTextBox measureTextBox(const TextSpec& spec, const Kestrin::ITextEngine* engine, const std::string& path) {
    if (engine == nullptr) {
        throwResolveFailure(quoted(path) + " requires text measurement but no text engine is set");
    }
    const bool vertical = isVertical(spec.orientation);
    Kestrin::LayoutOptions options;
    options.wrapMode = spec.wrapMode;
    if (spec.wrapMode != TextWrapMode::None) {
        // A vertical text runs along its box's height, so that is its wrap length.
        const std::optional<float>& wrapLength = vertical ? spec.box.height : spec.box.width;
        // With no explicit side along the text, maxWidth stays as LayoutOptions sets it.
        if (wrapLength) options.maxWidth = *wrapLength;
    }
    const FontStyle style = parseFontStyle(spec.fontStyle);

    MeasuredTextBox box;
    box.layout = engine->layoutText(spec.fontFamily, spec.fontWeight, style, spec.fontSize, spec.text, options);
    box.textWidth = box.layout.width;
    box.textHeight = box.layout.height;
    // A vertical text laid out as 80×14 gets a natural box 14 wide and 80 tall.
    const float naturalWidth = vertical ? box.textHeight : box.textWidth;
    const float naturalHeight = vertical ? box.textWidth : box.textHeight;
    box.width = settleBoxSide(spec.box.width, spec.widthMode, naturalWidth, path + ".box.width");
    box.height = settleBoxSide(spec.box.height, spec.heightMode, naturalHeight, path + ".box.height");
    // Unset x and y are 0; callers that place the box overwrite them.
    box.rect = RectF{spec.box.x.value_or(0.0f), spec.box.y.value_or(0.0f), box.width, box.height};
    return box;
}

TextCommand makeTextCommand(const TextSpec& spec, const std::string& path, const RectF& box) {
    TextCommand command;
    command.box = box;
    command.text = spec.text;
    command.fontFamily = spec.fontFamily;
    command.fontSize = spec.fontSize;
    command.fontWeight = spec.fontWeight;
    command.fontStyle = parseFontStyle(spec.fontStyle);
    command.color = parseColor(spec.color, path + ".color");
    command.hAlign = parseHAlign(spec.hAlign, path + ".hAlign");
    command.vAlign = parseVAlign(spec.vAlign, path + ".vAlign");
    command.orientation = spec.orientation;
    command.wrapMode = spec.wrapMode;
    command.clipToBox = spec.clip;
    return command;
}

ResolvedTitle resolveFigureTitle(const FigureSpec& figure, const RectF& area, const Kestrin::ITextEngine* engine) {
    return resolveTitle(figure.title, area, figure.titlePlacement, "figure.title", engine);
}

ResolvedTitle resolvePanelTitle(const PanelSpec& panel, const RectF& area, std::size_t panelIndex,
                                const Kestrin::ITextEngine* engine) {
    // Panel titles are always centred unless their box x is set.
    return resolveTitle(panel.title, area, FigureTitlePlacement::Center, panelPath(panelIndex) + ".title", engine);
}
