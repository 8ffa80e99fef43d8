#pragma once
// The template's "fonts" list, registered with a text engine at every render.

#include "plot/bind/plot_state.h"
#include "text/text_engine.h"

// Registers each entry of the root's "fonts" array, in order, through
// engine.registerFont; the files are read again on every call. Entries before a
// failing one stay registered. Throws std::runtime_error "registerFonts: ..."
// naming the entry, or passes parseFontStyle's and registerFont's errors on.
void registerFonts(Kestrin::ITextEngine& engine, const PlotState& state);
