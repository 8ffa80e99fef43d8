#pragma once
// The whole pipeline for one plot state, up to the draw list.

#include "plot/resolve/draw_commands.h"
#include "plot/bind/plot_state.h"
#include "text/stb_text_engine.h"

#include <optional>

// The engine of one render, with the template's "fonts" list registered into it
// (registerFonts's errors pass unchanged): the state's text engine, where the
// fonts stay registered, or, without one, temporary, emplaced here. The caller
// keeps temporary alive while the engine is used.
Kestrin::ITextEngine& renderTextEngine(const PlotState& state, std::optional<Kestrin::StbTextEngine>& temporary);

// The draw list of the state, laid out with engine. Every stage's exception
// passes unchanged; the state and the engine are never modified.
DrawList buildDrawList(const PlotState& state, const Kestrin::ITextEngine& engine);

// The draw list of the state, with renderTextEngine's engine: the state itself
// is never modified, the engine it points to gains the template's fonts.
DrawList buildDrawList(const PlotState& state);
