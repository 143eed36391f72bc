// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/write_whole.h"

#include <sys/stat.h>
#include <unistd.h>
#ifndef _WIN32
#include <poll.h>
#endif

#include <algorithm>
#include <climits>
#include <cstddef>

#include "host/stop_signals.h"

namespace gb::host {

namespace {

// A pipe takes a write of at most PIPE_BUF bytes whole or not at all.
#ifdef PIPE_BUF
constexpr std::size_t piece_limit = PIPE_BUF;
#else
constexpr std::size_t piece_limit = 4096;
#endif

#ifdef _WIN32
// A Windows console's stop comes on a thread of its own, which the run's
// end waits for: no write has to give up for it.
bool may_wait(int) { return false; }
bool wait_until_writable(int) { return true; }
#else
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
#endif

// The bytes of the next piece for a descriptor that may make a writer wait.
std::size_t piece_size(std::string_view bytes, bool whole_lines) {
  if (bytes.size() <= piece_limit) return bytes.size();
  const std::size_t line_end = whole_lines ? bytes.rfind('\n', piece_limit - 1) : std::string_view::npos;
  return line_end != std::string_view::npos ? line_end + 1 : piece_limit;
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
