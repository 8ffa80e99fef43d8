/*
 * Tests the readers that copy one member of a parsed JSON object into a typed target. Each takes
 * the parent value, the key, the target and a path prefix, and on a value of the wrong kind or
 * range throws std::runtime_error reading "compileTemplateToSpec: '", the prefix joined to the key
 * with a dot (just the key when the prefix is empty), then an ending naming what was wanted. The
 * tests parse a small document with parseJsonText, call one reader, then compare the thrown
 * message and what the target holds afterwards.
 */
#include "template/compile_readers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace {

// Returns the runtime_error message thrown by read, or an empty string when read returns normally;
// any other exception escapes to the test.
template <typename Read>
std::string errorOf(Read read) {
    try {
        read();
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "";
}

TEST(Readers, Uint32AcceptsOnlyIntegersInRange) {
    struct Case {
        const char* json;
        std::uint32_t value;
        const char* error;
    };
    // "-0" reads as 0, while "20.0" and "2e1" are refused although they are whole numbers. A value
    // beyond 64 bits is reported as not an integer rather than out of range, and only values above
    // 4294967295 hit the uint32 range check.
    const Case cases[] = {
        {"20", 20, ""},
        {"0", 0, ""},
        {"-0", 0, ""},
        {"4294967295", 4294967295u, ""},
        {"20.0", 7, "compileTemplateToSpec: 'p.k' must be an integer"},
        {"2e1", 7, "compileTemplateToSpec: 'p.k' must be an integer"},
        {"\"5\"", 7, "compileTemplateToSpec: 'p.k' must be an integer"},
        {"99999999999999999999", 7, "compileTemplateToSpec: 'p.k' must be an integer"},
        {"-1", 7, "compileTemplateToSpec: 'p.k' must be non-negative"},
        {"-9223372036854775808", 7, "compileTemplateToSpec: 'p.k' must be non-negative"},
        {"4294967296", 7, "compileTemplateToSpec: 'p.k' is out of uint32 range"},
        {"18446744073709551615", 7, "compileTemplateToSpec: 'p.k' is out of uint32 range"},
    };
    // target is reset to 7 for every row, so a row expecting 7 alongside an error checks that a
    // refused value leaves the target unchanged.
    for (const auto& c : cases) {
        TemplateDocument doc = parseJsonText(std::string("{\"k\":") + c.json + "}", "test");
        std::uint32_t target = 7;
        EXPECT_EQ(errorOf([&] { readJsonUint32(doc, "k", target, "p"); }), c.error) << c.json;
        EXPECT_EQ(target, c.value) << c.json;
    }
}

TEST(Readers, FloatsNarrowWithoutRangeChecks) {
    TemplateDocument doc = parseJsonText(
        R"({"big":1e300,"neg":-1e39,"max":3.4028235e38,"tenth":0.1,"int":7,"u":18446744073709551615,"nul":null})",
        "test");
    float f = 0;
    // 1e300 narrows to +infinity and -1e39 to -infinity with no error, and 2^64-1 becomes the
    // nearest float.
    readJsonFloat(doc, "big", f, "");
    EXPECT_EQ(f, std::numeric_limits<float>::infinity());
    readJsonFloat(doc, "neg", f, "");
    EXPECT_EQ(f, -std::numeric_limits<float>::infinity());
    readJsonFloat(doc, "max", f, "");
    EXPECT_EQ(f, std::numeric_limits<float>::max());
    readJsonFloat(doc, "tenth", f, "");
    EXPECT_EQ(f, 0.1f);
    readJsonFloat(doc, "int", f, "");
    EXPECT_EQ(f, 7.0f);
    readJsonFloat(doc, "u", f, "");
    EXPECT_EQ(f, 18446744073709551615.0f);
    // An absent key leaves f holding whatever the previous read stored.
    readJsonFloat(doc, "absent", f, "");
    EXPECT_EQ(f, 18446744073709551615.0f);
    // readJsonFloat refuses null, while readJsonOptionalFloat below takes null as clearing its
    // target.
    EXPECT_EQ(errorOf([&] { readJsonFloat(doc, "nul", f, ""); }), "compileTemplateToSpec: 'nul' must be a number");

    std::optional<float> o = 3.0f;
    // An absent key leaves the optional as it was, here 3.0f.
    readJsonOptionalFloat(doc, "absent", o, "");
    EXPECT_EQ(o, 3.0f);
    readJsonOptionalFloat(doc, "nul", o, "");
    EXPECT_FALSE(o.has_value());
    readJsonOptionalFloat(doc, "int", o, "");
    EXPECT_EQ(o, 7.0f);
}

TEST(Readers, WrongKindsFailWithTheirEndings) {
    TemplateDocument doc = parseJsonText(R"({"v":[1]})", "test");
    bool b = false;
    float f = 0;
    std::optional<float> o;
    std::string s;
    std::vector<std::string> list;
    struct Case {
        std::function<void()> read;
        const char* error;
    };
    const std::string p = "panels[1].xAxis";
    // Every reader gets the same array [1], so each ending names the kind that reader requires,
    // and the prefix and key join as 'panels[1].xAxis.v'.
    const Case cases[] = {
        {[&] { readJsonBool(doc, "v", b, p); }, "' must be a boolean"},
        {[&] { readJsonFloat(doc, "v", f, p); }, "' must be a number"},
        {[&] { readJsonOptionalFloat(doc, "v", o, p); }, "' must be null or a number"},
        {[&] { readJsonString(doc, "v", s, p); }, "' must be a string"},
        {[&] { readJsonObject(doc, "v", p); }, "' must be an object"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(errorOf(c.read), std::string("compileTemplateToSpec: 'panels[1].xAxis.v") + c.error);
    }
    // readJsonArray returns a pointer into the document itself, which is why it compares equal to
    // the address of doc["v"].
    EXPECT_EQ(readJsonArray(doc, "v", p), &doc["v"]);
    TemplateDocument notArray = parseJsonText(R"({"v":{}})", "test");
    EXPECT_EQ(errorOf([&] { readJsonArray(notArray, "v", ""); }), "compileTemplateToSpec: 'v' must be an array");
    // readJsonStringArray checks that the member is an array before looking at any element.
    EXPECT_EQ(errorOf([&] { readJsonStringArray(notArray, "v", list, ""); }),
              "compileTemplateToSpec: 'v' must be an array");
    // A parent that is not an object reads nothing.
    EXPECT_EQ(readJsonObject(doc["v"], "v", p), nullptr);
}

TEST(Readers, StringArrayIsReplacedOnlyWhenEveryElementIsAString) {
    TemplateDocument doc = parseJsonText(R"({"bad":["a","b",5],"good":["x","y\u0000z"],"empty":[]})", "test");
    std::vector<std::string> target{"old"};
    // The failing element's index is part of the path, 'm.bad[2]'.
    EXPECT_EQ(errorOf([&] { readJsonStringArray(doc, "bad", target, "m"); }),
              "compileTemplateToSpec: 'm.bad[2]' must be a string");
    // target still holds {"old"} after the failure, so elements are checked before the target is
    // replaced.
    EXPECT_EQ(target, std::vector<std::string>{"old"});
    readJsonStringArray(doc, "good", target, "m");
    EXPECT_EQ(target, (std::vector<std::string>{"x", std::string("y\0z", 3)}));
    // An empty array is not skipped; it replaces the target with an empty vector.
    readJsonStringArray(doc, "empty", target, "m");
    EXPECT_TRUE(target.empty());
}

}  // namespace
