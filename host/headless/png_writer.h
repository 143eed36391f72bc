// SPDX-License-Identifier: GPL-2.0-or-later
// A page as a PNG file: 8-bit palette-indexed, not interlaced, whose palette
// is the 16 default colours in ColourIndex order, so that each pixel's value
// is its ColourIndex.  320 by 200, or enlarged by whole numbers, each page
// pixel a block of the same index.
#pragma once

#include <cstdio>
#include <string>

#include "console/ports/display.h"

namespace gb::host {

// How many image pixels across and down one page pixel becomes, 1..8 each.
struct Enlargement {
  int across = 1;
  int down = 1;
};

// Throws std::runtime_error("<path>: <reason>") when the file cannot be written.
void write_page_png(const std::string& path, ports::PagePixels pixels, Enlargement enlargement = {});

// The PNG into a file that is open for writing; the file stays open.  Throws
// std::runtime_error(reason) when libpng fails.
void encode_page_png(std::FILE* file, ports::PagePixels pixels, Enlargement enlargement);

}  // namespace gb::host
