#pragma once
// Shared by the font fuzz tests: a scratch copy of a font that mutations change
// and put back, and the one check every mutated font must pass: it registers and
// then lays text out and rasterises its glyphs, or it is refused with the
// registration message.

#include "text/stb_text_engine.h"

#include "font_test_support.h"

#include <string>
#include <vector>

namespace fonttest {

using Bytes = std::vector<std::uint8_t>;

// The tables stb_truetype reads when it registers a font and lays text out.
inline const char* const kReadTables[] = {"cmap", "head", "hhea", "hmtx", "maxp",
                                          "loca", "glyf", "kern", "GPOS", "CFF "};

struct Tally {
    int registered = 0;
    int refused = 0;
    std::vector<std::string> unexpected;
};

// Lays the probe text out in every wrap mode and rasterises every glyph laid out.
inline void layOutProbes(const Kestrin::StbTextEngine& engine) {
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
class MutatedFont {
public:
    explicit MutatedFont(const Bytes& original) : original_(original) { writeBytes(file(), original_); }

    void changeBytes(const std::vector<std::size_t>& positions, const Bytes& values) {
        positions_.insert(positions_.end(), positions.begin(), positions.end());
        write(positions, values);
    }
    void truncate(std::size_t length) {
        std::filesystem::resize_file(file(), length);
        cutAt_ = length;
    }

    // Registers the file as it stands, lays text out with it, tallies the outcome
    // under the label and puts the original back.
    void check(const std::string& label, Tally& tally) {
        Kestrin::StbTextEngine engine;
        try {
            engine.registerFont("Fuzz", file(), 400, FontStyle::Normal);
            ++tally.registered;
            layOutProbes(engine);
        } catch (const std::exception& e) {
            ++tally.refused;
            const std::string refusal =
                "StbTextEngine::registerFont: failed to initialize TTF '" + file().string() + "'";
            if (e.what() != refusal) tally.unexpected.push_back(label + ": " + e.what());
        }
        restore();
    }

private:
    std::filesystem::path file() const { return dir_.file("mutated.font"); }

    void restore() {
        if (cutAt_ > 0) {
            std::ofstream out(file(), std::ios::binary | std::ios::app);
            out.write(reinterpret_cast<const char*>(original_.data() + cutAt_),
                      static_cast<std::streamsize>(original_.size() - cutAt_));
            cutAt_ = 0;
        }
        Bytes values;
        for (std::size_t p : positions_) values.push_back(original_[p]);
        write(positions_, values);
        positions_.clear();
    }

    void write(const std::vector<std::size_t>& positions, const Bytes& values) {
        std::fstream out(file(), std::ios::binary | std::ios::in | std::ios::out);
        for (std::size_t i = 0; i < positions.size(); ++i) {
            out.seekp(static_cast<std::streamoff>(positions[i]));
            out.put(static_cast<char>(values[i]));
        }
    }

    ScratchDir dir_;
    const Bytes& original_;
    std::vector<std::size_t> positions_;
    std::size_t cutAt_ = 0;
};

}  // namespace fonttest
