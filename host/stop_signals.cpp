// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/stop_signals.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <iterator>
#include <cstring>
#include <stdexcept>
#include <string>

namespace gb::host {

namespace {

constexpr int stop_signals[] = {SIGINT, SIGTERM, SIGHUP};

// The handler only sets the flag and writes a byte to the pipe, both safe
// in a signal handler.  Nobody reads the byte: the pipe stays readable, so
// that every poll from then on sees the stop, in whichever thread it waits.
std::atomic<bool> stop_signalled{false};
static_assert(std::atomic<bool>::is_always_lock_free);
int wake_pipe[2] = {-1, -1};
int users = 0;  // the StopSignals that exist; the first installs the handler

extern "C" void gb_on_stop_signal(int) { StopSignals::request(); }

}  // namespace

StopSignals::StopSignals() {
  static_assert(std::size(stop_signals) == signal_count);
  if (users++ > 0) return;
  if (::pipe2(wake_pipe, O_CLOEXEC) != 0) {
    users = 0;
    throw std::runtime_error(std::string("no pipe for the stop signals: ") + std::strerror(errno));
  }
  ::fcntl(wake_pipe[1], F_SETFL, O_NONBLOCK);  // the handler never blocks
  stop_signalled = false;
  struct sigaction action {};
  action.sa_handler = gb_on_stop_signal;
  sigemptyset(&action.sa_mask);
  for (int i = 0; i < signal_count; ++i) ::sigaction(stop_signals[i], &action, &saved_[i]);
}

StopSignals::~StopSignals() {
  if (--users > 0) return;
  for (int i = 0; i < signal_count; ++i) ::sigaction(stop_signals[i], &saved_[i], nullptr);
  ::close(wake_pipe[0]);
  ::close(wake_pipe[1]);
  wake_pipe[0] = wake_pipe[1] = -1;
}

bool StopSignals::requested() { return stop_signalled; }

void StopSignals::request() {
  const int saved_errno = errno;
  stop_signalled = true;
  const char byte = 's';
  [[maybe_unused]] const ssize_t n = ::write(wake_pipe[1], &byte, 1);
  errno = saved_errno;
}

int StopSignals::stop_fd() { return wake_pipe[0]; }

bool StopSignals::wait() {
  pollfd woken{wake_pipe[0], POLLIN, 0};
  while (::poll(&woken, 1, -1) < 0 && errno == EINTR) {
  }
  return requested();
}

void StopSignals::end_waiting() {
  const char byte = 'x';
  [[maybe_unused]] const ssize_t n = ::write(wake_pipe[1], &byte, 1);
}

}  // namespace gb::host
