// Structured damage to real fonts: every count, offset and length that stb_truetype
// follows while it registers a font and lays text out, set one at a time to the
// values at and around its limits; and code points mapped to glyph ids beyond 16
// bits, which kerning is then asked about, through GPOS and through the kern table.
// The outcome must be the one the random fuzz test asks for.

#include "text/font_checks.h"

#include "font_fuzz_support.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace {

using fonttest::Bytes;
using fonttest::getU16;
using fonttest::getU32;
using fonttest::Tally;

// A big-endian field of the font, two or four bytes wide.
struct Field {
    std::string name;
    // Byte offset of the field's first byte in the font.
    std::size_t at;
    unsigned width;
};

// Gathers fields while following offsets through the undamaged font. Each read and each add is
// bounds-checked, so a walk through odd offsets never reads past the end and never records a field
// that does not fit.
class FieldList {
public:
    explicit FieldList(const Bytes& font) : font_(font) {}

    void add(std::string name, std::size_t at, unsigned width) {
        // A field that would not fit inside the font is dropped without notice, e.g. width 2 at
        // size - 1.
        if (at + width <= font_.size()) fields_.push_back({std::move(name), at, width});
    }
    // A read past the end gives 0, so an offset points back at its own table and a count ends its
    // loop at once.
    std::uint32_t u16(std::size_t at) const { return at + 2 <= font_.size() ? getU16(font_, at) : 0; }
    std::uint32_t u32(std::size_t at) const { return at + 4 <= font_.size() ? getU32(font_, at) : 0; }
    const std::vector<Field>& fields() const { return fields_; }

private:
    // Refers to the caller's font, which must outlive the list.
    const Bytes& font_;
    std::vector<Field> fields_;
};

// At most this many entries of any one list: the limits matter at the first
// entries as much as at the last.
constexpr std::uint32_t kEntriesPerList = 6;

// Follows GPOS from the header to the lookup list and each lookup's type and subtable count. Pair
// adjustment lookups are followed further, up to six subtables each, with their first eight words,
// coverage format and count, and in format 1 the first pair set's count.
void addGposFields(FieldList& list, std::size_t gpos) {
    list.add("GPOS lookup list offset", gpos + 8, 2);
    const std::size_t lookupList = gpos + list.u16(gpos + 8);
    list.add("GPOS lookup count", lookupList, 2);
    const std::uint32_t lookups = list.u16(lookupList);
    for (std::uint32_t i = 0; i < lookups; ++i) {
        const std::string name = "GPOS lookup " + std::to_string(i);
        list.add(name + " offset", lookupList + 2 + 2 * i, 2);
        const std::size_t lookup = lookupList + list.u16(lookupList + 2 + 2 * i);
        list.add(name + " type", lookup, 2);
        list.add(name + " subtable count", lookup + 4, 2);
        // Lookups of any type but 2 keep only their offset, type and count.
        if (list.u16(lookup) != 2) continue;
        const std::uint32_t subtables = std::min(list.u16(lookup + 4), kEntriesPerList);
        for (std::uint32_t s = 0; s < subtables; ++s) {
            const std::string sub = name + " subtable " + std::to_string(s);
            list.add(sub + " offset", lookup + 6 + 2 * s, 2);
            const std::size_t table = lookup + list.u16(lookup + 6 + 2 * s);
            // Eight words cover the whole 16-byte header of format 2, and in format 1 its five
            // header words plus the first pair set offsets.
            for (std::size_t field = 0; field < 16; field += 2) list.add(sub + " +" + std::to_string(field), table + field, 2);
            const std::size_t coverage = table + list.u16(table + 2);
            list.add(sub + " coverage format", coverage, 2);
            list.add(sub + " coverage count", coverage + 2, 2);
            if (list.u16(table) == 1) {
                // In format 1 the word at + 10 is the first pair set offset, after format,
                // coverage, two value formats and the count.
                const std::size_t pairSet = table + list.u16(table + 10);
                list.add(sub + " first pair set count", pairSet, 2);
            }
        }
    }
}

