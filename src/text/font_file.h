#pragma once
// Reading and parsing one font file for the registry.

#include "text/stb_truetype_config.h"

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

namespace Kestrin {

// Larger files, and anything but regular files, are refused unread.
inline constexpr std::uintmax_t kMaxFontFileBytes = 64u * 1024u * 1024u;

// All fonts of one engine together: a template may list the same large file
// under any number of families.
inline constexpr std::uintmax_t kMaxRegisteredFontBytes = 256u * 1024u * 1024u;

// One registered font. info points into fontData's buffer, so the record is
// built by moving the bytes in and is moved, never copied.
struct LoadedFont {
    std::vector<std::uint8_t> fontData;
    stbtt_fontinfo info{};
    std::int32_t ascent = 0;   // hhea, font units
    std::int32_t descent = 0;  // normally negative
    std::int32_t lineGap = 0;

    LoadedFont() = default;
    LoadedFont(LoadedFont&&) = default;
    LoadedFont& operator=(LoadedFont&&) = default;
    LoadedFont(const LoadedFont&) = delete;
    LoadedFont& operator=(const LoadedFont&) = delete;
};

// The stage that registration's messages begin with.
inline constexpr std::string_view kRegisterFontStage = "StbTextEngine::registerFont";

// The first face of the file, checked and parsed; throws the
// "StbTextEngine::registerFont: " messages that name the file.
LoadedFont loadFontFile(const std::filesystem::path& fontFile);

}  // namespace Kestrin
