// SPDX-License-Identifier: GPL-2.0-or-later
#ifndef _GNU_SOURCE
#define _GNU_SOURCE  // fopencookie
#endif
#include "host/web/memory_file.h"

#include <cerrno>
#include <cstring>
#include <new>
#include <string_view>

namespace gb::host {

MemoryFile::MemoryFile(std::size_t capacity)
    : bytes_(new char[capacity]), capacity_(capacity) {
  const cookie_io_functions_t functions{nullptr, &MemoryFile::append, nullptr, nullptr};
  file_ = ::fopencookie(this, "w", functions);
  if (file_ == nullptr) throw std::bad_alloc();
  std::setvbuf(file_, nullptr, _IONBF, 0);
}

MemoryFile::~MemoryFile() { std::fclose(file_); }

ssize_t MemoryFile::append(void* self, const char* bytes, std::size_t size) {
  MemoryFile& file = *static_cast<MemoryFile*>(self);
  const std::size_t room = file.capacity_ - file.size_;
  if (size > room) {
    // A block of lines that does not fit keeps the whole lines that do, as
    // a file on a full disk keeps them.
    const std::string_view fits(bytes, room);
    const std::size_t last_end = fits.rfind('\n');
    const std::size_t kept = last_end == std::string_view::npos ? 0 : last_end + 1;
    std::memcpy(file.bytes_.get() + file.size_, bytes, kept);
    file.size_ += kept;
    errno = EFBIG;
    return 0;  // how a cookie says the write failed: after -1 glibc goes on byte by byte
  }
  std::memcpy(file.bytes_.get() + file.size_, bytes, size);
  file.size_ += size;
  return static_cast<ssize_t>(size);
}

}  // namespace gb::host
