#include "python/data_ingestion.h"

#include <pybind11/numpy.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <span>

namespace py = pybind11;

namespace {

constexpr int kNpyFloat64 = 12;
// C-contiguous, aligned, force-cast, base-class array: an unaligned float64
// buffer is copied rather than read through a misaligned double pointer.
constexpr int kConversionFlags = py::detail::npy_api::NPY_ARRAY_C_CONTIGUOUS_ |
                                 py::detail::npy_api::NPY_ARRAY_ALIGNED_ |
                                 py::detail::npy_api::NPY_ARRAY_FORCECAST_ |
                                 py::detail::npy_api::NPY_ARRAY_ENSUREARRAY_;

bool isExactBool(PyObject* item) { return Py_TYPE(item) == &PyBool_Type; }
bool isNumber(PyObject* item) { return PyLong_Check(item) || PyFloat_Check(item); }

py::object itemAt(const py::object& sequence, Py_ssize_t index) {
    PyObject* item = PySequence_GetItem(sequence.ptr(), index);
    if (item == nullptr) throw py::error_already_set();
    return py::reinterpret_steal<py::object>(item);
}

Py_ssize_t sizeOf(const py::object& sequence) {
    const Py_ssize_t size = PySequence_Size(sequence.ptr());
    if (size < 0) throw py::error_already_set();
    return size;
}

// A sequence's length is only its word: past this many items the column grows
// as the items arrive, so a length that lies fails where the items really end.
constexpr Py_ssize_t kFirstReservation = Py_ssize_t{1} << 16;

template <typename Column>
void reserveFor(Column& column, Py_ssize_t size) {
    column.reserve(static_cast<std::size_t>(std::min(size, kFirstReservation)));
}

// Records the view (the checks of the name run here) and takes ownership of the
// column under the view's key. Moving a vector keeps its buffer, so the view
// stays valid. The column of a replaced view is moved out and released only once
// both maps are complete: dropping an array can run Python code (a base object's
// __del__) that calls with_data on this very Plot.
template <typename Element, typename Column>
void store(PlotState& state, OwnedColumnMap& columns, const std::string& datasetField,
           std::span<const Element> values, Column&& column) {
    const DatasetFieldKey key = state.withData(datasetField, values);
    OwnedColumn replaced;
    try {
        const auto [entry, inserted] = columns.try_emplace(key);
        if (!inserted) replaced = std::move(entry->second);
        entry->second = OwnedColumn(std::forward<Column>(column));
    } catch (...) {
        state.datasets.erase(key);
        throw;
    }
}

// A masked array converts to its data with the mask dropped, so masked points
// would be drawn where their hidden values lie. Only a subclass can be one, and
// only once numpy.ma is imported: plain arrays pay nothing.
bool hasMaskedValues(const py::object& data) {
    if (Py_IS_TYPE(data.ptr(), py::detail::npy_api::get().PyArray_Type_)) return false;
    PyObject* ma = PyImport_GetModule(py::str("numpy.ma").ptr());
    if (ma == nullptr) {
        if (PyErr_Occurred()) throw py::error_already_set();
        return false;
    }
    const auto module = py::reinterpret_steal<py::module_>(ma);
    if (!py::isinstance(data, module.attr("MaskedArray"))) return false;
    return module.attr("is_masked")(data).cast<bool>();
}

void ingestArray(PlotState& state, OwnedColumnMap& columns, const std::string& datasetField,
                 const py::object& data) {
    if (hasMaskedValues(data)) {
        throw py::type_error("with_data() masked arrays with masked values are not supported");
    }
    auto& api = py::detail::npy_api::get();
    PyObject* converted =
        api.PyArray_FromAny_(data.ptr(), api.PyArray_DescrFromType_(kNpyFloat64), 0, 0, kConversionFlags, nullptr);
    if (converted == nullptr) {
        // Running out of memory says nothing about the data.
        if (PyErr_ExceptionMatches(PyExc_MemoryError)) throw py::error_already_set();
        PyErr_Clear();
        throw py::type_error("with_data() NumPy arrays must contain numeric data");
    }
    auto array = py::reinterpret_steal<py::array>(converted);
    const py::buffer_info info = array.request();
    if (info.ndim != 1) {
        throw py::value_error("with_data() NumPy arrays must be 1D");
    }
    const std::span<const double> values(static_cast<const double*>(info.ptr),
                                         static_cast<std::size_t>(info.shape[0]));
    store(state, columns, datasetField, values, py::object(std::move(array)));
}

void ingestNumbers(PlotState& state, OwnedColumnMap& columns, const std::string& datasetField,
                   const py::object& data) {
    // Filled locally: fetching items runs the caller's code, which may re-bind this Plot.
    std::vector<double> column;
    const Py_ssize_t size = sizeOf(data);
    reserveFor(column, size);
    for (Py_ssize_t i = 0; i < size; ++i) {
        const py::object item = itemAt(data, i);
        if (isExactBool(item.ptr()) || !isNumber(item.ptr())) {
            throw py::type_error("numeric data sequences cannot contain non-numeric values");
        }
        column.push_back(item.cast<double>());
    }
    store(state, columns, datasetField, std::span<const double>(column), std::move(column));
}

// The str's UTF-8 form, owned by the str. One that has none (a lone surrogate)
// fails with the binding library's cast error.
std::string_view utf8Of(const py::object& item) {
    Py_ssize_t length = 0;
    const char* text = PyUnicode_AsUTF8AndSize(item.ptr(), &length);
    if (text == nullptr) {
        PyErr_Clear();
        (void)item.cast<std::string>();
        text = PyUnicode_AsUTF8AndSize(item.ptr(), &length);
        if (text == nullptr) throw py::error_already_set();
    }
    return {text, static_cast<std::size_t>(length)};
}

void ingestStrings(PlotState& state, OwnedColumnMap& columns, const std::string& datasetField,
                   const py::object& data) {
    StringColumn column;
    const Py_ssize_t size = sizeOf(data);
    // A list or tuple holds the items it counts, and fetching them runs no code
    // that could change that, so its length can be reserved whole.
    if (PyList_CheckExact(data.ptr()) || PyTuple_CheckExact(data.ptr())) {
        column.texts.reserve(static_cast<std::size_t>(size));
    } else {
        reserveFor(column.texts, size);
    }
    // Rows mostly repeat a few str objects. The objects last seen, by address,
    // are already kept (so no other object can have that address) and their
    // bytes are known; any other one is kept once more.
    constexpr std::size_t kRecent = 64;
    std::array<PyObject*, kRecent> recent{};
    std::array<std::string_view, kRecent> recentText{};
    bool asViews = false;
    for (Py_ssize_t i = 0; i < size; ++i) {
        const py::object item = itemAt(data, i);
        if (!PyUnicode_Check(item.ptr())) {
            throw py::type_error("string data sequences cannot contain non-string values");
        }
        const std::size_t slot = (reinterpret_cast<std::uintptr_t>(item.ptr()) >> 4) % kRecent;
        if (recent[slot] != item.ptr()) {
            recentText[slot] = utf8Of(item);
            column.owners.push_back(item);
            recent[slot] = item.ptr();
            const std::string_view text = recentText[slot];
            if (!asViews && std::memchr(text.data(), '\0', text.size()) != nullptr) {
                // The rows so far hold no NUL byte: each C string's length is its own.
                asViews = true;
                column.views.reserve(column.texts.capacity());
                column.views.assign(column.texts.begin(), column.texts.end());
                column.texts = {};
            }
        }
        if (asViews) {
            column.views.push_back(recentText[slot]);
        } else {
            column.texts.push_back(recentText[slot].data());
        }
    }
    if (asViews) {
        const std::span<const std::string_view> rows(column.views);
        store(state, columns, datasetField, rows, std::move(column));
    } else {
        const std::span<const char* const> rows(column.texts);
        store(state, columns, datasetField, rows, std::move(column));
    }
}

}  // namespace

void ingestData(PlotState& state, OwnedColumnMap& columns, const std::string& datasetField,
                const py::object& data) {
    if (!data) {
        throw py::type_error("with_data() expects a 1D sequence or NumPy array");
    }
    // Loaded for every kind of data: telling arrays apart needs NumPy's array type.
    auto& api = py::detail::npy_api::get();
    if (api.PyArray_Check_(data.ptr())) {
        ingestArray(state, columns, datasetField, data);
        return;
    }
    if (!PySequence_Check(data.ptr()) || PyUnicode_Check(data.ptr())) {
        throw py::type_error("with_data() expects a 1D sequence or NumPy array");
    }
    if (sizeOf(data) == 0) {
        store(state, columns, datasetField, std::span<const double>(), std::vector<double>());
        return;
    }
    const py::object first = itemAt(data, 0);
    if (PyUnicode_Check(first.ptr())) {
        ingestStrings(state, columns, datasetField, data);
    } else if (isExactBool(first.ptr())) {
        throw py::type_error("with_data() boolean sequences are not supported yet");
    } else if (isNumber(first.ptr())) {
        ingestNumbers(state, columns, datasetField, data);
    } else {
        throw py::type_error("with_data() sequence items must be numbers or strings");
    }
}
