/*
 * Span-based view builders that serve vectors, C arrays and any element type alike.
 */
#pragma once
// Views over test-owned columns; the vectors must outlive the views.

#include "plot/bind/data_view.h"

#include <span>
#include <string>
#include <typeinfo>
#include <vector>

// Callers name T explicitly because it cannot be deduced through the conversion to std::span.
template <typename T>
DataView viewOf(std::span<const T> values, DataKind kind) {
    return DataView{values.data(), values.size(), sizeof(T), &typeid(T), kind};
}

inline DataView numbers(const std::vector<double>& values) { return viewOf<double>(values, DataKind::Number); }

inline DataView strings(const std::vector<std::string>& values) {
    return viewOf<std::string>(values, DataKind::String);
}
