#pragma once
// General lookups in a template document, used by every stage that reads one,
// and the property paths that name template locations in messages.

#include "template/json_text.h"

#include <cstddef>
#include <string>

// The first member of an object whose name equals key (compared up to key's
// first NUL), or null, also when value is not an object.
const JsonValue* findMember(const JsonValue& value, const char* key);

// The same for the last member of that name.
const JsonValue* findLastMember(const JsonValue& value, const char* key);

// The whole string, embedded NUL bytes kept.
std::string jsonToString(const JsonValue& value);

// parentPath.key, or key alone at the root.
std::string joinPath(const std::string& parentPath, const std::string& key);

// listPath[index]
std::string elementPath(const std::string& listPath, std::size_t index);
