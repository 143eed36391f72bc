// SPDX-License-Identifier: GPL-2.0-or-later
// A page as a PNG file: 8-bit palette-indexed, 320 by 200, not interlaced,
// whose palette is the 16 default colours in ColourIndex order, so that each
// pixel's value is its ColourIndex.
#pragma once

#include <cstddef>
#include <string>

#include "console/ports/display.h"

namespace gb::host {

// Throws std::runtime_error("<path>: <reason>") when the file cannot be
// written.  A file is written under the partial name beside it and renamed
// when whole, so that a failed write (a full disk) leaves the old file or
// none, never a cut one.  A path that names something other than a regular
// file (a device, a pipe) is written in place.
void write_page_png(const std::string& path, ports::PagePixels pixels);

// The name under which write_page_png writes the file for `path` until it is
// whole: hidden, in the same folder, unique to this process.  False when it
// does not fit in `size` bytes.
bool partial_png_name(const char* path, char* name, std::size_t size);

}  // namespace gb::host
