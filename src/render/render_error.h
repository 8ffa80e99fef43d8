#pragma once
// The one way the renderer reports a failure: std::runtime_error texts that begin
// with the operation's name, "CpuRenderer::drawMarkers: " or "CpuRenderer::writePng: ".

#include <string_view>

// "CpuRenderer::drawMarkers: '<field>' <complaint>"
[[noreturn]] void throwDrawMarkersError(std::string_view field, std::string_view complaint);

// "CpuRenderer::writePng: <message>"
[[noreturn]] void throwWritePngFailure(std::string_view message);
