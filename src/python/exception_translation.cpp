#include "python/exception_translation.h"

#include <pybind11/pybind11.h>

#include <cstring>
#include <exception>
#include <new>
#include <stdexcept>

namespace py = pybind11;

namespace {

void raise(PyObject* type, const std::exception& error) {
    const char* message = error.what();
    PyObject* text = PyUnicode_DecodeUTF8(message, static_cast<Py_ssize_t>(std::strlen(message)), "backslashreplace");
    if (text == nullptr) return;  // the decoder's own error (memory) stays set
    PyErr_SetObject(type, text);
    Py_DECREF(text);
}

// Bad arguments are ValueError, memory MemoryError, and every other standard
// exception RuntimeError (the library's own finer split, such as IndexError for
// std::out_of_range, is not kept). What the binding library raises itself (its
// value, type and cast errors, a Python error already set) is passed on to it
// unchanged.
void translate(std::exception_ptr pointer) {
    try {
        std::rethrow_exception(pointer);
    } catch (const py::error_already_set&) {
        throw;
    } catch (const py::builtin_exception&) {
        throw;
    } catch (const std::bad_alloc& e) {
        raise(PyExc_MemoryError, e);
    } catch (const std::invalid_argument& e) {
        raise(PyExc_ValueError, e);
    } catch (const std::exception& e) {
        raise(PyExc_RuntimeError, e);
    }
}

}  // namespace

void registerExceptionTranslation() { py::register_local_exception_translator(&translate); }
