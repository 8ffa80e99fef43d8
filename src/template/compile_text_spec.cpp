// Text objects: a title, a tick label or a legend label laid over its defaults.

#include "template/compile_readers.h"
#include "template/compile_sections.h"
#include "template/enum_parsers.h"

#include <cstdint>

namespace {

// A font weight is a plain integer: 400.0 and 4e2 are refused like strings are.
void readFontWeight(const JsonValue& object, std::uint16_t& target, const std::string& path) {
    const JsonValue* value = findMember(object, "fontWeight");
    if (value == nullptr) return;
    const std::string location = joinPath(path, "fontWeight");
    // A value parsed as a double fails here; negative integers pass this test and are refused on
    // the next line.
    if (!value->IsInt64() && !value->IsUint64()) throwCompileError(location, "must be an integer");
    if (value->IsInt64() && value->GetInt64() < 0) throwCompileError(location, "must be non-negative");
    // Integers from 0 to 65535 fit; 65536 or 700000 fail. The cast below cannot lose bits after
    // this check.
    if (value->GetUint64() > 65535) throwCompileError(location, "is out of uint16 range");
    target = static_cast<std::uint16_t>(value->GetUint64());
}

}  // namespace

// Absent keys keep the defaults already in spec; the order of the reads decides which bad key is
// reported first.
void parseTextSpec(TextSpec& spec, const JsonValue& object, const std::string& path) {
    readJsonBool(object, "visible", spec.visible, path);
    readJsonString(object, "text", spec.text, path);
    readJsonString(object, "fontFamily", spec.fontFamily, path);
    readJsonFloat(object, "fontSize", spec.fontSize, path);
    readFontWeight(object, spec.fontWeight, path);
    readJsonString(object, "fontStyle", spec.fontStyle, path);
    readJsonString(object, "color", spec.color, path);
    readJsonString(object, "overflow", spec.overflow, path);
    readJsonBool(object, "clip", spec.clip, path);
    readJsonString(object, "hAlign", spec.hAlign, path);
    readJsonString(object, "vAlign", spec.vAlign, path);
    // The enumeration parsers accept an empty string as their default value; an unknown word
    // throws their std::invalid_argument.
    readJsonEnum(object, "orientation", spec.orientation, path, parseTextOrientation);
    readJsonEnum(object, "wrapMode", spec.wrapMode, path, parseTextWrapMode);
    // Width and height share one parser, so both accept the same words.
    readJsonEnum(object, "widthMode", spec.widthMode, path, parseTextBoxSizeMode);
    readJsonEnum(object, "heightMode", spec.heightMode, path, parseTextBoxSizeMode);
    readBoxSpec(object, "box", spec.box, path);
}

void readTextSpec(const JsonValue& parent, const char* key, TextSpec& target, const std::string& parentPath) {
    if (const JsonValue* object = readJsonObject(parent, key, parentPath)) {
        parseTextSpec(target, *object, joinPath(parentPath, key));
    }
}
