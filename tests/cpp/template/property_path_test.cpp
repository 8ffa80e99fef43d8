/*
 * Tests the property-path editor. setByPath walks a dotted path with bracketed indices, creating
 * or replacing objects and arrays along the way, and stores a value at the end. setProperty and
 * setJsonRaw check the path and the value before they edit anything. Each test parses a small
 * template with parseJsonText, applies an edit and compares the serialized text, so one
 * expectation covers both the stored result and anything left behind by a refusal. Refusals arrive
 * as std::invalid_argument prefixed with the edit's name, parse failures as std::runtime_error,
 * and oversized strings in toJsonValue as std::length_error.
 */
#include "template/property_path.h"

#include "untouched_bytes.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>

namespace {

// Writer emits compact JSON with no whitespace, which is what lets the expected strings below be
// compared byte for byte.
std::string toText(const JsonValue& value) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value.Accept(writer);
    return buffer.GetString();
}

// Runs setByPath with the integer 1 on a document parsed from start; returns the
// resulting document text and the error message (empty on success).
std::pair<std::string, std::string> edit(const std::string& start, const std::string& path) {
    // A fresh document per call keeps one row's edit from leaking into the next.
    TemplateDocument doc = parseJsonText(start, "test");
    JsonValue value(1);
    std::string error;
    try {
        // The document is still serialized after a refusal, so a row can show what was built
        // before the throw.
        setByPath(doc, path, value);
    } catch (const std::invalid_argument& e) {
        error = e.what();
    }
    return {toText(doc), error};
}

// One table row: the starting document, the path, the expected text afterwards, and the expected
// error (empty when setByPath succeeds).
struct EditCase {
    const char* start;
    const char* path;
    const char* result;
    const char* error;
};

TEST(SetByPath, WalksCreatesReplacesAndRefuses) {
    // An index past the end appends one element, so panels[5] on two elements gives three. A
    // scalar or a container of the wrong kind in the way is replaced. Leading zeros parse as a
    // number, and a ']' with no '[' stays part of a plain key. A refusal found mid-walk keeps the
    // containers already made: "a..b" turns 3 into {}, and an empty path still turns [1,2] into
    // {}.
    const EditCase cases[] = {
        {R"({"panels":[]})", "panels[0].xAxis.title.text", R"({"panels":[{"xAxis":{"title":{"text":1}}}]})", ""},
        {R"({"panels":[0,0]})", "panels[5]", R"({"panels":[0,0,1]})", ""},
        {R"({"figure":"x"})", "figure.width", R"({"figure":{"width":1}})", ""},
        {R"({"legends":{"a":2}})", "legends[0]", R"({"legends":[1]})", ""},
        {R"({"a":{"b":2}})", "a", R"({"a":1})", ""},
        {R"({"a":[5,{"x":0}]})", "a[1].x", R"({"a":[5,{"x":1}]})", ""},
        {R"({"a":[5,6]})", "a[0].y", R"({"a":[{"y":1},6]})", ""},
        {R"({"a":[5]})", "a[007]", R"({"a":[5,1]})", ""},
        {R"({"a":[5]})", "a[00]", R"({"a":[1]})", ""},
        {R"({})", "a]b", R"({"a]b":1})", ""},
        {R"({"a":1,"a":2})", "a", R"({"a":1,"a":2})", ""},
        {R"({"x":[7]})", "x[18446744073709551616]", R"({"x":[7,1]})", ""},
        {R"({"x":[7]})", "x[99999999999999999999999999]", R"({"x":[7,1]})", ""},
        {R"([1,2])", "", R"({})", "set: invalid property path ''"},
        {R"({"a":3})", "a..b", R"({"a":{}})", "set: invalid property path 'a..b'"},
        {R"({})", "a.b.", R"({"a":{"b":{}}})", "set: invalid property path 'a.b.'"},
        {R"([1])", ".a", R"({})", "set: invalid property path '.a'"},
        {R"({})", "a[", R"({})", "set: invalid token 'a['"},
        {R"({})", "a[1", R"({})", "set: invalid token 'a[1'"},
        {R"({})", "a[1]x", R"({})", "set: invalid token 'a[1]x'"},
        {R"({})", "[1]", R"({})", "set: invalid token '[1]'"},
        {R"({})", "a[1][2]", R"({})", "set: invalid token 'a[1][2]'"},
        {R"({})", "a[]", R"({})", "set: missing array index in token 'a[]'"},
        {R"({})", "a[-1]", R"({})", "set: array index must be numeric in token 'a[-1]'"},
        {R"({})", "a[ 1]", R"({})", "set: array index must be numeric in token 'a[ 1]'"},
        {R"({})", "b.a[99999999999999999999x]", R"({"b":{}})",
         "set: array index must be numeric in token 'a[99999999999999999999x]'"},
    };
    for (const auto& c : cases) {
        // The path is streamed into each failure message so the failing row can be identified.
        const auto [result, error] = edit(c.start, c.path);
        EXPECT_EQ(result, c.result) << c.path;
        EXPECT_EQ(error, c.error) << c.path;
    }
}

