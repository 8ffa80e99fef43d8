// The one translation unit that compiles stb_truetype. Its assertions and its
// float-to-int conversions are routed to checked functions, so malformed font
// data throws StbFault instead of aborting the process or converting out of range.

#include "text/stb_fault.h"

#include <climits>
#include <cmath>

namespace Kestrin {

void throwStbFault() { throw StbFault(); }

namespace {

int checkedToInt(double whole) {
    if (!(whole >= static_cast<double>(INT_MIN) && whole <= static_cast<double>(INT_MAX))) throwStbFault();
    return static_cast<int>(whole);
}

}  // namespace

int stbFloorToInt(double x) { return checkedToInt(std::floor(x)); }
int stbCeilToInt(double x) { return checkedToInt(std::ceil(x)); }

}  // namespace Kestrin

#define STBTT_assert(x) ((x) ? (void)0 : ::Kestrin::throwStbFault())
#define STBTT_ifloor(x) ::Kestrin::stbFloorToInt(x)
#define STBTT_iceil(x) ::Kestrin::stbCeilToInt(x)
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>
