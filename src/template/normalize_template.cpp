#include "template/normalize_template.h"

#include "base/stage_error.h"
#include "template/default_templates.h"
#include "template/json_readers.h"
#include "template/json_text.h"
#include "template/record_limit.h"

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

// Only getCompleteJson enters here, with documents its parser bounded to
// kMaxJsonNesting levels, so the recursive merge, copy and write stay shallow.

namespace {

constexpr std::string_view kStage = "normalizeTemplate";

// "normalizeTemplate: '<location>' <complaint>"
[[noreturn]] void throwNormalizeError(std::string_view location, std::string_view complaint) {
    throwStageError(kStage, location, complaint);
}

// "getCompleteJson: <message>", for the text around the normalisation.
[[noreturn]] void throwCompleteJsonFailure(std::string_view message) { throwStageFailure("getCompleteJson", message); }

// A member that an earlier merge with a default template has always supplied.
JsonValue& suppliedMember(JsonValue& object, const char* key) {
    const auto member = object.FindMember(key);
    if (member == object.MemberEnd()) {
        throwStageFailure(kStage, "the built-in defaults do not supply " + quoted(key));
    }
    return member->value;
}

std::string_view nameOf(const JsonValue& name) { return {name.GetString(), name.GetStringLength()}; }

struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
};

// Finds the first member of a name in an object that a merge keeps adding to:
// a scan while the object is small, then an index from each name to the
// position of its first member, so that merging n members stays linear.
// Positions, not pointers: adding a member may move the whole member array.
class MemberFinder {
public:
    explicit MemberFinder(JsonValue& object) : object_(object) {}

    JsonValue* find(std::string_view name) {
        if (!index_ && object_.MemberCount() > kScanLimit) buildIndex();
        if (index_) {
            const auto found = index_->find(name);
            return found == index_->end() ? nullptr : &object_.MemberBegin()[found->second].value;
        }
        for (auto& member : object_.GetObject()) {
            if (nameOf(member.name) == name) return &member.value;
        }
        return nullptr;
    }

    // The caller found no member of that name.
    void add(const JsonValue& name, const JsonValue& value, JsonAllocator& pool) {
        object_.AddMember(deepCopy(name, pool), deepCopy(value, pool), pool);
        if (index_) index_->emplace(nameOf(name), object_.MemberCount() - 1);
    }

private:
    static constexpr rapidjson::SizeType kScanLimit = 16;

    void buildIndex() {
        index_.emplace();
        index_->reserve(object_.MemberCount());
        rapidjson::SizeType position = 0;
        for (const auto& member : object_.GetObject()) {
            index_->emplace(nameOf(member.name), position++);  // a later duplicate keeps the first
        }
    }

    JsonValue& object_;
    // Owned copies of the names: a short name lives inside its value, which moves with the array.
    std::optional<std::unordered_map<std::string, rapidjson::SizeType, NameHash, std::equal_to<>>> index_;
};

// The source laid over the target: objects merge member by member (the first
// member of a name is the one that matches), anything else replaces whole.
void deepMergeJson(JsonValue& target, const JsonValue& source, JsonAllocator& pool) {
    if (!target.IsObject() || !source.IsObject()) {
        target = deepCopy(source, pool);
        return;
    }
    MemberFinder members(target);
    for (const auto& member : source.GetObject()) {
        // Looked up by length and bytes, so names holding NUL bytes stay apart.
        JsonValue* found = members.find(nameOf(member.name));
        if (found == nullptr) {
            members.add(member.name, member.value, pool);
        } else if (found->IsObject() && member.value.IsObject()) {
            deepMergeJson(*found, member.value, pool);
        } else {
            *found = deepCopy(member.value, pool);
        }
    }
}

JsonValue mergedOverDefaults(const JsonValue& defaults, const JsonValue& user, JsonAllocator& pool) {
    JsonValue merged = deepCopy(defaults, pool);
    deepMergeJson(merged, user, pool);
    return merged;
}

void normalizeObjectArray(JsonValue& value, const TemplateDocument& elementDefaults,
                          const std::string& path, JsonAllocator& pool) {
    if (!value.IsArray()) {
        throwNormalizeError(path, "must be an array");
    }
    if (value.Empty()) {
        value.PushBack(deepCopy(elementDefaults, pool), pool);
    }
    for (rapidjson::SizeType i = 0; i < value.Size(); ++i) {
        JsonValue& element = value[i];
        if (!element.IsObject()) {
            throwNormalizeError(elementPath(path, i), "must be an object");
        }
        element = mergedOverDefaults(elementDefaults, element, pool);
    }
}