TEST(SetByPath, FirstMatchIsReplacedAndTheCallerGetsTheOldValue) {
    // The parser keeps duplicate keys, and only the first "a" is expected to change.
    TemplateDocument doc = parseJsonText(R"({"a":"old","a":2})", "test");
    JsonValue value(true);
    setByPath(doc, "a", value);
    EXPECT_EQ(toText(doc), R"({"a":true,"a":2})");
    // After the call, value holds what was replaced, so the store swaps rather than copies.
    ASSERT_TRUE(value.IsString());
    EXPECT_STREQ(value.GetString(), "old");
}

TEST(ToJsonValue, EveryAlternativeBecomesItsJsonKind) {
    TemplateDocument doc;
    auto& pool = doc.GetAllocator();
    const std::string withNul("a\0b", 3);
    // A default string_view and a null char pointer both become the empty string instead of
    // failing.
    const std::string_view nullView;
    const char* nullText = nullptr;
    struct Case {
        PropertyValue value;
        const char* json;
    };
    const Case cases[] = {
        {PropertyValue(-3), "-3"},
        {PropertyValue(0.5f), "0.5"},
        {PropertyValue(2.0), "2.0"},
        {PropertyValue(true), "true"},
        {PropertyValue("text"), "\"text\""},
        {PropertyValue(nullText), "\"\""},
        {PropertyValue(withNul), "\"a\\u0000b\""},
        {PropertyValue(std::string_view("view")), "\"view\""},
        {PropertyValue(nullView), "\"\""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(toText(toJsonValue(c.value, pool)), c.json) << c.json;
    }
    // A non-negative int counts as Uint in RapidJSON's kinds, and a whole-valued float stays a
    // double, as 2.0 serializing as "2.0" also shows.
    EXPECT_TRUE(toJsonValue(PropertyValue(5), pool).IsUint());
    EXPECT_TRUE(toJsonValue(PropertyValue(1.0f), pool).IsDouble());
}

TEST(ToJsonValue, StringsAreCopiedIntoThePool) {
    TemplateDocument doc;
    std::string text = "before";
    JsonValue value = toJsonValue(PropertyValue(text), doc.GetAllocator());
    // Reassigning the source after conversion leaves the stored text intact, so the characters
    // live in the document's allocator.
    text = "after!";
    EXPECT_STREQ(value.GetString(), "before");
}

// "a.a.a...", levels tokens long.
std::string pathOfLevels(std::size_t levels, const std::string& token = "a") {
    // For example, pathOfLevels(3) gives "a.a.a".
    std::string path = token;
    for (std::size_t i = 1; i < levels; ++i) path += "." + token;
    return path;
}

TEST(SetByPath, PathsGoAtMost512LevelsDeepAndNothingIsCreatedBeyond) {
    const std::string deeper = "set: property path is deeper than 512 levels";
    // Exactly 512 tokens are accepted, including indexed tokens such as b[0].
    EXPECT_EQ(edit("{}", pathOfLevels(512)).second, "");
    EXPECT_EQ(edit("{}", pathOfLevels(512, "b[0]")).second, "");
    // Refused before the root is replaced or a member made.
    EXPECT_EQ(edit("[1]", pathOfLevels(513)), std::make_pair(std::string("[1]"), deeper));
    // Five million tokens get the same message and nothing is added under "a", so depth is checked
    // before any walking.
    EXPECT_EQ(edit(R"({"a":{}})", pathOfLevels(5000000)), std::make_pair(std::string(R"({"a":{}})"), deeper));
    // 513 dots split into 514 empty tokens, so the depth limit fires before the empty-token error
    // would.
    EXPECT_EQ(edit("{}", std::string(513, '.')).second, deeper);
    try {
        // The second argument becomes the message prefix.
        checkPropertyPath(pathOfLevels(513), "setJsonRaw");
        ADD_FAILURE() << "no refusal";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "setJsonRaw: property path is deeper than 512 levels");
    }
}

