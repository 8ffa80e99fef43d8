// The root of a template: version, figure, layout, datasets and panels, in this
// order, which decides the error reported when several are bad.

#include "template/compile_template.h"

#include "template/compile_readers.h"
#include "template/compile_sections.h"
#include "template/enum_parsers.h"
#include "template/record_limit.h"

#include <unordered_set>

namespace {

// An absent version leaves the spec's default version in place.
void readVersion(const JsonValue& root, std::string& target) {
    const JsonValue* version = findMember(root, "version");
    if (version == nullptr) return;
    if (!version->IsString()) throwCompileError("version", "must be a string");
    target = jsonToString(*version);
    // The string is stored before the check. Any value other than exactly "2.0", even "2" or "
    // 2.0", fails with a message that carries no property path.
    if (target != "2.0") throwCompileFailure("unsupported version " + quoted(target));
}

void readLayout(const JsonValue& root, LayoutSpec& target) {
    // The root path is empty, so the section's own errors name "layout" and its keys are reported
    // under it.
    const JsonValue* layout = readJsonObject(root, "layout", "");
    if (layout == nullptr) return;
    readJsonUint32(*layout, "rows", target.rows, "layout");
    readJsonUint32(*layout, "cols", target.cols, "layout");
    readJsonFloat(*layout, "gap", target.gap, "layout");
}

// Members are walked in document order, so the first bad field in the text is the one reported.
void readSchema(const JsonValue& schema, DatasetSpec& target, const std::string& schemaPath) {
    for (const auto& member : schema.GetObject()) {
        const std::string name = jsonToString(member.name);
        const std::string fieldPath = joinPath(schemaPath, name);
        // The empty-name check comes before the type check, so an empty key fails on its name even
        // when its value is not a string.
        if (name.empty()) throwCompileError(fieldPath, "must not be empty");
        if (!member.value.IsString()) throwCompileError(fieldPath, "must be a string");
        // A name given twice keeps the type of its last occurrence.
        target.schema[name] = parseDatasetFieldType(jsonToString(member.value), fieldPath);
    }
}

DatasetSpec parseDatasetSpec(const JsonValue& entry, const std::string& path,
                             std::unordered_set<std::string>& namesSeen) {
    DatasetSpec dataset;
    const std::string namePath = joinPath(path, "name");
    const JsonValue* name = findMember(entry, "name");
    // The name is required and checked first, so an entry lacking both name and schema reports the
    // name.
    if (name == nullptr) throwCompileError(namePath, "is required");
    if (!name->IsString()) throwCompileError(namePath, "must be a string");
    dataset.name = jsonToString(*name);
    if (dataset.name.empty()) throwCompileError(namePath, "must not be empty");
    // The duplicate test runs before the schema is read, so a repeated name is reported even when
    // that entry's schema is also bad.
    if (!namesSeen.insert(dataset.name).second) {
        throwCompileFailure("duplicate dataset name " + quoted(dataset.name));
    }
    // The schema must be present and an object; an empty object passes with no fields.
    const JsonValue* schema = readJsonObject(entry, "schema", path);
    if (schema == nullptr) throwCompileError(joinPath(path, "schema"), "is required");
    readSchema(*schema, dataset, joinPath(path, "schema"));
    return dataset;
}

void readDatasets(const JsonValue& root, std::vector<DatasetSpec>& target) {
    const JsonValue* datasets = readJsonArray(root, "datasets", "");
    if (datasets == nullptr) return;
    // One set shared through the lambda across all entries makes names unique over the whole list;
    // it lives only for this call.
    std::unordered_set<std::string> namesSeen;
    namesSeen.reserve(datasets->Size());
    appendObjectElements(*datasets, "datasets", target,
                         [&namesSeen](const JsonValue& entry, const std::string& path) {
                             return parseDatasetSpec(entry, path, namesSeen);
                         });
}

void readPanels(const JsonValue& root, std::vector<PanelSpec>& target) {
    const JsonValue* panels = readJsonArray(root, "panels", "");
    if (panels != nullptr) {
        for (rapidjson::SizeType i = 0; i < panels->Size(); ++i) {
            // Elements go straight to parsePanelSpec, which refuses a non-object itself at its
            // elementPath.
            target.push_back(parsePanelSpec((*panels)[i], elementPath("panels", i)));
        }
    }
    // Unlike a template panel without layers, the default panel gets no default layer.
    if (target.empty()) target.emplace_back();
}

}  // namespace

PlotSpec compileTemplateToSpec(const JsonValue& root) {
    if (!root.IsObject()) throwCompileFailure("template root must be a JSON object");
    // The record count is checked over the whole root before any section is read, so an oversized
    // template fails before any parsing starts.
    checkTemplateRecordCount(root, "compileTemplateToSpec", RepeatedName::FirstCounts);
    PlotSpec spec;
    readVersion(root, spec.version);
    // The figure is read only when present, and a non-object figure fails at "figure".
    if (const JsonValue* figure = readJsonObject(root, "figure", "")) parseFigureSpec(spec.figure, *figure);
    readLayout(root, spec.layout);
    readDatasets(root, spec.datasets);
    readPanels(root, spec.panels);
    return spec;
}
