#pragma once
// The canvas as an 8-bit RGBA PNG: encoded in memory (rows filtered, then one
// zlib stream, deflated by ISA-L), then written to the file with every step checked.

#include "render/cancel_check.h"
#include "render/canvas.h"

#include <cstdint>
#include <filesystem>
#include <vector>

// The filtered image, (4 x width + 1) x height bytes, must stay within 2147483647.
bool fitsPngEncoder(std::uint32_t width, std::uint32_t height);

// Throws "CpuRenderer::writePng: canvas <width>x<height> is too large to write
// '<path>'" for a size that fitsPngEncoder refuses.
void checkFitsPngEncoder(std::uint32_t width, std::uint32_t height, const std::filesystem::path& path);

// Each band of rows is counted into the check, whose exception abandons the
// encoding. Throws "CpuRenderer::writePng: PNG encoding failed" should the
// compressor report an error or stop making progress.
std::vector<std::uint8_t> encodePng(const RgbaImage& canvas, CancelCheck cancel = {});

// "CpuRenderer::writePng: failed to write '<path>'" when the path holds a NUL
// byte, the encoder runs out of memory, or opening (a FIFO without a reader
// among the failures), writing or closing fails; a partly written regular file
// is removed. A canvas too large is refused as by checkFitsPngEncoder, and
// encodePng's own failure passes unchanged, before the file is opened. The
// check's exception passes unchanged: from the encoding, before the file is
// opened; from a write that a signal interrupted (a reader that does not read),
// after which a regular file is removed.
void writePngFile(const RgbaImage& canvas, const std::filesystem::path& path, CancelCheck cancel = {});
