#pragma once
// Type-erased views of data columns owned elsewhere, keyed by (dataset, field).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <typeinfo>
#include <unordered_map>

// Codes 0 to 2 equal those of DatasetFieldType, so binding compares them directly.
enum class DataKind : std::uint8_t { Number = 0, String = 1, Boolean = 2, Unknown = 3 };

// "number", "string", "boolean", or "unknown" for any other code.
const char* dataKindWord(DataKind kind);

// std::runtime_error "DataView type mismatch": a view is read by every stage
// after binding, so the message names none.
[[noreturn]] void throwDataViewTypeMismatch();

struct DataView {
    const void* data = nullptr;
    std::size_t count = 0;
    std::size_t elementSize = 0;
    const std::type_info* type = &typeid(void);
    DataKind kind = DataKind::Unknown;

    template <typename T>
    std::span<const T> as() const {
        if (*type != typeid(T)) {
            throwDataViewTypeMismatch();
        }
        return {static_cast<const T*>(data), count};
    }
};

struct DatasetFieldKey {
    std::string dataset;
    std::string field;

    bool operator==(const DatasetFieldKey&) const = default;
};

struct DatasetFieldKeyHash {
    std::size_t operator()(const DatasetFieldKey& key) const {
        const std::uint64_t h1 = std::hash<std::string>{}(key.dataset);
        const std::uint64_t h2 = std::hash<std::string>{}(key.field);
        return static_cast<std::size_t>(h1 ^ (h2 + 0x9e3779b97f4a7c15ULL + (h1 << 6) + (h1 >> 2)));
    }
};

using DataViewMap = std::unordered_map<DatasetFieldKey, DataView, DatasetFieldKeyHash>;
