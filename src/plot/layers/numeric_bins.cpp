#include "plot/layers/numeric_bins.h"

#include "plot/resolve/value_parsers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>
#include <system_error>

namespace {

// Whether the number written in text (no sign, hexadecimal digits after "0x"
// when hex) is at least about one in magnitude. Only asked of texts that
// from_chars found out of range, which lie far from one, so the order of
// magnitude of the first significant digit decides.
bool magnitudeAtLeastOne(std::string_view text, bool hex) {
    const char exponentMark = hex ? 'p' : 'e';
    const std::size_t mark = text.find(exponentMark);
    const std::string_view mantissa = text.substr(0, mark);
    // Exponents saturate far beyond any double so that no arithmetic overflows.
    constexpr long long saturation = 1'000'000'000;
    long long exponent = 0;
    if (mark != std::string_view::npos) {
        std::string_view digits = text.substr(mark + 1);
        bool negative = false;
        if (!digits.empty() && (digits[0] == '+' || digits[0] == '-')) {
            negative = digits[0] == '-';
            digits.remove_prefix(1);
        }
        for (const char c : digits) exponent = std::min(saturation, exponent * 10 + (c - '0'));
        if (negative) exponent = -exponent;
    }
    // Position of the first non-zero digit in digit places: 0 for the units place.
    long long place = 0;
    const std::size_t point = mantissa.find('.');
    const std::size_t integerDigits = point == std::string_view::npos ? mantissa.size() : point;
    for (std::size_t i = 0; i < mantissa.size(); ++i) {
        if (i == point || mantissa[i] == '0') continue;
        place = i < integerDigits ? static_cast<long long>(integerDigits - i - 1)
                                  : -static_cast<long long>(i - integerDigits);
        break;
    }
    place = std::clamp(place, -saturation, saturation);
    // A hexadecimal digit place is four binary places; the exponent is binary.
    const long long order = hex ? place * 4 + exponent : place + exponent;
    return order >= 0;
}

// The finite double a whole text spells, accepted exactly as strtod in the C
// locale accepts it (sign, decimal or "0x" hexadecimal, an exponent; infinities
// and NaN refused as not finite), but independent of the process locale. text
// is already trimmed and lower-cased.
std::optional<double> parseFiniteNumber(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    const bool hex = text.size() >= 2 && text[0] == '0' && text[1] == 'x';
    if (hex) text.remove_prefix(2);
    // The one sign has been read: from_chars must not read another.
    if (text.empty() || text[0] == '+' || text[0] == '-') return std::nullopt;
    double value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] =
        std::from_chars(text.data(), end, value, hex ? std::chars_format::hex : std::chars_format::general);
    if (stop != end) return std::nullopt;
    if (error == std::errc::result_out_of_range) {
        // strtod gives an infinity for an overflow and a zero for an underflow.
        if (magnitudeAtLeastOne(text, hex)) return std::nullopt;
        value = 0;
    } else if (error != std::errc{}) {
        return std::nullopt;
    }
    if (!std::isfinite(value)) return std::nullopt;
    return negative ? -value : value;
}

constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();

// Up to this many categories a scan is as fast as the index.
constexpr std::size_t kScanLimit = 8;

}  // namespace

std::optional<NumericCategory> parseNumericCategory(const std::string& category) {
    const std::string text = trimLower(category);
    if (!text.empty()) {
        if (const auto value = parseFiniteNumber(text)) return NumericCategory{*value, *value, false};
    }
    if (text.size() < 3) return std::nullopt;
    for (std::size_t dash = 1; dash + 1 < text.size(); ++dash) {
        if (text[dash] != '-') continue;
        const std::string before = trimLower(std::string_view(text).substr(0, dash));
        const std::string after = trimLower(std::string_view(text).substr(dash + 1));
        if (before.empty() || after.empty()) continue;
        const auto a = parseFiniteNumber(before);
        const auto b = parseFiniteNumber(after);
        if (a && b) return NumericCategory{std::min(*a, *b), std::max(*a, *b), true};
    }
    return std::nullopt;
}

bool matchesNumericCategory(const NumericCategory& category, double value) {
    if (category.range) return category.low <= value && value <= category.high;
    const double magnitude = std::max(std::fabs(category.low), std::fabs(value));
    const double tolerance = magnitude > 1 ? magnitude * 1e-9 : 1e-9;
    return std::fabs(value - category.low) <= tolerance;
}

