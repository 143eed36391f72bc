// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/headless/png_writer.h"

#include <png.h>

#include <array>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace gb::host {

namespace {

struct PngFailure {
  std::array<char, 160> message{};
};

// libpng's error handler must not return: it keeps the reason and jumps
// back to the setjmp in encode.
[[noreturn]] void record_png_error(png_structp png, png_const_charp message) {
  auto* failure = static_cast<PngFailure*>(png_get_error_ptr(png));
  std::snprintf(failure->message.data(), failure->message.size(), "%s", message);
  png_longjmp(png, 1);
}

void ignore_png_warning(png_structp, png_const_charp) {}

constexpr int most_across = 8;
using Row = std::array<png_byte, ports::page_width * most_across>;

// No object with a destructor lives in this frame, so libpng may jump out of
// it.  The rows go one at a time, so that an enlarged page needs one
// enlarged row and no more.  False when libpng reported an error.
bool encode(png_structp png, png_infop info, std::FILE* file, png_colorp palette,
            ports::PagePixels pixels, Enlargement enlargement, Row& row) {
  if (setjmp(png_jmpbuf(png)) != 0) return false;
  png_init_io(png, file);
  png_set_IHDR(png, info, ports::page_width * enlargement.across,
               ports::page_height * enlargement.down, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, palette, static_cast<int>(ports::default_palette.size()));
  png_write_info(png, info);
  for (int y = 0; y < ports::page_height; ++y) {
    const std::uint8_t* in = pixels.data() + y * ports::page_width;
    for (int x = 0; x < ports::page_width; ++x) {
      for (int i = 0; i < enlargement.across; ++i) row[x * enlargement.across + i] = in[x];
    }
    for (int i = 0; i < enlargement.down; ++i) png_write_row(png, row.data());
  }
  png_write_end(png, info);
  return true;
}

[[noreturn]] void fail(const std::string& path, const char* reason) {
  throw std::runtime_error(path + ": " + reason);
}

}  // namespace

void encode_page_png(std::FILE* file, ports::PagePixels pixels, Enlargement enlargement) {
  if (enlargement.across < 1 || enlargement.across > most_across || enlargement.down < 1 ||
      enlargement.down > most_across) {
    throw std::invalid_argument("enlargement out of range");
  }
  std::array<png_color, ports::default_palette.size()> palette{};
  for (std::size_t i = 0; i < palette.size(); ++i) {
    palette[i] = {ports::default_palette[i].red, ports::default_palette[i].green,
                  ports::default_palette[i].blue};
  }
  Row row{};
  PngFailure failure;
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, &failure, record_png_error, ignore_png_warning);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  const bool encoded =
      info != nullptr && encode(png, info, file, palette.data(), pixels, enlargement, row);
  png_destroy_write_struct(&png, &info);
  if (!encoded) {
    throw std::runtime_error(failure.message[0] != '\0' ? failure.message.data()
                                                         : "libpng could not start");
  }
}

void write_page_png(const std::string& path, ports::PagePixels pixels, Enlargement enlargement) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) fail(path, std::strerror(errno));
  try {
    encode_page_png(file, pixels, enlargement);
  } catch (const std::runtime_error& e) {
    std::fclose(file);
    fail(path, e.what());
  }
  if (std::fclose(file) != 0) fail(path, std::strerror(errno));
}

}  // namespace gb::host