template <typename Exception, typename Call>
std::string refusalOf(Call call) {
    try {
        call();
    } catch (const Exception& e) {
        return e.what();
    }
    return "(no refusal)";
}

// RapidJSON keeps string sizes in 32 bits: longer texts were stored cut to their
// size modulo 2^32.
TEST(SetByPath, StringsAndPathsOf4GiBAreRefusedBeforeAnythingIsStored) {
    // (1 << 32) + 5 is 4,294,967,301 bytes; even substr(1) below stays above the 32-bit size
    // limit.
    const UntouchedBytes huge((std::size_t{1} << 32) + 5);
    ASSERT_TRUE(huge.mapped());
    TemplateDocument doc = parseJsonText(R"({"a":1})", "test");
    EXPECT_EQ(refusalOf<std::invalid_argument>([&] { checkStringValue(huge.view(), "figure.title.text", "set"); }),
              "set: value for 'figure.title.text' is 4 GiB or longer");
    EXPECT_EQ(refusalOf<std::invalid_argument>([&] { checkStringValue(huge.view().substr(1), "p", "setJsonRaw"); }),
              "setJsonRaw: value for 'p' is 4 GiB or longer");
    EXPECT_EQ(refusalOf<std::length_error>([&] { toJsonValue(PropertyValue(huge.view()), doc.GetAllocator()); }),
              "toJsonValue: string is 4 GiB or longer");
    JsonValue value(2);
    EXPECT_EQ(refusalOf<std::invalid_argument>([&] { setByPath(doc, huge.view(), value); }),
              "set: property path is 4 GiB or longer");
    // The refused path left the document as parsed.
    EXPECT_EQ(toText(doc), R"({"a":1})");
    // The longest string the document holds still passes the checks.
    const std::string_view longest = huge.view().substr(0, kMaxJsonStringBytes);
    EXPECT_EQ(refusalOf<std::invalid_argument>([&] { checkStringValue(longest, "p", "set"); }), "(no refusal)");
}

