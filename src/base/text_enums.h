#pragma once
// The one-byte enumerations of text style and layout, shared by the template,
// the text engine and the draw list, with their words.

#include "base/enum_words.h"

#include <cstdint>

enum class FontStyle : std::uint8_t { Normal = 0, Italic = 1, Oblique = 2 };
enum class TextOrientation : std::uint8_t { Horizontal = 0, VerticalClockwise = 1, VerticalCounterClockwise = 2 };
enum class TextWrapMode : std::uint8_t { None = 0, Word = 1, Character = 2 };

template <>
struct EnumWords<FontStyle> {
    static constexpr EnumWord<FontStyle> table[] = {
        {"normal", FontStyle::Normal}, {"italic", FontStyle::Italic}, {"oblique", FontStyle::Oblique}};
};

template <>
struct EnumWords<TextOrientation> {
    static constexpr EnumWord<TextOrientation> table[] = {
        {"horizontal", TextOrientation::Horizontal},
        {"verticalclockwise", TextOrientation::VerticalClockwise},
        {"verticalcounterclockwise", TextOrientation::VerticalCounterClockwise}};
};

template <>
struct EnumWords<TextWrapMode> {
    static constexpr EnumWord<TextWrapMode> table[] = {
        {"none", TextWrapMode::None}, {"word", TextWrapMode::Word}, {"character", TextWrapMode::Character}};
};
