#pragma once
// UTF-8 text to code points.

#include <cstdint>
#include <string_view>
#include <vector>

namespace Kestrin {

// Every byte of the text, a NUL included. A byte that does not start a complete,
// shortest-form sequence of a scalar value gives one U+FFFD, and decoding goes on
// at the next byte; nothing is read past the text's end.
std::vector<std::uint32_t> decodeUtf8(std::string_view text);

}  // namespace Kestrin
