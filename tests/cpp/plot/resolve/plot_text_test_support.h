#pragma once
// Shared by the text box, title and legend tests: an engine holding the test
// font as family "Default", and the layout the engine itself gives a spec.

#include "../../text/font_test_support.h"
#include "template/plot_spec.h"
#include "text/stb_text_engine.h"

#include <limits>

namespace plottext {

inline const Kestrin::StbTextEngine& engine() {
    static const Kestrin::StbTextEngine loaded = [] {
        Kestrin::StbTextEngine e;
        e.registerFont("Default", fonttest::kTtf, 400, FontStyle::Normal);
        return e;
    }();
    return loaded;
}

// The engine's own layout of the spec's text, unwrapped unless maxWidth is given.
inline Kestrin::TextLayout layoutOf(const TextSpec& spec,
                                    float maxWidth = std::numeric_limits<float>::infinity()) {
    return engine().layoutText(spec.fontFamily, spec.fontWeight, FontStyle::Normal, spec.fontSize, spec.text,
                               Kestrin::LayoutOptions{maxWidth, spec.wrapMode});
}

}  // namespace plottext
