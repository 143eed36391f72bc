// SPDX-License-Identifier: GPL-2.0-or-later
// What a non-blocking descriptor (a pipe's read end) holds now, read without
// waiting for more.
#pragma once

#include <unistd.h>

#include <string>

namespace gb::test_support {

inline std::string read_waiting(int fd) {
  std::string text;
  char chunk[4096];
  for (ssize_t n; (n = ::read(fd, chunk, sizeof chunk)) > 0;) text.append(chunk, static_cast<std::size_t>(n));
  return text;
}

}  // namespace gb::test_support