void addCmapFields(FieldList& list, std::size_t cmap) {
    list.add("cmap record count", cmap + 2, 2);
    const std::uint32_t records = list.u16(cmap + 2);
    for (std::uint32_t i = 0; i < records; ++i) {
        const std::size_t record = cmap + 4 + 8 * i;
        list.add("cmap record " + std::to_string(i) + " offset", record + 4, 4);
        const std::size_t sub = cmap + list.u32(record + 4);
        const std::string name = "cmap subtable " + std::to_string(i);
        if (list.u16(sub) == 4) {
            // From + 6 to + 12 lie the doubled segment count and the three search words.
            for (std::size_t field = 6; field <= 12; field += 2) list.add(name + " +" + std::to_string(field), sub + field, 2);
        } else if (list.u16(sub) == 12) {
            list.add(name + " group count", sub + 12, 4);
            const std::uint32_t groups = std::min(list.u32(sub + 12), kEntriesPerList);
            for (std::uint32_t g = 0; g < groups; ++g) {
                for (std::size_t field = 0; field < 12; field += 4) {
                    // Groups are 12 bytes each from + 16, made of three 32-bit words.
                    list.add(name + " group " + std::to_string(g) + " +" + std::to_string(field), sub + 16 + 12 * g + field, 4);
                }
            }
        }
    }
}

// Starts with the table count and the offset and length of each table in kReadTables that the font
// has. Then come the fixed head, hhea and maxp fields, the kern words when a kern table exists,
// GPOS when present, and cmap.
std::vector<Field> fieldsOf(const Bytes& font) {
    FieldList list(font);
    list.add("table count", 4, 2);
    for (const char* tag : fonttest::kReadTables) {
        if (const auto table = fonttest::findTable(font, tag)) {
            list.add(std::string(tag) + " offset", table->entry + 8, 4);
            list.add(std::string(tag) + " length", table->entry + 12, 4);
        }
    }
    const auto at = [&font](const char* tag) { return fonttest::tableOffset(font, tag); };
    list.add("units per em", at("head") + 18, 2);
    list.add("loca format", at("head") + 50, 2);
    list.add("long metrics", at("hhea") + 34, 2);
    list.add("glyph count", at("maxp") + 4, 2);
    if (fonttest::findTable(font, "kern")) {
        for (std::size_t field = 2; field <= 10; field += 2) list.add("kern +" + std::to_string(field), at("kern") + field, 2);
    }
    if (fonttest::findTable(font, "GPOS")) addGposFields(list, at("GPOS"));
    addCmapFields(list, at("cmap"));
    return list.fields();
}

// The values at and around a field's limits, and next to its own value.
std::vector<std::uint32_t> limitValues(const Field& field, std::uint32_t value, std::size_t fileSize) {
    if (field.width == 2) {
        // Besides the sign and top-bit edges, kMaxGposLookups and one past it are tried on every
        // 2-byte field.
        return {0, 1, value - 1, value + 1, 0x7FFF, 0x8000, 0xFFFE, 0xFFFF, Kestrin::kMaxGposLookups,
                Kestrin::kMaxGposLookups + 1};
    }
    const auto size = static_cast<std::uint32_t>(fileSize);
    // size - 1, size and size + 1 aim 4-byte offsets and lengths at the file's end.
    return {0, 1, value - 1, value + 1, size - 1, size, size + 1, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF};
}

void put(const Field& field, std::uint32_t value, std::vector<std::size_t>& positions, Bytes& bytes) {
    for (unsigned i = 0; i < field.width; ++i) {
        positions.push_back(field.at + i);
        // Appends the bytes big-endian, e.g. width 2 and 0x1234 at 40 give positions 40 and 41
        // holding 0x12 and 0x34.
        bytes.push_back(static_cast<std::uint8_t>(value >> (8 * (field.width - 1 - i))));
    }
}

