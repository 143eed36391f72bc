// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>

namespace gb::console {

// A 0-based array of 16-bit integers created once by dim_int_array; element
// accesses are not bounds-tested, as the game writes every element it reads.
class IntArray {
 public:
  IntArray() = default;
  IntArray(const IntArray&) = delete;
  IntArray& operator=(const IntArray&) = delete;
  ~IntArray();

  // "Duplicate definition" when the array exists, "Subscript out of range"
  // when upper < lower, "Out of memory" when the elements cannot be had.
  void dim_int_array(std::int16_t lower, std::int16_t upper);

  std::int16_t& operator[](std::int16_t i) { return data_[i]; }
  std::int16_t operator[](std::int16_t i) const { return data_[i]; }
  // The elements in order, size() of them.
  const std::int16_t* data() const { return data_; }
  bool exists() const { return data_ != nullptr; }
  int size() const { return size_; }

 private:
  std::int16_t* data_ = nullptr;
  int size_ = 0;
};

}  // namespace gb::console
