// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/write_whole.h"

#include <unistd.h>

#include <cerrno>
#include <cstddef>

namespace gb::host {

// Calls write() until no bytes are left, dropping from the front what each call took; an
// interrupted call is repeated with the same bytes.
int write_whole(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n < 0 ? errno : EIO;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

}  // namespace gb::host
