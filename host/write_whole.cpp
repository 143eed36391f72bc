// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/write_whole.h"

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstddef>

#include "host/stop_signals.h"

namespace gb::host {

namespace {

bool may_wait(int fd) {
  struct stat info {};
  return ::fstat(fd, &info) == 0 && !S_ISREG(info.st_mode) && !S_ISBLK(info.st_mode);
}

// Waits until the descriptor takes bytes (or has failed, which the write
// then tells); false when a stop signal came first.
bool wait_until_writable(int fd) {
  pollfd waits[2] = {{fd, POLLOUT, 0}, {StopSignals::stop_fd(), POLLIN, 0}};
  nfds_t count = waits[1].fd >= 0 ? 2 : 1;
  for (;;) {
    if (::poll(waits, count, -1) < 0) {
      if (errno == EINTR) continue;
      return true;
    }
    if (waits[0].revents != 0) return true;
    if (StopSignals::requested()) return false;
    count = 1;  // the stop pipe was woken by the end of the waiting, not a stop
  }
}

// The bytes of the next piece for a descriptor that may make a writer wait.
std::size_t piece_size(std::string_view bytes, bool whole_lines) {
  if (bytes.size() <= PIPE_BUF) return bytes.size();
  const std::size_t line_end = whole_lines ? bytes.rfind('\n', PIPE_BUF - 1) : std::string_view::npos;
  return line_end != std::string_view::npos ? line_end + 1 : PIPE_BUF;
}

int write_pieces(int fd, std::string_view bytes, bool whole_lines) {
  const bool pieces = may_wait(fd);
  while (!bytes.empty()) {
    if (pieces && !wait_until_writable(fd)) return write_stopped;
    const std::size_t size = pieces ? piece_size(bytes, whole_lines) : bytes.size();
    const ssize_t n = ::write(fd, bytes.data(), size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n < 0 ? errno : EIO;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

}  // namespace

int write_whole(int fd, std::string_view bytes) { return write_pieces(fd, bytes, false); }

int write_lines(int fd, std::string_view text) { return write_pieces(fd, text, true); }

}  // namespace gb::host
