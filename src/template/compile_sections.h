#pragma once
// The section readers behind compileTemplateToSpec. Each lays the keys of one
// template object over a record that already holds the defaults of its place.
//
// Lists of records (datasets, panels, layers, legends, legend elements) grow as
// their entries are read, never reserved one record per array entry up front:
// a record is far larger than a JSON value, so reserving for a long array of
// numbers would allocate hundreds of times the template's size before its
// first entry is refused.

#include "template/json_readers.h"
#include "template/plot_spec.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Throws std::runtime_error "compileTemplateToSpec: <detail>", for the faults
// that are not a member of the wrong kind (those go through throwCompileError).
[[noreturn]] void throwCompileFailure(const std::string& detail);

// Appends parse(element, its path) for each element of array, which must be an
// object; the first bad element ends the reading.
template <typename Record, typename Parse>
void appendObjectElements(const JsonValue& array, const std::string& listPath, std::vector<Record>& target,
                          Parse parse) {
    for (rapidjson::SizeType i = 0; i < array.Size(); ++i) {
        const std::string path = elementPath(listPath, i);
        if (!array[i].IsObject()) throwCompileError(path, "' must be an object");
        target.push_back(parse(array[i], path));
    }
}

// A box object: x, y, width, height, each null (unset) or a number.
void readBoxSpec(const JsonValue& parent, const char* key, BoxSpec& target, const std::string& parentPath);

// A padding object: left, right, top, bottom, each a number.
void readPaddingSpec(const JsonValue& parent, const char* key, PaddingSpec& target,
                     const std::string& parentPath);

// A member that must be a string, then a word of one enumeration; the parser's
// std::invalid_argument passes unchanged.
template <typename E>
void readJsonEnum(const JsonValue& parent, const char* key, E& target, const std::string& parentPath,
                  E (*parse)(std::string_view)) {
    const JsonValue* value = parent.IsObject() ? findMember(parent, key) : nullptr;
    if (value == nullptr) return;
    if (!value->IsString()) throwCompileError(joinPath(parentPath, key), "' must be a string");
    target = parse(jsonToString(*value));
}

// A member that must be an array of numbers; the list is replaced whole.
void readJsonNumberArray(const JsonValue& parent, const char* key, std::vector<double>& target,
                         const std::string& parentPath);
void readJsonNumberArray(const JsonValue& parent, const char* key, std::vector<float>& target,
                         const std::string& parentPath);

void parseTextSpec(TextSpec& spec, const JsonValue& object, const std::string& path);
// readJsonObject, then parseTextSpec at parentPath.key.
void readTextSpec(const JsonValue& parent, const char* key, TextSpec& target, const std::string& parentPath);
void parseAxisSpec(AxisSpec& spec, const JsonValue& object, const std::string& path);
void parseFigureSpec(FigureSpec& spec, const JsonValue& object);

// The element is known to be an object.
LayerSpec parseLayerSpec(const JsonValue& object, const std::string& path);
void parseScatterMappingSpec(ScatterMappingSpec& spec, const JsonValue& object, const std::string& path);
void parseHistogramMappingSpec(HistogramMappingSpec& spec, const JsonValue& object, const std::string& path);
void parseHistogramConfigSpec(HistogramConfigSpec& spec, const JsonValue& object, const std::string& path);

PanelSpec parsePanelSpec(const JsonValue& value, const std::string& path);
