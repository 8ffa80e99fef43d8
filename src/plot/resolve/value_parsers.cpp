/*
 * Turns the colour, alignment and marker-shape words of a plot spec into values, and throws a
 * resolve failure naming the property path when a word or colour does not parse.
 */
#include "plot/resolve/value_parsers.h"

#include "plot/resolve/resolve_error.h"

#include <cstddef>
#include <cstdint>

namespace {

// Returns -1 for any character that is not a hexadecimal digit, which the colour loop treats as
// failure.
int hexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Trimmed and lower-cased words; the message quotes the value as it was written.
template <typename E>
E parseWord(std::string_view value, const std::string& path, const char* what) {
    if (auto parsed = valueOfWord<E>(trimLower(value))) return *parsed;
    throwResolveError("unsupported " + std::string(what) + " " + quoted(value), path);
}

}  // namespace

Color parseColor(std::string_view value, const std::string& path) {
    if (value.empty()) throwResolveFailure(quoted(path) + " color must not be empty");
    if (value[0] != '#') throwResolveFailure(quoted(path) + " color must start with '#'");
    if (value.size() != 7 && value.size() != 9) {
        throwResolveFailure(quoted(path) + " color must be '#RRGGBB' or '#RRGGBBAA' (got " + quoted(value) + ")");
    }
    // Alpha starts at 255 so that a seven-character colour comes out opaque.
    std::uint8_t bytes[4] = {0, 0, 0, 255};
    // Each pair of digits fills the next byte: #FF8000 gives 255, 128, 0 with alpha kept at 255,
    // and the odd size keeps i + 1 in range.
    for (std::size_t i = 1; i < value.size(); i += 2) {
        const int high = hexDigitValue(value[i]);
        const int low = high < 0 ? -1 : hexDigitValue(value[i + 1]);
        if (low < 0) throwResolveFailure(quoted(path) + " has invalid color " + quoted(value));
        bytes[(i - 1) / 2] = static_cast<std::uint8_t>(high * 16 + low);
    }
    return Color{bytes[0], bytes[1], bytes[2], bytes[3]};
}

HAlign parseHAlign(std::string_view value, const std::string& path) {
    return parseWord<HAlign>(value, path, "horizontal align");
}

VAlign parseVAlign(std::string_view value, const std::string& path) {
    return parseWord<VAlign>(value, path, "vertical align");
}

MarkerShape parseMarkerShape(std::string_view value, const std::string& path) {
    return parseWord<MarkerShape>(value, path, "marker shape");
}
