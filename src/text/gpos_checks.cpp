// The parts of GPOS that stb_truetype's pair kerning walks: version 1.0, the lookup
// list and its length, every pair-adjustment lookup with its subtables, their coverage, and the
// pair sets or class records of the one value format stb reads (x advance of the
// first glyph only).

#include "text/font_checks.h"

#include <algorithm>
#include <unordered_set>

namespace Kestrin {

namespace {

// The largest coverage index the table can yield, or -1 when stb finds none.
std::int64_t largestCoverageIndex(const FontRange& coverage) {
    const std::uint16_t format = coverage.u16(0);
    if (format == 1) {
        const std::uint64_t glyphs = coverage.u16(2);
        coverage.require(4 + 2 * glyphs);
        return static_cast<std::int64_t>(glyphs) - 1;
    }
    if (format == 2) {
        const std::uint64_t ranges = coverage.u16(2);
        coverage.require(4 + 6 * ranges);
        std::int64_t largest = -1;
        for (std::uint64_t r = 0; r < ranges; ++r) {
            const std::uint16_t first = coverage.u16(4 + 6 * r);
            const std::uint16_t last = coverage.u16(6 + 6 * r);
            if (first <= last) largest = std::max<std::int64_t>(largest, coverage.u16(8 + 6 * r) + last - first);
        }
        return largest;
    }
    return -1;
}

void checkClassDefinition(const FontRange& classDef) {
    const std::uint16_t format = classDef.u16(0);
    if (format == 1) classDef.require(6 + 2 * std::uint64_t{classDef.u16(4)});
    if (format == 2) classDef.require(4 + 6 * std::uint64_t{classDef.u16(2)});
}

// stb reads a pair-set offset, and that pair set's count, for every index the
// coverage yields, before it compares the index with the pair-set count.
void checkPairSets(const FontRange& subtable, std::int64_t largestIndex) {
    const std::uint16_t pairSets = subtable.u16(8);
    subtable.require(10 + 2 * static_cast<std::uint64_t>(largestIndex + 1));
    for (std::int64_t index = 0; index <= largestIndex; ++index) {
        const FontRange pairSet = subtable.from(subtable.u16(10 + 2 * static_cast<std::uint64_t>(index)));
        const std::uint64_t pairs = pairSet.u16(0);
        if (index < pairSets) pairSet.require(2 + 4 * pairs);
    }
}

void checkClassPairs(const FontRange& subtable) {
    checkClassDefinition(subtable.from(subtable.u16(8)));
    checkClassDefinition(subtable.from(subtable.u16(10)));
    const std::uint64_t firstClasses = subtable.u16(12);
    const std::uint64_t secondClasses = subtable.u16(14);
    subtable.require(16 + 2 * firstClasses * secondClasses);
}

void checkPairAdjustment(const FontRange& subtable) {
    const std::uint16_t format = subtable.u16(0);
    const std::int64_t largestIndex = largestCoverageIndex(subtable.from(subtable.u16(2)));
    if (largestIndex < 0 || (format != 1 && format != 2)) return;
    const bool firstAdvanceOnly = subtable.u16(4) == 4 && subtable.u16(6) == 0;
    if (!firstAdvanceOnly) return;
    if (format == 1) {
        checkPairSets(subtable, largestIndex);
    } else {
        checkClassPairs(subtable);
    }
}

}  // namespace

void checkGposTable(const FontRange& gpos) {
    if (gpos.u16(0) != 1 || gpos.u16(2) != 0) return;  // stb kerns with version 1.0 only
    const FontRange lookupList = gpos.from(gpos.u16(8));
    const std::uint32_t lookups = lookupList.u16(0);
    requireSound(lookups <= kMaxGposLookups);
    std::uint64_t subtablesWalked = 0;
    std::unordered_set<const std::uint8_t*> checked;
    for (std::uint32_t i = 0; i < lookups; ++i) {
        const FontRange lookup = lookupList.from(lookupList.u16(2 + 2 * i));
        const std::uint32_t subtables = lookup.u16(4);  // read for every lookup type
        if (lookup.u16(0) != 2) continue;
        subtablesWalked += subtables;
        requireSound(subtablesWalked <= kMaxPairAdjustmentSubtables);
        for (std::uint32_t s = 0; s < subtables; ++s) {
            const FontRange subtable = lookup.from(lookup.u16(6 + 2 * s));
            if (checked.insert(subtable.data()).second) checkPairAdjustment(subtable);
        }
    }
}

}  // namespace Kestrin
