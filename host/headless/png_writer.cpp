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

constexpr int most_times = 8;
using Row = std::array<png_byte, ports::page_width * most_times>;

struct Picture {
  const std::uint8_t* pixels;
  int width;
  int height;
  Enlargement enlargement;
};

// No object with a destructor lives in this frame, so libpng may jump out of
// it.  Rows go one at a time, written from where they are or, enlarged,
// from the one row buffer: nothing is allocated for the picture.  False when
// libpng reported an error.
bool encode(png_structp png, png_infop info, std::FILE* file, png_colorp palette,
            const Picture& picture, Row& row) {
  if (setjmp(png_jmpbuf(png)) != 0) return false;
  const int across = picture.enlargement.across;
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width * across),
               static_cast<png_uint_32>(picture.height * picture.enlargement.down), 8,
               PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, palette, static_cast<int>(ports::default_palette.size()));
  png_write_info(png, info);
  for (int y = 0; y < picture.height; ++y) {
    const std::uint8_t* in = picture.pixels + static_cast<std::size_t>(y) * picture.width;
    const png_byte* out = in;
    if (across > 1) {
      for (int x = 0; x < picture.width; ++x) std::memset(&row[x * across], in[x], across);
      out = row.data();
    }
    for (int i = 0; i < picture.enlargement.down; ++i) png_write_row(png, out);
  }
  png_write_end(png, info);
  return true;
}

// Empty when written, else libpng's reason.
std::string encode_picture(std::FILE* file, const Picture& picture) {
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
  const bool encoded = info != nullptr && encode(png, info, file, palette.data(), picture, row);
  png_destroy_write_struct(&png, &info);
  if (encoded) return {};
  return failure.message[0] != '\0' ? failure.message.data() : "libpng could not start";
}

[[noreturn]] void fail(const std::string& path, const std::string& reason) {
  throw std::runtime_error(path + ": " + reason);
}

}  // namespace

void write_page_png(const std::string& path, ports::PagePixels pixels) {
  write_indexed_png(path, ports::page_width, ports::page_height, pixels);
}

void write_indexed_png(const std::string& path, int width, int height,
                       std::span<const std::uint8_t> pixels) {
  if (width <= 0 || height <= 0 || height > max_png_height ||
      pixels.size() != static_cast<std::size_t>(width) * height) {
    fail(path, "the picture's size does not match its pixels");
  }
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) fail(path, std::strerror(errno));
  const std::string failure = encode_picture(file, {pixels.data(), width, height, {}});
  const bool closed = std::fclose(file) == 0;
  const int close_errno = errno;
  if (!failure.empty()) fail(path, failure);
  if (!closed) fail(path, std::strerror(close_errno));
}

void encode_page_png(std::FILE* file, ports::PagePixels pixels, Enlargement enlargement) {
  if (enlargement.across < 1 || enlargement.across > most_times || enlargement.down < 1 ||
      enlargement.down > most_times) {
    throw std::invalid_argument("enlargement out of range");
  }
  const std::string failure =
      encode_picture(file, {pixels.data(), ports::page_width, ports::page_height, enlargement});
  if (!failure.empty()) throw std::runtime_error(failure);
}

}  // namespace gb::host
