#pragma once
// Shared by the text engine tests: font files as bytes, a scratch folder, and
// edits of a font's table directory.

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace fonttest {

inline const std::filesystem::path kTtf = KESTRIN_TEST_TTF;
inline const std::filesystem::path kOtf = KESTRIN_TEST_OTF;
inline const std::filesystem::path kMono = KESTRIN_TEST_MONO_TTF;
inline const std::filesystem::path kSerif = KESTRIN_TEST_SERIF_TTF;

inline std::vector<std::uint8_t> readBytes(const std::filesystem::path& file) {
    std::vector<std::uint8_t> bytes(std::filesystem::file_size(file));
    std::ifstream in(file, std::ios::binary);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

inline void writeBytes(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A fresh folder under the system's temporary folder, removed with its contents.
class ScratchDir {
public:
    ScratchDir() {
        std::random_device seed;
        path_ = std::filesystem::temp_directory_path() / ("kestrin-text-" + std::to_string(seed()));
        std::filesystem::create_directories(path_);
    }
    ~ScratchDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    std::filesystem::path file(const std::string& name) const { return path_ / name; }
    std::filesystem::path write(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
        writeBytes(file(name), bytes);
        return file(name);
    }

private:
    std::filesystem::path path_;
};

inline std::uint32_t getU16(const std::vector<std::uint8_t>& b, std::size_t at) {
    return std::uint32_t{b[at]} << 8 | b[at + 1];
}
inline std::uint32_t getU32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return getU16(b, at) << 16 | getU16(b, at + 2);
}
inline void putU16(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    b[at] = static_cast<std::uint8_t>(v >> 8);
    b[at + 1] = static_cast<std::uint8_t>(v);
}
inline void putU32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    putU16(b, at, v >> 16);
    putU16(b, at + 2, v & 0xFFFF);
}

struct TableEntry {
    std::size_t entry;  // position of the directory entry
    std::uint32_t offset;
    std::uint32_t length;
};

// The directory entry of a table of a single-face font.
inline std::optional<TableEntry> findTable(const std::vector<std::uint8_t>& font, const char* tag) {
    const std::uint32_t count = getU16(font, 4);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::size_t entry = 12 + 16 * std::size_t{i};
        if (std::equal(tag, tag + 4, font.begin() + static_cast<std::ptrdiff_t>(entry))) {
            return TableEntry{entry, getU32(font, entry + 8), getU32(font, entry + 12)};
        }
    }
    return std::nullopt;
}

inline std::size_t tableOffset(const std::vector<std::uint8_t>& font, const char* tag) {
    return findTable(font, tag).value().offset;
}

// Copies a table's first `length` bytes to the end of the file and points the
// directory there, so that whatever lies past them lies past the file.
inline void moveTableToEnd(std::vector<std::uint8_t>& font, const char* tag, std::uint32_t length) {
    const auto table = findTable(font, tag).value();
    const std::vector<std::uint8_t> head(font.begin() + table.offset, font.begin() + table.offset + length);
    putU32(font, table.entry + 8, static_cast<std::uint32_t>(font.size()));
    putU32(font, table.entry + 12, length);
    font.insert(font.end(), head.begin(), head.end());
}

}  // namespace fonttest