// What set and set_json_raw check, in their order, before the template changes.
TEST(SetProperty, BothEditsCheckPropertyPathAndValueInOrderBeforeStoring) {
    const UntouchedBytes huge((std::size_t{1} << 32) + 5);
    ASSERT_TRUE(huge.mapped());
    const std::string deep = pathOfLevels(513);
    struct Case {
        const char* name;
        std::function<void(TemplateDocument&)> edit;
        std::string message;
    };
    // Together the rows fix the order of checks: emptiness, then depth, then value size, then path
    // syntax. An empty property with a huge value reports emptiness, and the raw rows carry "not
    // json" yet fail on the path, so the path is checked before parsing. The malformed raw path
    // reports with the "set" prefix, the same text setByPath gives.
    const Case cases[] = {
        {"set, empty property", [](auto& doc) { setProperty(doc, "", 1); }, "set: property cannot be empty"},
        {"set, empty property and a huge value", [&](auto& doc) { setProperty(doc, "", huge.view()); },
         "set: property cannot be empty"},
        {"set, deep path", [&](auto& doc) { setProperty(doc, deep, 1); },
         "set: property path is deeper than 512 levels"},
        {"set, deep path and a huge value", [&](auto& doc) { setProperty(doc, deep, huge.view()); },
         "set: property path is deeper than 512 levels"},
        {"set, huge value", [&](auto& doc) { setProperty(doc, "a.b", huge.view()); },
         "set: value for 'a.b' is 4 GiB or longer"},
        {"set, malformed path", [](auto& doc) { setProperty(doc, ".a", true); },
         "set: invalid property path '.a'"},
        {"raw, empty property", [](auto& doc) { setJsonRaw(doc, "", "not json"); },
         "setJsonRaw: property cannot be empty"},
        {"raw, deep path", [&](auto& doc) { setJsonRaw(doc, deep, "not json"); },
         "setJsonRaw: property path is deeper than 512 levels"},
        {"raw, huge text", [&](auto& doc) { setJsonRaw(doc, "a.b", huge.view()); },
         "setJsonRaw: value for 'a.b' is 4 GiB or longer"},
        {"raw, malformed path", [](auto& doc) { setJsonRaw(doc, ".a", "1"); }, "set: invalid property path '.a'"},
    };
    for (const Case& c : cases) {
        TemplateDocument doc = parseJsonText(R"({"a":1})", "test");
        EXPECT_EQ(refusalOf<std::invalid_argument>([&] { c.edit(doc); }), c.message) << c.name;
        // Every refusal must leave {"a":1} untouched.
        EXPECT_EQ(toText(doc), R"({"a":1})") << c.name;
    }
}

TEST(SetJsonRaw, ParseErrorsNameTheOffsetAndLeaveTheTemplateAlone) {
    // Offsets are byte positions: 0 for empty input, 2 after two spaces, 2 where the second value
    // of "1 2" starts, and 6 counting the three leading bytes plus "[1,". The texts after the
    // offset are RapidJSON's own parse-error strings.
    const std::pair<std::string, std::string> cases[] = {
        {"", "setJsonRaw: failed to parse JSON value at offset 0: The document is empty."},
        {"  ", "setJsonRaw: failed to parse JSON value at offset 2: The document is empty."},
        {"1 2",
         "setJsonRaw: failed to parse JSON value at offset 2: The document root must not be followed by other values."},
        {"\xEF\xBB\xBF[1,]", "setJsonRaw: failed to parse JSON value at offset 6: Invalid value."},
    };
    for (const auto& [json, message] : cases) {
        TemplateDocument doc = parseJsonText(R"({"a":1})", "test");
        EXPECT_EQ(refusalOf<std::runtime_error>([&] { setJsonRaw(doc, "a", json); }), message) << json;
        EXPECT_EQ(toText(doc), R"({"a":1})") << json;
    }
}

TEST(SetProperty, BothEditsStoreTheirValueAtThePath) {
    TemplateDocument doc = parseJsonText(R"({"figure":{}})", "test");
    setProperty(doc, "figure.title.text", std::string("Sales"));
    setProperty(doc, "figure.width", 640);
    // panels does not exist yet, so panels[0] creates the array and appends one object to hold
    // layers.
    setJsonRaw(doc, "panels[0].layers", R"([{"type":"scatter"}, null])");
    {
        // The stored value owns its strings: nothing points into the text.
        std::string text = R"({"id":"kept"})";
        setJsonRaw(doc, "panels[0].title", text);
        // Overwriting with the same number of 'x' bytes would surface in the output if the stored
        // value still pointed into this buffer.
        text.assign(text.size(), 'x');
    }
    EXPECT_EQ(toText(doc), R"({"figure":{"title":{"text":"Sales"},"width":640},)"
                           R"("panels":[{"layers":[{"type":"scatter"},null],"title":{"id":"kept"}}]})");
}

}  // namespace