void requireObjectMember(JsonValue& layer, const std::string& layerPath, const char* key,
                         const TemplateDocument& defaults, JsonAllocator& pool) {
    JsonValue& group = suppliedMember(layer, key);
    if (!group.IsObject()) {
        throwNormalizeError(joinPath(layerPath, key), "must be an object");
    }
    group = mergedOverDefaults(defaults, group, pool);
}

void normalizeLayer(JsonValue& layer, const std::string& layerPath, const DefaultTemplates& defaults,
                    JsonAllocator& pool) {
    const JsonValue& type = suppliedMember(layer, "type");
    if (!type.IsString() || type.GetStringLength() == 0) {
        throwNormalizeError(joinPath(layerPath, "type"), "must be a non-empty string");
    }
    const std::string typeName = jsonToString(type);
    const bool scatter = typeName == "scatter";
    if (!scatter && typeName != "histogram") {
        throwStageErrorAt(kStage, "unsupported layer type " + quoted(typeName), joinPath(layerPath, "type"));
    }
    // Only the groups of the layer's own type are completed.
    requireObjectMember(layer, layerPath, "mapping",
                        scatter ? defaults.scatterMapping : defaults.histogramMapping, pool);
    requireObjectMember(layer, layerPath, "style", scatter ? defaults.scatterStyle : defaults.histogramStyle,
                        pool);
    requireObjectMember(layer, layerPath, "stats", scatter ? defaults.scatterStats : defaults.histogramStats,
                        pool);
    requireObjectMember(layer, layerPath, "config",
                        scatter ? defaults.scatterConfig : defaults.histogramConfig, pool);
}

void normalizeTemplate(const JsonValue& userRoot, const DefaultTemplates& defaults, TemplateDocument& result) {
    if (!userRoot.IsNull() && !userRoot.IsObject()) {
        throwStageFailure(kStage, "template root must be a JSON object");
    }
    JsonAllocator& pool = result.GetAllocator();
    JsonValue& root = result;
    root = deepCopy(defaults.master, pool);
    if (userRoot.IsObject()) {
        deepMergeJson(root, userRoot, pool);
    }
    // Before the lists are filled with defaults, which multiply their size.
    checkTemplateRecordCount(root, "normalizeTemplate", RepeatedName::LastCounts);

    JsonValue& figure = suppliedMember(root, "figure");
    if (!figure.IsObject()) {
        throwNormalizeError("figure", "must be an object");
    }
    JsonValue& legends = suppliedMember(figure, "legends");
    normalizeObjectArray(legends, defaults.legend, "figure.legends", pool);
    for (rapidjson::SizeType i = 0; i < legends.Size(); ++i) {
        normalizeObjectArray(suppliedMember(legends[i], "legendElements"), defaults.legendElement,
                             elementPath("figure.legends", i) + ".legendElements", pool);
    }

    JsonValue& panels = suppliedMember(root, "panels");
    normalizeObjectArray(panels, defaults.panel, "panels", pool);
    for (rapidjson::SizeType i = 0; i < panels.Size(); ++i) {
        const std::string layersPath = elementPath("panels", i) + ".layers";
        JsonValue& layers = suppliedMember(panels[i], "layers");
        normalizeObjectArray(layers, defaults.layer, layersPath, pool);
        for (rapidjson::SizeType j = 0; j < layers.Size(); ++j) {
            normalizeLayer(layers[j], elementPath(layersPath, j), defaults, pool);
        }
    }
}

template <typename Writer>
std::string writeJsonText(const JsonValue& root) {
    JsonStringBuffer buffer;
    Writer writer(buffer);
    // A writer that refuses a value stops mid-document: never hand back the short text.
    if (!root.Accept(writer) || !writer.IsComplete()) {
        throwCompleteJsonFailure("failed to write JSON");
    }
    return std::string(buffer.GetString(), buffer.GetSize());
}

}  // namespace

std::string getCompleteJson(std::string_view text, bool pretty) {
    if (text.size() > kMaxJsonStringBytes) {
        throwCompleteJsonFailure("template JSON is 4 GiB or longer");
    }
    TemplateDocument user;
    if (auto failure = parseJsonInto(user, text)) {
        throwCompleteJsonFailure(formatParseError("failed to parse template JSON at offset ", *failure));
    }
    const DefaultTemplates defaults = parseDefaultTemplates();
    TemplateDocument result;
    normalizeTemplate(user, defaults, result);
    using rapidjson::UTF8;
    return pretty ? writeJsonText<rapidjson::PrettyWriter<JsonStringBuffer, UTF8<>, UTF8<>, JsonBaseAllocator>>(result)
                  : writeJsonText<rapidjson::Writer<JsonStringBuffer, UTF8<>, UTF8<>, JsonBaseAllocator>>(result);
}
