/*
 * Checks asciiLower and trimLower against a table: only A to Z are lowered, and only the six ASCII
 * blanks are trimmed from either end.
 */
#include "base/ascii_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(AsciiText, OnlyAsciiBlanksAndLettersAreTouched) {
    struct Case {
        std::string text;
        std::string lower;
        std::string trimmedLower;
    };
    // "@[`{" sit just outside the A-Z and a-z ranges, so only the Z changes.
    const Case cases[] = {
        {"Circle", "circle", "circle"},
        {" \t\n\v\f\rMiDDle \r\n", " \t\n\v\f\rmiddle \r\n", "middle"},
        {"", "", ""},
        {" \t ", " \t ", ""},
        // Bytes from 0x80 up, NUL and the non-breaking space stay as they are.
        {"\xC3\x89t\xC3\xA9 \xA0", "\xC3\x89t\xC3\xA9 \xA0", "\xC3\x89t\xC3\xA9 \xA0"},
        {std::string(" A\0B ", 5), std::string(" a\0b ", 5), std::string("a\0b", 3)},
        {"@[`{Z", "@[`{z", "@[`{z"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(asciiLower(c.text), c.lower) << c.text;
        EXPECT_EQ(trimLower(c.text), c.trimmedLower) << c.text;
    }
}

}  // namespace
