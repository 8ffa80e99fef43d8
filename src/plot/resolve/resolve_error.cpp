/*
 * Both functions forward to the shared stage-error helpers under the stage name "resolvePlotIR",
 * so every resolution failure carries the same prefix.
 */
#include "plot/resolve/resolve_error.h"

#include "base/stage_error.h"

namespace {

constexpr std::string_view kStage = "resolvePlotIR";

}  // namespace

void throwResolveError(std::string_view complaint, std::string_view path) {
    throwStageErrorAt(kStage, complaint, path);
}

void throwResolveFailure(std::string_view message) { throwStageFailure(kStage, message); }
