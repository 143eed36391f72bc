// SPDX-License-Identifier: GPL-2.0-or-later
#ifndef _GNU_SOURCE
#define _GNU_SOURCE  // fopencookie
#endif
#include "host/web/memory_file.h"

#include <cerrno>
#include <cstring>
#include <new>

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
  if (size > file.capacity_ - file.size_) {
    errno = EFBIG;
    return 0;  // how a cookie says it wrote nothing: after -1 glibc goes on byte by byte
  }
  std::memcpy(file.bytes_.get() + file.size_, bytes, size);
  file.size_ += size;
  return static_cast<ssize_t>(size);
}

}  // namespace gb::host
