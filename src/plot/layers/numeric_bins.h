#pragma once
// Numeric bin categories: a single value matched within a tolerance, or an
// "a-b" range with both ends included; and the first-match lookup over a list.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct NumericCategory {
    double low = 0;   // the single value when not a range
    double high = 0;  // equals low when not a range
    bool range = false;
};

// A single value when the whole trimmed text is a finite number (read as strtod
// reads it in the C locale, whatever the process locale), else "a-b" split at
// the first dash after the first character whose two sides are both numbers.
std::optional<NumericCategory> parseNumericCategory(const std::string& category);

// Ranges: low <= value <= high. Single values c: |value - c| <= tol, with
// m = max(|c|, |value|) and tol = m * 1e-9 when m > 1, else 1e-9.
bool matchesNumericCategory(const NumericCategory& category, double value);

// The first category in list order that a value matches, the same answer a scan
// from the front gives. Long lists are indexed: single values sorted (only
// those near the value are tested) and ranges in a segment tree over their
// ends, so a lookup costs about log(categories) instead of their number.
class NumericBinLookup {
public:
    explicit NumericBinLookup(std::vector<NumericCategory> categories);

    std::optional<std::uint32_t> firstMatch(double value) const;

private:
    std::optional<std::uint32_t> firstSingle(double value) const;
    std::optional<std::uint32_t> firstRange(double value) const;

    std::vector<NumericCategory> categories_;
    bool indexed_ = false;
    std::vector<std::pair<double, std::uint32_t>> singles_;  // by value, each value once with its first index
    std::vector<double> ends_;                               // every range end, sorted, each once
    std::size_t leaves_ = 0;                                 // power of two, at least the slot count
    std::vector<std::uint32_t> tree_;  // per node: the least range index covering all of its slots
};
