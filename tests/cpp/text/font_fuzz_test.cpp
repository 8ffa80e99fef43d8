// Random damage to real fonts: truncations and byte changes, aimed mostly at the
// tables stb_truetype reads. Every mutated file must either register and then lay
// text out and rasterise its glyphs, or be refused with the registration message; under the sanitizer
// build, any read outside the file fails the test. Fixed seed, fixed count.

#include "text/stb_text_engine.h"

#include "font_test_support.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr int kMutationsPerFont = 1000;

const char* const kReadTables[] = {"cmap", "head", "hhea", "hmtx", "maxp", "loca", "glyf", "kern", "GPOS", "CFF "};

// Where a mutation lands: the directory, the start of a table stb reads, or anywhere.
class Aim {
public:
    Aim(const Bytes& font, std::mt19937& random) : font_(font), random_(random) {
        for (const char* tag : kReadTables) {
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

struct Tally {
    int registered = 0;
    int refused = 0;
    std::vector<std::string> unexpected;
};

// Lays the probe text out in every wrap mode and rasterises every glyph laid out.
void layOutProbes(const Kestrin::StbTextEngine& engine) {
    const std::string text = "AV To Wa fi \xC3\xA9\xE2\x82\xAC\xEF\xBF\xBD \xF0\x9F\x98\x80 \xE4\xB8\xAD\xFF\n"
                             "\t\r" + std::string("\0x", 2) + " \xF4\x8F\xBF\xBF end";
    for (const auto mode : {TextWrapMode::None, TextWrapMode::Word, TextWrapMode::Character}) {
        engine.layoutText("Fuzz", 400, FontStyle::Normal, 17, text, {40, mode});
    }
    engine.measureText("Fuzz", 400, FontStyle::Normal, 9.5f, text);
    const Kestrin::TextLayout layout = engine.layoutText("Fuzz", 400, FontStyle::Normal, 17, text, {});
    for (const Kestrin::PositionedGlyph& glyph : layout.glyphs) {
        engine.rasterizeGlyph(glyph.codePoint, "Fuzz", 400, FontStyle::Normal, 17);
    }
}

// The scratch file holds the original between mutations; only the changed bytes,
// or the cut tail, are written and put back.
class MutatedFile {
public:
    MutatedFile(std::filesystem::path file, const Bytes& original) : file_(std::move(file)), original_(original) {
        fonttest::writeBytes(file_, original_);
    }

    void changeBytes(const std::vector<std::size_t>& positions, const Bytes& values) {
        positions_ = positions;
        write(positions, values);
    }
    void truncate(std::size_t length) {
        std::filesystem::resize_file(file_, length);
        cutAt_ = length;
    }
    void restore() {
        if (cutAt_ > 0) {
            std::ofstream out(file_, std::ios::binary | std::ios::app);
            out.write(reinterpret_cast<const char*>(original_.data() + cutAt_),
                      static_cast<std::streamsize>(original_.size() - cutAt_));
            cutAt_ = 0;
        }
        Bytes values;
        for (std::size_t p : positions_) values.push_back(original_[p]);
        write(positions_, values);
        positions_.clear();
    }

private:
    void write(const std::vector<std::size_t>& positions, const Bytes& values) {
        std::fstream out(file_, std::ios::binary | std::ios::in | std::ios::out);
        for (std::size_t i = 0; i < positions.size(); ++i) {
            out.seekp(static_cast<std::streamoff>(positions[i]));
            out.put(static_cast<char>(values[i]));
        }
    }

    std::filesystem::path file_;
    const Bytes& original_;
    std::vector<std::size_t> positions_;
    std::size_t cutAt_ = 0;
};

void fuzz(const Bytes& original, std::uint32_t seed, Tally& tally) {
    std::mt19937 random(seed);
    Aim aim(original, random);
    const fonttest::ScratchDir dir;
    MutatedFile mutated(dir.file("mutated.font"), original);
    const std::string refusal =
        "StbTextEngine::registerFont: failed to initialize TTF '" + dir.file("mutated.font").string() + "'";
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
        Kestrin::StbTextEngine engine;
        try {
            engine.registerFont("Fuzz", dir.file("mutated.font"), 400, FontStyle::Normal);
            ++tally.registered;
            layOutProbes(engine);
        } catch (const std::exception& e) {
            ++tally.refused;
            if (e.what() != refusal) tally.unexpected.push_back("mutation " + std::to_string(i) + ": " + e.what());
        }
        mutated.restore();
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
