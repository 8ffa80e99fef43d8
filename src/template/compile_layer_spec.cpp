// Layer objects: the common keys, then the parameter group of the layer's type.
// The other type's group keeps its defaults; its keys are never looked at.

#include "template/compile_readers.h"
#include "template/compile_sections.h"
#include "template/enum_parsers.h"

#include <cstdint>
#include <limits>

namespace {

// An absent zIndex leaves target as it was. The value must be a JSON integer that fits int64 and
// then int32. 3000000000 passes the first test but is above 2147483647, so it is refused as out of
// range.
void readZIndex(const JsonValue& object, std::int32_t& target, const std::string& path) {
    const JsonValue* value = findMember(object, "zIndex");
    if (value == nullptr) return;
    const std::string location = joinPath(path, "zIndex");
    if (!value->IsInt64()) throwCompileError(location, "must be an integer");
    const std::int64_t z = value->GetInt64();
    if (z < std::numeric_limits<std::int32_t>::min() || z > std::numeric_limits<std::int32_t>::max()) {
        throwCompileError(location, "is out of int32 range");
    }
    target = static_cast<std::int32_t>(z);
}

// Both words are read before either is converted: a non-string y is reported
// before an unknown x.
void readAxisData(const JsonValue& object, AxisDataSpec& target, const std::string& path) {
    // With no axisData object nothing changes. x and y start as "primary" before the reads, and
    // whatever they hold goes through parseAxisRole.
    const JsonValue* axisData = readJsonObject(object, "axisData", path);
    if (axisData == nullptr) return;
    const std::string axisDataPath = joinPath(path, "axisData");
    std::string x = "primary";
    std::string y = "primary";
    readJsonString(*axisData, "x", x, axisDataPath);
    readJsonString(*axisData, "y", y, axisDataPath);
    target.x = parseAxisRole(x, joinPath(axisDataPath, "x"));
    target.y = parseAxisRole(y, joinPath(axisDataPath, "y"));
}

// A field object ("x", "color", ...) of a mapping: its "field" into target.
// Returns the object, for the mapping block that may sit inside it.
const JsonValue* readFieldObject(const JsonValue& mapping, const char* key, std::string& target,
                                 const std::string& path) {
    // Null when readJsonObject finds no object under key. Callers use the null to skip the nested
    // mapping block, so a mapping block is never read without its field object.
    const JsonValue* object = readJsonObject(mapping, key, path);
    // The field string is read under the field object's own path, so complaints point inside it.
    if (object != nullptr) readJsonString(*object, "field", target, joinPath(path, key));
    return object;
}

// The key names the layer type ("colorMapping-scatter" or "colorMapping-histogram"), while the
// fields are the same. minValue and maxValue stay strings here, unlike the size mapping's floats.
void readColorMapping(const JsonValue& colorObject, const char* key, ColorMappingSpec& target,
                      const std::string& colorPath) {
    const JsonValue* object = readJsonObject(colorObject, key, colorPath);
    if (object == nullptr) return;
    const std::string path = joinPath(colorPath, key);
    readJsonString(*object, "type", target.type, path);
    readJsonStringArray(*object, "categories", target.categories, path);
    readJsonStringArray(*object, "values", target.values, path);
    readJsonString(*object, "minValue", target.minValue, path);
    readJsonString(*object, "maxValue", target.maxValue, path);
}

void readSizeMapping(const JsonValue& sizeObject, SizeMappingSpec& target, const std::string& sizePath) {
    // The values and both bounds are read as numbers, and the key always carries the -scatter
    // suffix.
    const JsonValue* object = readJsonObject(sizeObject, "sizeMapping-scatter", sizePath);
    if (object == nullptr) return;
    const std::string path = joinPath(sizePath, "sizeMapping-scatter");
    readJsonString(*object, "type", target.type, path);
    readJsonStringArray(*object, "categories", target.categories, path);
    readJsonNumberArray(*object, "values", target.values, path);
    readJsonFloat(*object, "minValue", target.minValue, path);
    readJsonFloat(*object, "maxValue", target.maxValue, path);
}

void readLabelMapping(const JsonValue& labelObject, LabelMappingSpec& target, const std::string& labelPath) {
    // Only the two string lists are read: categories and values.
    const JsonValue* object = readJsonObject(labelObject, "labelMapping-scatter", labelPath);
    if (object == nullptr) return;
    const std::string path = joinPath(labelPath, "labelMapping-scatter");
    readJsonStringArray(*object, "categories", target.categories, path);
    readJsonStringArray(*object, "values", target.values, path);
}

// Up to four objects (mapping, style, stats and config) are each read only when present. Each goes
// into the scatter part of spec, under its own path for complaints.
void readScatterGroup(const JsonValue& layer, LayerSpec& spec, const std::string& path) {
    if (const JsonValue* mapping = readJsonObject(layer, "mapping", path)) {
        parseScatterMappingSpec(spec.scatterMapping, *mapping, joinPath(path, "mapping"));
    }
    if (const JsonValue* style = readJsonObject(layer, "style", path)) {
        const std::string stylePath = joinPath(path, "style");
        ScatterStyleSpec& s = spec.scatterStyle;
        readJsonString(*style, "markerShape", s.markerShape, stylePath);
        readJsonString(*style, "fillColor", s.fillColor, stylePath);
        readJsonString(*style, "strokeColor", s.strokeColor, stylePath);
        readJsonFloat(*style, "strokeWidth", s.strokeWidth, stylePath);
        readJsonFloat(*style, "markerSize", s.markerSize, stylePath);
    }
    if (const JsonValue* stats = readJsonObject(layer, "stats", path)) {
        const std::string statsPath = joinPath(path, "stats");
        ScatterStatsSpec& s = spec.scatterStats;
        readJsonBool(*stats, "showMeanPoint", s.showMeanPoint, statsPath);
        readJsonString(*stats, "meanPointShape", s.meanPointShape, statsPath);
        readJsonString(*stats, "meanPointColor", s.meanPointColor, statsPath);
        readJsonString(*stats, "meanPointStrokeColor", s.meanPointStrokeColor, statsPath);
        readJsonFloat(*stats, "meanPointStrokeWidth", s.meanPointStrokeWidth, statsPath);
        readJsonFloat(*stats, "meanPointSize", s.meanPointSize, statsPath);
    }
    // jitterX, jitterY and domainPadding are read as plain floats, with no range check here.
    if (const JsonValue* config = readJsonObject(layer, "config", path)) {
        const std::string configPath = joinPath(path, "config");
        ScatterConfigSpec& c = spec.scatterConfig;
        readJsonFloat(*config, "jitterX", c.jitterX, configPath);
        readJsonFloat(*config, "jitterY", c.jitterY, configPath);
        readJsonFloat(*config, "domainPadding", c.domainPadding, configPath);
    }
}

// Reads the same four objects as the scatter group, but the style has no marker keys and the stats
// carry mean and median lines. The mapping and config go to the parse functions below.
void readHistogramGroup(const JsonValue& layer, LayerSpec& spec, const std::string& path) {
    if (const JsonValue* mapping = readJsonObject(layer, "mapping", path)) {
        parseHistogramMappingSpec(spec.histogramMapping, *mapping, joinPath(path, "mapping"));
    }
    if (const JsonValue* style = readJsonObject(layer, "style", path)) {
        const std::string stylePath = joinPath(path, "style");
        HistogramStyleSpec& s = spec.histogramStyle;
        readJsonString(*style, "fillColor", s.fillColor, stylePath);
        readJsonString(*style, "strokeColor", s.strokeColor, stylePath);
        readJsonFloat(*style, "strokeWidth", s.strokeWidth, stylePath);
    }
    if (const JsonValue* stats = readJsonObject(layer, "stats", path)) {
        const std::string statsPath = joinPath(path, "stats");
        HistogramStatsSpec& s = spec.histogramStats;
        readJsonBool(*stats, "showMeanLine", s.showMeanLine, statsPath);
        readJsonString(*stats, "meanLineColor", s.meanLineColor, statsPath);
        readJsonFloat(*stats, "meanLineWidth", s.meanLineWidth, statsPath);
        readJsonBool(*stats, "showMedianLine", s.showMedianLine, statsPath);
        readJsonString(*stats, "medianLineColor", s.medianLineColor, statsPath);
        readJsonFloat(*stats, "medianLineWidth", s.medianLineWidth, statsPath);
    }
    if (const JsonValue* config = readJsonObject(layer, "config", path)) {
        parseHistogramConfigSpec(spec.histogramConfig, *config, joinPath(path, "config"));
    }
}

}  // namespace

