/*
 * Adds up the panels, layers, legends and legend elements a template will produce and throws once
 * the total passes kMaxTemplateRecords. A RecordCount holds the running total and the member
 * lookup to use, chosen by RepeatedName. checkTemplateRecordCount feeds it figure.legends and each
 * legend's legendElements first, then panels and each panel's layers.
 */
#include "template/record_limit.h"

#include "base/stage_error.h"
#include "template/json_readers.h"

#include <string>

namespace {

class RecordCount {
public:
    // findMember or findLastMember decides which duplicate name is counted, matching the stage's
    // own reading.
    RecordCount(const char* stage, RepeatedName rule)
        : stage_(stage), lookup_(rule == RepeatedName::FirstCounts ? findMember : findLastMember) {}

    // The list at parent.key, and the inner list of each of its entries.
    void addNestedLists(const JsonValue& parent, const char* key, const std::string& path, const char* innerKey) {
        const JsonValue* list = addList(parent, key, path);
        if (list == nullptr) return;
        const std::string listPath = joinPath(path, key);
        for (rapidjson::SizeType i = 0; i < list->Size(); ++i) {
            // An entry that is not an object, or lacks the inner list, still counts as one.
            addList((*list)[i], innerKey, elementPath(listPath, i));
        }
    }

    const JsonValue* lookup(const JsonValue& parent, const char* key) const { return lookup_(parent, key); }

private:
    // Counts the entries of the list at parent.key, at least one; returns it when it is an array.
    const JsonValue* addList(const JsonValue& parent, const char* key, const std::string& path) {
        const JsonValue* list = lookup_(parent, key);
        if (list != nullptr && !list->IsArray()) list = nullptr;
        const rapidjson::SizeType size = list != nullptr ? list->Size() : 0;
        // An absent, empty or non-array list counts as one for its default entry. For example,
        // panels [{}, {}] with no layers adds 2 + 1 + 1 = 4.
        count_ += size == 0 ? 1 : size;
        if (count_ > kMaxTemplateRecords) {
            throwStageError(stage_, joinPath(path, key),
                            "takes the template past " + std::to_string(kMaxTemplateRecords) +
                                " panels, layers, legends and legend elements");
        }
        return list;
    }

    const char* stage_;
    const JsonValue* (*lookup_)(const JsonValue&, const char*);
    std::size_t count_ = 0;
};

}  // namespace

void checkTemplateRecordCount(const JsonValue& root, const char* stage, RepeatedName rule) {
    RecordCount count(stage, rule);
    if (const JsonValue* figure = count.lookup(root, "figure")) {
        count.addNestedLists(*figure, "legends", "figure", "legendElements");
    }
    count.addNestedLists(root, "panels", "", "layers");
}
