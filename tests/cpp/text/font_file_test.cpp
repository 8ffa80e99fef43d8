/*
 * Tests StbTextEngine::registerFont on what precedes reading a face: which paths and kinds of file
 * open, the file size limit, symbolic links, and collections. registerMessage reduces one
 * registration to the exception's text, or to whether hasFont then finds the face, so every case
 * compares a single string. unableToOpen and failedToInitialize build the two messages most cases
 * expect.
 */
#include "text/stb_text_engine.h"

#include "font_test_support.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

namespace {

using fonttest::ScratchDir;
using Kestrin::StbTextEngine;

std::string registerMessage(const std::filesystem::path& file) {
    StbTextEngine engine;
    try {
        engine.registerFont("Sans", file, 400, FontStyle::Normal);
    } catch (const std::exception& e) {
        return e.what();
    }
    return engine.hasFont("Sans", 400, FontStyle::Normal) ? "registered" : "not registered";
}

std::string unableToOpen(const std::string& path) {
    return "StbTextEngine::registerFont: unable to open font file '" + path + "'";
}
std::string failedToInitialize(const std::string& path) {
    return "StbTextEngine::registerFont: failed to initialize TTF '" + path + "'";
}

struct FileCase {
    const char* name;
    std::filesystem::path file;
    std::string message;
};

TEST(FontFile, RefusesWhatIsNotAFontFileWithTheFileNamed) {
    const ScratchDir dir;
    const auto empty = dir.write("empty.ttf", {});
    const auto text = dir.write("text.ttf", std::vector<std::uint8_t>{'h', 'e', 'l', 'l', 'o', '\n'});
    const std::vector<std::uint8_t> font = fonttest::readBytes(fonttest::kTtf);
    // Eleven bytes is one short of the 12-byte offset table a font starts with.
    const auto eleven = dir.write("eleven.ttf", std::vector<std::uint8_t>(font.begin(), font.begin() + 11));
    // A collection header whose first face offset would lie past the file's end.
    const auto collection = dir.write("short.ttc", std::vector<std::uint8_t>{'t', 't', 'c', 'f', 0, 1, 0, 0, 0, 0, 0, 1, 0, 0});
    const auto fifo = dir.file("fifo.ttf");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // The second string is given an explicit length of 9, so the NUL and the suffix after it are
    // kept.
    const std::string withNul = std::string(KESTRIN_TEST_TTF) + std::string("\0.missing", 9);

    // A directory, /dev/zero and a FIFO without a writer give the same open message as a missing
    // file. An empty file has a message of its own. Files that open but hold no usable font fail
    // at initialization.
    const FileCase cases[] = {
        {"missing", dir.file("missing.ttf"), unableToOpen(dir.file("missing.ttf").string())},
        {"empty path", "", unableToOpen("")},
        {"zero bytes", empty, "StbTextEngine::registerFont: font file is empty '" + empty.string() + "'"},
        {"text", text, failedToInitialize(text.string())},
        {"eleven bytes of a font", eleven, failedToInitialize(eleven.string())},
        {"collection cut short", collection, failedToInitialize(collection.string())},
        {"directory", dir.file(""), unableToOpen(dir.file("").string())},
        {"character device", "/dev/zero", unableToOpen("/dev/zero")},
        {"fifo with no writer", fifo, unableToOpen(fifo.string())},
        // The NUL is written as \x00, so the message keeps the whole name.
        {"nul byte in the name", withNul, unableToOpen(std::string(KESTRIN_TEST_TTF) + "\\x00.missing")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(registerMessage(c.file), c.message) << c.name;
    }
}

// Table offsets count from the file's start, so bytes after the last table change
// nothing: a font padded with zeros stays a font.
TEST(FontFile, ReadsRegularFilesOfAtMost64MiB) {
    const ScratchDir dir;
    const auto atLimit = dir.write("limit.ttf", fonttest::readBytes(fonttest::kTtf));
    // Padding to exactly kMaxFontFileBytes still registers. One byte more is reported as a failed
    // initialization, not as an unopenable file.
    std::filesystem::resize_file(atLimit, Kestrin::kMaxFontFileBytes);
    EXPECT_EQ(registerMessage(atLimit), "registered");
    std::filesystem::resize_file(atLimit, Kestrin::kMaxFontFileBytes + 1);
    EXPECT_EQ(registerMessage(atLimit), failedToInitialize(atLimit.string()));

    const auto link = dir.file("link.ttf");
    // A symbolic link to the font is followed and registers.
    std::filesystem::create_symlink(fonttest::kTtf, link);
    EXPECT_EQ(registerMessage(link), "registered");
}

// Faces moved into one collection file: each face's table offsets count from the
// start of the collection.
std::vector<std::uint8_t> collectionOf(const std::vector<std::vector<std::uint8_t>>& faces) {
    // The header is the tag ttcf, version 1.0, the face count, then one 32-bit offset per face, so
    // faces start at 12 + 4 * count.
    std::vector<std::uint8_t> out = {'t', 't', 'c', 'f', 0, 1, 0, 0};
    out.resize(12 + 4 * faces.size());
    fonttest::putU32(out, 8, static_cast<std::uint32_t>(faces.size()));
    for (std::size_t i = 0; i < faces.size(); ++i) {
        std::vector<std::uint8_t> face = faces[i];
        const auto base = static_cast<std::uint32_t>(out.size());
        fonttest::putU32(out, 12 + 4 * i, base);
        for (std::uint32_t t = 0; t < fonttest::getU16(face, 4); ++t) {
            const std::size_t entry = 12 + 16 * std::size_t{t};
            // Table records are 16 bytes from offset 12. Adding base to each offset field keeps it
            // on the same table now that the face starts at base.
            fonttest::putU32(face, entry + 8, fonttest::getU32(face, entry + 8) + base);
        }
        out.insert(out.end(), face.begin(), face.end());
        // Pads to four bytes so the next face starts aligned.
        out.resize((out.size() + 3) & ~std::size_t{3});
    }
    return out;
}

TEST(FontFile, RegistersTheFirstFaceOfACollection) {
    const ScratchDir dir;
    const auto file =
        dir.write("pair.ttc", collectionOf({fonttest::readBytes(fonttest::kMono), fonttest::readBytes(fonttest::kTtf)}));
    StbTextEngine engine;
    // The whole collection is registered, and the widths below show which face was taken.
    engine.registerFont("Pair", file, 400, FontStyle::Normal);
    // Monospaced: i and m advance alike, as they do not in DejaVu Sans.
    const float i = engine.measureText("Pair", 400, FontStyle::Normal, 2048, "i").width;
    const float m = engine.measureText("Pair", 400, FontStyle::Normal, 2048, "m").width;
    // i and m must both measure 1233 at size 2048.
    EXPECT_EQ(i, 1233);
    EXPECT_EQ(m, 1233);
}

}  // namespace
