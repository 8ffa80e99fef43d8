// Damaged fonts, each aimed at one offset or value that stb_truetype would follow
// or trip over. Run under the sanitizer build, a missing check shows up as a read
// outside the file; everywhere, as a font that registers when it must not.

#include "text/stb_fault.h"
#include "text/stb_text_engine.h"

#include "../message_of.h"
#include "font_test_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using Bytes = std::vector<std::uint8_t>;
using fonttest::getU16;
using fonttest::moveTableToEnd;
using fonttest::getU32;
using fonttest::putU16;
using fonttest::putU32;
using fonttest::tableOffset;
using testerrors::messageOf;

// Registers the bytes and lays a few texts out with every wrap mode; "registered"
// or the exception's message with the scratch path cut out.
std::string registerAndLayOut(const Bytes& font) {
    const fonttest::ScratchDir dir;
    const auto file = dir.write("damaged.ttf", font);
    Kestrin::StbTextEngine engine;
    try {
        engine.registerFont("Damaged", file, 400, FontStyle::Normal);
    } catch (const std::exception& e) {
        std::string message = e.what();
        const auto at = message.find(file.string());
        return at == std::string::npos ? message : message.replace(at, file.string().size(), "<file>");
    }
    for (const auto mode : {TextWrapMode::None, TextWrapMode::Word, TextWrapMode::Character}) {
        // The text runs A and V, the glyphs the GPOS cases kern. It has three-byte and four-byte
        // UTF-8 sequences, a lone 0xFF that is not valid UTF-8, a newline and a tab, so every wrap
        // mode walks cmap lookups, kerning and bad input.
        engine.layoutText("Damaged", 400, FontStyle::Normal, 13, "AVATAR Wo\xE2\x82\xAC \xF0\x9F\x98\x80 \xFF\n\t!",
                          {20, mode});
    }
    return "registered";
}

const std::string kRefused = "StbTextEngine::registerFont: failed to initialize TTF '<file>'";

// Pads the font with zeros to a multiple of four, then appends the new table. The named directory
// entry's offset (entry + 8) and length (entry + 12) are pointed at it, and the old table bytes
// stay but are no longer referenced. value() throws if the tag is absent.
void replaceTable(Bytes& font, const char* tag, const Bytes& table) {
    // Rounds the size up to a multiple of four, e.g. 1001 becomes 1004, where the new table then
    // starts.
    font.resize((font.size() + 3) & ~std::size_t{3});
    const auto entry = fonttest::findTable(font, tag).value();
    putU32(font, entry.entry + 8, static_cast<std::uint32_t>(font.size()));
    putU32(font, entry.entry + 12, static_cast<std::uint32_t>(table.size()));
    font.insert(font.end(), table.begin(), table.end());
}

void renameTable(Bytes& font, const char* tag, const char* newTag) {
    const auto entry = fonttest::findTable(font, tag).value();
    // Overwrites the four tag bytes that start the directory entry, so lookups by the old tag miss
    // the table while its data stays in place.
    std::copy(newTag, newTag + 4, font.begin() + static_cast<std::ptrdiff_t>(entry.entry));
}

// Packs each value as a big-endian 16-bit word and drops any higher bits, e.g. 0x12345 becomes the
// bytes 0x23 0x45.
Bytes words(std::initializer_list<std::uint32_t> values) {
    Bytes out;
    for (std::uint32_t v : values) {
        out.push_back(static_cast<std::uint8_t>(v >> 8));
        out.push_back(static_cast<std::uint8_t>(v));
    }
    return out;
}

// A GPOS table of version 1.0 whose lookup list holds `lookups` entries, all
// naming one lookup (pair adjustment unless told) that lists one subtable
// `subtables` times. Past 32767 lookups the offsets wrap round to the list's own
// start, which reads as a lookup of another type.
Bytes gposWith(std::uint32_t lookups, std::uint32_t subtables, const Bytes& subtable, std::uint32_t lookupType = 2) {
    // Version 1.0, script and feature list offsets of 0, and a lookup list offset of 10, which is
    // where the lookup count written last begins.
    Bytes out = words({1, 0, 0, 0, 10, lookups});
    const auto append = [&out](const Bytes& more) { out.insert(out.end(), more.begin(), more.end()); };
    // Each offset is 2 + 2 * lookups from the list start, just past the count and the offsets,
    // where the single lookup lies; e.g. 3 lookups give 8. words keeps 16 bits, which is the wrap
    // the comment above describes.
    for (std::uint32_t i = 0; i < lookups; ++i) append(words({2 + 2 * lookups}));
    append(words({lookupType, 0, subtables}));
    // Each subtable offset is 6 + 2 * subtables from the lookup: past its three header words and
    // its offset array, where the shared subtable is appended.
    for (std::uint32_t i = 0; i < subtables; ++i) append(words({6 + 2 * subtables}));
    append(subtable);
    return out;
}

