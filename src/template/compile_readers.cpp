// Readers that several template sections share: boxes, paddings, number lists.

#include "template/compile_sections.h"

#include <stdexcept>

namespace {

template <typename T, typename Convert>
void readNumbers(const JsonValue& parent, const char* key, std::vector<T>& target,
                 const std::string& parentPath, Convert convert) {
    const JsonValue* array = readJsonArray(parent, key, parentPath);
    if (array == nullptr) return;
    const std::string location = joinPath(parentPath, key);
    std::vector<T> numbers;
    numbers.reserve(array->Size());
    for (rapidjson::SizeType i = 0; i < array->Size(); ++i) {
        const JsonValue& element = (*array)[i];
        if (!element.IsNumber()) throwCompileError(elementPath(location, i), "' must be a number");
        numbers.push_back(convert(element));
    }
    target = std::move(numbers);
}

}  // namespace

void throwCompileFailure(const std::string& detail) {
    throw std::runtime_error("compileTemplateToSpec: " + detail);
}

void readBoxSpec(const JsonValue& parent, const char* key, BoxSpec& target, const std::string& parentPath) {
    const JsonValue* box = readJsonObject(parent, key, parentPath);
    if (box == nullptr) return;
    const std::string path = joinPath(parentPath, key);
    readJsonOptionalFloat(*box, "x", target.x, path);
    readJsonOptionalFloat(*box, "y", target.y, path);
    readJsonOptionalFloat(*box, "width", target.width, path);
    readJsonOptionalFloat(*box, "height", target.height, path);
}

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

void readJsonNumberArray(const JsonValue& parent, const char* key, std::vector<double>& target,
                         const std::string& parentPath) {
    readNumbers(parent, key, target, parentPath, [](const JsonValue& number) { return number.GetDouble(); });
}

void readJsonNumberArray(const JsonValue& parent, const char* key, std::vector<float>& target,
                         const std::string& parentPath) {
    readNumbers(parent, key, target, parentPath, jsonNumberToFloat);
}
