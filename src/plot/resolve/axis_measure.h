#pragma once
// Where an axis's ticks fall and what they read, how much room its decorations
// take around the data, and the panel's data rectangle left inside them. The
// placement of the axes uses exactly these positions, values and texts.

#include "plot/resolve/axis_domain.h"
#include "plot/resolve/draw_commands.h"
#include "plot/resolve/text_box.h"
#include "template/plot_spec.h"
#include "text/text_engine.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Past these, tick lines and labels would grow without bound from two numbers.
inline constexpr std::uint32_t maxTickCount = 10000;
inline constexpr std::uint64_t maxMinorTicks = 100000;

// What one axis needs around the data rectangle, in pixels.
struct AxisExtents {
    float thickness = 0;      // outward from the edge the axis stands on
    float startOverhang = 0;  // past the start of that edge: left, or top for vertical axes
    float endOverhang = 0;    // past its end: right, or bottom
};

struct PanelMargins {
    float left = 0;
    float right = 0;
    float top = 0;
    float bottom = 0;
};

// Offsets from the axis start (left end, or bottom end of a vertical axis),
// evenly spaced between half a tick width in from each end.
std::vector<float> tickPositions(std::uint32_t count, float tickWidth, float length);

// The value tick index of count shows: the domain minimum at the first tick and
// the maximum at the last; reversed on an inverted axis, so that a value is
// labelled where the data mapping draws it.
double tickValue(const AxisDomain& domain, std::uint32_t index, std::uint32_t count, bool invert);

// printf's %.6g in the classic locale, whatever the process locale; "-0" reads "0".
std::string formatTickLabel(const AxisSpec& axis, const std::string& axisPath, double value);

// The checks every visible axis passes before anything is measured or placed:
// scale, non-negative widths and length, and the tick count limits.
void checkAxisDecorations(const AxisSpec& axis, const std::string& axisPath);

// The minor ticks the axis draws: minorTickCount in each gap between major
// ticks, when tick lines and minor ticks are shown. 64 bits: no overflow.
std::uint64_t minorTickTotal(const AxisSpec& axis);

// The tick label spec as every label is measured and placed: box x and y unset
// (labels are placed on their ticks), box width and height kept.
TextSpec tickLabelTemplate(const AxisSpec& axis);

// One label (labelSpec with its text set) at axisPath + ".tickLabels[index]";
// a negative measured size fails naming the axis.
MeasuredTextBox measureTickLabel(const TextSpec& labelSpec, const std::string& axisPath, std::size_t index,
                                 const Kestrin::ITextEngine* engine);

// The centre of the axis title along an axis of the given length.
float axisTitleCentre(AxisTitlePosition position, const std::vector<float>& ticks, float length);

AxisExtents measureAxis(const AxisSpec& axis, bool horizontal, const RectF& rect, const AxisDomain& domain,
                        const Kestrin::ITextEngine* engine, const std::string& axisPath);

// titleBand: the height of the panel title band, which the vertical axes' top labels may reach into.
PanelMargins panelMargins(const PanelSpec& panel, std::size_t panelIndex, const PanelDomains& domains,
                          const RectF& rect, const Kestrin::ITextEngine* engine, float titleBand);

// content: the panel inside its padding and below its title band. Measured
// twice: the second time against the first data rectangle, since the label
// overhangs depend on the axis length.
RectF resolveDataRect(const PanelSpec& panel, std::size_t panelIndex, const PanelDomains& domains,
                      const RectF& content, const Kestrin::ITextEngine* engine, float titleBand);
