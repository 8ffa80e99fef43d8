#include "text/register_fonts.h"

#include "template/enum_parsers.h"
#include "template/json_readers.h"

#include <filesystem>
#include <stdexcept>
#include <string>

namespace {

[[noreturn]] void fail(const std::string& detail) { throw std::runtime_error("registerFonts: " + detail); }

std::string requireFontString(const JsonValue& entry, const std::string& location, const char* key) {
    const JsonValue* value = findMember(entry, key);
    if (value == nullptr) fail("'" + location + "." + key + "' is required");
    if (!value->IsString()) fail("'" + location + "." + key + "' must be a string");
    return jsonToString(*value);
}

std::uint16_t requireFontWeight(const JsonValue& entry, const std::string& location) {
    const JsonValue* value = findMember(entry, "weight");
    if (value == nullptr) fail("'" + location + ".weight' is required");
    if (!value->IsUint()) fail("'" + location + ".weight' must be a non-negative integer");
    if (value->GetUint() > 65535) fail("'" + location + ".weight' is out of uint16 range");
    return static_cast<std::uint16_t>(value->GetUint());
}

}  // namespace

void registerFonts(Kestrin::ITextEngine& engine, const PlotState& state) {
    const JsonValue& root = state.templateDoc;
    if (!root.IsObject()) fail("template root must be a JSON object");
    const JsonValue* fonts = findMember(root, "fonts");
    if (fonts == nullptr) return;
    if (!fonts->IsArray()) fail("'fonts' must be an array");
    for (rapidjson::SizeType i = 0; i < fonts->Size(); ++i) {
        const std::string location = elementPath("fonts", i);
        const JsonValue& entry = (*fonts)[i];
        if (!entry.IsObject()) fail("'" + location + "' must be an object");
        const std::string family = requireFontString(entry, location, "family");
        const std::string style = requireFontString(entry, location, "style");
        const std::string path = requireFontString(entry, location, "path");
        const std::uint16_t weight = requireFontWeight(entry, location);
        engine.registerFont(family, std::filesystem::path(path), weight, parseFontStyle(style));
    }
}
