#include "text/font_file.h"

#include "base/stage_error.h"
#include "text/font_checks.h"
#include "text/stb_fault.h"

#include <fstream>
#include <span>
#include <string>
#include <system_error>

namespace Kestrin {

namespace {

[[noreturn]] void fail(const char* what, const std::filesystem::path& fontFile) {
    throwStageFailure(kRegisterFontStage, what + (" " + quoted(fontFile.string())));
}

std::vector<std::uint8_t> readFontBytes(const std::filesystem::path& fontFile) {
    // A device or a FIFO could block or never end, and a NUL byte would cut the
    // name the system opens.
    std::error_code error;
    if (fontFile.native().find('\0') != std::string::npos || !std::filesystem::is_regular_file(fontFile, error)) {
        fail("unable to open font file", fontFile);
    }
    const std::uintmax_t size = std::filesystem::file_size(fontFile, error);
    if (error) fail("unable to open font file", fontFile);
    if (size > kMaxFontFileBytes) fail("failed to initialize TTF", fontFile);
    std::ifstream in(fontFile, std::ios::binary);
    if (!in.is_open()) fail("unable to open font file", fontFile);
    // Never more than the size seen above, should the file grow meanwhile.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

// stb sizes its CFF buffer, and the font-dictionary selector it cuts from it, to
// reach 512 MiB past the table; cut them at the end of the file, so that glyph
// outlines read later can never run past it.
void cutCffBuffersAtFileEnd(stbtt_fontinfo& info, const std::vector<std::uint8_t>& file) {
    for (stbtt__buf* buffer : {&info.cff, &info.fdselect}) {
        if (buffer->data == nullptr) continue;
        const std::ptrdiff_t available = file.data() + file.size() - buffer->data;
        if (buffer->size > available) buffer->size = static_cast<int>(available);
    }
}

}  // namespace

LoadedFont loadFontFile(const std::filesystem::path& fontFile) {
    LoadedFont font;
    font.fontData = readFontBytes(fontFile);
    if (font.fontData.empty()) fail("font file is empty", fontFile);
    const std::span<const std::uint8_t> bytes(font.fontData);
    const int faceOffset = canLocateFirstFace(bytes) ? stbtt_GetFontOffsetForIndex(font.fontData.data(), 0) : -1;
    if (faceOffset < 0 || !isFontFaceSound(bytes, static_cast<std::uint32_t>(faceOffset))) {
        fail("failed to initialize TTF", fontFile);
    }
    try {
        if (stbtt_InitFont(&font.info, font.fontData.data(), faceOffset) == 0) fail("failed to initialize TTF", fontFile);
    } catch (const StbFault&) {
        fail("failed to initialize TTF", fontFile);
    }
    cutCffBuffersAtFileEnd(font.info, font.fontData);
    stbtt_GetFontVMetrics(&font.info, &font.ascent, &font.descent, &font.lineGap);
    return font;
}

}  // namespace Kestrin
