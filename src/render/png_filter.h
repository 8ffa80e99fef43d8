#pragma once
// PNG row filtering. Each row takes the filter whose output bytes, read as
// signed, sum smallest in magnitude among Sub, Up and Paeth (the first of
// equals): the usual heuristic, and stb_image_write's. None and Average rarely
// win on figures and are not tried: any filter stores the same pixels.

#include <cstddef>
#include <cstdint>

// Writes the filter byte, then the row filtered: length + 1 bytes at out.
// `above` is the previous row, a row of zeros for the first; `scratch` holds
// 2 x length bytes. length is a whole number of 4-byte pixels, at least one.
// Returns whether the row repeats the one above: Up, and every byte after it zero.
bool filterRow(const std::uint8_t* row, const std::uint8_t* above, std::size_t length, std::uint8_t* out,
               std::uint8_t* scratch);