NumericBinLookup::NumericBinLookup(std::vector<NumericCategory> categories)
    : categories_(std::move(categories)), indexed_(categories_.size() > kScanLimit) {
    if (!indexed_) return;
    for (std::size_t k = 0; k < categories_.size(); ++k) {
        const NumericCategory& c = categories_[k];
        if (c.range) {
            ends_.push_back(c.low);
            ends_.push_back(c.high);
        } else {
            singles_.emplace_back(c.low, static_cast<std::uint32_t>(k));
        }
    }
    // A repeated single value can only ever match through its first index; 0 and -0 are one value.
    std::sort(singles_.begin(), singles_.end());
    singles_.erase(std::unique(singles_.begin(), singles_.end(),
                               [](const auto& a, const auto& b) { return a.first == b.first; }),
                   singles_.end());
    std::sort(ends_.begin(), ends_.end());
    ends_.erase(std::unique(ends_.begin(), ends_.end()), ends_.end());
    // Slots: 0 before the first end, 2i + 1 the end i itself, 2i + 2 the gap after it.
    const std::size_t slots = 2 * ends_.size() + 1;
    leaves_ = 1;
    while (leaves_ < slots) leaves_ *= 2;
    tree_.assign(2 * leaves_, kNone);
    for (std::size_t k = 0; k < categories_.size(); ++k) {
        const NumericCategory& c = categories_[k];
        if (!c.range) continue;
        const auto endSlot = [&](double end) {
            return 2 * static_cast<std::size_t>(std::lower_bound(ends_.begin(), ends_.end(), end) - ends_.begin()) + 1;
        };
        // Mark the least index on the O(log) nodes that tile the slots [first, last].
        std::size_t lo = endSlot(c.low) + leaves_;
        std::size_t hi = endSlot(c.high) + leaves_ + 1;
        const std::uint32_t index = static_cast<std::uint32_t>(k);
        for (; lo < hi; lo /= 2, hi /= 2) {
            if (lo % 2 == 1) {
                tree_[lo] = std::min(tree_[lo], index);
                ++lo;
            }
            if (hi % 2 == 1) {
                --hi;
                tree_[hi] = std::min(tree_[hi], index);
            }
        }
    }
}

std::optional<std::uint32_t> NumericBinLookup::firstMatch(double value) const {
    if (!indexed_) {
        for (std::size_t k = 0; k < categories_.size(); ++k) {
            if (matchesNumericCategory(categories_[k], value)) return static_cast<std::uint32_t>(k);
        }
        return std::nullopt;
    }
    const std::optional<std::uint32_t> single = firstSingle(value);
    const std::optional<std::uint32_t> range = firstRange(value);
    if (single && range) return std::min(*single, *range);
    return single ? single : range;
}

// A single value c that matches lies within 3e-9 * max(1, |value|) of the value
// (|c| is then below 2 |value| + 1), so a window of 4e-9 holds every candidate;
// each is tested with the exact rule.
std::optional<std::uint32_t> NumericBinLookup::firstSingle(double value) const {
    const double window = 4e-9 * std::max(1.0, std::fabs(value));
    const auto from = std::lower_bound(singles_.begin(), singles_.end(), value - window,
                                       [](const auto& entry, double bound) { return entry.first < bound; });
    std::uint32_t best = kNone;
    for (auto it = from; it != singles_.end() && it->first <= value + window; ++it) {
        if (it->second < best && matchesNumericCategory(NumericCategory{it->first, it->first, false}, value)) {
            best = it->second;
        }
    }
    if (best == kNone) return std::nullopt;
    return best;
}

std::optional<std::uint32_t> NumericBinLookup::firstRange(double value) const {
    if (ends_.empty()) return std::nullopt;
    const std::size_t i = static_cast<std::size_t>(std::lower_bound(ends_.begin(), ends_.end(), value) - ends_.begin());
    const std::size_t slot = i < ends_.size() && ends_[i] == value ? 2 * i + 1 : 2 * i;
    std::uint32_t best = kNone;
    for (std::size_t node = slot + leaves_; node >= 1; node /= 2) best = std::min(best, tree_[node]);
    if (best == kNone) return std::nullopt;
    return best;
}
