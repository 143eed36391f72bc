// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/process_start.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace gb::host {

namespace {

#ifdef _WIN32
constexpr const char* null_device = "NUL";
bool is_open(int fd) { return _get_osfhandle(fd) != -1; }
#else
constexpr const char* null_device = "/dev/null";
bool is_open(int fd) { return ::fcntl(fd, F_GETFD) != -1 || errno != EBADF; }
#endif

// Opens the null device on `fd` when it is closed; whether it was open.  The
// descriptors below it are open by now, so open() gives this one.
bool fill_if_closed(int fd, int flags) {
  if (is_open(fd)) return true;
  const int opened = ::open(null_device, flags);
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
