#pragma once
// Structural checks of a font file, made before stb_truetype sees it. stb trusts
// every offset in a font; these checks follow the same offsets stb follows when it
// parses a face and when it maps code points, reads advances and kerns pairs, and
// make sure each read stays inside the file and each value is one stb handles.
// Glyph outlines (glyf data, CFF charstrings) are not covered: they are checked
// where they are read.

#include <cstdint>
#include <optional>
#include <span>

namespace Kestrin {

// stbtt_GetFontOffsetForIndex reads 12 bytes, 16 when the file is a collection.
bool canLocateFirstFace(std::span<const std::uint8_t> file);

// True when the face starting at faceOffset passes every check.
bool isFontFaceSound(std::span<const std::uint8_t> file, std::uint32_t faceOffset);

// Kerning walks every lookup, and every pair-adjustment subtable of those lookups,
// for each glyph pair; lookups sharing subtables could otherwise make one pair
// cost billions of steps. Fonts list a few dozen of each; the limits leave ample room.
inline constexpr std::uint32_t kMaxGposLookups = 1024;
inline constexpr std::uint64_t kMaxPairAdjustmentSubtables = 1024;

// The pieces of isFontFaceSound below throw this; it never leaves isFontFaceSound.
struct MalformedFont {};

inline void requireSound(bool condition) {
    if (!condition) throw MalformedFont{};
}

// A window on the font file; a read or a window outside it throws MalformedFont.
class FontRange {
public:
    explicit FontRange(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::uint64_t size() const { return bytes_.size(); }
    const std::uint8_t* data() const { return bytes_.data(); }

    void require(std::uint64_t length) const {
        if (length > bytes_.size()) throw MalformedFont{};
    }
    FontRange from(std::uint64_t offset) const {
        require(offset);
        return FontRange(bytes_.subspan(offset));
    }
    FontRange slice(std::uint64_t offset, std::uint64_t length) const {
        require(offset);
        if (length > size() - offset) throw MalformedFont{};
        return FontRange(bytes_.subspan(offset, length));
    }
    std::uint8_t u8(std::uint64_t at) const {
        require(at + 1);
        return bytes_[at];
    }
    std::uint16_t u16(std::uint64_t at) const {
        require(at + 2);
        return static_cast<std::uint16_t>(bytes_[at] << 8 | bytes_[at + 1]);
    }
    std::uint32_t u32(std::uint64_t at) const {
        require(at + 4);
        return std::uint32_t{bytes_[at]} << 24 | std::uint32_t{bytes_[at + 1]} << 16 |
               std::uint32_t{bytes_[at + 2]} << 8 | bytes_[at + 3];
    }

private:
    std::span<const std::uint8_t> bytes_;
};

// The face's table with the tag, as its directory entry spans it; absent as stb
// finds it absent.
std::optional<FontRange> findFaceTable(const FontRange& file, std::uint32_t faceOffset, const char* tag);

// The tables with a structure of their own, each given as its directory entry spans it.
void checkGposTable(const FontRange& gpos);
void checkCffTable(const FontRange& cff);

}  // namespace Kestrin
