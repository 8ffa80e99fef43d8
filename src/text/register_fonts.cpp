/*
 * Reads the template root's optional "fonts" array and makes one registerFont call per entry, in
 * array order. Each entry's family, style, path and weight are checked for presence and JSON type
 * before the engine sees them. Failures name the entry through the paths elementPath and joinPath
 * build.
 */
#include "text/register_fonts.h"

#include "base/stage_error.h"
#include "template/enum_parsers.h"
#include "template/json_readers.h"

#include <filesystem>
#include <string>

namespace {

constexpr std::string_view kStage = "registerFonts";

// "registerFonts: '<location>' <complaint>"
[[noreturn]] void fail(const std::string& location, std::string_view complaint) {
    throwStageError(kStage, location, complaint);
}

std::string requireFontString(const JsonValue& entry, const std::string& location, const char* key) {
    const JsonValue* value = findMember(entry, key);
    if (value == nullptr) fail(joinPath(location, key), "is required");
    if (!value->IsString()) fail(joinPath(location, key), "must be a string");
    return jsonToString(*value);
}

std::uint16_t requireFontWeight(const JsonValue& entry, const std::string& location) {
    const JsonValue* value = findMember(entry, "weight");
    const std::string weightPath = joinPath(location, "weight");
    if (value == nullptr) fail(weightPath, "is required");
    // IsUint rejects negative numbers, non-integers and non-numbers; larger unsigned values pass
    // here and fail the range check next.
    if (!value->IsUint()) fail(weightPath, "must be a non-negative integer");
    if (value->GetUint() > 65535) fail(weightPath, "is out of uint16 range");
    return static_cast<std::uint16_t>(value->GetUint());
}

}  // namespace

void registerFonts(Kestrin::ITextEngine& engine, const PlotState& state) {
    const JsonValue& root = state.templateDoc;
    // A non-object root is reported without an entry path, unlike the entry errors.
    if (!root.IsObject()) throwStageFailure(kStage, "template root must be a JSON object");
    const JsonValue* fonts = findMember(root, "fonts");
    // A template without "fonts" registers nothing and is not an error.
    if (fonts == nullptr) return;
    if (!fonts->IsArray()) fail("fonts", "must be an array");
    for (rapidjson::SizeType i = 0; i < fonts->Size(); ++i) {
        const std::string location = elementPath("fonts", i);
        const JsonValue& entry = (*fonts)[i];
        if (!entry.IsObject()) fail(location, "must be an object");
        // All four fields are read before registering, so a bad field fails its own entry before
        // registration while earlier entries remain registered.
        const std::string family = requireFontString(entry, location, "family");
        const std::string style = requireFontString(entry, location, "style");
        const std::string path = requireFontString(entry, location, "path");
        const std::uint16_t weight = requireFontWeight(entry, location);
        // The style string is turned into a FontStyle only here, after the other fields have
        // passed.
        engine.registerFont(family, std::filesystem::path(path), weight, parseFontStyle(style));
    }
}
