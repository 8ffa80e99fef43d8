/*
 * Turns UTF-8 bytes into code points one step at a time. Each step reads a lead byte and checks
 * its continuation bytes without reading past the text. A valid step gives the scalar value and
 * its length; anything else gives U+FFFD and moves on by one byte.
 */
#include "text/utf8.h"

namespace Kestrin {

namespace {

constexpr std::uint32_t kReplacement = 0xFFFD;

struct Utf8Reader {
    std::string_view text;

    std::uint32_t at(std::size_t i) const { return static_cast<unsigned char>(text[i]); }
    // The bound is tested first, so a sequence cut off at the end of the text fails here and
    // nothing past the end is read.
    bool continuation(std::size_t i) const { return i < text.size() && (at(i) & 0xC0) == 0x80; }
    bool continuations(std::size_t from, std::size_t count) const {
        for (std::size_t i = from; i < from + count; ++i) {
            if (!continuation(i)) return false;
        }
        return true;
    }

    // The code point starting at i and the bytes it takes: U+FFFD and 1 for a rejected lead.
    std::size_t decode(std::size_t i, std::uint32_t& codePoint) const {
        const std::uint32_t lead = at(i);
        if (lead < 0x80) {
            codePoint = lead;
            return 1;
        }
        // Leads 0xC0 and 0xC1 are left out because they could only encode values below 0x80, which
        // would be overlong.
        if (lead >= 0xC2 && lead <= 0xDF && continuation(i + 1)) {
            codePoint = (lead & 0x1F) << 6 | (at(i + 1) & 0x3F);
            return 2;
        }
        // After E0, a second byte below A0 would be overlong (below U+0800). After ED, a second
        // byte above 9F would give a surrogate. For example, ED A0 80 yields U+FFFD, then decoding
        // resumes at A0, which yields another U+FFFD.
        if (lead >= 0xE0 && lead <= 0xEF && continuations(i + 1, 2) && !(lead == 0xE0 && at(i + 1) < 0xA0) &&
            !(lead == 0xED && at(i + 1) > 0x9F)) {
            codePoint = (lead & 0x0F) << 12 | (at(i + 1) & 0x3F) << 6 | (at(i + 2) & 0x3F);
            return 3;
        }
        // After F0, a second byte below 90 would be overlong. After F4, one above 8F would go past
        // U+10FFFF. Leads F5 and above fall through to U+FFFD.
        if (lead >= 0xF0 && lead <= 0xF4 && continuations(i + 1, 3) && !(lead == 0xF0 && at(i + 1) < 0x90) &&
            !(lead == 0xF4 && at(i + 1) > 0x8F)) {
            codePoint = (lead & 0x07) << 18 | (at(i + 1) & 0x3F) << 12 | (at(i + 2) & 0x3F) << 6 | (at(i + 3) & 0x3F);
            return 4;
        }
        codePoint = kReplacement;
        return 1;
    }
};

}  // namespace

std::vector<std::uint32_t> decodeUtf8(std::string_view text) {
    std::vector<std::uint32_t> codePoints;
    // Each step consumes at least one byte, so there are never more code points than bytes.
    codePoints.reserve(text.size());
    const Utf8Reader reader{text};
    std::size_t i = 0;
    while (i < text.size()) {
        std::uint32_t codePoint = 0;
        i += reader.decode(i, codePoint);
        codePoints.push_back(codePoint);
    }
    return codePoints;
}

}  // namespace Kestrin
