#pragma once
// Python data (NumPy arrays, sequences of numbers or of str) into data columns.

#include "plot/bind/plot_state.h"

#include <pybind11/pybind11.h>

#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

// A column of str: each row's UTF-8 bytes, read in place from the str objects
// it keeps alive (each at least once, however many rows it fills). Those bytes
// end in a NUL byte, so the rows are C strings (8 bytes a row) unless some str
// holds a NUL byte of its own; then they are all views.
struct StringColumn {
    std::vector<const char*> texts;
    std::vector<std::string_view> views;
    std::vector<pybind11::object> owners;
};

// What a Plot owns, or keeps alive, for the view stored under one key.
using OwnedColumn = std::variant<pybind11::object, std::vector<double>, StringColumn>;
using OwnedColumnMap = std::unordered_map<DatasetFieldKey, OwnedColumn, DatasetFieldKeyHash>;

// Converts data into a column, records its view in state and keeps the column in
// columns under the same key; the column that the replaced view pointed into is
// released. A failing call changes neither map.
void ingestData(PlotState& state, OwnedColumnMap& columns, const std::string& datasetField,
                const pybind11::object& data);
