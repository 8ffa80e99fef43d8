// The root of a template: version, figure, layout, datasets and panels, in this
// order, which decides the error reported when several are bad.

#include "template/compile_template.h"

#include "template/compile_sections.h"
#include "template/enum_parsers.h"

#include <unordered_set>

namespace {

void readVersion(const JsonValue& root, std::string& target) {
    const JsonValue* version = findMember(root, "version");
    if (version == nullptr) return;
    if (!version->IsString()) throwCompileError("version", "' must be a string");
    target = jsonToString(*version);
    if (target != "2.0") throwCompileFailure("unsupported version '" + target + "'");
}

void readLayout(const JsonValue& root, LayoutSpec& target) {
    const JsonValue* layout = readJsonObject(root, "layout", "");
    if (layout == nullptr) return;
    readJsonUint32(*layout, "rows", target.rows, "layout");
    readJsonUint32(*layout, "cols", target.cols, "layout");
    readJsonFloat(*layout, "gap", target.gap, "layout");
}

void readSchema(const JsonValue& schema, DatasetSpec& target, const std::string& schemaPath) {
    for (const auto& member : schema.GetObject()) {
        const std::string name = jsonToString(member.name);
        const std::string fieldPath = joinPath(schemaPath, name);
        if (name.empty()) throwCompileError(fieldPath, "' must not be empty");
        if (!member.value.IsString()) throwCompileError(fieldPath, "' must be a string");
        // A name given twice keeps the type of its last occurrence.
        target.schema[name] = parseDatasetFieldType(jsonToString(member.value), fieldPath);
    }
}

DatasetSpec parseDatasetSpec(const JsonValue& entry, const std::string& path,
                             std::unordered_set<std::string>& namesSeen) {
    DatasetSpec dataset;
    const std::string namePath = joinPath(path, "name");
    const JsonValue* name = findMember(entry, "name");
    if (name == nullptr) throwCompileError(namePath, "' is required");
    if (!name->IsString()) throwCompileError(namePath, "' must be a string");
    dataset.name = jsonToString(*name);
    if (dataset.name.empty()) throwCompileError(namePath, "' must not be empty");
    if (!namesSeen.insert(dataset.name).second) {
        throwCompileFailure("duplicate dataset name '" + dataset.name + "'");
    }
    const JsonValue* schema = readJsonObject(entry, "schema", path);
    if (schema == nullptr) throwCompileError(joinPath(path, "schema"), "' is required");
    readSchema(*schema, dataset, joinPath(path, "schema"));
    return dataset;
}

void readDatasets(const JsonValue& root, std::vector<DatasetSpec>& target) {
    const JsonValue* datasets = readJsonArray(root, "datasets", "");
    if (datasets == nullptr) return;
    std::unordered_set<std::string> namesSeen;
    namesSeen.reserve(datasets->Size());
    appendObjectElements(*datasets, "datasets", target,
                         [&namesSeen](const JsonValue& entry, const std::string& path) {
                             return parseDatasetSpec(entry, path, namesSeen);
                         });
}

// Each record compiles to kilobytes however short its text ("{}" or an empty
// list still gets a default layer or legend element), so a template may hold
// only so many. Counted before anything is compiled.
class RecordCount {
public:
    // Counts the entries of the list at parent.key, at least one.
    void addList(const JsonValue& parent, const char* key, const std::string& path) {
        const JsonValue* list = parent.IsObject() ? findMember(parent, key) : nullptr;
        const rapidjson::SizeType size = list != nullptr && list->IsArray() ? list->Size() : 0;
        count_ += size == 0 ? 1 : size;
        if (count_ > kMaxTemplateRecords) {
            throwCompileFailure("'" + joinPath(path, key) + "' takes the template past " +
                                std::to_string(kMaxTemplateRecords) +
                                " panels, layers, legends and legend elements");
        }
    }

    // The list at parent.key, and the inner list of each of its entries.
    void addNestedLists(const JsonValue& parent, const char* key, const std::string& path,
                        const char* innerKey) {
        addList(parent, key, path);
        const JsonValue* list = findMember(parent, key);
        if (list == nullptr || !list->IsArray()) return;
        const std::string listPath = joinPath(path, key);
        for (rapidjson::SizeType i = 0; i < list->Size(); ++i) {
            addList((*list)[i], innerKey, elementPath(listPath, i));
        }
    }

private:
    std::size_t count_ = 0;
};

void checkRecordCount(const JsonValue& root) {
    RecordCount count;
    if (const JsonValue* figure = findMember(root, "figure"); figure != nullptr && figure->IsObject()) {
        count.addNestedLists(*figure, "legends", "figure", "legendElements");
    }
    count.addNestedLists(root, "panels", "", "layers");
}

void readPanels(const JsonValue& root, std::vector<PanelSpec>& target) {
    const JsonValue* panels = readJsonArray(root, "panels", "");
    if (panels != nullptr) {
        for (rapidjson::SizeType i = 0; i < panels->Size(); ++i) {
            target.push_back(parsePanelSpec((*panels)[i], elementPath("panels", i)));
        }
    }
    // Unlike a template panel without layers, the default panel gets no default layer.
    if (target.empty()) target.emplace_back();
}

}  // namespace

PlotSpec compileTemplateToSpec(const JsonValue& root) {
    if (!root.IsObject()) throwCompileFailure("template root must be a JSON object");
    checkRecordCount(root);
    PlotSpec spec;
    readVersion(root, spec.version);
    if (const JsonValue* figure = readJsonObject(root, "figure", "")) parseFigureSpec(spec.figure, *figure);
    readLayout(root, spec.layout);
    readDatasets(root, spec.datasets);
    readPanels(root, spec.panels);
    return spec;
}
