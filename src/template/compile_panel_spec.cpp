// Panel objects: frame, title, the four axes and the layers.

#include "template/compile_readers.h"
#include "template/compile_sections.h"

namespace {

void readAxis(const JsonValue& panel, const char* key, AxisSpec& target, const std::string& path) {
    if (const JsonValue* axis = readJsonObject(panel, key, path)) {
        parseAxisSpec(target, *axis, joinPath(path, key));
    }
}

}  // namespace

PanelSpec parsePanelSpec(const JsonValue& value, const std::string& path) {
    if (!value.IsObject()) throwCompileError(path, "must be an object");
    PanelSpec panel;
    readJsonString(value, "id", panel.id, path);
    readJsonBool(value, "visible", panel.visible, path);
    readJsonString(value, "background", panel.background, path);
    readJsonString(value, "borderColor", panel.borderColor, path);
    readJsonFloat(value, "borderWidth", panel.borderWidth, path);
    readJsonBool(value, "clipContent", panel.clipContent, path);  // before the padding
    readPaddingSpec(value, "padding", panel.padding, path);
    readTextSpec(value, "title", panel.title, path);
    readAxis(value, "xAxis", panel.xAxis, path);
    readAxis(value, "yAxis", panel.yAxis, path);
    readAxis(value, "xSecondary", panel.xSecondary, path);
    readAxis(value, "ySecondary", panel.ySecondary, path);

    if (const JsonValue* layers = readJsonArray(value, "layers", path)) {
        appendObjectElements(*layers, joinPath(path, "layers"), panel.layers, parseLayerSpec);
    }
    // Absent or empty, the list gets one default layer; without a dataset it draws nothing.
    if (panel.layers.empty()) panel.layers.emplace_back();
    return panel;
}
