/*
 * Tests binCategoryIndices, which maps each row of a column to the index of the first category
 * text it matches. Numeric rows match single values or ranges read with strtod in the C locale,
 * string rows match by exact bytes, and boolean rows match the truth a category names. String
 * lookup is checked against a plain scan from the front over many element types, lengths and
 * column shapes. The second half tests mapScatterColor, mapScatterSize and mapScatterLabel, which
 * turn a bound field and its mapping spec into per-row colours, sizes or marker shapes, by
 * contiguous interpolation or by bins built on the same lookup.
 */
#include "plot/layers/category_mapping.h"

#include "base/message_quote.h"
#include "../bind/data_view_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <limits>
#include <set>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The location passed into each call; it appears in every failure message, with '.categories[k]'
// appended when one category is at fault.
const std::string kPath = "panels[0].layers[0].mapping.color.colorMapping-scatter";
// Layer location for the scatter mapping steps, which append their own mapping paths to it.
const std::string kLayer = "panels[0].layers[0]";

// Returns the runtime_error text or "(no failure)"; other exception types escape and fail the
// test.
template <typename Call>
std::string failure(Call&& call) {
    try {
        call();
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "(no failure)";
}

using Indices = std::vector<std::uint32_t>;

TEST(BinCategoryIndices, NumericCategoriesTakeTheFirstMatch) {
    struct Case {
        const char* name;
        std::vector<std::string> categories;
        double value;
        std::uint32_t expected;
    };
    // Reversed ranges still cover 3. A minus is a sign at the start of a text or after a range
    // dash, and part of an exponent after 'e', so '-3-0' is the range -3 to 0 and -3 takes index 0
    // before the later '-3'. The first matching category wins even when ranges overlap or repeat.
    const Case cases[] = {
        {"range includes its low end", {"1-2"}, 1, 0},
        {"range includes its high end", {"1-2"}, 2, 0},
        {"reversed range", {"9", "5-1"}, 3, 1},
        {"negative range ends", {"0", "-5--2"}, -3, 1},
        {"leading minus is a sign", {"-3-0", "-3"}, -3, 0},
        {"exponent with a minus is one value", {"0", "1e-5"}, 0.00001, 1},
        {"blanks around a range dash", {" 2 - 4 "}, 3, 0},
        {"plus sign and capitals", {"+5", "1E3"}, 1000, 1},
        {"hexadecimal as strtod reads it", {"0x10"}, 16, 0},
        {"underflow reads as zero", {"1", "1e-400"}, 0, 1},
        {"within the absolute tolerance", {"1"}, 1.0000000005, 0},
        {"within the relative tolerance", {"1000"}, 1000 + 5e-7, 0},
        {"overlapping ranges, first wins", {"0-10", "5-15"}, 7, 0},
        {"overlapping ranges, second only", {"0-10", "5-15"}, 12, 1},
        {"shared end, first wins", {"0-10", "5-15"}, 10, 0},
        {"duplicate categories", {"4", "4"}, 4, 0},
    };
    for (const Case& c : cases) {
        const std::vector<double> column{c.value};
        // Each case is a one-row column, so the result is that row's single index.
        EXPECT_EQ(binCategoryIndices(numbers(column), c.categories, kPath), Indices{c.expected}) << c.name;
    }
}

TEST(BinCategoryIndices, NumericValuesOutsideTheToleranceMiss) {
    struct Case {
        std::string category;
        double value;
    };
    // Differences of 2e-9, absolute or relative, miss while the 5e-10 cases above match, which
    // bounds the tolerance; the range 1-2 misses 2.0000001 as well.
    const Case cases[] = {{"1", 1.000000002}, {"1000", 1000 + 2e-6}, {"0", 2e-9}, {"1-2", 2.0000001}};
    for (const Case& c : cases) {
        // Row 0 matches '-100', so the failure must report row 1.
        const std::vector<std::string> categories{"-100", c.category};
        const std::vector<double> first{-100, c.value};
        EXPECT_EQ(failure([&] { binCategoryIndices(numbers(first), categories, kPath); }),
                  "resolvePlotIR: value at row 1 does not match any numeric bin category at '" + kPath + "'")
            << c.category;
    }
}

// A category reads as a single value exactly when strtod in the C locale reads
// the whole text to a finite double; texts here hold no dash that could split.
TEST(BinCategoryIndices, NumericCategoriesAreReadAsStrtodReadsThem) {
    const std::string longInteger = "1" + std::string(400, '0');
    const std::string longFraction = "0." + std::string(400, '0') + "1";
    const std::vector<std::string> texts = {
        "+5",       "5.",     ".5",        "1e+5",      "0x1p3",     "0X1P3",        "0x.8",
        "0x1.8p1",  "0x",     "0xg",       "0x1p",      "1e",        "e5",           ".",
        "+",        "++5",    "inf",       "infinity",  "nan",       "nan(1)",       "1e309",
        "1e-310",   "4e-324", "2e-324",    " 7 ",       "1 2",       "0x1p1024",     "0x1p-1080",
        "5f",       "1,5",    longInteger, longFraction, "1e99999999999999999999", "0.0e99999999999",
    };
    // The current locale is saved and restored so the test leaves LC_NUMERIC as it found it; 'C'
    // makes the reference strtod use '.' as the decimal point.
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    std::setlocale(LC_NUMERIC, "C");
    for (const std::string& text : texts) {
        // The trimmed text, as the category reader sees it.
        const std::size_t first = text.find_first_not_of(' ');
        const std::string trimmed =
            first == std::string::npos ? "" : text.substr(first, text.find_last_not_of(' ') - first + 1);
        char* end = nullptr;
        const double expected = std::strtod(trimmed.c_str(), &end);
        // A text is accepted when, once trimmed, it is non-empty, strtod consumes all of it and
        // the result is finite. So 'inf', 'nan', '1e309' and '1 2' are refused, while '2e-324',
        // which underflows to zero, is a valid category.
        const bool accepted = !trimmed.empty() && *end == '\0' && std::isfinite(expected);
        // A refused text gets the finite 0.0, so the column check, which runs before categories
        // are read, cannot fail first.
        const std::vector<double> column{accepted ? expected : 0.0};
        const std::vector<std::string> categories{text};
        if (accepted) {
            EXPECT_EQ(binCategoryIndices(numbers(column), categories, kPath), Indices{0}) << text;
        } else {
            EXPECT_EQ(failure([&] { binCategoryIndices(numbers(column), categories, kPath); }),
                      "resolvePlotIR: invalid numeric bin category '" + text + "' at '" + kPath + ".categories[0]'")
                << text;
        }
    }
    std::setlocale(LC_NUMERIC, previous.c_str());
}

TEST(BinCategoryIndices, NumericCategoriesIgnoreACommaDecimalLocale) {
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    const char* comma = nullptr;
    // Any one installed comma-decimal locale will do; if none is, the test is skipped with the
    // locale unchanged.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "nl_NL.UTF-8"}) {
        if (std::setlocale(LC_NUMERIC, name) != nullptr) {
            comma = name;
            break;
        }
    }
    if (comma == nullptr) GTEST_SKIP() << "no comma-decimal locale installed";
    const std::vector<double> column{1.5, 2.25};
    const std::vector<std::string> categories{"1.5", "2-2.5"};
    const Indices indices = binCategoryIndices(numbers(column), categories, kPath);
    const std::string commaFailure =
        failure([&] { binCategoryIndices(numbers(column), std::vector<std::string>{"1,5"}, kPath); });
    // Both results were taken under the comma locale; it is restored before the checks run.
    std::setlocale(LC_NUMERIC, previous.c_str());
    // '1.5' and the range '2-2.5' still read with a dot, and '1,5' is still refused, so category
    // reading ignores the process locale.
    EXPECT_EQ(indices, (Indices{0, 1}));
    EXPECT_EQ(commaFailure, "resolvePlotIR: invalid numeric bin category '1,5' at '" + kPath + ".categories[0]'");
}

