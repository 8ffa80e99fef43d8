#pragma once
// The canvas as an 8-bit RGBA PNG: encoded in memory (rows filtered, then one
// zlib stream, deflated by ISA-L), then written to the file with every step checked.

#include "render/canvas.h"

#include <cstdint>
#include <filesystem>
#include <vector>

// The filtered image, (4 x width + 1) x height bytes, must stay within 2147483647.
bool fitsPngEncoder(std::uint32_t width, std::uint32_t height);

std::vector<std::uint8_t> encodePng(const RgbaImage& canvas);

// Throws "CpuRenderer::writePng: failed to write '<path>'".
[[noreturn]] void failToWritePng(const std::filesystem::path& path);

// "CpuRenderer::writePng: failed to write '<path>'" when the image cannot be
// encoded, the path holds a NUL byte, or opening, writing or closing fails; a
// partly written regular file is removed.
void writePngFile(const RgbaImage& canvas, const std::filesystem::path& path);
