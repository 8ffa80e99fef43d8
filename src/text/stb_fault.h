#pragma once
// What our build of stb_truetype does instead of aborting: a failed internal
// assertion, or a float that does not fit the int stb converts it to, throws.
// Its memory comes from an StbArena while a glyph is rasterised, so a throw
// midway frees whatever stb had allocated.

#include <cstddef>
#include <stdexcept>
#include <vector>

namespace Kestrin {

struct StbFault : std::runtime_error {
    StbFault() : std::runtime_error("stb_truetype: malformed font data") {}
};

[[noreturn]] void throwStbFault();

// floor(x) or ceil(x) as an int; StbFault when the result is NaN or beyond int.
int stbFloorToInt(double x);
int stbCeilToInt(double x);

// A CFF path coordinate as an int; StbFault when it is NaN or beyond int.
int stbCffCoordinate(float x);

// Charstring operators executed while one glyph is rasterised; subroutines
// calling each other could otherwise run for ever.
inline constexpr int kMaxCharstringSteps = 1 << 16;

// One more operator for the arena's glyph (none outside rasterising);
// StbFault past the limit.
void stbCharstringStep(void* arena);

// |x| for stb's coverage and flex tests, held below 8e6 (and NaN as 0) so that the
// coverage stb converts to int stays in range; far above any real value otherwise.
double stbMagnitude(double x);

// The blocks stb allocates while the arena is its font's userdata; the
// destructor frees those it has not freed itself.
class StbArena {
public:
    StbArena() = default;
    StbArena(const StbArena&) = delete;
    StbArena& operator=(const StbArena&) = delete;
    ~StbArena();

    void* allocate(std::size_t size);
    void release(void* block);
    void step();

private:
    std::vector<void*> blocks_;
    int steps_ = 0;
};

// stb's malloc and free: through the arena when there is one.
void* stbAllocate(std::size_t size, void* arena);
void stbRelease(void* block, void* arena);

}  // namespace Kestrin
