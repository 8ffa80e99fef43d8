#include "render/png_filter.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Where each filter's output goes, and the sums of its magnitudes so far.
struct FilteredRow {
    std::uint8_t* sub;
    std::uint8_t* up;
    std::uint8_t* paeth;
    std::uint64_t subCost = 0;
    std::uint64_t upCost = 0;
    std::uint64_t paethCost = 0;
};

int paeth(int a, int b, int c) {
    const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
    return (pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c);
}

// The byte read as signed, in magnitude: 128 for 0x80.
std::uint8_t magnitude(std::uint8_t difference) {
    return std::min(difference, static_cast<std::uint8_t>(-difference));
}

// Bytes [from, to) one at a time; the first pixel's left and upper-left bytes read as 0.
void filterBytes(const std::uint8_t* row, const std::uint8_t* above, std::size_t from, std::size_t to,
                 FilteredRow& out) {
    for (std::size_t i = from; i < to; ++i) {
        const int x = row[i], b = above[i];
        const int a = i >= 4 ? row[i - 4] : 0;
        const int c = i >= 4 ? above[i - 4] : 0;
        out.sub[i] = static_cast<std::uint8_t>(x - a);
        out.up[i] = static_cast<std::uint8_t>(x - b);
        out.paeth[i] = static_cast<std::uint8_t>(x - paeth(a, b, c));
        out.subCost += magnitude(out.sub[i]);
        out.upCost += magnitude(out.up[i]);
        out.paethCost += magnitude(out.paeth[i]);
    }
}

#if defined(__SSE2__)

__m128i load(const std::uint8_t* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); }
void store(std::uint8_t* at, __m128i value) { _mm_storeu_si128(reinterpret_cast<__m128i*>(at), value); }

__m128i absoluteDifference(__m128i p, __m128i q) { return _mm_or_si128(_mm_subs_epu8(p, q), _mm_subs_epu8(q, p)); }

// Per byte: p where the mask is set, else q.
__m128i select(__m128i mask, __m128i p, __m128i q) {
    return _mm_or_si128(_mm_and_si128(mask, p), _mm_andnot_si128(mask, q));
}

// Per byte, as unsigned: p <= q.
__m128i atMost(__m128i p, __m128i q) { return _mm_cmpeq_epi8(_mm_min_epu8(p, q), p); }

// The bytes read as signed, in magnitude, summed into the two 64-bit lanes.
__m128i magnitudeSums(__m128i difference) {
    const __m128i zero = _mm_setzero_si128();
    return _mm_sad_epu8(_mm_min_epu8(difference, _mm_sub_epi8(zero, difference)), zero);
}

// paeth() in bytes: |a + b - 2c| is pa + pb where b - c and a - c share a sign,
// else |pa - pb|. The sum saturates at 255 only where it is at least pa and pb,
// so every comparison keeps its outcome.
__m128i paethPredictor(__m128i a, __m128i b, __m128i c) {
    const __m128i pa = absoluteDifference(b, c), pb = absoluteDifference(a, c);
    const __m128i sameSign = _mm_cmpeq_epi8(atMost(c, b), atMost(c, a));
    const __m128i pc = select(sameSign, _mm_adds_epu8(pa, pb), absoluteDifference(pa, pb));
    const __m128i takeA = _mm_and_si128(atMost(pa, pb), atMost(pa, pc));
    return select(takeA, a, select(atMost(pb, pc), b, c));
}

std::uint64_t laneTotal(__m128i sums) {
    return static_cast<std::uint64_t>(_mm_cvtsi128_si64(sums)) +
           static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums)));
}

// Bytes from 4 on, 16 at a time; returns where the whole blocks end.
std::size_t filterBlocks(const std::uint8_t* row, const std::uint8_t* above, std::size_t length, FilteredRow& out) {
    const __m128i zero = _mm_setzero_si128();
    __m128i sub = zero, up = zero, paethSums = zero;
    std::size_t i = 4;
    for (; i + 16 <= length; i += 16) {
        const __m128i x = load(row + i), b = load(above + i), a = load(row + i - 4), c = load(above + i - 4);
        const __m128i subBytes = _mm_sub_epi8(x, a);
        store(out.sub + i, subBytes);
        sub = _mm_add_epi64(sub, magnitudeSums(subBytes));
        // Where the block and the pixel before it repeat the row above, Up and Paeth both give zeros.
        if (_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(x, b), _mm_cmpeq_epi8(a, c))) == 0xffff) {
            store(out.up + i, zero);
            store(out.paeth + i, zero);
            continue;
        }
        const __m128i upBytes = _mm_sub_epi8(x, b);
        const __m128i paethBytes = _mm_sub_epi8(x, paethPredictor(a, b, c));
        store(out.up + i, upBytes);
        store(out.paeth + i, paethBytes);
        up = _mm_add_epi64(up, magnitudeSums(upBytes));
        paethSums = _mm_add_epi64(paethSums, magnitudeSums(paethBytes));
    }
    out.subCost += laneTotal(sub);
    out.upCost += laneTotal(up);
    out.paethCost += laneTotal(paethSums);
    return i;
}

#else

std::size_t filterBlocks(const std::uint8_t*, const std::uint8_t*, std::size_t, FilteredRow&) { return 4; }

#endif

}  // namespace

bool filterRow(const std::uint8_t* row, const std::uint8_t* above, std::size_t length, std::uint8_t* out,
               std::uint8_t* scratch) {
    if (std::memcmp(row, above, length) == 0) {
        // A repeated row (margins, plain backgrounds): Up gives zeros, which no filter beats.
        out[0] = 2;
        std::memset(out + 1, 0, length);
        return true;
    }
    FilteredRow filtered{out + 1, scratch, scratch + length};
    filterBytes(row, above, 0, 4, filtered);
    filterBytes(row, above, filterBlocks(row, above, length, filtered), length, filtered);
    if (filtered.subCost <= filtered.upCost && filtered.subCost <= filtered.paethCost) {
        out[0] = 1;  // already in place
        return false;
    }
    const bool up = filtered.upCost <= filtered.paethCost;
    out[0] = up ? 2 : 4;
    std::memcpy(out + 1, up ? filtered.up : filtered.paeth, length);
    return false;
}
