#pragma once
// The one way compilation reports a failure: std::runtime_error texts that begin
// "compileTemplateToSpec: ". Values quoted inside complaints go through quoted().

#include "base/stage_error.h"

#include <string_view>

inline constexpr std::string_view kCompileStage = "compileTemplateToSpec";

// "compileTemplateToSpec: '<location>' <complaint>"
[[noreturn]] inline void throwCompileError(std::string_view location, std::string_view complaint) {
    throwStageError(kCompileStage, location, complaint);
}

// "compileTemplateToSpec: <complaint> at '<location>'<hint>"
[[noreturn]] inline void throwCompileErrorAt(std::string_view complaint, std::string_view location,
                                             std::string_view hint = "") {
    throwStageErrorAt(kCompileStage, complaint, location, hint);
}

// "compileTemplateToSpec: <message>", for the faults that name no location.
[[noreturn]] inline void throwCompileFailure(std::string_view message) { throwStageFailure(kCompileStage, message); }
