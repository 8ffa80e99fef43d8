/*
 * Forwards renderer failures to the shared stage-error helpers, each tagged with its operation's
 * name.
 */
#include "render/render_error.h"

#include "base/stage_error.h"

void throwDrawMarkersError(std::string_view field, std::string_view complaint) {
    throwStageError("CpuRenderer::drawMarkers", field, complaint);
}

void throwWritePngFailure(std::string_view message) { throwStageFailure("CpuRenderer::writePng", message); }
