// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/int_array.h"

#include <new>

#include "console/process.h"

namespace gb::console {

IntArray::~IntArray() { delete[] data_; }

void IntArray::dim_int_array(std::int16_t lower, std::int16_t upper) {
  if (data_ != nullptr) raise_error(ErrorCode::duplicate_definition);
  if (upper < lower) raise_error(ErrorCode::subscript_out_of_range);
  const int count = upper + 1;  // indices 0..upper; the lower bound is always 0 here
  data_ = new (std::nothrow) std::int16_t[static_cast<std::size_t>(count)]();
  if (data_ == nullptr) raise_error(ErrorCode::out_of_memory);
  size_ = count;
}

}  // namespace gb::console
