#pragma once
// Property-path edits of a template document: panels[0].xAxis.title.text.

#include "template/json_text.h"

#include <string>
#include <string_view>
#include <variant>

using PropertyValue =
    std::variant<int, float, double, bool, const char*, std::string, std::string_view>;

// The value as JSON, strings copied into the pool.
JsonValue toJsonValue(const PropertyValue& value, JsonAllocator& pool);

// Stores value (already allocated in doc's pool) at path, creating the objects and
// array elements on the way; value receives what it replaced. Malformed paths throw
// std::invalid_argument; what earlier tokens created stays.
void setByPath(TemplateDocument& doc, std::string_view path, JsonValue& value);
