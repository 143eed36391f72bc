// SPDX-License-Identifier: GPL-2.0-or-later
// One line of text built in place and written whole: traces and recordings
// write a line per event without allocating.
#pragma once

#include <array>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <type_traits>

#include "app/line_output.h"
#include "app/shortest_text.h"

namespace gb::app {

class LineBuffer {
 public:
  // The longest line written is a pass with its 31 stones, well under this.
  static constexpr std::size_t capacity = 4096;

  void append(std::string_view text) {
    std::memcpy(data_ + size_, text.data(), text.size());
    size_ += text.size();
  }
  void append(char c) { data_[size_++] = c; }
  // The first `text.size` characters of each `text.text` in turn.  Where
  // there is room each whole block is copied, a few wide moves instead of a
  // call for a copy of unknown length; what lies past the characters is
  // written over by the next ones.
  template <typename Texts>
  void append_starts(const Texts& texts) {
    std::size_t size = size_;  // kept here, not reread after every copy
    for (const auto& text : texts) {
      if (size + text.text.size() <= capacity) {
        std::memcpy(data_ + size, text.text.data(), std::tuple_size_v<std::decay_t<decltype(text.text)>>);
      } else {
        std::memcpy(data_ + size, text.text.data(), text.size);
      }
      size += text.size;
    }
    size_ = size;
  }
  void append_int(std::int64_t value) { size_ = end_of(std::to_chars(at(), limit(), value)); }
  // The shortest decimal text that reads back as the same binary32 value.
  void append_single(float value) { size_ = end_of(shortest_text(at(), limit(), value)); }
  // Writes the line and starts the next; false once the output has failed.
  bool write_to(LineOutput& output) {
    const bool written = output.write({data_, size_});
    size_ = 0;
    return written;
  }
  std::string_view text() const { return {data_, size_}; }

 private:
  char* at() { return data_ + size_; }
  char* limit() { return data_ + capacity; }
  std::size_t end_of(std::to_chars_result result) const {
    return static_cast<std::size_t>(result.ptr - data_);
  }

  char data_[capacity];
  std::size_t size_ = 0;
};

}  // namespace gb::app
