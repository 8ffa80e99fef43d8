/*
 * Checks decodeUtf8 on well-formed sequences of each length and on truncated, overlong, surrogate,
 * out-of-range and stray bytes, as well as on a view cut short of its buffer. Each case lists the
 * exact code points expected. A rejected byte yields one U+FFFD, and decoding then goes on from
 * the following byte.
 */
#include "text/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Utf8Case {
    const char* name;
    std::string bytes;
    std::vector<std::uint32_t> codePoints;
};

// A short name for U+FFFD, so that the expected vectors stay readable.
constexpr std::uint32_t R = 0xFFFD;

TEST(Utf8, DecodesEveryByteAndReplacesEachRejectedLeadByOneReplacementCharacter) {
    const Utf8Case cases[] = {
        {"empty", "", {}},
        {"ascii", "Az~", {'A', 'z', '~'}},
        {"nul is a code point", std::string("a\0b", 3), {'a', 0, 'b'}},
        {"two bytes", "\xC2\xA9\xDF\xBF", {0xA9, 0x7FF}},
        {"three bytes", "\xE2\x82\xAC\xEF\xBF\xBF", {0x20AC, 0xFFFF}},
        {"four bytes", "\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF", {0x1F600, 0x10FFFF}},
        {"smallest of each length", "\xC2\x80\xE0\xA0\x80\xF0\x90\x80\x80", {0x80, 0x800, 0x10000}},
        {"truncated euro at the end", "\xE2\x82", {R, R}},
        {"truncated four bytes at the end", "x\xF0\x9F\x98", {'x', R, R, R}},
        {"lead at the very end", "\xC3", {R}},
        {"overlong two bytes", "\xC0\xAF", {R, R}},
        {"overlong three bytes", "\xE0\x80\xAF", {R, R, R}},
        {"overlong four bytes", "\xF0\x8F\xBF\xBF", {R, R, R, R}},
        {"surrogate", "\xED\xA0\x80", {R, R, R}},
        {"last before surrogates", "\xED\x9F\xBF", {0xD7FF}},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", {R, R, R, R}},
        {"lead bytes F5 to FF", "\xF5\xFE\xFF", {R, R, R}},
        {"lone continuation", "a\x80z", {'a', R, 'z'}},
        {"lead followed by ascii", "\xE2(x", {R, '(', 'x'}},
        {"lead cut by another lead", "\xE2\x82\xE2\x82\xAC", {R, R, 0x20AC}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Kestrin::decodeUtf8(c.bytes), c.codePoints) << c.name;
    }
}

// Each lead is looked at with the text's own length, so a sequence cut by the end
// of a view is not completed from the bytes that follow it in memory.
TEST(Utf8, NeverReadsPastTheEndOfTheView) {
    // The buffer ends in a complete three-byte sequence, but the four-byte view keeps only its
    // first two bytes. Those must each decode to U+FFFD rather than being completed from memory
    // beyond the view.
    const std::string buffer = "ab\xE2\x82\xAC";
    EXPECT_EQ(Kestrin::decodeUtf8(std::string_view(buffer).substr(0, 4)),
              (std::vector<std::uint32_t>{'a', 'b', R, R}));
}

}  // namespace
