/*
 * Checks that NumericBinLookup returns the same first matching category index as a plain
 * front-to-back scan with matchesNumericCategory. One test compares the two over random lists,
 * probing on and around every category end. The other pins the answers for overlapping ranges,
 * repeated values, signed zeros and single values just inside or outside their tolerance.
 */
#include "plot/layers/numeric_bins.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <random>
#include <vector>

namespace {

// The reference answer is the lowest matching index, or nullopt when nothing matches.
std::optional<std::uint32_t> scanFromTheFront(const std::vector<NumericCategory>& categories, double value) {
    for (std::size_t k = 0; k < categories.size(); ++k) {
        if (matchesNumericCategory(categories[k], value)) return static_cast<std::uint32_t>(k);
    }
    return std::nullopt;
}

// Long lists are indexed; the index must give exactly the scan's answer, also
// on range ends, at the edges of each single value's tolerance and where
// categories overlap or repeat.
TEST(NumericBinLookup, IndexedListsAnswerAsTheScanDoes) {
    std::mt19937_64 random(11);
    const double scales[] = {1e-12, 1e-3, 1, 1000, 1e300};
    for (int trial = 0; trial < 300; ++trial) {
        const double scale = scales[trial % 5];
        std::uniform_real_distribution<double> spread(-20 * scale, 20 * scale);
        std::vector<NumericCategory> categories;
        const std::size_t count = 1 + random() % 60;
        for (std::size_t k = 0; k < count; ++k) {
            // About one category in four starts at an earlier category's high end, so ends touch
            // and single values repeat; the rest start at a rounded random point.
            const double a = random() % 4 == 0 && !categories.empty() ? categories[random() % categories.size()].high
                                                                      : std::round(spread(random));
            if (random() % 2 == 0) {
                const double b = a + std::fabs(spread(random)) / 4;
                categories.push_back({a, b, true});
            } else {
                categories.push_back({a, a, false});
            }
        }
        std::vector<double> probes;
        for (const NumericCategory& c : categories) {
            for (const double edge : {c.low, c.high}) {
                // Probes sit at multiples of max(1, |edge|) times 1e-9 on both sides of each end,
                // just inside and outside one such step, plus the two adjacent doubles.
                const double tolerance = std::max(1.0, std::fabs(edge)) * 1e-9;
                for (const double step : {0.0, 0.5, 0.999999, 1.0, 1.000001, 2.0, 4.1}) {
                    probes.push_back(edge + step * tolerance);
                    probes.push_back(edge - step * tolerance);
                }
                probes.push_back(std::nextafter(edge, -INFINITY));
                probes.push_back(std::nextafter(edge, INFINITY));
            }
        }
        for (int i = 0; i < 50; ++i) probes.push_back(spread(random));
        const NumericBinLookup lookup(categories);
        for (const double probe : probes) {
            ASSERT_EQ(lookup.firstMatch(probe), scanFromTheFront(categories, probe))
                << "trial " << trial << " probe " << probe;
        }
    }
}

TEST(NumericBinLookup, FirstOfOverlappingAndRepeatedCategories) {
    std::vector<NumericCategory> categories;
    // Ten single values, 100 to 109, come first, so the later categories have indices 10 to 15.
    for (int k = 0; k < 10; ++k) categories.push_back({100.0 + k, 100.0 + k, false});
    categories.push_back({0, 10, true});   // 10
    categories.push_back({5, 15, true});   // 11
    categories.push_back({7, 7, false});   // 12
    categories.push_back({-0.0, -0.0, false});  // 13
    categories.push_back({0, 0, false});   // 14
    categories.push_back({1000, 1000, false});  // 15
    const NumericBinLookup lookup(categories);
    // 7 lies in ranges 10 and 11 and equals single value 12, and the first of them wins. 10
    // matches as the inclusive high end of range 10.
    EXPECT_EQ(lookup.firstMatch(7), 10u);
    EXPECT_EQ(lookup.firstMatch(12), 11u);
    EXPECT_EQ(lookup.firstMatch(10), 10u);
    // -5e-10 is within tolerance of both zeros and takes -0.0 at index 13, the earlier one. 1000
    // matches a value 5e-7 above it but not one 2e-6 above it.
    EXPECT_EQ(lookup.firstMatch(-5e-10), 13u);
    EXPECT_EQ(lookup.firstMatch(1000 + 5e-7), 15u);
    EXPECT_EQ(lookup.firstMatch(1000 + 2e-6), std::nullopt);
    EXPECT_EQ(lookup.firstMatch(104.0000000001), 4u);
    EXPECT_EQ(lookup.firstMatch(-1), std::nullopt);
}

}  // namespace
