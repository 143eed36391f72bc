// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/decimal_text.h"

#include <cstdio>
#include <cstring>
#include <system_error>

namespace gb::console {

// Writes a double in scientific notation into the caller's range, with no terminating null, by
// std::to_chars where the library has it for floating point and otherwise through a local printf
// buffer.
std::to_chars_result scientific_text_without_to_chars(char* first, char* last, double value, int precision) {
  char text[512];
  const int n = std::snprintf(text, sizeof text, "%.*e", precision, value);
  const auto size = static_cast<std::size_t>(n);
  // The size leaves out the null, so text that exactly fills the range passes: 1.5 at precision 2
  // needs 8 characters, 1.50e+00.
  if (n < 0 || size >= sizeof text || size > static_cast<std::size_t>(last - first)) {
    return {last, std::errc::value_too_large};
  }
  std::memcpy(first, text, size);
  return {first + size, std::errc{}};
}

#if defined(__cpp_lib_to_chars)

std::to_chars_result scientific_text(char* first, char* last, double value, int precision) {
  return std::to_chars(first, last, value, std::chars_format::scientific, precision);
}

#else

std::to_chars_result scientific_text(char* first, char* last, double value, int precision) {
  return scientific_text_without_to_chars(first, last, value, precision);
}

#endif

}  // namespace gb::console
