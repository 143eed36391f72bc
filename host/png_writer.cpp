// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/png_writer.h"

#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <stdexcept>

#include "host/replace_file.h"

namespace gb::host {

namespace {

// What went wrong inside libpng: its own message, or the errno of a write.
struct PngOutput {
  std::FILE* file = nullptr;
  int write_errno = 0;
  std::array<char, 160> message{};
};

// libpng's error handler must not return: it keeps the reason and jumps
// back to the setjmp in encode.
[[noreturn]] void record_png_error(png_structp png, png_const_charp message) {
  auto* output = static_cast<PngOutput*>(png_get_error_ptr(png));
  std::snprintf(output->message.data(), output->message.size(), "%s", message);
  png_longjmp(png, 1);
}

void ignore_png_warning(png_structp, png_const_charp) {}

// libpng's own writer says only "Write Error"; this one keeps the reason.
void write_png_data(png_structp png, png_bytep data, png_size_t length) {
  auto* output = static_cast<PngOutput*>(png_get_io_ptr(png));
  errno = 0;
  if (std::fwrite(data, 1, length, output->file) != length || std::fflush(output->file) != 0) {
    output->write_errno = errno != 0 ? errno : EIO;
    png_error(png, "write failed");
  }
}

void flush_png_data(png_structp png) {
  auto* output = static_cast<PngOutput*>(png_get_io_ptr(png));
  if (std::fflush(output->file) != 0) {
    output->write_errno = errno != 0 ? errno : EIO;
    png_error(png, "write failed");
  }
}

constexpr int most_times = 8;
using Row = std::array<png_byte, ports::page_width * most_times>;

// A picture of width by height indices, each shown as a block of
// enlargement.across by enlargement.down.
struct Picture {
  const std::uint8_t* pixels;
  int width;
  int height;
  Enlargement enlargement;
};

// No object with a destructor lives in this frame, so libpng may jump out of
// it.  Rows go one at a time, written from where they are or, enlarged, from
// the one row buffer, so that no picture is allocated.  False when libpng
// reported an error.
bool encode(png_structp png, png_infop info, PngOutput& output, png_colorp palette,
            const Picture& picture, Row& row) {
  if (setjmp(png_jmpbuf(png)) != 0) return false;
  const int across = picture.enlargement.across;
  png_set_write_fn(png, &output, write_png_data, flush_png_data);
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

[[noreturn]] void fail(const std::string& path, const char* reason) {
  throw std::runtime_error(path + ": " + reason);
}

// The reason of a failed encoding, or nothing; the file stays open.
const char* encode_into(std::FILE* file, const Picture& picture, PngOutput& output) {
  std::array<png_color, ports::default_palette.size()> palette{};
  for (std::size_t i = 0; i < palette.size(); ++i) {
    palette[i] = {ports::default_palette[i].red, ports::default_palette[i].green, ports::default_palette[i].blue};
  }
  Row row{};
  output.file = file;
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, &output, record_png_error, ignore_png_warning);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  const bool encoded = info != nullptr && encode(png, info, output, palette.data(), picture, row);
  png_destroy_write_struct(&png, &info);
  if (encoded) return nullptr;
  if (output.write_errno != 0) return std::strerror(output.write_errno);
  return output.message[0] != '\0' ? output.message.data() : "libpng could not start";
}

// The reason of a failed write, or nothing when the file is whole.
const char* write_png_file(std::FILE* file, int width, int height,
                           std::span<const std::uint8_t> pixels, PngOutput& output) {
  const char* failure = encode_into(file, {pixels.data(), width, height, {}}, output);
  const bool closed = std::fclose(file) == 0;
  const int close_errno = errno;
  if (failure != nullptr) return failure;
  if (!closed) return std::strerror(close_errno);
  return nullptr;
}

// The regular file that `path` stands for: itself, or where its symbolic
// link leads, so that the rename replaces the file and not the link.
bool final_path(const char* path, char (&resolved)[PATH_MAX]) {
  struct stat link {};
  if (::lstat(path, &link) == 0 && S_ISLNK(link.st_mode) && ::realpath(path, resolved) != nullptr)
    return true;
  if (std::strlen(path) >= sizeof resolved) return false;
  std::strcpy(resolved, path);
  return true;
}

// "-" is standard output, whose own descriptor stays open.
std::FILE* open_in_place(const std::string& path) {
  if (path != "-") return std::fopen(path.c_str(), "wb");
  const int fd = ::dup(STDOUT_FILENO);
  std::FILE* file = fd >= 0 ? ::fdopen(fd, "wb") : nullptr;
  if (file == nullptr && fd >= 0) ::close(fd);
  return file;
}

}  // namespace

bool partial_png_name(const char* path, char* name, std::size_t size) {
#ifdef _WIN32
  constexpr std::string_view separators = "/\\";  // Windows takes either
#else
  constexpr std::string_view separators = "/";
#endif
  const std::size_t last = std::string_view(path).find_last_of(separators);
  const char* slash = last == std::string_view::npos ? nullptr : path + last;
  const int folder = slash == nullptr ? 0 : static_cast<int>(slash - path + 1);
  const char* file = path + folder;
  const int length = std::snprintf(name, size, "%.*s.%s.%ld.partial", folder, path, file,
                                   static_cast<long>(::getpid()));
  return length >= 0 && static_cast<std::size_t>(length) < size;
}

void write_page_png(const std::string& path, ports::PagePixels pixels) {
  write_indexed_png(path, ports::page_width, ports::page_height, pixels);
}

void write_indexed_png(const std::string& path, int width, int height,
                       std::span<const std::uint8_t> pixels) {
  if (width <= 0 || height <= 0 || height > max_png_height ||
      pixels.size() != static_cast<std::size_t>(width) * height) {
    fail(path, "the picture's size does not match its pixels");
  }
  PngOutput output;
  struct stat target {};
  if (path == "-" || (::stat(path.c_str(), &target) == 0 && !S_ISREG(target.st_mode))) {
    std::FILE* file = open_in_place(path);
    if (file == nullptr) fail(path, std::strerror(errno));
    if (const char* reason = write_png_file(file, width, height, pixels, output)) fail(path, reason);
    return;
  }
  char resolved[PATH_MAX];
  char partial[PATH_MAX + 32];
  if (!final_path(path.c_str(), resolved) || !partial_png_name(resolved, partial, sizeof partial))
    fail(path, std::strerror(ENAMETOOLONG));
  std::FILE* file = std::fopen(partial, "wbx");
  if (file == nullptr) fail(path, std::strerror(errno));
  if (const char* reason = write_png_file(file, width, height, pixels, output)) {
    ::unlink(partial);
    fail(path, reason);
  }
  if (const int reason = replace_file(partial, resolved); reason != 0) {
    ::unlink(partial);
    fail(path, std::strerror(reason));
  }
}

void encode_page_png(std::FILE* file, ports::PagePixels pixels, Enlargement enlargement) {
  if (enlargement.across < 1 || enlargement.across > most_times || enlargement.down < 1 ||
      enlargement.down > most_times) {
    throw std::invalid_argument("enlargement out of range");
  }
  PngOutput output;
  const Picture page{pixels.data(), ports::page_width, ports::page_height, enlargement};
  if (const char* reason = encode_into(file, page, output)) throw std::runtime_error(reason);
}

}  // namespace gb::host
