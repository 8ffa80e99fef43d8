// Random damage to real fonts: truncations and byte changes, aimed mostly at the
// tables stb_truetype reads. Every mutated file must either register and then lay
// text out and rasterise its glyphs, or be refused with the registration message;
// under the sanitizer build, any read outside the file fails the test. Fixed seed,
// fixed count.

#include "font_fuzz_support.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

using fonttest::Bytes;
using fonttest::Tally;

constexpr int kMutationsPerFont = 1000;

// Where a mutation lands: the directory, the start of a table stb reads, or anywhere.
class Aim {
public:
    Aim(const Bytes& font, std::mt19937& random) : font_(font), random_(random) {
        for (const char* tag : fonttest::kReadTables) {
            if (const auto table = fonttest::findTable(font, tag)) tables_.push_back(*table);
        }
    }

    std::size_t position() {
        const std::uint32_t where = pick(10);
        if (where == 0) return pick(12 + 16 * static_cast<std::uint32_t>(fonttest::getU16(font_, 4)));
        if (where <= 6) {
            const auto& table = tables_[pick(static_cast<std::uint32_t>(tables_.size()))];
            const std::uint32_t span = where <= 4 ? std::min<std::uint32_t>(table.length, 512) : table.length;
            return table.offset + pick(span);
        }
        return pick(static_cast<std::uint32_t>(font_.size()));
    }

    std::uint32_t pick(std::uint32_t bound) { return static_cast<std::uint32_t>(random_() % bound); }

private:
    const Bytes& font_;
    std::mt19937& random_;
    std::vector<fonttest::TableEntry> tables_;
};

void fuzz(const Bytes& original, std::uint32_t seed, Tally& tally) {
    std::mt19937 random(seed);
    Aim aim(original, random);
    fonttest::MutatedFont mutated(original);
    for (int i = 0; i < kMutationsPerFont; ++i) {
        if (aim.pick(5) == 0) {
            mutated.truncate(1 + aim.pick(static_cast<std::uint32_t>(original.size() - 1)));
        } else {
            std::vector<std::size_t> positions;
            Bytes values;
            for (std::uint32_t n = 1 + aim.pick(6); n > 0; --n) {
                positions.push_back(aim.position());
                values.push_back(static_cast<std::uint8_t>(aim.pick(256)));
            }
            mutated.changeBytes(positions, values);
        }
        mutated.check("mutation " + std::to_string(i), tally);
    }
}

struct Base {
    const char* name;
    Bytes font;
    std::uint32_t seed;
};

// FreeSans keeps its CFF table near the start, where a read past the table still
// lands in the file; a copy with the table moved last shows such reads as faults.
Bytes withCffLast(Bytes font) {
    fonttest::moveTableToEnd(font, "CFF ", fonttest::findTable(font, "CFF ").value().length);
    return font;
}

TEST(FontFuzz, MutatedFontsRegisterAndLayOutOrAreRefused) {
    const Base bases[] = {
        {"DejaVu Sans", fonttest::readBytes(fonttest::kTtf), 2024},
        {"FreeSans", fonttest::readBytes(fonttest::kOtf), 4711},
        {"FreeSans with its CFF table last", withCffLast(fonttest::readBytes(fonttest::kOtf)), 1789},
    };
    for (const auto& [base, font, seed] : bases) {
        Tally tally;
        fuzz(font, seed, tally);
        EXPECT_TRUE(tally.unexpected.empty()) << base << ": " << tally.unexpected.size() << " unexpected, first: "
                                              << (tally.unexpected.empty() ? "" : tally.unexpected.front());
        // Both outcomes are common, so the checks neither wave everything through
        // nor refuse everything.
        EXPECT_GT(tally.registered, kMutationsPerFont / 10) << base;
        EXPECT_GT(tally.refused, kMutationsPerFont / 10) << base;
    }
}

}  // namespace
