// Axis objects: xAxis, yAxis, xSecondary and ySecondary of a panel.

#include "template/compile_readers.h"
#include "template/compile_sections.h"
#include "template/enum_parsers.h"

// Reads each key of an axis object into spec in the order written, with path naming the object in
// complaints. When several keys are bad, the one read first here is the one reported.
void parseAxisSpec(AxisSpec& spec, const JsonValue& object, const std::string& path) {
    readJsonBool(object, "visible", spec.visible, path);
    readJsonBool(object, "axisLineVisible", spec.axisLineVisible, path);
    readJsonBool(object, "tickLineVisible", spec.tickLineVisible, path);
    readJsonEnum(object, "titlePosition", spec.titlePosition, path, parseAxisTitlePosition);
    readJsonString(object, "scale", spec.scale, path);
    // min and max are read separately, and no check here ties one to the other, so a min above max
    // passes this stage.
    readJsonOptionalFloat(object, "min", spec.min, path);
    readJsonOptionalFloat(object, "max", spec.max, path);
    readJsonBool(object, "invert", spec.invert, path);
    readJsonBool(object, "grid", spec.grid, path);
    readJsonString(object, "gridColor", spec.gridColor, path);
    readJsonFloat(object, "gridWidth", spec.gridWidth, path);
    readJsonString(object, "lineColor", spec.lineColor, path);
    readJsonFloat(object, "lineWidth", spec.lineWidth, path);
    readJsonString(object, "tickColor", spec.tickColor, path);
    readJsonFloat(object, "tickWidth", spec.tickWidth, path);
    readJsonFloat(object, "tickLength", spec.tickLength, path);
    // Both tick counts use the unsigned 32-bit reader, with no bound of their own here.
    readJsonUint32(object, "tickCount", spec.tickCount, path);
    readJsonFloat(object, "tickValueGap", spec.tickValueGap, path);
    readJsonString(object, "tickLabelFormat", spec.tickLabelFormat, path);
    readJsonBool(object, "showMinorTicks", spec.showMinorTicks, path);
    readJsonUint32(object, "minorTickCount", spec.minorTickCount, path);
    readJsonNumberArray(object, "tickValues", spec.tickValues, path);
    // The title comes after the tick label: with both bad, the tick label is reported.
    readTextSpec(object, "tickLabel", spec.tickLabel, path);
    readTextSpec(object, "title", spec.title, path);
}
