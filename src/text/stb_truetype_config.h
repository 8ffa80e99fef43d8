#pragma once
// stb_truetype as this project builds it, the same in every translation unit:
// the build's copy of the header, whose CFF reader converts through checked
// functions (see CMakeLists.txt), with outline coordinates stored through
// StbCoord, which saturates a float that does not fit instead of converting it
// out of range (composite glyphs scale and move their components in float).

#include <cstdint>

namespace Kestrin {

class StbCoord {
public:
    StbCoord() = default;
    StbCoord(int value) : value_(static_cast<std::int16_t>(value)) {}
    StbCoord(float value) : value_(saturate(value)) {}
    StbCoord(double value) : value_(saturate(value)) {}

    operator int() const { return value_; }

private:
    // Truncation toward zero, as the plain conversion does within range; NaN gives 0.
    static std::int16_t saturate(double value) {
        if (!(value == value)) return 0;
        if (value <= -32768.0) return -32768;
        if (value >= 32767.0) return 32767;
        return static_cast<std::int16_t>(value);
    }

    std::int16_t value_;
};

// stb's vertex record with StbCoord for its coordinates; stb keeps its own
// definition only when stbtt_vertex is not defined.
struct StbVertex {
    StbCoord x, y, cx, cy, cx1, cy1;
    unsigned char type, padding;
};

}  // namespace Kestrin

#define stbtt_vertex ::Kestrin::StbVertex
#define stbtt_vertex_type ::Kestrin::StbCoord
#include <stb_truetype_checked.h>