TEST(BinCategoryIndices, StringsMatchExactlyThroughEveryElementType) {
    const std::vector<std::string> categories{"b", "a", "b", " c", "A"};
    // Row 'a' takes 1, 'b' takes the first of its two entries, 0, ' c' keeps its leading blank to
    // match 3, and 'A' matches 4 only, not 'a'.
    const Indices expected{1, 0, 3, 4};
    const std::vector<std::string> owned{"a", "b", " c", "A"};
    const std::vector<std::string_view> views{"a", "b", " c", "A"};
    const std::vector<const char*> pointers{"a", "b", " c", "A"};
    std::string mutableA = "a", mutableB = "b", mutableC = " c", mutableD = "A";
    const std::vector<char*> mutablePointers{mutableA.data(), mutableB.data(), mutableC.data(), mutableD.data()};
    // The same rows as owned strings, string_views, const char* and char* all bind as
    // DataKind::String and give the same indices.
    EXPECT_EQ(binCategoryIndices(strings(owned), categories, kPath), expected);
    EXPECT_EQ(binCategoryIndices(viewOf<std::string_view>(views, DataKind::String), categories, kPath), expected);
    EXPECT_EQ(binCategoryIndices(viewOf<const char*>(pointers, DataKind::String), categories, kPath), expected);
    EXPECT_EQ(binCategoryIndices(viewOf<char*>(mutablePointers, DataKind::String), categories, kPath), expected);
}

