#pragma once
// Numeric columns of any arithmetic element type, read as doubles. The element
// type is matched once per column; the loops over rows are plain typed loops.

#include "plot/data_view.h"

#include <span>
#include <string>
#include <typeinfo>
#include <vector>

// Calls visit(std::span<const T>) for the view's element type, tried in the fixed
// order float, double, long double, signed char, unsigned char, short, unsigned
// short, int, unsigned int, long, unsigned long, char, long long, unsigned long
// long. Returns false, calling nothing, for any other type (bool included).
template <typename Visit>
bool visitNumericElements(const DataView& view, Visit&& visit) {
    const auto tryType = [&]<typename T>() {
        if (*view.type != typeid(T)) return false;
        visit(view.as<T>());
        return true;
    };
    return tryType.template operator()<float>() || tryType.template operator()<double>() ||
           tryType.template operator()<long double>() || tryType.template operator()<signed char>() ||
           tryType.template operator()<unsigned char>() || tryType.template operator()<short>() ||
           tryType.template operator()<unsigned short>() || tryType.template operator()<int>() ||
           tryType.template operator()<unsigned int>() || tryType.template operator()<long>() ||
           tryType.template operator()<unsigned long>() || tryType.template operator()<char>() ||
           tryType.template operator()<long long>() || tryType.template operator()<unsigned long long>();
}

// True with min and max set for a non-empty column; false, leaving them, for an
// empty one. Fails (std::runtime_error "resolvePlotIR: ...", naming path) on a
// column that is not numeric, a null buffer, an unsupported type or a
// non-finite floating value.
bool numericRange(const DataView& view, double& min, double& max, const std::string& path);

// Every value as a double, in order, with the same finiteness check.
std::vector<double> numericValues(const DataView& view, const std::string& path);
