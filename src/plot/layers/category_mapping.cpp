/*
 * Turns a data column into one category index per row and builds the scatter colour, size and
 * shape mappings on top of those indices. binCategoryIndices dispatches on the column's kind:
 * numeric rows go through NumericBinLookup, boolean rows take the first "true" or "false"
 * category, and string rows use a slot table for up to 16 categories or a hash map beyond that,
 * with an address cache in front for texts stored outside the column. Each mapScatter* function
 * checks its field, chooses bins or contiguous mode, and either interpolates over the column's
 * min–max range or pairs each category with a parsed value. Every failure goes through
 * throwResolveError with a path naming the template location.
 */
#include "plot/layers/category_mapping.h"

#include "base/narrow_float.h"
#include "plot/layers/numeric_bins.h"
#include "plot/layers/numeric_column.h"
#include "plot/resolve/resolve_error.h"
#include "plot/resolve/value_parsers.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <span>
#include <string_view>
#include <unordered_map>

namespace {

std::string categoryPath(const std::string& path, std::size_t index) {
    return path + ".categories[" + std::to_string(index) + "]";
}

std::string indexedValuePath(const std::string& path, std::size_t index) {
    return path + ".values[" + std::to_string(index) + "]";
}

// ---- numeric categories ----------------------------------------------------

std::vector<std::uint32_t> numericIndices(const DataView& column, const std::vector<std::string>& categories,
                                          const std::string& path) {
    const std::vector<double> values = numericValues(column, path);
    std::vector<NumericCategory> parsed;
    parsed.reserve(categories.size());
    // Every category is parsed before any row is matched, so a malformed category is reported at
    // its own index even when no row would reach it.
    for (std::size_t k = 0; k < categories.size(); ++k) {
        const auto category = parseNumericCategory(categories[k]);
        if (!category) {
            throwResolveError("invalid numeric bin category " + quoted(categories[k]), categoryPath(path, k));
        }
        parsed.push_back(*category);
    }
    const NumericBinLookup lookup(std::move(parsed));
    std::vector<std::uint32_t> indices(values.size());
    for (std::size_t row = 0; row < values.size(); ++row) {
        const std::optional<std::uint32_t> match = lookup.firstMatch(values[row]);
        // The first row that matches no category fails the whole mapping; the row number in the
        // message is the zero-based position in values.
        if (!match) {
            throwResolveError("value at row " + std::to_string(row) + " does not match any numeric bin category",
                              path);
        }
        indices[row] = *match;
    }
    return indices;
}

// ---- string categories -----------------------------------------------------

template <typename T>
std::string_view elementText(const T& element) {
    // strlen needs a non-null pointer; stringIndicesOf rejects null C strings before any element
    // reaches this.
    if constexpr (std::is_pointer_v<T>) {
        return std::string_view(element, std::strlen(element));
    } else {
        return std::string_view(element);
    }
}

// Sentinel returned by every lookup below when no category matches; indicesByText turns it into an
// error.
constexpr std::uint32_t kNoCategory = std::numeric_limits<std::uint32_t>::max();

template <typename Word>
Word loadWord(const char* bytes) {
    // Copying through memcpy reads a word from any address, aligned or not, without breaking
    // aliasing rules.
    Word word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

// Equal texts, compared in words that overlap at the end rather than byte by
// byte: a few loads whatever the length, where a call to memcmp or a loop of
// byte comparisons would cost more than the lookup around it.
[[gnu::always_inline]] inline bool sameText(std::string_view a, std::string_view b) {
    const std::size_t n = a.size();
    if (b.size() != n) return false;
    const char* x = a.data();
    const char* y = b.data();
    // Whole 8-byte words are compared while another full word starts before the end, then the last
    // 8 bytes, which may overlap ones already compared. For n = 13 the loop checks bytes 0–7 and
    // the final load checks 5–12; for n = 8 the loop does not run and the final load covers 0–7.
    if (n >= 8) {
        for (std::size_t i = 0; i + 8 < n; i += 8) {
            if (loadWord<std::uint64_t>(x + i) != loadWord<std::uint64_t>(y + i)) return false;
        }
        return loadWord<std::uint64_t>(x + n - 8) == loadWord<std::uint64_t>(y + n - 8);
    }
    // For 4 to 7 bytes, a word at each end covers every byte: n = 6 compares bytes 0–3 and 2–5.
    if (n >= 4) {
        return (loadWord<std::uint32_t>(x) == loadWord<std::uint32_t>(y)) &
               (loadWord<std::uint32_t>(x + n - 4) == loadWord<std::uint32_t>(y + n - 4));
    }
    if (n == 0) return true;
    // For 1 to 3 bytes, first, middle and last cover every position (n = 2 checks 0, 1, 1). The
    // bitwise & evaluates all three comparisons.
    return (x[0] == y[0]) & (x[n / 2] == y[n / 2]) & (x[n - 1] == y[n - 1]);
}

// A few categories, found by a row's length and first byte: the one category
// that pair can be is compared whole, so a row costs one comparison instead of
// one per category before its own. A pair that two different categories share
// falls back to the scan from the front.
class FewCategories {
public:
    // Category positions are stored in a byte below kShared, and stringIndicesOf uses this class
    // only up to this count.
    static constexpr std::size_t kMaxCategories = 16;

    explicit FewCategories(const std::vector<std::string>& categories)
        : texts_(categories.begin(), categories.end()) {
        slots_.fill(kEmpty);
        // Each key slot remembers the first category with that key. A later category with the same
        // text leaves it, so duplicates keep the earliest. A different text marks the slot shared:
        // "red" and "rot" (length 3, first byte 'r') give kShared, while "red" twice stays at
        // index 0.
        for (std::size_t k = 0; k < texts_.size(); ++k) {
            std::uint8_t& slot = slots_[slotOf(texts_[k])];
            if (slot == kEmpty) {
                slot = static_cast<std::uint8_t>(k);
            } else if (slot != kShared && texts_[slot] != texts_[k]) {
                slot = kShared;
            }
        }
    }

    std::uint32_t firstMatch(std::string_view text) const {
        const std::uint8_t slot = slots_[slotOf(text)];
        // A slot holding one category decides with a single comparison. A text with that key but
        // other bytes matches nothing, because any other category with the key would be the same
        // text or would have made the slot shared.
        if (slot < kShared) return sameText(texts_[slot], text) ? slot : kNoCategory;
        // An empty slot means no category has this key; a shared slot scans from the front so the
        // earliest matching category wins.
        return slot == kEmpty ? kNoCategory : scan(text);
    }

private:
    std::uint32_t scan(std::string_view text) const {
        for (std::size_t k = 0; k < texts_.size(); ++k) {
            if (sameText(texts_[k], text)) return static_cast<std::uint32_t>(k);
        }
        return kNoCategory;
    }

    static constexpr std::uint8_t kShared = 254;
    static constexpr std::uint8_t kEmpty = 255;
    static constexpr std::size_t kLengthSlots = 16;  // the last one holds every longer length

    static std::size_t slotOf(std::string_view text) {
        // Lengths 15 and above share the last length row, so long texts are told apart only by
        // their first byte. The empty text maps to slot 0, and every index stays below
        // kLengthSlots * 256.
        const std::size_t length = std::min(text.size(), kLengthSlots - 1);
        const std::size_t first = text.empty() ? 0 : static_cast<unsigned char>(text.front());
        return length * 256 + first;
    }

    // Views into the caller's category strings, which must outlive this object and stay unchanged.
    std::vector<std::string_view> texts_;
    std::array<std::uint8_t, kLengthSlots * 256> slots_;
};

// Texts kept elsewhere (views, C strings) mostly repeat a few at the same
// addresses (a column of str keeps each str once). A row with the address (and
// for a view the length) last seen in its slot has that row's category, without
// its bytes read again; a C string's length follows from its bytes. When misses
// run 1024 ahead of hits the addresses do not repeat, and every row is looked up
// directly.
class RecentTexts {
public:
    template <typename T, typename FirstMatch>
    std::uint32_t firstMatch(const T& element, const FirstMatch& lookUp) {
        const char* data = nullptr;
        std::size_t size = 0;
        if constexpr (std::is_pointer_v<T>) {
            data = element;
        } else {
            data = element.data();
            size = element.size();
        }
        // Once misses lead hits by more than 1024, misses stop growing, so every later row of this
        // object is looked up directly. A null view is looked up directly as well. For C strings
        // size stays 0, so only the address is compared.
        if (misses_ > hits_ + 1024 || data == nullptr) return lookUp(elementText(element));
        // Dropping the low 4 bits before taking the entry means addresses in the same 16-byte
        // block share an entry; address 0x1000 gives 0x100, entry 0.
        Entry& entry = entries_[(reinterpret_cast<std::uintptr_t>(data) >> 4) % entries_.size()];
        if (entry.data == data && entry.size == size) {
            ++hits_;
        } else {
            ++misses_;
            // A miss overwrites the entry, a kNoCategory result included, and the caller reports
            // that result.
            entry = Entry{data, size, lookUp(elementText(element))};
        }
        return entry.index;
    }

private:
    struct Entry {
        const char* data = nullptr;
        std::size_t size = 0;
        std::uint32_t index = kNoCategory;
    };
    std::array<Entry, 64> entries_{};
    std::size_t hits_ = 0;
    std::size_t misses_ = 0;
};

// Each element's category through firstMatch (kNoCategory when none matches).
// An owned std::string has bytes at an address of its own, so only other
// elements go through the recent texts.
template <typename T, typename FirstMatch>
std::vector<std::uint32_t> indicesByText(std::span<const T> elements, const std::string& path,
                                         const FirstMatch& firstMatch) {
    std::vector<std::uint32_t> indices(elements.size());
    RecentTexts recent;
    for (std::size_t row = 0; row < elements.size(); ++row) {
        // std::string elements go straight to the lookup; every other type passes through the
        // recent-texts cache.
        std::uint32_t match = 0;
        if constexpr (std::is_same_v<T, std::string>) {
            match = firstMatch(std::string_view(elements[row]));
        } else {
            match = recent.firstMatch(elements[row], firstMatch);
        }
        // The first unmatched row throws and quotes its text, so later rows are not examined.
        if (match == kNoCategory) {
            throwResolveError("value " + quoted(elementText(elements[row])) + " at row " + std::to_string(row) +
                                  " does not match any string bin category",
                              path);
        }
        indices[row] = match;
    }
    return indices;
}

template <typename T>
std::vector<std::uint32_t> stringIndicesOf(std::span<const T> elements, const std::vector<std::string>& categories,
                                           const std::string& path) {
    // All elements are checked for null before any lookup, so a null C string is reported ahead of
    // an unmatched row that comes earlier.
    if constexpr (std::is_pointer_v<T>) {
        for (const T element : elements) {
            if (element == nullptr) throwResolveError("null C-string encountered", path);
        }
    }
    // Up to 16 categories use the slot table; more use a hash map keyed by views of the category
    // strings.
    if (categories.size() <= FewCategories::kMaxCategories) {
        const FewCategories few(categories);
        return indicesByText(elements, path, [&](std::string_view text) { return few.firstMatch(text); });
    }
    // The first category of each text wins, as the scan would find.
    std::unordered_map<std::string_view, std::uint32_t> firstIndex;
    firstIndex.reserve(categories.size());
    for (std::size_t k = 0; k < categories.size(); ++k) {
        // emplace leaves a key that is already present untouched, which keeps the earlier index.
        firstIndex.emplace(categories[k], static_cast<std::uint32_t>(k));
    }
    return indicesByText(elements, path, [&](std::string_view text) {
        const auto found = firstIndex.find(text);
        return found == firstIndex.end() ? kNoCategory : found->second;
    });
}

std::vector<std::uint32_t> stringIndices(const DataView& column, const std::vector<std::string>& categories,
                                         const std::string& path) {
    // Dispatch is on the exact element type; any other type of a string column is rejected.
    const std::type_info& type = *column.type;
    if (type == typeid(std::string)) return stringIndicesOf(column.as<std::string>(), categories, path);
    if (type == typeid(std::string_view)) return stringIndicesOf(column.as<std::string_view>(), categories, path);
    if (type == typeid(const char*)) return stringIndicesOf(column.as<const char*>(), categories, path);
    if (type == typeid(char*)) return stringIndicesOf(column.as<char*>(), categories, path);
    throwResolveError("unsupported string field type", path);
}

// ---- boolean categories ----------------------------------------------------

std::vector<std::uint32_t> booleanIndices(const DataView& column, const std::vector<std::string>& categories,
                                          const std::string& path) {
    // Only a column of bool is accepted, whatever the column's kind claims.
    if (*column.type != typeid(bool)) throwResolveError("unsupported boolean field type", path);
    const std::span<const bool> elements = column.as<bool>();
    std::optional<std::uint32_t> firstTrue;
    std::optional<std::uint32_t> firstFalse;
    for (std::size_t k = 0; k < categories.size(); ++k) {
        // Categories are trimmed and lowercased first, so " TRUE " and "1" both select true;
        // anything else is an error at that category.
        const std::string word = trimLower(categories[k]);
        std::optional<std::uint32_t>* slot = nullptr;
        if (word == "true" || word == "1") {
            slot = &firstTrue;
        } else if (word == "false" || word == "0") {
            slot = &firstFalse;
        } else {
            throwResolveError("invalid boolean bin category " + quoted(categories[k]), categoryPath(path, k));
        }
        // Only the first category for each truth value is kept, but later duplicates are still
        // validated.
        if (!*slot) *slot = static_cast<std::uint32_t>(k);
    }
    std::vector<std::uint32_t> indices(elements.size());
    for (std::size_t row = 0; row < elements.size(); ++row) {
        // A row whose truth value has no category throws; with only "true" categories, the first
        // false row fails.
        const std::optional<std::uint32_t>& match = elements[row] ? firstTrue : firstFalse;
        if (!match) {
            throwResolveError("boolean value at row " + std::to_string(row) +
                                  " does not match any boolean bin category",
                              path);
        }
        indices[row] = *match;
    }
    return indices;
}

// ---- contiguous mappings ---------------------------------------------------

// The column's values with their range, for a contiguous mapping of what
// ("color" or "size"); fails unless the column is numeric and holds exactly
// rowCount values, at least one.
struct ContiguousInput {
    std::vector<double> values;
    double min = 0;
    double max = 0;
    bool constant = false;
};

ContiguousInput contiguousInput(const DataView& view, const std::string& layerPath, const std::string& what,
                                std::size_t rowCount) {
    const std::string fieldPath = layerPath + ".mapping." + what + ".field";
    if (view.kind != DataKind::Number) {
        throwResolveError("contiguous " + what + " mapping requires numeric data", fieldPath);
    }
    // Only values is initialised here; the range fields are filled once the size checks pass.
    ContiguousInput input{numericValues(view, fieldPath)};
    // The size mismatch is checked before emptiness, so an empty field in a non-empty dataset
    // reports the mismatch.
    if (input.values.size() != rowCount) {
        throwResolveError("contiguous " + what + " field size mismatch", layerPath);
    }
    if (input.values.empty()) throwResolveError("empty " + what + " field for contiguous mapping", layerPath);
    const auto [lo, hi] = std::minmax_element(input.values.begin(), input.values.end());
    input.min = *lo;
    input.max = *hi;
    // A constant column gets fraction 0 throughout, so every row takes the minimum colour or size.
    input.constant = input.max - input.min == 0;
    return input;
}

// (v - min) / (max - min); a span beyond the double range is measured at half
// scale, which is exact, rather than giving infinities.
double rangeFraction(double value, double min, double max) {
    // When max − min overflows, all three terms are halved first. With min = −1e308, max = 1e308
    // and v = 0 this gives 5e307 / 1e308 = 0.5.
    const double span = max - min;
    if (std::isfinite(span)) return (value - min) / span;
    return (value / 2 - min / 2) / (max / 2 - min / 2);
}

std::uint8_t interpolateChannel(std::uint8_t lo, std::uint8_t hi, double t) {
    // Linear blend, rounded half away from zero and clamped before narrowing: lo = 0, hi = 255, t
    // = 0.5 gives 127.5, which becomes 128.
    const double c = static_cast<double>(lo) + (static_cast<double>(hi) - static_cast<double>(lo)) * t;
    return static_cast<std::uint8_t>(std::clamp(std::lround(c), 0L, 255L));
}

// An empty type or "bins" selects bins, "contiguous" contiguous, after trimming and lowering.
MappingMode mappingMode(const std::string& type, const std::string& what, const std::string& mappingPath) {
    const std::string t = trimLower(type);
    if (t.empty() || t == "bins") return MappingMode::Bins;
    if (t == "contiguous") return MappingMode::Contiguous;
    throwResolveError("unsupported scatter " + what + " mapping type " + quoted(type), mappingPath + ".type");
}

const DataView& mappedField(const BoundDataset& dataset, std::uint32_t field, const std::string& layerPath,
                            const std::string& what) {
    // The field index is checked against the dataset before any mapping work.
    if (field >= dataset.fields.size()) {
        throwResolveError("scatter " + what + " field index out of range", layerPath);
    }
    return dataset.fields[field];
}

}  // namespace

std::vector<std::uint32_t> binCategoryIndices(const DataView& column, const std::vector<std::string>& categories,
                                              const std::string& path) {
    // Empty categories are rejected before the kind is examined, whatever the column holds.
    if (categories.empty()) throwResolveError("bin mapping categories cannot be empty", path);
    switch (column.kind) {
        case DataKind::String:
            return stringIndices(column, categories, path);
        case DataKind::Boolean:
            return booleanIndices(column, categories, path);
        case DataKind::Number:
            return numericIndices(column, categories, path);
        // Unknown falls out of the switch to the error below.
        case DataKind::Unknown:
            break;
    }
    throwResolveError("unsupported data category for bin mapping", path);
}

// Every category of a bins mapping needs a value; values beyond them are unused.
static std::vector<std::uint32_t> binIndices(const DataView& view, const std::vector<std::string>& categories,
                                             std::size_t valueCount, const std::string& what,
                                             const std::string& mappingPath) {
    // Checked before any row is matched, so a count error is reported ahead of row errors; values
    // beyond the categories are ignored.
    if (valueCount < categories.size()) throwResolveError(what + " bins categories exceed values", mappingPath);
    return binCategoryIndices(view, categories, mappingPath);
}

ScatterColorMapping mapScatterColor(const std::string& layerPath, const LayerSpec& layer,
                                    const BoundDataset& dataset, std::uint32_t field, std::size_t rowCount) {
    const DataView& view = mappedField(dataset, field, layerPath, "color");
    const ColorMappingSpec& spec = layer.scatterMapping.colorMapping;
    const std::string mappingPath = layerPath + ".mapping.color.colorMapping-scatter";
    ScatterColorMapping result;
    result.mode = mappingMode(spec.type, "color", mappingPath);
    // Contiguous mode ignores categories and uses only minValue and maxValue.
    if (result.mode == MappingMode::Contiguous) {
        const ContiguousInput input = contiguousInput(view, layerPath, "color", rowCount);
        // The end colours are parsed after the column checks, so column errors are reported first.
        const Color lo = parseColor(spec.minValue, mappingPath + ".minValue");
        const Color hi = parseColor(spec.maxValue, mappingPath + ".maxValue");
        result.colors.reserve(input.values.size());
        for (const double v : input.values) {
            // The fraction lies in [0, 1] for every value of the column; the
            // clamp keeps the channels in range whatever rounding does.
            const double t = input.constant ? 0 : std::clamp(rangeFraction(v, input.min, input.max), 0.0, 1.0);
            result.colors.push_back(Color{interpolateChannel(lo.r, hi.r, t), interpolateChannel(lo.g, hi.g, t),
                                          interpolateChannel(lo.b, hi.b, t), interpolateChannel(lo.a, hi.a, t)});
        }
        return result;
    }
    // Bins mode: one colour per category, parsed from the value at the same index with an indexed
    // path.
    result.indices = binIndices(view, spec.categories, spec.values.size(), "color", mappingPath);
    result.colors.reserve(spec.categories.size());
    for (std::size_t k = 0; k < spec.categories.size(); ++k) {
        result.colors.push_back(parseColor(spec.values[k], indexedValuePath(mappingPath, k)));
    }
    return result;
}

ScatterSizeMapping mapScatterSize(const std::string& layerPath, const LayerSpec& layer, const BoundDataset& dataset,
                                  std::uint32_t field, std::size_t rowCount) {
    const DataView& view = mappedField(dataset, field, layerPath, "size");
    const SizeMappingSpec& spec = layer.scatterMapping.sizeMapping;
    const std::string mappingPath = layerPath + ".mapping.size.sizeMapping-scatter";
    ScatterSizeMapping result;
    result.mode = mappingMode(spec.type, "size", mappingPath);
    if (result.mode == MappingMode::Contiguous) {
        const ContiguousInput input = contiguousInput(view, layerPath, "size", rowCount);
        const double minSize = spec.minValue;
        // The span is taken in double. With minValue 2 and maxValue 10, a row halfway through the
        // range gets 0.5 × 8 + 2 = 6.
        const double sizeSpan = static_cast<double>(spec.maxValue) - minSize;
        result.sizes.reserve(input.values.size());
        for (const double v : input.values) {
            // Unlike colour, no clamp is applied; the fraction of a column value already lies in
            // [0, 1].
            const double size = input.constant ? minSize : rangeFraction(v, input.min, input.max) * sizeSpan + minSize;
            result.sizes.push_back(narrowToFloat(size));
        }
        return result;
    }
    result.indices = binIndices(view, spec.categories, spec.values.size(), "size", mappingPath);
    // The first categories.size() values are copied as they are; binIndices has already ensured
    // there are enough.
    result.sizes.assign(spec.values.begin(), spec.values.begin() + static_cast<std::ptrdiff_t>(spec.categories.size()));
    return result;
}

// Labels have only a bins form, and their field size is not compared with a row count here.
ScatterLabelMapping mapScatterLabel(const std::string& layerPath, const LayerSpec& layer,
                                    const BoundDataset& dataset, std::uint32_t field) {
    const DataView& view = mappedField(dataset, field, layerPath, "label");
    const LabelMappingSpec& spec = layer.scatterMapping.labelMapping;
    const std::string mappingPath = layerPath + ".mapping.label.labelMapping-scatter";
    ScatterLabelMapping result;
    // present is set before binIndices runs, which may still throw.
    result.present = true;
    result.indices = binIndices(view, spec.categories, spec.values.size(), "label", mappingPath);
    result.shapes.reserve(spec.categories.size());
    for (std::size_t k = 0; k < spec.categories.size(); ++k) {
        // Each category's shape comes from the value at its index, reported under that value's
        // path when it is invalid.
        result.shapes.push_back(parseMarkerShape(spec.values[k], indexedValuePath(mappingPath, k)));
    }
    return result;
}
