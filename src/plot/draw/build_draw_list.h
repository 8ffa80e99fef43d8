#pragma once
// The whole pipeline for one plot state, up to the draw list.

#include "plot/draw/draw_commands.h"
#include "plot/bind/plot_state.h"

// Uses the state's text engine, or a temporary one filled from the template's
// "fonts" list when the state has none. Every stage's exception passes unchanged;
// the state is never modified.
DrawList buildDrawList(const PlotState& state);
