#pragma once
// The one-byte enumerations of text style and layout, shared by the template,
// the text engine and the draw list.

#include <cstdint>

enum class FontStyle : std::uint8_t { Normal = 0, Italic = 1, Oblique = 2 };
enum class TextOrientation : std::uint8_t { Horizontal = 0, VerticalClockwise = 1, VerticalCounterClockwise = 2 };
enum class TextWrapMode : std::uint8_t { None = 0, Word = 1, Character = 2 };
