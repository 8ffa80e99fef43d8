// The one translation unit that compiles stb_truetype. Its assertions, its
// float-to-int conversions and its memory are routed to checked functions, so
// malformed font data throws StbFault instead of aborting the process,
// converting out of range or leaking.

#include "text/stb_fault.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <new>

namespace Kestrin {

void throwStbFault() { throw StbFault(); }

namespace {

// Far above any block a glyph of a bitmap within 2147483647 bytes needs; a size
// stb computed from a negative int lands above it.
constexpr std::size_t kMaxStbBlock = std::size_t{1} << 32;

int checkedToInt(double whole) {
    if (!(whole >= static_cast<double>(INT_MIN) && whole <= static_cast<double>(INT_MAX))) throwStbFault();
    return static_cast<int>(whole);
}

}  // namespace

int stbFloorToInt(double x) { return checkedToInt(std::floor(x)); }
int stbCeilToInt(double x) { return checkedToInt(std::ceil(x)); }

int stbCffCoordinate(float x) { return checkedToInt(std::trunc(static_cast<double>(x))); }

void stbCharstringStep(void* arena) {
    if (arena != nullptr) static_cast<StbArena*>(arena)->step();
}

void StbArena::step() {
    if (++steps_ > kMaxCharstringSteps) throwStbFault();
}

double stbMagnitude(double x) {
    if (std::isnan(x)) return 0;
    return std::min(std::fabs(x), 8.0e6);
}

StbArena::~StbArena() {
    for (void* block : blocks_) std::free(block);
}

void* StbArena::allocate(std::size_t size) {
    if (size > kMaxStbBlock) throwStbFault();
    blocks_.reserve(blocks_.size() + 1);
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr) throw std::bad_alloc();
    blocks_.push_back(block);
    return block;
}

void StbArena::release(void* block) {
    if (block == nullptr) return;
    const auto it = std::find(blocks_.rbegin(), blocks_.rend(), block);
    if (it == blocks_.rend()) return;
    std::free(block);
    blocks_.erase(std::next(it).base());
}

void* stbAllocate(std::size_t size, void* arena) {
    if (arena != nullptr) return static_cast<StbArena*>(arena)->allocate(size);
    return size > kMaxStbBlock ? nullptr : std::malloc(size);
}

void stbRelease(void* block, void* arena) {
    if (arena != nullptr) {
        static_cast<StbArena*>(arena)->release(block);
    } else {
        std::free(block);
    }
}

}  // namespace Kestrin

#define STBTT_assert(x) ((x) ? (void)0 : ::Kestrin::throwStbFault())
#define STBTT_ifloor(x) ::Kestrin::stbFloorToInt(x)
#define STBTT_iceil(x) ::Kestrin::stbCeilToInt(x)
#define STBTT_fabs(x) ::Kestrin::stbMagnitude(x)
#define STBTT_malloc(x, u) ::Kestrin::stbAllocate(x, u)
#define STBTT_free(x, u) ::Kestrin::stbRelease(x, u)
#define STB_TRUETYPE_IMPLEMENTATION
#include "text/stb_truetype_config.h"
