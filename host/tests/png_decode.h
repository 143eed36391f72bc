// SPDX-License-Identifier: GPL-2.0-or-later
// A PNG file read back exactly as stored, for the tests of what is written.
#pragma once

#include <png.h>

#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

namespace gb::host {

struct Decoded {
  png_uint_32 width = 0, height = 0;
  int bit_depth = 0, colour_type = 0, interlace = 0;
  std::vector<png_color> palette;
  std::vector<std::uint8_t> pixels;
};

// Reads the file back exactly as stored: no transformation of the indices.
inline Decoded read_png(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) throw std::runtime_error("cannot open " + path);
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  Decoded d;
  if (setjmp(png_jmpbuf(png)) != 0) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    throw std::runtime_error("libpng could not read " + path);
  }
  png_init_io(png, file);
  png_read_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_get_IHDR(png, info, &d.width, &d.height, &d.bit_depth, &d.colour_type, &d.interlace, nullptr,
               nullptr);
  png_colorp palette = nullptr;
  int colours = 0;
  png_get_PLTE(png, info, &palette, &colours);
  d.palette.assign(palette, palette + colours);
  png_bytepp rows = png_get_rows(png, info);
  for (png_uint_32 y = 0; y < d.height; ++y) d.pixels.insert(d.pixels.end(), rows[y], rows[y] + d.width);
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(file);
  return d;
}

}  // namespace gb::host
