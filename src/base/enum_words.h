#pragma once
// The words of an enumeration, both ways, from one table per enumeration: a
// value may have several words, and the first one listed for it is the one it
// is printed as. Parsers normalise a word before they look it up.

#include <optional>
#include <string_view>

template <typename E>
struct EnumWord {
    const char* word;  // a literal: printers hand it on as a C string
    E value;
};

// Specialised next to each enumeration with its table:
// static constexpr EnumWord<E> table[] = {...};
template <typename E>
struct EnumWords;

// The value of the first entry whose word equals word, byte for byte.
template <typename E>
constexpr std::optional<E> valueOfWord(std::string_view word) {
    for (const EnumWord<E>& entry : EnumWords<E>::table) {
        if (word == entry.word) return entry.value;
    }
    return std::nullopt;
}

// The first word listed for value; a code outside the enumeration prints as the
// table's first word.
template <typename E>
constexpr const char* wordOf(E value) {
    for (const EnumWord<E>& entry : EnumWords<E>::table) {
        if (entry.value == value) return entry.word;
    }
    return EnumWords<E>::table[0].word;
}
