// The "figure" object: size, background, padding, title and the legends.

#include "template/compile_readers.h"
#include "template/compile_sections.h"
#include "template/enum_parsers.h"

namespace {

// Starts from a default LegendElementSpec, which the readers then overwrite key by key. path is
// the element's own location, used in complaints.
LegendElementSpec parseLegendElementSpec(const JsonValue& object, const std::string& path) {
    LegendElementSpec element;
    readJsonString(object, "id", element.id, path);
    readJsonString(object, "iconShape", element.iconShape, path);
    readJsonString(object, "iconColor", element.iconColor, path);
    readJsonFloat(object, "iconSize", element.iconSize, path);
    readJsonFloat(object, "labelGap", element.labelGap, path);
    readTextSpec(object, "label", element.label, path);
    readBoxSpec(object, "iconBox", element.iconBox, path);
    return element;
}

LegendSpec parseLegendSpec(const JsonValue& object, const std::string& path) {
    LegendSpec legend;
    readJsonString(object, "id", legend.id, path);
    readJsonBool(object, "visible", legend.visible, path);
    readJsonBool(object, "overlay", legend.overlay, path);
    readJsonEnum(object, "placement", legend.placement, path, parseLegendPlacement);
    readJsonString(object, "background", legend.background, path);
    readJsonString(object, "borderColor", legend.borderColor, path);
    readJsonFloat(object, "borderWidth", legend.borderWidth, path);
    readJsonFloat(object, "gap", legend.gap, path);
    readBoxSpec(object, "box", legend.box, path);
    readPaddingSpec(object, "padding", legend.padding, path);
    // Each entry of the array is parsed by parseLegendElementSpec under the path of the
    // legendElements key.
    if (const JsonValue* elements = readJsonArray(object, "legendElements", path)) {
        appendObjectElements(*elements, joinPath(path, "legendElements"), legend.legendElements,
                             parseLegendElementSpec);
    }
    // Absent or empty, the list gets one default element.
    if (legend.legendElements.empty()) legend.legendElements.emplace_back();
    return legend;
}

}  // namespace

// Reads the figure object with "figure" as the location in complaints. The legend list is rebuilt,
// not merged: it is cleared, then filled from the array or given one default legend.
void parseFigureSpec(FigureSpec& spec, const JsonValue& object) {
    const std::string path = "figure";
    readJsonUint32(object, "width", spec.width, path);
    readJsonUint32(object, "height", spec.height, path);
    readJsonUint32(object, "dpi", spec.dpi, path);
    readJsonString(object, "background", spec.background, path);
    readPaddingSpec(object, "padding", spec.padding, path);
    readTextSpec(object, "title", spec.title, path);
    readJsonEnum(object, "titlePlacement", spec.titlePlacement, path, parseFigureTitlePlacement);

    const JsonValue* legends = readJsonArray(object, "legends", path);
    // Cleared so that legends already in spec never sit beside the ones read here.
    spec.legends.clear();
    // This fallback is the only legend that can lack elements, since every legend through
    // parseLegendSpec gets at least one.
    if (legends == nullptr || legends->Empty()) {
        spec.legends.emplace_back();  // hidden, and without elements
        return;
    }
    appendObjectElements(*legends, "figure.legends", spec.legends, parseLegendSpec);
}
