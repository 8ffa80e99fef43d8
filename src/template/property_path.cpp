/*
 * Stores one value into a template document at a dotted property path such as
 * panels[0].xAxis.title.text, creating or reshaping the objects and arrays along the way.
 * setProperty and setJsonRaw validate the input with checkEdit before anything is stored. Each
 * then builds a JsonValue in the document's own allocator and hands it to setByPath. setByPath
 * walks the path one token at a time: splitToken breaks each token into a name and an optional
 * index, and requireMember makes sure the member has the needed kind. The last token takes the
 * value by swap or push.
 */
#include "template/property_path.h"

#include "base/stage_error.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>

namespace {

// A string of the pool; lengths RapidJSON cannot hold never reach it.
JsonValue jsonString(std::string_view text, JsonAllocator& pool) {
    // RapidJSON keeps string lengths in its 32-bit SizeType, so the size must be checked before
    // the cast below, which would otherwise wrap a longer length.
    if (text.size() > kMaxJsonStringBytes) throw std::length_error("toJsonValue: string is 4 GiB or longer");
    return JsonValue(text.data(), static_cast<rapidjson::SizeType>(text.size()), pool);
}

// Edits report bad arguments as std::invalid_argument; a malformed path is
// reported as "set: <what> '<text>'" for both callers.
[[noreturn]] void throwPathError(const char* what, std::string_view text) {
    throwStageInvalidArgument("set", what + (" " + quoted(text)));
}

// Name is the text before '[', or the whole token; index is set only when the token has a bracket.
struct PathToken {
    std::string_view name;
    std::optional<std::uint64_t> index;  // UINT64_MAX stands for an index past any array
};

// Accepts only name or name[digits] with a non-empty name and ']' as the last character. For
// example, "layers[12]" gives {"layers", 12}, while "[3]", "a[]", "a[1]b" and "a[x]" all throw.
PathToken splitToken(std::string_view token) {
    const std::size_t open = token.find('[');
    if (open == std::string_view::npos) {
        return {token, std::nullopt};
    }
    const std::size_t close = token.find(']', open + 1);
    if (open + 1 == token.size() || close == std::string_view::npos || close + 1 != token.size() ||
        open == 0) {
        throwPathError("invalid token", token);
    }
    const std::string_view digits = token.substr(open + 1, close - open - 1);
    if (digits.empty()) {
        throwPathError("missing array index in token", token);
    }
    std::uint64_t index = 0;
    bool overflow = false;
    for (char c : digits) {
        if (c < '0' || c > '9') {
            throwPathError("array index must be numeric in token", token);
        }
        const auto digit = static_cast<std::uint64_t>(c - '0');
        // Adding one more digit would pass UINT64_MAX exactly when index > (max - digit) / 10.
        // When it would, the index is pinned to UINT64_MAX rather than wrapping, and it then
        // compares past any array size.
        if (index > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) {
            overflow = true;  // keep scanning: a later non-digit is still an error
        } else {
            index = index * 10 + digit;
        }
    }
    if (overflow) {
        index = std::numeric_limits<std::uint64_t>::max();
    }
    return {token.substr(0, open), index};
}

// A linear scan that returns the first member with the name, so with duplicate names only the
// first one is edited. The length is compared first, so names with embedded NULs still compare
// exactly.
JsonValue* findMutableMember(JsonValue& object, std::string_view name) {
    for (auto& member : object.GetObject()) {
        if (member.name.GetStringLength() == name.size() &&
            std::string_view(member.name.GetString(), name.size()) == name) {
            return &member.value;
        }
    }
    return nullptr;
}

// AddMember appends at the end and moves the key and value out, so the new member is the last one.
JsonValue& addMember(JsonValue& object, std::string_view name, JsonValue&& value, JsonAllocator& pool) {
    JsonValue key = jsonString(name, pool);
    object.AddMember(key, value, pool);
    return (object.MemberEnd() - 1)->value;
}

// The member of the given kind, created or replaced when it is missing or of another kind.
JsonValue& requireMember(JsonValue& object, std::string_view name, rapidjson::Type kind,
                         JsonAllocator& pool) {
    JsonValue* member = findMutableMember(object, name);
    if (member == nullptr) {
        return addMember(object, name, JsonValue(kind), pool);
    }
    // A member of another kind loses its contents. For example, if "a" holds 3, the path "a.b"
    // turns it into {} before "b" is added.
    if (member->GetType() != kind) {
        *member = JsonValue(kind);
    }
    return *member;
}

// The checks both edits make before anything is stored.
void checkEdit(std::string_view property, std::optional<std::string_view> text, std::string_view operation) {
    // An empty property is refused before the path and string limits are checked, so it gets its
    // own message.
    if (property.empty()) throwStageInvalidArgument(operation, "property cannot be empty");
    checkPropertyPath(property, operation);
    if (text) checkStringValue(*text, property, operation);
}

// The text of a string value, whichever alternative holds it.
std::optional<std::string_view> stringOf(const PropertyValue& value) {
    if (const auto* text = std::get_if<std::string>(&value)) return *text;
    if (const auto* view = std::get_if<std::string_view>(&value)) return *view;
    // A null const char* yields no text and so skips the length check; toJsonValue stores it as
    // "".
    if (const auto* chars = std::get_if<const char*>(&value); chars != nullptr && *chars != nullptr) return *chars;
    return std::nullopt;
}

}  // namespace