// Every row against the categories by the rule itself: the first category with
// the same bytes, or the failure naming the first row that has none.
std::string firstMatchesByScan(const std::vector<std::string>& rows, const std::vector<std::string>& categories) {
    std::string result;
    for (std::size_t row = 0; row < rows.size(); ++row) {
        std::size_t k = 0;
        while (k < categories.size() && categories[k] != rows[row]) ++k;
        if (k == categories.size()) {
            // The reference message quotes the row with quoted() and names the first row without a
            // match.
            return "resolvePlotIR: value " + quoted(rows[row]) + " at row " + std::to_string(row) +
                   " does not match any string bin category at '" + kPath + "'";
        }
        // Indices are joined with a trailing space, the same format firstMatchesOf produces.
        result += std::to_string(k) + " ";
    }
    return result;
}

// Runs the real lookup on a String view of the elements and formats its result like
// firstMatchesByScan, or returns the error text.
template <typename Element>
std::string firstMatchesOf(const std::vector<Element>& elements, const std::vector<std::string>& categories) {
    try {
        std::string result;
        for (const std::uint32_t k :
             binCategoryIndices(viewOf<Element>(elements, DataKind::String), categories, kPath)) {
            result += std::to_string(k) + " ";
        }
        return result;
    } catch (const std::runtime_error& e) {
        return e.what();
    }
}

// The rows as views and as C strings into one copy of each distinct text, at
// the same address wherever the text repeats, as a column of str gives them.
struct SharedTexts {
    // std::set nodes never move, so the views and pointers into its strings stay valid as more
    // rows are inserted, and equal rows share one address.
    std::set<std::string> texts;
    std::vector<std::string_view> views;
    std::vector<const char*> pointers;

    explicit SharedTexts(const std::vector<std::string>& rows) {
        for (const std::string& row : rows) {
            const std::string& text = *texts.insert(row).first;
            views.push_back(text);
            pointers.push_back(text.c_str());
        }
    }
};

// The rows as owned strings, as views of those, and as shared views; without
// a NUL byte in any row, also as C strings, owned and shared.
void expectFirstMatchesByScan(const std::vector<std::string>& rows, const std::vector<std::string>& categories,
                              const std::string& name) {
    // The expected result comes from the scan once, and every element form must reproduce it.
    const std::string expected = firstMatchesByScan(rows, categories);
    const std::size_t count = categories.size();
    const std::vector<std::string_view> views(rows.begin(), rows.end());
    const SharedTexts shared(rows);
    EXPECT_EQ(firstMatchesOf<std::string>(rows, categories), expected) << name << ", " << count;
    EXPECT_EQ(firstMatchesOf<std::string_view>(views, categories), expected) << name << ", " << count;
    EXPECT_EQ(firstMatchesOf<std::string_view>(shared.views, categories), expected) << name << ", shared, " << count;
    // C strings end at the first NUL, so rows containing one are checked only as owned strings and
    // views.
    if (std::any_of(rows.begin(), rows.end(), [](const std::string& row) { return row.find('\0') != row.npos; })) {
        return;
    }
    // These pointers go into each row's own buffer, so equal texts sit at different addresses,
    // unlike shared.pointers.
    std::vector<const char*> pointers;
    for (const std::string& row : rows) pointers.push_back(row.c_str());
    EXPECT_EQ(firstMatchesOf<const char*>(pointers, categories), expected) << name << ", C strings, " << count;
    EXPECT_EQ(firstMatchesOf<const char*>(shared.pointers, categories), expected)
        << name << ", shared C strings, " << count;
}

