/*
 * Declares the one-byte enumerations a PlotSpec holds and, for each, an EnumWords table that pairs
 * the words templates write with the enumerators. Each table may list several words for one
 * enumerator, so spelling variants and synonyms all map to the same value.
 */
#pragma once
// The one-byte enumerations that only the PlotSpec holds, with the words
// templates write for them; those of text style and layout are in
// base/text_enums.h.

#include "base/enum_words.h"

#include <cstdint>

// The enumerators carry explicit values, so each value stays fixed however the list is reordered.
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

template <>
struct EnumWords<TextBoxSizeMode> {
    static constexpr EnumWord<TextBoxSizeMode> table[] = {
        {"auto", TextBoxSizeMode::Auto}, {"fixed", TextBoxSizeMode::Fixed}, {"max", TextBoxSizeMode::Max}};
};

template <>
struct EnumWords<AxisTitlePosition> {
    static constexpr EnumWord<AxisTitlePosition> table[] = {
        {"start", AxisTitlePosition::Start}, {"center", AxisTitlePosition::Center}, {"end", AxisTitlePosition::End}};
};

template <>
struct EnumWords<HistogramValueMode> {
    // Both spellings, "normalized" and "normalised", lead to the same enumerator, and so do the
    // two spellings of the cumulative form.
    static constexpr EnumWord<HistogramValueMode> table[] = {
        {"count", HistogramValueMode::Count},
        {"normalized", HistogramValueMode::Normalized},
        {"normalised", HistogramValueMode::Normalized},
        {"density", HistogramValueMode::Density},
        {"cumulativecount", HistogramValueMode::CumulativeCount},
        {"cumulativenormalized", HistogramValueMode::CumulativeNormalized},
        {"cumulativenormalised", HistogramValueMode::CumulativeNormalized}};
};

template <>
struct EnumWords<FigureTitlePlacement> {
    // Each placement has two words: "start" and "end" mean Left and Right, and "middle" means
    // Center.
    static constexpr EnumWord<FigureTitlePlacement> table[] = {
        {"left", FigureTitlePlacement::Left},
        {"start", FigureTitlePlacement::Left},
        {"center", FigureTitlePlacement::Center},
        {"middle", FigureTitlePlacement::Center},
        {"right", FigureTitlePlacement::Right},
        {"end", FigureTitlePlacement::Right}};
};

template <>
struct EnumWords<LegendPlacement> {
    static constexpr EnumWord<LegendPlacement> table[] = {
        {"top", LegendPlacement::Top},
        {"center", LegendPlacement::Center},
        {"middle", LegendPlacement::Center},
        {"bottom", LegendPlacement::Bottom}};
};

// "null" is how a template writes the role of a layer that uses no axis.
template <>
struct EnumWords<AxisRole> {
    // The role is written as the word "null" in the table, which is a different thing from a JSON
    // null value.
    static constexpr EnumWord<AxisRole> table[] = {
        {"null", AxisRole::None}, {"primary", AxisRole::Primary}, {"secondary", AxisRole::Secondary}};
};

template <>
struct EnumWords<HistogramDataAxis> {
    static constexpr EnumWord<HistogramDataAxis> table[] = {{"x", HistogramDataAxis::X}, {"y", HistogramDataAxis::Y}};
};

template <>
struct EnumWords<DatasetFieldType> {
    // Ten words collapse into three field types. Every numeric spelling, from "int" to "double",
    // gives Number, "text" gives String and "bool" gives Boolean.
    static constexpr EnumWord<DatasetFieldType> table[] = {
        {"number", DatasetFieldType::Number},
        {"numeric", DatasetFieldType::Number},
        {"int", DatasetFieldType::Number},
        {"integer", DatasetFieldType::Number},
        {"float", DatasetFieldType::Number},
        {"double", DatasetFieldType::Number},
        {"string", DatasetFieldType::String},
        {"text", DatasetFieldType::String},
        {"boolean", DatasetFieldType::Boolean},
        {"bool", DatasetFieldType::Boolean}};
};