void checkPropertyPath(std::string_view path, std::string_view operation) {
    if (path.size() > kMaxJsonStringBytes) throwStageInvalidArgument(operation, "property path is 4 GiB or longer");
    // Levels are counted by dots: "a.b.c" has two dots and three levels. A path is refused once
    // its levels exceed kMaxPropertyPathLevels.
    const auto dots = static_cast<std::size_t>(std::count(path.begin(), path.end(), '.'));
    if (dots >= kMaxPropertyPathLevels) {
        throwStageInvalidArgument(operation, "property path is deeper than " + std::to_string(kMaxPropertyPathLevels) +
                                                 " levels");
    }
}

void checkStringValue(std::string_view text, std::string_view path, std::string_view operation) {
    if (text.size() > kMaxJsonStringBytes) {
        throwStageInvalidArgument(operation, "value for " + quoted(path) + " is 4 GiB or longer");
    }
}

JsonValue toJsonValue(const PropertyValue& value, JsonAllocator& pool) {
    struct Visitor {
        JsonAllocator& pool;
        JsonValue operator()(int v) const { return JsonValue(v); }
        // A float is widened to double because JsonValue stores it as a double.
        JsonValue operator()(float v) const { return JsonValue(static_cast<double>(v)); }
        JsonValue operator()(double v) const { return JsonValue(v); }
        JsonValue operator()(bool v) const { return JsonValue(v); }
        JsonValue operator()(const char* v) const { return jsonString(v == nullptr ? "" : v, pool); }
        JsonValue operator()(const std::string& v) const { return jsonString(v, pool); }
        JsonValue operator()(std::string_view v) const { return jsonString(v.data() == nullptr ? "" : v, pool); }
    };
    return std::visit(Visitor{pool}, value);
}

void setByPath(TemplateDocument& doc, std::string_view path, JsonValue& value) {
    checkPropertyPath(path, "set");
    // A root that is not an object is replaced before the path's form is checked, so the document
    // is an object even after an empty path throws.
    if (!doc.IsObject()) {
        doc.SetObject();
    }
    if (path.empty()) {
        throwPathError("invalid property path", path);
    }
    JsonAllocator& pool = doc.GetAllocator();
    JsonValue* current = &doc;
    std::size_t start = 0;
    // Each pass leaves current pointing at an object. The root was made one above, requireMember
    // gives an object for a plain name, and array elements are made or pushed as objects.
    for (;;) {
        const std::size_t dot = path.find('.', start);
        const bool last = dot == std::string_view::npos;
        const std::string_view text = last ? path.substr(start) : path.substr(start, dot - start);
        if (!last && text.empty()) {
            throwPathError("invalid property path", path);
        }
        const PathToken token = splitToken(text);

        if (!token.index) {
            if (last) {
                JsonValue* member = findMutableMember(*current, token.name);
                if (member == nullptr) {
                    member = &addMember(*current, token.name, JsonValue(), pool);
                }
                member->Swap(value);
                return;
            }
            current = &requireMember(*current, token.name, rapidjson::kObjectType, pool);
        } else {
            JsonValue& array = requireMember(*current, token.name, rapidjson::kArrayType, pool);
            // An index inside the array edits that element. If it is not the last token, a
            // non-object element is reset to {} so the walk can continue into it.
            if (*token.index < array.Size()) {
                JsonValue& element = array[static_cast<rapidjson::SizeType>(*token.index)];
                if (last) {
                    element.Swap(value);
                    return;
                }
                if (!element.IsObject()) {
                    element.SetObject();
                }
                current = &element;
            } else {
                if (last) {
                    array.PushBack(value, pool);  // leaves value null
                    return;
                }
                array.PushBack(JsonValue(rapidjson::kObjectType), pool);
                current = &array[array.Size() - 1];
            }
        }

        // Only reached when a dot was found. A dot at the very end leaves no final token, so "a."
        // is refused here.
        start = dot + 1;
        if (start == path.size()) {
            throwPathError("invalid property path", path);
        }
    }
}

void setProperty(TemplateDocument& doc, std::string_view property, const PropertyValue& value) {
    checkEdit(property, stringOf(value), "set");
    // The value is built in doc's allocator, which setByPath requires, so the swap leaves no
    // string owned by another pool.
    JsonValue json = toJsonValue(value, doc.GetAllocator());
    setByPath(doc, property, json);
}

void setJsonRaw(TemplateDocument& doc, std::string_view property, std::string_view json) {
    checkEdit(property, json, "setJsonRaw");
    // Parsing into a separate document means a parse failure throws before doc is touched. The
    // value is then deep-copied because scratch's allocator is freed when this function returns.
    TemplateDocument scratch;
    if (auto failure = parseJsonInto(scratch, json)) {
        throwStageFailure("setJsonRaw", formatParseError("failed to parse JSON value at offset ", *failure));
    }
    JsonValue copy = deepCopy(scratch, doc.GetAllocator());
    setByPath(doc, property, copy);
}
