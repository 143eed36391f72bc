// SPDX-License-Identifier: GPL-2.0-or-later
// Pictures of ColourIndex values as PNG files: 8-bit palette-indexed, not
// interlaced, whose palette is the 16 default colours in ColourIndex order, so
// that each pixel's value is its ColourIndex.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

#include "console/ports/display.h"

namespace gb::host {

// Each throws std::runtime_error("<path>: <reason>") when the file cannot be
// written.  A file is written under the partial name beside it and renamed
// when whole, so that a failed write (a full disk) leaves the old file or
// none, never a cut one.  A path that names something other than a regular
// file (a device, a pipe), and "-" for standard output, is written in place.
// A page, 320 by 200.
void write_page_png(const std::string& path, ports::PagePixels pixels);
// The tallest picture that write_indexed_png takes.
inline constexpr int max_png_height = 256;
// Any picture of width by height (at most max_png_height rows), row by row.
void write_indexed_png(const std::string& path, int width, int height,
                       std::span<const std::uint8_t> pixels);

// The name under which the file for `path` is written until it is whole:
// hidden, in the same folder, unique to this process.  False when it does
// not fit in `size` bytes.
bool partial_png_name(const char* path, char* name, std::size_t size);

// How many image pixels across and down one page pixel becomes, 1..8 each.
struct Enlargement {
  int across = 1;
  int down = 1;
};
// The page enlarged, each page pixel a block of its index, into a file open
// for writing, which stays open.  Throws std::runtime_error(reason).
void encode_page_png(std::FILE* file, ports::PagePixels pixels, Enlargement enlargement);

}  // namespace gb::host
