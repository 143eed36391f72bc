// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/process_start.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace gb::host {

namespace {

// Opens /dev/null on `fd` when it is closed; whether it was open.  The
// descriptors below it are open by now, so open() gives this one.
bool fill_if_closed(int fd, int flags) {
  if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) return true;
  const int opened = ::open("/dev/null", flags);
  if (opened >= 0 && opened != fd) {
    ::dup2(opened, fd);
    ::close(opened);
  }
  return false;
}

}  // namespace

StandardStreams open_standard_streams() {
  StandardStreams streams;
  streams.input_open = fill_if_closed(STDIN_FILENO, O_RDONLY);
  streams.output_open = fill_if_closed(STDOUT_FILENO, O_WRONLY);
  streams.error_open = fill_if_closed(STDERR_FILENO, O_WRONLY);
  return streams;
}

void take_file_size_limit_as_error() {
#ifdef SIGXFSZ
  std::signal(SIGXFSZ, SIG_IGN);
#endif
}

}  // namespace gb::host
