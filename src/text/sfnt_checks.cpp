// The face's table directory and the plain tables stb_truetype reads: head, hhea,
// hmtx, maxp, loca and glyf, the cmap subtable it chooses, and kern.

#include "text/font_checks.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>

namespace Kestrin {

namespace {

class TableDirectory {
public:
    TableDirectory(const FontRange& file, std::uint32_t faceOffset) : file_(file), face_(file.from(faceOffset)) {
        face_.require(12);
        count_ = face_.u16(4);
        face_.require(12 + 16 * std::uint64_t{count_});
    }

    // The table as stb finds it: the first entry with the tag, absent when its
    // offset is 0 (stb's "not found"). Offsets count from the start of the file.
    std::optional<FontRange> find(const char* tag) const {
        for (std::uint32_t i = 0; i < count_; ++i) {
            const std::uint64_t entry = 12 + 16 * std::uint64_t{i};
            if (std::memcmp(face_.data() + entry, tag, 4) != 0) continue;
            const std::uint32_t offset = face_.u32(entry + 8);
            if (offset == 0) return std::nullopt;
            return file_.slice(offset, face_.u32(entry + 12));
        }
        return std::nullopt;
    }

private:
    FontRange file_;
    FontRange face_;
    std::uint16_t count_ = 0;
};

// Format 4 searches the segment arrays with the subtable's own search fields, so
// a malformed subtable can steer the search past segCount: find the furthest
// segment the search can reach whatever the code point. The search takes one
// step per entrySelector; past 16 steps a 16-bit range is halved to nothing and
// stb would only spin, for every code point it looks up.
std::uint64_t format4SegmentsReached(const FontRange& sub, std::uint32_t segCount) {
    const std::uint32_t searchRange = sub.u16(8) >> 1;
    const std::uint32_t entrySelector = sub.u16(10);
    const std::uint32_t rangeShift = sub.u16(12) >> 1;
    requireSound(entrySelector <= 16);
    std::uint64_t furthest = rangeShift;
    for (std::uint32_t step = 1; step <= entrySelector; ++step) furthest += searchRange >> step;
    return std::max<std::uint64_t>(segCount, furthest + 1);
}

void checkCmapFormat4(const FontRange& sub) {
    sub.require(14);
    const std::uint32_t segCount = sub.u16(6) >> 1;
    const std::uint64_t reached = format4SegmentsReached(sub, segCount);
    const std::uint64_t rangeOffsets = 16 + 6 * std::uint64_t{segCount};
    sub.require(rangeOffsets + 2 * reached);
    for (std::uint64_t item = 0; item < reached; ++item) {
        const std::uint16_t last = sub.u16(14 + 2 * item);
        const std::uint16_t start = sub.u16(16 + 2 * std::uint64_t{segCount} + 2 * item);
        const std::uint16_t rangeOffset = sub.u16(rangeOffsets + 2 * item);
        if (rangeOffset != 0 && start <= last) {
            sub.require(rangeOffsets + 2 * item + rangeOffset + 2 * std::uint64_t(last - start) + 2);
        }
    }
}

// Glyph indices come back as int; one that does not fit would index hmtx backwards.
void checkCmapGroups(const FontRange& sub, bool rangeMapsOneGlyph) {
    sub.require(16);
    const std::uint64_t groups = sub.u32(12);
    sub.require(16 + 12 * groups);
    for (std::uint64_t g = 0; g < groups; ++g) {
        const std::uint32_t firstChar = sub.u32(16 + 12 * g);
        const std::uint32_t lastChar = sub.u32(20 + 12 * g);
        if (firstChar > lastChar) continue;
        const std::uint64_t lastGlyph =
            std::uint64_t{sub.u32(24 + 12 * g)} + (rangeMapsOneGlyph ? 0 : lastChar - firstChar);
        requireSound(lastGlyph <= std::uint64_t{std::numeric_limits<int>::max()});
    }
}

// The subtable stb keeps: the last Unicode or Microsoft Unicode encoding record.
void checkCmap(const FontRange& cmap) {
    cmap.require(4);
    const std::uint32_t records = cmap.u16(2);
    cmap.require(4 + 8 * std::uint64_t{records});
    std::optional<std::uint32_t> chosen;
    for (std::uint32_t i = 0; i < records; ++i) {
        const std::uint16_t platform = cmap.u16(4 + 8 * i);
        const std::uint16_t encoding = cmap.u16(6 + 8 * i);
        if (platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10))) chosen = cmap.u32(8 + 8 * i);
    }
    requireSound(chosen.has_value());
    const FontRange sub = cmap.from(*chosen);
    switch (sub.u16(0)) {
        case 0:
            sub.require(std::max<std::uint64_t>(4, sub.u16(2)));
            break;
        case 4:
            checkCmapFormat4(sub);
            break;
        case 6:
            sub.require(10 + 2 * std::uint64_t{sub.u16(8)});
            break;
        case 12:
            checkCmapGroups(sub, false);
            break;
        case 13:
            checkCmapGroups(sub, true);
            break;
        default:
            throw MalformedFont{};  // stb asserts on every other format
    }
}

