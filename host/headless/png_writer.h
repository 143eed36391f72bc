// SPDX-License-Identifier: GPL-2.0-or-later
// A page as a PNG file: 8-bit palette-indexed, 320 by 200, not interlaced,
// whose palette is the 16 default colours in ColourIndex order, so that each
// pixel's value is its ColourIndex.
#pragma once

#include <string>

#include "console/ports/display.h"

namespace gb::host {

// Throws std::runtime_error("<path>: <reason>") when the file cannot be written.
void write_page_png(const std::string& path, ports::PagePixels pixels);

}  // namespace gb::host
