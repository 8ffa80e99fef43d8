#pragma once
// Shared by the axis tests: data columns over test vectors, with the text
// tests' engine and the failure message.

#include "plot/bind/data_view.h"

#include "../../message_of.h"
#include "plot_text_test_support.h"

#include <typeinfo>
#include <vector>

namespace axistest {

using plottext::engine;
using testerrors::messageOf;

template <typename T>
DataView column(const std::vector<T>& values, DataKind kind = DataKind::Number) {
    return DataView{values.data(), values.size(), sizeof(T), &typeid(T), kind};
}

}  // namespace axistest
