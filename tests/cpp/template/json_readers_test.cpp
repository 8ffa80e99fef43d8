/*
 * Checks path joining and the first- and last-match member lookups, where duplicate names and
 * names holding a NUL byte must be told apart by length and bytes.
 */
#include "template/json_readers.h"

#include <gtest/gtest.h>

namespace {

TEST(JoinPath, KeyAloneAtTheRoot) {
    EXPECT_EQ(joinPath("", "figure"), "figure");
    EXPECT_EQ(joinPath("panels[0]", "xAxis"), "panels[0].xAxis");
}

TEST(FindMember, FirstMatchByLengthAndBytes) {
    TemplateDocument doc = parseJsonText(R"({"ab":1,"a":2,"a":3,"a\u0000b":4})", "test");
    EXPECT_EQ(findMember(doc, "a")->GetInt(), 2);
    EXPECT_EQ(findMember(doc, "abc"), nullptr);
    EXPECT_EQ(findMember(doc, "a\0b")->GetInt(), 2);  // the key stops at its NUL
    // A value that is not an object has no members.
    EXPECT_EQ(findMember(doc["a"], "a"), nullptr);
    // An array value gives no match.
    EXPECT_EQ(findMember(JsonValue(rapidjson::kArrayType), "a"), nullptr);
}

TEST(FindMember, LastMatchByLengthAndBytes) {
    TemplateDocument doc = parseJsonText(R"({"a":2,"ab":1,"a":3,"a\u0000b":4,"b":5})", "test");
    // The later of the two 'a' members wins here, so the result is 3 rather than 2.
    EXPECT_EQ(findLastMember(doc, "a")->GetInt(), 3);
    EXPECT_EQ(findLastMember(doc, "b")->GetInt(), 5);
    EXPECT_EQ(findLastMember(doc, "abc"), nullptr);
    EXPECT_EQ(findLastMember(doc["a"], "a"), nullptr);
}

}  // namespace