// Few categories and many take different lookups; both must find what the scan
// from the front finds. Each case runs as written and again with 20 categories
// that match no row appended, which changes no first match.
TEST(BinCategoryIndices, StringLookupsAgreeWithTheScanFromTheFront) {
    // Built with explicit lengths so the embedded NUL is kept.
    const std::string nul("a\0b", 3);
    const std::string nulOther("a\0c", 3);
    // Two texts of 17 bytes that differ only in the last byte, and one of 40 bytes.
    const std::string long17 = std::string(16, 'x') + "1";
    const std::string long17Other = std::string(16, 'x') + "2";
    const std::string long40 = std::string(39, 'y') + "!";
    struct Case {
        const char* name;
        std::vector<std::string> categories;
        std::vector<std::string> rows;
    };
    // The cases probe texts that share lengths, prefixes or first bytes, differ by one byte at the
    // start, middle or end, are empty, hold non-ASCII bytes or NUL, or differ only in case and
    // blanks.
    const Case cases[] = {
        {"one-character categories", {"0", "1", "2"}, {"2", "0", "1", "1", "2"}},
        {"duplicates take the first", {"b", "a", "b", "a"}, {"a", "b", "b"}},
        {"prefixes of each other", {"abc", "ab", "a", "abcd"}, {"a", "ab", "abc", "abcd"}},
        {"same length and first byte", {"ab", "ac", "ad", "ab"}, {"ad", "ac", "ab"}},
        {"differ only in the middle", {"abcdefgh1abcdefg", "abcdefgh2abcdefg"}, {"abcdefgh2abcdefg"}},
        {"a middle byte of a short text", {"xAx", "xBx"}, {"xBx", "xAx"}},
        {"row differs in the middle byte", {"xAx"}, {"xAx", "xBx"}},
        {"row differs in the last byte", {"abcdefghi"}, {"abcdefghi", "abcdefghj"}},
        {"row differs inside a short word", {"abcde", "abcdefg"}, {"abcdefg", "abXde"}},
        {"row differs in the first short word only", {"abcdefg"}, {"abcdefg", "aXcdefg"}},
        {"row differs in the last short word only", {"abcdefg"}, {"abcdefg", "abcdeXg"}},
        {"row differs where the words overlap", {"abcdefghijkl"}, {"abcdefghijkl", "abcdefgXijkl"}},
        {"row differs in the first word", {"abcdefghijk"}, {"aXcdefghijk"}},
        {"row differs in a middle word", {std::string(24, 'q')}, {std::string(8, 'q') + "r" + std::string(15, 'q')}},
        {"lengths around the word sizes",
         {"1234", "12345678", "123456789", std::string(16, '7'), std::string(17, '7'), "123", "12"},
         {"12", "123", "1234", "12345678", "123456789", std::string(16, '7'), std::string(17, '7')}},
        {"a row one byte longer", {"abcd"}, {"abcd", "abcde"}},
        {"a row one byte shorter", {"abcd"}, {"abc"}},
        {"empty category and rows", {"x", ""}, {"", "x", ""}},
        {"empty row and no empty category", {"x"}, {"x", ""}},
        {"long texts share a length slot", {long17, long17Other, long40}, {long40, long17Other, long17}},
        {"non-ASCII bytes", {"\xc3\xa9t\xc3\xa9", "\xe2\x82\xac", "\xff"}, {"\xe2\x82\xac", "\xff", "\xc3\xa9t\xc3\xa9"}},
        {"non-ASCII row differs by a byte", {"\xc3\xa9"}, {"\xc3\xa8"}},
        {"embedded NUL", {nul, nulOther}, {nulOther, nul}},
        {"case and blanks matter", {"a", " a", "a "}, {"a ", " a", "A"}},
        {"no row matches", {"a", "b"}, {"c"}},
        {"a miss after matches", {"a", "b"}, {"a", "b", "bb", "c"}},
        {"sixteen categories", {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15"},
         {"15", "9", "10", "0"}},
        {"seventeen categories",
         {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15", "16"},
         {"16", "15", "1", "0"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> padded = c.categories;
        // The extra texts follow the real categories and equal no row, so each first match keeps
        // its index and misses still miss.
        for (int k = 0; k < 20; ++k) padded.push_back("\x01unused " + std::to_string(k));
        for (const std::vector<std::string>& categories : {c.categories, padded}) {
            expectFirstMatchesByScan(c.rows, categories, c.name);
        }
    }
}

// Long columns: repeated texts, whose shared views are found again by address,
// and more than a thousand distinct ones, after which every row is looked up.
TEST(BinCategoryIndices, LongColumnsAgreeWithTheScanFromTheFront) {
    std::vector<std::string> many;
    for (int k = 0; k < 1500; ++k) many.push_back("text " + std::to_string(k));
    const std::vector<std::string> few{"b", "a", "", "ab", "a"};
    // A fixed-seed generator, so the columns are the same on every run; next(range) keeps the
    // upper half of the state and reduces it modulo range.
    std::uint32_t state = 7;
    const auto next = [&](std::uint32_t range) {
        state = state * 1664525u + 1013904223u;
        return (state >> 16) % range;
    };
    std::vector<std::string> repeated;
    // 5000 rows drawn from the five texts, which include the empty text and 'a' twice.
    for (int row = 0; row < 5000; ++row) repeated.push_back(few[next(5)]);
    std::vector<std::string> distinctThenRepeated = many;
    // 1500 distinct texts, then 3000 repeats drawn from the first five.
    for (int row = 0; row < 3000; ++row) distinctThenRepeated.push_back(many[next(5)]);
    // 2000 repeated rows first, then the 1500 distinct texts.
    std::vector<std::string> repeatedThenDistinct(repeated.begin(), repeated.begin() + 2000);
    repeatedThenDistinct.insert(repeatedThenDistinct.end(), many.begin(), many.end());
    std::vector<std::string> manyCategories = many;
    // The 1500 texts come first, so the few texts match at 1500 to 1503, and the second 'a', at
    // 1504, is never chosen.
    manyCategories.insert(manyCategories.end(), few.begin(), few.end());
    expectFirstMatchesByScan(repeated, few, "few texts repeated");
    expectFirstMatchesByScan(repeated, manyCategories, "few texts repeated, many categories");
    expectFirstMatchesByScan(distinctThenRepeated, manyCategories, "distinct, then repeated");
    expectFirstMatchesByScan(repeatedThenDistinct, manyCategories, "repeated, then distinct");
    std::vector<std::string> missAfterRepeats(repeated.begin(), repeated.begin() + 3000);
    // A single miss at row 3000, after many repeated matches, must still be reported with its row.
    missAfterRepeats.push_back("c");
    expectFirstMatchesByScan(missAfterRepeats, few, "a miss after repeats");
}

TEST(BinCategoryIndices, ViewsAtOneAddressDifferByTheirLength) {
    const std::string buffer = "abcabc";
    const std::string_view text(buffer);
    // Rows 'a', 'ab', 'abc' and 'ab' start at one address, and the second 'a' starts at offset 3;
    // with categories 'abc', 'ab', 'a' and '', they give 2 1 0 1 2 3, so views sharing an address
    // are still told apart by length.
    const std::vector<std::string_view> rows{text.substr(0, 1), text.substr(0, 2), text.substr(0, 3),
                                             text.substr(0, 2), text.substr(3, 1), text.substr(0, 0)};
    EXPECT_EQ(firstMatchesOf<std::string_view>(rows, {"abc", "ab", "a", ""}), "2 1 0 1 2 3 ");
}

TEST(BinCategoryIndices, AnEmptyViewWithoutDataMatchesTheEmptyCategory) {
    // A default string_view has no data pointer and length zero; it matches the empty category
    // and, without one, is reported as ''.
    const std::vector<std::string_view> rows{std::string_view(), "x", std::string_view()};
    EXPECT_EQ(firstMatchesOf<std::string_view>(rows, {"x", ""}), "1 0 1 ");
    EXPECT_EQ(firstMatchesOf<std::string_view>(rows, {"x"}),
              "resolvePlotIR: value '' at row 0 does not match any string bin category at '" + kPath + "'");
}

TEST(BinCategoryIndices, BooleansTakeTheFirstCategoryOfTheirTruth) {
    const bool column[] = {false, true, true};
    // ' TRUE ' reads as true despite blanks and capitals, and '0' is the first category meaning
    // false; false takes 1 and each true takes 0, while '1' and 'false' are never chosen.
    const std::vector<std::string> categories{" TRUE ", "0", "1", "false"};
    EXPECT_EQ(binCategoryIndices(viewOf<bool>(column, DataKind::Boolean), categories, kPath), (Indices{1, 0, 0}));
}

TEST(BinCategoryIndices, FailuresInOrder) {
    const std::vector<double> one{1};
    const std::vector<double> withNaN{1, std::numeric_limits<double>::quiet_NaN()};
    const std::vector<int> ints{1};
    const bool booleans[] = {true, false};
    const std::vector<const char*> withNull{"zzz", nullptr};
    const std::vector<std::string> textsWithNul{"a", std::string("b\0c", 3)};
    struct Case {
        const char* name;
        DataView column;
        std::vector<std::string> categories;
        std::string message;
    };
    const std::string at = " at '" + kPath + "'";
    // Order is pinned case by case: empty categories are reported before the element type is
    // looked at, a null C-string anywhere in the column before the miss on row 0, and a NaN row
    // before the bad category. A bad category is reported by its own index.
    const Case cases[] = {
        {"no categories before the type", viewOf<int>(ints, DataKind::String), {},
         "bin mapping categories cannot be empty" + at},
        {"string element type", viewOf<int>(ints, DataKind::String), {"1"}, "unsupported string field type" + at},
        {"null C-string before any miss", viewOf<const char*>(withNull, DataKind::String), {"a"},
         "null C-string encountered" + at},
        {"string miss, NUL escaped", strings(textsWithNul), {"a"},
         "value 'b\\x00c' at row 1 does not match any string bin category" + at},
        {"boolean element type", viewOf<int>(ints, DataKind::Boolean), {"true"}, "unsupported boolean field type" + at},
        {"boolean category", viewOf<bool>(booleans, DataKind::Boolean), {"true", " Yes "},
         "invalid boolean bin category ' Yes ' at '" + kPath + ".categories[1]'"},
        {"boolean miss", viewOf<bool>(booleans, DataKind::Boolean), {"1"},
         "boolean value at row 1 does not match any boolean bin category" + at},
        {"numeric column before categories", numbers(withNaN), {"abc"}, "non-finite numeric value" + at},
        {"numeric category with a trailing dash", numbers(one), {"1", "1-"},
         "invalid numeric bin category '1-' at '" + kPath + ".categories[1]'"},
        {"numeric word", numbers(one), {"abc"}, "invalid numeric bin category 'abc' at '" + kPath + ".categories[0]'"},
        {"numeric category infinite", numbers(one), {"1-1e999"},
         "invalid numeric bin category '1-1e999' at '" + kPath + ".categories[0]'"},
        {"unknown kind", viewOf<int>(ints, DataKind::Unknown), {"1"}, "unsupported data category for bin mapping" + at},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(failure([&] { binCategoryIndices(c.column, c.categories, kPath); }), "resolvePlotIR: " + c.message)
            << c.name;
    }
}

// ---- scatter mapping steps -------------------------------------------------

BoundDataset datasetOf(std::vector<DataView> fields) {
    BoundDataset dataset;
    dataset.rowCount = static_cast<std::uint32_t>(fields.empty() ? 0 : fields[0].count);
    dataset.fields = std::move(fields);
    return dataset;
}

// Colour layers default to black through white for contiguous mapping; bins get their categories
// and values.
LayerSpec colorLayer(std::string type, std::vector<std::string> categories = {}, std::vector<std::string> values = {}) {
    LayerSpec layer;
    ColorMappingSpec& mapping = layer.scatterMapping.colorMapping;
    mapping.type = std::move(type);
    mapping.categories = std::move(categories);
    mapping.values = std::move(values);
    mapping.minValue = "#000000";
    mapping.maxValue = "#ffffff";
    return layer;
}

TEST(ScatterColorMapping, ContiguousInterpolatesEachChannelWithRounding) {
    struct Case {
        const char* name;
        std::vector<double> column;
        std::string minValue;
        std::string maxValue;
        std::vector<Color> expected;
    };
    // Worked numbers: 5 of 0..10 is halfway and 127.5 rounds to 128, while alpha running from 64
    // to 129 gives 96.5 at halfway and so 97. A constant column takes the minimum colour, and a
    // span of 2e308, past the double range, still gives the middle value 127 for 254, so the
    // position is found without overflowing.
    const Case cases[] = {
        {"black to white, 127.5 rounds up", {0, 5, 10}, "#000000", "#ffffff",
         {{0, 0, 0, 255}, {128, 128, 128, 255}, {255, 255, 255, 255}}},
        {"alpha interpolates too", {0, 1, 2}, "#10203040", "#50607081",
         {{16, 32, 48, 64}, {48, 64, 80, 97}, {80, 96, 112, 129}}},
        {"descending channels", {2, 0, 1}, "#ff0000", "#00ff00",
         {{0, 255, 0, 255}, {255, 0, 0, 255}, {128, 128, 0, 255}}},
        {"constant column takes the minimum", {4, 4}, "#102030", "#ffffff", {{16, 32, 48, 255}, {16, 32, 48, 255}}},
        {"span beyond the double range", {-1e308, 0, 1e308}, "#000000", "#fefefe",
         {{0, 0, 0, 255}, {127, 127, 127, 255}, {254, 254, 254, 255}}},
    };
    for (const Case& c : cases) {
        // The type text is trimmed and matched without regard to case.
        LayerSpec layer = colorLayer(" Contiguous ");
        layer.scatterMapping.colorMapping.minValue = c.minValue;
        layer.scatterMapping.colorMapping.maxValue = c.maxValue;
        const BoundDataset dataset = datasetOf({numbers(c.column)});
        // The arguments after the dataset are the field index within it and the expected row
        // count.
        const ScatterColorMapping mapping = mapScatterColor(kLayer, layer, dataset, 0, c.column.size());
        EXPECT_EQ(mapping.mode, MappingMode::Contiguous) << c.name;
        EXPECT_EQ(mapping.colors, c.expected) << c.name;
        EXPECT_TRUE(mapping.indices.empty()) << c.name;
    }
}

TEST(ScatterColorMapping, BinsParseOnlyTheValuesOfTheirCategories) {
    const std::vector<std::string> rows{"b", "a", "b"};
    const BoundDataset dataset = datasetOf({strings(rows)});
    for (const char* type : {"", "bins", " BINS "}) {
        // Three values for two categories: the third is never parsed, so its invalid text raises
        // nothing; an empty type means bins.
        const LayerSpec layer = colorLayer(type, {"a", "b"}, {"#ff0000", "#00ff00", "not a colour"});
        const ScatterColorMapping mapping = mapScatterColor(kLayer, layer, dataset, 0, rows.size());
        EXPECT_EQ(mapping.mode, MappingMode::Bins) << type;
        // Row 'b' takes category 1 and row 'a' category 0; colors hold one entry per category, not
        // per row.
        EXPECT_EQ(mapping.indices, (Indices{1, 0, 1})) << type;
        EXPECT_EQ(mapping.colors, (std::vector<Color>{{255, 0, 0, 255}, {0, 255, 0, 255}})) << type;
    }
}

TEST(ScatterSizeMapping, ContiguousIsLinearAndBinsTakeTheirValues) {
    const std::vector<double> column{0, 5, 10};
    const std::vector<double> constant{7, 7};
    LayerSpec layer;
    // The fields are type, categories, values, then the smallest and largest size; 5 of 0..10 maps
    // to 7.5 between 3 and 12, and a constant column takes 3.
    layer.scatterMapping.sizeMapping = SizeMappingSpec{"contiguous", {}, {}, 3, 12};
    EXPECT_EQ(mapScatterSize(kLayer, layer, datasetOf({numbers(column)}), 0, 3).sizes,
              (std::vector<float>{3, 7.5f, 12}));
    EXPECT_EQ(mapScatterSize(kLayer, layer, datasetOf({numbers(constant)}), 0, 2).sizes,
              (std::vector<float>{3, 3}));
    // An empty type means bins: 0 and 5 fall in '0-5' (index 1) and 10 in '10' (index 0); the
    // third value, -1, has no category and is dropped unchecked.
    layer.scatterMapping.sizeMapping = SizeMappingSpec{"", {"10", "0-5"}, {4, 8, -1}, 3, 12};
    const ScatterSizeMapping bins = mapScatterSize(kLayer, layer, datasetOf({numbers(column)}), 0, 3);
    EXPECT_EQ(bins.mode, MappingMode::Bins);
    EXPECT_EQ(bins.indices, (Indices{1, 1, 0}));
    EXPECT_EQ(bins.sizes, (std::vector<float>{4, 8}));
}

TEST(ScatterLabelMapping, CategoriesChooseMarkerShapes) {
    const std::vector<std::string> rows{"y", "x"};
    LayerSpec layer;
    // Shape names are trimmed and matched without regard to case, and 'bogus', beyond the two
    // categories, is never read.
    layer.scatterMapping.labelMapping = LabelMappingSpec{{"x", "y"}, {"square", " Triangle ", "bogus"}};
    const ScatterLabelMapping mapping = mapScatterLabel(kLayer, layer, datasetOf({strings(rows)}), 0);
    EXPECT_TRUE(mapping.present);
    EXPECT_EQ(mapping.indices, (Indices{1, 0}));
    EXPECT_EQ(mapping.shapes, (std::vector<MarkerShape>{MarkerShape::Square, MarkerShape::Triangle}));
}

TEST(ScatterMappingSteps, FailuresNameTheirLocations) {
    const std::vector<double> column{1, 2};
    const std::vector<double> empty{};
    const std::vector<std::string> texts{"a", "b"};
    // One-field datasets: numeric rows 1 and 2, text rows 'a' and 'b', and an empty numeric
    // column.
    const BoundDataset numeric = datasetOf({numbers(column)});
    const BoundDataset textual = datasetOf({strings(texts)});
    BoundDataset emptyColumn = datasetOf({numbers(empty)});
    const std::string color = kLayer + ".mapping.color.colorMapping-scatter";
    const std::string size = kLayer + ".mapping.size.sizeMapping-scatter";
    const std::string label = kLayer + ".mapping.label.labelMapping-scatter";
    LayerSpec sizeContiguous;
    sizeContiguous.scatterMapping.sizeMapping.type = "contiguous";
    LayerSpec sizeBins;
    sizeBins.scatterMapping.sizeMapping = SizeMappingSpec{"bins", {"1", "2"}, {4}, 3, 12};
    LayerSpec sizeLinear;
    sizeLinear.scatterMapping.sizeMapping.type = "Linear";
    LayerSpec labels;
    labels.scatterMapping.labelMapping = LabelMappingSpec{{"a", "b"}, {"circle"}};
    LayerSpec badShape;
    badShape.scatterMapping.labelMapping = LabelMappingSpec{{"a", "b"}, {"circle", "star"}};
    LayerSpec badMinColor = colorLayer("contiguous");
    badMinColor.scatterMapping.colorMapping.minValue = "red";
    struct Case {
        const char* name;
        std::function<void()> call;
        std::string message;
    };
    // Each case has a single fault. Type texts are quoted as given, blanks and case kept.
    // Contiguous-data faults point at '.mapping.<part>.field', bin faults at the mapping path, and
    // a bad value or shape at its '.values[k]' index.
    const Case cases[] = {
        {"colour field index", [&] { mapScatterColor(kLayer, colorLayer("bins"), numeric, 1, 2); },
         "scatter color field index out of range at '" + kLayer + "'"},
        {"colour type", [&] { mapScatterColor(kLayer, colorLayer(" Linear"), numeric, 0, 2); },
         "unsupported scatter color mapping type ' Linear' at '" + color + ".type'"},
        {"contiguous colour on strings", [&] { mapScatterColor(kLayer, colorLayer("contiguous"), textual, 0, 2); },
         "contiguous color mapping requires numeric data at '" + kLayer + ".mapping.color.field'"},
        {"contiguous colour count", [&] { mapScatterColor(kLayer, colorLayer("contiguous"), numeric, 0, 3); },
         "contiguous color field size mismatch at '" + kLayer + "'"},
        {"contiguous colour empty", [&] { mapScatterColor(kLayer, colorLayer("contiguous"), emptyColumn, 0, 0); },
         "empty color field for contiguous mapping at '" + kLayer + "'"},
        {"contiguous minimum colour", [&] { mapScatterColor(kLayer, badMinColor, numeric, 0, 2); },
         "'" + color + ".minValue' color must start with '#'"},
        {"colour bins short of values",
         [&] { mapScatterColor(kLayer, colorLayer("bins", {"a", "b"}, {"#000000"}), textual, 0, 2); },
         "color bins categories exceed values at '" + color + "'"},
        {"colour bins lookup", [&] { mapScatterColor(kLayer, colorLayer("bins", {"a"}, {"#000000"}), textual, 0, 2); },
         "value 'b' at row 1 does not match any string bin category at '" + color + "'"},
        {"colour bins value",
         [&] { mapScatterColor(kLayer, colorLayer("bins", {"a", "b"}, {"#000000", "#12"}), textual, 0, 2); },
         "'" + color + ".values[1]' color must be '#RRGGBB' or '#RRGGBBAA' (got '#12')"},
        {"size field index", [&] { mapScatterSize(kLayer, sizeBins, numeric, 4, 2); },
         "scatter size field index out of range at '" + kLayer + "'"},
        {"size type", [&] { mapScatterSize(kLayer, sizeLinear, numeric, 0, 2); },
         "unsupported scatter size mapping type 'Linear' at '" + size + ".type'"},
        {"contiguous size on strings", [&] { mapScatterSize(kLayer, sizeContiguous, textual, 0, 2); },
         "contiguous size mapping requires numeric data at '" + kLayer + ".mapping.size.field'"},
        {"contiguous size count", [&] { mapScatterSize(kLayer, sizeContiguous, numeric, 0, 1); },
         "contiguous size field size mismatch at '" + kLayer + "'"},
        {"contiguous size empty", [&] { mapScatterSize(kLayer, sizeContiguous, emptyColumn, 0, 0); },
         "empty size field for contiguous mapping at '" + kLayer + "'"},
        {"size bins short of values", [&] { mapScatterSize(kLayer, sizeBins, numeric, 0, 2); },
         "size bins categories exceed values at '" + size + "'"},
        {"label field index", [&] { mapScatterLabel(kLayer, labels, textual, 1); },
         "scatter label field index out of range at '" + kLayer + "'"},
        {"label bins short of values", [&] { mapScatterLabel(kLayer, labels, textual, 0); },
         "label bins categories exceed values at '" + label + "'"},
        {"label shape", [&] { mapScatterLabel(kLayer, badShape, textual, 0); },
         "unsupported marker shape 'star' at '" + label + ".values[1]'"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(failure(c.call), "resolvePlotIR: " + c.message) << c.name;
    }
}

}  // namespace