// Pair adjustment, format 1: the first glyph covered, one pair set.
Bytes pairSubtable(std::uint32_t first, std::uint32_t second, std::int16_t xAdvance) {
    // Format 1 with coverage at 12, value format 4 for the first glyph and none for the second,
    // and one pair set at 18. Offsets 12 and 18 fall right after the six header words and the
    // three coverage words. The advance is stored as its 16-bit two's complement.
    return words({1, 12, 4, 0, 1, 18, /*coverage*/ 1, 1, first, /*pair set*/ 1, second,
                  static_cast<std::uint16_t>(xAdvance)});
}

int glyphOf(const Bytes& font, std::uint32_t codePoint) {
    stbtt_fontinfo info;
    // The InitFont result goes unused, so callers pass an undamaged base font, as the cases do
    // before they replace GPOS.
    stbtt_InitFont(&info, font.data(), 0);
    return stbtt_FindGlyphIndex(&info, static_cast<int>(codePoint));
}

// One row: the base font file, the damage applied to a copy of its bytes, and the text
// registerAndLayOut must return.
struct DamageCase {
    const char* name;
    std::filesystem::path base;
    std::function<void(Bytes&)> damage;
    std::string expected;
};

TEST(FontChecks, RefusesDamagedTablesBeforeStbReadsThem) {
    const auto ttf = fonttest::kTtf;
    const auto otf = fonttest::kOtf;
    const auto hhea = [](const Bytes& f) { return tableOffset(f, "hhea"); };
    const auto head = [](const Bytes& f) { return tableOffset(f, "head"); };
    // DejaVu Sans keeps its chosen cmap subtable (format 12) in the last record.
    const auto lastCmapRecord = [](const Bytes& f) {
        const std::size_t cmap = tableOffset(f, "cmap");
        // Record count at cmap + 2, then 8-byte records from cmap + 4; with 3 records the last
        // starts at cmap + 20.
        return cmap + 4 + 8 * (getU16(f, cmap + 2) - 1);
    };
    // The second word of a record, at + 4, is its subtable's offset from the cmap start.
    const auto chosenCmap = [&](const Bytes& f) { return tableOffset(f, "cmap") + getU32(f, lastCmapRecord(f) + 4); };
    // Turning the last record into a Macintosh one leaves the Unicode BMP format 4.
    const auto useFormat4 = [&](Bytes& f) { putU16(f, lastCmapRecord(f), 1); };
    const auto format4 = [&](const Bytes& f) {
        const std::size_t cmap = tableOffset(f, "cmap");
        // Takes the offset from the record before the last, the one left chosen once useFormat4
        // has changed the last record.
        return cmap + getU32(f, lastCmapRecord(f) - 8 + 4);
    };
    const auto gposLookupList = [](const Bytes& f) {
        const std::size_t gpos = tableOffset(f, "GPOS");
        // The word at gpos + 8 is the lookup list offset, so this returns where the lookup count
        // sits.
        return gpos + getU16(f, gpos + 8);
    };
    const auto cff = [](const Bytes& f) { return tableOffset(f, "CFF "); };

    // Where it can, each limit is pinned from both sides. Units per em 16 and 16384 register while
    // 15 and 16385 are refused, and a format 4 search of 16 steps registers while 17 does not.
    // Both 32 × 32 = 1024 walked subtables and 1024 lookups register, while 1025, or 41 × 25 =
    // 1025, are refused.
    const DamageCase cases[] = {
        {"sound ttf", ttf, [](Bytes&) {}, "registered"},
        {"sound otf", otf, [](Bytes&) {}, "registered"},
        {"directory longer than the file", ttf, [](Bytes& f) { putU16(f, 4, 0xFFFF); }, kRefused},
        {"table past the end of the file", ttf,
         [](Bytes& f) { putU32(f, fonttest::findTable(f, "hmtx")->entry + 8, static_cast<std::uint32_t>(f.size() - 8)); },
         kRefused},
        {"hmtx one long metric short at the end of the file", ttf,
         [&](Bytes& f) { moveTableToEnd(f, "hmtx", 4 * getU16(f, hhea(f) + 34) - 4); }, kRefused},
        {"no long metrics", ttf, [&](Bytes& f) { putU16(f, hhea(f) + 34, 0); }, kRefused},
        {"hhea cut short", ttf, [](Bytes& f) { moveTableToEnd(f, "hhea", 34); }, kRefused},
        {"head cut short", ttf, [](Bytes& f) { moveTableToEnd(f, "head", 50); }, kRefused},
        {"units per em 0", ttf, [&](Bytes& f) { putU16(f, head(f) + 18, 0); }, kRefused},
        {"units per em 15", ttf, [&](Bytes& f) { putU16(f, head(f) + 18, 15); }, kRefused},
        {"units per em 16", ttf, [&](Bytes& f) { putU16(f, head(f) + 18, 16); }, "registered"},
        {"units per em 16384", ttf, [&](Bytes& f) { putU16(f, head(f) + 18, 16384); }, "registered"},
        {"units per em 16385", ttf, [&](Bytes& f) { putU16(f, head(f) + 18, 16385); }, kRefused},
        {"loca shorter than the glyph count", ttf, [](Bytes& f) { putU16(f, tableOffset(f, "maxp") + 4, 0xFFFF); },
         kRefused},
        {"cmap records past the table", ttf, [](Bytes& f) { putU16(f, tableOffset(f, "cmap") + 2, 0x2000); },
         kRefused},
        {"cmap subtable past the table", ttf, [&](Bytes& f) { putU32(f, lastCmapRecord(f) + 4, 0x7FFFFFF0); },
         kRefused},
        {"cmap format stb asserts on", ttf, [&](Bytes& f) { putU16(f, chosenCmap(f), 2); }, kRefused},
        {"cmap groups past the table", ttf, [&](Bytes& f) { putU32(f, chosenCmap(f) + 12, 0x0FFFFFFF); }, kRefused},
        {"cmap group mapping past int", ttf, [&](Bytes& f) { putU32(f, chosenCmap(f) + 24, 0x80000000); }, kRefused},
        {"cmap format 4", ttf, useFormat4, "registered"},
        {"cmap format 4 search steered past its segments", ttf,
         [&](Bytes& f) {
             useFormat4(f);
             // In format 4 the word at + 12 is rangeShift; 0xFFFE sends the search's first jump
             // far beyond the segment arrays.
             putU16(f, format4(f) + 12, 0xFFFE);
         },
         kRefused},
        {"cmap format 4 search of 16 steps", ttf,
         [&](Bytes& f) {
             useFormat4(f);
             // The word at + 10 is entrySelector, which sets how many halving steps the search
             // takes.
             putU16(f, format4(f) + 10, 16);
         },
         "registered"},
        {"cmap format 4 search of 17 steps", ttf,
         [&](Bytes& f) {
             useFormat4(f);
             putU16(f, format4(f) + 10, 17);
         },
         kRefused},
        {"cmap format 4 glyph ids past the table", ttf,
         [&](Bytes& f) {
             useFormat4(f);
             const std::size_t sub = format4(f);
             const std::size_t segments = getU16(f, sub + 6) / 2;
             // The header ends at + 14, followed by end codes, a 2-byte pad, start codes and
             // deltas, so range offsets begin at + 16 + 6 * segments.
             putU16(f, sub + 16 + 6 * segments, 0xFFF0);  // first segment's range offset
         },
         kRefused},
        {"gpos lookups past the table", ttf, [&](Bytes& f) { putU16(f, gposLookupList(f), 0xFFFF); }, kRefused},
        {"gpos pair set past the table", ttf,
         [](Bytes& f) {
             Bytes sub = pairSubtable(glyphOf(f, 'A'), glyphOf(f, 'V'), -500);
             // Bytes 10 and 11 of the pair subtable hold the only pair set offset, which now
             // points past the small appended table.
             putU16(sub, 10, 0xFFF0);
             replaceTable(f, "GPOS", gposWith(1, 1, sub));
         },
         kRefused},
        {"gpos coverage index past the pair-set offsets", ttf,
         [](Bytes& f) {
             const auto a = static_cast<std::uint32_t>(glyphOf(f, 'A'));
             // Coverage format 2 holds one range from A to A whose start index is 30000. A
             // therefore maps to coverage index 30000, while the subtable lists one pair set
             // offset, at 22, just past the 10-byte coverage.
             Bytes sub = words({1, 12, 4, 0, 1, 22, /*coverage*/ 2, 1, a, a, 30000, /*pair set*/ 0});
             replaceTable(f, "GPOS", gposWith(1, 1, sub));
         },
         kRefused},
        {"gpos class records past the table", ttf,
         [](Bytes& f) {
             // Class counts of 300 by 300 with one 2-byte value per record ask for 180000 bytes of
             // class records, far more than the table holds.
             Bytes sub = words({2, 16, 4, 0, 22, 22, 300, 300, /*coverage*/ 1, 1, 36, /*class def*/ 2, 0});
             replaceTable(f, "GPOS", gposWith(1, 1, sub));
         },
         kRefused},
        {"gpos class definition past the table", ttf,
         [](Bytes& f) {
             // A class definition in format 1 from glyph 0 with 60000 glyphs claims 120000 bytes
             // of class values.
             Bytes sub = words({2, 16, 4, 0, 22, 22, 1, 1, /*coverage*/ 1, 1, 36, /*class def*/ 1, 0, 60000});
             replaceTable(f, "GPOS", gposWith(1, 1, sub));
         },
         kRefused},
        {"gpos walking 1024 pair subtables", ttf,
         [](Bytes& f) { replaceTable(f, "GPOS", gposWith(32, 32, pairSubtable(36, 57, -1))); }, "registered"},
        {"gpos walking 1025 pair subtables", ttf,
         [](Bytes& f) { replaceTable(f, "GPOS", gposWith(1025, 1, pairSubtable(36, 57, -1))); }, kRefused},
        {"gpos list of 1024 single-adjustment lookups", ttf,
         [](Bytes& f) { replaceTable(f, "GPOS", gposWith(1024, 1, pairSubtable(36, 57, -1), 1)); }, "registered"},
        {"gpos list of 1025 single-adjustment lookups", ttf,
         [](Bytes& f) { replaceTable(f, "GPOS", gposWith(1025, 1, pairSubtable(36, 57, -1), 1)); }, kRefused},
        {"gpos list of 65535 lookups", ttf,
         [](Bytes& f) { replaceTable(f, "GPOS", gposWith(65535, 1, pairSubtable(36, 57, -1), 1)); }, kRefused},
        {"gpos walking 41 x 25 pair subtables", ttf,
         [](Bytes& f) { replaceTable(f, "GPOS", gposWith(41, 25, pairSubtable(36, 57, -1))); }, kRefused},
        {"kern pairs past the table", ttf,
         [](Bytes& f) {
             renameTable(f, "GPOS", "XPOS");
             // With GPOS renamed away the kern table serves. Its first subtable's pair count, at +
             // 10, is set to 0xFFFF; the next row shows the same damage is ignored while GPOS is
             // present.
             putU16(f, tableOffset(f, "kern") + 10, 0xFFFF);
         },
         kRefused},
        {"kern pairs ignored while GPOS serves", ttf, [](Bytes& f) { putU16(f, tableOffset(f, "kern") + 10, 0xFFFF); },
         "registered"},
        {"cff index offset size 5", otf, [&](Bytes& f) { f[cff(f) + f[cff(f) + 2] + 2] = 5; }, kRefused},
        {"cff header size past the table", otf, [&](Bytes& f) { f[cff(f) + 2] = 0xFF, moveTableToEnd(f, "CFF ", 200); },
         kRefused},
        {"cff cut short at the end of the file", otf, [](Bytes& f) { moveTableToEnd(f, "CFF ", 64); }, kRefused},
    };
    for (const auto& c : cases) {
        // Each row starts from fresh bytes of its base file, so no damage carries over into the
        // next row.
        Bytes font = fonttest::readBytes(c.base);
        c.damage(font);
        EXPECT_EQ(registerAndLayOut(font), c.expected) << c.name;
    }
}

