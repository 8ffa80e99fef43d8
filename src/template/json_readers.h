#pragma once
// Typed member readers shared by every compile step: an absent key leaves the
// target as it was, a key of the wrong kind fails naming its property path.

#include "template/json_text.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The first member whose name equals key (compared up to key's first NUL), or null.
const JsonValue* findMember(const JsonValue& object, const char* key);

// The whole string, embedded NUL bytes kept.
std::string jsonToString(const JsonValue& value);

// A JSON number narrowed to float as readJsonFloat stores it (infinity beyond
// the float range), without the undefined behaviour of a plain cast.
float jsonNumberToFloat(const JsonValue& number);

// parentPath.key, or key alone at the root.
std::string joinPath(const std::string& parentPath, const std::string& key);

// listPath[index]
std::string elementPath(const std::string& listPath, std::size_t index);

// Throws std::runtime_error "compileTemplateToSpec: '<location><ending>".
[[noreturn]] void throwCompileError(const std::string& location, const char* ending);

const JsonValue* readJsonObject(const JsonValue& parent, const char* key, const std::string& parentPath);
const JsonValue* readJsonArray(const JsonValue& parent, const char* key, const std::string& parentPath);
void readJsonBool(const JsonValue& parent, const char* key, bool& target, const std::string& parentPath);
void readJsonFloat(const JsonValue& parent, const char* key, float& target, const std::string& parentPath);
void readJsonUint32(const JsonValue& parent, const char* key, std::uint32_t& target,
                    const std::string& parentPath);
void readJsonOptionalFloat(const JsonValue& parent, const char* key, std::optional<float>& target,
                           const std::string& parentPath);
void readJsonStringArray(const JsonValue& parent, const char* key, std::vector<std::string>& target,
                         const std::string& parentPath);
void readJsonString(const JsonValue& parent, const char* key, std::string& target,
                    const std::string& parentPath);
