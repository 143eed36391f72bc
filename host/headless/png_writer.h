// SPDX-License-Identifier: GPL-2.0-or-later
// Pictures of ColourIndex values as PNG files: 8-bit palette-indexed, not
// interlaced, whose palette is the 16 default colours in ColourIndex order, so
// that each pixel's value is its ColourIndex.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "console/ports/display.h"

namespace gb::host {

// Each throws std::runtime_error("<path>: <reason>") when the file cannot be written.
// A page, 320 by 200.
void write_page_png(const std::string& path, ports::PagePixels pixels);
// The row pointers live on the stack, so a frame is written without allocating.
inline constexpr int max_png_height = 256;
// Any picture of width by height (at most max_png_height rows), row by row.
void write_indexed_png(const std::string& path, int width, int height,
                       std::span<const std::uint8_t> pixels);

}  // namespace gb::host
