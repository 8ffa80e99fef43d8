#pragma once
// Property-path edits of a template document: panels[0].xAxis.title.text.

#include "template/json_text.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>

using PropertyValue =
    std::variant<int, float, double, bool, const char*, std::string, std::string_view>;

// Each level of a path costs a member, a name and an object in the document, so
// a path may go only as deep as a parsed text.
inline constexpr std::size_t kMaxPropertyPathLevels = kMaxJsonNesting;

// Refuses, before anything is created, a path of more than 512 tokens
// ("<operation>: property path is deeper than 512 levels") or one longer than
// kMaxJsonStringBytes ("<operation>: property path is 4 GiB or longer"), as
// std::invalid_argument; the path is not checked otherwise.
void checkPropertyPath(std::string_view path, std::string_view operation);

// Refuses a string too long for the document before anything is stored:
// std::invalid_argument "<operation>: value for '<path>' is 4 GiB or longer".
void checkStringValue(std::string_view text, std::string_view path, std::string_view operation);

// The value as JSON, strings copied into the pool; a string longer than
// kMaxJsonStringBytes throws std::length_error.
JsonValue toJsonValue(const PropertyValue& value, JsonAllocator& pool);

// Stores value (already allocated in doc's pool) at path, creating the objects and
// array elements on the way; value receives what it replaced. Malformed paths throw
// std::invalid_argument; what earlier tokens created stays. The path is first
// held to checkPropertyPath's limits with the operation "set".
void setByPath(TemplateDocument& doc, std::string_view path, JsonValue& value);

// The edit behind set(property, value): refuses an empty property ("set:
// property cannot be empty"), then a path or a string value past
// checkPropertyPath's and checkStringValue's limits, all as std::invalid_argument
// and before anything is stored; then stores the value with setByPath.
void setProperty(TemplateDocument& doc, std::string_view property, const PropertyValue& value);

// The edit behind set_json_raw(property, json): the same checks with the
// operation "setJsonRaw", the text then parsed on its own (std::runtime_error
// "setJsonRaw: failed to parse JSON value at offset <n>: <message>") and its
// value copied into doc's pool and stored with setByPath.
void setJsonRaw(TemplateDocument& doc, std::string_view property, std::string_view json);
