#pragma once
// What our build of stb_truetype does instead of aborting: a failed internal
// assertion, or a float that does not fit the int stb converts it to, throws.

#include <stdexcept>

namespace Kestrin {

struct StbFault : std::runtime_error {
    StbFault() : std::runtime_error("stb_truetype: malformed font data") {}
};

[[noreturn]] void throwStbFault();

// floor(x) or ceil(x) as an int; StbFault when the result is NaN or beyond int.
int stbFloorToInt(double x);
int stbCeilToInt(double x);

}  // namespace Kestrin
