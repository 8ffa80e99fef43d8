#pragma once
// Completing a template with every default: the text behind get_complete_json.

#include <string>
#include <string_view>

// Parses text, lays it over the built-in default templates and writes the result as
// compact JSON, or with pretty as RapidJSON's pretty form (4 blanks per level).
// Every failure throws std::runtime_error ("getCompleteJson: ..." or "normalizeTemplate: ...");
// a text longer than kMaxJsonStringBytes is refused unread, as it could hold a
// string the document cannot.
std::string getCompleteJson(std::string_view text, bool pretty);
