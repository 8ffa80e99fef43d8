#pragma once
// Template words to enumerations, looked up in each enumeration's word table
// after normalising the text. The first eight throw std::invalid_argument
// without a location; the last three std::runtime_error naming the location.

#include "base/text_enums.h"
#include "template/spec_enums.h"

#include <string>
#include <string_view>

FontStyle parseFontStyle(std::string_view text);
TextBoxSizeMode parseTextBoxSizeMode(std::string_view text);
TextOrientation parseTextOrientation(std::string_view text);
TextWrapMode parseTextWrapMode(std::string_view text);
AxisTitlePosition parseAxisTitlePosition(std::string_view text);
HistogramValueMode parseHistogramValueMode(std::string_view text);
FigureTitlePlacement parseFigureTitlePlacement(std::string_view text);
LegendPlacement parseLegendPlacement(std::string_view text);

AxisRole parseAxisRole(std::string_view text, const std::string& location);
HistogramDataAxis parseHistogramDataAxis(std::string_view text, const std::string& location);
DatasetFieldType parseDatasetFieldType(std::string_view text, const std::string& location);