TEST(FontChecks, EveryInstalledFontOfTheTestPackagesRegisters) {
    int count = 0;
    for (const auto& folder : {fonttest::kTtf.parent_path(), fonttest::kOtf.parent_path()}) {
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            EXPECT_EQ(registerAndLayOut(fonttest::readBytes(entry.path())), "registered") << entry.path();
            ++count;
        }
    }
    // At least two files must have been tried, so empty or missing folders cannot pass unnoticed.
    EXPECT_GE(count, 2);
}

// Where the stock build would abort or convert out of range, ours throws.
TEST(StbBuild, FailedAssertionsAndOversizedConversionsThrow) {
    Bytes font = fonttest::readBytes(fonttest::kTtf);
    stbtt_fontinfo info;
    ASSERT_EQ(stbtt_InitFont(&info, font.data(), 0), 1);
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    const int glyphH = stbtt_FindGlyphIndex(&info, 'H');
    const std::string fault = "stb_truetype: malformed font data";
    // A scale of 1e30 pushes the bitmap box out of int range, and this build raises StbFault
    // instead.
    EXPECT_EQ(messageOf<Kestrin::StbFault>([&] { stbtt_GetGlyphBitmapBox(&info, glyphH, 1e30f, 1e30f, &x0, &y0, &x1, &y1); }),
              fault);
    // index_map is the cmap subtable chosen by InitFont above. Changing its format after init lets
    // FindGlyphIndex reach its assertion, which must surface as the same StbFault.
    putU16(font, info.index_map, 2);  // a cmap format stb asserts on
    EXPECT_EQ(messageOf<Kestrin::StbFault>([&] { stbtt_FindGlyphIndex(&info, 'H'); }), fault);
}

}  // namespace
