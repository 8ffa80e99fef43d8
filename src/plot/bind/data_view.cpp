/*
 * Gives the word used for each DataKind in error messages, with "unknown" for codes outside the
 * enumeration, and a shared thrower of the fixed "DataView type mismatch" runtime_error.
 */
#include "plot/bind/data_view.h"

#include <stdexcept>

const char* dataKindWord(DataKind kind) {
    switch (kind) {
        case DataKind::Number: return "number";
        case DataKind::String: return "string";
        case DataKind::Boolean: return "boolean";
        default: return "unknown";
    }
}

void throwDataViewTypeMismatch() { throw std::runtime_error("DataView type mismatch"); }