// x and y only name a field. color, size and label may also hold a mapping block inside the field
// object, which is read only when that object exists.
void parseScatterMappingSpec(ScatterMappingSpec& spec, const JsonValue& object, const std::string& path) {
    readFieldObject(object, "x", spec.xField, path);
    readFieldObject(object, "y", spec.yField, path);
    if (const JsonValue* color = readFieldObject(object, "color", spec.colorField, path)) {
        readColorMapping(*color, "colorMapping-scatter", spec.colorMapping, joinPath(path, "color"));
    }
    if (const JsonValue* size = readFieldObject(object, "size", spec.sizeField, path)) {
        readSizeMapping(*size, spec.sizeMapping, joinPath(path, "size"));
    }
    if (const JsonValue* label = readFieldObject(object, "label", spec.labelField, path)) {
        readLabelMapping(*label, spec.labelMapping, joinPath(path, "label"));
    }
}

void parseHistogramMappingSpec(HistogramMappingSpec& spec, const JsonValue& object, const std::string& path) {
    // Without a data object, dataField and dataAxis keep their values. With one, axis starts as
    // "x" before the read and always passes through parseHistogramDataAxis.
    if (const JsonValue* data = readFieldObject(object, "data", spec.dataField, path)) {
        const std::string dataPath = joinPath(path, "data");
        std::string axis = "x";
        readJsonString(*data, "axis", axis, dataPath);
        spec.dataAxis = parseHistogramDataAxis(axis, joinPath(dataPath, "axis"));
    }
    // The same colour block as the scatter mapping, under the histogram key.
    if (const JsonValue* color = readFieldObject(object, "color", spec.colorField, path)) {
        readColorMapping(*color, "colorMapping-histogram", spec.colorMapping, joinPath(path, "color"));
    }
}

