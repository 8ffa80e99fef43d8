#pragma once
// Quoting of user text inside exception messages.

#include <string>
#include <string_view>

// 'text', with every NUL byte written as \x00 so that the message survives being
// carried as a C string. Other bytes pass unchanged; turning bytes that are not
// UTF-8 into Python text is the binding's job.
std::string quoted(std::string_view text);

// An exact match for std::string arguments, so that argument-dependent lookup
// never prefers std::quoted where <iomanip> happens to be visible.
inline std::string quoted(const std::string& text) {
    return quoted(std::string_view(text));
}
inline std::string quoted(const char* text) {
    return quoted(std::string_view(text));
}