// stb reads only the first subtable, and its pairs only when it is horizontal.
void checkKern(const FontRange& kern) {
    kern.require(4);
    if (kern.u16(2) < 1) return;
    kern.require(10);
    if (kern.u16(8) != 1) return;
    const std::uint64_t pairs = kern.u16(10);
    kern.require(pairs == 0 ? 12 : 18 + 6 * pairs);
}

void checkFace(const FontRange& file, std::uint32_t faceOffset) {
    const TableDirectory directory(file, faceOffset);
    const auto cmap = directory.find("cmap");
    const auto head = directory.find("head");
    const auto hhea = directory.find("hhea");
    const auto hmtx = directory.find("hmtx");
    requireSound(cmap && head && hhea && hmtx);

    head->require(54);
    const std::uint16_t unitsPerEm = head->u16(18);
    requireSound(unitsPerEm >= 16 && unitsPerEm <= 16384);
    hhea->require(36);
    const std::uint16_t longMetrics = hhea->u16(34);
    requireSound(longMetrics >= 1);
    hmtx->require(4 * std::uint64_t{longMetrics});  // left side bearings are never asked for

    std::uint32_t glyphCount = 0xffff;  // stb's count without maxp
    if (const auto maxp = directory.find("maxp")) glyphCount = maxp->u16(4);

    if (directory.find("glyf")) {
        const auto loca = directory.find("loca");
        requireSound(loca.has_value());
        const std::uint16_t locaFormat = head->u16(50);
        if (locaFormat < 2) loca->require((glyphCount + std::uint64_t{1}) * (locaFormat == 0 ? 2 : 4));
    } else {
        const auto cff = directory.find("CFF ");
        requireSound(cff.has_value());
        checkCffTable(*cff);
    }

    checkCmap(*cmap);
    // Pair kerning reads GPOS when the face has one, and the kern table only otherwise.
    if (const auto gpos = directory.find("GPOS")) {
        checkGposTable(*gpos);
    } else if (const auto kern = directory.find("kern")) {
        checkKern(*kern);
    }
}

}  // namespace

std::optional<FontRange> findFaceTable(const FontRange& file, std::uint32_t faceOffset, const char* tag) {
    return TableDirectory(file, faceOffset).find(tag);
}

bool canLocateFirstFace(std::span<const std::uint8_t> file) {
    if (file.size() < 12) return false;
    return std::memcmp(file.data(), "ttcf", 4) != 0 || file.size() >= 16;
}

bool isFontFaceSound(std::span<const std::uint8_t> file, std::uint32_t faceOffset) {
    try {
        checkFace(FontRange(file), faceOffset);
        return true;
    } catch (const MalformedFont&) {
        return false;
    }
}

}  // namespace Kestrin