// Reads four keys. The value mode goes through parseHistogramValueMode.
void parseHistogramConfigSpec(HistogramConfigSpec& spec, const JsonValue& object, const std::string& path) {
    readJsonUint32(object, "binCount", spec.binCount, path);  // 0 is refused at resolution
    readJsonEnum(object, "valueMode", spec.valueMode, path, parseHistogramValueMode);
    readJsonBool(object, "showEmptyBins", spec.showEmptyBins, path);
    readJsonFloat(object, "domainPadding", spec.domainPadding, path);
}

// Starts from a default LayerSpec, reads the common keys in a fixed order, then branches on type.
// Only "scatter" and "histogram" are accepted. An absent type keeps the default and is judged the
// same way.
LayerSpec parseLayerSpec(const JsonValue& object, const std::string& path) {
    LayerSpec spec;
    readJsonString(object, "id", spec.id, path);
    readJsonString(object, "type", spec.type, path);
    readJsonBool(object, "visible", spec.visible, path);
    readJsonFloat(object, "opacity", spec.opacity, path);
    // readZIndex is the step that refuses non-integers and values outside int32.
    readZIndex(object, spec.zIndex, path);
    readJsonString(object, "dataset", spec.dataset, path);
    readAxisData(object, spec.axisData, path);
    // The type is judged only after the common keys, so their faults come first.
    if (spec.type == "scatter") {
        readScatterGroup(object, spec, path);
    } else if (spec.type == "histogram") {
        readHistogramGroup(object, spec, path);
    } else {
        // A type of "line" gives "compileTemplateToSpec: unsupported layer type " followed by
        // quoted("line"), at the location of the type key.
        throwCompileErrorAt("unsupported layer type " + quoted(spec.type), joinPath(path, "type"));
    }
    return spec;
}
