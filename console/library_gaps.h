// SPDX-License-Identifier: GPL-2.0-or-later
// Two C++20 library pieces that an older standard library (the libc++ of the
// WebAssembly toolchain) does not have yet: where the library has them, these
// are the library's own; elsewhere the compiler's built-ins give the same.
#pragma once

#include <version>

#if defined(__cpp_lib_bit_cast)
#include <bit>
#endif
#if defined(__cpp_lib_source_location)
#include <source_location>
#endif

namespace gb::console {

#if defined(__cpp_lib_bit_cast)
using std::bit_cast;
#else
template <class To, class From>
  requires(sizeof(To) == sizeof(From))
constexpr To bit_cast(const From& from) noexcept {
  return __builtin_bit_cast(To, from);
}
#endif

#if defined(__cpp_lib_source_location)
using SourceLocation = std::source_location;
#else
// The file and line of the call whose default argument current() is.
class SourceLocation {
 public:
  static constexpr SourceLocation current(const char* file = __builtin_FILE(),
                                          unsigned line = __builtin_LINE()) noexcept {
    return SourceLocation(file, line);
  }
  constexpr const char* file_name() const noexcept { return file_; }
  constexpr unsigned line() const noexcept { return line_; }

 private:
  constexpr SourceLocation(const char* file, unsigned line) : file_(file), line_(line) {}
  const char* file_;
  unsigned line_;
};
#endif

}  // namespace gb::console
