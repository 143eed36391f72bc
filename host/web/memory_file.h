// SPDX-License-Identifier: GPL-2.0-or-later
// An output file kept in memory, within a bound set when it is made: the
// page's trace and recording, which it hands to the browser as text.
#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string_view>

namespace gb::host {

class MemoryFile {
 public:
  // The whole bound is taken now, so that nothing is allocated while the
  // game runs.  A write that would pass it fails (EFBIG), keeping only the
  // whole lines of it that fit: the text ends on a whole line, as a file on
  // a full disk does.
  explicit MemoryFile(std::size_t capacity);
  ~MemoryFile();
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;

  // Unbuffered: each write reaches the text as it is made.
  std::FILE* file() const { return file_; }
  std::string_view text() const { return {bytes_.get(), size_}; }
  std::size_t capacity() const { return capacity_; }
  // Where the text and its length stay while the program runs, for a page
  // that reads them as the run goes on.
  const char* data() const { return bytes_.get(); }
  const std::size_t* size_address() const { return &size_; }

 private:
  static ssize_t append(void* self, const char* bytes, std::size_t size);

  std::unique_ptr<char[]> bytes_;
  std::size_t capacity_;
  std::size_t size_ = 0;
  std::FILE* file_ = nullptr;
};

}  // namespace gb::host
