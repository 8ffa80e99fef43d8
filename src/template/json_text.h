#pragma once
// JSON text and template documents: one parser configuration for every parse
// of the system, and the positioned error messages of each caller.

#include "template/json_allocator.h"

#include <rapidjson/document.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The template of one plot: a DOM document owning its memory pool. Moved, never copied.
using TemplateDocument = rapidjson::GenericDocument<rapidjson::UTF8<>, JsonAllocator, JsonBaseAllocator>;
using JsonValue = TemplateDocument::ValueType;

// Deeper texts are refused: parsing, copying, merging and writing all recurse.
inline constexpr unsigned kMaxJsonNesting = 512;

// The longest string a document holds: RapidJSON keeps string sizes in 32 bits
// and counts the terminating NUL in them. Longer ones are refused before they
// are stored, as are texts that could hold one.
inline constexpr std::size_t kMaxJsonStringBytes = 0xFFFFFFFEu;

struct JsonParseFailure {
    std::size_t offset = 0;
    std::string message;  // the parser's English message
};

// Parses UTF-8 text (a leading byte order mark skipped) into doc, bounded by its length.
// Returns the failure, if any; a failed parse leaves doc null.
std::optional<JsonParseFailure> parseJsonInto(TemplateDocument& doc, std::string_view text);

// The same for the bytes of a template file, with no byte order mark skipped:
// a file that begins with one fails at offset 0.
std::optional<JsonParseFailure> parseJsonFileInto(TemplateDocument& doc, std::string_view bytes);

// "<prefix><offset>: <message>"
std::string formatParseError(std::string_view prefix, const JsonParseFailure& failure);

// Parses text into a new document; a failure throws std::runtime_error
// "<contextLabel>: failed to parse JSON at offset <n>: <message>".
TemplateDocument parseJsonText(std::string_view text, const char* contextLabel);

// Copies a value and everything below it into the target pool.
inline JsonValue deepCopy(const JsonValue& source, JsonAllocator& pool) {
    return JsonValue(source, pool);
}
