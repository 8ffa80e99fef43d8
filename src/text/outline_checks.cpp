/*
 * Walks the glyf bytes of one TrueType glyph the way stb_truetype will read them, following
 * composite components recursively. It throws StbFault when a read would leave the glyph's bytes,
 * or once nesting, component or point limits are passed. checkTrueTypeOutline finds glyf and loca
 * in the face's table directory, then starts one OutlineWalk at depth 0. That walk keeps component
 * and point counts across all nesting levels. FontRange failures (MalformedFont) are turned into
 * StbFault, so callers catch a single type.
 */
#include "text/outline_checks.h"

#include "text/font_checks.h"
#include "text/stb_fault.h"

#include <span>

namespace Kestrin {

namespace {

class OutlineWalk {
public:
    OutlineWalk(const LoadedFont& font, FontRange file, FontRange loca, std::uint64_t glyfStart, std::uint64_t glyfEnd)
        : font_(font), file_(file), loca_(loca), glyfStart_(glyfStart), glyfEnd_(glyfEnd) {}

    void glyph(int index, int depth) {
        if (index < 0 || depth > kMaxCompositeDepth) throwStbFault();
        // Negative indices throw above, while indices at or past numGlyphs are skipped because stb
        // draws no outline for them.
        if (index >= font_.info.numGlyphs) return;  // stb: no outline
        const bool longOffsets = font_.info.indexToLocFormat == 1;
        const std::uint64_t at = static_cast<std::uint64_t>(index);
        // Short loca entries store half the byte offset, so they are doubled: entries 0x0010 and
        // 0x0018 give bytes 32 to 48, a 16-byte glyph.
        const std::uint64_t first = longOffsets ? loca_.u32(at * 4) : std::uint64_t{loca_.u16(at * 2)} * 2;
        const std::uint64_t next = longOffsets ? loca_.u32(at * 4 + 4) : std::uint64_t{loca_.u16(at * 2 + 2)} * 2;
        if (first == next) return;  // stb: an empty glyph
        // Both offsets count from the start of glyf, so the end offset is checked against the
        // table's end before the glyph's bytes are cut out.
        if (first > next || glyfStart_ + next > glyfEnd_) throwStbFault();
        const FontRange bytes = file_.slice(glyfStart_ + first, next - first);
        bytes.require(10);
        const auto contours = static_cast<std::int16_t>(bytes.u16(0));
        // A zero contour count has nothing past the header to read.
        if (contours > 0) {
            simple(bytes, static_cast<std::uint64_t>(contours));
        } else if (contours < 0) {
            composite(bytes, depth);
        }
    }

private:
    // Contour ends, instructions, then one flag per point (with repeats) and the
    // x and y coordinates whose sizes the flags give.
    void simple(const FontRange& bytes, std::uint64_t contours) {
        // The point count is the last contour's end index plus one: contour ends 3 and 9 give 10
        // points.
        const std::uint64_t points = std::uint64_t{bytes.u16(10 + 2 * (contours - 1))} + 1;
        // stb allocates points plus two per contour as vertices, so that is what the shared budget
        // counts.
        addPoints(points + 2 * contours);
        // Skips the 10-byte header, the contour ends and the 2-byte instruction length, then the
        // instructions themselves.
        std::uint64_t at = 12 + 2 * contours + bytes.u16(10 + 2 * contours);
        std::vector<std::uint8_t> flags(points);
        std::uint32_t repeat = 0;
        std::uint8_t flag = 0;
        for (std::uint64_t i = 0; i < points; ++i) {
            if (repeat == 0) {
                flag = bytes.u8(at++);
                // Flag bit 8 means the next byte says how many more points reuse this flag.
                if (flag & 8) repeat = bytes.u8(at++);
            } else {
                --repeat;
            }
            flags[i] = flag;
        }
        // First x, then y: the short bit means one byte; otherwise the same bit means no bytes
        // (repeat the previous value); otherwise two bytes.
        for (const auto& [shortBit, sameBit] : {std::pair{2, 16}, std::pair{4, 32}}) {
            for (const std::uint8_t f : flags) {
                if (f & shortBit) {
                    at += 1;
                } else if (!(f & sameBit)) {
                    at += 2;
                }
            }
        }
        // Flag bytes were bounds-checked as they were read; this covers the coordinate bytes that
        // were only counted.
        bytes.require(at);
    }

    void composite(const FontRange& bytes, int depth) {
        std::uint64_t at = 10;
        for (bool more = true; more;) {
            // The counter is a member, so components from every nesting level add up against one
            // limit.
            if (++components_ > kMaxCompositeComponents) throwStbFault();
            const std::uint16_t flags = bytes.u16(at);
            const auto component = static_cast<std::int16_t>(bytes.u16(at + 2));
            at += 4;
            if (!(flags & 2)) throwStbFault();  // matching points: stb asserts
            // Flag bit 1 selects word-sized arguments (two 16-bit values) over byte-sized ones.
            at += (flags & 1) ? 4 : 2;
            // Bit 3 is one 2-byte scale, bit 6 separate x and y scales, bit 7 a 2x2 matrix; only
            // the first set bit counts.
            if (flags & (1 << 3)) {
                at += 2;
            } else if (flags & (1 << 6)) {
                at += 4;
            } else if (flags & (1 << 7)) {
                at += 8;
            }
            // This component record is bounded before recursion, so a fault deep in a component
            // never hides an overrun here.
            bytes.require(at);
            glyph(component, depth + 1);
            // Bit 5 says another component record follows.
            more = flags & (1 << 5);
        }
    }

    void addPoints(std::uint64_t count) {
        points_ += count;
        if (points_ > kMaxOutlinePoints) throwStbFault();
    }

    const LoadedFont& font_;
    FontRange file_;
    FontRange loca_;
    std::uint64_t glyfStart_;
    std::uint64_t glyfEnd_;
    int components_ = 0;
    std::uint64_t points_ = 0;
};

}  // namespace

void checkTrueTypeOutline(const LoadedFont& font, int glyph) {
    try {
        const FontRange file{std::span<const std::uint8_t>(font.fontData)};
        // fontstart is the face offset stb itself parsed the font from, so the same table
        // directory is searched.
        const auto faceOffset = static_cast<std::uint32_t>(font.info.fontstart);
        const auto glyf = findFaceTable(file, faceOffset, "glyf");
        const auto loca = findFaceTable(file, faceOffset, "loca");
        if (!glyf || !loca) throwStbFault();
        const auto glyfStart = static_cast<std::uint64_t>(glyf->data() - file.data());
        // A fresh walk for each call starts the component and point counts at zero.
        OutlineWalk(font, file, *loca, glyfStart, glyfStart + glyf->size()).glyph(glyph, 0);
    } catch (const MalformedFont&) {
        throwStbFault();
    }
}

}  // namespace Kestrin
