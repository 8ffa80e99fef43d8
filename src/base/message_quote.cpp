/*
 * Wraps text in single quotes and writes each NUL byte as the four characters \x00.
 */
#include "base/message_quote.h"

std::string quoted(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out += '\'';
    for (const char c : text) {
        if (c == '\0') {
            out += "\\x00";
        } else {
            out += c;
        }
    }
    out += '\'';
    return out;
}
