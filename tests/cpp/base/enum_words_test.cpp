/*
 * Checks EnumWords lookups through a two-value enum with its own table. Several words may name one
 * value, a value prints as its first listed word, and matching is exact. A code outside the table
 * prints as the table's first word.
 */
#include "base/enum_words.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

enum class Side : std::uint8_t { Left = 0, Right = 1 };

}  // namespace

// The specialisation is written at global scope, where the unqualified EnumWords template is
// found, rather than inside the anonymous namespace.
template <>
struct EnumWords<Side> {
    static constexpr EnumWord<Side> table[] = {{"left", Side::Left}, {"start", Side::Left}, {"right", Side::Right}};
};

namespace {

TEST(EnumWords, EveryWordParsesAndEachValuePrintsAsItsFirstWord) {
    EXPECT_EQ(valueOfWord<Side>("left"), Side::Left);
    EXPECT_EQ(valueOfWord<Side>("start"), Side::Left);
    EXPECT_EQ(valueOfWord<Side>("right"), Side::Right);
    EXPECT_EQ(std::string(wordOf(Side::Left)), "left");
    EXPECT_EQ(std::string(wordOf(Side::Right)), "right");
}

TEST(EnumWords, WordsMatchWholeAndByteForByte) {
    // The five-byte "left\0" shows that a trailing NUL counts as part of the word instead of
    // ending it.
    for (const std::string& word : {std::string(), std::string("Left"), std::string("lef"), std::string("left "),
                                     std::string("left\0", 5)}) {
        EXPECT_EQ(valueOfWord<Side>(word), std::nullopt) << word;
    }
}

TEST(EnumWords, ACodeOutsideTheEnumerationPrintsAsTheFirstWord) {
    EXPECT_EQ(std::string(wordOf(static_cast<Side>(7))), "left");
}

}  // namespace
