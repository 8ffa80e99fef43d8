#pragma once
// Typed member readers of template compilation: an absent key leaves the target
// as it was, a key of the wrong kind fails naming its property path.

#include "template/compile_error.h"
#include "template/json_readers.h"
#include "template/plot_spec.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

const JsonValue* readJsonObject(const JsonValue& parent, const char* key, const std::string& parentPath);
const JsonValue* readJsonArray(const JsonValue& parent, const char* key, const std::string& parentPath);
void readJsonBool(const JsonValue& parent, const char* key, bool& target, const std::string& parentPath);
// Narrowed to float without undefined behaviour: infinity beyond the float range.
void readJsonFloat(const JsonValue& parent, const char* key, float& target, const std::string& parentPath);
void readJsonUint32(const JsonValue& parent, const char* key, std::uint32_t& target,
                    const std::string& parentPath);
void readJsonOptionalFloat(const JsonValue& parent, const char* key, std::optional<float>& target,
                           const std::string& parentPath);
void readJsonStringArray(const JsonValue& parent, const char* key, std::vector<std::string>& target,
                         const std::string& parentPath);
void readJsonString(const JsonValue& parent, const char* key, std::string& target,
                    const std::string& parentPath);

// A member that must be an array of numbers; the list is replaced whole.
void readJsonNumberArray(const JsonValue& parent, const char* key, std::vector<double>& target,
                         const std::string& parentPath);
void readJsonNumberArray(const JsonValue& parent, const char* key, std::vector<float>& target,
                         const std::string& parentPath);

// A member that must be a string, then a word of one enumeration; the parser's
// std::invalid_argument passes unchanged.
template <typename E>
void readJsonEnum(const JsonValue& parent, const char* key, E& target, const std::string& parentPath,
                  E (*parse)(std::string_view)) {
    const JsonValue* value = findMember(parent, key);
    if (value == nullptr) return;
    if (!value->IsString()) throwCompileError(joinPath(parentPath, key), "must be a string");
    target = parse(jsonToString(*value));
}

// A box object: x, y, width, height, each null (unset) or a number.
void readBoxSpec(const JsonValue& parent, const char* key, BoxSpec& target, const std::string& parentPath);

// A padding object: left, right, top, bottom, each a number.
void readPaddingSpec(const JsonValue& parent, const char* key, PaddingSpec& target,
                     const std::string& parentPath);

// Appends parse(element, its path) for each element of array, which must be an
// object; the first bad element ends the reading.
//
// Lists of records grow as their entries are read, never reserved one record per
// array entry up front: a record is far larger than a JSON value, so reserving
// for a long array of numbers would allocate hundreds of times the template's
// size before its first entry is refused.
template <typename Record, typename Parse>
void appendObjectElements(const JsonValue& array, const std::string& listPath, std::vector<Record>& target,
                          Parse parse) {
    for (rapidjson::SizeType i = 0; i < array.Size(); ++i) {
        const std::string path = elementPath(listPath, i);
        if (!array[i].IsObject()) throwCompileError(path, "must be an object");
        target.push_back(parse(array[i], path));
    }
}
