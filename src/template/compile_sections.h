#pragma once
// The section parsers behind compileTemplateToSpec. Each lays the keys of one
// template object over a record that already holds the defaults of its place;
// the typed readers they share are in compile_readers.h.

#include "template/json_text.h"
#include "template/plot_spec.h"

#include <string>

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
