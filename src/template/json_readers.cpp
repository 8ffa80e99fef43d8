/*
 * Looks up object members by exact name and builds the paths that name template locations in
 * messages. findMember and findLastMember share one matcher and differ only in scan direction;
 * joinPath and elementPath combine into paths such as panels[0].layers.
 */
#include "template/json_readers.h"

#include <cstring>

namespace {

// Lengths are compared before bytes, so a stored name holding a NUL never matches a key that
// equals only its prefix.
bool hasName(const JsonValue& name, const char* key, std::size_t length) {
    return name.GetStringLength() == length && std::memcmp(name.GetString(), key, length) == 0;
}

}  // namespace

const JsonValue* findMember(const JsonValue& value, const char* key) {
    if (!value.IsObject()) return nullptr;
    const std::size_t length = std::strlen(key);
    for (const auto& member : value.GetObject()) {
        if (hasName(member.name, key, length)) return &member.value;
    }
    return nullptr;
}

const JsonValue* findLastMember(const JsonValue& value, const char* key) {
    if (!value.IsObject()) return nullptr;
    const std::size_t length = std::strlen(key);
    // Starts one past the last member and steps back before each read, so an empty object returns
    // null at once.
    for (auto member = value.MemberEnd(); member != value.MemberBegin();) {
        --member;
        if (hasName(member->name, key, length)) return &member->value;
    }
    return nullptr;
}

std::string jsonToString(const JsonValue& value) {
    return std::string(value.GetString(), value.GetStringLength());
}

std::string joinPath(const std::string& parentPath, const std::string& key) {
    return parentPath.empty() ? key : parentPath + "." + key;
}

std::string elementPath(const std::string& listPath, std::size_t index) {
    return listPath + "[" + std::to_string(index) + "]";
}
