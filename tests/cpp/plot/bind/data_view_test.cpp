/*
 * Exercises PlotState::withData, which stores a non-owning DataView under a dataset/field key
 * split from 'dataset.field', and DataView::as<T>, which hands back a typed span only for the
 * exact element type. Also covers the words from dataKindWord, plot() loading a JSON template from
 * disk, and the hash of the key pair.
 */
#include "plot/bind/plot_state.h"

#include "../../message_of.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using testerrors::messageOf;

TEST(DataView, AsChecksTheExactElementType) {
    const std::vector<double> values{1.5, 2.5, 3.5};
    PlotState state;
    state.withData("sales.revenue", values);
    const DataView& view = state.datasets.at({"sales", "revenue"});
    // as<T> compares the stored typeid with T exactly; float and std::string are both refused
    // below with the same message.
    const auto span = view.as<double>();
    EXPECT_EQ(std::vector<double>(span.begin(), span.end()), values);
    EXPECT_EQ(view.kind, DataKind::Number);
    EXPECT_EQ(view.elementSize, 8u);
    EXPECT_EQ(messageOf<std::runtime_error>([&] { (void)view.as<float>(); }), "DataView type mismatch");
    EXPECT_EQ(messageOf<std::runtime_error>([&] { (void)view.as<std::string>(); }), "DataView type mismatch");
}

TEST(DataView, ReadsTheOwnersBufferInPlace) {
    std::vector<double> values{1, 2};
    PlotState state;
    state.withData("d.x", values);
    // The view reads the vector's own buffer, so this write shows through; the vector must not
    // reallocate while the view is in use.
    values[1] = 20;
    EXPECT_EQ(state.datasets.at({"d", "x"}).as<double>()[1], 20);
}

TEST(DataView, StringsEmptyColumnsAndFreshEntries) {
    const std::vector<std::string> names{"a", "b"};
    PlotState state;
    state.withData("d.name", names);
    const DataView& strings = state.datasets.at({"d", "name"});
    EXPECT_EQ(strings.kind, DataKind::String);
    EXPECT_EQ(strings.as<std::string>()[1], "b");
    EXPECT_EQ(messageOf<std::runtime_error>([&] { (void)strings.as<double>(); }), "DataView type mismatch");

    state.withData("d.empty", std::span<const double>());
    EXPECT_TRUE(state.datasets.at({"d", "empty"}).as<double>().empty());

    // A default view has kind Unknown and a type pointing at typeid(void) rather than null, so
    // dereferencing fresh.type is valid.
    const DataView fresh;
    EXPECT_EQ(fresh.kind, DataKind::Unknown);
    EXPECT_EQ(*fresh.type, typeid(void));
    EXPECT_STREQ(dataKindWord(fresh.kind), "unknown");
    // Any value outside the enum also yields "unknown".
    EXPECT_STREQ(dataKindWord(static_cast<DataKind>(9)), "unknown");
    EXPECT_STREQ(dataKindWord(DataKind::Boolean), "boolean");
}

TEST(PlotStateWithData, KeysSplitAtTheFirstDotAndBadNamesLeaveTheMapAlone) {
    const std::vector<double> first{1}, second{2};
    PlotState state;
    // The key splits at the first dot only: dataset 'a', field 'b.c'.
    state.withData("a.b.c", first);
    EXPECT_TRUE(state.datasets.contains({"a", "b.c"}));
    EXPECT_FALSE(state.datasets.contains({"a.b", "c"}));
    // The same key again replaces the view, so the map keeps one entry and reads the new data.
    state.withData("a.b.c", second);
    EXPECT_EQ(state.datasets.size(), 1u);
    EXPECT_EQ(state.datasets.at({"a", "b.c"}).as<double>()[0], 2);
    // Keys are case-sensitive: 'A' is a new dataset.
    state.withData("A.b.c", first);
    EXPECT_EQ(state.datasets.size(), 2u);

    struct Case {
        std::string name;
        const char* message;
    };
    const Case cases[] = {
        {"", "withData: datasetField cannot be empty"},
        {".x", "withData: expected format 'dataset.field'"},
        {"sales.", "withData: expected format 'dataset.field'"},
        {"sales", "withData: expected format 'dataset.field'"},
    };
    // Each bad name throws invalid_argument; ADD_FAILURE records a call that unexpectedly
    // succeeds.
    for (const auto& c : cases) {
        try {
            state.withData(c.name, first);
            ADD_FAILURE() << c.name;
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
    try {
        // A null pointer with a non-zero count is refused.
        state.withData("a.b", std::span<const double>(static_cast<const double*>(nullptr), 2));
        ADD_FAILURE();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "withData: invalid span");
    }
    // Still two entries: no failed call inserted anything.
    EXPECT_EQ(state.datasets.size(), 2u);
}

TEST(PlotState, PlotLoadsTheTemplateFileWithNoDataAndNoEngine) {
    // The process id in the name keeps parallel runs from sharing the file.
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("kestrin-plot-" + std::to_string(::getpid()) + ".json");
    std::ofstream(file) << "{\"figure\": {\"width\": 640}}";
    // plot() is given the path without its .json extension and still finds the file; the file is
    // removed before the checks, so a failing check leaves no file behind.
    const PlotState state = plot(file.parent_path() / file.stem());
    std::filesystem::remove(file);
    EXPECT_EQ(state.templateDoc["figure"]["width"].GetInt(), 640);
    EXPECT_TRUE(state.datasets.empty());
    EXPECT_EQ(state.textEngine, nullptr);
}

TEST(DatasetFieldKeyHash, CombinesBothStringHashes) {
    const DatasetFieldKey key{"sales", "revenue"};
    const std::uint64_t h1 = std::hash<std::string>{}("sales");
    const std::uint64_t h2 = std::hash<std::string>{}("revenue");
    // Pins the exact combine formula; the second check shows that moving a character between the
    // two strings changes the hash, which hashing the joined text would not.
    EXPECT_EQ(DatasetFieldKeyHash{}(key), h1 ^ (h2 + 0x9e3779b97f4a7c15ULL + (h1 << 6) + (h1 >> 2)));
    EXPECT_NE(DatasetFieldKeyHash{}({"ab", "c"}), DatasetFieldKeyHash{}({"a", "bc"}));
}

}  // namespace
