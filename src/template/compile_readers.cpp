/*
 * Reads typed values out of the members of a parsed JSON object into spec fields. Each reader
 * takes the parent object, the key, the target and the parent's path, and looks the key up with
 * findMember. It returns with the target untouched when the key is absent; otherwise it checks the
 * value's kind before writing, and throws through throwCompileError at joinPath(parentPath, key),
 * or at elementPath for an array entry. The box and padding readers fetch a nested object with
 * readJsonObject and pass each inner key to the scalar readers with the nested path, so a failure
 * names the inner key.
 */
#include "template/compile_readers.h"

#include "base/narrow_float.h"

namespace {

// Every float reader goes through this, so each double from the JSON is narrowed by the same rule.
float toFloat(const JsonValue& number) { return narrowToFloat(number.GetDouble()); }

// Shared by both number-array overloads; convert turns one checked element into a T.
template <typename T, typename Convert>
void readNumbers(const JsonValue& parent, const char* key, std::vector<T>& target,
                 const std::string& parentPath, Convert convert) {
    const JsonValue* array = readJsonArray(parent, key, parentPath);
    if (array == nullptr) return;
    const std::string location = joinPath(parentPath, key);
    // Entries are collected in a local list and moved into target only after all have passed. A
    // bad entry at any index therefore throws with target still holding its earlier list.
    // Reserving one slot per entry is cheap here because each entry is a single number.
    std::vector<T> numbers;
    numbers.reserve(array->Size());
    for (rapidjson::SizeType i = 0; i < array->Size(); ++i) {
        const JsonValue& element = (*array)[i];
        if (!element.IsNumber()) throwCompileError(elementPath(location, i), "must be a number");
        numbers.push_back(convert(element));
    }
    target = std::move(numbers);
}

}  // namespace

const JsonValue* readJsonObject(const JsonValue& parent, const char* key, const std::string& parentPath) {
    const JsonValue* value = findMember(parent, key);
    if (value != nullptr && !value->IsObject()) throwCompileError(joinPath(parentPath, key), "must be an object");
    return value;
}

const JsonValue* readJsonArray(const JsonValue& parent, const char* key, const std::string& parentPath) {
    const JsonValue* value = findMember(parent, key);
    if (value != nullptr && !value->IsArray()) throwCompileError(joinPath(parentPath, key), "must be an array");
    return value;
}

void readJsonBool(const JsonValue& parent, const char* key, bool& target, const std::string& parentPath) {
    const JsonValue* value = findMember(parent, key);
    if (value == nullptr) return;
    if (!value->IsBool()) throwCompileError(joinPath(parentPath, key), "must be a boolean");
    target = value->GetBool();
}

void readJsonFloat(const JsonValue& parent, const char* key, float& target, const std::string& parentPath) {
    const JsonValue* value = findMember(parent, key);
    if (value == nullptr) return;
    if (!value->IsNumber()) throwCompileError(joinPath(parentPath, key), "must be a number");
    target = toFloat(*value);
}

void readJsonUint32(const JsonValue& parent, const char* key, std::uint32_t& target,
                    const std::string& parentPath) {
    const JsonValue* value = findMember(parent, key);
    if (value == nullptr) return;
    const std::string location = joinPath(parentPath, key);
    // A value written as 3.0 is held as a double and is refused before the sign test. -1 fails as
    // negative. 5000000000 is a non-negative integer that IsUint rejects, so it fails as out of
    // range.
    if (!value->IsNumber() || value->IsDouble()) throwCompileError(location, "must be an integer");
    if (value->IsInt64() && value->GetInt64() < 0) throwCompileError(location, "must be non-negative");
    if (!value->IsUint()) throwCompileError(location, "is out of uint32 range");
    target = value->GetUint();
}

void readJsonOptionalFloat(const JsonValue& parent, const char* key, std::optional<float>& target,
                           const std::string& parentPath) {
    const JsonValue* value = findMember(parent, key);
    if (value == nullptr) return;
    // A null clears the value back to unset, unlike an absent key, which keeps whatever target
    // held; so "width": null overrides a default width.
    if (value->IsNull()) {
        target.reset();
    } else if (value->IsNumber()) {
        target = toFloat(*value);
    } else {
        throwCompileError(joinPath(parentPath, key), "must be null or a number");
    }
}

void readJsonStringArray(const JsonValue& parent, const char* key, std::vector<std::string>& target,
                         const std::string& parentPath) {
    const JsonValue* value = findMember(parent, key);
    if (value == nullptr) return;
    const std::string location = joinPath(parentPath, key);
    // The array kind is checked here directly rather than through readJsonArray, with the same
    // message.
    if (!value->IsArray()) throwCompileError(location, "must be an array");
    // Same all-or-nothing replacement as readNumbers: a non-string entry leaves the old list in
    // place.
    std::vector<std::string> strings;
    strings.reserve(value->Size());
    for (rapidjson::SizeType i = 0; i < value->Size(); ++i) {
        const JsonValue& element = (*value)[i];
        if (!element.IsString()) throwCompileError(elementPath(location, i), "must be a string");
        strings.push_back(jsonToString(element));
    }
    target = std::move(strings);
}

void readJsonString(const JsonValue& parent, const char* key, std::string& target,
                    const std::string& parentPath) {
    const JsonValue* value = findMember(parent, key);
    if (value == nullptr) return;
    if (!value->IsString()) throwCompileError(joinPath(parentPath, key), "must be a string");
    target = jsonToString(*value);
}

void readJsonNumberArray(const JsonValue& parent, const char* key, std::vector<double>& target,
                         const std::string& parentPath) {
    // Doubles are kept at full precision, not narrowed.
    readNumbers(parent, key, target, parentPath, [](const JsonValue& number) { return number.GetDouble(); });
}

void readJsonNumberArray(const JsonValue& parent, const char* key, std::vector<float>& target,
                         const std::string& parentPath) {
    readNumbers(parent, key, target, parentPath, toFloat);
}

// Each of the four keys is optional; an absent one keeps its field, and null unsets it.
void readBoxSpec(const JsonValue& parent, const char* key, BoxSpec& target, const std::string& parentPath) {
    const JsonValue* box = readJsonObject(parent, key, parentPath);
    if (box == nullptr) return;
    const std::string path = joinPath(parentPath, key);
    readJsonOptionalFloat(*box, "x", target.x, path);
    readJsonOptionalFloat(*box, "y", target.y, path);
    readJsonOptionalFloat(*box, "width", target.width, path);
    readJsonOptionalFloat(*box, "height", target.height, path);
}

// Unlike a box, padding sides take no null; each must be a number, and an absent side keeps its
// value.
void readPaddingSpec(const JsonValue& parent, const char* key, PaddingSpec& target,
                     const std::string& parentPath) {
    const JsonValue* padding = readJsonObject(parent, key, parentPath);
    if (padding == nullptr) return;
    const std::string path = joinPath(parentPath, key);
    readJsonFloat(*padding, "left", target.left, path);
    readJsonFloat(*padding, "right", target.right, path);
    readJsonFloat(*padding, "top", target.top, path);
    readJsonFloat(*padding, "bottom", target.bottom, path);
}
