/*
 * Checks the JSON text layer. A failed parse throws runtime_error carrying the label, the byte
 * offset and the parser's message, and nesting stops at 512 levels. An in-memory parse skips a
 * byte order mark, while parseJsonFileInto does not. Parsing keeps the integer or double kind of
 * each number and keeps duplicate members, also through deepCopy.
 */
#include "template/json_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// An empty result means the parse succeeded; only runtime_error is caught.
std::string parseMessage(std::string_view text) {
    try {
        parseJsonText(text, "label");
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "";
}

struct ParseErrorCase {
    const char* name;
    std::string text;
    std::string message;
};

TEST(JsonText, ParseErrorsNameTheOffsetAndTheParserMessage) {
    const ParseErrorCase cases[] = {
        {"empty", "", "label: failed to parse JSON at offset 0: The document is empty."},
        {"blanks", "  ", "label: failed to parse JSON at offset 2: The document is empty."},
        {"trailing value", "{} x", "label: failed to parse JSON at offset 3: The document root must not be followed by other values."},
        {"array trailing comma", "[1,]", "label: failed to parse JSON at offset 3: Invalid value."},
        {"object trailing comma", "{\"a\":1,}", "label: failed to parse JSON at offset 7: Missing a name for object member."},
        {"bom alone", "\xEF\xBB\xBF", "label: failed to parse JSON at offset 3: The document is empty."},
        {"comment", "//x\n{}", "label: failed to parse JSON at offset 0: Invalid value."},
        {"1e309", "[1e309]", "label: failed to parse JSON at offset 1: Number too big to be stored in double."},
        {"2e308", "{\"a\":2e308,\"b\":1}", "label: failed to parse JSON at offset 5: Number too big to be stored in double."},
        {"-1.8e308", "[0, -1.8e308]", "label: failed to parse JSON at offset 4: Number too big to be stored in double."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parseMessage(c.text), c.message) << c.name;
    }
}

TEST(JsonText, NestingPast512LevelsIsRefusedAtTheBracketThatGoesTooDeep) {
    // Exactly 512 levels still parse.
    EXPECT_EQ(parseMessage(std::string(512, '[') + std::string(512, ']')), "");
    // The leading blank shifts offsets by one, so the 513th '[' sits at offset 513: the offset is
    // that of the bracket that would open level 513.
    EXPECT_EQ(parseMessage(" " + std::string(100000, '[')),
              "label: failed to parse JSON at offset 513: Nesting too deep.");
    std::string objects;
    for (int i = 0; i < 600; ++i) objects += "{\"a\":";
    // Each '{"a":' opener is 5 bytes, so the 513th object starts at offset 512 * 5 = 2560.
    EXPECT_EQ(parseMessage(objects), "label: failed to parse JSON at offset " + std::to_string(512 * 5) +
                                         ": Nesting too deep.");
}

TEST(JsonText, ByteOrderMarkIsSkippedInMemoryButNotInFiles) {
    TemplateDocument doc;
    // A false result means success; the mark before '{}' is skipped.
    EXPECT_FALSE(parseJsonInto(doc, "\xEF\xBB\xBF{}"));
    EXPECT_TRUE(doc.IsObject());
    // The same bytes through parseJsonFileInto fail at offset 0, on the mark itself, and leave doc
    // null instead of the object parsed before.
    auto failure = parseJsonFileInto(doc, "\xEF\xBB\xBF{}");
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->offset, 0u);
    EXPECT_EQ(failure->message, "Invalid value.");
    EXPECT_TRUE(doc.IsNull());
}

TEST(JsonText, NumbersKeepTheirKindAndDuplicatesSurviveACopy) {
    // 20 stays an int and 20.0 stays a double, and both 'a' members are kept in the order given.
    TemplateDocument doc = parseJsonText("{\"a\":20,\"b\":20.0,\"a\":3}", "label");
    EXPECT_TRUE(doc["b"].IsDouble());
    EXPECT_TRUE(doc.MemberBegin()->value.IsInt());
    TemplateDocument other;
    JsonValue copy = deepCopy(doc, other.GetAllocator());
    ASSERT_EQ(copy.MemberCount(), 3u);
    EXPECT_EQ((copy.MemberBegin() + 2)->value.GetInt(), 3);
}

TEST(JsonText, TextIsBoundedByItsLengthNotByANul) {
    // The string holds only the three bytes '[1]', and the parse yields a one-element array from
    // exactly those.
    const std::string text("[1]xyz", 3);
    TemplateDocument doc;
    EXPECT_FALSE(parseJsonInto(doc, text));
    EXPECT_EQ(doc.Size(), 1u);
}

}  // namespace