void fuzzFields(const Bytes& original, Tally& tally) {
    fonttest::MutatedFont mutated(original);
    for (const Field& field : fieldsOf(original)) {
        // The field's own value, read from the original at its width, is the one the changed
        // values are compared against.
        const std::uint32_t value = field.width == 2 ? getU16(original, field.at) : getU32(original, field.at);
        for (std::uint32_t changed : limitValues(field, value, original.size())) {
            if (field.width == 2) changed &= 0xFFFF;
            if (changed == value) continue;
            std::vector<std::size_t> positions;
            Bytes bytes;
            put(field, changed, positions, bytes);
            mutated.changeBytes(positions, bytes);
            // The label names the field and the value, so an unexpected outcome in the tally
            // points to the exact change.
            mutated.check(field.name + " = " + std::to_string(changed), tally);
        }
    }
}

// Every group of the chosen cmap subtable (format 12) moved up by `shift` glyphs,
// or to the highest glyph ids registration accepts; with the GPOS table, or
// without it, so that the kern table serves.
void fuzzGlyphIdsBeyond16Bits(const Bytes& original, Tally& tally) {
    fonttest::MutatedFont mutated(original);
    const std::size_t cmap = fonttest::tableOffset(original, "cmap");
    const std::size_t lastRecord = cmap + 4 + 8 * (getU16(original, cmap + 2) - 1);
    const std::size_t sub = cmap + getU32(original, lastRecord + 4);
    // The walk needs the last record to name a format 12 subtable and a GPOS table to exist; the
    // asserts stop the test otherwise.
    ASSERT_EQ(getU16(original, sub), 12u);
    const std::uint32_t groups = getU32(original, sub + 12);
    const auto gpos = fonttest::findTable(original, "GPOS");
    ASSERT_TRUE(gpos.has_value());
    for (const bool withGpos : {true, false}) {
        for (const std::int64_t shift : std::initializer_list<std::int64_t>{0x10000, 0x1000000, -1}) {
            std::vector<std::size_t> positions;
            Bytes bytes;
            for (std::uint32_t g = 0; g < groups; ++g) {
                const std::size_t group = sub + 16 + 12 * g;
                const std::uint32_t span = getU32(original, group + 4) - getU32(original, group);
                // top keeps the group's last glyph, start glyph + span, at INT_MAX at most; e.g. a
                // span of 10 allows a start of 2147483637.
                const std::int64_t top = std::numeric_limits<int>::max() - std::int64_t{span};
                // A shift of -1 selects top itself; other shifts move the start glyph up but never
                // past top.
                const std::int64_t glyph = shift < 0 ? top : std::min(top, getU32(original, group + 8) + shift);
                put({"", group + 8, 4}, static_cast<std::uint32_t>(glyph), positions, bytes);
            }
            if (!withGpos) put({"", gpos->entry, 4}, 0x58504F53, positions, bytes);  // "XPOS"
            mutated.changeBytes(positions, bytes);
            const std::string label = std::string(withGpos ? "GPOS" : "kern") + " glyphs shifted by " + std::to_string(shift);
            const int registeredBefore = tally.registered;
            mutated.check(label, tally);
            // Every shifted variant must register, so each check must add exactly one
            // registration.
            EXPECT_EQ(tally.registered, registeredBefore + 1) << label;
        }
    }
}

TEST(FontFuzz, FieldsAtTheirLimitsRegisterAndLayOutOrAreRefused) {
    const struct {
        const char* name;
        std::filesystem::path file;
    } bases[] = {{"DejaVu Sans", fonttest::kTtf}, {"FreeSans", fonttest::kOtf}};
    for (const auto& [name, file] : bases) {
        const Bytes original = fonttest::readBytes(file);
        Tally tally;
        fuzzFields(original, tally);
        fuzzGlyphIdsBeyond16Bits(original, tally);
        EXPECT_TRUE(tally.unexpected.empty()) << name << ": " << tally.unexpected.size() << " unexpected, first: "
                                              << (tally.unexpected.empty() ? "" : tally.unexpected.front());
        // More than 100 registrations and more than 100 refusals per font show the values land on
        // both sides of the checks.
        EXPECT_GT(tally.registered, 100) << name;
        EXPECT_GT(tally.refused, 100) << name;
    }
}

}  // namespace
