#include "template/json_readers.h"

#include "template/narrow_float.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace {

const JsonValue* lookup(const JsonValue& parent, const char* key) {
    return parent.IsObject() ? findMember(parent, key) : nullptr;
}

float toFloat(const JsonValue& number) {
    return narrowToFloat(number.GetDouble());
}

}  // namespace

const JsonValue* findMember(const JsonValue& object, const char* key) {
    const std::size_t length = std::strlen(key);
    for (const auto& member : object.GetObject()) {
        if (member.name.GetStringLength() == length &&
            std::memcmp(member.name.GetString(), key, length) == 0) {
            return &member.value;
        }
    }
    return nullptr;
}

std::string jsonToString(const JsonValue& value) {
    return std::string(value.GetString(), value.GetStringLength());
}

float jsonNumberToFloat(const JsonValue& number) {
    return toFloat(number);
}

std::string joinPath(const std::string& parentPath, const std::string& key) {
    return parentPath.empty() ? key : parentPath + "." + key;
}

std::string elementPath(const std::string& listPath, std::size_t index) {
    return listPath + "[" + std::to_string(index) + "]";
}

void throwCompileError(const std::string& location, const char* ending) {
    throw std::runtime_error("compileTemplateToSpec: '" + location + ending);
}

const JsonValue* readJsonObject(const JsonValue& parent, const char* key, const std::string& parentPath) {
    const JsonValue* value = lookup(parent, key);
    if (value != nullptr && !value->IsObject()) {
        throwCompileError(joinPath(parentPath, key), "' must be an object");
    }
    return value;
}

const JsonValue* readJsonArray(const JsonValue& parent, const char* key, const std::string& parentPath) {
    const JsonValue* value = lookup(parent, key);
    if (value != nullptr && !value->IsArray()) {
        throwCompileError(joinPath(parentPath, key), "' must be an array");
    }
    return value;
}

void readJsonBool(const JsonValue& parent, const char* key, bool& target, const std::string& parentPath) {
    const JsonValue* value = lookup(parent, key);
    if (value == nullptr) return;
    if (!value->IsBool()) throwCompileError(joinPath(parentPath, key), "' must be a boolean");
    target = value->GetBool();
}

void readJsonFloat(const JsonValue& parent, const char* key, float& target, const std::string& parentPath) {
    const JsonValue* value = lookup(parent, key);
    if (value == nullptr) return;
    if (!value->IsNumber()) throwCompileError(joinPath(parentPath, key), "' must be a number");
    target = toFloat(*value);
}

void readJsonUint32(const JsonValue& parent, const char* key, std::uint32_t& target,
                    const std::string& parentPath) {
    const JsonValue* value = lookup(parent, key);
    if (value == nullptr) return;
    if (!value->IsNumber() || value->IsDouble()) {
        throwCompileError(joinPath(parentPath, key), "' must be an integer");
    }
    if (value->IsInt64() && value->GetInt64() < 0) {
        throwCompileError(joinPath(parentPath, key), "' must be non-negative");
    }
    if (!value->IsUint()) {
        throwCompileError(joinPath(parentPath, key), "' is out of uint32 range");
    }
    target = value->GetUint();
}

void readJsonOptionalFloat(const JsonValue& parent, const char* key, std::optional<float>& target,
                           const std::string& parentPath) {
    const JsonValue* value = lookup(parent, key);
    if (value == nullptr) return;
    if (value->IsNull()) {
        target.reset();
    } else if (value->IsNumber()) {
        target = toFloat(*value);
    } else {
        throwCompileError(joinPath(parentPath, key), "' must be null or a number");
    }
}

void readJsonStringArray(const JsonValue& parent, const char* key, std::vector<std::string>& target,
                         const std::string& parentPath) {
    const JsonValue* value = lookup(parent, key);
    if (value == nullptr) return;
    const std::string location = joinPath(parentPath, key);
    if (!value->IsArray()) throwCompileError(location, "' must be an array");
    std::vector<std::string> strings;
    strings.reserve(value->Size());
    for (rapidjson::SizeType i = 0; i < value->Size(); ++i) {
        const JsonValue& element = (*value)[i];
        if (!element.IsString()) {
            throwCompileError(elementPath(location, i), "' must be a string");
        }
        strings.push_back(jsonToString(element));
    }
    target = std::move(strings);
}

void readJsonString(const JsonValue& parent, const char* key, std::string& target,
                    const std::string& parentPath) {
    const JsonValue* value = lookup(parent, key);
    if (value == nullptr) return;
    if (!value->IsString()) throwCompileError(joinPath(parentPath, key), "' must be a string");
    target = jsonToString(*value);
}
