#pragma once
// The one-byte enumerations that only the PlotSpec holds; those of text style
// and layout are in base/text_enums.h.

#include <cstdint>

enum class TextBoxSizeMode : std::uint8_t { Auto = 0, Fixed = 1, Max = 2 };
enum class AxisTitlePosition : std::uint8_t { Start = 0, Center = 1, End = 2 };
enum class HistogramValueMode : std::uint8_t {
    Count = 0,
    Normalized = 1,
    Density = 2,
    CumulativeCount = 3,
    CumulativeNormalized = 4,
};
enum class FigureTitlePlacement : std::uint8_t { Left = 0, Center = 1, Right = 2 };
enum class LegendPlacement : std::uint8_t { Top = 0, Center = 1, Bottom = 2 };
enum class AxisRole : std::uint8_t { None = 0, Primary = 1, Secondary = 2 };
enum class HistogramDataAxis : std::uint8_t { X = 0, Y = 1 };
enum class DatasetFieldType : std::uint8_t { Number = 0, String = 1, Boolean = 2 };
