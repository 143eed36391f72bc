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

// Checks a picture of palette indices, points libpng at its rows and writes it straight to the
// named file. A libpng error travels through this struct: the handler stores the text and jumps
// back into encode, which returns false. The caller throws only after libpng's structures and the
// file have been released.
struct PngFailure {
  // Starts zeroed, so an empty first character means libpng reported nothing.
  std::array<char, 160> message{};
};

// libpng's error handler must not return: it keeps the reason and jumps
// back to the setjmp in encode.
[[noreturn]] void record_png_error(png_structp png, png_const_charp message) {
  auto* failure = static_cast<PngFailure*>(png_get_error_ptr(png));
  // Longer messages are cut to 159 characters plus the terminator.
  std::snprintf(failure->message.data(), failure->message.size(), "%s", message);
  png_longjmp(png, 1);
}

void ignore_png_warning(png_structp, png_const_charp) {}

// No object with a destructor lives in this frame, so libpng may jump out of
// it.  False when libpng reported an error.
bool encode(png_structp png, png_infop info, std::FILE* file, int width, int height,
            png_colorp palette, png_bytepp rows) {
  // Gives 0 when first called and 1 after the handler's jump; it must precede the libpng calls
  // below, whose errors land here.
  if (setjmp(png_jmpbuf(png)) != 0) return false;
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, palette, static_cast<int>(ports::default_palette.size()));
  png_set_rows(png, info, rows);
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  return true;
}

[[noreturn]] void fail(const std::string& path, const char* reason) {
  throw std::runtime_error(path + ": " + reason);
}

}  // namespace

void write_page_png(const std::string& path, ports::PagePixels pixels) {
  write_indexed_png(path, ports::page_width, ports::page_height, pixels);
}

void write_indexed_png(const std::string& path, int width, int height,
                       std::span<const std::uint8_t> pixels) {
  // A 320 by 200 picture needs exactly 64000 pixels; the height limit also keeps the row array
  // below within bounds.
  if (width <= 0 || height <= 0 || height > max_png_height ||
      pixels.size() != static_cast<std::size_t>(width) * height) {
    fail(path, "the picture's size does not match its pixels");
  }
  std::array<png_color, ports::default_palette.size()> palette{};
  for (std::size_t i = 0; i < palette.size(); ++i) {
    palette[i] = {ports::default_palette[i].red, ports::default_palette[i].green, ports::default_palette[i].blue};
  }
  std::array<png_bytep, max_png_height> rows{};
  for (int y = 0; y < height; ++y) {
    // libpng only reads the rows that it writes.
    rows[y] = const_cast<png_bytep>(pixels.data() + static_cast<std::size_t>(y) * width);
  }

  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) fail(path, std::strerror(errno));
  PngFailure failure;
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, &failure, record_png_error, ignore_png_warning);
  // If either structure cannot be created, info stays null and encode is skipped.
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  const bool encoded = info != nullptr && encode(png, info, file, width, height, palette.data(), rows.data());
  png_destroy_write_struct(&png, &info);
  // Closing flushes buffered data, so a full disk may show up only here.
  const bool closed = std::fclose(file) == 0;
  // Kept at once, because later library calls may change errno.
  const int close_errno = errno;
  // An encoding failure is reported ahead of a failed close, as the earlier cause.
  if (!encoded) {
    fail(path, failure.message[0] != '\0' ? failure.message.data() : "libpng could not start");
  }
  if (!closed) fail(path, std::strerror(close_errno));
}

}  // namespace gb::host
